#pragma once

#include <QRect>

#include <type_traits>

// Patches of the larger colour checker; the 24-patch chart uses the first 24 entries.
static constexpr int CALIB_ROI_PATCH_COUNT = 140;
static constexpr int CALIB_ROI_PATCH_COUNT_24 = 24;

// A point or a size as fractions of the image width and height.
struct CALIB_ROI_FRACTION_S
{
    float x = 0.0f;
    float y = 0.0f;
};

// The colour-checker region record of a RAW: which patches are measured and where.
// A plain record, copied whole. A fresh record has no region: nothing set, no patch
// enabled, all fractions 0 and every rectangle null (left 0, top 0, right -1, bottom -1).
struct CALIB_ROI_S
{
    bool set = false;
    // The chart viewer's adjust mode: 0 coarse (one common patch size), 1 fine (a size per patch).
    qint32 adjustMode = 0;
    bool enabled[CALIB_ROI_PATCH_COUNT] = {};
    // Patch centres as fractions of the image width and height.
    CALIB_ROI_FRACTION_S centre[CALIB_ROI_PATCH_COUNT];
    // Patch rectangles in image pixels, both ends included.
    QRect rect[CALIB_ROI_PATCH_COUNT];
    // The common patch width and height (coarse mode), as fractions.
    CALIB_ROI_FRACTION_S patchSize;
    // Per-patch width and height (fine mode), as fractions.
    CALIB_ROI_FRACTION_S patchSizes[CALIB_ROI_PATCH_COUNT];
};

static_assert(std::is_trivially_copyable<CALIB_ROI_S>::value, "CALIB_ROI_S is copied as plain memory");
