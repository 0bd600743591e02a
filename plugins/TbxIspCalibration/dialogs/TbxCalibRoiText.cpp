/*
 * Converts chart rectangles to lines of text and back, and checks them against an image. Read
 * judges only the form of the text and counts its lines. The caller then decides whether that
 * count suits the chart and calls CheckInImage for the positions.
 */
#include "dialogs/TbxCalibRoiText.h"

#include "util/TbxFiniteNumber.h"

#include <QStringList>
#include <QTextStream>

#include <cstring>
#include <limits>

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

bool Read(QTextStream &stream, const QString &path, XRITE::XRITE_RESULT_S &rects, int &lines, QString &error)
{
    static const char *const kParts[4] = {"left", "top", "right", "bottom"};
    std::memset(&rects, 0, sizeof rects);
    for (qint32 *r : rects.rect) {
        // With right and bottom at -1, a rectangle that no line fills fails the left <= right test
        // in CheckInImage.
        r[2] = -1;
        r[3] = -1;
    }
    lines = 0;
    while (!stream.atEnd()) {
        QString line = stream.readLine(kMaxLineLength);
        // This return leaves error untouched, while a bad number fills it. ParseRoiLines picks its
        // message by that difference. A blank line also ends here.
        if (!line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']')))
            return false;
        line.remove(QLatin1Char(']'));
        line.remove(QLatin1Char('['));
        // Empty parts are kept so that "[1,,3,4]" still counts as four and the gap reaches the
        // number check under its own name, "top".
        const QStringList parts = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (parts.size() != 4)
            return false;
        for (int k = 0; k < 4; ++k) {
            qint32 value = 0;
            const TbxFiniteNumber::Field field(QLatin1String(kParts[k]), path, lines + 1);
            if (!TbxFiniteNumber::ReadIntIn(parts.at(k).trimmed(), std::numeric_limits<qint32>::min(),
                                            std::numeric_limits<qint32>::max(), field, value, error))
                return false;
            if (lines < XRITE::XRITE_PATCH_MAX)
                rects.rect[lines][k] = value;
        }
        ++lines;
    }
    return true;
}

bool CheckInImage(const XRITE::XRITE_RESULT_S &rects, int lines, const QSize &size, const QString &path,
                  QString &error)
{
    for (int i = 0; i < lines && i < XRITE::XRITE_PATCH_MAX; ++i) {
        const qint32 *r = rects.rect[i];
        // Right and bottom are inclusive: in an image 1920 wide, 1919 is the last valid right edge
        // and 1920 fails.
        if (r[0] >= 0 && r[1] >= 0 && r[0] <= r[2] && r[1] <= r[3] && r[2] < size.width() && r[3] < size.height())
            continue;
        error = QStringLiteral("%1, line %2: [%3, %4, %5, %6] is no rectangle of the %7x%8 image.")
                    .arg(path)
                    .arg(i + 1)
                    .arg(r[0])
                    .arg(r[1])
                    .arg(r[2])
                    .arg(r[3])
                    .arg(size.width())
                    .arg(size.height());
        return false;
    }
    return true;
}

} // namespace TbxCalibRoiText
