// The colour-matrix bridge with a library that lacks one of its entry points.

#include "toolkit/CCMCalibrate.h"

#include "TestLog.h"
#include "WorkFolder.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(CcmBridgeIncomplete, AMissingEntryPointReportsPythonMissingAndStartsNothing)
{
    WorkFolder folder;
    DrainLog();
    CCMCalibrate *bridge = CCMCalibrate::GetInstance();
    EXPECT_TRUE(DrainLog().isEmpty()); // the library itself loaded
    EXPECT_NE(bridge->calc_ccm, nullptr);
    EXPECT_EQ(bridge->ccm_lab2img, nullptr);
    EXPECT_FALSE(bridge->CheckCCMFunc());
    EXPECT_EQ(bridge->GetErrorInfo(), QStringLiteral("Python is not installed or the Python version does not match."));
    EXPECT_FALSE(QFile::exists(folder.FilePath(QStringLiteral("ccm_initialize.called"))));
}
