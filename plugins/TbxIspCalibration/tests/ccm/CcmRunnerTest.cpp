// The colour matrix runner on fixture solvers in the bridge's entry points: what reaches the
// library, which results are taken and the texts of the refusals.

#include "CcmTestKit.h"

#include "ccm/CCMCalibManager.h"
#include "ccm/CCMMatlab.h"

#include "TestWait.h"
#include "ThreadSignalSpy.h"
#include "WorkFolder.h"

#include "toolkit/CCMCalibrate.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

CCMMatlab *Runner()
{
    return CCMMatlab::GetInstance();
}

// Hands out the parameter set of the shared calibration data by reference, so what a test writes
// here is what the runner works on, and the runner's results are read back through it.
CCMCalibParam &Param()
{
    return CCMCalibManager::GetInstance()->GetCalibData().GetParam();
}

// The runner and its data are process-wide singletons, so SetUp writes known inputs and TearDown
// resets the rest. A FixtureSolvers object local to a test body is destroyed before TearDown runs
// and before script goes away, so the solvers never outlive the script they point to.
class CcmRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Patch k, channel c holds 10 + k + c, so patch 3, channel 1 is 14, the value the first
        // test looks for. The values stay well above zero so that the lower limit on patch values
        // does not alter them.
        for (int k = 0; k < 24; ++k) {
            for (int c = 0; c < 3; ++c)
                Param().patchRgb[k][c] = 10.0 + k + c;
            Param().patchWeight[k] = 1.0;
        }
        Param().errCriterion = 0;
        Param().errMetric = 1;
        Param().bt2020 = 0;
        // With both curves at their full entry count the first test expects user_gamma to arrive
        // as 1.
        Param().ispGammaCount = Param().targetGammaCount = CCM_GAMMA_ENTRIES;
    }
    void TearDown() override { ccmkit::ResetCcm(); }

    // Runs a calculation; true when it reported success.
    bool Calibrate()
    {
        // The spy records in the emitting thread, so a count of 1 right after the call shows that
        // the signal was not left to a later event loop pass.
        QSignalSpy finished(Runner(), SIGNAL(CalibFinishd(bool)));
        Runner()->Calibrate();
        EXPECT_EQ(finished.count(), 1) << "the signal comes before Calibrate returns";
        // EXPECT_EQ does not stop the function, so the count is tested again before finished[0] is
        // touched.
        return finished.count() == 1 && finished[0][0].toBool();
    }

    ccmkit::SolverScript script;
};

TEST_F(CcmRunnerTest, TheOptionsAndPatchesReachTheLibraryAsTheDataSays)
{
    ccmkit::FixtureSolvers solvers(script);
    Param().patchRgb[0][0] = 0.0;
    Param().patchRgb[0][1] = 0.5;
    // Zero and 0.0000005 must both arrive as 0.001, while 0.5 passes unchanged.
    Param().patchRgb[0][2] = 0.0000005;
    Param().rGain = 300;
    Param().bGain = 200;
    Param().refLab[5][1] = -12.25;
    Param().ispGamma[1024] = 1.0;
    Param().autoWbGain = 0;
    // The script's matrix is otherwise the identity, which would be refused. This one off-diagonal
    // value makes it acceptable and also serves as the value to trace into calcCcm and ccm.
    script.ccm[1] = 0.001;
    script.wbGain[0] = 1.7;
    script.wbGain[1] = 0.4;
    ASSERT_TRUE(Calibrate());
    EXPECT_EQ(script.patches[0][0], 0.001);
    EXPECT_EQ(script.patches[0][1], 0.5);
    EXPECT_EQ(script.patches[0][2], 0.001);
    EXPECT_EQ(script.patches[3][1], 14.0);
    EXPECT_EQ(script.colorSpace, QByteArray("sRGB"));
    EXPECT_EQ(script.criterion, QByteArray("CIE2000"));
    EXPECT_EQ(script.metric, QByteArray("dEab"));
    EXPECT_EQ(script.options.user_wb[0], 300.0);
    EXPECT_EQ(script.options.user_wb[1], 200.0);
    EXPECT_EQ(script.options.user_gamma, 1);
    EXPECT_EQ(script.options.auto_wb_gain, 0);
    EXPECT_EQ(script.options.lab_ref[5][1], -12.25);
    EXPECT_EQ(script.options.isp_gamma_file[1024], 1.0);
    EXPECT_EQ(Param().calcCcm[1], 0.001);
    EXPECT_EQ(Param().ccm[1], 0.001);
    EXPECT_EQ(Param().calcWbGain[0], 1.7);
    EXPECT_EQ(Param().calcWbGain[1], 0.4);
    // hueCorr is an offset and satCorr a factor, so 0 and 1 mean no adjustment. They reach the
    // adjusting solver as 1.0 and 1.0.
    EXPECT_EQ(Param().hueCorr, 0.0);
    EXPECT_EQ(Param().satCorr, 1.0);

    Param().errCriterion = 2;
    Param().errMetric = 0;
    Param().bt2020 = 1;
    ASSERT_TRUE(Calibrate());
    EXPECT_TRUE(script.criterionNull) << "Python receives None";
    EXPECT_EQ(script.metric, QByteArray("dCab"));
    EXPECT_EQ(script.colorSpace, QByteArray("BT2020"));
}

TEST_F(CcmRunnerTest, DiagonalNotFiniteAndFailedResultsAreRefusedWithTheLongText)
{
    ccmkit::FixtureSolvers solvers(script);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One solver answer with the expected verdict. The matrix is in row order, and gain goes into
    // the first white balance gain only.
    struct Case {
        const char *what;
        double ccm[9];
        int status;
        double gain;
        bool taken;
    };
    // A matrix with nothing off the diagonal is refused when its three diagonal values are all
    // non-zero, so 1.2, 1, 0.9 fails like the identity. An off-diagonal 0.001 is enough to be
    // taken, and so is a zero on the diagonal. The last two rows carry an acceptable matrix, so
    // only the gain or the status can cause their refusal.
    const Case cases[] = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, 1.0, false},
        {"diagonal", {1.2, 0, 0, 0, 1, 0, 0, 0, 0.9}, 0, 1.0, false},
        {"one small off-diagonal", {1, 0, 0, 0, 1, 0, 0, 0.001, 0.999}, 0, 1.0, true},
        {"a zero on the diagonal", {1, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 1.0, true},
        {"not a number off the diagonal", {1, nan, 0, 0, 1, 0, 0, 0, 1}, 0, 1.0, false},
        {"infinite on the diagonal", {1, 0.2, -0.2, 0, std::numeric_limits<double>::infinity(), 0, 0, 0, 1}, 0, 1.0,
         false},
        {"a gain that is not a number", {1, 0.2, -0.2, 0, 1, 0, 0, 0, 1}, 0, nan, false},
        {"a failure code", {1, 0.2, -0.2, 0, 1, 0, 0, 0, 1}, CCM_CALC_CALL_FAILED, 1.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // 0.5 occurs in none of the matrices, so a value still at 0.5 shows that nothing was
        // written. It is filled in for each case because an accepted one overwrites it.
        std::fill(Param().ccm, Param().ccm + 9, 0.5);
        std::copy(c.ccm, c.ccm + 9, script.ccm);
        script.status = c.status;
        script.wbGain[0] = c.gain;
        EXPECT_EQ(Calibrate(), c.taken);
        if (c.taken) {
            // Entry 7 is 0.001 or 0 in the accepted cases, both different from the 0.5 filled in
            // before.
            EXPECT_EQ(Param().ccm[7], c.ccm[7]);
        } else {
            EXPECT_EQ(Runner()->GetErrorInfo(), CCMMatlab::CalcRefusedText);
            EXPECT_EQ(Param().ccm[0], 0.5) << "the data stays";
        }
    }
    EXPECT_TRUE(CCMMatlab::CalcRefusedText.startsWith(QStringLiteral("calc_ccm error, reasons for error may be:\n1. ")));
}

TEST_F(CcmRunnerTest, TheManualAdjustmentStartsFromTheCalculatedMatrix)
{
    ccmkit::FixtureSolvers solvers(script);
    script.ccm[1] = 0.25;
    ASSERT_TRUE(Calibrate());
    // The spy is connected before the task starts, as a signal sent earlier would be lost.
    ThreadSignalSpy finished(Runner(), SIGNAL(CalibFinishd(bool)));
    Runner()->StartManualAdjust();
    // The pool task may signal before the wait begins.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_EQ(script.adjustHue, 1.0);
    EXPECT_EQ(script.adjustSaturation, 1.0);
    Param().hueCorr = 0.5;
    Param().satCorr = 2.0;
    // This call runs in the test's own thread and reports through its return value. The offset 0.5
    // reaches the solver as hue 1.5, and 0.25 * 2.0 gives 0.5 in ccm, while calcCcm keeps 0.25 as
    // the base for further adjustments.
    EXPECT_EQ(Runner()->ManualAdjust(), 0);
    EXPECT_EQ(script.adjustHue, 1.5);
    EXPECT_EQ(Param().ccm[1], 0.5);
    EXPECT_EQ(Param().calcCcm[1], 0.25);
}

TEST_F(CcmRunnerTest, ARefusedAdjustmentFailsAndKeepsTheMatrix)
{
    ccmkit::FixtureSolvers solvers(script);
    script.ccm[1] = 0.25;
    ASSERT_TRUE(Calibrate());
    // 0.75 differs from the calculated 0.25 and from the 0.5 an accepted adjustment would give, so
    // finding it afterwards proves that ccm was neither adjusted nor set back.
    Param().ccm[1] = 0.75;
    Param().satCorr = 2.0;
    script.refuseAdjust = true;
    QSignalSpy finished(Runner(), SIGNAL(CalibFinishd(bool)));
    EXPECT_EQ(Runner()->ManualAdjust(), -1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_TRUE(Runner()->GetErrorText().startsWith(QStringLiteral("CCM manual adjust error, the adjusted matrix was refused")))
        << Runner()->GetErrorText().toStdString();
    const double kept[9] = {1, 0.75, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_TRUE(std::equal(kept, kept + 9, Param().ccm));
}

TEST_F(CcmRunnerTest, TheLabImageIsFreshAndOnlyForChartPatches)
{
    WorkFolder work;
    const QString previous = QDir::currentPath();
    // The fixture saves its image under a relative name, so the working directory decides where
    // the file lands.
    ASSERT_TRUE(QDir::setCurrent(work.Path()));
    ccmkit::FixtureSolvers solvers(script);
    QString image;
    ASSERT_TRUE(Runner()->LabToImage(4, image));
    // The path is the one the library names, relative to the working directory.
    EXPECT_EQ(image, QDir(work.Path()).absoluteFilePath(QStringLiteral("lab_result.bmp")));
    EXPECT_TRUE(QFile::exists(image));
    // A file left from this call would make the next one look successful.
    ASSERT_TRUE(QFile::remove(image));

    // A name the library gives without a file is no image.
    script.writeLabImage = false;
    // The variable still holds the path from the first call, so the failure also has to clear it.
    EXPECT_FALSE(Runner()->LabToImage(5, image));
    EXPECT_EQ(Runner()->GetErrorText(), QStringLiteral("CCM lab to image error, no Lab image was written."));
    EXPECT_TRUE(image.isEmpty());

    // These are the nearest values outside the valid range 0 to 23.
    for (int patch : {-1, 24}) {
        EXPECT_FALSE(Runner()->LabToImage(patch, image));
        EXPECT_FALSE(Runner()->PointToLab(patch));
        EXPECT_EQ(Runner()->GetErrorText(),
                  QStringLiteral("CCM point to lab error, the patch %1 is not one of the 24 chart patches.").arg(patch));
    }
    // Only the calls for patches 4 and 5 were counted, so the out-of-range patches were turned
    // away before the library was called.
    EXPECT_EQ(script.labImages, 2);
    Param().refLab[2][0] = 40;
    Param().labPoint[0] = 7;
    Param().labPoint[1] = 9;
    // The picked point replaces the second and third components, 7 and 9, while the first stays at
    // 40.
    ASSERT_TRUE(Runner()->PointToLab(2));
    EXPECT_EQ(Param().refLab[2][0], 40.0);
    EXPECT_EQ(Param().refLab[2][1], 7.0);
    EXPECT_EQ(Param().refLab[2][2], 9.0);
    QDir::setCurrent(previous);
}

TEST_F(CcmRunnerTest, ARefusedPointFailsAndKeepsTheReference)
{
    ccmkit::FixtureSolvers solvers(script);
    // The solver then leaves its output unwritten, and the reference must survive with all three
    // components.
    script.refusePoint = true;
    const double reference[3] = {40, 12, -7};
    std::copy(reference, reference + 3, Param().refLab[2]);
    Param().labPoint[0] = 7;
    Param().labPoint[1] = 9;
    EXPECT_FALSE(Runner()->PointToLab(2));
    EXPECT_TRUE(Runner()->GetErrorText().startsWith(QStringLiteral("CCM point to lab error, the picked point was refused")))
        << Runner()->GetErrorText().toStdString();
    EXPECT_TRUE(std::equal(reference, reference + 3, Param().refLab[2]));
}

// Clearing calc_ccm alone makes all four operations fail, including those that have entry points
// of their own. Each puts its own name in front of the same reason.
TEST_F(CcmRunnerTest, WithoutTheLibraryEveryOperationNamesItself)
{
    CCMCalibrate *bridge = CCMCalibrate::GetInstance();
    const calc_ccm_fn saved = bridge->calc_ccm;
    bridge->calc_ccm = nullptr;
    const QString missing = QStringLiteral("Python is not installed or the Python version does not match.");
    EXPECT_FALSE(Calibrate());
    EXPECT_EQ(Runner()->GetErrorInfo(), QStringLiteral("CCM calibrate error, ") + missing);
    // Created after Calibrate, so the one signal counted belongs to ManualAdjust, which signals
    // even when the library is absent.
    QSignalSpy finished(Runner(), SIGNAL(CalibFinishd(bool)));
    EXPECT_EQ(Runner()->ManualAdjust(), -1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(Runner()->GetErrorInfo(), QStringLiteral("CCM manual adjust error, ") + missing);
    QString image;
    EXPECT_FALSE(Runner()->LabToImage(0, image));
    EXPECT_EQ(Runner()->GetErrorInfo(), QStringLiteral("CCM lab to image error, ") + missing);
    EXPECT_FALSE(Runner()->PointToLab(0));
    EXPECT_EQ(Runner()->GetErrorInfo(), QStringLiteral("CCM point to lab error, ") + missing);
    // The bridge is shared with the other tests. The checks above are all EXPECT, which carry on
    // after a failure, so this line is still reached.
    bridge->calc_ccm = saved;
}

} // namespace
