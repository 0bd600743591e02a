/*
 * Finds likely checker corners in a grey image at several ring radii. The image is blurred and
 * made float, each radius yields a response map with weak and lone pixels cleared, and the maps
 * merge by pixel maximum. Peaks of the merged map are then refined to the weighted centre of their
 * surroundings. The working images live in the caller's CornerSearchState and are overwritten by
 * each call, so concurrent calls need separate states.
 */
#include "detection/quad_candidates.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace panocalib {

namespace {

constexpr double kResponseThreshold = 32.0;
constexpr int kPeakHalfSize = 3;
constexpr int kWindowHalfSize = 5;
constexpr double kMinimumWindowSum = 800.0;

// The padded image and the 16 views of it: view i at (x, y) holds the image at
// (x + round(r cos t), y + round(r sin t)), t = i pi / 8.
void sample_ring(const cv::Mat &image, int r, ScaleBlock &block)
{
    // Padding by r keeps each shifted rectangle inside, since r + dx and r + dy lie between 0 and
    // 2 r. The views share this buffer without copying, so they hold good only until it is filled
    // again.
    cv::copyMakeBorder(image, block.padded, r, r, r, r, cv::BORDER_REPLICATE);
    for (int i = 0; i < 16; ++i) {
        const double t = i * M_PI / 8.0;
        // With r = 5 and i = 2, both offsets are round(3.54) = 4.
        const int dx = int(std::lround(r * std::cos(t)));
        const int dy = int(std::lround(r * std::sin(t)));
        block.ring[i] = block.padded(cv::Rect(r + dx, r + dy, image.cols, image.rows));
    }
}

// 0 where none of the eight neighbours of a pixel has a candidate, in block.isolated.
void find_isolated_pixels(const cv::Mat &thresholded, ScaleBlock &block)
{
    const int cols = thresholded.cols, rows = thresholded.rows;
    // The one-pixel frame of 255 lets border pixels be tested like the rest, with neighbours
    // outside the image counted as empty.
    block.candidate_mask.create(rows + 2, cols + 2, CV_8UC1);
    block.candidate_mask.setTo(255);
    cv::Mat interior = block.candidate_mask(cv::Rect(1, 1, cols, rows));
    // The result has the size and type of this view, so OpenCV writes into candidate_mask itself.
    // 255 marks a pixel without a response.
    cv::compare(thresholded, 0.0, interior, cv::CMP_EQ);

    const cv::Mat &mask = block.candidate_mask;
    const auto shifted = [&](int dx, int dy, int height) { return mask(cv::Rect(1 + dx, dy, cols, height)); };
    // row_triples tells for each padded row whether a pixel and its left and right neighbours are
    // all empty. The triples above and below (offsets 0 and 2) plus the two sides cover the eight
    // neighbours; the pixel itself is not consulted. isolated ends as 255 where all eight are
    // empty.
    cv::bitwise_and(shifted(-1, 0, rows + 2), shifted(0, 0, rows + 2), block.row_triples);
    cv::bitwise_and(block.row_triples, shifted(1, 0, rows + 2), block.row_triples);
    cv::bitwise_and(shifted(-1, 1, rows), shifted(1, 1, rows), block.sides);
    cv::bitwise_and(block.row_triples(cv::Rect(0, 0, cols, rows)), block.row_triples(cv::Rect(0, 2, cols, rows)),
                    block.isolated);
    cv::bitwise_and(block.isolated, block.sides, block.isolated);
}

// R = SR - DR - 16 MR, row by row over the ring views:
//   SR = sum over k = 0, 1, 2 of |S(k) + S(k + 8) - S(k + 4) - S(k + 12)| (opposite samples
//        against the samples a quarter turn away: large on a checker corner),
//   DR = sum over k = 0 .. 6 of |S(k) - S(k + 8)| (opposite samples against each other: large
//        on a single edge),
//   MR = |box mean - cross mean| (large on a blob).
void combine_ring_samples(ScaleBlock &block)
{
    // If S(k) = S(k + 8) = 200 and S(k + 4) = S(k + 12) = 50 for k = 0, 1, 2, SR is 3 * 300 = 900.
    // A straight edge through the centre makes the two pair sums nearly equal, so SR stays near 0
    // while DR pushes R below zero.
    const std::array<cv::Mat, 16> &ring = block.ring;
    const int rows = ring[0].rows, cols = ring[0].cols;
    block.response.create(rows, cols, CV_32FC1);
    std::array<const float *, 16> s;
    for (int y = 0; y < rows; ++y) {
        for (int i = 0; i < 16; ++i)
            s[i] = ring[i].ptr<float>(y);
        const float *box = block.box_mean.ptr<float>(y), *cross = block.cross_mean.ptr<float>(y);
        float *out = block.response.ptr<float>(y);
        for (int x = 0; x < cols; ++x) {
            float sum = 0.0f, difference = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += std::abs((s[k][x] + s[k + 8][x]) - (s[k + 4][x] + s[k + 12][x]));
            for (int k = 0; k < 7; ++k)
                difference += std::abs(s[k][x] - s[k + 8][x]);
            out[x] = (sum - difference) - 16.0f * std::abs(box[x] - cross[x]);
        }
    }
}

} // namespace

// The image must be 32-bit float, since the ring rows are read as float. block.mean_kernel is only
// read here and must be set beforehand. The returned image shares block.thresholded64, which the
// next call with the same block overwrites.
cv::Mat ring_response(const cv::Mat &image, int r, ScaleBlock &block)
{
    sample_ring(image, r, block);
    cv::blur(image, block.box_mean, cv::Size(2 * r + 1, 2 * r + 1), cv::Point(-1, -1), cv::BORDER_REFLECT_101);
    cv::filter2D(image, block.cross_mean, CV_32F, block.mean_kernel, cv::Point(-1, -1), 0.0, cv::BORDER_REFLECT_101);
    combine_ring_samples(block);
    cv::threshold(block.response, block.thresholded, kResponseThreshold, 0.0, cv::THRESH_TOZERO);

    find_isolated_pixels(block.thresholded, block);
    block.thresholded.convertTo(block.thresholded64, CV_64F);
    // A lone pixel above the threshold is dropped however strong it is.
    block.thresholded64.setTo(0.0, block.isolated);
    return block.thresholded64;
}

std::vector<cv::Point> response_peaks(const cv::Mat &response, int half_size, double threshold,
                                      CornerSearchState &state)
{
    state.structuring_element =
        cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * half_size + 1, 2 * half_size + 1));
    cv::dilate(response, state.dilated, state.structuring_element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
               cv::morphologyDefaultBorderValue());
    // dilated holds the neighbourhood maximum, so >= is true where a pixel equals it. Each pixel
    // of a flat top counts, and so do flat zero areas until the threshold mask removes them.
    cv::compare(response, state.dilated, state.peak_mask, cv::CMP_GE);
    cv::compare(response, threshold, state.above_threshold, cv::CMP_GE);
    cv::bitwise_and(state.peak_mask, state.above_threshold, state.peak_mask);
    std::vector<cv::Point> peaks;
    if (cv::countNonZero(state.peak_mask) > 0)
        cv::findNonZero(state.peak_mask, peaks);
    return peaks;
}

std::optional<cv::Point2d> response_centroid(const cv::Mat &response, cv::Point peak)
{
    const int col_begin = std::max(peak.x - kWindowHalfSize, 0);
    const int col_end = std::min(peak.x + kWindowHalfSize + 1, response.cols);
    const int row_begin = std::max(peak.y - kWindowHalfSize, 0);
    const int row_end = std::min(peak.y + kWindowHalfSize + 1, response.rows);
    double sum = 0.0, sum_x = 0.0, sum_y = 0.0;
    for (int r = row_begin; r < row_end; ++r) {
        const double *w = response.ptr<double>(r);
        for (int c = col_begin; c < col_end; ++c) {
            sum += w[c];
            sum_x += c * w[c];
            sum_y += r * w[c];
        }
    }
    // Also rejects a zero or NaN sum before the division. Weights of 600 at column 10 and 200 at
    // column 14 sum to 800, just enough, and give x = 8800 / 800 = 11.
    if (!(sum >= kMinimumWindowSum))
        return std::nullopt;
    return cv::Point2d(sum_x / sum, sum_y / sum);
}

// Appends to candidates without clearing it, so earlier entries stay.
void find_quad_candidates(const cv::Mat &grey, CornerSearchState &state, std::vector<cv::Point2d> &candidates)
{
    if (grey.empty() || grey.type() != CV_8UC1)
        throw std::invalid_argument("find_quad_candidates: the image must be 8-bit single-channel");
    cv::GaussianBlur(grey, state.blurred, cv::Size(5, 5), 1.0, 0.0, cv::BORDER_REFLECT_101);
    state.blurred.convertTo(state.image32, CV_32F, 1.0, 0.0);

    for (std::size_t b = 0; b < state.blocks.size(); ++b) {
        const cv::Mat response = ring_response(state.image32, CornerSearchState::kRadii[b], state.blocks[b]);
        // Copied rather than assigned, because cv::max later writes into combined and would
        // otherwise alter the first block's own image.
        if (b == 0)
            response.copyTo(state.combined);
        else
            cv::max(state.combined, response, state.combined);
    }

    for (const cv::Point &peak : response_peaks(state.combined, kPeakHalfSize, kResponseThreshold, state))
        if (const std::optional<cv::Point2d> centre = response_centroid(state.combined, peak))
            candidates.push_back(*centre);
}

} // namespace panocalib
