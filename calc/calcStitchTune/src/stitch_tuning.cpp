// stitch_tuning: every camera's frame warped through its full mesh into the output projection,
// and the average of the warped frames as a preview of how well the cameras line up.

#include "stitch_tune.h"

#include "camera_mesh.h"
#include "entry_guard.h"
#include "frame_average.h"
#include "gdc_warp.h"
#include "input_frames.h"
#include "mesh_generation.h"
#include "yuv_frame.h"

#include "last_error.h"
#include "projection_rays.h"

#include <string>
#include <vector>

namespace stitchtune {

namespace {

using stitchcommon::set_last_error;

// Each step returns -1 at its first failure. Nothing is written before every mesh is made, every
// frame read and every warp done, so a failure up to there leaves earlier images untouched.
int tune(stitch_lut_cfg *cfg, int input_type, const char *input_prefix, const char *output_path)
{
    if (!cfg || !input_prefix || !output_path) {
        set_last_error("stitch_tuning: a parameter is NULL");
        return -1;
    }
    const stitch_projection_cfg &prj = cfg->stitch_projection_cfg;
    // Runs before the output size is used for the ray buffer and the frames below.
    if (stitchcommon::check_projection_cfg(prj) != 0)
        return -1;
    const int n = prj.Camera_num;
    if (n < 2 || n > 4) {
        set_last_error("Number of cameras must be in range 2..4, got: %d", n);
        return -1;
    }
    // Three floats per output pixel. The casts make the product 64-bit where size_t is, so a large
    // output does not overflow int.
    std::vector<float> rays(std::size_t(prj.DstWidth) * std::size_t(prj.DstHeight) * 3, 0.0f);
    if (stitchcommon::generate_projection_rays(prj, rays.data()) != 0)
        return -1;

    camera_mesh_set set(prj, false);
    camera_mesh *meshes = set.meshes;
    if (generate_camera_meshes(&cfg->lut_input, nullptr, rays.data(), meshes, nullptr, n) != 0)
        return -1;
    // Assigning an empty vector gives the memory back, which clear() would not. For an output of
    // 3840 x 1920 that is 88,473,600 bytes, released before the frames are set up.
    rays = std::vector<float>();

    // Sized on construction because a yuv_frame cannot be copied. Inputs have the camera's size,
    // warped frames the output's.
    std::vector<yuv_frame> inputs(static_cast<std::size_t>(n)), warped(static_cast<std::size_t>(n));
    yuv_frame average;
    for (int i = 0; i < n; ++i)
        if (!inputs[std::size_t(i)].init(prj.SrcWidth, prj.SrcHeight)
            || !warped[std::size_t(i)].init(prj.DstWidth, prj.DstHeight)) {
            set_last_error("stitch_tuning: the frames cannot be set up");
            return -1;
        }
    if (!average.init(prj.DstWidth, prj.DstHeight)) {
        set_last_error("stitch_tuning: the frames cannot be set up");
        return -1;
    }
    if (read_input_frames(input_prefix, input_type, n, inputs.data()) != 0)
        return -1;
    for (int i = 0; i < n; ++i) {
        gdc_config config;
        // A mesh point is two int32 values, so a row of 121 points has a stride of 968 bytes.
        if (!gdc_config_from_mesh(&config, &meshes[i], meshes[i].points_per_row * 8)
            || lut_hw_warp_frame(inputs[std::size_t(i)].get(), warped[std::size_t(i)].get(), &config, 0) != 0) {
            set_last_error("stitch_tuning: the frame of camera %d cannot be warped", i);
            return -1;
        }
    }
    average_frames(warped, average);
    // The results of these writes are not looked at, so a folder without ./tmp still gets its
    // average. The path is relative to the current directory.
    for (int i = 0; i < n; ++i)
        write_frame_image(warped[std::size_t(i)], "./tmp/camera" + std::to_string(i) + "_transform.jpg");
    // The average is the one image whose failed write fails the call.
    if (!write_frame_image(average, output_path)) {
        set_last_error("Can not write the image %s", output_path);
        return -1;
    }
    return 0;
}

} // namespace

} // namespace stitchtune

extern "C" CALC_STITCH_TUNE_EXPORT int stitch_tuning(stitch_lut_cfg *cfg, int input_type, const char *input_prefix,
                                                     const char *output_path)
{
    return stitchtune::run_entry_point("stitch_tuning", [&] {
        return stitchtune::tune(cfg, input_type, input_prefix, output_path);
    });
}
