#include "dialogs/TbxCalibRoiText.h"

#include <QStringList>
#include <QTextStream>

#include <cstring>

namespace TbxCalibRoiText {

namespace {

// Longer lines cannot be a rectangle; reading them whole would only cost memory.
constexpr qint64 kMaxLineLength = 4096;

} // namespace

int PatchCount(qint32 chartMode)
{
    return chartMode == XRITE::XRITE_MODE_140 ? XRITE::XRITE_PATCH_MAX : 24;
}

QString Format(const XRITE::XRITE_RESULT_S &result)
{
    QString text;
    const int count = PatchCount(result.mode);
    for (int i = 0; i < count; ++i) {
        const qint32 *r = result.rect[i];
        text += QStringLiteral("[%1, %2, %3, %4]\r\n").arg(r[0]).arg(r[1]).arg(r[2]).arg(r[3]);
    }
    return text;
}

bool Read(QTextStream &stream, XRITE::XRITE_RESULT_S &rects, int &lines)
{
    std::memset(&rects, 0, sizeof rects);
    for (qint32 *r : rects.rect) {
        r[2] = -1;
        r[3] = -1;
    }
    lines = 0;
    while (!stream.atEnd()) {
        QString line = stream.readLine(kMaxLineLength);
        if (!line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']')))
            return false;
        line.remove(QLatin1Char(']'));
        line.remove(QLatin1Char('['));
        const QStringList parts = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (parts.size() != 4)
            return false;
        if (lines < XRITE::XRITE_PATCH_MAX) {
            for (int k = 0; k < 4; ++k)
                rects.rect[lines][k] = parts.at(k).trimmed().toInt(nullptr, 10);
        }
        ++lines;
    }
    return true;
}

} // namespace TbxCalibRoiText
