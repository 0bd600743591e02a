// The black-and-white mask of the image circle.

#include "fisheye_calib.h"

#include "atomic_file.h"
#include "circle_check.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int kWritten = 1;
constexpr int kFailed = -1;
// At this bound the sides fit the int that cv::Mat takes, and the one-byte-a-pixel mask is at most
// 16384 x 16384 bytes, 256 MiB.
constexpr unsigned kLargestSide = 16384;
} // namespace

// Takes the circle from OffsetH, OffsetV and Radius; Radius_X and Radius_Y are not read. The mask
// is drawn and encoded in memory first, so a refused circle or a failed encoding writes no file.
extern "C" int CreatMask(const char *path, unsigned int width, unsigned int height, Result *result)
{
    if (path == nullptr || result == nullptr) {
        printf("CreatMask: no path or no result to draw\n");
        return kFailed;
    }
    if (width < 1 || width > kLargestSide || height < 1 || height > kLargestSide) {
        printf("CreatMask: a mask of width %u, height %u (1..%u each) cannot be drawn\n", width, height, kLargestSide);
        return kFailed;
    }
    // Widened to 64 bits before the sum, since an offset may be any int32. The halves are integer
    // halves, as in the offsets of Result: width 640 and OffsetH -20 give column 300.
    const int64_t centreX = static_cast<int64_t>(width / 2) + result->OffsetH;
    const int64_t centreY = static_cast<int64_t>(height / 2) + result->OffsetV;
    // A radius of 0 is the one pixel at the centre.
    if (result->Radius < 0 || !fisheye::CircleOfFrame(centreX, centreY, std::max(result->Radius, 1), width, height)) {
        printf("CreatMask: a circle of Radius %d at OffsetH %d, OffsetV %d is none of the %u x %u mask\n", result->Radius,
               result->OffsetH, result->OffsetV, width, height);
        return kFailed;
    }
    try {
        cv::Mat mask = cv::Mat::zeros(static_cast<int>(height), static_cast<int>(width), CV_8UC1);
        const int64_t cx = centreX;
        const int64_t cy = centreY;
        const int64_t r = result->Radius;
        // The rows and columns visited are clipped to the mask, so a circle reaching over an edge
        // is cut there and no pixel outside is written.
        const int64_t top = std::max<int64_t>(cy - r, 0);
        const int64_t bottom = std::min<int64_t>(cy + r, static_cast<int64_t>(height) - 1);
        for (int64_t j = top; j <= bottom; ++j) {
            uint8_t *row = mask.ptr<uint8_t>(static_cast<int>(j));
            const int64_t left = std::max<int64_t>(cx - r, 0);
            const int64_t right = std::min<int64_t>(cx + r, static_cast<int64_t>(width) - 1);
            // The rim belongs to the disc: with centre column 300 and radius 100, column 400 of
            // the centre row is set and 401 is not.
            for (int64_t i = left; i <= right; ++i)
                if ((cx - i) * (cx - i) + (cy - j) * (cy - j) <= r * r)
                    row[i] = 255;
        }
        // Encoded by the path's suffix, and written only to a file (never a pipe or device).
        const std::string name(path);
        const size_t dot = name.find_last_of('.');
        std::vector<uchar> bytes;
        std::string reason;
        // The tests run in this order so that only complete encoded bytes reach the writer.
        // imencode picks the encoder by the suffix with its dot, such as ".png".
        if (dot == std::string::npos || !cv::imencode(name.substr(dot), mask, bytes) ||
            !calcfiles::write_file_atomically(name, std::string(bytes.begin(), bytes.end()), &reason)) {
            printf("CreatMask: cannot write the mask to the path %s %s\n", path, reason.c_str());
            return kFailed;
        }
    } catch (const cv::Exception &e) {
        // OpenCV throws for a suffix it has no encoder for; caught here, that becomes the -1 of a
        // C interface.
        printf("CreatMask: cannot write the mask to the path %s: %s\n", path, e.what());
        return kFailed;
    } catch (const std::bad_alloc &) {
        printf("CreatMask: no memory for a %u x %u mask\n", width, height);
        return kFailed;
    }
    return kWritten;
}
