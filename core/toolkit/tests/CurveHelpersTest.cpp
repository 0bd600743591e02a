/*
 * Checks the numeric helpers for gamma curves, DRC tables, fixed-point matrices and bitmap headers
 * with small inputs whose results can be worked out by hand. The inputs sit at the edges of each
 * helper: the ends of a curve, segment borders, an index outside the table, a wrong matrix length.
 * The tests are independent; within the gamma test, the output of ClutCalGamma is fed back through
 * GammaProcess to show that the two are inverse.
 */
#include "toolkit/GammaUtils.h"
#include "toolkit/TbxCore.h"
#include "toolkit/TbxImage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace TUNEBENCH;

TEST(CurveHelpersTest, GammaLookupAndInversion)
{
    std::vector<double> curve(GAMMA_CURVE_SIZE + 1, 0.0);
    for (int i = 0; i < GAMMA_CURVE_SIZE; ++i)
        curve[i] = std::pow(i / 1024.0, 1 / 2.2);
    EXPECT_DOUBLE_EQ(GammaProcess(1.0, curve.data()), curve[1024]);
    // This input falls halfway between nodes 512 and 513, so interpolation must give their mean.
    // The inputs below lie outside 0..1 or are NaN and yield 0, not the nearest end of the curve.
    EXPECT_DOUBLE_EQ(GammaProcess(0.5 + 0.5 / 1024, curve.data()), (curve[512] + curve[513]) / 2);
    EXPECT_EQ(GammaProcess(-0.01, curve.data()), 0.0);
    EXPECT_EQ(GammaProcess(1025.0 / 1024, curve.data()), 0.0);
    EXPECT_EQ(GammaProcess(1e300, curve.data()), 0.0);
    EXPECT_EQ(GammaProcess(std::nan(""), curve.data()), 0.0);

    std::vector<double> identity(GAMMA_CURVE_SIZE + 1, 0.0);
    for (int i = 0; i < GAMMA_CURVE_SIZE; ++i)
        identity[i] = i / 1024.0;
    std::vector<double> out(GAMMA_CURVE_SIZE, -1.0);
    ClutCalGamma(identity.data(), out.data());
    EXPECT_EQ(out[0], 0.0);
    // Entry i is the input at which the curve reaches 4 * i / 4095. On the identity curve that is
    // 4 / 4095, about 0.000977, for entry 1 and 4092 / 4095 for entry 1023; entry 1024 would be
    // 4096 / 4095 and is capped at 1.
    EXPECT_NEAR(out[1], 0.000977, 1e-9);
    EXPECT_NEAR(out[1023], 0.999267, 1e-9);
    EXPECT_EQ(out[1024], 1.0);
    // The inverse of the power curve undoes it.
    ClutCalGamma(curve.data(), out.data());
    for (int i = 1; i < 1024; i += 97)
        EXPECT_NEAR(GammaProcess(out[i], curve.data()), std::min(4.0 * i / 4095, 1.0), 2e-6);
    // A flat curve brackets nothing above its level: every level stays inside 0..1.
    std::vector<double> flat(GAMMA_CURVE_SIZE + 1, 0.25);
    ClutCalGamma(flat.data(), out.data());
    for (double v : out)
        EXPECT_TRUE(v >= 0.0 && v <= 1.0);
}

TEST(CurveHelpersTest, SegmentedGammaNodes)
{
    quint16 nodes[GAMMA_NODE_NUM];
    for (int i = 0; i < GAMMA_NODE_NUM; ++i)
        nodes[i] = static_cast<quint16>(i * 60);
    // Segments widen as x grows. 300 is 44 past node 4 in a segment of 64: 240 + (44 * 60 >> 6) =
    // 281. 600 is 88 past node 8 in one of 128: 480 + (88 * 60 >> 7) = 521. From 16384 on, node 63
    // is held.
    const struct {
        quint16 x;
        int expected;
    } cases[] = {
        {0, nodes[0]},
        {256, nodes[4]},
        {300, nodes[4] + ((44 * (nodes[5] - nodes[4])) >> 6)},
        {600, nodes[8] + ((88 * (nodes[9] - nodes[8])) >> 7)},
        {16384, nodes[63]},
        {20000, nodes[63]},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetGammaValue(c.x, nodes), c.expected) << c.x;
}

TEST(CurveHelpersTest, DrcCurvesAndFixedPoint)
{
    quint16 first[GAMMA_NODE_NUM];
    quint16 second[GAMMA_NODE_NUM];
    DrcUpdateCspLut(3, first, second);
    EXPECT_EQ(first[0], 7287);
    EXPECT_EQ(second[64], 4095);
    DrcUpdateCspLut(0, first, second);
    EXPECT_EQ(first[10], 16383);
    EXPECT_EQ(second[10], 192);
    DrcUpdateCspLut(10, first, second);
    // Index 10 gives an equal blend of two values, 3731.
    EXPECT_EQ(first[0], (3822 * 5 + 3640 * 5) / 10);
    // A known fill shows that index 16 leaves the array as it was.
    std::memset(first, 0x11, sizeof(first));
    DrcUpdateCspLut(16, first, second);
    EXPECT_EQ(first[3], 0x1111);

    // The format is sign and magnitude with 8 fraction bits: 0x8080 is the sign bit plus 128 /
    // 256. Read as two's complement it would be -127.5.
    EXPECT_EQ(U16ToDouble(0x8080), -0.5);
    EXPECT_EQ(U16ToDouble(0x0180), 1.5);

    const double matrix[9] = {1.2, -0.1, -0.1, 0, 1, 0, -0.5, 0.25, 1.25};
    qint16 out[9];
    DoubleToU16(matrix, out, 3);
    // 1.2 * 256 is 307.2, yet 308 is expected: with the two -26 entries the row then adds up to
    // 256, which is 1.0.
    const quint16 expected[9] = {308, 0x801A, 0x801A, 0, 256, 0, 0x8080, 64, 320};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(static_cast<quint16>(out[i]), expected[i]) << i;

    const double m[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};
    double inv[9] = {};
    CscMatrixInv(m, 9, inv, 9);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += m[r * 3 + k] * inv[k * 3 + c];
            EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-12);
        }
    }
    double untouched[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    // A length other than 9 is refused and the output keeps its contents.
    CscMatrixInv(m, 8, untouched, 9);
    EXPECT_EQ(untouched[0], 7.0);
}

TEST(CurveHelpersTest, BitmapHeaderAndByteRounding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("h.bin")));
    FILE *f = std::fopen(path.constData(), "wb");
    ASSERT_NE(f, nullptr);
    BitmapheadWriteData(3, 2, f);
    // Closing flushes the buffered header, so it must happen before the file is read back.
    std::fclose(f);
    QFile file(QString::fromLocal8Bit(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), BITMAP_HEADER_SIZE);
    auto u32 = [&](int at) {
        quint32 v = 0;
        std::memcpy(&v, bytes.constData() + at, 4);
        return v;
    };
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    // A row of 3 pixels is 9 bytes, padded to 12; two rows make 24, and the 54 header bytes bring
    // the file to 78.
    EXPECT_EQ(u32(2), 78u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(u32(26), 1u | (24u << 16));
    EXPECT_EQ(u32(34), 24u);
    EXPECT_EQ(u32(38), 3780u);

    // 254.6 rounds to 255, while 255 and above return -1; both have the same low byte, 0xFF.
    const double in[] = {254.4, 254.6, -3, 300, 255};
    const int want[] = {254, 255, 0, -1, -1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(TbxImage::Double2RGB(in[i]), want[i]);
}

TEST(CurveHelpersTest, LibraryClassIsExported)
{
    // Nothing is asserted at run time: the test passes once the class links and can be
    // constructed.
    const TbxCore library;
    (void)library;
}
