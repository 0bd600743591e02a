#pragma once

#include "storage/CalibRoi.h"

#include "widgets/XriteDefs.h"

// The colour checker region record of a RAW and the chart viewer's records, copied field
// by field: centres, the common patch size and the per-patch sizes; rectangles and flags
// of the viewer's result.
namespace CCMRoiRecords {

XRITE::XriteRoiS ViewerRecord(const CALIB_ROI_S &roi);
// The viewer's result and region record into the RAW's record, which is then set.
void StoreViewerResult(const XRITE::XRITE_RESULT_S &result, const XRITE::XriteRoiS &record, CALIB_ROI_S &roi);

} // namespace CCMRoiRecords
