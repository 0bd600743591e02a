#include "board_pattern_check.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace camgeom {

namespace {

// The pattern check's constants: threshold levels, the gap between the black and white ones, and
// the size, aspect and size spread of the squares' rectangles.
constexpr float kFirstLevel = 20.0f;
constexpr float kLevelStep = 20.0f;
constexpr int kLevels = 6; // 20 to 120
constexpr float kBlackWhiteGap = 70.0f;
constexpr float kSmallestSquare = 10.0f;
constexpr float kLeastAspect = 0.3f;
constexpr float kMostAspect = 3.0f;
constexpr float kSizeSpread = 0.4f;
// A rectangle fitted to points has no side longer than their bounding box's diagonal: contours of
// a diagonal under this can give no square.
constexpr double kLeastDiagonal = 9.0;
// The binary check's level (of a binarised image) and the most erosions it tries.
constexpr double kBinaryLevel = 128.0;
constexpr int kMostBinaryErosions = 3;
// The histogram binarisation's constants: bins, the least slope, the most peaks, the bins below
// which a peak of under 1 % of the pixels is passed over, a board's least share of white pixels
// (1 / 18), and the bins from which a dark peak counts as white.
constexpr int kBins = 256;
constexpr int kLeastSlope = 100;
constexpr size_t kMostPeaks = 20;
constexpr int kDarkPeakLimit = 64;
constexpr int kWhiteShareDivisor = 18;
constexpr int kNearWhite = 250;
using Histogram = std::array<int, kBins>;

enum Square { kBlack = 0, kWhite = 1 };
using Quad = std::pair<float, Square>; // the longer side of a square's rectangle, its colour

struct StorageRelease {
    void operator()(CvMemStorage *storage) const { cvReleaseMemStorage(&storage); }
};
using Storage = std::unique_ptr<CvMemStorage, StorageRelease>;

/* The squares among the outer contours of a binary image, which `framed` holds inside a frame of
 * zeros. cv::findContours would copy the image into such a frame first, and the C interface it
 * calls takes one as it is; the list of outer contours is the first level of its components. */
void AddSquares(cv::Mat &framed, CvMemStorage *storage, Square colour, std::vector<Quad> &quads,
                std::vector<cv::Point> &points)
{
    cvClearMemStorage(storage);
    CvMat image = cvMat(framed);
    CvSeq *first = nullptr;
    cvFindContours(&image, storage, &first, sizeof(CvContour), CV_RETR_CCOMP, CV_CHAIN_APPROX_SIMPLE,
                   cvPoint(-1, -1));
    for (CvSeq *contour = first; contour != nullptr; contour = contour->h_next) {
        const CvRect box = reinterpret_cast<CvContour *>(contour)->rect;
        if (double(box.width) * box.width + double(box.height) * box.height < kLeastDiagonal * kLeastDiagonal)
            continue;
        points.resize(size_t(contour->total));
        cvCvtSeqToArray(contour, points.data(), CV_WHOLE_SEQ);
        const cv::RotatedRect rectangle = cv::minAreaRect(points);
        const float side = std::max(rectangle.size.width, rectangle.size.height);
        if (side < kSmallestSquare)
            continue;
        const float aspect = rectangle.size.width / std::max(rectangle.size.height, 1.0f);
        if (aspect < kLeastAspect || aspect > kMostAspect)
            continue;
        quads.emplace_back(side, colour);
    }
}

/* The white squares a run needs (three quarters of the board's). */
double LeastWhites(cv::Size boardSize)
{
    return cvRound(std::floor(boardSize.width / 2.0) * std::floor(boardSize.height / 2.0)) * 0.75;
}

/* Whether enough squares of like size, of both colours, are found for the board: the squares in
 * any run from one size up to 1.4 times it. Which run start is tried first does not change the
 * answer, so neither does the order of squares of equal size. */
bool EnoughSquares(std::vector<Quad> &quads, cv::Size boardSize)
{
    const size_t least = size_t(boardSize.width * boardSize.height / 2);
    const double blacks = cvRound(std::ceil(boardSize.width / 2.0) * std::ceil(boardSize.height / 2.0)) * 0.75;
    const double whites = LeastWhites(boardSize);
    std::sort(quads.begin(), quads.end(), [](const Quad &a, const Quad &b) { return a.first < b.first; });
    for (size_t i = 0; i < quads.size(); ++i) {
        size_t j = i + 1;
        while (j < quads.size() && quads[j].first / quads[i].first <= 1.0f + kSizeSpread)
            ++j;
        if (j + 1 <= least + i)
            continue;
        int counts[2] = {0, 0};
        for (size_t k = i; k < j; ++k)
            ++counts[quads[k].second];
        if (counts[kBlack] >= blacks && counts[kWhite] >= whites)
            return true;
    }
    return false;
}

/* An image of that size inside a border of zeros one pixel wide (the inside not set). */
cv::Mat Framed(cv::Size size, cv::MatAllocator *allocator)
{
    cv::Mat framed;
    framed.allocator = allocator;
    framed.create(size.height + 2, size.width + 2, CV_8UC1);
    for (cv::Mat edge : {framed.row(0), framed.row(framed.rows - 1), framed.col(0), framed.col(framed.cols - 1)})
        edge.setTo(cv::Scalar(0));
    return framed;
}

/* Whether the squares of `white` above whiteLevel and of `black` at or below blackLevel are
 * enough for the board; `framed` (made by Framed for their size) takes each binary image in turn.
 * Too few white squares for any run leave the black ones uncounted. */
bool EnoughSquaresAt(const cv::Mat &white, double whiteLevel, const cv::Mat &black, double blackLevel,
                     cv::Size boardSize, cv::Mat &framed, CvMemStorage *storage, std::vector<Quad> &quads,
                     std::vector<cv::Point> &points)
{
    cv::Mat inside = framed(cv::Rect(1, 1, white.cols, white.rows));
    quads.clear();
    cv::threshold(white, inside, whiteLevel, 255, cv::THRESH_BINARY);
    AddSquares(framed, storage, kWhite, quads, points);
    if (double(quads.size()) < LeastWhites(boardSize))
        return false;
    cv::threshold(black, inside, blackLevel, 255, cv::THRESH_BINARY_INV);
    AddSquares(framed, storage, kBlack, quads, points);
    return EnoughSquares(quads, boardSize);
}

/* The histogram, smoothed over three bins (two at the ends) with integer means. */
Histogram Smoothed(const Histogram &counts)
{
    Histogram smooth{};
    for (int i = 0; i < kBins; ++i) {
        const int from = std::max(0, i - 1), to = std::min(kBins - 1, i + 1);
        int sum = 0;
        for (int j = from; j <= to; ++j)
            sum += counts[size_t(j)];
        smooth[size_t(i)] = sum / (to - from + 1);
    }
    return smooth;
}

/* The histogram's slope downwards (left neighbour minus right neighbour); a slope under 100 in
 * size takes the one before it, or -100 when that is 0. */
Histogram FallingSlope(const Histogram &smooth)
{
    Histogram slope{};
    int before = 0;
    for (int i = 1; i < kBins - 1; ++i) {
        int fall = smooth[size_t(i - 1)] - smooth[size_t(i + 1)];
        if (std::abs(fall) < kLeastSlope)
            fall = before == 0 ? -kLeastSlope : before;
        slope[size_t(i)] = fall;
        before = fall;
    }
    return slope;
}

/* The threshold between the brightest peak holding enough pixels for a board's white squares and
 * the fullest darker peak, from peaks listed brightest first. */
int ThresholdBetweenPeaks(const Histogram &counts, const std::vector<int> &peaks, int pixels)
{
    int whiteStart = 0, accumulated = 0;
    for (int i = kBins - 1; i > 0; --i) {
        accumulated += counts[size_t(i)];
        if (accumulated > pixels / kWhiteShareDivisor) {
            whiteStart = i;
            break;
        }
    }
    size_t dark = 0;
    int bright = peaks[0];
    for (size_t n = 0; n + 1 < peaks.size(); ++n) {
        dark = n + 1;
        if (peaks[n] < whiteStart)
            break;
        bright = peaks[n];
    }
    int fullest = counts[size_t(peaks[dark])];
    if (peaks[dark] >= kNearWhite && dark + 1 < peaks.size())
        fullest = counts[size_t(peaks[++dark])];
    for (size_t n = dark + 1; n < peaks.size(); ++n) {
        if (counts[size_t(peaks[n])] >= fullest) {
            fullest = counts[size_t(peaks[n])];
            dark = n;
        }
    }
    return bright - (bright - peaks[dark]) / 2;
}

/* The threshold OpenCV's chessboard search binarises an image at before its fast check, from the
 * peaks of its histogram; 0 for none. */
int HistogramThreshold(const cv::Mat &grey)
{
    Histogram counts{};
    for (int y = 0; y < grey.rows; ++y) {
        const uchar *row = grey.ptr<uchar>(y);
        for (int x = 0; x < grey.cols; ++x)
            ++counts[row[x]];
    }
    const int pixels = grey.rows * grey.cols;
    const Histogram smooth = Smoothed(counts);
    const Histogram slope = FallingSlope(smooth);
    std::vector<int> peaks; // brightest first
    for (int i = kBins - 2; i > 2 && peaks.size() < kMostPeaks; --i) {
        if (slope[size_t(i - 1)] < 0 && slope[size_t(i)] >= 0) {
            const int around = smooth[size_t(i - 1)] + smooth[size_t(i)] + smooth[size_t(i + 1)];
            if (!(around < pixels / 100 && i < kDarkPeakLimit))
                peaks.push_back(i);
        }
    }
    if (peaks.empty()) { // the median
        for (int sum = 0, i = 0; i < kBins; ++i) {
            sum += counts[size_t(i)];
            if (sum > pixels / 2)
                return i;
        }
        return 0;
    }
    if (peaks.size() == 1)
        return peaks[0] / 2;
    if (peaks.size() == 2)
        return (peaks[0] + peaks[1]) / 2;
    return ThresholdBetweenPeaks(counts, peaks, pixels);
}

} // namespace

bool ChessboardBinaryCheck(const cv::Mat &grey, cv::Size boardSize, cv::MatAllocator *allocator)
{
    CV_Assert(grey.channels() == 1 && grey.depth() == CV_8U && grey.total() <= kMostBinaryCheckPixels);
    cv::Mat white, black;
    white.allocator = black.allocator = allocator;
    const int threshold = HistogramThreshold(grey);
    if (threshold > 0)
        cv::compare(grey, threshold, white, cv::CMP_GE);
    else
        grey.copyTo(white);
    white.copyTo(black);
    cv::Mat framed = Framed(grey.size(), allocator);
    const Storage storage(cvCreateMemStorage(0));
    std::vector<cv::Point> points;
    std::vector<Quad> quads;
    for (int erosions = 0; erosions <= kMostBinaryErosions; ++erosions) {
        if (erosions > 0) {
            cv::erode(white, white, cv::Mat(), cv::Point(-1, -1), 1);
            cv::dilate(black, black, cv::Mat(), cv::Point(-1, -1), 1);
        }
        if (EnoughSquaresAt(white, kBinaryLevel, black, kBinaryLevel, boardSize, framed, storage.get(), quads,
                            points))
            return true;
    }
    return false;
}

bool ChessboardPatternCheck(const cv::Mat &grey, cv::Size boardSize, PatternCheckShare *share)
{
    CV_Assert(grey.channels() == 1 && grey.depth() == CV_8U);
    cv::MatAllocator *allocator = share != nullptr ? share->allocator : nullptr;
    cv::Mat white, black;
    white.allocator = black.allocator = allocator;
    cv::erode(grey, white, cv::Mat(), cv::Point(-1, -1), 1);
    cv::dilate(grey, black, cv::Mat(), cv::Point(-1, -1), 1);
    cv::Mat framed = Framed(grey.size(), allocator);
    const Storage storage(cvCreateMemStorage(0));
    std::vector<cv::Point> points;
    std::vector<Quad> quads;
    const int first = share != nullptr ? std::clamp(share->lastPassed.load(std::memory_order_relaxed), 0, kLevels - 1) : 0;
    for (int k = 0; k < kLevels; ++k) {
        const int index = k == 0 ? first : k <= first ? k - 1 : k;
        const float level = kFirstLevel + kLevelStep * float(index);
        if (EnoughSquaresAt(white, level + kBlackWhiteGap, black, level, boardSize, framed, storage.get(), quads,
                            points)) {
            if (share != nullptr)
                share->lastPassed.store(index, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

} // namespace camgeom
