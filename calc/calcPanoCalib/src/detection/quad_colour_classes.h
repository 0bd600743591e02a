#pragma once

// The colour classes of one camera's fixture quads: the colours inside the quads in Lab space,
// the classes present (dark grey, bright grey and the distinct hues) as a Gaussian mixture, and
// for each quad a local mixture and its colour statistics.

#include "detection/colour_mixture.h"
#include "detection/feature_quad.h"
#include "detection/fixture_feature.h"
#include "detection/histogram_smoothing.h"
#include "detection/quad_colour.h"

#include <opencv2/core.hpp>

#include <vector>

namespace panocalib {

struct QuadColourAnalysis {
    ColourMixture mixture;         // the image-wide mixture after merging
    std::vector<QuadColour> quads; // one per quad, in quad order
};

// Work images owned by the caller and reused between cameras.
struct ColourScratch {
    cv::Mat image32; // the colour image as float, 0 .. 1
    cv::Mat lab;
    cv::Mat blurred; // the Lab image, 5 x 5 Gaussian of sigma 1
};

// Classifies the quads of an 8-bit BGR image. Throws std::invalid_argument for another image
// type and std::out_of_range for a quad index outside features.
void classify_quad_colours(QuadColourAnalysis &analysis, const cv::Mat &bgr, const std::vector<FeatureQuad> &quads,
                           const std::vector<FixtureFeature> &features, ColourScratch &scratch);

// A linear vote of value v into a 64-bin histogram: 1 - f into bin floor(v), f into the next;
// capped at bin 63, or wrapped around when cyclic.
void vote_histogram(Histogram64 &histogram, double v, bool cyclic);
// The squared chroma below which a colour is grey: the square of the first valley of the
// smoothed chroma histogram below 3 % of its mass that lies beyond half the mass; 4096 when
// there is none.
double chroma_limit_from_histogram(const Histogram64 &chroma);
// The middle of the low and the high lightness quartile (histogram of L x 0.64).
double lightness_split(const Histogram64 &lightness);
// Components 2 and above merged while the closest pair (a colour component and any other) is
// within 7.81; components 0 and 1 are never removed.
void merge_close_components(ColourMixture &mixture);

} // namespace panocalib
