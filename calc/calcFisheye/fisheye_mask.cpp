// The black-and-white mask of the image circle.

#include "fisheye_calib.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

extern "C" int CreatMask(const char *path, unsigned int width, unsigned int height, Result *result)
{
    if (path == nullptr || result == nullptr)
        return 1;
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
        if (!cv::imwrite(path, mask))
            printf("CreatMask: cannot write %s\n", path);
    } catch (const cv::Exception &e) {
        printf("CreatMask: %s\n", e.what());
    } catch (const std::bad_alloc &) {
        printf("CreatMask: no memory for a %u x %u mask\n", width, height);
    }
    return 1;
}
