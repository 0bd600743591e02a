#pragma once

#include <QByteArray>
#include <QString>

// The check of a panorama calibration text (".cal") before the fine tuning takes it: text without
// control bytes, with one camera line to the most a run takes, each camera line ("Width:<w> Height:<h>
// Lens:<l> ...", in any order) giving its width and height once, within the sides of a camera
// image, a lens of 0, 1 or 2 and a field of view (Hfov:) of 0 to 360 degrees when it gives them.
class StitchCalibText
{
public:
    static constexpr qint64 kMostLens = 2;
    static constexpr double kMostFieldOfView = 360.0;

    // Empty when bytes pass with 1 to mostCameras camera lines; else what is wrong, naming path,
    // the line and the field.
    static QString Fault(const QByteArray &bytes, const QString &path, int mostCameras);

    // Empty when every "Hfov:" value of the camera line is 0 to 360 degrees; else the message
    // naming path, the line and the field.
    static QString FieldOfViewFault(const QString &line, const QString &path, int lineNumber);

private:
    static QString LineFault(const QString &line, const QString &path, int lineNumber);
};
