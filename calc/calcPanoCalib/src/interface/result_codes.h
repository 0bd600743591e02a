#pragma once

// Conversions of the interface layer: internal statuses to exported result codes, and the
// image formats and lens types that the entry points pass on.

#include "interface/calibration_records.h"

#include <cstdint>
#include <vector>

namespace panocalib {

// The internal status of an output file that cannot be created (or written whole).
constexpr int kOutputNotCreated = 4;

// Statuses 0..7 to 0, 1, -1, 2, 3, 4, 5, 6; any other status to -1.
int map_result_code(int status);
// 1..8 unchanged, anything else 0.
std::int32_t map_file_type(std::int32_t file_type);
// 0..2 unchanged, anything else -1.
std::int32_t map_lens_type(std::int32_t lens);

// A deep copy of the sets, whose names and frame paths are stored in pool, with every
// file_type passed through map_file_type.
std::vector<CalibrationSetFiles> copy_calibration_sets(const std::vector<CalibrationSetFiles> &sets, StringPool &pool);
// A copy of the cameras with every lens type passed through map_lens_type.
std::vector<CameraInfo> copy_camera_infos(const std::vector<CameraInfo> &cameras);

} // namespace panocalib
