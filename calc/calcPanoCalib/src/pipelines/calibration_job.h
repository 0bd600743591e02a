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
//
// parse_calibration_job turns the text into a CalibrationJob and touches nothing else; what the
// job asks of the file system (folder listings, frame selection, the working copies and board
// preparation of a prepared-chessboard job) and every console line are left to
// read_calibration_config (calibration_config.h).

#include "interface/calibration_records.h"
#include "interface/camera_info.h"
#include "pipelines/chessboard_preparation.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

bool known_job_variant(int variant);

// The job counts and flags of a prepared-chessboard job.
struct PreparedJobValues {
    int camera_count = 0;
    int chessboard_count = 0;
    int min_chessboard_count = -1;
    int long_edge = -1;
    int rotate_180 = -1;
    int auto_version = 1;

    int pair_count() const { return camera_count - 1; }
};

// One base_directory line: the folder to list and, in a prepared job, the working copies to make
// before it is listed.
struct JobBaseDirectory {
    std::string folder;            // '/' turned into '\', ending in '\' unless empty
    bool copies = false;           // a prepared job: copy the camera images of every pair first
    int pair_count = 0;            // the job counts as read up to this line
    int chessboard_count = 0;
    std::size_t echoes_before = 0; // job value echoes read before this line
};

// One file name pattern of a set: it selects the frames of the set's camera at position camera.
struct JobFramePattern {
    std::size_t camera = 0;
    std::string pattern;
    std::string folder;       // the folder whose listing it selects from
    bool own_listing = false; // a subdirectory listed for this pattern; else the base listing
};

// One item of calibration_sets.
struct JobSet {
    std::optional<std::string> set_name;
    std::vector<std::int32_t> cameras;     // camera numbers as written, counted from 1
    std::vector<JobFramePattern> patterns; // in file order
    std::int32_t board_shape[2] = {-1, -1};
    float board_scale = -1.0f;
};

// The first failure of a parse: its result and the lines it prints, each ended by a line feed
// (empty for a board dimension below 3).
struct JobFailure {
    int result = 0; // 0: none
    std::string message;
    bool at_end = false; // the last set found incomplete at the end of the file
    std::size_t line = 0; // the line (from 1) that failed; 0 before the first line
};

// A job as its text gives it. After a failure the records hold what was read before it.
struct CalibrationJob {
    int variant = kModelCalibrationJob;
    CalibrationJobPaths paths;
    std::vector<JobBaseDirectory> base_directories; // every base_directory line, in file order
    std::vector<CameraInfo> cameras;
    std::vector<JobSet> sets;
    // Prepared-chessboard job only.
    PreparedJobValues values;
    std::vector<std::string> echoes; // one line per job count or flag read
    std::vector<MaskRect> mask_rects;
    JobFailure failure;
    std::string source; // the job file's path, named after a failure; empty for a text
};

// Parses the text of a job of the given layout (kModelCalibrationJob or kPreparedChessboardJob).
// Results of failure: 3 a prepared job's count, flag or key order; 5 a format error; 7 a board
// dimension below 3 or an unknown variant. A pure function of its arguments.
CalibrationJob parse_calibration_job(std::string_view text, int variant);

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
