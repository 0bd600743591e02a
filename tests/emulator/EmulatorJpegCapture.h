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
    int cut = -1;        // the package is cut to this many bytes (-1: whole)
};

// Command 133 at 0xff093301 to 0xff093304: every picture in one answer, each package a 48-byte
// head (data size at 0, width and height as 16-bit numbers at 8 and 10, a non-zero word at 12
// when it carries a picture, the cameras of the first eight pictures at 16 + 4k) followed by the
// JPEG bytes.
class EmulatorJpegCapture : public EmulatorCaptureHandler
{
public:
    static constexpr quint32 COMMAND = 133;
    static constexpr int HEAD_SIZE = 48;

    // The head as the board sends it to every tool (above), or only what the 3A analyser reads of
    // the picture of its VI and VPSS sources: width and height at 8 and 10, the rest 0.
    enum class HeadLayout { Capture, Statistics };

    void SetPictures(const QList<EmulatorJpegPicture> &pictures);
    void SetHeadLayout(HeadLayout layout);
    // The board answers with this error status in place of the pictures (-1: the pictures).
    void SetFailureStatus(int status);

protected:
    Plan MakePlan(const EmulatorPacket &packet) const override;

private:
    QList<EmulatorJpegPicture> m_pictures;
    HeadLayout m_layout = HeadLayout::Capture;
    int m_failureStatus = -1;
};
