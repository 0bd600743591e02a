/*
 * Rasterises one rectangle, circle or ellipse into a 16-bit mask and returns the largest value
 * stored. draw_mask clears the caller's buffer, turns the shape's offsets from the image centre
 * into pixel coordinates and picks one drawing function. Pixels are written through mask_canvas,
 * which saturates the value and keeps the running maximum that draw_mask returns. Values grow with
 * the distance to the shape's edge, and an image border that cuts the shape limits them as well.
 */
#include "mask_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace panolut {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kOutlinePoints = 400;

struct mask_canvas {
    std::uint16_t *data;
    int width;
    int height;
    std::uint16_t maximum = 0;

    // Saturates at 65535 so that a deep pixel of a large shape does not wrap to a small value. x
    // and y are not checked here: the callers clip their loops to the canvas first.
    void set(std::int64_t x, std::int64_t y, std::int64_t value)
    {
        const std::uint16_t v = std::uint16_t(std::clamp<std::int64_t>(value, 0, 65535));
        data[std::size_t(y) * std::size_t(width) + std::size_t(x)] = v;
        maximum = std::max(maximum, v);
    }
};

std::int64_t clamp_to(std::int64_t v, std::int64_t low, std::int64_t high)
{
    return std::min(std::max(v, low), high);
}

// Pixels between (x, y) and the nearest side of the half-open box: 0 on its outermost pixels,
// hence the + 1 in the callers. Between x0 = 6 and x1 = 10, column 6 is at 0 and column 7 at 1.
std::int64_t edge_distance(std::int64_t x, std::int64_t y, std::int64_t x0, std::int64_t x1, std::int64_t y0,
                           std::int64_t y1)
{
    return std::min({x - x0, x1 - 1 - x, y - y0, y1 - 1 - y});
}

void draw_rectangle(mask_canvas &canvas, std::int64_t cx, std::int64_t cy, std::int64_t a, std::int64_t b)
{
    // The box is clipped before distances are taken, so the image border counts as an edge of a
    // cut rectangle.
    const std::int64_t x0 = clamp_to(cx - a, 0, canvas.width), x1 = clamp_to(cx + a, 0, canvas.width);
    const std::int64_t y0 = clamp_to(cy - b, 0, canvas.height), y1 = clamp_to(cy + b, 0, canvas.height);
    for (std::int64_t y = y0; y < y1; ++y)
        for (std::int64_t x = x0; x < x1; ++x)
            canvas.set(x, y, 1 + edge_distance(x, y, x0, x1, y0, y1));
}

void draw_circle(mask_canvas &canvas, std::int64_t cx, std::int64_t cy, std::int64_t r)
{
    const std::int64_t x0 = clamp_to(cx - r, 0, canvas.width), x1 = clamp_to(cx + r, 0, canvas.width);
    const std::int64_t y0 = clamp_to(cy - r, 0, canvas.height), y1 = clamp_to(cy + r, 0, canvas.height);
    const float radius = float(r);
    for (std::int64_t y = y0; y < y1; ++y)
        for (std::int64_t x = x0; x < x1; ++x) {
            const std::int64_t dx = x - cx, dy = y - cy; // |dx|, |dy| <= 2^30: the sum fits
            const float d = std::sqrt(float(dx * dx + dy * dy));
            if (!(d < radius))
                continue;
            const std::int64_t e = edge_distance(x, y, x0, x1, y0, y1);
            // The smaller of the distances to the clipped box and to the circle. With radius 90
            // and d 87.5 the circle gives trunc(2.5) + 1 = 3.
            canvas.set(x, y, float(e) < radius - d ? e + 1 : std::int64_t(radius - d) + 1);
        }
}

// The outline points' coordinates, point k at (x[k], y[k]).
struct ellipse_outline {
    std::array<float, kOutlinePoints> x;
    std::array<float, kOutlinePoints> y;
};

// Columns first..last of one half, rows drawn against the quarter above and below the centre.
void draw_ellipse_half(mask_canvas &canvas, const ellipse_outline &outline,
                       std::int64_t first, std::int64_t end, std::int64_t cx, std::int64_t cy, double a, double b,
                       int upper_quarter, int lower_quarter)
{
    const float height = float(canvas.height);
    // Clamped like the rows: a centre above the image puts every row in the lower quarter, one
    // below it every row in the upper.
    const float centre = std::clamp(float(cy), 0.0f, height);
    for (std::int64_t x = first; x < end; ++x) {
        const double dx = double(x - cx);
        // Half the ellipse's height in this column: a 150, b 80 and dx 90 give 80 * 0.8 = 64. An a
        // of 0 leaves the column range empty, so the division is not reached.
        const float half = float(b * std::sqrt(std::max(0.0, 1.0 - dx * dx / (a * a))));
        const float top = std::clamp(std::ceil(float(cy) - half), 0.0f, height);
        const float bottom = std::clamp(std::floor(float(cy) + half), 0.0f, height);
        for (std::int64_t y = std::int64_t(top); y < std::int64_t(bottom); ++y) {
            const int quarter = float(y) < centre ? upper_quarter : lower_quarter;
            // Starts at the distance to the image border without the + 1 of the other shapes, so
            // an ellipse pixel on the border is 0.
            std::int64_t value = std::min({x, std::int64_t(canvas.width) - 1 - x, y, std::int64_t(canvas.height) - 1 - y});
            // Lowering the value to trunc(d + 1) at every closer outline point ends at the nearest
            // point's, and the square root keeps the order of the squared distances. Four running
            // minima, merged at the end: the minimum does not depend on the order.
            float lanes[4];
            std::fill(lanes, lanes + 4, std::numeric_limits<float>::infinity());
            const float px = float(x), py = float(y);
            const float *xs = outline.x.data() + quarter * 100, *ys = outline.y.data() + quarter * 100;
            for (int k = 0; k < 100; k += 4)
                for (int j = 0; j < 4; ++j) {
                    const float dx = xs[k + j] - px, dy = ys[k + j] - py;
                    const float squared = dx * dx + dy * dy;
                    lanes[j] = squared < lanes[j] ? squared : lanes[j];
                }
            const float nearest = std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3]));
            const float d = std::sqrt(nearest);
            // A value of 40 with the nearest point at 12.6 becomes trunc(13.6) = 13.
            if (float(value) > d + 1.0f)
                value = std::int64_t(d + 1.0f);
            canvas.set(x, y, value);
        }
    }
}

void draw_ellipse(mask_canvas &canvas, std::int64_t cx, std::int64_t cy, std::int64_t a, std::int64_t b)
{
    ellipse_outline outline;
    for (int k = 0; k < kOutlinePoints; ++k) {
        // 200 steps make half a turn, starting at -90 degrees. As y grows downward, point 0 is the
        // top, 100 the right end, 200 the bottom and 300 the left end.
        const double t = k * kPi / 200.0 - kPi / 2.0;
        outline.x[std::size_t(k)] = float(double(cx) + double(a) * std::cos(t));
        outline.y[std::size_t(k)] = float(double(cy) + double(b) * std::sin(t));
    }
    // Quarters: 0 upper right, 1 lower right, 2 lower left, 3 upper left.
    draw_ellipse_half(canvas, outline, std::max<std::int64_t>(cx - a, 0), std::min<std::int64_t>(cx, canvas.width), cx,
                      cy, double(a), double(b), 3, 2);
    // The centre column belongs to this half only, so no column is drawn twice.
    draw_ellipse_half(canvas, outline, std::max<std::int64_t>(cx, 0), std::min<std::int64_t>(cx + a, canvas.width), cx,
                      cy, double(a), double(b), 0, 1);
}

} // namespace

std::uint16_t draw_mask(const avs_mask_shape &shape, int width, int height, std::uint16_t *mask)
{
    // The drawing functions skip pixels outside the shape; this clear is what makes them 0.
    std::memset(mask, 0, std::size_t(width) * std::size_t(height) * sizeof *mask);
    mask_canvas canvas{mask, width, height};
    // Widened before adding: an offset and an axis of 2^30 each already sum to 2^31, beyond a
    // 32-bit int.
    const std::int64_t cx = std::int64_t(shape.OffsetH) + width / 2, cy = std::int64_t(shape.OffsetV) + height / 2;
    const std::int64_t a = shape.HalfMajorAxis, b = shape.HalfMinorAxis;
    if (shape.MaskShape == AVS_MASK_SHAPE_RECT)
        draw_rectangle(canvas, cx, cy, a, b);
    else if (a == b)
        draw_circle(canvas, cx, cy, a);
    else
        draw_ellipse(canvas, cx, cy, a, b);
    return canvas.maximum;
}

} // namespace panolut
