#pragma once

// Reading a calibration job: the parse of its text (calibration_job.h), then what the job asks
// of the file system, with the console lines of both in file order.

#include "interface/calibration_records.h"
#include "interface/camera_info.h"
#include "pipelines/calibration_job.h"
#include "pipelines/chessboard_preparation.h"

#include <string>
#include <vector>

namespace panocalib {

// What the prepared-chessboard layout yields besides the model-calibration outputs.
struct PreparedBoardOutputs {
    std::vector<MaskRect> mask_rects;       // the mask section, in file order
    std::vector<cv::Point2f> crop_origins;  // top-left corner of every mask rectangle used
    int match_status = 0;                   // set by match_chessboards on success with warnings
};

// Reads the job at path: the cameras, the sets (each camera's frames selected from the folder
// listings by its file name pattern, the texts stored in pool; every frame list gets file_type,
// every set save_frames) and the paths; then prints the summary. variant selects the layout;
// kModelCalibrationJob or kPreparedChessboardJob (whose additions go to prepared). The job's
// console lines come in file order: the parse's echoes and failure where the text has them,
// among the lines of the listings, copies and board preparation.
//
// 0 success; 3 the file cannot be opened, and every failure of the prepared-chessboard counts,
// flags, copies and board preparation (also a prepared job without cameras or sets); 5 a format
// error, a folder that cannot be listed or holds nothing, a pattern the matcher refuses, a camera
// count outside 1..8 or a set camera without frames; 7 a board dimension below 3 or an unknown
// variant; -1 an internal error of the frame selection. Every failure prints its lines; the
// lists keep what was read before it: no camera before the base folders are listed, and the
// sets up to the one whose frames failed.
int read_calibration_config(std::vector<CameraInfo> &cameras, std::vector<CalibrationSetFiles> &sets,
                            CalibrationJobPaths &paths, StringPool &pool, const std::string &path,
                            std::int32_t file_type, bool save_frames, int variant);
int read_calibration_config(std::vector<CameraInfo> &cameras, std::vector<CalibrationSetFiles> &sets,
                            CalibrationJobPaths &paths, StringPool &pool, const std::string &path,
                            std::int32_t file_type, bool save_frames, PreparedBoardOutputs &prepared, int variant);

// The file system's part of reading a parsed job, with every console line of the read (the
// parse's included): the working copies, folder listings and frame selection, the board
// preparation of a prepared job (its outputs to prepared, which may be null for a model job),
// the summary. Results and outputs as read_calibration_config.
int prepare_calibration_job(const CalibrationJob &job, std::vector<CameraInfo> &cameras,
                            std::vector<CalibrationSetFiles> &sets, CalibrationJobPaths &paths, StringPool &pool,
                            std::int32_t file_type, bool save_frames, PreparedBoardOutputs *prepared);

// What the calibration entries ask of a job read: 2 to 8 cameras, and sets whose first camera
// has frames (the others are dropped, the rest keep their order).
bool entry_camera_count_valid(const std::vector<CameraInfo> &cameras);
void drop_sets_without_frames(std::vector<CalibrationSetFiles> &sets);

} // namespace panocalib
