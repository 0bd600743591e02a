/*
 * Turns candidate positions into refined corner features. Each call first fills the caller's
 * scratch with the float image, its derivatives, magnitude and angle, and the later steps read
 * only those. A candidate then needs two distinct orientation peaks, two distinct line directions,
 * a least-squares corner inside the image and a good checker score there. Survivors must also keep
 * their distance from the features kept before them.
 */
#include "detection/gradient_features.h"

#include "detection/orientation_histogram.h"

#include <Eigen/Core>
#include <Eigen/SVD>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace panocalib {

namespace {

constexpr int kHistogramHalfSize = 10;
constexpr int kWindowHalfSize = 5;
constexpr double kDominanceRatio = 10.0;
// A cosine of 0.85 is about 31.8 degrees; two lines closer than that count as one orientation.
constexpr double kMaxDirectionCosine = 0.85;
// Compared with >=, so a score equal to the double nearest 5.1 still fails.
constexpr double kMinimumScore = 5.1000000000000005; // the double next above 5.1
constexpr double kMinimumSeparationSquared = 16.0;
constexpr double kSqrtTwoPi = 2.5066282746310002;

int round_half_away(double v)
{
    return int(std::lround(v));
}

// Rows and columns of a window about a point, clipped to the image: from round(v - below) up to
// but excluding round(v + above).
struct Window {
    int row_begin, row_end, col_begin, col_end;

    // Callers pass above = below + 1 to centre the window: at y = 20.3 with below = 5 the rows are
    // 15 to 25. Clipping can leave an end before its begin, so loops must test with <.
    Window(cv::Point2d at, double below, double above, const cv::Mat &image)
        : row_begin(std::max(round_half_away(at.y - below), 0)),
          row_end(std::min(round_half_away(at.y + above), image.rows)),
          col_begin(std::max(round_half_away(at.x - below), 0)),
          col_end(std::min(round_half_away(at.x + above), image.cols))
    {
    }
    int count() const { return std::max(row_end - row_begin, 0) * std::max(col_end - col_begin, 0); }
};

// Gradient moments over the window about a candidate, all scaled by 1 / 255^2.
struct GradientMoments {
    Eigen::Matrix2d all = Eigen::Matrix2d::Zero();    // sum of g g^T
    Eigen::Vector2d moment = Eigen::Vector2d::Zero(); // sum of g g^T p
    Eigen::Matrix2d across_first = Eigen::Matrix2d::Zero();  // gradients far from the first orientation
    Eigen::Matrix2d across_second = Eigen::Matrix2d::Zero(); // gradients far from the second orientation
};

// d0 and d1 are unit vectors, so a0 is the gradient length times its cosine to d0. The test q > a0
// keeps gradients whose cosine is below 0.25, more than about 75.5 degrees off d0; these belong to
// an edge running roughly along d0.
GradientMoments gradient_moments(const GradientScratch &s, cv::Point2d at, const cv::Vec2d &d0, const cv::Vec2d &d1)
{
    GradientMoments g;
    const Window w(at, kWindowHalfSize, kWindowHalfSize + 1, s.gx);
    for (int r = w.row_begin; r < w.row_end; ++r) {
        const double *gx = s.gx.ptr<double>(r), *gy = s.gy.ptr<double>(r), *m = s.magnitude.ptr<double>(r);
        for (int c = w.col_begin; c < w.col_end; ++c) {
            const Eigen::Vector2d grad(gx[c] / 255.0, gy[c] / 255.0);
            const double q = 0.25 * m[c] / 255.0;
            const double a0 = std::abs(grad.x() * d0[0] + grad.y() * d0[1]);
            const double a1 = std::abs(grad.x() * d1[0] + grad.y() * d1[1]);
            const Eigen::Matrix2d outer = grad * grad.transpose();
            g.all += outer;
            g.moment += outer * Eigen::Vector2d(c, r);
            // q > 0.025 means a magnitude above 25.5, so weak gradients do not steer the line
            // directions; g.all has no such limit.
            if (q > a0 && q > 0.025)
                g.across_first += outer;
            if (q > a1 && q > 0.025)
                g.across_second += outer;
        }
    }
    return g;
}

// The right singular vector of the smaller singular value.
Eigen::Vector2d least_singular_direction(const Eigen::Matrix2d &m)
{
    // Eigen sorts singular values in decreasing order, so column 1 belongs to the smaller one. It
    // is the unit vector most nearly perpendicular to the summed gradients, hence along the edge;
    // its sign is arbitrary.
    const Eigen::JacobiSVD<Eigen::Matrix2d> svd(m, Eigen::ComputeFullU | Eigen::ComputeFullV);
    return svd.matrixV().col(1);
}

// With m = all and rhs = moment this finds the point c whose offset p - c is, as nearly as
// possible, perpendicular to the gradient at each pixel p. A single straight edge gives rank 1 and
// no unique point; the tiny singular value then counts as zero and the minimum-norm solution
// results.
Eigen::Vector2d least_squares_solution(const Eigen::Matrix2d &m, const Eigen::Vector2d &rhs)
{
    Eigen::JacobiSVD<Eigen::Matrix2d> svd(m, Eigen::ComputeFullU | Eigen::ComputeFullV);
    svd.setThreshold(2.0 * std::numeric_limits<double>::epsilon());
    return svd.solve(rhs);
}

// (v - mean) / deviation, the population deviation; a deviation of 0 counts as 1.
void standardise(std::vector<double> &v)
{
    cv::Scalar mean, deviation;
    cv::meanStdDev(v, mean, deviation);
    // A constant input becomes all zeros instead of dividing by zero, so its correlation is 0.
    const double d = deviation[0] == 0.0 ? 1.0 : deviation[0];
    for (double &x : v)
        x = (x - mean[0]) / d;
}

// The checker score at one window radius k: the correlation of the gradient magnitude with the
// two lines through the corner, times the contrast of the four quadrants (two opposite bright,
// two dark). Not a number when a quadrant has no pixel.
double checker_score(const GradientScratch &s, const Eigen::Vector2d &corner, const Eigen::Vector2d &n1,
                     const Eigen::Vector2d &n2, int k)
{
    const Window w(cv::Point2d(corner.x(), corner.y()), k, k + 1, s.grey);
    const int count = w.count();
    std::vector<double> magnitude, line;
    magnitude.reserve(count);
    line.reserve(count);
    // Weighted grey sums and weights of the quadrants B, C (bright in one colouring), D, E.
    std::array<double, 4> grey_sum{}, weight_sum{};
    for (int r = w.row_begin; r < w.row_end; ++r) {
        const double *m = s.magnitude.ptr<double>(r), *g = s.grey.ptr<double>(r);
        for (int c = w.col_begin; c < w.col_end; ++c) {
            const Eigen::Vector2d d(c - corner.x(), r - corner.y());
            // At distance k the weight is e^-2, about 0.135 of its centre value. The constant
            // factor cancels in the quadrant means.
            const double weight = std::exp(-2.0 * d.squaredNorm() / (k * k)) / kSqrtTwoPi;
            const double s1 = n1.dot(d), s2 = n2.dot(d);
            int quadrant = -1;
            if (s1 <= -0.1 && s2 <= -0.1)
                quadrant = 0;
            else if (s1 >= 0.1 && s2 >= 0.1)
                quadrant = 1;
            else if (s1 <= -0.1 && s2 >= 0.1)
                quadrant = 2;
            else if (s1 >= 0.1 && s2 <= -0.1)
                quadrant = 3;
            if (quadrant >= 0) {
                grey_sum[quadrant] += weight * g[c];
                weight_sum[quadrant] += weight;
            }
            magnitude.push_back(m[c]);
            // The ideal magnitude pattern is 1 within 1.5 pixels of either line and -1 elsewhere.
            // It must be pushed in the same pixel order as magnitude for the correlation to pair
            // them.
            line.push_back(s1 * s1 < 2.25 || s2 * s2 < 2.25 ? 1.0 : -1.0);
        }
    }
    standardise(magnitude);
    standardise(line);
    double correlation = 0.0;
    for (int i = 0; i < count; ++i)
        correlation += magnitude[i] * line[i];
    const double rho = std::max(0.0, correlation / double(count - 1));

    std::array<double, 4> mean{};
    for (int q = 0; q < 4; ++q)
        mean[q] = grey_sum[q] / weight_sum[q];
    // Means of 200 and 180 against 40 and 60 give mu = 120 and p = 60, the margin of the weakest
    // quadrant. q, for the opposite colouring, is -80, so the contrast is 60.
    const double mu = (mean[0] + mean[1] + mean[2] + mean[3]) / 4.0;
    const double p = std::min({mean[0] - mu, mean[1] - mu, mu - mean[2], mu - mean[3]});
    const double q = std::min({mean[2] - mu, mean[3] - mu, mu - mean[0], mu - mean[1]});
    // One quadrant of zero weight gives 0 / 0, which spreads through mu into both p and q.
    if (std::isnan(p) || std::isnan(q))
        return std::numeric_limits<double>::quiet_NaN();
    return rho * std::max(0.0, std::max(p, q));
}

// The normals are the directions turned by 90 degrees: e1 = (1, 0) gives n1 = (0, 1). A radius
// with an empty quadrant is passed over, so the result is at least 0 and never NaN.
double best_checker_score(const GradientScratch &s, const Eigen::Vector2d &corner, const Eigen::Vector2d &e1,
                          const Eigen::Vector2d &e2)
{
    const double t1 = std::atan2(e1.y(), e1.x()), t2 = std::atan2(e2.y(), e2.x());
    const Eigen::Vector2d n1(-std::sin(t1), std::cos(t1)), n2(-std::sin(t2), std::cos(t2));
    double best = 0.0;
    for (int k : {4, 8, 12}) {
        const double score = checker_score(s, corner, n1, n2, k);
        if (!std::isnan(score))
            best = std::max(best, score);
    }
    return best;
}

// The feature of one candidate, or nothing when the candidate fails a test.
std::optional<FixtureFeature> examine_candidate(const GradientScratch &s, cv::Point2d candidate)
{
    const std::vector<OrientationPeak> peaks =
        orientation_peaks(orientation_histogram(candidate, s.magnitude, s.angle, kHistogramHalfSize));
    if (peaks.size() < 2)
        return std::nullopt;
    const cv::Vec2d &d0 = peaks[0].direction, &d1 = peaks[1].direction;
    if (peaks[0].height > kDominanceRatio * peaks[1].height || std::abs(d0.dot(d1)) > kMaxDirectionCosine)
        return std::nullopt;

    const GradientMoments g = gradient_moments(s, candidate, d0, d1);
    const Eigen::Vector2d e1 = least_singular_direction(g.across_first);
    const Eigen::Vector2d e2 = least_singular_direction(g.across_second);
    if (std::abs(e1.dot(e2)) > kMaxDirectionCosine)
        return std::nullopt;

    // From here the solved corner replaces the candidate. A poor fit can land outside the image,
    // where the score windows could be empty.
    const Eigen::Vector2d c = least_squares_solution(g.all, g.moment);
    if (!corner_inside_image(cv::Point2d(c.x(), c.y()), s.grey.size()))
        return std::nullopt;

    if (!(best_checker_score(s, c, e1, e2) >= kMinimumScore))
        return std::nullopt;
    return FixtureFeature{c.x(), c.y(), cv::Vec2d(e1.x(), e1.y()), cv::Vec2d(e2.x(), e2.y())};
}

} // namespace

bool corner_inside_image(cv::Point2d corner, cv::Size size)
{
    // NaN coordinates fail these comparisons and count as outside.
    return corner.x >= 0.0 && corner.x < size.width && corner.y >= 0.0 && corner.y < size.height;
}

// Overwrites scratch, so concurrent calls each need their own. Spacing is checked only within one
// call: a range split over several calls can yield close pairs across the split.
std::vector<FixtureFeature> quad_gradient_features(const cv::Mat &grey, GradientScratch &scratch,
                                                   CandidateIterator begin, CandidateIterator end)
{
    if (grey.empty() || grey.type() != CV_8UC1)
        throw std::invalid_argument("quad_gradient_features: the image must be 8-bit single-channel");
    grey.convertTo(scratch.grey, CV_64F, 1.0, 0.0);
    // Float output keeps negative slopes, and orientation_histogram throws unless magnitude and
    // angle are 64-bit.
    cv::Scharr(scratch.grey, scratch.gx, CV_64F, 1, 0, 1.0, 0.0, cv::BORDER_REFLECT_101);
    cv::Scharr(scratch.grey, scratch.gy, CV_64F, 0, 1, 1.0, 0.0, cv::BORDER_REFLECT_101);
    cv::cartToPolar(scratch.gx, scratch.gy, scratch.magnitude, scratch.angle, false);

    std::vector<FixtureFeature> features;
    for (CandidateIterator it = begin; it != end; ++it) {
        const std::optional<FixtureFeature> feature = examine_candidate(scratch, *it);
        if (!feature)
            continue;
        // Compares solved corners, since candidates further apart can converge on one corner. The
        // earlier one wins, so candidate order affects the result.
        const bool crowded = std::any_of(features.begin(), features.end(), [&](const FixtureFeature &f) {
            const double dx = f.x - feature->x, dy = f.y - feature->y;
            return dx * dx + dy * dy < kMinimumSeparationSquared;
        });
        if (!crowded)
            features.push_back(*feature);
    }
    return features;
}

} // namespace panocalib
