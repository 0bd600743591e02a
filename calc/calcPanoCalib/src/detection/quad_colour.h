#pragma once

// The colour model of one quad: its own copy of the camera's mixture, a base part and a second
// part of its colours, how its pixels lean to the dark and the bright class, its shape
// regularity; and the grouping of a camera's quads by colour class.

#include "detection/colour_component.h"
#include "detection/feature_quad.h"

#include <vector>

namespace panocalib {

class QuadColour
{
public:
    ColourMixture class_list; // the camera's classes refined around the quad

    const ColourComponent &component_a() const { return component_a_; }
    const ColourComponent &component_b() const { return component_b_; }
    double share_class0() const { return share_class0_; }
    double share_class1() const { return share_class1_; }
    double area_ratio() const { return area_ratio_; }

    // Setters clear the cached results that depend on the field.
    void set_component_a(const ColourComponent &component);
    void set_component_b(const ColourComponent &component);
    void set_share_class0(double value);
    void set_share_class1(double value);
    void set_area_ratio(double value);

    // The base part's share of the two parts' pixels; 0 when both are empty.
    double share_a() const;
    double share_a_cached();
    // Whether the quad is regular enough, leans clearly to one fixed class, and its parts are
    // compact enough.
    bool is_valid();
    bool is_valid_cached();

private:
    ColourComponent component_a_;
    ColourComponent component_b_;
    double share_class0_ = 0.0;
    double share_class1_ = 0.0;
    double area_ratio_ = 0.0;
    bool cached_valid_ = false;
    bool has_cached_valid_ = false;
    double cached_share_a_ = 0.0;
    bool has_cached_share_a_ = false;
};

// The size limit of a quad's colour parts (their spread).
constexpr double kMaxPartSpread = 32.0;

// The 2(n - 1) groups of the camera's quads for a mixture of n >= 2 components: groups 0 .. n - 2
// hold quads whose base is class 0, groups n - 1 .. 2n - 3 those whose base is class 1; within
// each half position k - 2 stands for colour class k and position n - 2 for no colour. Quads
// that are not valid, whose parts do not differ, or whose base is not of exactly one fixed class
// are left out. Fills the caches of quad_colours; an empty list for fewer than two components
// or a colour list of another length than quads.
std::vector<std::vector<FeatureQuad>> group_quads_by_class(const std::vector<FeatureQuad> &quads,
                                                           std::vector<QuadColour> &quad_colours,
                                                           const ColourMixture &mixture);

// The share of the base part that separates plain quads from two-part quads: the middle of the
// widest gap above 0.5 between sorted shares, 0 when there is none.
double plain_quad_threshold(std::vector<double> shares);

} // namespace panocalib
