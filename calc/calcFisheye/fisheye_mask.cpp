// The black-and-white mask of the image circle.

#include "fisheye_calib.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kWritten = 1;
constexpr int kFailed = -1;
constexpr unsigned kLargestSide = 16384;
} // namespace

extern "C" int CreatMask(const char *path, unsigned int width, unsigned int height, Result *result)
{
    if (path == nullptr || result == nullptr) {
        printf("CreatMask: no path or no result to draw\n");
        return kFailed;
    }
    if (width < 1 || width > kLargestSide || height < 1 || height > kLargestSide || result->Radius < 0) {
        printf("CreatMask: a mask of width %u, height %u (1..%u each) with Radius %d (0 or more) cannot be drawn\n",
               width, height, kLargestSide, result->Radius);
        return kFailed;
    }
    try {
        cv::Mat mask = cv::Mat::zeros(static_cast<int>(height), static_cast<int>(width), CV_8UC1);
        const int64_t cx = static_cast<int64_t>(width / 2) + result->OffsetH;
        const int64_t cy = static_cast<int64_t>(height / 2) + result->OffsetV;
        const int64_t r = std::llabs(static_cast<int64_t>(result->Radius));
        const int64_t top = std::max<int64_t>(cy - r, 0);
        const int64_t bottom = std::min<int64_t>(cy + r, static_cast<int64_t>(height) - 1);
        for (int64_t j = top; j <= bottom; ++j) {
            uint8_t *row = mask.ptr<uint8_t>(static_cast<int>(j));
            const int64_t left = std::max<int64_t>(cx - r, 0);
            const int64_t right = std::min<int64_t>(cx + r, static_cast<int64_t>(width) - 1);
            for (int64_t i = left; i <= right; ++i)
                if ((cx - i) * (cx - i) + (cy - j) * (cy - j) <= r * r)
                    row[i] = 255;
        }
        if (!cv::imwrite(path, mask)) {
            printf("CreatMask: cannot write the mask to the path %s\n", path);
            return kFailed;
        }
    } catch (const cv::Exception &e) {
        printf("CreatMask: cannot write the mask to the path %s: %s\n", path, e.what());
        return kFailed;
    } catch (const std::bad_alloc &) {
        printf("CreatMask: no memory for a %u x %u mask\n", width, height);
        return kFailed;
    }
    return kWritten;
}
