/*
 * Runs a k-means over Lab samples in which squared chroma limits the seeds a sample may join, then
 * measures the scatter about the final centres. The bands of squared chroma come from the seeds as
 * passed in and stay fixed while the centres move. The last assignment ignores the bands and gives
 * every sample to its nearest centre. For one quad, the samples are counted against the mixture's
 * classes, and those counts pick the start of a two-centre split. The split is kept only if it
 * passes a set of tests; otherwise one component describes the whole quad.
 */
#include "detection/colour_mixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace panocalib {

namespace {

constexpr double kMaxChroma2 = 32258.0;     // 2 x 127^2
// Compared with squared distances: iteration ends once no centre moves by 2.3 Lab units or more.
constexpr double kConvergence2 = 5.29;      // 2.3^2
constexpr int kMixtureIterations = 3;
constexpr int kSplitIterations = 5;
constexpr double kMinPartShare = 0.15;

using Seeds = std::vector<Eigen::Vector3d>;

// The strict comparison gives a tie to the lowest index, and a sample whose distances are all
// not-a-number to seed from. The range must not be empty, because from is returned without a
// check.
std::size_t nearest(const Eigen::Vector3d &x, const Seeds &seeds, std::size_t from, std::size_t to)
{
    std::size_t best = from;
    double best_distance = std::numeric_limits<double>::infinity();
    for (std::size_t j = from; j < to; ++j) {
        const double d = lab_distance2(x, seeds[j]);
        if (d < best_distance) {
            best_distance = d;
            best = j;
        }
    }
    return best;
}

std::size_t nearest_component(const Eigen::Vector3d &x, const ColourMixture &mixture)
{
    std::size_t best = 0;
    double best_distance = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < mixture.size(); ++j) {
        const double d = lab_distance2(x, mixture[j].mean);
        if (d < best_distance) {
            best_distance = d;
            best = j;
        }
    }
    return best;
}

// Sums and counts of the samples given to each of a few centres.
struct CentreSums {
    explicit CentreSums(std::size_t n) : sums(n, Eigen::Vector3d::Zero()), counts(n, 0) {}
    void add(std::size_t j, const Eigen::Vector3d &x)
    {
        sums[j] += x;
        ++counts[j];
    }
    Eigen::Vector3d mean(std::size_t j) const
    {
        // A centre without samples gets the Lab origin instead of a division by zero, and competes
        // from there in the next pass.
        return counts[j] > 0 ? Eigen::Vector3d(sums[j] / double(counts[j])) : Eigen::Vector3d::Zero();
    }
    std::vector<Eigen::Vector3d> sums;
    std::vector<std::uint32_t> counts;
};

// Scatter about fixed centres: the components of the final assignment.
struct CentreScatter {
    explicit CentreScatter(std::size_t n) : scatter(n, Eigen::Matrix3d::Zero()), counts(n, 0) {}
    void add(std::size_t j, const Eigen::Vector3d &x, const Eigen::Vector3d &centre)
    {
        const Eigen::Vector3d d = x - centre;
        scatter[j] += d * d.transpose();
        ++counts[j];
    }
    ColourComponent component(std::size_t j, const Eigen::Vector3d &centre) const
    {
        ColourComponent c;
        c.mean = centre;
        c.count = counts[j];
        // The divisor is n - 1, with 1 for a single sample. The scatter is taken about the given
        // centre, which need not be the mean of these samples.
        if (counts[j] > 0)
            c.covariance = scatter[j] / (counts[j] == 1 ? 1.0 : double(counts[j] - 1));
        return c;
    }
    std::vector<Eigen::Matrix3d> scatter;
    std::vector<std::uint32_t> counts;
};

template <typename Visit>
void for_each_sample(const PixelLists &pixels, Visit visit)
{
    for (const LabSamples &list : pixels)
        for (const LabSample &x : list)
            visit(x);
}

// Achromatic samples to the darker or lighter grey seed, coloured ones to the nearest colour
// seed by hue plane (a, b); every seed becomes the mean of its samples.
void seed_pass_means(const PixelLists &pixels, Seeds &seeds, double g, double d)
{
    const std::size_t K = seeds.size();
    // Uses the plain midpoint, so every sample is either grey or coloured: with g = 900 and d =
    // 100 the bound is 500. This is cruder than the overlapping bands of the main iteration.
    const double grey_bound = (g + d) / 2.0, mid_lightness = (seeds[0](0) + seeds[1](0)) / 2.0;
    CentreSums sums(K);
    for_each_sample(pixels, [&](const LabSample &x) {
        if (chroma2(x) < grey_bound) {
            sums.add(x(0) > mid_lightness ? 1 : 0, x);
            return;
        }
        // Starting at 2 needs at least three seeds, which the caller checks before running this
        // pass.
        std::size_t best = 2;
        double best_distance = std::numeric_limits<double>::infinity();
        for (std::size_t j = 2; j < K; ++j) {
            const double da = x(1) - seeds[j](1), db = x(2) - seeds[j](2);
            const double dist = da * da + db * db;
            if (dist < best_distance) {
                best_distance = dist;
                best = j;
            }
        }
        sums.add(best, x);
    });
    for (std::size_t j = 0; j < K; ++j)
        seeds[j] = sums.mean(j);
}

// Seeds that a sample of the squared chroma c2 may join: [from, to), or from == to for none.
// With f < c2 < e the sample goes to seed 2 (a range of that seed alone).
struct SeedRange {
    std::size_t from = 0, to = 0;
};

SeedRange admissible_seeds(double c2, double e, double f, std::size_t K)
{
    // The lower end drops the grey seeds for high chroma, the upper end drops the colour seeds for
    // low chroma. With K = 2 and c2 > f both ends are 2, and the empty range leaves the sample
    // out.
    const std::size_t s = c2 > f ? 2 : 0, t = c2 < e ? 2 : K;
    if (s < t)
        return {s, t};
    // Reached only when e > f, that is when a colour seed has less chroma than a grey one. For g =
    // 100 and d = 900, e is 700 and f is 300, so c2 = 500 gives the empty range [2, 2) and goes to
    // seed 2.
    if (K >= 3 && c2 > f && c2 < e)
        return {2, 3};
    return {0, 0};
}

} // namespace

ColourMixture fit_colour_mixture(const PixelLists &pixels, Seeds seeds, bool seed_pass)
{
    const std::size_t K = seeds.size();
    if (K < 2)
        return {};
    // Taken before the seed pass, so d and g describe the caller's seeds and not the moved ones.
    // With two seeds g keeps its upper limit.
    const double d = std::max(chroma2(seeds[0]), chroma2(seeds[1]));
    double g = kMaxChroma2;
    for (std::size_t j = 2; j < K; ++j)
        g = std::min(g, chroma2(seeds[j]));
    if (seed_pass && K >= 3)
        seed_pass_means(pixels, seeds, g, d);

    // For g = 900 and d = 100, e is 300 and f is 700: below 300 a sample may join only the grey
    // seeds, above 700 only the colour seeds, and from 300 to 700 all of them.
    const double e = 0.25 * g + 0.75 * d, f = 0.75 * g + 0.25 * d;
    for (int iteration = 0; iteration < kMixtureIterations; ++iteration) {
        CentreSums sums(K);
        for_each_sample(pixels, [&](const LabSample &x) {
            const SeedRange range = admissible_seeds(chroma2(x), e, f, K);
            if (range.from < range.to)
                sums.add(nearest(x, seeds, range.from, range.to), x);
        });
        double moved = std::numeric_limits<double>::min();
        Seeds centres(K);
        for (std::size_t j = 0; j < K; ++j) {
            centres[j] = sums.mean(j);
            moved = std::max(moved, lab_distance2(centres[j], seeds[j]));
        }
        // Leaves before the new centres are adopted, so the result keeps the previous ones, each
        // less than 2.3 units from its newest mean.
        if (moved < kConvergence2)
            break;
        seeds = std::move(centres);
    }

    CentreScatter scatter(K);
    for_each_sample(pixels, [&](const LabSample &x) {
        // No chroma limit applies here, so samples left out above are counted now and a coloured
        // sample may land in a grey component.
        const std::size_t j = nearest(x, seeds, 0, K);
        scatter.add(j, x, seeds[j]);
    });
    ColourMixture mixture;
    // Seeds without samples still yield a component, with count 0 and zero covariance, so
    // component j keeps belonging to seed j.
    for (std::size_t j = 0; j < K; ++j)
        mixture.push_back(scatter.component(j, seeds[j]));
    return mixture;
}

ColourMixture refit_colour_mixture(const PixelLists &pixels, const ColourMixture &mixture, bool seed_pass)
{
    // Only the means carry over; covariances and counts are measured afresh from the pixels.
    Seeds seeds;
    for (const ColourComponent &c : mixture)
        seeds.push_back(c.mean);
    return fit_colour_mixture(pixels, std::move(seeds), seed_pass);
}

namespace {

// Whether a sample belongs to centre A rather than B (ties and not-a-number go to B).
bool nearer_a(const Eigen::Vector3d &x, const Eigen::Vector3d &A, const Eigen::Vector3d &B)
{
    return lab_distance2(x, B) > lab_distance2(x, A);
}

bool accept_split(const ColourComponent &part_a, const ColourComponent &part_b, const ColourMixture &mixture,
                  std::size_t chosen, double chroma_limit)
{
    // A second part with enough chroma is accepted with no further test, whatever its size; the
    // negated form also accepts a chroma that is not a number.
    if (!(chroma2(part_b.mean) < chroma_limit))
        return true;
    const double k = double(part_a.count), l = double(part_b.count);
    // The smaller part needs 15 % of the samples, such as 6 of 40. If chosen is 0, the last test
    // and the one against mixture[0] use the same distance, which cannot be at least 11.34 and at
    // most 7.81, so the split is refused.
    return kMinPartShare * (k + l) <= std::min(k, l) &&
           colour_component_distance(part_a, part_b) >= kDistinctColourBound &&
           colour_component_distance(part_b, mixture[0]) >= kDistinctColourBound &&
           colour_component_distance(part_b, mixture[1]) >= kDistinctColourBound &&
           colour_component_distance(part_b, mixture[chosen]) <= kSameColourBound;
}

} // namespace

void quad_colour_statistics(LabSampleIterator first, LabSampleIterator last, QuadColour &quad, double chroma_limit)
{
    const ColourMixture &M = quad.class_list;
    if (M.size() < 2)
        return;
    std::vector<std::uint32_t> nearest_counts(M.size(), 0);
    for (auto it = first; it != last; ++it)
        ++nearest_counts[nearest_component(*it, M)];
    // An empty range divides by 1, giving shares of 0. Samples nearest to colour classes count in
    // n too, so the two shares need not add up to 1.
    const double n = first == last ? 1.0 : double(std::distance(first, last));
    quad.set_share_class0(double(nearest_counts[0]) / n);
    quad.set_share_class1(double(nearest_counts[1]) / n);
    if (M.size() == 2) {
        quad.set_component_a(fit_colour_component(first, last));
        return;
    }

    // The first centre starts at the grey class with more samples; a tie takes class 1.
    Eigen::Vector3d A = nearest_counts[0] <= nearest_counts[1] ? M[1].mean : M[0].mean;
    std::size_t chosen = 0;
    std::uint32_t most = 0;
    // A colour class needs at least one sample to be chosen, and a tie keeps the lower index.
    // Counts of 4, 3, 0, 2, 2 choose class 3; with no coloured sample chosen stays 0 and B starts
    // at the Lab origin.
    for (std::size_t j = 2; j < M.size(); ++j)
        if (nearest_counts[j] > most) {
            most = nearest_counts[j];
            chosen = j;
        }
    Eigen::Vector3d B = chosen > 0 ? M[chosen].mean : Eigen::Vector3d::Zero();

    for (int iteration = 0; iteration < kSplitIterations; ++iteration) {
        CentreSums sums(2);
        for (auto it = first; it != last; ++it)
            sums.add(nearer_a(*it, A, B) ? 0 : 1, *it);
        // All samples lie on B's side, or there are none: the quad gets only a second part, fitted
        // on the whole range.
        if (sums.counts[0] == 0) {
            quad.set_component_b(fit_colour_component(first, last));
            return;
        }
        if (sums.counts[1] == 0) {
            quad.set_component_a(fit_colour_component(first, last));
            return;
        }
        const Eigen::Vector3d new_a = sums.mean(0), new_b = sums.mean(1);
        const double moved = std::max(lab_distance2(new_a, A), lab_distance2(new_b, B));
        // Unlike the mixture fit, the new centres are adopted before the convergence test, so the
        // final assignment uses the latest means.
        A = new_a;
        B = new_b;
        if (moved < kConvergence2)
            break;
    }

    CentreScatter scatter(2);
    for (auto it = first; it != last; ++it) {
        const bool to_a = nearer_a(*it, A, B);
        scatter.add(to_a ? 0 : 1, *it, to_a ? A : B);
    }
    const ColourComponent part_a = scatter.component(0, A), part_b = scatter.component(1, B);
    if (accept_split(part_a, part_b, M, chosen, chroma_limit)) {
        quad.set_component_a(part_a);
        quad.set_component_b(part_b);
    } else {
        // A refused split folds both parts back into one component over all samples.
        quad.set_component_a(fit_colour_component(first, last));
    }
}

} // namespace panocalib
