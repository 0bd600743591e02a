// The noise statistics of the online debug against the emulated board: a rendered flat pair of
// known noise dumped as two frames, the coefficient and gain reads, the scaling of the results
// and a board that does not answer.
#include "FrameBoardSupport.h"
#include "FrameTestKit.h"

#include "SynthCapture.h"
#include "TestLog.h"
#include "TestWait.h"

#include "agent/TbxRAWAgent.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <cmath>

using namespace TbxFrame;

namespace {

// Each test puts frames on the emulated board, dumps them with DumpPair, sets the noise model,
// reads it with ReadCoefficients and then measures regions with Roi. The order matters: Roi scales
// by the gain and judges by the model that were read last.
class NoiseStats : public FrameBoardTest
{
protected:
    void SetUp() override
    {
        FrameBoardTest::SetUp();
        LoadTable();
        TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
        agent->SetOnline(true);
        agent->SetDebugMode(true);
        // The agent outlives the single test, so region results left by an earlier one are
        // dropped.
        agent->GetRoiResults().clear();
    }
    void TearDown() override
    {
        TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
        agent->SetOnline(false);
        agent->SetDebugMode(false);
        // Puts back the timeout that the silent-board test shortens, or later tests in the same
        // process would run with it.
        agent->SetCoefficientTimeoutMs(30000);
        FrameBoardTest::TearDown();
    }

    // Dumps the pair as the window's "Prepar Data" does.
    void DumpPair(const EmulatorRawFrame &first, const EmulatorRawFrame &second)
    {
        raw->SetFrames({first, second});
        TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
        // The spy is connected before the start, so an end signal that comes early is not missed.
        QSignalSpy ends(agent, &TbxRAWAgent::Tbx_RAW_CAPTURE_END);
        // A failed ASSERT leaves just this helper, not the calling test, which then goes on to its
        // own checks.
        ASSERT_TRUE(agent->StartCapture(int(first.depthCode), 2)) << agent->GetLastError().toStdString();
        ASSERT_TRUE(WaitUntil([&] { return ends.count() == 1; }));
        ASSERT_EQ(ends.at(0).at(0).value<RawResultE>(), RAW_RESULT_SUCCESS);
        ASSERT_TRUE(agent->HasDebugFrames());
        Settle();
    }
    // Reads the coefficients; the result of the read.
    bool ReadCoefficients()
    {
        TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
        QSignalSpy ends(agent, &TbxRAWAgent::Tbx_RAW_DEBUG_COEF_END);
        if (!agent->ReadDebugCoefficients())
            return false;
        // False covers three cases: the read did not start, no end signal came within 20 seconds,
        // or the signal itself reported a failure.
        if (!WaitUntil([&] { return ends.count() == 1; }, 20000))
            return false;
        return ends.at(0).at(0).toBool();
    }
    RawRoiResultS Roi(int left, int top, int right, int bottom)
    {
        RawRoiResultS roi;
        roi.left = left;
        roi.top = top;
        roi.right = right;
        roi.bottom = bottom;
        // Only the edges are set beforehand; the agent writes its means, variances and deviations
        // into the same structure.
        TbxRAWAgent::GetInstance()->CalcRoiResult(roi);
        return roi;
    }
};

EmulatorRawFrame Constant(quint32 width, quint32 height, quint32 depth, quint16 value, quint32 iso = 100,
                          quint32 black = 0)
{
    return BoardFrame(width, height, depth, 0, std::vector<quint16>(size_t(width) * height, value), iso, black);
}

} // namespace

TEST_F(NoiseStats, AFlatPairOfKnownNoiseGivesItsMeanAndVariance)
{
    using namespace synthcap;
    SceneSpec scene = BasicScene(SceneKind::Flat, "flat");
    scene.format.width = 256;
    scene.format.height = 256;
    scene.format.bits = 12;
    scene.format.frames = 2;
    scene.iso = 100;
    scene.seed = 7;
    scene.black = BlackModel();
    // The scene's black level counts in 12-bit steps, while the board frame below states 800 for
    // the same level: it counts in 14-bit steps, and 800 / 4 = 200.
    scene.black.levels = {200, 200, 200, 200};
    scene.noise = NoiseModel();
    scene.noise.low.kIntercept = 0.2;
    scene.noise.low.bConstant = 3.0;
    const Capture capture = MustRender(scene);
    const int w = scene.format.width, h = scene.format.height;
    auto frame = [&](int f) {
        return BoardFrame(quint32(w), quint32(h), 2, 0, std::vector<quint16>(capture.frames[size_t(f)].begin(), capture.frames[size_t(f)].end()), 100, 800);
    };
    DumpPair(frame(0), frame(1));
    // k = 1, b = 0 on the 8-bit scale; gain 1.
    PutNoiseModel(link.board, {400, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 1024);
    ASSERT_TRUE(ReadCoefficients());

    const RawRoiResultS roi = Roi(28, 28, 228, 228);
    const double scale = 16; // 12 bits to 8
    for (int phase = 0; phase < 4; ++phase) {
        SCOPED_TRACE(phase);
        // The truth over the region's samples of the phase.
        double ideal = 0, truth = 0;
        int count = 0;
        // Phase / 2 picks the row and phase % 2 the column within each 2 x 2 cell, so each phase
        // averages 100 x 100 samples.
        for (int y = 28 + phase / 2; y < 228; y += 2) {
            for (int x = 28 + phase % 2; x < 228; x += 2) {
                const double value = capture.ideal[size_t(y) * w + x];
                ideal += value;
                // The noise model works on the signal above black, hence the 200 taken off.
                truth += scene.noise.Variance(value - 200, scene.iso);
                ++count;
            }
        }
        ideal /= count;
        truth /= count;
        // Undoes the agent's scaling: black was subtracted and the rest divided by 16. A variance
        // scales with the square, so the next line multiplies by 256.
        const double mean = roi.mean[phase] * scale + 200;
        const double variance = roi.variance[phase] * scale * scale;
        EXPECT_NEAR(mean, ideal, 1.0);
        EXPECT_NEAR(variance / truth, 1.0, 0.05);
        // With k = 1 and b = 0 the model expects the variance to equal the mean, and the deviation
        // is the distance between the two.
        EXPECT_NEAR(roi.deviation[phase], std::fabs(roi.variance[phase] - roi.mean[phase]), 1e-9);
    }

    // The same values as numpy computes on the pair.
    const QString first = work.FilePath(QStringLiteral("f0.raw"));
    const QString second = work.FilePath(QStringLiteral("f1.raw"));
    ASSERT_TRUE(WriteSamples(first, std::vector<quint16>(capture.frames[0].begin(), capture.frames[0].end()), 12));
    ASSERT_TRUE(WriteSamples(second, std::vector<quint16>(capture.frames[1].begin(), capture.frames[1].end()), 12));
    // The second region starts on odd coordinates and is 41 x 15 in size, so cells do not fit it
    // evenly. The third runs over the border of the 256 x 256 frame.
    for (const QRect &region : {QRect(QPoint(28, 28), QPoint(228, 228)), QRect(QPoint(3, 5), QPoint(44, 20)),
                                QRect(QPoint(250, 250), QPoint(300, 300))}) {
        SCOPED_TRACE(region.left());
        const RawRoiResultS measured = Roi(region.left(), region.top(), region.right(), region.bottom());
        const QJsonDocument truth = RunFrameStats(
            {QStringLiteral("noise"), first, second, QStringLiteral("--size"), QString::number(w), QString::number(h),
             QStringLiteral("--bits"), QStringLiteral("12"), QStringLiteral("--region"), QString::number(region.left()),
             QString::number(region.top()), QString::number(region.right()), QString::number(region.bottom())});
        ASSERT_TRUE(truth.isObject());
        for (int phase = 0; phase < 4; ++phase) {
            const double mean = truth.object().value(QStringLiteral("mean")).toArray().at(phase).toDouble();
            const double variance = truth.object().value(QStringLiteral("variance")).toArray().at(phase).toDouble();
            EXPECT_DOUBLE_EQ(measured.mean[phase], (mean - 200) / scale);
            // The tolerance grows with the variance, since rounding errors do so too.
            EXPECT_NEAR(measured.variance[phase], variance / (scale * scale), 1e-9 * (1 + variance));
        }
    }
}

TEST_F(NoiseStats, CoefficientsFollowTheIsoThreshold)
{
    // Above the threshold, k = 0.001 x ISO + 0.5 and b = 2; up to and including 400 the second set
    // applies. At ISO 400 that gives k = 0.8 + 0.25 = 1.05 and b = 16 + 4 + 1 = 21.
    const std::vector<double> coefficients = {400, 0.001, 0.5, 0, 0, 2, 0.002, 0.25, 0.0001, 0.01, 1};
    const struct {
        quint32 iso;
        double k;
        double b;
    } cases[] = {{800, 0.001 * 800 + 0.5, 2}, {400, 0.002 * 400 + 0.25, 0.0001 * 400 * 400 + 0.01 * 400 + 1},
                 {100, 0.002 * 100 + 0.25, 0.0001 * 100 * 100 + 0.01 * 100 + 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.iso);
        // The ISO travels with the dumped frames, so each case needs a new dump before its read.
        DumpPair(Constant(8, 4, 0, 50, c.iso), Constant(8, 4, 0, 50, c.iso));
        PutNoiseModel(link.board, coefficients, 1024);
        ASSERT_TRUE(ReadCoefficients());
        EXPECT_NEAR(TbxRAWAgent::GetInstance()->GetSlope(), c.k, 1e-12);
        EXPECT_NEAR(TbxRAWAgent::GetInstance()->GetIntercept(), c.b, 1e-12);
    }
}

TEST_F(NoiseStats, BlackLevelBitsAndDigitalGainScaleTheResults)
{
    // Black is given in 14-bit steps whatever the depth: 800 is 200 at 12 bits, 1000 is 4000 at 16
    // bits and 256 is 4 at 8 bits. Means are on the 8-bit scale, so the first case gives 256 / 16
    // = 16, and the doubled gain gives 32.
    const struct {
        const char *what;
        quint32 depth;
        quint16 value;
        quint32 black;
        double gain;
        double mean;
    } cases[] = {
        {"12 bits", 2, 456, 800, 1024, (456 - 200) / 16.0},
        {"16 bits", 3, 8000, 1000, 1024, (8000 - 4000) / 256.0},
        {"d-gain 2048", 2, 456, 800, 2048, 2 * (456 - 200) / 16.0},
        {"8 bits", 0, 100, 256, 1024, 100 - 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DumpPair(Constant(8, 4, c.depth, c.value, 100, c.black), Constant(8, 4, c.depth, c.value, 100, c.black));
        PutNoiseModel(link.board, {400, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, c.gain);
        ASSERT_TRUE(ReadCoefficients());
        const RawRoiResultS roi = Roi(0, 0, 8, 4);
        for (int phase = 0; phase < 4; ++phase) {
            EXPECT_DOUBLE_EQ(roi.mean[phase], c.mean);
            // Both frames are identical, so no noise may be found, whatever the gain.
            EXPECT_DOUBLE_EQ(roi.variance[phase], 0.0);
        }
    }

    // 8 bits, k = 1: frame two differs by 4 in phase 0 of the second cell of a 4 x 2 region.
    std::vector<quint16> shifted(8 * 4, 100);
    // Index 2 is pixel (2, 0), the top-left sample of the second cell.
    shifted[2] = 104;
    DumpPair(Constant(8, 4, 0, 100), BoardFrame(8, 4, 0, 0, shifted));
    PutNoiseModel(link.board, {400, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 2048);
    ASSERT_TRUE(ReadCoefficients());
    const RawRoiResultS two = Roi(0, 0, 4, 2);
    // Two cells: S = 200 + 204, D = -4, E = 16: mean ((404 / 2) / 2) x 2, variance (8 - 4) / 2 x 4.
    EXPECT_DOUBLE_EQ(two.mean[0], 101 * 2.0);
    EXPECT_DOUBLE_EQ(two.variance[0], 2 * 4.0);
    // Left equals right, so there are no cells; the results are zeros rather than a division by
    // zero.
    const RawRoiResultS none = Roi(3, 0, 3, 2);
    for (int phase = 0; phase < 4; ++phase) {
        EXPECT_DOUBLE_EQ(none.variance[phase], 0.0);
        EXPECT_DOUBLE_EQ(none.mean[phase], 0.0);
    }
    // A region over the frame's border counts the whole cells inside it only.
    const RawRoiResultS border = Roi(4, 2, 20, 20);
    // The region is cut to x 4 to 7 and y 2 to 3, which is two cells of plain 100. The changed
    // sample at (2, 0) lies outside, hence no variance.
    EXPECT_DOUBLE_EQ(border.mean[0], 100 * 2.0);
    EXPECT_DOUBLE_EQ(border.variance[0], 0.0);
}

TEST_F(NoiseStats, ASilentBoardEndsTheReadAtItsDeadline)
{
    DumpPair(Constant(8, 4, 0, 50), Constant(8, 4, 0, 50));
    // Empties the log first, so that the message found below must come from this read.
    DrainLog();
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    agent->SetCoefficientTimeoutMs(300);
    // Replies are held back only once the dump has succeeded.
    link.board.SetHoldReplies(true);
    // The helper waits up to 20 seconds, far longer than the 300 ms set above, which leaves the
    // agent time to end the read itself.
    EXPECT_FALSE(ReadCoefficients());
    EXPECT_FALSE(agent->IsReadingCoefficients());
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("Wait answer from board timeout.\n")));
    // The held read ends with the link.
    link.Close();
}
