/*
 * Tests every pair of quads from two cameras, first by the hemisphere check and then by corner
 * alignment, and appends the accepted pairs without clearing what matches already holds.
 */
#include "detection/quad_matching.h"

#include "detection/quad_correspondence.h"

namespace panocalib {

void match_quads(const std::vector<FeatureQuad> &quads_a, const std::vector<FeatureQuad> &quads_b,
                 const Eigen::MatrixXd &directions_a, const Eigen::MatrixXd &directions_b, double max_bound,
                 double sum_bound, std::vector<QuadMatch> &matches)
{
    // One criterion serves the whole call, for choosing the corner shift as well as for accepting
    // it. Bounds of 0.9 (sum) and 1.2 (max) give 1.27 > 1.2, so the sum decides.
    const bool use_sum = 1.4142135623730951 * sum_bound > max_bound;
    for (const FeatureQuad &a : quads_a)
        for (const FeatureQuad &b : quads_b) {
            if (!quads_within_hemisphere(a, b, directions_a, directions_b))
                continue;
            const QuadAlignment r = align_quad_corners(a, b, directions_a, directions_b, use_sum);
            // An alignment without any finite cost reports the largest double, which no finite
            // bound exceeds, so it is rejected here.
            const bool accepted = use_sum ? sum_bound > r.sum_cost : max_bound > r.max_cost;
            if (accepted)
                matches.push_back({a.corners, r.rows});
        }
}

} // namespace panocalib
