#include "BoardEmulator.h"
#include "EmulatorNv21Painter.h"
#include "EmulatorTestCard.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Full-range BT.601 as the board holds it: luma, then the second chroma byte (blue difference),
// then the first (red difference).
const EmulatorNv21Painter::Csc BT601 = {299, 587, 114, 0, 0, -169, -331, 500, 0, 128, 500, -419, -81, 0, 128};

} // namespace

TEST(EmulatorNv21Painter, DrawsColoursThatTheInverseMatrixGivesBack)
{
    const EmulatorNv21Painter painter(4, 2, BT601);
    int worst = 0;
    for (int r = 0; r <= 255; r += 15) {
        for (int g = 0; g <= 255; g += 15) {
            for (int b = 0; b <= 255; b += 15) {
                const EmulatorNv21Painter::Colour back = painter.Rendered({r, g, b});
                worst = std::max({worst, std::abs(back.r - r), std::abs(back.g - g), std::abs(back.b - b)});
            }
        }
    }
    EXPECT_LE(worst, 1);
    // Grey needs no chroma.
    const EmulatorNv21Painter::Colour grey{128, 128, 128};
    EXPECT_EQ(painter.Rendered(grey), grey);
}

TEST(EmulatorNv21Painter, LaysOutLumaAndInterleavedChromaPairs)
{
    EmulatorNv21Painter painter(4, 4, BT601);
    painter.Fill({128, 128, 128});
    painter.FillRect(2, 2, 2, 2, {255, 0, 0});
    const EmulatorYuvFrame frame = painter.Frame();
    EXPECT_EQ(frame.LumaStride(), 4u);
    const QByteArray package = frame.Package();
    ASSERT_EQ(package.size(), 32 + 16 + 8);
    const auto byte = [&](int at) { return int(quint8(package[32 + at])); };
    EXPECT_EQ(byte(0), 128);
    // Within a level of the exact values (the bytes whose conversion comes closest).
    EXPECT_NEAR(byte(15), 76, 1); // 0.299 x 255
    // The lower right block's pair: red difference (V) above the middle first, then the blue
    // difference (U) below it.
    EXPECT_NEAR(byte(16 + 4 + 2), 255, 1);
    EXPECT_NEAR(byte(16 + 4 + 3), 85, 1);
    EXPECT_EQ(byte(16 + 0), 128);
    // The matrix as the board keeps it.
    BoardEmulator board;
    board.SetRegister(1, 0x900, EmulatorNv21Painter::CscBytes(BT601));
    EXPECT_EQ(EmulatorNv21Painter::ReadCsc(board, 1, 0x900), BT601);
}

namespace {

// The card's YUV frame as the board's converter reads it (full-range BT.601, 12-bit fixed point):
// the first byte of each chroma pair as V, or, swapped, as U.
QImage Decoded(const EmulatorYuvFrame &frame, bool vFirst)
{
    QImage picture(int(frame.width), int(frame.height), QImage::Format_RGB32);
    const auto byte = [](qint64 sum) { return int(std::clamp<qint64>(sum / 4096, 0, 255)); };
    for (quint32 y = 0; y < frame.height; ++y) {
        for (quint32 x = 0; x < frame.width; ++x) {
            const size_t pair = size_t(y / 2) * frame.width + (x & ~1u);
            const qint64 luma = frame.luma[size_t(y) * frame.width + x];
            const qint64 first = qint64(frame.chroma[pair]) - 128;
            const qint64 second = qint64(frame.chroma[pair + 1]) - 128;
            const qint64 v = vFirst ? first : second;
            const qint64 u = vFirst ? second : first;
            picture.setPixel(int(x), int(y),
                             qRgb(byte(4096 * luma + 5616 * v), byte(4096 * luma - 1376 * u - 2859 * v),
                                  byte(4096 * luma + 7094 * u)));
        }
    }
    return picture;
}

const std::vector<int> ALL_BARS = {0, 1, 2, 3, 4, 5, 6, 7};

} // namespace

TEST(EmulatorTestCard, TheYuvCardHoldsVBeforeUAsTheBoardDoes)
{
    const EmulatorTestCard card(160, 120);
    const std::vector<uchar> bytes = card.Rgb();
    const QImage rgb(bytes.data(), 160, 120, 160 * 3, QImage::Format_RGB888);
    EXPECT_EQ(EmulatorTestCard::BarsSeen(rgb), ALL_BARS);
    EXPECT_EQ(EmulatorTestCard::BarsSeen(Decoded(card.YuvFrame(), true)), ALL_BARS);
    // Read the other way round, yellow and cyan, red and blue trade places.
    EXPECT_NE(EmulatorTestCard::BarsSeen(Decoded(card.YuvFrame(), false)), ALL_BARS);
}
