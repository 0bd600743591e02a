// The exported entry points: argument checks, then the library's own operations, their
// statuses turned into the exported result codes.

#include "pano_calib.h"

#include "entry/entry_guard.h"
#include "interface/mask_transform.h"
#include "interface/mesh_luts.h"
#include "interface/osd_strip.h"
#include "interface/qa_reports.h"
#include "interface/result_codes.h"
#include "pipelines/model_calibration.h"
#include "pipelines/production_calibration.h"

#include "boundscheck.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char kVersion[] = "V1.2.5";
// The capacity claimed for the caller's buffer. Nothing measures the real one, so the caller must
// supply at least 128 bytes, although the text and its terminator take only 7.
constexpr std::size_t kVersionBuffer = 128;
constexpr float kMinConvergenceDistance = 0.5f; // metres
constexpr std::uint32_t kMinCameras = 2;
constexpr std::uint32_t kMaxCameras = 8;
// Kept as a double and compared with the widened radius: 0.2f widens to about 0.200000003 and
// passes, while 0.19f is refused. The upper limit 20 is exact as a float, so it needs no widening.
constexpr double kMinFixtureRadius = 0.2; // metres
constexpr float kMaxFixtureRadius = 20.0f;
// The three tolerances are fixed for the exported production entry; its parameters offer no way to
// change them.
constexpr float kRigTolerance = 5.0f;   // per cent
constexpr float kLensTolerance = 10.0f; // pixels
constexpr float kMountTolerance = 0.1f; // millimetres

// One set per camera, camera 1 first: its one image, any format the image reader decodes.
std::vector<panocalib::CalibrationSetFiles> production_image_sets(const avs_calibration_param &param,
                                                                  panocalib::StringPool &names)
{
    std::vector<panocalib::CalibrationSetFiles> sets;
    for (std::uint32_t k = 0; k < param.camera_count; ++k) {
        // The prefix goes before the whole path as given, directories included: "a.png" becomes
        // "output_a.png", but "in/a.png" becomes "output_in/a.png". The text is stored in the
        // caller's pool, not in a local that ends with this loop pass.
        names.push_back(std::string("output_") + param.image_files[k]);
        panocalib::CalibrationSetFiles set;
        set.set_name = names.back().c_str();
        panocalib::CameraFrameList frames;
        // Camera ids count from 1 while the image array counts from 0, so image_files[0] belongs
        // to camera 1.
        frames.id = std::int32_t(k + 1);
        frames.files = {param.image_files[k]};
        frames.file_type = 0;
        set.cameras.push_back(std::move(frames));
        // The parameters carry no board dimensions, so shape and scale get negative values that
        // cannot be mistaken for a real size.
        set.board_shape[0] = set.board_shape[1] = -1;
        set.board_scale = -1.0f;
        set.save_frames = true;
        sets.push_back(std::move(set));
    }
    return sets;
}

// The checks of the production entry point; 0 when the calibration may run.
int production_arguments_usable(const avs_calibration_param *param, const char *input, const char *output,
                                const avs_calibration_result *result)
{
    // Comes first because the later checks read through param. The result pointer is tested here
    // too, since the entry point writes to it after the calibration without another test.
    if (param == nullptr || result == nullptr || input == nullptr || output == nullptr) {
        std::cout << "Null argument: param, input_calibration, output_calibration and result are needed\n";
        return 6;
    }
    // Bounding the count before the image loop keeps that loop to at most 8 array reads. A count
    // of 1 or 9 is refused with 6.
    if (param->camera_count < kMinCameras || param->camera_count > kMaxCameras) {
        std::cout << "camera_count :2~8,current value:" << param->camera_count << "\n";
        return 6;
    }
    // A radius that is not a number is refused as well.
    if (!(double(param->fixture_radius) >= kMinFixtureRadius) || param->fixture_radius > kMaxFixtureRadius) {
        std::cout << "fixture_radius :0.2~20,current value:" << param->fixture_radius << "\n";
        return 6;
    }
    // The array pointer is tested inside the loop, which is enough because the count is already at
    // least 2 and the body therefore runs. A null array is reported as camera 1.
    for (std::uint32_t k = 0; k < param->camera_count; ++k)
        if (param->image_files == nullptr || param->image_files[k] == nullptr) {
            std::cout << "Null argument: image_files of camera " << k + 1 << "\n";
            return 6;
        }
    return 0;
}

} // namespace

extern "C" {

int32_t rad_uvu_version(char *buffer)
{
    return panocalib::run_guarded("rad_uvu_version", [&] {
        if (buffer == nullptr)
            return -1;
        // The size of the array includes the terminating zero, so the caller receives a complete C
        // string. A refused copy gives -1, the same value as a null buffer or an exception.
        if (memcpy_s(buffer, kVersionBuffer, kVersion, sizeof(kVersion)) != 0) {
            std::cout << "error version name. \n";
            return -1;
        }
        return 0;
    });
}

int32_t rad_uvu_create_osd(const char *input, const char *output, int width, int height)
{
    // The operation's status goes out as it is, without map_result_code, so a new status in
    // create_osd becomes visible to callers directly.
    return panocalib::run_guarded("rad_uvu_create_osd",
                                  [&] { return panocalib::create_osd(input, output, width, height); });
}

int32_t rad_uvu_mask_transform(uint32_t count, const char *const *masks, const char *const *outputs)
{
    // As with the OSD entry, the status is passed through unmapped and the arguments are not
    // checked here.
    return panocalib::run_guarded("rad_uvu_mask_transform",
                                  [&] { return panocalib::mask_transform(count, masks, outputs); });
}

// Writes lookup tables from either calibration format. The distance minimum applies only when
// is_ptgui is 0: a distance of 0.4 is then refused with 6, while the same value with a PTGui
// project goes on to the table writer.
int32_t rad_uvu_lut_from_calibration(const avs_lut_from_calibration_param *param, const char *mask_prefix,
                                     const char *output_prefix)
{
    return panocalib::run_guarded("rad_uvu_lut_from_calibration", [&] {
        if (param == nullptr || param->cal_file == nullptr || mask_prefix == nullptr || output_prefix == nullptr) {
            std::cout << "Null argument: param, cal_file, mask_prefix and output_prefix are needed\n";
            return 6;
        }
        // One that is not a finite number is refused by the table writer, with its own line.
        if (param->is_ptgui == 0 && param->convergence_distance < kMinConvergenceDistance) {
            std::cout << "convergence_distance :0.5~,current value:" << param->convergence_distance << "\n";
            return 6;
        }
        // Any nonzero flag selects the small face, so callers cannot request another size.
        const int face_size = param->small_cube_face != 0 ? panocalib::kSmallCubeFace : panocalib::kLargeCubeFace;
        return panocalib::map_result_code(panocalib::mesh_luts_from_calibration(
            param->cal_file, mask_prefix, output_prefix, param->convergence_distance, face_size, param->is_ptgui == 0));
    });
}

int32_t voz_izu_dirazezavur(const avs_calibration_param *param, const char *input_calibration,
                            const char *output_calibration, avs_calibration_result *result)
{
    return panocalib::run_guarded("voz_izu_dirazezavur", [&] {
        // A refusal is already an exported code and returns unmapped. It leaves result untouched,
        // as result may itself be the null argument.
        if (const int refused = production_arguments_usable(param, input_calibration, output_calibration, result))
            return refused;
        // Declared before the sets so that it is destroyed after them: the set names are taken
        // from strings held in this pool.
        panocalib::StringPool names;
        const std::vector<panocalib::CalibrationSetFiles> sets = production_image_sets(*param, names);
        panocalib::ProdQaMeasures qa;
        const int status = panocalib::production_calibration(
            output_calibration, input_calibration, sets, param->fixture_radius, kRigTolerance, kLensTolerance,
            kMountTolerance, qa, param->mixed_quads != 0, false);
        // Filled before the status is examined, so a failed calibration still hands back whatever
        // measures it gathered. Only an exception or refused arguments leave the caller's values
        // as they were.
        result->max_reprojection_error = qa.maximum_reproj_err;
        result->mean_reprojection_error = qa.average_reproj_err;
        result->matched_point_count = double(qa.matched_point_count);
        if (status != 0)
            return panocalib::map_result_code(status);
        // A QA report that was not written fails the calibration as an output that cannot be created.
        return panocalib::write_production_report(qa, param->camera_count)
                   ? 0
                   : panocalib::map_result_code(panocalib::kOutputNotCreated);
    });
}

int32_t rad_uvu_model_calibration(const char *config_path, avs_model_calibration_result *result)
{
    return panocalib::run_guarded("rad_uvu_model_calibration", [&] {
        if (config_path == nullptr || result == nullptr) {
            std::cout << "Null argument: config_path and result are needed\n";
            return 6;
        }
        panocalib::QaMeasures qa;
        // The job's code is returned directly at the end, unlike the production status, which
        // passes through map_result_code. Mapping it here as well would change what callers
        // receive.
        const int code = panocalib::model_calibration_job(config_path, qa);
        // The measures are copied whatever the code, so callers must check the return value before
        // relying on them.
        result->max_reprojection_error = qa.max_reprojection_error;
        result->mean_reprojection_error = qa.mean_reprojection_error;
        result->matched_point_count = double(qa.matched_points);
        result->dist_ratio = qa.total_dist_ratio;
        result->min_dist_ratio = qa.min_dist_ratio;
        return code;
    });
}

} // extern "C"
