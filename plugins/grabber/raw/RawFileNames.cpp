/*
 * Builds the full path of a RAW file from a frame's header and the capture's settings, either with
 * a time stamp or in a custom form that lists gains and exposure, and corrects the capture count
 * of a custom name afterwards. Both builders branch on the capture type and refuse a stitch
 * capture whose packages per frame are 0. Whether a name is already in use is not checked here.
 */
#include "raw/RawFileNames.h"

#include "common/CaptureFile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace TbxGrab {

namespace {

const char NO_FRAME[] = "Have not recieved frame.";

QString Geometry(const RawFrameHead &head)
{
    // Width 3840, height 2160, depth code 2 and Bayer code 0 give "3840x2160_12bits_RGGB".
    return QStringLiteral("%1x%2_%3bits_%4").arg(head.width).arg(head.height).arg(head.Bits()).arg(head.BayerName());
}

} // namespace

bool MakeRawFileName(const RawFrameHead &head, const RawNameParts &parts, const QString &stamp, QString &name,
                     QString &error)
{
    const QString base = QStringLiteral("RAW_") + Geometry(head) + QLatin1Char('_') + parts.modeName;
    QString file;
    if (parts.captureType == 1) {
        if (parts.packagesPerFrame == 0) {
            error = QLatin1String(NO_FRAME);
            return false;
        }
        // arg() fills the short literal before it is joined, so a "%" in the mode name or stamp
        // stays plain text; 4 packages and 10 times give "_4x10_".
        file = base + QStringLiteral("_%1x%2_").arg(parts.packagesPerFrame).arg(parts.requestedTimes) + stamp;
    } else if (parts.captureType == 2) {
        file = base + QStringLiteral("_Pipe%1_").arg(parts.pipe) + stamp;
    } else {
        file = base + QLatin1Char('_') + stamp;
    }
    file += QStringLiteral(".raw");
    name = JoinPath(parts.folder, file);
    return true;
}

bool MakeRawCustomFileName(const RawFrameHead &head, const RawNameParts &parts, QString &name, QString &error)
{
    QString ratios;
    // The ratios bring their own closing underscore, so an empty text leaves "_RGGB_iso" without a
    // double one.
    if (parts.modeName == QLatin1String("WDR(2in1)"))
        ratios = QStringLiteral("Ratio%1_Ratio%2_").arg(head.ratio[0]).arg(head.ratio[1]);
    else if (parts.modeName == QLatin1String("WDR(3in1)"))
        ratios = QStringLiteral("Ratio%1_Ratio%2_Ratio%3_").arg(head.ratio[0]).arg(head.ratio[1]).arg(head.ratio[2]);
    // Joined piece by piece: the prefix is the user's text and may hold "%".
    QString base = QString::number(parts.startNumber) + QLatin1Char('_');
    if (!parts.prefix.isEmpty())
        base += parts.prefix + QLatin1Char('_');
    base += Geometry(head) + QLatin1Char('_') + ratios;
    // Of each gain and exposure array the name holds entry 0 alone.
    base += QStringLiteral("iso") + QString::number(head.iso) + QStringLiteral("_ag") + QString::number(head.aGain[0])
            + QStringLiteral("_dg") + QString::number(head.dGain[0]) + QStringLiteral("_ispdg")
            + QString::number(head.ispDGain[0]) + QStringLiteral("_exp") + QString::number(head.exposure[0])
            + QStringLiteral("_nococnt") + QString::number(parts.capTimes);
    QString file;
    if (parts.captureType == 1) {
        if (parts.packagesPerFrame == 0) {
            error = QLatin1String(NO_FRAME);
            return false;
        }
        file = base + QStringLiteral("_%1x%2.raw").arg(parts.packagesPerFrame).arg(parts.requestedTimes);
    } else if (parts.captureType == 2) {
        file = base + QStringLiteral("_pipe%1.raw").arg(parts.pipe);
    } else {
        file = base + QStringLiteral(".raw");
    }
    name = JoinPath(parts.folder, file);
    return true;
}

QString WithSavedCount(const QString &path, const QString &suffix, quint32 count)
{
    const QFileInfo info(path);
    const QString file = info.fileName();
    // The dot must follow the digits directly: "_nococnt10.raw" matches, "_nococnt10_pipe2.raw"
    // does not and comes back unchanged.
    const QRegularExpression pattern(QStringLiteral("_nococnt(\\d+)\\.") + QRegularExpression::escape(suffix));
    const QRegularExpressionMatch match = pattern.match(file);
    if (!match.hasMatch())
        return path;
    QString renamed = file;
    // Searching the file name alone leaves a folder with the same pattern untouched; count 7 turns
    // "_nococnt10.raw" into "_nococnt7.raw".
    renamed.replace(match.capturedStart(1), match.capturedLength(1), QString::number(count));
    return path.left(path.size() - file.size()) + renamed;
}

} // namespace TbxGrab
