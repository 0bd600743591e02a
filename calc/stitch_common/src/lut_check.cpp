#include "lut_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stitchcommon {

namespace {

// Fewer distinct pixels than this are "a few points", not a mapping of the frame.
constexpr std::size_t kFewPixels = 16;
// The positions inside the frame must spread over at least this share of its width and of its
// height: a LUT that maps the frame to a column or a row of it cannot serve.
constexpr double kLeastSpread = 1.0 / 16.0;
// Neighbouring points lie near each other when they are this share of the frame's larger side
// apart or less; of the positions inside the frame, at least a quarter must lie near the one
// before them (in a real LUT nearly all do, in noise almost none).
constexpr double kNearStep = 1.0 / 16.0;
// A coarse LUT (few points a run, a small output of a wide view) steps farther: its neighbours are
// near within twice the larger side over the points of the longest run, up to this share, at which
// noise still lands near its neighbour in well under a quarter of the positions.
constexpr double kCoarsestNearStep = 1.0 / 8.0;

std::string text_of(const char *format, double a, double b = 0.0, double c = 0.0, double d = 0.0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

} // namespace

lut_coverage::lut_coverage(int width, int height, bool finite_required)
    : width_(width), height_(height), finite_required_(finite_required)
{
}

void lut_coverage::add(double x, double y)
{
    ++positions_;
    const bool was_inside = in_run_ && last_inside_;
    in_run_ = true;
    longest_run_ = std::max(longest_run_, ++run_);
    last_inside_ = false;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        ++not_finite_;
        return;
    }
    // Inside as the LUT consumers take a position: its truncation toward zero is a pixel.
    if (!(x > -1.0 && x < double(width_) && y > -1.0 && y < double(height_)))
        return;
    if (was_inside)
        steps_.push_back(std::max(std::fabs(x - last_x_), std::fabs(y - last_y_)));
    last_inside_ = true;
    last_x_ = x;
    last_y_ = y;
    if (inside_ == 0) {
        left_ = right_ = x;
        top_ = bottom_ = y;
    } else {
        left_ = std::min(left_, x);
        right_ = std::max(right_, x);
        top_ = std::min(top_, y);
        bottom_ = std::max(bottom_, y);
    }
    ++inside_;
    if (pixels_.size() < kFewPixels) {
        const std::uint64_t pixel = std::uint64_t(std::uint32_t(int(y))) << 32 | std::uint32_t(int(x));
        if (std::find(pixels_.begin(), pixels_.end(), pixel) == pixels_.end())
            pixels_.push_back(pixel);
    }
}

void lut_coverage::add(const image_point_set &points)
{
    next_run();
    for (Eigen::Index i = 0; i < points.rows(); ++i)
        add(points(i, 0), points(i, 1));
}

void lut_coverage::add(const std::vector<image_point_set> &sets)
{
    for (const image_point_set &set : sets)
        add(set);
}

void lut_coverage::add(const std::vector<image_block> &blocks)
{
    for (const image_block &block : blocks)
        for (const image_point_set &set : block)
            add(set);
}

std::string lut_coverage::fault() const
{
    if (width_ < 1 || height_ < 1)
        return text_of("the camera frame %gx%g is empty", width_, height_);
    if (finite_required_ && not_finite_ > 0)
        return text_of("%g of its %g positions are not finite numbers", double(not_finite_), double(positions_));
    if (inside_ == 0)
        return text_of("none of its positions lies in the %gx%g frame", width_, height_);
    if (pixels_.size() < kFewPixels)
        return text_of("it maps the %gx%g frame to only %g pixels", width_, height_, double(pixels_.size()));
    const double spread_x = (right_ - left_) / width_, spread_y = (bottom_ - top_) / height_;
    if (spread_x < kLeastSpread || spread_y < kLeastSpread)
        return text_of("it maps only %.4gx%.4g pixels of the %gx%g frame", right_ - left_, bottom_ - top_, width_,
                       height_);
    const double side = std::max(width_, height_);
    const double step = std::clamp(2.0 * side / double(std::max<std::uint64_t>(longest_run_, 1)), kNearStep * side,
                                   kCoarsestNearStep * side);
    const std::uint64_t near = std::uint64_t(
        std::count_if(steps_.begin(), steps_.end(), [step](double s) { return s <= step; }));
    if (4 * near < inside_)
        return text_of("only %g of its %g positions in the %gx%g frame lie near their neighbour", double(near),
                       double(inside_), width_, height_);
    return std::string();
}

} // namespace stitchcommon
