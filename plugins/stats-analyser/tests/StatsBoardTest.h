#pragma once

#include "StatsTestSupport.h"

#include "EmulatorJpegCapture.h"
#include "EmulatorLink.h"
#include "EmulatorYuvCapture.h"

#include "manager/Tbx3AAnalyzeManager.h"

#include <QColor>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// Tests of the analyser against the board emulator: its JPEG and YUV capture handlers with the
// analyser's head layout, the manager's short wait limits, and the link closed and the table
// unloaded after each test. The link is opened by the tests.
class StatsBoardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static QByteArray JpegBytes(int width, int height, const QColor &colour = QColor(200, 40, 90));
    // Loads the fixture table and picks its key style.
    void LoadTable(const StatsFixtureSpec &spec);
    // The one picture the board sends, of the head size (cut: the package's length, -1 whole).
    void Picture(int width, int height, const QByteArray &data, int cut = -1);
    // The board works ms before it sends the picture; 0: no faults at all.
    void Pause(int ms);

    QTemporaryDir dir;
    EmulatorLink link;
    std::shared_ptr<EmulatorJpegCapture> jpeg = std::make_shared<EmulatorJpegCapture>();
    std::shared_ptr<EmulatorYuvCapture> yuv = std::make_shared<EmulatorYuvCapture>();
    TUNEBENCH::Tbx3AAnalyzeManager *manager = TUNEBENCH::Tbx3AAnalyzeManager::GetInstance();
    TUNEBENCH::Tbx3AStatModel *model = manager->GetStatModel();
};
