#pragma once

// The production calibration's reprojection report file.

#include "detection/camera_pair.h"

#include <utility>
#include <vector>

namespace panocalib {

// Writes tmp/Prod_Reprojection_Error.txt below the working folder, replacing an earlier one, with
// reprojection_report_text. The tmp folder is not created; file errors pass silently.
void write_reprojection_report(int camera_count, const CameraPairs &pairs,
                               const std::vector<std::vector<std::pair<double, double>>> &results);

} // namespace panocalib
