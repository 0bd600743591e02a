#include "acs_internal.h"

#include "boundscheck.h"
#include "radial_profile.h"
#include "regular_file.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <string.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace acs {

namespace {

struct FileCloser {
    void operator()(FILE *file) const { fclose(file); }
};

/* Offsets (row, column) inside a 2 x 2 cell of R, upper-row G, lower-row G and B. */
constexpr int kCellOffsets[4][4][2] = {
    {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, /* RGGB */
    {{0, 1}, {0, 0}, {1, 1}, {1, 0}}, /* GRBG */
    {{1, 0}, {0, 0}, {1, 1}, {0, 1}}, /* GBRG */
    {{1, 1}, {0, 1}, {1, 0}, {0, 0}}, /* BGGR */
};

bool IsRawBit(int bits)
{
    return bits == 8 || bits == 10 || bits == 12 || bits == 14 || bits == 16;
}

} // namespace

Plane AllocPlane(const isp_acs_calibration_cfg *cfg)
{
    Plane plane(new (std::nothrow) double[PlaneSize(cfg)]);
    if (!plane)
        printf("malloc failed!\n");
    return plane;
}

int isp_acs_check_cfg(const isp_acs_calibration_cfg *cfg)
{
    static const char *const kName = "isp_acs_check_cfg";
    if (cfg->bayer < 0 || cfg->bayer > 3) {
        ACS_REPORT(kName, "%s: LINE: %d invalid value of bayer\n");
        return -1;
    }
    if (!IsRawBit(cfg->raw_bit)) {
        ACS_REPORT(kName, "%s: LINE: %d invalid value of raw_bit\n");
        return -1;
    }
    if (cfg->img_width < 120 || cfg->img_width > 8192) {
        ACS_REPORT(kName, "%s: LINE: %d invalid value of img_width\n");
        return -1;
    }
    if (cfg->img_height < 120 || cfg->img_height > 8192) {
        ACS_REPORT(kName, "%s: LINE: %d invalid value of img_height\n");
        return -1;
    }
    if (cfg->img_width % 4 != 0 || cfg->img_height % 4 != 0) {
        ACS_REPORT(kName, "%s: LINE: %d img_width/img_height must be divided exactly by 4!\n");
        return -1;
    }
    for (int32_t level : cfg->black_level) {
        if (level < 0 || level > 4095) {
            ACS_REPORT(kName, "%s: LINE: %d invalid value of black level\n");
            return -1;
        }
    }
    // The model strengths are stored as single-precision numbers in the record.
    const struct {
        const char *name;
        double value;
    } models[] = {{"model_ar_min", cfg->model_ar_min},
                  {"model_ar_step", cfg->model_ar_step},
                  {"model_ab_min", cfg->model_ab_min},
                  {"model_ab_step", cfg->model_ab_step}};
    // The strengths the calibration page takes: a first one from -1 to 1, a step from 0 to 1.
    for (const auto &model : models) {
        const bool step = strstr(model.name, "_step") != nullptr;
        if (!(model.value >= (step ? 0.0 : -1.0) && model.value <= 1.0)) {
            ACS_REPORT(kName, "%s: LINE: %d invalid value of %s: %g (%s)\n", model.name, model.value,
                       step ? "0 to 1" : "-1 to 1");
            return -1;
        }
    }
    return 0;
}

int acs_read_raw(const isp_acs_calibration_cfg *cfg, int slot, double *r, double *g, double *b)
{
    const char *path = cfg->raw_path[slot];
    FILE *opened = nullptr;
    if (strnlen(path, ACS_PATH_LEN) >= ACS_PATH_LEN ||
        calcfiles::open_regular_file(path, calcfiles::kAnySize, opened) != calcfiles::FileCheck::Ok) {
        printf("fopen failed! %s\n", path);
        return -1;
    }
    std::unique_ptr<FILE, FileCloser> file(opened);

    const int width = cfg->img_width;
    const int cols = PlaneCols(cfg);
    std::vector<uint8_t> rows;
    try {
        rows.resize(static_cast<size_t>(width) * 2 * sizeof(uint16_t));
    } catch (const std::bad_alloc &) {
        printf("malloc failed!\n");
        return -1;
    }
    const int(*offsets)[2] = kCellOffsets[cfg->bayer];
    const int32_t *black = cfg->black_level;
    const int full = (1 << cfg->raw_bit) - 1;
    int above = -1; // the first sample beyond raw_bit
    for (int row = 0; row < PlaneRows(cfg); ++row) {
        // A file shorter than its frame is refused rather than read with undefined samples.
        if (fread(rows.data(), 1, rows.size(), file.get()) != rows.size())
            return -1;
        auto sample = [&](int channel, int col) {
            const size_t index = static_cast<size_t>(offsets[channel][0]) * width + 2 * col + offsets[channel][1];
            const int value = rows[2 * index] | (rows[2 * index + 1] << 8);
            if (value > full && above < 0)
                above = value;
            const int corrected = value - black[channel];
            return static_cast<double>(corrected < 1 ? 1 : corrected);
        };
        const size_t base = static_cast<size_t>(row) * cols;
        for (int col = 0; col < cols; ++col) {
            if (r != nullptr)
                r[base + col] = sample(0, col);
            g[base + col] = (sample(1, col) + sample(2, col)) / 2.0;
            if (b != nullptr)
                b[base + col] = sample(3, col);
        }
    }
    if (above >= 0) {
        printf("%s: %s holds the sample %d, above raw_bit %d!\n", "acs_read_raw", path, above, cfg->raw_bit);
        return -1;
    }
    return CheckSignal(cfg, slot, r, g, b);
}

namespace {

/* The trimmed mean of a plane's samples in the window of 20 x 20 elements about the centre element,
 * clipped to the plane, their spread between the tenth and the ninetieth percentile, and whether
 * more than a tenth of them lie at `white` (the trimmed mean then keeps clipped ones). */
struct CentreWindow {
    radialprofile::TrimmedLevel level;
    bool clipped;
};

CentreWindow CentreLevel(const isp_acs_calibration_cfg *cfg, const double *plane, double white)
{
    const int rows = PlaneRows(cfg), cols = PlaneCols(cfg);
    const int row0 = std::max(cfg->img_height / 4 - 10, 0), col0 = std::max(cfg->img_width / 4 - 10, 0);
    std::vector<uint32_t> values;
    for (int row = row0; row < std::min(row0 + 20, rows); ++row)
        for (int col = col0; col < std::min(col0 + 20, cols); ++col)
            values.push_back(static_cast<uint32_t>(plane[static_cast<size_t>(row) * cols + col]));
    const radialprofile::TrimmedLevel level = radialprofile::TrimmedMeanAndSpread(values.data(), values.size());
    const uint32_t whiteCode = static_cast<uint32_t>(std::max(white, 1.0));
    return {level, radialprofile::ClippedBeyondTrim(values.data(), values.size(), whiteCode)};
}

} // namespace

int CheckSignal(const isp_acs_calibration_cfg *cfg, int slot, const double *r, const double *g, const double *b)
{
    const double full = static_cast<double>((1 << cfg->raw_bit) - 1);
    const int32_t *black = cfg->black_level;
    const struct {
        const char *name;
        const double *plane;
        int32_t black;
    } channels[] = {{"R", r, black[0]}, {"G", g, std::max(black[1], black[2])}, {"B", b, black[3]}};
    for (const auto &channel : channels) {
        if (channel.plane == nullptr)
            continue;
        // The centre window's level: a trimmed mean, so that one noisy sample at 0 or at white
        // (a dim channel's few electrons, a bright one's shot noise) decides nothing.
        const CentreWindow centre = CentreLevel(cfg, channel.plane, full - channel.black);
        const radialprofile::TrimmedLevel &centreLevel = centre.level;
        const double level = centreLevel.mean;
        // Saturated: the window's level at white, or more than a tenth of its samples there.
        const char *fault = level <= 1.0                                  ? "holds no signal above its black level"
                            : level >= full - channel.black || centre.clipped ? "is saturated"
                                                                              : nullptr;
        if (fault != nullptr) {
            printf("%s: the %s channel of %s %s at the frame centre (raw_bit %d, black level %d)!\n", "acs_read_raw",
                   channel.name, cfg->raw_path[slot], fault, cfg->raw_bit, channel.black);
            return -1;
        }
        // Samples spread (10 to 90 %, 2.56 standard deviations) over half the range above black: a
        // standard deviation above a fifth of it, a full scale of fewer than 25 electrons, which no
        // sensor has: noise over the whole range. A dim channel (a warm light's B at a high gain) has
        // a few electrons a sample and spreads beyond its level, but the maps average thousands.
        if (2.0 * centreLevel.spread > full - channel.black) {
            printf("%s: the %s channel of %s is no flat field: its samples at the frame centre spread by %u about "
                   "their level %u (raw_bit %d, black level %d)!\n",
                   "acs_read_raw", channel.name, cfg->raw_path[slot], centreLevel.spread, centreLevel.mean,
                   cfg->raw_bit, channel.black);
            return -1;
        }
    }
    return 0;
}

void acs_smooth_map(const isp_acs_calibration_cfg *cfg, double *map)
{
    const int rows = PlaneRows(cfg);
    const int cols = PlaneCols(cfg);
    const int k1 = static_cast<int>(cols * 0.05);
    const int k2 = static_cast<int>(cols * 0.05 * 0.5);
    cv::Mat plane(rows, cols, CV_64F, map);
    cv::Mat wide;
    cv::Mat narrow;
    cv::blur(plane, wide, cv::Size(k1, k1), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    cv::blur(plane, narrow, cv::Size(k2, k2), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    for (int row = 0; row < rows; ++row) {
        const bool borderRow = row <= k1 || row >= rows - k1;
        const double *w = wide.ptr<double>(row);
        const double *n = narrow.ptr<double>(row);
        double *out = plane.ptr<double>(row);
        for (int col = 0; col < cols; ++col)
            out[col] = (borderRow || col <= k1 || col >= cols - k1) ? n[col] : w[col];
    }
}

} // namespace acs
