/*
 * Fits x as an odd polynomial in y (powers 1, 3, 5 and 7) with one set of coefficients up to a
 * junction and another beyond it. A grid search picks an inner and an outer sample range,
 * SegmentFitter fits each by least squares, and Crossing finds where the two curves meet. The pair
 * with the smallest worst residual wins. The samples must be sorted by ascending y, since ranges
 * are found by binary search and the last y is taken as the largest.
 */
#include "two_segment_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace camgeom {

namespace {

// In units of y. The search is quadratic in the range: a largest y of 40 gives limits 14 and 34,
// about 2000 steps for m and some two million (m, v) pairs.
constexpr double kGridStep = 0.01;
constexpr double kLowerShare = 0.35;
constexpr double kUpperShare = 0.85;
constexpr double kNoSolution = 1e30;

class SegmentFitter
{
public:
    // m_outer has n + 1 slots because a fit may start at any row from 0 to n, the last meaning no
    // rows.
    SegmentFitter(const double *x, const double *y, int n) : m_y(y, y + n), m_outer(n + 1)
    {
        m_design.create(n, 4, CV_64F);
        m_x.create(n, 1, CV_64F);
        for (int i = 0; i < n; ++i) {
            const double v = y[i];
            m_design.at<double>(i, 0) = v;
            m_design.at<double>(i, 1) = v * v * v;
            m_design.at<double>(i, 2) = v * v * v * v * v;
            m_design.at<double>(i, 3) = v * v * v * v * v * v * v;
            m_x.at<double>(i) = x[i];
        }
    }

    int Rows() const { return m_design.rows; }
    /* Samples with y < limit, as a leading row count. */
    int CountBelow(double limit) const
    {
        return static_cast<int>(std::lower_bound(m_y.begin(), m_y.end(), limit) - m_y.begin());
    }
    /* Samples with y <= limit. */
    int CountUpTo(double limit) const
    {
        return static_cast<int>(std::upper_bound(m_y.begin(), m_y.end(), limit) - m_y.begin());
    }

    /* Least squares over rows [begin, end). */
    cv::Vec4d Fit(int begin, int end) const
    {
        // An empty range gives the zero polynomial without calling the solver.
        if (end <= begin)
            return cv::Vec4d();
        cv::Mat coefficients;
        cv::solve(m_design.rowRange(begin, end), m_x.rowRange(begin, end), coefficients, cv::DECOMP_SVD);
        return {coefficients.at<double>(0), coefficients.at<double>(1), coefficients.at<double>(2),
                coefficients.at<double>(3)};
    }

    /* The outer fit over the rows after `first`; the same rows give the same fit, so it is kept. */
    const cv::Vec4d &OuterFit(int first)
    {
        // Many neighbouring v values fall between the same two samples and share a slot, so few
        // solves are needed. The vector is never resized, so returned references stay valid.
        std::optional<cv::Vec4d> &cached = m_outer[first];
        if (!cached)
            cached = Fit(first, Rows());
        return *cached;
    }

    /* Largest |row . c - x| over rows [begin, end). */
    double LargestResidual(const cv::Vec4d &c, int begin, int end) const
    {
        double largest = 0.0;
        for (int i = begin; i < end; ++i) {
            const double *row = m_design.ptr<double>(i);
            const double fitted = row[0] * c[0] + row[1] * c[1] + row[2] * c[2] + row[3] * c[3];
            largest = std::max(largest, std::fabs(fitted - m_x.at<double>(i)));
        }
        return largest;
    }

private:
    std::vector<double> m_y;
    cv::Mat m_design;
    cv::Mat m_x;
    std::vector<std::optional<cv::Vec4d>> m_outer;
};

/* Where the two polynomials cross, in y: the non-negative root s = y^2 of their difference whose
 * square root lies nearest to `near`. */
std::optional<double> Crossing(const cv::Vec4d &a, const cv::Vec4d &b, double near)
{
    // Dividing the difference by y leaves a cubic in s, passed highest power first. Roots s = 4
    // and 9 with `near` 2.8 give candidates 2 and 3, and 3 is returned.
    const cv::Matx14d coefficients(b[3] - a[3], b[2] - a[2], b[1] - a[1], b[0] - a[0]);
    cv::Mat roots;
    cv::solveCubic(coefficients, roots);
    std::optional<double> nearest;
    for (int i = 0; i < static_cast<int>(roots.total()); ++i) {
        const double s = roots.at<double>(i);
        // Written as a negation so that NaN is skipped too.
        if (!(s >= 0.0))
            continue;
        const double candidate = std::sqrt(s);
        if (!nearest || std::fabs(candidate - near) < std::fabs(*nearest - near))
            nearest = candidate;
    }
    return nearest;
}

} // namespace

TwoSegmentFit FitTwoSegmentPolynomial(const double *x, const double *y, int n)
{
    TwoSegmentFit best;
    if (n <= 0)
        return best;
    SegmentFitter fitter(x, y, n);
    const double largestY = y[n - 1];
    const double lower = kLowerShare * largestY;
    const double upper = kUpperShare * largestY;
    cv::Vec4d lastInner;
    for (double m = lower; upper > lower && m < upper; m += kGridStep) {
        const cv::Vec4d inner = fitter.Fit(0, fitter.CountBelow(m));
        lastInner = inner;
        // The outer fit starts at or below m, so the two fits may share samples: with m = 20 and v
        // = 18, those between 18 and 20 shape both curves.
        for (double v = m; v >= lower; v -= kGridStep) {
            const cv::Vec4d &outer = fitter.OuterFit(fitter.CountUpTo(v));
            const std::optional<double> crossing = Crossing(inner, outer, v);
            if (!crossing || !(*crossing >= lower && *crossing < upper))
                continue;
            // Errors are judged on the curve as it will be used, split at the crossing and not at
            // m or v.
            const int split = fitter.CountUpTo(*crossing);
            const double error = std::max(fitter.LargestResidual(inner, 0, split),
                                          fitter.LargestResidual(outer, split, fitter.Rows()));
            if (error < best.error) {
                best.error = error;
                best.junction = *crossing;
                best.inner = inner;
                best.outer = outer;
            }
        }
    }
    // No pair was accepted, so one polynomial serves the whole range: junction 0 hands everything
    // to the outer segment, which takes the inner fit of the largest m tried. The error stays at
    // kNoSolution.
    if (best.error == kNoSolution) {
        best.inner = cv::Vec4d();
        best.outer = lastInner;
        best.junction = 0.0;
    }
    return best;
}

} // namespace camgeom
