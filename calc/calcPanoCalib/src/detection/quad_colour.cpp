/*
 * Judges whether a quad's two colour parts are usable and sorts the usable quads into groups by
 * base class and colour class. Setters drop the cached results that depend on the changed field,
 * and the cached getters recompute them on demand. The grouping first collects the base shares of
 * the valid quads, derives one threshold from them, and only then places each quad, so a quad's
 * group can depend on the other quads of the camera.
 */
#include "detection/quad_colour.h"

#include <algorithm>
#include <limits>

namespace panocalib {

namespace {

bool within_part_limit(const ColourComponent &c)
{
    const double size = colour_component_spread(c);
    // A negative determinant has no real sixth root (not a number): within the limit.
    return !(size > kMaxPartSpread);
}

// Exactly one of the two distances is below the bound (neither equal to it).
bool exactly_one_below(double d0, double d1)
{
    const double T = kDistinctColourBound;
    return !((d0 < T && d1 < T) || (d0 > T && d1 > T));
}

// The colour class (2 .. n - 1) that the quad's second part belongs to, or -1 when not exactly
// one class is near it.
int colour_class_of(const QuadColour &q, const ColourMixture &mixture)
{
    const double T = kDistinctColourBound;
    int near = 0, best = -1;
    double best_distance = std::numeric_limits<double>::infinity();
    const std::size_t n = std::min(mixture.size(), q.class_list.size());
    for (std::size_t k = 2; k < n; ++k) {
        // A class whose local refit lies further than the bound from the camera's own component no
        // longer stands for that component, so it is skipped.
        if (colour_component_distance(q.class_list[k], mixture[k]) > T)
            continue;
        const double dk = colour_component_distance(q.component_b(), q.class_list[k]);
        if (dk < T) {
            ++near;
            if (dk < best_distance) {
                best_distance = dk;
                best = int(k);
            }
        }
    }
    // With two near classes the choice is ambiguous, so the result is -1 although best holds the
    // closer one.
    return near == 1 ? best : -1;
}

} // namespace

void QuadColour::set_component_a(const ColourComponent &component)
{
    component_a_ = component;
    has_cached_valid_ = false;
    has_cached_share_a_ = false;
}

void QuadColour::set_component_b(const ColourComponent &component)
{
    component_b_ = component;
    has_cached_valid_ = false;
    has_cached_share_a_ = false;
}

// Only validity depends on the class shares; the base share comes from the parts' pixel counts and
// stays cached.
void QuadColour::set_share_class0(double value)
{
    share_class0_ = value;
    has_cached_valid_ = false;
}

void QuadColour::set_share_class1(double value)
{
    share_class1_ = value;
    has_cached_valid_ = false;
}

void QuadColour::set_area_ratio(double value)
{
    area_ratio_ = value;
    has_cached_valid_ = false;
}

double QuadColour::share_a() const
{
    const double a = double(component_a_.count), b = double(component_b_.count);
    return a + b == 0.0 ? 0.0 : a / (a + b);
}

double QuadColour::share_a_cached()
{
    if (!has_cached_share_a_) {
        cached_share_a_ = share_a();
        has_cached_share_a_ = true;
    }
    return cached_share_a_;
}

bool QuadColour::is_valid()
{
    if (area_ratio_ < 0.1)
        return false;
    if (share_class0_ < 0.1 && share_class1_ < 0.1)
        return false;
    const double larger = std::max(share_class0_, share_class1_);
    const double sum = share_class0_ + share_class1_;
    // The larger share's part of the sum: shares 0.6 and 0.1 give 0.86 and pass, 0.6 and 0.2 give
    // 0.75 and fail.
    const double r = sum == 0.0 ? larger : larger / sum;
    if (r < 0.8)
        return false;
    const double s = share_a_cached();
    // Above 0.95 the second part has too few pixels to matter, so its spread is not tested.
    if (s > 0.95)
        return within_part_limit(component_a_);
    if (s < 0.2)
        return false;
    return within_part_limit(component_b_) && within_part_limit(component_a_);
}

bool QuadColour::is_valid_cached()
{
    if (!has_cached_valid_) {
        cached_valid_ = is_valid();
        has_cached_valid_ = true;
    }
    return cached_valid_;
}

double plain_quad_threshold(std::vector<double> shares)
{
    std::sort(shares.begin(), shares.end());
    // Starting at the smallest positive normal double keeps a zero gap between equal shares from
    // counting. Shares 0.45, 0.55, 0.9, 0.95 have their widest gap between 0.55 and 0.9, which
    // gives the threshold 0.725.
    double widest = std::numeric_limits<double>::min(), threshold = 0.0;
    for (std::size_t i = 1; i < shares.size(); ++i) {
        const double v = shares[i - 1], w = shares[i];
        if (w > 0.5 && w - v > widest) {
            widest = w - v;
            threshold = (v + w) * 0.5;
        }
    }
    return threshold;
}

std::vector<std::vector<FeatureQuad>> group_quads_by_class(const std::vector<FeatureQuad> &quads,
                                                           std::vector<QuadColour> &quad_colours,
                                                           const ColourMixture &mixture)
{
    const std::size_t n = mixture.size();
    if (n < 2 || quad_colours.size() != quads.size())
        return {};
    const double T = kDistinctColourBound;

    std::vector<double> shares;
    for (QuadColour &q : quad_colours)
        if (q.is_valid_cached())
            shares.push_back(q.share_a_cached());
    // When no gap is found e is 0, no share lies below it, and no quad is tested for a colour
    // class.
    const double e = plain_quad_threshold(std::move(shares));

    // For n = 4 there are six groups: 0 and 1 for colour classes 2 and 3, 2 for no colour, and 3
    // to 5 the same for base class 1.
    std::vector<std::vector<FeatureQuad>> groups(2 * (n - 1));
    for (std::size_t i = 0; i < quads.size(); ++i) {
        QuadColour &q = quad_colours[i];
        if (q.class_list.size() < 2 || !q.is_valid_cached() ||
            !(colour_component_distance(q.component_b(), q.component_a()) >= T))
            continue;
        const double d0 = colour_component_distance(q.component_a(), q.class_list[0]);
        const double d1 = colour_component_distance(q.component_a(), q.class_list[1]);
        if (!exactly_one_below(d0, d1))
            continue;
        int colour = -1;
        if (q.share_a_cached() < e && n > 2)
            colour = colour_class_of(q, mixture);
        std::size_t g = 0;
        if (colour >= 2) {
            g = std::size_t(colour - 2);
        } else {
            // Without a colour class the quad must pass as a plain one: both parts taken together
            // still have to match one fixed class.
            const ColourComponent m = merge_colour_components(q.component_a(), q.component_b());
            if (!exactly_one_below(colour_component_distance(m, q.class_list[0]),
                                   colour_component_distance(m, q.class_list[1])))
                continue;
            g = n - 2;
        }
        groups[d0 < T ? g : g + n - 1].push_back(quads[i]);
    }
    return groups;
}

} // namespace panocalib
