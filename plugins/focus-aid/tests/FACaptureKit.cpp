/*
 * Draws colour bands as luma and chroma and runs captures of such frames through the emulated
 * board. FABandColour gives the colour of a pixel both to FABandFrame, which encodes it, and to a
 * test that checks the decoded image, so the two cannot disagree. The fixture appends the result
 * of each finished capture to ends, and Capture waits for that list to grow.
 */
#include "FACaptureKit.h"

#include "agent/TbxYUVAgent.h"

#include "TestWait.h"

#include <QDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

int Byte(double v) { return std::clamp(int(std::lround(v)), 0, 255); }

// Full-range BT.709 as the program decodes it: R = Y + CR V, G = Y - GU U - GV V, B = Y + CB U.
constexpr double CR = 6308 / 4096.0;
constexpr double GU = 750 / 4096.0;
constexpr double GV = 1880 / 4096.0;
constexpr double CB = 7438 / 4096.0;

// The luma that decodes to the colour together with its chroma.
double Luma(const FARgb &c)
{
    // Solves the G equation for Y after putting in V = (R - Y) / CR and U = (B - Y) / CB. For
    // (200, 40, 40) Y is about 74.1, and the stored bytes become luma 74, V 210 and U 109.
    const double a = GU / CB;
    const double b = GV / CR;
    return (b * c.r + c.g + a * c.b) / (1 + a + b);
}

} // namespace

std::vector<FARgb> FABands()
{
    return {{200, 40, 40}, {40, 180, 60}, {50, 60, 200}, {230, 230, 230}, {20, 20, 20}, {180, 160, 40}, {90, 150, 170}};
}

const FARgb &FABandColour(const std::vector<FARgb> &bands, int bandWidth, int x, int y, int height)
{
    // With bands 10 wide, x = 25 is band 2 in the upper half and band 3 in the lower; past the
    // last band the count wraps to the first.
    const size_t band = size_t(x / bandWidth) + (y < height / 2 ? 0 : 1);
    return bands[band % bands.size()];
}

EmulatorYuvFrame FABandFrame(quint32 width, quint32 height, quint32 stride, const std::vector<FARgb> &bands,
                             int bandWidth)
{
    EmulatorYuvFrame frame;
    frame.width = width;
    frame.height = height;
    frame.lumaStride = stride;
    frame.pixelFormat = 3;
    frame.luma.resize(size_t(width) * height);
    frame.chroma.resize(size_t(width) * (height / 2));
    for (quint32 y = 0; y < height; ++y) {
        for (quint32 x = 0; x < width; ++x) {
            const FARgb &c = FABandColour(bands, bandWidth, int(x), int(y), int(height));
            const double luma = Luma(c);
            frame.luma[size_t(y) * width + x] = quint16(Byte(luma));
            // One V, U pair serves a 2 x 2 block and is taken from its top left pixel. No block
            // mixes two colours as long as bandWidth and height / 2 are even.
            if (y % 2 == 0 && x % 2 == 0) {
                const size_t at = size_t(y / 2) * width + x;
                frame.chroma[at] = quint16(Byte((c.r - luma) / CR + 128));
                frame.chroma[at + 1] = quint16(Byte((c.b - luma) / CB + 128));
            }
        }
    }
    return frame;
}

QByteArray FAWithSides(const QByteArray &package, quint32 width, quint32 height)
{
    QByteArray changed = package;
    qToLittleEndian<quint32>(width, reinterpret_cast<uchar *>(changed.data()));
    qToLittleEndian<quint32>(height, reinterpret_cast<uchar *>(changed.data()) + 4);
    return changed;
}

void FACaptureBoardTest::SetUp()
{
    FABoardTest::SetUp();
    ASSERT_TRUE(work.isValid());
    m_previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    link.board.SetHandler(EmulatorYuvCapture::COMMAND, yuv);
    // m_receiver is the context object, so the connection ends with the fixture although the agent
    // lives on.
    QObject::connect(TbxFocusAid::TbxYUVAgent::GetInstance(), &TbxFocusAid::TbxYUVAgent::YuvCaptureEnd, &m_receiver,
                     [this](bool ret) { ends.push_back(ret); });
}

void FACaptureBoardTest::TearDown()
{
    // The agent is released while the link is open; the folder is restored before work is deleted
    // with the fixture.
    TbxFocusAid::TbxYUVAgent::GetInstance()->Release();
    FABoardTest::TearDown();
    QDir::setCurrent(m_previousFolder);
}

bool FACaptureBoardTest::Capture(int index)
{
    const size_t before = ends.size();
    if (!TbxFocusAid::TbxYUVAgent::GetInstance()->CaptureYuv(index))
        return false;
    return WaitUntil([&] { return ends.size() > before; }, 20000);
}
