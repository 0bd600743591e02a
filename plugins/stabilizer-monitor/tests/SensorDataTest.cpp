// The sample model: parsing of stream packages, time stamps, statistics, transform, display
// factors and the axis matrix.
#include "data/TbxSensorData.h"

#include "EmulatorSensorBlocks.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace TbxDIS;

namespace {

// Derives the other columns from x so that a mix-up of columns shows: x = {1, 2, 3} gives y = {10,
// 20, 30}, z = {-1, -2, -3} and temperature = {40, 41, 42}. The time stamps are taken as given, so
// the caller passes as many of them as x has values.
EmulatorSensorSamples Samples(const std::vector<qint32> &x, const std::vector<quint64> &pts)
{
    EmulatorSensorSamples s;
    s.x = x;
    for (size_t i = 0; i < x.size(); ++i) {
        s.y.push_back(x[i] * 10);
        s.z.push_back(-x[i]);
        s.temperature.push_back(40 + qint32(i));
    }
    s.pts = pts;
    return s;
}

// Parses into a fresh record with the clearing flag set, so a result holds just the samples of
// these bytes.
SensorRecord Parse(const QByteArray &bytes)
{
    SensorRecord record;
    ParseSensorData(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()), record, true);
    return record;
}

// Four little-endian bytes, used to forge the count in front of a block without its samples:
// U32(9) is 09 00 00 00.
QByteArray U32(quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    return QByteArray(raw, 4);
}

// Fills all five columns to the same length, with zeros beside the time stamps, so the record is
// as regular as a parsed one.
SensorRecord WithPts(const std::vector<quint64> &pts)
{
    SensorRecord record;
    for (quint64 p : pts) {
        record.x.push_back(0);
        record.y.push_back(0);
        record.z.push_back(0);
        record.temperature.push_back(0);
        record.pts.push_back(p);
    }
    return record;
}

// The time stamps are all 1 and the other columns 0. x is replaced by a vector of the same length,
// which keeps the columns equally long.
SensorRecord WithX(const std::vector<qint32> &x)
{
    SensorRecord record = WithPts(std::vector<quint64>(x.size(), 1));
    record.x = x;
    return record;
}

} // namespace

TEST(SensorParse, BlocksOfATable)
{
    const QByteArray three = EmulatorSensorBlocks::Block(Samples({1, 2, 3}, {100, 200, 300}));
    // A block is a count of 4 bytes and 24 bytes a sample: four 32-bit values and one 64-bit time
    // stamp. Three samples make 76 bytes.
    ASSERT_EQ(three.size(), 4 + 24 * 3);
    const QByteArray two = EmulatorSensorBlocks::Block(Samples({7, 8}, {400, 500}));
    struct Case {
        const char *name;
        QByteArray bytes;
        std::vector<qint32> x;
    };
    // A block counts only when all its samples are there; what was parsed before it stays. The
    // wrapping case needs a size check in more than 32 bits: 0x0AAAAAAB * 24 is 2^32 + 8, which
    // would shrink to 8 and seem to fit into the 64 bytes that follow. A count of 0 is no end
    // mark, the block after it is still read.
    const Case cases[] = {
        {"N = 3", three, {1, 2, 3}},
        {"N = 3 and one more byte", three + QByteArray(1, '\x5'), {1, 2, 3}},
        {"a tail of four bytes", three + U32(9), {1, 2, 3}},
        {"two blocks", three + two, {1, 2, 3, 7, 8}},
        {"a block claiming more than remains", three + two.left(two.size() - 1), {1, 2, 3}},
        {"N = 0 then a block", U32(0) + two, {7, 8}},
        {"N wrapping in 32 bits", three + U32(0x0AAAAAABu) + QByteArray(64, '\0'), {1, 2, 3}},
        {"the largest N", U32(0xFFFFFFFFu) + QByteArray(100, '\0'), {}},
        {"empty", QByteArray(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SensorRecord record = Parse(c.bytes);
        EXPECT_EQ(record.x, c.x);
        // Stops the test at the first wrong length; the four checks below then show that no column
        // is shorter or longer than x.
        ASSERT_EQ(record.Count(), c.x.size());
        EXPECT_EQ(record.y.size(), c.x.size());
        EXPECT_EQ(record.z.size(), c.x.size());
        EXPECT_EQ(record.temperature.size(), c.x.size());
        EXPECT_EQ(record.pts.size(), c.x.size());
    }
    const SensorRecord record = Parse(three);
    EXPECT_EQ(record.y, (std::vector<qint32>{10, 20, 30}));
    EXPECT_EQ(record.z, (std::vector<qint32>{-1, -2, -3}));
    EXPECT_EQ(record.temperature, (std::vector<qint32>{40, 41, 42}));
    EXPECT_EQ(record.pts, (std::vector<quint64>{100, 200, 300}));
}

TEST(SensorParse, AppendsUnlessCleared)
{
    const QByteArray bytes = EmulatorSensorBlocks::Block(Samples({1, 2}, {1, 2}));
    SensorRecord record = Parse(bytes);
    // With the last argument false the samples go behind those of the first parse; with true,
    // below, the record is emptied first.
    ParseSensorData(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()), record, false);
    EXPECT_EQ(record.x, (std::vector<qint32>{1, 2, 1, 2}));
    ParseSensorData(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()), record, true);
    EXPECT_EQ(record.x, (std::vector<qint32>{1, 2}));
}

TEST(SensorPts, IntervalsAndChecks)
{
    // Time stamps are unsigned, so a step back from 300 to 250 becomes 2^64 - 50 and not a
    // negative interval.
    const quint64 wrapped = quint64(250) - quint64(300);
    struct Case {
        std::vector<quint64> pts;
        std::vector<quint64> intervals;
        bool increasing;
    };
    // Each stamp is replaced by the distance to the next one. The last has no successor and takes
    // the first interval here: {100, 300, 250} ends with 200. A lone stamp stays as it is. Equal
    // stamps count as not increasing, and an empty record passes.
    const Case cases[] = {
        {{100, 200, 300, 400}, {100, 100, 100, 100}, true},
        {{100, 300, 250}, {200, wrapped, 200}, false},
        {{100, 100}, {0, 0}, false},
        {{77}, {77}, true},
        {{}, {}, true},
    };
    for (const Case &c : cases) {
        SensorRecord record = WithPts(c.pts);
        EXPECT_EQ(ConvertPts(record), c.increasing);
        EXPECT_EQ(record.pts, c.intervals);
    }
}

TEST(SensorStatistics, MeansDeviationsAndLongIntervals)
{
    const SensorStatistics stats = ComputeStatistics(WithX({1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(stats.mean[0], 2.5);
    // The squared distances from 2.5 add up to 5 and are divided by n - 1 = 3, the sample
    // deviation.
    EXPECT_NEAR(stats.deviation[0], std::sqrt(5.0 / 3.0), 1e-12);

    // ConvertPts has to run first, as the statistics of column 3 are about intervals and not
    // stamps. The intervals 10, 10, 10, 31, 10 have the mean 71 / 5 = 14.2, and 31 is more than
    // twice that.
    SensorRecord late = WithPts({0, 10, 20, 30, 61});
    ConvertPts(late);
    EXPECT_EQ(late.pts, (std::vector<quint64>{10, 10, 10, 31, 10}));
    const SensorStatistics lateStats = ComputeStatistics(late);
    EXPECT_NEAR(lateStats.mean[3], 14.2, 1e-12);
    EXPECT_TRUE(lateStats.intervalTooLarge);

    // The counterpart just under the limit: the mean is 65 / 5 = 13, and the longest interval of
    // 25 stays below twice that, 26.
    SensorRecord fine = WithPts({0, 10, 20, 30, 55});
    ConvertPts(fine);
    const SensorStatistics fineStats = ComputeStatistics(fine);
    EXPECT_NEAR(fineStats.mean[3], 13.0, 1e-12);
    EXPECT_FALSE(fineStats.intervalTooLarge);

    // One sample has no deviation; nothing is read past it.
    EXPECT_EQ(ComputeStatistics(WithX({5})).deviation[0], 0.0);
}

TEST(SensorStatistics, CumulativeMeanIsWeighted)
{
    // The second argument is the weight: 3 samples of mean 2 and 5 of mean 10 give 56 / 8 = 7,
    // where a plain mean of the two would give 6. An addition of 0 samples leaves the count at 8.
    CumulativeStatistics cumulative;
    cumulative.Add({2.0, 0, 0, 0}, 3);
    cumulative.Add({10.0, 0, 0, 0}, 5);
    EXPECT_DOUBLE_EQ(cumulative.mean[0], (3 * 2.0 + 5 * 10.0) / 8);
    EXPECT_EQ(cumulative.count, 8u);
    cumulative.Add({100.0, 0, 0, 0}, 0);
    EXPECT_EQ(cumulative.count, 8u);
}

TEST(SensorTransform, IntegratesWithTruncation)
{
    struct Case {
        std::vector<qint32> x;
        double bias;
        std::vector<qint32> integrated;
    };
    // The running sum is cut to a whole number at every sample, towards zero. With x = 1 and a
    // bias of 0.4 each step adds 0.6 and is cut back to 0, while a sum kept in floating point
    // would reach 1 at the second sample. With a bias of -0.5 the steps of 1.5 give 1 and 2, not 1
    // and 3.
    const Case cases[] = {
        {{5, 5, 5}, 0.0, {5, 10, 15}},
        {{5, 5, 5}, 5.0, {0, 0, 0}},
        {{1, 1, 1}, 0.4, {0, 0, 0}},
        {{1, 1}, -0.5, {1, 2}},
        {{-3, -3}, 0.0, {-3, -6}},
    };
    for (const Case &c : cases) {
        SensorRecord record = WithX(c.x);
        Integrate(record, c.bias, 0.0, 0.0);
        EXPECT_EQ(record.x, c.integrated) << c.bias;
    }
    // The sum of two largest values stays at the largest value instead of wrapping to a negative
    // one.
    SensorRecord huge = WithX({std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::max()});
    Integrate(huge, 0.0, 0.0, 0.0);
    EXPECT_EQ(huge.x[1], std::numeric_limits<qint32>::max());
}

TEST(SensorConfigFactor, FromTheGroupBytes)
{
    // The group holds 20 bytes for each sensor: odr at 0, fsr at 4 and the width in the single
    // byte at 8. The second sensor repeats this from byte 20.
    unsigned char bytes[40] = {};
    qToLittleEndian<quint32>(1000, bytes);
    qToLittleEndian<quint32>(2000, bytes + 4);
    bytes[8] = 16;
    qToLittleEndian<quint32>(500, bytes + 20);
    qToLittleEndian<quint32>(8, bytes + 24);
    bytes[28] = 12;
    const SensorConfig gyro = ReadConfig(bytes, 0);
    EXPECT_EQ(gyro.odr, 1000u);
    EXPECT_EQ(gyro.fsr, 2000u);
    EXPECT_EQ(gyro.dataWidth, 16u);
    EXPECT_EQ(ReadConfig(bytes, 1).odr, 500u);

    double factor = 1.0;
    ASSERT_TRUE(DisplayFactor(gyro, factor));
    // For a width of 16 bits the full range is spread over 2^15 = 32768 steps.
    EXPECT_DOUBLE_EQ(factor, 2000.0 / 32768.0 / 1024.0 / 1000.0);
    // Widths of 0, 1 and above 32 are refused. The factor is set to 1.0 before each call to show
    // that a refusal leaves the caller's value alone.
    for (quint32 width : {0u, 1u, 33u, 200u}) {
        factor = 1.0;
        EXPECT_FALSE(DisplayFactor(SensorConfig{1000, 2000, width}, factor)) << width;
        EXPECT_EQ(factor, 1.0);
    }
    factor = 1.0;
    EXPECT_FALSE(DisplayFactor(SensorConfig{0, 2000, 16}, factor));
    EXPECT_EQ(factor, 1.0);
}

TEST(SensorAxisMatrix, RotationForEveryPairAndBlankForOneAxis)
{
    using Matrix = std::array<std::array<int, 3>, 3>;
    Matrix m{};
    // A direction is coded as 2 * axis + sign, with 1 for minus. 2 is y+ and gives the first row
    // (0, 1, 0); 5 is z- and gives the second row (0, 0, -1). The third row is their cross
    // product, (-1, 0, 0).
    ASSERT_TRUE(BuildAxisMatrix(2, 5, m)); // y+ down to up, z- left to right
    EXPECT_EQ(m, (Matrix{{{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}}}));
    for (int a = 0; a < 6; ++a) {
        for (int b = 0; b < 6; ++b) {
            SCOPED_TRACE(testing::Message() << a << " " << b);
            const bool built = BuildAxisMatrix(a, b, m);
            // Two directions on one axis span no plane, whatever their signs, so 12 of the 36
            // pairs are refused.
            EXPECT_EQ(built, a / 2 != b / 2);
            if (!built) {
                // m still holds the matrix of an earlier pair when the call is made, so this shows
                // that a refusal blanks it.
                EXPECT_EQ(m, Matrix{});
                continue;
            }
            // The determinant must be 1 and not -1: a matrix of the right rows with a wrong sign
            // in the third would be a mirror image and no rotation.
            const int det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                            m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                            m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
            EXPECT_EQ(det, 1);
            EXPECT_EQ(m[0][a / 2], a % 2 ? -1 : 1);
            EXPECT_EQ(m[1][b / 2], b % 2 ? -1 : 1);
        }
    }
    // The same number as the pairs built above: 36 - 12 = 24.
    EXPECT_EQ(EmulatorSensorBlocks::ProperMountings().size(), 24);
}

TEST(SensorPlotRange, SamplesAndScaledPts)
{
    // The range covers the axes and the time stamps together. The lower end is x = -5. The upper
    // end is the stamp 1250 counted as 12, a whole-number division by 100, which exceeds y = 7. A
    // record without samples has no range.
    SensorRecord record = WithX({-5, 3});
    record.y = {7, 1};
    record.pts = {1250, 99};
    double lower = 0;
    double upper = 0;
    ASSERT_TRUE(PlotRange(record, lower, upper));
    EXPECT_EQ(lower, -5.0);
    EXPECT_EQ(upper, 12.0);
    EXPECT_FALSE(PlotRange(SensorRecord(), lower, upper));
}
