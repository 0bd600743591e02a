/*
 * Turns a colour image and its quads into an image-wide colour mixture and one colour model per
 * quad. Pixels are read once from the blurred Lab image into a list per quad and a pooled inner
 * list, whose histograms give the limit between grey and coloured and the split between dark and
 * bright. These place the seeds of the image-wide fit; close components are then merged, and the
 * result is the starting point of the refit around each quad. Positions 0 and 1 of the mixture
 * stay the dark and the bright grey through all of these steps.
 */
#include "detection/quad_colour_classes.h"

#include "detection/quad_geometry.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace panocalib {

namespace {

constexpr double kInnerShrink = 0.3;  // image-wide samples: deep inside the quad
constexpr double kOwnShrink = 0.15;   // the quad's own samples
// Maps lightness 0 .. 100 onto the 64 histogram bins.
constexpr double kLightnessScale = 0.64;
// The square of 64, so a chroma that passes this test falls within the 64 bins of width 1.
constexpr double kMaxChromaVote2 = 4096.0;
constexpr double kMinGreyLimit = 100.0;
constexpr double kColouredShare = 0.01;
constexpr double kHuePeakShare = 0.0075;
constexpr double kHueSeedShare = 0.05;
constexpr double kHueSeedInnerShare = 0.005;
constexpr double kTwoPi = 2.0 * M_PI;

struct ColouredPixel {
    Eigen::Vector3d lab;
    double hue;
};

// Moves each corner towards the corner mean by the given share of its distance. For a square from
// 0 to 10, share 0.3 moves the corner at 0 to 1.5 and share 0.15 moves it to 0.75.
std::array<cv::Point2d, 4> shrunken(const std::array<cv::Point2d, 4> &c, double share)
{
    const cv::Point2d M = (c[0] + c[1] + c[2] + c[3]) * 0.25;
    std::array<cv::Point2d, 4> p;
    for (int k = 0; k < 4; ++k)
        p[k] = c[k] + share * (M - c[k]);
    return p;
}

struct Histograms {
    Histogram64 chroma{};
    Histogram64 lightness{};
    Histogram64 hue{};
};

// Reads the Lab colours of every quad: its own list (15 % shrink) and the image-wide inner list
// (30 % shrink) with its lightness and chroma votes.
PixelLists gather_quad_pixels(const cv::Mat &lab, const std::vector<FeatureQuad> &quads,
                              const std::vector<FixtureFeature> &features, LabSamples &inner, Histograms &h)
{
    PixelLists own_lists;
    const cv::Rect image(0, 0, lab.cols, lab.rows);
    for (const FeatureQuad &quad : quads) {
        const std::array<cv::Point2d, 4> corners = quad_corners(quad, features);
        const QuadInterior own(shrunken(corners, kOwnShrink)), deep(shrunken(corners, kInnerShrink));
        // Clipping to the image keeps the row reads below in bounds for quads that reach over the
        // border.
        const cv::Rect box = quad_bounding_box(quad, features) & image;
        LabSamples own_pixels;
        for (int r = box.y; r < box.y + box.height; ++r) {
            const cv::Vec3f *row = lab.ptr<cv::Vec3f>(r);
            for (int c = box.x; c < box.x + box.width; ++c) {
                const LabSample x(row[c][0], row[c][1], row[c][2]);
                if (own.contains(c, r))
                    own_pixels.push_back(x);
                if (deep.contains(c, r)) {
                    inner.push_back(x);
                    vote_histogram(h.lightness, x(0) * kLightnessScale, false);
                    if (chroma2(x) < kMaxChromaVote2)
                        vote_histogram(h.chroma, std::sqrt(chroma2(x)), false);
                }
            }
        }
        // Pushed even when empty, so that position i in the lists stays quad i.
        own_lists.push_back(std::move(own_pixels));
    }
    return own_lists;
}

double cyclic_hue_distance(double h, double c)
{
    const double d = std::abs(h - c);
    return std::min(d, kTwoPi - d);
}

// The seeds of the distinct hues among the coloured pixels.
void append_hue_seeds(std::vector<Eigen::Vector3d> &seeds, const std::vector<ColouredPixel> &coloured,
                      const Histogram64 &hue_votes, std::size_t inner_count, double grey_limit)
{
    const double nc = double(coloured.size()), ni = double(inner_count);
    // Too few coloured pixels give no hue seeds. With 10000 inner pixels and 400 coloured ones the
    // bound is 100, a peak needs more than 3 votes, and a seed needs at least 50 pixels, the
    // larger of 20 and 50. The negated test also returns when both counts are zero.
    if (!(nc > kColouredShare * ni))
        return;
    Histogram64 H;
    smooth_histogram_64(H, hue_votes, true);
    std::vector<double> peaks;
    // A peak must exceed both cyclic neighbours, so bins 63 and 0 are compared with each other.
    // Its bin middle is turned back into an angle: bin 32 gives about 0.049.
    for (int s = 0; s < 64; ++s)
        if (H[s] > H[(s + 63) % 64] && H[s] > H[(s + 1) % 64] && H[s] > kHuePeakShare * nc)
            peaks.push_back((s + 0.5) * kTwoPi / 64.0 - M_PI);
    if (peaks.empty())
        return; // coloured pixels without a peak join no seed
    std::vector<Eigen::Vector3d> sums(peaks.size(), Eigen::Vector3d::Zero());
    std::vector<std::size_t> counts(peaks.size(), 0);
    for (const ColouredPixel &p : coloured) {
        std::size_t best = 0;
        double best_distance = std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < peaks.size(); ++k) {
            const double d = cyclic_hue_distance(p.hue, peaks[k]);
            if (d < best_distance) {
                best_distance = d;
                best = k;
            }
        }
        sums[best] += p.lab;
        ++counts[best];
    }
    for (std::size_t k = 0; k < peaks.size(); ++k) {
        const double n = double(counts[k]);
        if (n == 0.0 || n < kHueSeedShare * nc || n < kHueSeedInnerShare * ni)
            continue;
        const Eigen::Vector3d mean = sums[k] / n;
        // Averaging different hues lowers the chroma, so a mean that has fallen into the grey
        // range is not taken as a colour.
        if (chroma2(mean) >= grey_limit)
            seeds.push_back(mean);
    }
}

// The seeds of the image-wide mixture: the dark and the bright grey mean, then the hues.
std::vector<Eigen::Vector3d> mixture_seeds(const LabSamples &inner, const Histograms &h, double grey_limit)
{
    const double split = lightness_split(h.lightness);
    Eigen::Vector3d dark = Eigen::Vector3d::Zero(), bright = Eigen::Vector3d::Zero();
    std::size_t dark_count = 0, bright_count = 0;
    Histogram64 hue_votes{};
    std::vector<ColouredPixel> coloured;
    for (const LabSample &x : inner) {
        if (chroma2(x) < grey_limit) {
            if (x(0) < split) {
                dark += x;
                ++dark_count;
            } else {
                bright += x;
                ++bright_count;
            }
            continue;
        }
        const double hue = std::atan2(x(2), x(1));
        vote_histogram(hue_votes, (M_PI + hue) * 64.0 / kTwoPi, true);
        coloured.push_back({x, hue});
    }
    // An empty group divides by 1 and yields a zero vector, so there are always two grey seeds and
    // the hue seeds start at position 2.
    std::vector<Eigen::Vector3d> seeds = {dark / double(dark_count == 0 ? 1 : dark_count),
                                          bright / double(bright_count == 0 ? 1 : bright_count)};
    append_hue_seeds(seeds, coloured, hue_votes, inner.size(), grey_limit);
    return seeds;
}

} // namespace

// A value of 10.25 puts 0.75 into bin 10 and 0.25 into bin 11. Without wrapping, 64 puts its whole
// vote into bin 63; with wrapping, into bin 0.
void vote_histogram(Histogram64 &histogram, double v, bool cyclic)
{
    // Converting a value that is not finite to an integer is undefined, so it casts no vote.
    if (!std::isfinite(v))
        return;
    const double i = std::floor(v), f = v - i;
    long long lo = static_cast<long long>(i), hi = lo + 1;
    if (cyclic) {
        // The remainder of a negative number is negative in C++; adding 64 and reducing again
        // brings it into 0 .. 63.
        lo = ((lo % 64) + 64) % 64;
        hi = (lo + 1) % 64;
    } else {
        lo = std::clamp(lo, 0LL, 63LL);
        hi = std::clamp(hi, 0LL, 63LL);
    }
    histogram[std::size_t(lo)] += 1.0 - f;
    histogram[std::size_t(hi)] += f;
}

double chroma_limit_from_histogram(const Histogram64 &chroma)
{
    Histogram64 S;
    smooth_histogram_64(S, chroma, false);
    double s = 0.0;
    for (double v : S)
        s += v;
    // Holds the mass of the bins before m. A valley at bin 12 returns 144; one at bin 8 returns
    // 64, which classify_quad_colours raises to 100.
    double below = S[0];
    for (int m = 1; m <= 62; ++m) {
        if (S[m - 1] > S[m] && S[m + 1] > S[m] && S[m] < 0.03 * s && below > 0.5 * s)
            return double(m) * double(m);
        below += S[m];
    }
    return kMaxChromaVote2;
}

double lightness_split(const Histogram64 &lightness)
{
    double t = 0.0;
    for (double v : lightness)
        t += v;
    // With half the votes in bin 16 and half in bin 48, the quartiles are 25 and 75 and the split
    // is 50. An empty histogram gives 0.
    const double q = 0.25 * t;
    double low = 0.0, high = 0.0, running = 0.0;
    for (int u = 0; u < 64; ++u) {
        running += lightness[u];
        if (running > q) {
            low = u * 100.0 / 64.0;
            break;
        }
    }
    running = 0.0;
    for (int u = 0; u < 64; ++u) {
        running += lightness[63 - u];
        if (running > q) {
            high = (63 - u) * 100.0 / 64.0;
            break;
        }
    }
    return (low + high) / 2.0;
}

void merge_close_components(ColourMixture &mixture)
{
    // Distances are computed anew after every merge because the merged component has changed; each
    // pass removes one component, so the loop ends.
    while (mixture.size() > 2) {
        double best = std::numeric_limits<double>::infinity();
        std::size_t best_j = 0, best_u = 0;
        for (std::size_t j = 2; j < mixture.size(); ++j)
            for (std::size_t u = 0; u < mixture.size(); ++u) {
                if (u == j)
                    continue;
                const double d = colour_component_distance(mixture[j], mixture[u]);
                if (d < best) {
                    best = d;
                    best_j = j;
                    best_u = u;
                }
            }
        if (!(best <= kSameColourBound))
            return;
        // The merged component is stored before the erase, which shifts the positions behind
        // best_j and could make best_u point elsewhere.
        mixture[best_u] = merge_colour_components(mixture[best_j], mixture[best_u]);
        mixture.erase(mixture.begin() + std::ptrdiff_t(best_j));
    }
}

void classify_quad_colours(QuadColourAnalysis &analysis, const cv::Mat &bgr, const std::vector<FeatureQuad> &quads,
                           const std::vector<FixtureFeature> &features, ColourScratch &scratch)
{
    if (bgr.empty() || bgr.type() != CV_8UC3)
        throw std::invalid_argument("classify_quad_colours: an 8-bit BGR image is needed");
    // The factor is 1/255: the Lab conversion of float images expects channels in 0 .. 1.
    bgr.convertTo(scratch.image32, CV_32F, 0.00392156862745098);
    cv::cvtColor(scratch.image32, scratch.lab, cv::COLOR_BGR2Lab);
    cv::GaussianBlur(scratch.lab, scratch.blurred, cv::Size(5, 5), 1.0, 0.0, cv::BORDER_REFLECT_101);

    Histograms h;
    LabSamples inner;
    const PixelLists own_lists = gather_quad_pixels(scratch.blurred, quads, features, inner, h);
    const double grey_limit = std::max(kMinGreyLimit, chroma_limit_from_histogram(h.chroma));

    ColourMixture mixture = fit_colour_mixture({inner}, mixture_seeds(inner, h, grey_limit), false);
    // Merging comes before the refits so that every quad starts from the same reduced set of
    // classes.
    merge_close_components(mixture);

    analysis.quads.clear();
    for (std::size_t i = 0; i < quads.size(); ++i) {
        PixelLists neighbourhood;
        // The refit pools the pixels of the quads that quads_sharing_corner returns, which gives a
        // small quad more samples than its own.
        for (std::int32_t k : quads_sharing_corner(quads[i], quads))
            neighbourhood.push_back(own_lists[std::size_t(k)]);
        QuadColour q;
        q.class_list = refit_colour_mixture(neighbourhood, mixture, true);
        q.set_area_ratio(quad_area_ratio(quads[i], features));
        quad_colour_statistics(own_lists[i].begin(), own_lists[i].end(), q, grey_limit);
        analysis.quads.push_back(std::move(q));
    }
    // Moved only after the loop, since each refit reads the mixture.
    analysis.mixture = std::move(mixture);
}

} // namespace panocalib
