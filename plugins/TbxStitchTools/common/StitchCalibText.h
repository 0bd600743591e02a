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
    // The lens value of a camera the conversion takes without a mask.
    static constexpr qint64 kNoLens = 0xFFFFFFFFLL;
    static constexpr double kMostFieldOfView = 360.0;

    // The fields of a camera line and how often the line gives each (Width:, Height:, Lens:).
    struct Camera {
        qint64 width = 0;
        qint64 height = 0;
        qint64 lens = kNoLens;
        int found[3] = {0, 0, 0};
    };
    // What the lens of a camera line may be: 0 to 2, or any 32-bit value, whose code the caller checks
    // (the conversion takes kNoLens as a camera without a mask).
    enum class Lens { CODE, ANY_WORD };

    // Empty when bytes pass with 1 to mostCameras camera lines; else what is wrong, naming path,
    // the line and the field.
    static QString Fault(const QByteArray &bytes, const QString &path, int mostCameras);

    // Reads the Width:, Height: and Lens: values and checks the Hfov: values of a camera line into
    // camera; empty, or what is wrong naming path, the line and the field. How often each field is
    // given is left to CountFault.
    static QString ReadCamera(const QString &line, const QString &path, int lineNumber, Lens lens, Camera &camera);
    // Empty when camera gives its width and height once and its lens at most once; else the message.
    static QString CountFault(const Camera &camera, const QString &path, int lineNumber);

private:
    static QString LineFault(const QString &line, const QString &path, int lineNumber);
    // Empty when every "Hfov:" value of the camera line is 0 to 360 degrees; else the message
    // naming path, the line and the field.
    static QString FieldOfViewFault(const QString &line, const QString &path, int lineNumber);
};
