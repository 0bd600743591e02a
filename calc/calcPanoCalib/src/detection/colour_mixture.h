#pragma once

// The fit of a small Gaussian colour mixture to many pixel lists (a k-means that keeps
// achromatic and coloured pixels apart) and the colour statistics of one quad.

#include "detection/colour_component.h"
#include "detection/quad_colour.h"

#include <vector>

namespace panocalib {

using PixelLists = std::vector<LabSamples>;

// One component per seed (K >= 2 seeds: 0 and 1 achromatic, the rest coloured), fitted on all
// samples of all lists. seed_pass first moves the seeds to the means of their chroma classes.
// A sample that no seed may take (only two seeds and a chroma beyond the colour band) is left
// out until the final assignment.
ColourMixture fit_colour_mixture(const PixelLists &pixels, std::vector<Eigen::Vector3d> seeds, bool seed_pass);
// fit_colour_mixture seeded with the means of mixture.
ColourMixture refit_colour_mixture(const PixelLists &pixels, const ColourMixture &mixture, bool seed_pass);

// The shares of the quad's own samples [first, last) nearest to the two fixed classes of its
// local mixture (quad.class_list, at least two components), and its base and second part.
// chroma_limit is a squared chroma.
void quad_colour_statistics(LabSampleIterator first, LabSampleIterator last, QuadColour &quad, double chroma_limit);

} // namespace panocalib
