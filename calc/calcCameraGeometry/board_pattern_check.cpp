#include "board_pattern_check.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <cmath>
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

/* Whether enough squares of like size, of both colours, are found for the board: the squares in
 * any run from one size up to 1.4 times it. Which run start is tried first does not change the
 * answer, so neither does the order of squares of equal size. */
bool EnoughSquares(std::vector<Quad> &quads, cv::Size boardSize)
{
    const size_t least = size_t(boardSize.width * boardSize.height / 2);
    const double blacks = cvRound(std::ceil(boardSize.width / 2.0) * std::ceil(boardSize.height / 2.0)) * 0.75;
    const double whites = cvRound(std::floor(boardSize.width / 2.0) * std::floor(boardSize.height / 2.0)) * 0.75;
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

} // namespace

bool ChessboardPatternCheck(const cv::Mat &grey, cv::Size boardSize, PatternCheckShare *share)
{
    CV_Assert(grey.channels() == 1 && grey.depth() == CV_8U);
    cv::MatAllocator *allocator = share != nullptr ? share->allocator : nullptr;
    cv::Mat white, black;
    white.allocator = black.allocator = allocator;
    cv::erode(grey, white, cv::Mat(), cv::Point(-1, -1), 1);
    cv::dilate(grey, black, cv::Mat(), cv::Point(-1, -1), 1);
    cv::Mat framed = Framed(grey.size(), allocator);
    cv::Mat inside = framed(cv::Rect(1, 1, grey.cols, grey.rows));
    const Storage storage(cvCreateMemStorage(0));
    std::vector<cv::Point> points;
    std::vector<Quad> quads;
    const int first = share != nullptr ? std::clamp(share->lastPassed.load(std::memory_order_relaxed), 0, kLevels - 1) : 0;
    for (int k = 0; k < kLevels; ++k) {
        const int index = k == 0 ? first : k <= first ? k - 1 : k;
        const float level = kFirstLevel + kLevelStep * float(index);
        quads.clear();
        cv::threshold(white, inside, level + kBlackWhiteGap, 255, cv::THRESH_BINARY);
        AddSquares(framed, storage.get(), kWhite, quads, points);
        cv::threshold(black, inside, level, 255, cv::THRESH_BINARY_INV);
        AddSquares(framed, storage.get(), kBlack, quads, points);
        if (EnoughSquares(quads, boardSize)) {
            if (share != nullptr)
                share->lastPassed.store(index, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

} // namespace camgeom
