/*
 * Formats reprojection results as text and measures how large and how alike the fixture's quads
 * are. Both measures collect their values in a RunningMedian, so a few badly placed quads shift
 * them little. Side lengths stay squared until the median over all cameras has been taken.
 */
#include "detection/production_report.h"

#include "detection/quad_correspondence.h"
#include "model/running_median.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace panocalib {

namespace {

// The report is a text file of the Windows build: CR LF line ends.
constexpr const char *kEol = "\r\n";

// Guards the later row() accesses, whose range Eigen checks only by assertion.
bool rows_inside(const FeatureQuad &quad, const Eigen::MatrixXd &points)
{
    return std::all_of(quad.corners.begin(), quad.corners.end(),
                       [&](std::int32_t r) { return r >= 0 && r < points.rows(); });
}

} // namespace

std::string reprojection_report_text(int camera_count, const CameraPairs &pairs,
                                     const std::vector<std::vector<std::pair<double, double>>> &results)
{
    // This count is also what the report prints as the pair number: three result lists with two
    // pairs print 2.
    const std::size_t lists = std::min(results.size(), pairs.size());
    std::ostringstream out;
    out << "Camera Number : " << camera_count << kEol << "Pair Number : " << lists << kEol << kEol;
    for (std::size_t k = 0; k < lists; ++k) {
        out << "----Pair " << k << ": camera" << pairs[k].first << "  camera" << pairs[k].second << kEol;
        for (std::size_t i = 0; i < results[k].size(); ++i)
            out << i << "   " << results[k][i].first << "  " << results[k][i].second << kEol;
        out << kEol;
    }
    out << kEol;
    return out.str();
}

void add_quad_side_squares(RunningMedian &median, const std::vector<FeatureQuad> &quads, const Eigen::MatrixXd &points)
{
    for (const FeatureQuad &q : quads) {
        if (!rows_inside(q, points))
            continue;
        // Side 3 wraps from corner 3 back to corner 0. Squares go in, so whoever reads the median
        // must take the root.
        for (int side = 0; side < 4; ++side)
            median.add((points.row(q[(side + 1) % 4]) - points.row(q[side])).squaredNorm());
    }
}

double median_quad_side_length(const CameraQuadLists &quads, const std::vector<Eigen::MatrixXd> &points)
{
    if (quads.size() != points.size())
        return 0.0;
    RunningMedian median;
    for (std::size_t k = 0; k < quads.size(); ++k) {
        // A camera whose points are not three-column rows is skipped without affecting the others.
        if (points[k].cols() != 3)
            continue;
        add_quad_side_squares(median, quads[k].second, points[k]);
        add_quad_side_squares(median, quads[k].first, points[k]);
    }
    return std::sqrt(median.median(0.0));
}

std::pair<double, double> closest_quad_misfits(const std::vector<FeatureQuad> &quads, const Eigen::MatrixXd &points)
{
    if (quads.size() < 2)
        return {0.0, 0.0};
    RunningMedian max_costs, sum_costs;
    for (std::size_t r = 0; r < quads.size(); ++r) {
        // With at least two quads, each r meets another one, so these start values give way to
        // ordinary costs. m and s are minimised separately and may come from different quads.
        double m = std::numeric_limits<double>::max(), s = std::numeric_limits<double>::max();
        // Each ordered pair is aligned, so the work grows with the square of the quad count.
        for (std::size_t q = 0; q < quads.size(); ++q) {
            if (q == r)
                continue;
            const QuadAlignment a = align_quad_corners(quads[r], quads[q], points, points, true);
            if (a.max_cost < m)
                m = a.max_cost;
            if (a.sum_cost < s)
                s = a.sum_cost;
        }
        max_costs.add(m);
        sum_costs.add(s);
    }
    return {max_costs.median(), sum_costs.median()};
}

} // namespace panocalib
