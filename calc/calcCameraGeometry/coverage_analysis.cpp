// How well the found chessboards cover the image: kinds of board sizes and the reach of the
// boards into the image corners, as warnings in the result's message.

#include "camera_calib_steps.h"

#include "board_dim.h"
#include "message_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Start value for the minimum searches, above any distance inside a photograph: the diagonal at
// 65535 pixels a side is about 92681.
constexpr double kFarAway = 100000.0;

/* A photograph's size: 1 to 65535 pixels a side (0 x 0 where no photograph was read, if `empty`). */
bool PhotoSize(int width, int height, bool empty = false)
{
    const auto side = [empty](int v) { return (v >= 1 || (empty && v == 0)) && v <= camgeom::kLargestPhotoSide; };
    return side(width) && side(height);
}

struct OuterCorners {
    cv::Point2f c[4]; // first row's ends, then last row's ends
};

// Relies on row-major corners. For a board 9 wide and 6 high the indices are 0, 8, 45 and 53; the
// size test comes first so that they stay inside the vector.
bool OuterCornersOf(const std::vector<cv::Point2f> &corners, const camera_calib_cb_dim &dim, OuterCorners &outer)
{
    const size_t w = dim.u32Width;
    const size_t h = dim.u32Height;
    if (!camgeom::BoardDimInRange(dim) || corners.size() < w * h)
        return false;
    outer.c[0] = corners[0];
    outer.c[1] = corners[w - 1];
    outer.c[2] = corners[(h - 1) * w];
    outer.c[3] = corners[(h - 1) * w + w - 1];
    return true;
}

/* A corner's value 1 - 2 d / D, warned about below `tested` (printed as `printed`). */
bool AppendCornerWarnings(camgeom::MessageText &message, const char *heading, const double distance[4],
                          double diagonal, double tested, double printed)
{
    static const char *const kLabels[4] = {"leftup", "rightup", "leftdown", "rightdown"};
    // 1 means a board corner lies on the image corner, 0 that it is half a diagonal away. In a
    // 1000 x 750 image (diagonal 1250) a distance of 125 gives 1 - 250 / 1250 = 0.8. A 0 x 0 image
    // has diagonal 0, so the value is minus infinity and a warning follows.
    double value[4];
    for (int i = 0; i < 4; ++i)
        value[i] = 1.0 - 2.0 * distance[i] / diagonal;
    if (*std::min_element(value, value + 4) >= tested)
        return true;
    // Append stands before "&& fitted" in the lines below, so the later parts are still attempted
    // after one did not fit, and the failure is remembered.
    bool fitted = message.Append("%s", heading);
    for (int i = 0; i < 4; ++i)
        if (value[i] < tested)
            fitted = message.Append("%s(%.2f<%.2f)\n", kLabels[i], value[i], printed) && fitted;
    return message.Append("\n") && fitted;
}

} // namespace

extern "C" {

// A coordinate that is not a number goes to 0, where std::max would keep it and its later
// conversion to an integer would be undefined.
void clamp_value(cv::Point2f &point, int width, int height)
{
    // The upper bound is the limit itself, not the last pixel's index, and a negative limit counts
    // as 0.
    const auto clamped = [](float v, int limit) {
        return std::isnan(v) ? 0.0f : std::min(std::max(v, 0.0f), static_cast<float>(std::max(limit, 0)));
    };
    point.x = clamped(point.x, width);
    point.y = clamped(point.y, height);
}

// Returns -1 for an impossible image size, 0 when the outer corners cannot be taken, otherwise a
// set of bits that may hold more than one kind.
int checkimgtype(const std::vector<cv::Point2f> &corners, int width, int height, const camera_calib_cb_dim &dim)
{
    if (!PhotoSize(width, height))
        return -1;
    OuterCorners o;
    if (!OuterCornersOf(corners, dim, o))
        return 0;
    // The widest horizontal reach of the board's four outer edges, so a tilted board is measured
    // by whichever edge spans most; y does the same vertically.
    const double x = std::max({std::fabs(o.c[0].x - o.c[1].x), std::fabs(o.c[0].x - o.c[2].x),
                               std::fabs(o.c[2].x - o.c[3].x), std::fabs(o.c[1].x - o.c[3].x)});
    const double y = std::max({std::fabs(o.c[0].y - o.c[1].y), std::fabs(o.c[0].y - o.c[2].y),
                               std::fabs(o.c[2].y - o.c[3].y), std::fabs(o.c[1].y - o.c[3].y)});
    // The shorter reach is set against the shorter image side and the longer against the longer,
    // which treats portrait and landscape alike. In a 1920 x 1080 image, 900 x 500 gives about
    // 0.46 and 0.47, medium; 1300 x 300 gives 0.28 and 0.68, both small and large.
    const double rmin = std::min(x, y) / std::min(width, height);
    const double rmax = std::max(x, y) / std::max(width, height);
    int kind = 0;
    if (rmax > 0.6 || rmin > 0.6)
        kind |= CAMERA_CALIB_BOARD_LARGE;
    if (rmin > 0.3 && rmin < 0.6)
        kind |= CAMERA_CALIB_BOARD_MEDIUM;
    if (rmin <= 0.3)
        kind |= CAMERA_CALIB_BOARD_SMALL;
    return kind;
}

// On -1 the distances are left as the caller set them; range_cover_cal depends on this.
int dist2point(const std::vector<cv::Point2f> &corners, int width, int height, const camera_calib_cb_dim &dim,
               double distances[4])
{
    OuterCorners o;
    if (distances == nullptr || !PhotoSize(width, height) || !OuterCornersOf(corners, dim, o))
        return -1;
    std::fill(distances, distances + 4, kFarAway);
    const cv::Point2d imageCorners[4] = {{0.0, 0.0}, {double(width), 0.0}, {0.0, double(height)},
                                         {double(width), double(height)}};
    for (int i = 0; i < 4; ++i) {
        // Each image corner is compared with all four board corners, so a rotated or mirrored
        // board is measured the same way.
        for (const cv::Point2f &c : o.c) {
            // Offsets are cut to whole pixels towards zero: a board corner at (100.7, 75.2) is 100
            // and 75 from the top left, a distance of 125.
            const double a = std::trunc(c.x - imageCorners[i].x);
            const double b = std::trunc(c.y - imageCorners[i].y);
            distances[i] = std::min(distances[i], std::sqrt(a * a + b * b));
        }
    }
    return 0;
}

int range_cover_cal(const std::vector<std::vector<cv::Point2f>> &image_points, int width, int height,
                    const camera_calib_cb_dim &dim, camera_calib_intrinsic_param *result)
{
    if (result == nullptr)
        return -1;
    if (!PhotoSize(width, height, true)) {
        printf("range_cover_cal: the image of width %d, height %d is outside 0..%d a side\n", width, height,
               camgeom::kLargestPhotoSide);
        return -1;
    }
    const double diagonal = std::sqrt(double(width) * width + double(height) * height);
    int kinds = 0;
    double nearest[4] = {kFarAway, kFarAway, kFarAway, kFarAway};
    double nearestLarge[4] = {kFarAway, kFarAway, kFarAway, kFarAway};
    for (const std::vector<cv::Point2f> &board : image_points) {
        // checkimgtype gives -1 when a side is 0. Its bits are all set, so without the clamp it
        // would mark every kind as present.
        const int kind = std::max(checkimgtype(board, width, height, dim), 0); // no size: no kind
        kinds |= kind;
        double d[4] = {kFarAway, kFarAway, kFarAway, kFarAway}; // a board of other corners is far from all
        dist2point(board, width, height, dim, d);
        for (int i = 0; i < 4; ++i) {
            // Minimum over the boards, so different photographs can cover different image corners.
            nearest[i] = std::min(nearest[i], d[i]);
            if (kind & CAMERA_CALIB_BOARD_LARGE)
                nearestLarge[i] = std::min(nearestLarge[i], d[i]);
        }
    }

    camgeom::MessageText message(result->message, sizeof(result->message));
    bool fitted = true;
    if (!(kinds & CAMERA_CALIB_BOARD_LARGE))
        fitted = message.Append("Warning: Missing image containing large chessboard(chessboardW/imgW > 60 %% or "
                                "chessboardH/imgH > 60 %%).\n\n") && fitted;
    if (!(kinds & CAMERA_CALIB_BOARD_MEDIUM))
        fitted = message.Append("Warning: Missing image containing medium chessboard(chessboardH/imgH between 30 "
                                "%% and 60 %%).\n\n") && fitted;
    if (!(kinds & CAMERA_CALIB_BOARD_SMALL))
        fitted = message.Append("Warning: Missing image containing small chessboard(chessboardH/imgH < 30 %%).\n\n")
                 && fitted;
    // Without a large board the missing-board warning above already says it. The tested bound lies
    // 0.01 below the printed one, so a value that only rounds to 0.80 is not reported as
    // "0.80<0.80".
    if (kinds & CAMERA_CALIB_BOARD_LARGE)
        fitted = AppendCornerWarnings(message, "Warning: The large chessboards do not occupy the entire image:\n",
                                      nearestLarge, diagonal, 0.79, 0.80) && fitted;
    // Runs without any board too: the distances are then still kFarAway, and the four corners are
    // warned about.
    fitted = AppendCornerWarnings(message, "Warning: The chessboards do not cover the boundary area:\n", nearest,
                                  diagonal, 0.84, 0.85) && fitted;
    if (!fitted) {
        printf("\n!!snprintf_s error\n\n");
        return -1;
    }
    return 0;
}

} // extern "C"
