#pragma once

// The library's internal entry of a prepared-chessboard job: no exported function reaches it.

#include "pano_calib.h"

#include <cstdint>

namespace panocalib {

// Reads the prepared-chessboard job at config_path (its boards cut or matched into one image
// each), refines the job's input calibration on them and writes the output calibration and its
// QA files. result receives the QA totals whatever the outcome; match_status (may be null) the
// board matching's warnings (2 missing boards, 1 uneven spacing, else unchanged). 0; 6 a null
// argument or a job without 2 to 8 cameras; otherwise the exported code of the job's status
// (2 for a job that cannot be read or prepared, -1 for a calibration with another camera count).
std::int32_t run_set_calibration(const char *config_path, avs_calibration_result *result,
                                 std::int32_t *match_status);

} // namespace panocalib
