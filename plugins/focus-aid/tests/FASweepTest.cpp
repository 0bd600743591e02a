// A textured chart rendered at a focus sweep, one statistics block per poll: the chart follows the
// sweep newest first and its maximum is the poll of the sharpest frame; the zone block holds each
// zone's value and maximum.
#include "chart/CCurve.h"
#include "chart/TbxFAFVChart.h"
#include "manager/TbxFAManager.h"
#include "window/TbxFocusAssistDlg.h"

#include "FABoardTest.h"
#include "FAStatisticsGenerator.h"

#include "TestWait.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TbxFAManager &Manager() { return *TbxFAManager::GetInstance(); }

// Random blocks of several sizes on mid grey, the same every run.
cv::Mat TexturedChart(int width, int height)
{
    cv::Mat chart(height, width, CV_32F, cv::Scalar(128));
    cv::RNG rng(20261227);
    for (int block : {24, 6, 2}) {
        for (int y = 0; y < height; y += block) {
            for (int x = 0; x < width; x += block) {
                const float delta = float(rng.uniform(-40, 40));
                chart(cv::Rect(x, y, std::min(block, width - x), std::min(block, height - y))) += delta;
            }
        }
    }
    return chart;
}

cv::Mat Frame(const cv::Mat &chart, double sigma)
{
    cv::Mat blurred = chart.clone();
    if (sigma > 0)
        cv::GaussianBlur(chart, blurred, cv::Size(0, 0), sigma, sigma, cv::BORDER_REFLECT);
    cv::Mat luma;
    blurred.convertTo(luma, CV_8U);
    return luma;
}

using FASweep = FABoardTest;

TEST_F(FASweep, TheChartTracksTheSweepToItsSharpestPoll)
{
    const cv::Mat chart = TexturedChart(340, 300);
    const double sweep[] = {3, 2, 1, 0, 1, 2, 3};
    TbxFAFVChart fvChart;
    fvChart.SetPointCount(30);
    Manager().SelectAllZones();
    std::vector<unsigned> averages;
    QByteArray sharpest;
    for (double sigma : sweep) {
        const QByteArray block = FAStatisticsOf(Frame(chart, sigma));
        if (sigma == 0)
            sharpest = block;
        ASSERT_TRUE(Poll(block));
        fvChart.Refresh();
        averages.push_back(Manager().GetZoneBlock()->average1);
    }
    // Sharper frames give larger values on both sides of the focus.
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(averages[size_t(i)], averages[size_t(i) + 1]) << i;
        EXPECT_GT(averages[size_t(i) + 3], averages[size_t(i) + 4]) << i;
    }
    // Newest first: point k shows poll 6 - k.
    for (unsigned k = 0; k < 7; ++k)
        EXPECT_EQ(fvChart.GetCurve()->GetPoint(k)->y, double(averages[6 - k])) << k;
    EXPECT_EQ(fvChart.GetMax(0), averages[3]);
    EXPECT_EQ(*std::max_element(averages.begin(), averages.end()), averages[3]);

    // Each zone holds the last poll's value and the sharpest poll's maximum.
    const auto *best = reinterpret_cast<const TbxFAStatistics *>(sharpest.constData());
    const TbxFAZoneBlock &zones = *Manager().GetZoneBlock();
    for (int at : {0, 8 * 17 + 5, 14 * 17 + 16}) {
        EXPECT_EQ(zones.max1[at], best->second[at].h1) << at;
        EXPECT_LT(zones.fv1[at], zones.max1[at]) << at;
    }
}

// The window's poll timer against a board that answers poll k with the block of sweep frame k
// (queued replies, so no poll can see a block twice, whenever the timer ticks); polls after the
// sweep read an empty block.
TEST_F(FASweep, GrabAfFollowsTheSweepPollByPoll)
{
    const cv::Mat chart = TexturedChart(340, 300);
    const double sweep[] = {3, 2, 1, 0, 1, 2, 3};
    std::vector<unsigned> averages;
    for (double sigma : sweep) {
        const QByteArray block = FAStatisticsOf(Frame(chart, sigma));
        const auto *statistics = reinterpret_cast<const TbxFAStatistics *>(block.constData());
        unsigned sum = 0;
        for (int at = 0; at < FA_ZONES; ++at)
            sum += statistics->second[at].h1;
        averages.push_back(sum / FA_ZONES);
        EmulatorReply reply;
        reply.packages = {block};
        link.board.QueueReply(reply);
    }
    TbxFocusAssistDlg window;
    window.Initialize();
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("btnSelAllZones"))->click();
    QSignalSpy polls(&Manager(), SIGNAL(FocusDataFinish(bool)));
    QCheckBox *grab = window.findChild<QCheckBox *>(QStringLiteral("chkGrabAF"));
    grab->click();
    ASSERT_TRUE(WaitUntil([&] { return polls.count() >= 7; }, 30000));
    grab->click();
    ASSERT_FALSE(window.PollTimer()->isActive());

    const TbxFAFVChart *fvChart = window.findChild<TbxFAFVChart *>(QStringLiteral("chartFV"));
    const int n = Manager().GetRecentCount(0);
    ASSERT_GE(n, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Manager().GetRecentValue(0, unsigned(i)), averages[size_t(i)]) << i;
        // Newest first: the poll i is the point n - 1 - i.
        EXPECT_EQ(fvChart->GetCurve()->GetPoint(unsigned(n - 1 - i))->y, double(averages[size_t(i)])) << i;
    }
    EXPECT_EQ(*std::max_element(averages.begin(), averages.end()), averages[3]);
    EXPECT_EQ(fvChart->GetMax(0), averages[3]);
}

} // namespace
