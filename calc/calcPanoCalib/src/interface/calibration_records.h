#pragma once

// The records the calibration entry points hand to the pipelines and back: the frame files
// of a calibration set and the QA measures of the two calibrations (model/qa_measures.h).

#include "interface/camera_info.h"
#include "model/qa_measures.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace panocalib {

// Owner of the texts that the frame records point to: appending never moves the texts already
// stored, so the pointers stay valid as long as the pool.
using StringPool = std::deque<std::string>;

// The frames of one camera in one calibration set.
struct CameraFrameList {
    std::int32_t id = 0;                // camera number, counted from 1
    std::vector<const char *> files;    // frame paths, owned by a StringPool
    std::int32_t file_type = 0;         // image format 0..8 (read_image_colour)
};

// One calibration set: its name (labels output files) and the frames of its cameras.
struct CalibrationSetFiles {
    const char *set_name = nullptr;     // owned by a StringPool
    std::vector<CameraFrameList> cameras;
    std::int32_t board_shape[2] = {-1, -1}; // inner chessboard corners across, down
    float board_scale = -1.0f;          // millimetres per chessboard square
    bool save_frames = false;
};

} // namespace panocalib
