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
#include "pipelines/chessboard_preparation.h"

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
// The prepared-chessboard layout: the model-calibration keys after the job counts and flags
//   IsAuto_Version: 1          (1 boards found automatically, 0 cut by the mask rectangles)
//   camera_count: 3
//   chessboard_count: 2
//   Min_ChessboardCount_Limit: 1, IsLongEdgeStitching: 0, IsRotating180: 0 (automatic only)
// and, after the sets, a mask_info section of "name: x y width height" lines. Reading
// base_directory copies every camera{c}.jpg once per board of each of its pairs
// (camera{c}_{p}{q}_{k}.jpg, selected by the sets' patterns); the end of the file prepares
// those copies (crop_chessboards_by_mask or match_chessboards).
constexpr int kPreparedChessboardJob = 3;

// What the prepared-chessboard layout yields besides the model-calibration outputs.
struct PreparedBoardOutputs {
    std::vector<MaskRect> mask_rects;       // the mask section, in file order
    std::vector<cv::Point2f> crop_origins;  // top-left corner of every mask rectangle used
    int match_status = 0;                   // set by match_chessboards on success with warnings
};

// Reads the job at path: the cameras, the sets (each camera's frames selected from the folder
// listings by its file name pattern, the texts stored in pool; every frame list gets file_type,
// every set save_frames) and the paths; then prints the summary. variant selects the layout;
// kModelCalibrationJob or kPreparedChessboardJob (whose additions go to prepared).
//
// 0 success; 3 the file cannot be opened, and every failure of the prepared-chessboard counts,
// flags, copies and board preparation (also a prepared job without cameras or sets); 5 a format error, a folder that cannot be listed or
// holds nothing, a pattern the matcher refuses, a camera count outside 1..8 or a set camera
// without frames; 7 a board dimension below 3 or an unknown variant; -1 an internal error of
// the frame selection. Every failure prints its lines; the lists keep what was read before.
int read_calibration_config(std::vector<CameraInfo> &cameras, std::vector<CalibrationSetFiles> &sets,
                            CalibrationJobPaths &paths, StringPool &pool, const std::string &path,
                            std::int32_t file_type, bool save_frames, int variant);
int read_calibration_config(std::vector<CameraInfo> &cameras, std::vector<CalibrationSetFiles> &sets,
                            CalibrationJobPaths &paths, StringPool &pool, const std::string &path,
                            std::int32_t file_type, bool save_frames, PreparedBoardOutputs &prepared, int variant);

// What the calibration entries ask of a job read: 2 to 8 cameras, and sets whose first camera
// has frames (the others are dropped, the rest keep their order).
bool entry_camera_count_valid(const std::vector<CameraInfo> &cameras);
void drop_sets_without_frames(std::vector<CalibrationSetFiles> &sets);

// The outputs of a mask job.
struct MaskJobValues {
    std::string output_prefix;
    std::string mask_prefix;
    double convergence_distance = 0.0;
    std::int32_t cube_face_size = 0;
};

// Reads a mask job: top-level keys other than camera_info and mask_info are skipped, the camera
// section is skipped, and the mask_info section gives convergence_distance, cube_face_size,
// output_prefix and mask_prefix (the prefixes between the first and the last single quote of
// the value, else the whole value; also appended to pool). 0 when at least one line follows the
// line that enters mask_info; 3 after "Couldn't open: " and the path; else 5.
int read_mask_job_config(MaskJobValues &values, StringPool &pool, const std::string &path);

} // namespace panocalib
