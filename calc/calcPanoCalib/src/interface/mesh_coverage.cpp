#include "interface/mesh_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

namespace panocalib {

namespace {

// Fewer distinct pixels than this are a few points, not a mapping of the image.
constexpr std::size_t kFewPixels = 16;
// The positions inside must spread over at least this share of the image's width or height.
constexpr double kLeastSpread = 1.0 / 16.0;
// Neighbouring grid points lie near each other when they are this share of the image's larger
// side apart or less; of the positions inside the image, at least a quarter must lie near the
// one before them (in a real table nearly all do, in noise almost none).
constexpr double kNearStep = 1.0 / 16.0;

// The positions inside the image: their count, bounds and first distinct pixels.
struct Inside {
    std::uint64_t count = 0;
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    std::vector<std::uint64_t> pixels;

    void add(double x, double y)
    {
        left = count == 0 ? x : std::min(left, x);
        right = count == 0 ? x : std::max(right, x);
        top = count == 0 ? y : std::min(top, y);
        bottom = count == 0 ? y : std::max(bottom, y);
        ++count;
        const std::uint64_t pixel = std::uint64_t(std::uint32_t(int(y))) << 32 | std::uint32_t(int(x));
        if (pixels.size() < kFewPixels && std::find(pixels.begin(), pixels.end(), pixel) == pixels.end())
            pixels.push_back(pixel);
    }
};

} // namespace

std::string mesh_coverage_fault(const PointBlocks &projected, int width, int height)
{
    std::ostringstream reason;
    if (width < 1 || height < 1) {
        reason << "the camera image " << width << "x" << height << " is empty";
        return reason.str();
    }
    Inside inside;
    const double near_step = kNearStep * std::max(width, height);
    std::uint64_t near = 0;
    for (const PointBlock &block : projected)
        for (const Eigen::MatrixXd &points : block) {
            // The points of a grid row are neighbours one after another.
            bool previous_inside = false;
            for (Eigen::Index i = 0; points.cols() >= 2 && i < points.rows(); ++i) {
                const double x = points(i, 0), y = points(i, 1);
                // Inside as the table's weight takes a position: trunc(x), trunc(y) a pixel.
                const bool is_inside = x > -1.0 && x < double(width) && y > -1.0 && y < double(height);
                if (is_inside && previous_inside && std::fabs(x - points(i - 1, 0)) <= near_step &&
                    std::fabs(y - points(i - 1, 1)) <= near_step)
                    ++near;
                if (is_inside)
                    inside.add(x, y);
                previous_inside = is_inside;
            }
        }
    if (inside.count == 0)
        reason << "no cube direction projects into the " << width << "x" << height << " image";
    else if (inside.pixels.size() < kFewPixels)
        reason << "it maps the " << width << "x" << height << " image to only " << inside.pixels.size() << " pixels";
    else if ((inside.right - inside.left) / width < kLeastSpread && (inside.bottom - inside.top) / height < kLeastSpread)
        reason << "it maps only " << inside.right - inside.left << "x" << inside.bottom - inside.top << " pixels of the "
               << width << "x" << height << " image";
    else if (4 * near < inside.count)
        reason << "only " << near << " of its " << inside.count << " positions in the " << width << "x" << height
               << " image lie near their neighbour";
    return reason.str();
}

} // namespace panocalib
