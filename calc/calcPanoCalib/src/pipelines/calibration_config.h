#pragma once

// The calibration job configuration that the stitching tool writes: a fixed-layout, YAML-like
// text with the frame folder, the output file, one item per camera and one flow-style line per
// calibration set.
//
//   base_directory: 'D:\frames\'
//   output_filename: 'D:\out\rig'
//   camera_info:
//     - width: 1920
//       height: 1080
//       lens: 1
//       hfov: 190
//   calibration_sets:
//     - {set_name: 'pair_1', cameras: [1, 2], filename_patterns: ['^c1_[0-9]*.jpg$', '^c2_[0-9]*.jpg$'], board_shape: [9, 6], board_scale: 25}
//
// Lists are read at fixed distances: items are separated by a comma and one blank, quoted items
// by a quote, a comma, a blank and a quote. Path texts keep '\' as the separator.

#include "interface/calibration_records.h"
#include "interface/camera_info.h"

#include <string>
#include <vector>

namespace panocalib {

// What a job configuration yields besides the camera and set lists.
struct CalibrationJobPaths {
    std::string input_filename;  // '/' turned into '\'
    std::string output_filename; // '/' turned into '\'
    std::string base_directory;  // '/' turned into '\', ending in '\' unless empty
};

// The model-calibration layout of the job file.
constexpr int kModelCalibrationJob = 0;

// Reads the job at path: the cameras, the sets (each camera's frames selected from the folder
// listings by its file name pattern, the texts stored in pool; every frame list gets file_type,
// every set save_frames) and the paths; then prints the summary. variant selects the layout;
// only kModelCalibrationJob is read here.
//
// 0 success; 3 the file cannot be opened; 5 a format error, a folder that cannot be listed or
// holds nothing, a pattern the matcher refuses, a camera count outside 1..8 or a set camera
// without frames; 7 a board dimension below 3 or an unknown variant; -1 an internal error of
// the frame selection. Every failure prints its lines; the lists keep what was read before.
int read_calibration_config(std::vector<CameraInfo> &cameras, std::vector<CalibrationSetFiles> &sets,
                            CalibrationJobPaths &paths, StringPool &pool, const std::string &path,
                            std::int32_t file_type, bool save_frames, int variant);

} // namespace panocalib
