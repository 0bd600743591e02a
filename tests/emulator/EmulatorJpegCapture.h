#pragma once

#include "EmulatorCaptureHandler.h"

#include <QByteArray>
#include <QList>

// One picture of a JPEG answer.
struct EmulatorJpegPicture {
    QByteArray data; // the JPEG bytes
    quint32 width = 0;
    quint32 height = 0;
    quint32 camera = 0;
    bool present = true; // false: 0 at head offset 12 (no picture in the package)
};

// Command 133 at 0xff093301 to 0xff093304: every picture in one answer, each package a 48-byte
// head (data size at 0, width at 4, height at 8, a non-zero word at 12 when it carries a picture,
// the cameras of the first eight pictures at 16 + 4k) followed by the JPEG bytes.
class EmulatorJpegCapture : public EmulatorCaptureHandler
{
public:
    static constexpr quint32 COMMAND = 133;
    static constexpr int HEAD_SIZE = 48;

    void SetPictures(const QList<EmulatorJpegPicture> &pictures);

protected:
    Plan MakePlan(const EmulatorPacket &packet) const override;

private:
    QList<EmulatorJpegPicture> m_pictures;
};
