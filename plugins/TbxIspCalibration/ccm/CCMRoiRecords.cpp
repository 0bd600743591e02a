/*
 * Copies patch regions between a RAW's record and the chart viewer's structures, one direction per
 * function, without keeping any state. Sizes travel as x and y on one side and as separate widths
 * and heights on the other.
 */
#include "ccm/CCMRoiRecords.h"

#include <cstring>

namespace CCMRoiRecords {

XRITE::XriteRoiS ViewerRecord(const CALIB_ROI_S &roi)
{
    XRITE::XriteRoiS record;
    std::memset(&record, 0, sizeof record);
    for (int i = 0; i < XRITE::XRITE_PATCH_MAX; ++i) {
        record.centre[i] = {roi.centre[i].x, roi.centre[i].y};
        record.widths[i] = roi.patchSizes[i].x;
        record.heights[i] = roi.patchSizes[i].y;
    }
    record.width = roi.patchSize.x;
    record.height = roi.patchSize.y;
    return record;
}

void StoreViewerResult(const XRITE::XRITE_RESULT_S &result, const XRITE::XriteRoiS &record, CALIB_ROI_S &roi)
{
    for (int i = 0; i < CALIB_ROI_PATCH_COUNT; ++i) {
        const qint32 *r = result.rect[i];
        // Both corners are inclusive in QRect: 10, 20, 19, 29 gives a 10 by 10 rectangle.
        roi.rect[i] = QRect(QPoint(r[0], r[1]), QPoint(r[2], r[3]));
        roi.enabled[i] = result.enabled[i];
        roi.centre[i] = {record.centre[i].x, record.centre[i].y};
        roi.patchSizes[i] = {record.widths[i], record.heights[i]};
    }
    roi.adjustMode = result.adjustMode;
    roi.patchSize = {record.width, record.height};
    roi.set = true;
}

} // namespace CCMRoiRecords
