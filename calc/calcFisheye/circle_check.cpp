#include "circle_check.h"

#include <algorithm>
#include <cmath>

namespace fisheye {

namespace {

// The disc test compares a band inside the circle with a band outside it, each half a radius
// wide. Pixels this near the circle are left out: the edge's blur, the filter and the radius'
// bias put the bright-dark change a few pixels off the reported radius.
constexpr double kBandShare = 0.5;
constexpr double kEdgeShare = 0.1;
constexpr double kEdgePixels = 4.0;

struct Shares {
    int64_t inside = 0;
    int64_t insideBright = 0;
    int64_t outside = 0;
    int64_t outsideBright = 0;
};

/* Squared distances from the centre from `from` to `to`, both included. */
struct Band {
    double from;
    double to;

    bool Holds(double squared) const { return squared >= from && squared <= to; }
};

double Square(double v)
{
    return v * v;
}

/* Bright pixels of the frame in the bands just inside and just outside the circle. */
Shares CountBright(const LumaPlane &luma, const CircleRecord &circle, uint8_t threshold)
{
    const double r = circle.radius;
    const double margin = kEdgeShare * r + kEdgePixels;
    const double innerTo = r - margin; // no inner band when the margin takes the whole radius
    const Band inner{Square((1.0 - kBandShare) * r), innerTo > 0.0 ? Square(innerTo) : -1.0};
    const Band outer{Square(r + margin), Square((1.0 + kBandShare) * r)};
    Shares shares;
    for (int y = 0; y < luma.height; ++y) {
        const uint8_t *row = luma.data + static_cast<size_t>(y) * luma.stride;
        const double dy = double(y) - circle.centreY;
        for (int x = 0; x < luma.width; ++x) {
            const double dx = double(x) - circle.centreX;
            const double squared = dx * dx + dy * dy;
            const bool bright = row[x] > threshold;
            if (inner.Holds(squared)) {
                ++shares.inside;
                shares.insideBright += bright;
            } else if (outer.Holds(squared)) {
                ++shares.outside;
                shares.outsideBright += bright;
            }
        }
    }
    return shares;
}

// The rim test: rays from the centre, each read from half a radius out to just beyond the circle
// (this share of the radius plus the edge's pixels out). No disc crosses its circle, and on most
// rays the disc's content reaches its rim, however dark some of the scene is; a square's, a
// rectangle's or a diamond's corners cross the circle, or their sides end well inside it.
constexpr int kRays = 360;
constexpr double kRimShare = 0.08;
constexpr double kRaysBeyond = 0.02;
constexpr double kRaysReaching = 0.5;

/* Whether the bright region ends at the circle: of the rays whose point just beyond it lies in
 * the frame, at most kRaysBeyond are bright from the circle to there; of those whose point just inside it
 * lies in the frame, at least kRaysReaching have their last bright sample within the rim's
 * tolerance of the circle. Rays whose points lie outside the frame are not judged: a disc may be
 * cut by the frame. */
bool BrightEndsAtTheCircle(const LumaPlane &luma, const CircleRecord &circle, uint8_t threshold)
{
    const double r = circle.radius;
    const double tolerance = kRimShare * r + kEdgePixels;
    const int first = static_cast<int>(std::ceil(0.5 * r));
    const int beyond = static_cast<int>(std::lround(r + tolerance));
    int judged = 0, judgedBeyond = 0, outside = 0, reaching = 0;
    for (int k = 0; k < kRays; ++k) {
        const double angle = 2.0 * M_PI * k / kRays;
        const double ux = std::cos(angle), uy = std::sin(angle);
        const auto brightAt = [&](int d, bool &inFrame) {
            const long x = std::lround(circle.centreX + ux * d), y = std::lround(circle.centreY + uy * d);
            inFrame = x >= 0 && y >= 0 && x < luma.width && y < luma.height;
            return inFrame && luma.data[static_cast<size_t>(y) * luma.stride + static_cast<size_t>(x)] > threshold;
        };
        bool inFrame = false;
        brightAt(beyond, inFrame);
        if (inFrame) {
            // The bright region crosses the circle: bright all the way from it to the point beyond.
            // Something bright apart from the disc (a caption, a test card) leaves a dark gap.
            bool crossing = true;
            for (int d = static_cast<int>(std::lround(r)); d <= beyond && crossing; ++d)
                crossing = brightAt(d, inFrame);
            ++judgedBeyond;
            outside += crossing;
        }
        brightAt(static_cast<int>(r - tolerance), inFrame);
        if (!inFrame)
            continue;
        ++judged;
        int lastBright = 0;
        for (int d = first; d < beyond; ++d)
            if (brightAt(d, inFrame))
                lastBright = d;
        reaching += lastBright >= r - tolerance;
    }
    return outside <= kRaysBeyond * judgedBeyond && reaching >= kRaysReaching * judged;
}

/* The distance from the centre to the farthest corner of the frame. */
double FarthestCorner(const LumaPlane &luma, const CircleRecord &circle)
{
    const double dx = std::max<double>(circle.centreX, luma.width - 1 - circle.centreX);
    const double dy = std::max<double>(circle.centreY, luma.height - 1 - circle.centreY);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

bool CircleOfFrame(int64_t centreX, int64_t centreY, int64_t radius, uint32_t width, uint32_t height)
{
    const double diagonal = std::ceil(std::hypot(double(width), double(height)));
    return centreX >= 0 && centreX < int64_t(width) && centreY >= 0 && centreY < int64_t(height) && radius >= 1 &&
           double(radius) <= diagonal;
}

const char *CircleFault(const LumaPlane &luma, const CircleRecord &circle, uint8_t threshold)
{
    if (luma.data == nullptr || luma.width <= 0 || luma.height <= 0)
        return "there is no frame to hold it";
    if (circle.centreX < 0 || circle.centreX >= luma.width || circle.centreY < 0 || circle.centreY >= luma.height)
        return "its centre lies outside the frame";
    if (circle.radius <= 0 || circle.radius > FarthestCorner(luma, circle))
        return "its radius does not fit the frame";
    // The lens' image circle is a lit disc on the unlit sensor around it: most of the band inside
    // lies above the search's threshold and most of the band outside below it. A circle the search
    // fitted to edges of no disc (a frame lit to its edges, a scene of noise) fails one or both.
    const Shares shares = CountBright(luma, circle, threshold);
    if (shares.inside == 0 || 2 * shares.insideBright <= shares.inside)
        return "the frame shows no bright disc inside it";
    if (shares.outside == 0 || 2 * shares.outsideBright >= shares.outside)
        return "the frame shows no dark surround outside it";
    if (!BrightEndsAtTheCircle(luma, circle, threshold))
        return "the frame's bright region is no disc: it does not end at the circle";
    return nullptr;
}

} // namespace fisheye
