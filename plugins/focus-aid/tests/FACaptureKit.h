#pragma once

#include "FABoardTest.h"

#include "EmulatorYuvCapture.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>
#include <vector>

struct FARgb {
    int r;
    int g;
    int b;
};

// Colours of the bands of a test frame: each inside the gamut of full-range BT.709 luma and chroma.
std::vector<FARgb> FABands();
// The colour at (x, y) of a frame of vertical bands bandWidth wide: the upper half takes the bands
// in order, the lower half starts one band later.
const FARgb &FABandColour(const std::vector<FARgb> &bands, int bandWidth, int x, int y, int height);
// An 8-bit 4:2:0 frame (chroma pairs V, U) of those bands in full-range BT.709; stride 0 packs
// the rows. width, height and bandWidth even.
EmulatorYuvFrame FABandFrame(quint32 width, quint32 height, quint32 stride, const std::vector<FARgb> &bands,
                             int bandWidth);
// The package with width and height of its head replaced.
QByteArray FAWithSides(const QByteArray &package, quint32 width, quint32 height);

// The board fixture with the frame capture served by the emulator and the current folder a fresh one,
// where the agent keeps its temporary file.
class FACaptureBoardTest : public FABoardTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Queues a capture from that point and waits for its end; false when it was not queued or did not end.
    bool Capture(int index);

    std::shared_ptr<EmulatorYuvCapture> yuv = std::make_shared<EmulatorYuvCapture>();
    std::vector<bool> ends;
    QTemporaryDir work;

private:
    QString m_previousFolder;
    QObject m_receiver;
};
