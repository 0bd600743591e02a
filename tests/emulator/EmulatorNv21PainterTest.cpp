#include "BoardEmulator.h"
#include "EmulatorNv21Painter.h"

#include <gtest/gtest.h>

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
