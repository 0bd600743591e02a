// A colour-matrix solver that fails: the run ends with the library's code in its text, shown by
// the page, and the earlier matrix stays.
#include "colour/TbxStitchColorCorrectionDlg.h"
#include "colour/TbxStitchColorCorrectionManager.h"
#include "shell/TbxStitchToolsDlg.h"

#include "StitchColourSupport.h"
#include "StitchTestSupport.h"

#include "util/PathManager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Manager = TbxStitchColorCorrectionManager;

TEST(StitchColourSolverFailure, AFailedSolverReachesThePageWithItsCode)
{
    PathManager::GetInstance()->InitPaths();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<uint16_t> frame(64 * 48);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint16_t(100 + i % 1000);
    const QString left = dir.filePath(QStringLiteral("RAW_64x48_12bits_RGGB_1.raw"));
    const QString right = dir.filePath(QStringLiteral("RAW_64x48_12bits_RGGB_2.raw"));
    ASSERT_TRUE(WriteRawFile(left, frame));
    ASSERT_TRUE(WriteRawFile(right, frame));
    ASSERT_TRUE(LoadSide(true, left));
    ASSERT_TRUE(LoadSide(false, right));

    StitchAnswers answers;
    TbxStitchToolsDlg window;
    ASSERT_TRUE(window.Init());
    Manager *manager = Manager::GetInstance();
    manager->StartCalibration(false, true, ChartGrid(2, 2, 10, 6), ChartGrid(2, 2, 10, 6));
    EXPECT_FALSE(manager->CcmDone());
    // The library refuses the patches of a frame without a chart before the solver runs (its code 6).
    EXPECT_EQ(manager->GetErrorInfo(), QStringLiteral("calc_ccm error 6\n"));
    EXPECT_EQ(answers.Boxes(), QStringList{QStringLiteral("Error: calc_ccm error 6\n")});
    EXPECT_FALSE(window.ColorCorrectionPage()->IsResultReady());
    double value = -1.0;
    ASSERT_TRUE(manager->GetMatrix(0, 0, value));
    EXPECT_EQ(value, 0.0);
}

} // namespace
