#pragma once

// The working description of a calibration set that the model calibration steps walk through.

#include "interface/calibration_records.h"
#include "interface/camera_info.h"

#include <cstdint>
#include <string>
#include <vector>

namespace panocalib {

struct CalibrationSetConfig {
    std::vector<CameraFrameList> frame_lists;    // the set's cameras, in configuration order
    std::vector<CameraInfo> cameras;             // every camera of the job
    std::uint32_t camera_cursor = 0;             // chessboard detection state
    std::uint32_t frame_cursor = 0;
    bool finished = false;                       // the set's frames are used up
    std::vector<std::uint64_t> camera_indices;   // per frame list: its camera number - 1
    std::int32_t board_shape[2] = {0, 0};        // inner corners across, down
    std::string name;
    double board_scale = 0.0;
    bool save_frames = false;
};

// One configuration per set, in order. A set without a name gets an empty name and a 0 x 0
// board. Camera indices are the camera numbers minus 1 in unsigned 32-bit arithmetic (the job
// reader admits numbers from 1 only).
std::vector<CalibrationSetConfig> build_set_configs(const std::vector<CalibrationSetFiles> &sets,
                                                    const std::vector<CameraInfo> &cameras);

} // namespace panocalib
