// The production reprojection report, the median quad side length and the quad misfits.

#include "InterfaceTestSupport.h"

#include "detection/production_report.h"
#include "detection/quad_correspondence.h"
#include "model/running_median.h"
#include "pipelines/reprojection_report.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace matchtest {
namespace {

using namespace panocalib;

// Runs body with the working folder set to a fresh test folder that has a tmp/ folder, and
// returns the report it left there ("" for none).
std::string report_written_by(const std::function<void()> &body, bool with_tmp = true)
{
    panotest::TestFolder folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.folder());
    if (with_tmp)
        std::filesystem::create_directory("tmp");
    body();
    const bool written = std::filesystem::exists("tmp/Prod_Reprojection_Error.txt");
    const std::string report = written ? panotest::read_bytes("tmp/Prod_Reprojection_Error.txt") : std::string();
    std::filesystem::current_path(previous);
    return report;
}

TEST(ReprojectionReport, PairsWithTheirEntriesAsTheGoldenText)
{
    const CameraPairs pairs{{0, 1}, {1, 2}};
    const std::vector<std::vector<std::pair<double, double>>> results{
        {{0.25, -1.5}, {4.0 / 3.0, 2e-7}, {12345.678, 0.0}}, {}};
    const std::string report = report_written_by([&] { write_reprojection_report(3, pairs, results); });
    EXPECT_EQ(report, panotest::read_bytes(std::string(PANO_CALIB_GOLDEN_DIR) + "/Prod_Reprojection_Error.txt"));
}

TEST(ReprojectionReport, NoListsAListWithoutAPairAndNoFolder)
{
    EXPECT_EQ(report_written_by([] { write_reprojection_report(2, {{0, 1}}, {}); }),
              "Camera Number : 2\r\nPair Number : 0\r\n\r\n\r\n");
    // The second list has no pair to label it: left out.
    EXPECT_EQ(report_written_by([] { write_reprojection_report(2, {{0, 1}}, {{{1.0, 2.0}}, {{3.0, 4.0}}}); }),
              "Camera Number : 2\r\nPair Number : 1\r\n\r\n----Pair 0: camera0  camera1\r\n0   1  2\r\n\r\n\r\n");
    // No tmp folder: nothing written, nothing said.
    std::string console;
    EXPECT_EQ(report_written_by([&] { console = panotest::console_of([] { write_reprojection_report(2, {}, {}); }); },
                                false),
              "");
    EXPECT_EQ(console, "");
}

TEST(RunningMedianTest, MiddleValueOrMeanOfTheTwoMiddleValues)
{
    RunningMedian median;
    EXPECT_EQ(median.median(-1.0), -1.0);
    for (const double v : {5.0, 1.0, 9.0})
        median.add(v);
    EXPECT_EQ(median.median(), 5.0);
    median.add(7.0);
    EXPECT_EQ(median.median(), 6.0);
    median.add(std::nan(""));
    EXPECT_EQ(median.size(), 4u);
    for (const double v : {0.0, 0.0, 0.0})
        median.add(v);
    EXPECT_EQ(median.median(), 1.0);
}

TEST(QuadSpacing, MedianSideLengthOverAllCamerasAndBothLists)
{
    Eigen::MatrixXd unit(4, 3);
    unit << 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0;
    const FeatureQuad q{{0, 1, 2, 3}};
    EXPECT_EQ(median_quad_side_length({{{q}, {}}}, {unit}), 1.0);

    // A second camera with a 3 x 3 square in its first list: sides 1, 1, 1, 1, 3, 3, 3, 3.
    const Eigen::MatrixXd big = 3.0 * unit;
    EXPECT_DOUBLE_EQ(median_quad_side_length({{{}, {q}}, {{q}, {}}}, {unit, big}), std::sqrt(5.0));
    // Lists of other lengths, no quad, a row outside the points.
    EXPECT_EQ(median_quad_side_length({{{q}, {}}}, {unit, big}), 0.0);
    EXPECT_EQ(median_quad_side_length({}, {}), 0.0);
    EXPECT_EQ(median_quad_side_length({{{FeatureQuad{{0, 1, 2, 4}}}, {q}}}, {unit}), 1.0);
}

TEST(QuadMisfits, MediansOfEachQuadsClosestOther)
{
    // Three cells of a strip of squares near +z.
    Eigen::MatrixXd p(8, 3);
    const double s = 0.05;
    p << 0, 0, 1, s, 0, 1, 2 * s, 0, 1, 3 * s, 0, 1, 0, s, 1, s, s, 1, 2 * s, s, 1, 3 * s, s, 1;
    const FeatureQuad a{{0, 1, 5, 4}}, b{{1, 2, 6, 5}}, c{{2, 3, 7, 6}};
    EXPECT_EQ(closest_quad_misfits({a}, p), std::make_pair(0.0, 0.0));
    EXPECT_EQ(closest_quad_misfits({}, p), std::make_pair(0.0, 0.0));

    // Two quads: each one's misfit against the other, d0 their mean.
    const QuadAlignment ab = align_quad_corners(a, b, p, p, true), ba = align_quad_corners(b, a, p, p, true);
    const auto two = closest_quad_misfits({a, b}, p);
    EXPECT_DOUBLE_EQ(two.first, (ab.max_cost + ba.max_cost) / 2.0);
    EXPECT_DOUBLE_EQ(two.second, (ab.sum_cost + ba.sum_cost) / 2.0);
    EXPECT_GT(two.first, 0.5);

    // Equal contents at two positions count as two quads: each has a perfect twin.
    const auto twins = closest_quad_misfits({a, b, c, a, b, c}, p);
    EXPECT_LT(twins.first, 1e-6);
    EXPECT_LT(twins.second, 1e-6);
}

} // namespace
} // namespace matchtest
