/*
 * Checks the colour wheel maths behind the CCM picker: hue to zone, the range check, the colour of
 * a pixel or picked point, and the wheel as a picture. A node carries one colour in several forms
 * (sRGB, linear, hsv, place on the disc and in the scaled view), and the tests go from one form to
 * another and back. HsPictureColor is the reference: the bitmap file and the raw picture are
 * compared with it pixel by pixel, so its formula and theirs have to change together.
 */
#include "paramviews/TbxCcmColors.h"

#include "toolkit/TbxImage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using TUNEBENCH::hsv;
using TUNEBENCH::rgb;

TEST(CcmColors, HueZonesAndRange)
{
    // A zone includes its upper bound and excludes its lower one: 45 is still zone 1, 45.0001 is
    // zone 2. Zone 0 wraps around red, from just above 345 through 0 up to 15.
    const struct {
        double hue;
        int zone;
    } zones[] = {{15, 0}, {15.0001, 1}, {45, 1}, {45.0001, 2}, {200, 4}, {345, 7}, {345.0001, 0}, {0, 0}, {359.9, 0}};
    for (const auto &c : zones)
        EXPECT_EQ(TbxCcmColors::HueToZone(hsv{c.hue, 0.5, 0.5}), c.zone) << c.hue;

    // The saturation limit is exclusive: 0.2 itself is refused and 0.2001 passes. The third
    // component is bounded on both sides, with 0.16 and 0.98 refused and 0.97 accepted.
    EXPECT_FALSE(TbxCcmColors::IsHsvInRange(hsv{100, 0.2, 0.5}));
    EXPECT_TRUE(TbxCcmColors::IsHsvInRange(hsv{100, 0.2001, 0.5}));
    EXPECT_FALSE(TbxCcmColors::IsHsvInRange(hsv{100, 0.5, 0.16}));
    EXPECT_FALSE(TbxCcmColors::IsHsvInRange(hsv{100, 0.5, 0.98}));
    EXPECT_TRUE(TbxCcmColors::IsHsvInRange(hsv{100, 0.5, 0.97}));

    // Each default colour lies in its own zone and in range.
    for (int zone = 0; zone < TbxCcmColors::ZONES; ++zone) {
        const TbxCcmNode node = TbxCcmColors::NodeFromSrgb(TbxCcmColors::DefaultColor(zone), 1024, 0.25);
        EXPECT_EQ(TbxCcmColors::HueToZone(node.hsv), zone) << node.hsv.h;
        EXPECT_TRUE(TbxCcmColors::IsHsvInRange(node.hsv)) << zone;
        EXPECT_DOUBLE_EQ(node.viewPos.x, node.pos.x * 0.25);
    }
}

TEST(CcmColors, PictureColours)
{
    constexpr int R = 1024;
    rgb srgb{0, 0, 0};
    hsv colour{0, 0, 0};
    // The disc centre has no direction, so its hue is a fixed 90. The colour starts at hue 0,
    // which shows that the call really sets it.
    TbxCcmColors::HsPictureColor(R, R, R, srgb, colour);
    EXPECT_EQ(colour.h, 90) << "the centre";
    EXPECT_EQ(colour.s, 0);
    EXPECT_NEAR(srgb.r, srgb.g, 1e-6) << "grey";
    // From 1/1.17 of the radius outward the disc is saturated, corners included.
    TbxCcmColors::HsPictureColor(R + int(std::ceil(R / 1.17)), R, R, srgb, colour);
    // R / 1.17 is about 875.2, so the offset is 876 pixels, the first whole one at which
    // saturation has reached 1. Hue 0 points right.
    EXPECT_EQ(colour.s, 1);
    EXPECT_NEAR(colour.h, 0, 1e-4);
    TbxCcmColors::HsPictureColor(0, 0, R, srgb, colour);
    EXPECT_EQ(colour.s, 1);
    // Pixel rows count downward but hue turns counter-clockwise, so the top left corner is 135,
    // not 225.
    EXPECT_NEAR(colour.h, 135, 1e-4);
    EXPECT_EQ(colour.v, 0.5);

    // A picker point takes the picture colour: saturation 1 and lightness 0.5 far out.
    const TbxCcmNode far = TbxCcmColors::NodeFromPoint(500, 10, R, 0.25);
    // View coordinates are divided by the scale: 500 / 0.25 = 2000 and 10 / 0.25 = 40.
    EXPECT_EQ(far.pos.x, 2000);
    EXPECT_EQ(far.pos.y, 40);
    EXPECT_EQ(far.hsv.s, 1);
    EXPECT_EQ(far.hsv.v, 0.5);
    EXPECT_TRUE(TbxCcmColors::IsHsvInRange(far.hsv));
    // Its linear colour reads back to the same hue and saturation, at the same place.
    const TbxCcmNode back = TbxCcmColors::NodeFromRgb(far.linear, R, 0.25);
    EXPECT_NEAR(back.hsv.h, far.hsv.h, 1e-6);
    EXPECT_NEAR(back.hsv.s, 1.0, 1e-6);
    EXPECT_NEAR(back.srgb.r, far.srgb.r, 1e-4);
    // The position is checked on a second point because saturation is clamped at the first one,
    // and a clamped colour no longer tells its distance. This point lies about 285 pixels from the
    // centre, well inside the 875 where clamping starts.
    const TbxCcmNode middle = TbxCcmColors::NodeFromPoint(300, 200, R, 0.25);
    const TbxCcmNode placed = TbxCcmColors::NodeFromRgb(middle.linear, R, 0.25);
    EXPECT_NEAR(placed.pos.x, 1200, 1.0);
    EXPECT_NEAR(placed.pos.y, 800, 1.0);
}

TEST(CcmColors, BitmapHoldsThePicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int SIDE = 64;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString path = TbxCcmColors::CreateHsvBitmap(folder, QStringLiteral("hsv.bmp"), SIDE, TbxCcmColors::ROUND);
    ASSERT_EQ(path, folder + QStringLiteral("hsv.bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The headers take 54 bytes. A row is 3 * 64 = 192 bytes, already a multiple of four, so no
    // padding enters the size or the offsets below.
    ASSERT_EQ(bytes.size(), 54 + 3 * SIDE * SIDE);
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(quint8(bytes[18]), SIDE) << "the width";
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            rgb srgb{0, 0, 0};
            hsv colour{0, 0, 0};
            TbxCcmColors::HsPictureColor(x, y, SIDE / 2, srgb, colour);
            // Row 0 of the picture is the last one in the file: for y = 0 the offset is 54 + 192 *
            // 63 = 12150. The bytes of a pixel run blue, green, red.
            const int at = 54 + 3 * SIDE * (SIDE - 1 - y) + 3 * x; // stored bottom-up
            ASSERT_EQ(quint8(bytes[at]), quint8(TbxImage::Double2RGB(srgb.b))) << x << "," << y;
            ASSERT_EQ(quint8(bytes[at + 1]), quint8(TbxImage::Double2RGB(srgb.g))) << x << "," << y;
            ASSERT_EQ(quint8(bytes[at + 2]), quint8(TbxImage::Double2RGB(srgb.r))) << x << "," << y;
        }
    }

    // Computed once per side and rounding; truncation never rounds up.
    EXPECT_EQ(&TbxCcmColors::HsPicture(SIDE, TbxCcmColors::ROUND), &TbxCcmColors::HsPicture(SIDE, TbxCcmColors::ROUND));
    // Both references are held at once, so asking for one rounding must not replace the picture of
    // the other.
    const QByteArray &rounded = TbxCcmColors::HsPicture(SIDE, TbxCcmColors::ROUND);
    const QByteArray &truncated = TbxCcmColors::HsPicture(SIDE, TbxCcmColors::TRUNCATE);
    ASSERT_EQ(rounded.size(), truncated.size());
    int lower = 0;
    for (int i = 0; i < rounded.size(); ++i) {
        ASSERT_LE(quint8(truncated[i]), quint8(rounded[i])) << i;
        lower += quint8(truncated[i]) < quint8(rounded[i]) ? 1 : 0;
    }
    // Without this, two identical pictures would pass the loop above.
    EXPECT_GT(lower, 0);

    // Failure is told by an empty path, both for a folder that does not exist and for a side of 0.
    EXPECT_EQ(TbxCcmColors::CreateHsvBitmap(folder + QStringLiteral("missing/"), QStringLiteral("hsv.bmp"), SIDE,
                                            TbxCcmColors::ROUND),
              QString());
    EXPECT_EQ(TbxCcmColors::CreateHsvBitmap(folder, QStringLiteral("none.bmp"), 0, TbxCcmColors::ROUND), QString());
}

// Large pictures are computed in bands on the pool: every row as the one-pixel formula gives it,
// rows padded to four bytes.
TEST(CcmColors, BandedPictureHoldsEveryRow)
{
    for (int side : {256, 301}) {
        const QByteArray picture = TbxCcmColors::ComputeHsPicture(side, TbxCcmColors::ROUND);
        // Side 256 gives 768 bytes and needs no padding; side 301 gives 903, padded to 904. The
        // odd side also checks that the centre is side / 2 rounded down, here 150.
        const int rowBytes = (3 * side + 3) / 4 * 4;
        ASSERT_EQ(picture.size(), rowBytes * side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                rgb srgb{0, 0, 0};
                hsv colour{0, 0, 0};
                TbxCcmColors::HsPictureColor(x, y, side / 2, srgb, colour);
                // Rows run top-down here, unlike in the bitmap file.
                const int at = rowBytes * y + 3 * x;
                ASSERT_EQ(quint8(picture[at]), quint8(TbxImage::Double2RGB(srgb.b))) << side << ": " << x << "," << y;
                ASSERT_EQ(quint8(picture[at + 2]), quint8(TbxImage::Double2RGB(srgb.r))) << side << ": " << x << "," << y;
            }
        }
    }
}
