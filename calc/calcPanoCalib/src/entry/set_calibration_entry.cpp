/*
 * Turns a job file into a refined calibration with its QA files, under a guard that converts
 * exceptions to -1. The configuration reader fills cameras, sets, paths and prepared boards, the
 * calibration consumes them, and the QA reports are written last, only after a status of 0. One
 * QaMeasures object travels through by reference and supplies the totals in the result.
 */
#include "entry/set_calibration_entry.h"

#include "entry/entry_guard.h"
#include "interface/qa_reports.h"
#include "interface/result_codes.h"
#include "pipelines/calibration_config.h"
#include "pipelines/set_calibration.h"


namespace panocalib {

namespace {

constexpr int kBadArgument = 6;

int set_calibration_job(const char *config_path, QaMeasures &qa, std::int32_t *match_status)
{
    std::vector<CameraInfo> cameras;
    std::vector<CalibrationSetFiles> sets;
    CalibrationJobPaths paths;
    StringPool pool;
    PreparedBoardOutputs prepared;
    // Seeded with the caller's value, so a reader that sets no warning hands the same value back.
    prepared.match_status = match_status != nullptr ? *match_status : 0;
    const int read = read_calibration_config(cameras, sets, paths, pool, config_path, 0, true, prepared,
                                             kPreparedChessboardJob);
    // Copied ahead of both early returns, so the warnings also reach the caller of a refused job.
    if (match_status != nullptr)
        *match_status = prepared.match_status;
    // Tested before the read status: a failed read that leaves an invalid camera count gives 6,
    // not the mapped read code.
    if (!entry_camera_count_valid(cameras))
        return kBadArgument;
    if (read != 0)
        return map_result_code(read);
    drop_sets_without_frames(sets);
    qa = QaMeasures();
    int status = set_calibration(paths.input_filename, paths.output_filename, paths.base_directory, cameras, sets, qa,
                                 prepared.crop_origins);
    // A QA report that was not written fails the calibration as an output that cannot be created.
    if (status == 0 && !write_qa_reports(paths.output_filename.c_str(), cameras.back().lens, qa, cameras.size()))
        status = panocalib::kOutputNotCreated;
    return map_result_code(status);
}

} // namespace

std::int32_t run_set_calibration(const char *config_path, avs_calibration_result *result, std::int32_t *match_status)
{
    return run_guarded("run_set_calibration", [&] {
        if (config_path == nullptr || result == nullptr)
            return kBadArgument;
        QaMeasures qa;
        const int code = set_calibration_job(config_path, qa, match_status);
        // Runs for error codes too; after an early refusal these are a fresh QaMeasures' values.
        // An exception skips the three assignments.
        result->max_reprojection_error = qa.max_reprojection_error;
        result->mean_reprojection_error = qa.mean_reprojection_error;
        result->matched_point_count = double(qa.matched_points);
        return code;
    });
}

} // namespace panocalib
