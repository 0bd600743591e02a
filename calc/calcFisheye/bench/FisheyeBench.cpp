// Run by hand: the fisheye box filter on a 4K luma plane against cv::blur, with the integer
// sums' quotients checked against cv::boxFilter's first (exit 1 when they differ; ours truncates
// the mean, cv::blur rounds it).

#include "BenchCheck.h"
#include "BenchUsage.h"
#include "circle_search.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the shortest of the runs, the one least disturbed by other load on the machine. The start
// value is far above any real time, so the first run replaces it.
template <typename F>
double BestMilliseconds(F f, int runs = 5)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

} // namespace

// Each box size is checked for correctness before it is timed, so no times are printed for a size
// whose results differ.
int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  The fisheye box filter on a 4K luma plane against cv::blur."))
        return 0;
    cv::Mat luma(2160, 3840, CV_8UC1);
    // The upper bound is exclusive, so the pixels cover 0 to 255.
    cv::randu(luma, cv::Scalar(0), cv::Scalar(256));
    const fisheye::LumaPlane plane{luma.data, luma.cols, luma.rows, static_cast<int>(luma.step)};
    std::vector<uint8_t> work(luma.total());
    printf("3840 x 2160 luma, best of 5 runs\n");
    for (int k : {3, 5, 9}) {
        cv::Mat sums;
        // With normalisation off, these are exact integer sums, at most 81 * 255 = 20655 for k =
        // 9. The border is replicated here and in cv::blur below, so the edge pixels are computed
        // alike.
        cv::boxFilter(luma, sums, CV_32S, cv::Size(k, k), cv::Point(-1, -1), false, cv::BORDER_REPLICATE);
        fisheye::BoxFilter(plane, k, 0, luma.rows, 0, luma.cols, work.data());
        double mismatches = 0;
        // work is packed with luma.cols bytes per row, whatever the step of luma is. The integer
        // division truncates: for k = 3 a sum of 1007 gives 111, where rounding would give 112.
        for (int y = 0; y < luma.rows; ++y)
            for (int x = 0; x < luma.cols; ++x)
                mismatches += work[static_cast<size_t>(y) * luma.cols + x] != sums.at<int>(y, x) / (k * k);
        if (!BenchCheck(k == 3 ? "box filter 3 x 3 against cv::boxFilter's sums"
                        : k == 5 ? "box filter 5 x 5 against cv::boxFilter's sums"
                                 : "box filter 9 x 9 against cv::boxFilter's sums",
                        mismatches, 0, "differing pixels"))
            return 1;
        const double full = BestMilliseconds([&] { fisheye::BoxFilter(plane, k, 0, luma.rows, 0, luma.cols, work.data()); });
        // Timed apart from the full frame and not checked against the sums; its time is the one
        // printed in parentheses.
        const double search = BestMilliseconds([&] { fisheye::BoxFilterForSearch(plane, k, work.data()); });
        cv::Mat blurred;
        // The first run allocates blurred and the later ones reuse it, so the best time is free of
        // that cost.
        const double blur = BestMilliseconds([&] { cv::blur(luma, blurred, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_REPLICATE); });
        // The ratio is cv::blur's time over ours: above 1 ours is faster, for example 6 ms against
        // 3 ms prints 2.00.
        printf("box filter k = %d, full frame (search rows %.1f ms): ours %.1f ms, cv::blur %.1f ms, ratio %.2f\n", k, search,
               full, blur, blur / full);
    }
    return 0;
}
