#pragma once

#include "widgets/XriteDefs.h"

class XriteViewer;
struct CALIB_ROI_S;

// Between a RAW's colour-checker region record and a chart viewer.
namespace TbxCalibRoiRecord {

// The viewer's region record of a RAW's record: its patch centres and sizes.
XRITE::XriteRoiS ViewerRoi(const CALIB_ROI_S &roi);
// Takes the viewer's patches into the record (rectangles, enable flags, adjust mode, centres,
// sizes) and marks it set.
void StoreFromViewer(XriteViewer &viewer, CALIB_ROI_S &roi);

} // namespace TbxCalibRoiRecord
