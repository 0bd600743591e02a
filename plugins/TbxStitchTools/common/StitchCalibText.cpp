/*
 * Decides whether the bytes of a calibration text may go on, and words the message when they may
 * not. Fault checks the raw bytes first, then takes the text line by line; a line that mentions a
 * width or height is read into a Camera and its fields are counted. The first fault found ends the
 * check and comes back up the calls as a string, where an empty string means no fault. Reading and
 * counting are separate steps that share the found counters of Camera, so CountFault has to run
 * after ReadCamera on the same object.
 */
#include "common/StitchCalibText.h"

#include "shell/TbxStitchConstants.h"

#include "util/TbxFiniteNumber.h"

#include <QStringList>

#include <algorithm>

namespace {

bool IsTextByte(char byte)
{
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fall below 0x20; the
    // cast keeps non-ASCII text allowed.
    const unsigned char c = static_cast<unsigned char>(byte);
    return c >= 0x20 || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

QString StitchCalibText::Fault(const QByteArray &bytes, const QString &path, int mostCameras)
{
    // Empty input passes here and is refused at the end for having no camera line.
    if (!std::all_of(bytes.begin(), bytes.end(), IsTextByte))
        return QStringLiteral("File(%1) is no calibration text: it holds control bytes!").arg(path);
    int cameras = 0;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int k = 0; k < lines.size(); ++k) {
        QString line = QString::fromUtf8(lines[k]);
        // Splitting at '\n' leaves the '\r' of a CRLF line end, which would otherwise stick to the
        // last value of the line.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // One of the two keys is enough, so a line with its height missing is reported by
        // CountFault instead of being skipped.
        if (!line.contains(QLatin1String("Width:")) && !line.contains(QLatin1String("Height:")))
            continue;
        const QString fault = LineFault(line, path, k + 1);
        if (!fault.isEmpty())
            return fault;
        // With mostCameras 2, the third camera line makes cameras 3 and is refused, even if it is
        // well formed.
        if (++cameras > mostCameras)
            return QStringLiteral("%1, line %2: camera line %3 is one more than the %4 cameras a run takes!")
                .arg(path)
                .arg(k + 1)
                .arg(cameras)
                .arg(mostCameras);
    }
    if (cameras == 0)
        return QStringLiteral("File(%1) holds no camera line (Width:<w> Height:<h>)!").arg(path);
    return QString();
}

QString StitchCalibText::LineFault(const QString &line, const QString &path, int lineNumber)
{
    Camera camera;
    if (const QString fault = ReadCamera(line, path, lineNumber, Lens::CODE, camera); !fault.isEmpty())
        return fault;
    return CountFault(camera, path, lineNumber);
}

QString StitchCalibText::ReadCamera(const QString &line, const QString &path, int lineNumber, Lens lens,
                                    Camera &camera)
{
    // The order of the rows is the index order of Camera::found, which CountFault relies on.
    // Values go straight into camera, so it may be partly filled when a fault is returned.
    const struct {
        QLatin1String key;
        qint64 least;
        qint64 most;
        qint64 *value;
    } fields[] = {{QLatin1String("Width:"), 1, TbxStitch::kMostCameraSide, &camera.width},
                  {QLatin1String("Height:"), 1, TbxStitch::kMostCameraSide, &camera.height},
                  {QLatin1String("Lens:"), 0, lens == Lens::CODE ? kMostLens : kNoLens, &camera.lens}};
    for (const QString &word : line.split(QLatin1Char(' '))) {
        for (int f = 0; f < 3; ++f) {
            if (!word.contains(fields[f].key))
                continue;
            QString error;
            const TbxFiniteNumber::Field field(fields[f].key, path, lineNumber);
            // A word like "xWidth:5" contains the key without starting with it; the reader is then
            // not called, error stays empty and the message is made here.
            if (!word.startsWith(fields[f].key)
                || !TbxFiniteNumber::ReadWholeIn(QStringView(word).mid(fields[f].key.size()), fields[f].least,
                                                 fields[f].most, field, *fields[f].value, error))
                return error.isEmpty() ? QStringLiteral("%1, line %2: \"%3\" is no %4 value").arg(path).arg(lineNumber).arg(word, fields[f].key)
                                       : error;
            // A repeated key overwrites the earlier value; just the counter shows that it was
            // given twice.
            ++camera.found[f];
        }
    }
    return FieldOfViewFault(line, path, lineNumber);
}

QString StitchCalibText::CountFault(const Camera &camera, const QString &path, int lineNumber)
{
    const QLatin1String sides[] = {QLatin1String("Width:"), QLatin1String("Height:")};
    for (int f = 0; f < 2; ++f) {
        if (camera.found[f] != 1)
            return QStringLiteral("%1, line %2: a camera line gives %3 once, not %4 times")
                .arg(path)
                .arg(lineNumber)
                .arg(sides[f])
                .arg(camera.found[f]);
    }
    // The lens is optional: with a count of 0, camera.lens keeps its default kNoLens.
    return camera.found[2] > 1 ? QStringLiteral("%1, line %2: a camera line gives Lens: once, not %3 times")
                                     .arg(path)
                                     .arg(lineNumber)
                                     .arg(camera.found[2])
                               : QString();
}

QString StitchCalibText::FieldOfViewFault(const QString &line, const QString &path, int lineNumber)
{
    const QLatin1String hfov("Hfov:");
    for (const QString &word : line.split(QLatin1Char(' '))) {
        double degrees = 0;
        QString error;
        // The value is read for its range alone and then dropped. A line without the key passes,
        // and a repeated one is checked at each place.
        if (word.startsWith(hfov)
            && !TbxFiniteNumber::ReadDoubleIn(QStringView(word).mid(hfov.size()), 0.0, kMostFieldOfView,
                                              TbxFiniteNumber::Field(hfov, path, lineNumber), degrees, error))
            return error;
    }
    return QString();
}
