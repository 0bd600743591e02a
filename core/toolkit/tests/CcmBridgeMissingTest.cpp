// The colour-matrix bridge in an application folder without the library.

#include "toolkit/CCMCalibrate.h"

#include "TestLog.h"
#include "WorkFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kPythonMissing = QStringLiteral("Python is not installed or the Python version does not match.");

// A failed load must leave every entry point null, as callers reach the library through these
// pointers.
void ExpectNothingResolved(const CCMCalibrate *bridge)
{
    EXPECT_EQ(bridge->calc_ccm, nullptr);
    EXPECT_EQ(bridge->ccm_initialize, nullptr);
    EXPECT_EQ(bridge->ccm_finalize, nullptr);
    EXPECT_EQ(bridge->manual_adjust_in, nullptr);
    EXPECT_EQ(bridge->ccm_point2lab, nullptr);
    EXPECT_EQ(bridge->ccm_lab2img, nullptr);
}

} // namespace

TEST(CcmBridgeMissing, LogsOneLineAndReportsPythonMissing)
{
    // Earlier log lines are dropped first, so the single line counted below comes from
    // GetInstance. The load is tried when the instance is made, so no earlier code in the process
    // may have asked for it.
    DrainLog();
    CCMCalibrate *bridge = CCMCalibrate::GetInstance();
    QList<OrbLogLevel> levels;
    const QStringList lines = DrainLog(&levels);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("load calcColorMatrix.dll failed! "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("libcalcColorMatrix.so"))) << lines[0].toStdString();
    EXPECT_EQ(levels[0], ORB_LOG_ERROR);
    // The failed load is only logged. The error text stays empty until CheckCCMFunc finds the
    // entry points missing and sets it.
    EXPECT_TRUE(bridge->GetErrorInfo().isEmpty());
    EXPECT_FALSE(bridge->CheckCCMFunc());
    EXPECT_EQ(bridge->GetErrorInfo(), kPythonMissing);
    ExpectNothingResolved(bridge);
    // A second call returns the same instance and does not try the load again, so nothing more is
    // logged.
    EXPECT_EQ(CCMCalibrate::GetInstance(), bridge);
    EXPECT_TRUE(DrainLog().isEmpty());
}

TEST(CcmBridgeMissing, TakesNoLibraryFromTheWorkingFolder)
{
    WorkFolder folder;
    // A real library under the expected file name, so a lookup that fell back to the current
    // folder would succeed and fill the pointers.
    ASSERT_TRUE(QFile::copy(QStringLiteral(CCM_LIBRARY), folder.FilePath(QStringLiteral("libcalcColorMatrix.so"))));
    CCMCalibrate *bridge = CCMCalibrate::GetInstance();
    EXPECT_FALSE(bridge->CheckCCMFunc());
    ExpectNothingResolved(bridge);
}
