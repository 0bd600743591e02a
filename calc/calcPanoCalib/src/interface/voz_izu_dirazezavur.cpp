// The exported entry points: argument checks, then the library's own operations, their
// statuses turned into the exported result codes.

#include "pano_calib.h"

#include "interface/entry_guard.h"
#include "interface/mask_transform.h"
#include "interface/mesh_luts.h"
#include "interface/osd_strip.h"
#include "interface/result_codes.h"
#include "pipelines/model_calibration.h"

#include "boundscheck.h"

#include <iostream>

namespace {

constexpr const char kVersion[] = "V1.2.5";
// Passed to memcpy_s as the size of the caller's buffer, which cannot be checked here, so callers
// must provide at least 128 bytes.
constexpr std::size_t kVersionBuffer = 128;
constexpr float kMinConvergenceDistance = 0.5f; // metres

} // namespace

extern "C" {

int32_t rad_uvu_version(char *buffer)
{
    return panocalib::run_guarded("rad_uvu_version", [&] {
        if (buffer == nullptr)
            return -1;
        // sizeof counts the terminating zero, so seven bytes are copied and the caller gets a
        // complete C string.
        if (memcpy_s(buffer, kVersionBuffer, kVersion, sizeof(kVersion)) != 0) {
            std::cout << "error version name. \n";
            return -1;
        }
        return 0;
    });
}

int32_t rad_uvu_create_osd(const char *input, const char *output, int width, int height)
{
    // The operation's value is passed on without map_result_code, unlike that of the lookup tables
    // below.
    return panocalib::run_guarded("rad_uvu_create_osd",
                                  [&] { return panocalib::create_osd(input, output, width, height); });
}

int32_t rad_uvu_mask_transform(uint32_t count, const char *const *masks, const char *const *outputs)
{
    return panocalib::run_guarded("rad_uvu_mask_transform",
                                  [&] { return panocalib::mask_transform(count, masks, outputs); });
}

int32_t rad_uvu_lut_from_calibration(const avs_lut_from_calibration_param *param, const char *mask_prefix,
                                     const char *output_prefix)
{
    return panocalib::run_guarded("rad_uvu_lut_from_calibration", [&] {
        // This test must stay first, because the following checks read through param.
        if (param == nullptr)
            return 6;
        // The lower limit applies only when is_ptgui is 0: 0.4 is then refused and 0.5 accepted.
        if (param->is_ptgui == 0 && param->convergence_distance < kMinConvergenceDistance)
            return 6;
        if (param->cal_file == nullptr || mask_prefix == nullptr || output_prefix == nullptr)
            return 6;
        const int face_size = param->small_cube_face != 0 ? panocalib::kSmallCubeFace : panocalib::kLargeCubeFace;
        // Only the operation's status is mapped. The 6 of the argument checks is already an
        // exported code and would become 5 in the map; status 7 also leaves as 6.
        return panocalib::map_result_code(panocalib::mesh_luts_from_calibration(
            param->cal_file, mask_prefix, output_prefix, param->convergence_distance, face_size, param->is_ptgui == 0));
    });
}

int32_t rad_uvu_model_calibration(const char *config_path, avs_model_calibration_result *result)
{
    return panocalib::run_guarded("rad_uvu_model_calibration", [&] {
        // On this early return result is not written.
        if (config_path == nullptr || result == nullptr)
            return 6;
        panocalib::QaMeasures qa;
        const int code = panocalib::model_calibration_job(config_path, qa);
        // The figures are copied whatever code the job returned, so a caller has to look at the
        // return value before relying on them. That code goes out unmapped.
        result->max_reprojection_error = qa.max_reprojection_error;
        result->mean_reprojection_error = qa.mean_reprojection_error;
        result->matched_point_count = double(qa.matched_points);
        result->dist_ratio = qa.total_dist_ratio;
        result->min_dist_ratio = qa.min_dist_ratio;
        return code;
    });
}

} // extern "C"
