// stitch_image: two to four frames warped through their stitch LUTs and joined from left to
// right, each seam blended over a range of the shared columns or cut hard.

#include "stitch_tune.h"

#include "blending.h"
#include "camera_mesh.h"
#include "entry_guard.h"
#include "gdc_warp.h"
#include "input_frames.h"
#include "lut_file.h"
#include "yuv_frame.h"

#include "last_error.h"

#include <cstdio>
#include <string>
#include <vector>

namespace stitchtune {

namespace {

using stitchcommon::set_last_error;

std::int32_t lut_width(const stitch_image_cfg &cfg, int k)
{
    return std::int32_t(cfg.image[k].lut.width);
}

// The shared columns of seam k.
std::int32_t overlap_point(const stitch_image_cfg &cfg, int k)
{
    // Seam k lies between images k and k + 1, so the start column of the right image gives the
    // count. It serves the checks only; the width actually joined is derived in stitch() from the
    // left image's end_x.
    return cfg.range[k + 1].start_x;
}

// The checks of one seam's overlap against the width of its left image.
bool check_overlap(const stitch_image_cfg &cfg, const stitch_blend_param &blend, int k)
{
    const std::int32_t overlap = overlap_point(cfg, k);
    // Compared as unsigned, so a negative overlap becomes a huge value and normally fails here,
    // with its seam index in the text.
    if (std::uint32_t(overlap) >= std::uint32_t(lut_width(cfg, k))) {
        set_last_error("Please check OverlapPointX[%d]!\n", k);
        return false;
    }
    if (overlap < 0 || blend.seam[k].BlendPositionX < 0) {
        set_last_error("OverlapPointX and BlendPositionX must >= 0!\n");
        return false;
    }
    if (blend.seam[k].BlendRange < 2) {
        set_last_error("BlendRange must >= 2!\n");
        return false;
    }
    if (overlap & 1) {
        set_last_error("OverlapPointX, BlendPositionX, BlendRange must be even number!\n");
        return false;
    }
    return true;
}

// Needs at least one seam. The first loop alternates between the parity of seam k - 1 and the
// overlap of seam k, which decides the message reported when several values are bad.
bool check_seams(const stitch_image_cfg &cfg, const stitch_blend_param &blend, int seams)
{
    if (!check_overlap(cfg, blend, 0))
        return false;
    for (int k = 1; k <= seams; ++k) {
        if ((blend.seam[k - 1].BlendPositionX & 1) || (blend.seam[k - 1].BlendRange & 1)) {
            set_last_error("OverlapPointX, BlendPositionX, BlendRange must be even number!\n");
            return false;
        }
        if (k < seams && !check_overlap(cfg, blend, k))
            return false;
    }
    // Runs after every seam has passed check_overlap, so position and range are known to be
    // non-negative and their unsigned sum cannot wrap.
    for (int k = 0; k < seams; ++k) {
        const std::uint32_t overlap = std::uint32_t(overlap_point(cfg, k));
        const std::uint32_t position = std::uint32_t(blend.seam[k].BlendPositionX);
        if (position >= overlap) {
            set_last_error("BlendPositionX[%d] must be smaller than OverlapPointX[%d]!\n", k, k);
            return false;
        }
        // The blend must end before the overlap does: with an overlap of 128 and a position of 32,
        // a range of 94 passes (126) and 96 is refused (128).
        if (position + std::uint32_t(blend.seam[k].BlendRange) >= overlap) {
            set_last_error("BlendPositionX[%d] + BlendRange[%d] must be smaller than OverlapPointX[%d]!\n", k, k, k);
            return false;
        }
    }
    return true;
}

// The LUT of image k as a mesh; false (with the text) when its description cannot be warped.
bool mesh_of(const stitch_image_cfg &cfg, int k, camera_mesh &mesh, int &row_stride)
{
    const stitch_lut_info &lut = cfg.image[k].lut;
    mesh.src_width = std::int32_t(lut.src_width);
    mesh.src_height = std::int32_t(lut.src_height);
    mesh.width = std::int32_t(lut.width);
    mesh.height = std::int32_t(lut.height);
    mesh.cell_width = mesh.cell_height = cell_size_from_index(std::int32_t(lut.cell_size_index));
    mesh.points_per_row = std::int32_t(lut.points_per_row);
    mesh.rows = std::int32_t(lut.rows);
    mesh.data = lut.data;
    mesh.region = 1;
    // The stride is the data size shared evenly between the rows, with any remainder dropped. Zero
    // rows give a stride of 0, which avoids the division.
    row_stride = lut.rows == 0 ? 0 : std::int32_t(lut.data_size / lut.rows);
    gdc_config config;
    // The size limits are tested first, so the configuration is only attempted for sizes up to
    // 16384. It is built here just for its verdict and discarded; stitch() builds it again before
    // warping.
    if (lut.width > 16384 || lut.height > 16384 || lut.src_width > 16384 || lut.src_height > 16384
        || !gdc_config_from_mesh(&config, &mesh, row_stride)) {
        set_last_error("the LUT of image %d does not describe its mesh\n", k);
        return false;
    }
    return true;
}

// Returns 0, or -1 on failure. Seams, meshes, heights and end columns are all checked before
// frames are set up or input is read.
int stitch(stitch_image_cfg *cfg, const stitch_blend_param *blend, int input_type, const char *input_prefix,
           const char *output_path)
{
    if (!cfg || !blend || !input_prefix || !output_path) {
        set_last_error("stitch_image: a parameter is NULL");
        return -1;
    }
    const int n = cfg->image_num;
    if (n < 2 || n > 4) {
        set_last_error("image_num must be in range 2..4, got: %d\n", n);
        return -1;
    }
    if (cfg->stitch_mode != STITCH_BLEND && cfg->stitch_mode != STITCH_STIFF) {
        set_last_error("stitch_mode must be 0 (STITCH_BLEND) or 1 (STITCH_STIFF), got: %d\n", cfg->stitch_mode);
        return -1;
    }
    const int seams = n - 1;
    if (!check_seams(*cfg, *blend, seams))
        return -1;
    std::vector<camera_mesh> meshes(static_cast<std::size_t>(n));
    std::vector<int> strides(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        if (!mesh_of(*cfg, k, meshes[std::size_t(k)], strides[std::size_t(k)]))
            return -1;
    const int height = meshes[0].height;
    std::vector<int> overlaps(static_cast<std::size_t>(seams));
    for (int k = 0; k < n; ++k) {
        if (meshes[std::size_t(k)].height != height) {
            set_last_error("the LUT of image %d is not as high as image 0\n", k);
            return -1;
        }
        if (k < seams) {
            // The overlap joined is the columns of image k past its end column: at least one.
            const std::int32_t end = cfg->range[k].end_x;
            if (end < 1 || end > lut_width(*cfg, k)) {
                set_last_error("the end column of image %d lies outside its width\n", k);
                return -1;
            }
            if (end == lut_width(*cfg, k)) {
                set_last_error("the end column of image %d is its width: no column overlaps image %d\n", k, k + 1);
                return -1;
            }
            // An image 1000 columns wide with end column 872 shares its last 128 columns with the
            // next one.
            overlaps[std::size_t(k)] = lut_width(*cfg, k) - end;
        }
    }

    // joined[k] holds images 0 to k. joined[0] is never set up, because the first seam takes
    // warped[0] as its left side.
    std::vector<yuv_frame> inputs(static_cast<std::size_t>(n)), warped(static_cast<std::size_t>(n)),
        joined(static_cast<std::size_t>(n));
    std::vector<int> widths(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        // Each further image adds its width less the columns shared with its predecessor. Three
        // images of 1000 with overlaps of 128 give 1000, 1872 and 2744.
        widths[std::size_t(k)] = k == 0 ? lut_width(*cfg, 0)
                                        : widths[std::size_t(k - 1)] + lut_width(*cfg, k) - overlaps[std::size_t(k - 1)];
        if (k + 1 < n)
            std::printf("stitch tmp[%d] width:%d, height:%d\n", k, widths[std::size_t(k)], height);
        else
            std::printf("final stitch width:%d, height:%d\n", widths[std::size_t(k)], height);
        if (!inputs[std::size_t(k)].init(meshes[std::size_t(k)].src_width, meshes[std::size_t(k)].src_height)
            || !warped[std::size_t(k)].init(meshes[std::size_t(k)].width, height)
            || (k > 0 && !joined[std::size_t(k)].init(widths[std::size_t(k)], height))) {
            set_last_error("stitch_image: the frames cannot be set up\n");
            return -1;
        }
    }
    if (read_input_frames(input_prefix, input_type, n, inputs.data()) != 0)
        return -1;
    for (int k = 0; k < n; ++k) {
        gdc_config config;
        // The result needs no test here: mesh_of has accepted the same mesh and stride.
        gdc_config_from_mesh(&config, &meshes[std::size_t(k)], strides[std::size_t(k)]);
        if (lut_hw_warp_frame(inputs[std::size_t(k)].get(), warped[std::size_t(k)].get(), &config, 0) != 0) {
            set_last_error("stitch_image: the frame of image %d cannot be warped\n", k);
            return -1;
        }
        // A by-product of the warp; its write result does not influence the outcome.
        write_frame_image(warped[std::size_t(k)], "./tmp/stitch" + std::to_string(k) + "_transform.jpg");
    }

    int seam_column = 0;
    for (int k = 0; k < seams; ++k) {
        // The sum of the end columns equals the left frame's width less this seam's overlap. With
        // the widths above, seam 1 starts at 872 + 872 = 1744, which is 1872 - 128.
        seam_column += cfg->range[k].end_x;
        // Each seam reads the frame written by the one before, so the seams must be joined in
        // ascending order.
        const yuv_frame &left = k == 0 ? warped[0] : joined[std::size_t(k)];
        blend_seam_cfg seam;
        seam.left_width = left.width();
        seam.right_width = warped[std::size_t(k + 1)].width();
        seam.height = height;
        seam.out_width = joined[std::size_t(k + 1)].width();
        seam.out_height = height;
        seam.overlap_width = overlaps[std::size_t(k)];
        seam.seam_column = seam_column;
        seam.blend_start = blend->seam[k].BlendPositionX;
        // The end column is inclusive: position 32 with range 64 covers columns 32 to 95 of the
        // overlap.
        seam.blend_end = blend->seam[k].BlendPositionX + blend->seam[k].BlendRange - 1;
        // The blend positions are checked and passed on for a hard cut as well; only this flag
        // differs.
        seam.enBlend = cfg->stitch_mode == STITCH_BLEND ? 1 : 0;
        if (Bld_Func(&left, &warped[std::size_t(k + 1)], &joined[std::size_t(k + 1)], &seam) != 0) {
            set_last_error("stitch_image: seam %d cannot be joined\n", k);
            return -1;
        }
    }
    if (!write_frame_image(joined[std::size_t(n - 1)], output_path)) {
        set_last_error("Can not write the image %s\n", output_path);
        return -1;
    }
    return 0;
}

} // namespace

} // namespace stitchtune

extern "C" CALC_STITCH_TUNE_EXPORT int stitch_image(stitch_image_cfg *cfg, const stitch_blend_param *blend,
                                                    int input_type, const char *input_prefix,
                                                    const char *output_path)
{
    // The lambda captures the parameters by reference, so it is valid only while this call lasts.
    return stitchtune::run_entry_point("stitch_image", [&] {
        return stitchtune::stitch(cfg, blend, input_type, input_prefix, output_path);
    });
}
