// stitch_lut_generate: one stitch LUT file per camera from a calibration and the columns each
// camera covers.

#include "stitch_tune.h"

#include "camera_mesh.h"
#include "entry_guard.h"
#include "lut_file.h"
#include "mesh_generation.h"

#include "file_paths.h"
#include "last_error.h"
#include "projection_rays.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace stitchtune {

namespace {

using stitchcommon::set_last_error;

// The checks of the overlap points, in their order; false with the text.
bool check_points(const stitch_lut_points &p, int n, int width)
{
    // The parity of all points is tested before any position, so an odd value is reported first
    // even when other rules are broken too.
    for (int i = 0; i < n; ++i)
        if ((p.left_point[i].x & 1) || (p.right_point[i].x & 1)) {
            set_last_error("left_point or right_point must be even number!\n");
            return false;
        }
    if (p.left_point[0].x != 0) {
        set_last_error("left_point[0].x must be equal to 0!\n");
        return false;
    }
    if (p.right_point[n - 1].x != width) {
        set_last_error("right_point[%d].x must be equal to dst_size.width(%d)!\n", n - 1, width);
        return false;
    }
    // The difference is taken in 64 bits because two extreme 32-bit positions could overflow. A
    // width of exactly 64 passes.
    for (int i = 0; i < n; ++i)
        if (p.left_point[i].x >= p.right_point[i].x || std::int64_t(p.right_point[i].x) - p.left_point[i].x < 64) {
            set_last_error("left_point[%d].x must be smaller than right_point[%d].x! right_point[%d].x - "
                           "left_point[%d].x must >= 64.\n",
                           i, i, i, i);
            return false;
        }
    // Neighbouring regions must meet or overlap, and both their left and right ends must rise
    // strictly. For a width of 3840, the regions 0..2000 and 1800..3840 pass, while 0..1700 and
    // 1800..3840 leave a gap and fail. Equal ends, as in 0..1800 and 1800..3840, are accepted.
    for (int i = 0; i + 1 < n; ++i) {
        if (p.right_point[i].x < p.left_point[i + 1].x) {
            set_last_error("right_point[%d].x must be larger than left_point[%d].x!\n", i, i + 1);
            return false;
        }
        if (p.left_point[i + 1].x <= p.left_point[i].x) {
            set_last_error("left_point[%d].x must be smaller than left_point[%d].x!\n", i, i + 1);
            return false;
        }
        if (p.right_point[i].x >= p.right_point[i + 1].x) {
            set_last_error("right_point[%d].x must be smaller than right_point[%d].x!\n", i, i + 1);
            return false;
        }
    }
    return true;
}

// The region mesh of camera i as its LUT; false (with the text) when it cannot be written.
bool write_camera_lut(const camera_mesh &mesh, stitch_lut_info &lut, int left, int right, const std::string &name)
{
    lut.src_width = std::uint32_t(mesh.src_width);
    lut.src_height = std::uint32_t(mesh.src_height);
    lut.width = std::uint32_t(right - left);
    lut.height = std::uint32_t(mesh.height);
    // Index 0 stands for cells of 16, the same size passed to mesh_points and to the stride call
    // below; the three have to change together.
    lut.cell_size_index = 0;
    // Has to equal the number of points per row that the mesh was filled with, since the rows lie
    // packed in mesh.data and are copied as one block.
    lut.points_per_row = std::uint32_t(mesh_points(std::int32_t(lut.width), 16));
    lut.rows = std::uint32_t(mesh.rows);
    lut.data_size = lut.rows * lut.points_per_row * 8;
    if (!lut.data) {
        set_last_error("the LUT buffer of a camera is null");
        return false;
    }
    // The caller's buffer must hold at least data_size bytes, which was computed just above and
    // not taken from the caller.
    std::memcpy(lut.data, mesh.data, lut.data_size);
    if (!write_lut_file(name.c_str(), &lut, kz_gdc_get_lut_buf_stride(lut.width, 0))) {
        set_last_error("Can not open file! FileName = %s", name.c_str());
        return false;
    }
    return true;
}

// Runs from configuration to files: rays, point checks, meshes, one LUT file per camera, then the
// rewritten overlaps. Returns -1 for failures found here and passes on the code of
// generate_camera_meshes unchanged. A failure part way leaves the LUT files already written in
// place.
int generate(stitch_lut_cfg *cfg, const stitch_lut_points *points, stitch_lut_output *out, const char *folder)
{
    if (!cfg || !points || !out || !folder) {
        set_last_error("stitch_lut_generate: a parameter is NULL");
        return -1;
    }
    const stitch_projection_cfg &prj = cfg->stitch_projection_cfg;
    if (stitchcommon::check_projection_cfg(prj) != 0)
        return -1;
    // Three floats for each output pixel, row after row; the mesh code finds a ray at (row * width
    // + column) * 3.
    std::vector<float> rays(std::size_t(prj.DstWidth) * std::size_t(prj.DstHeight) * 3, 0.0f);
    if (stitchcommon::generate_projection_rays(prj, rays.data()) != 0)
        return -1;
    const int n = prj.Camera_num;
    // Must come before check_points, which uses n - 1 as an index.
    if (n < 2 || n > 4) {
        set_last_error("Number of cameras must be in range 2..4, got: %d", n);
        return -1;
    }
    if (!check_points(*points, n, prj.DstWidth))
        return -1;

    // set has to outlive the loop that writes the LUTs, because meshes refers to its contents.
    camera_mesh_set set(prj, true);
    camera_mesh *meshes = set.meshes;
    // Besides filling the meshes, this stores the left and right output column of each region it
    // processes in out->overlap, which the code below reads.
    if (generate_camera_meshes(&cfg->lut_input, points, rays.data(), meshes, out->overlap, n) != 0)
        return -1;
    for (int i = 0; i < n; ++i)
        std::printf("after lutgen: overlap[%d][0].x:%d, overlap[%d][1].x:%d \n", i, out->overlap[i][0].x, i,
                    out->overlap[i][1].x);

    const std::string prefix = calcfiles::native_path(folder) + "/stitch_lut";
    for (int i = 0; i < n; ++i) {
        const int left = out->overlap[i][0].x, right = out->overlap[i][1].x;
        // Amounts to right - left being at least 64, so 0..64 passes and 0..63 does not.
        if (right - 1 <= left || right - 1 - left < 63) {
            set_last_error("left_point_x and right_point_x are wrong! right_point_x - left_point_x must be larger "
                           "than 64. \n");
            continue;
        }
        if (!write_camera_lut(meshes[i], out->lut[i], left, right, prefix + std::to_string(i) + ".bin"))
            return -1;
    }

    // A copy is needed because the loop overwrites entries that its next round still has to read
    // in their old form.
    stitch_point before[4][2];
    std::memcpy(before, out->overlap, sizeof before);
    // Changes the overlaps from output columns to columns of each camera's own LUT. With 0..2000
    // and 1800..3840, camera 0 gets 1800 as the start of its seam and camera 1 gets 2000 - 1800 =
    // 200 as the end of the same seam.
    for (int k = 0; k + 1 < n; ++k) {
        out->overlap[k][1].x = before[k + 1][0].x - before[k][0].x;
        out->overlap[k + 1][0].x = before[k][1].x - before[k + 1][0].x;
    }
    // The outer ends have no neighbour: the last camera ends at its LUT width, 2040 in that
    // example, and the first starts at 0.
    out->overlap[n - 1][1].x = std::int32_t(out->lut[n - 1].width);
    out->overlap[0][0].x = 0;
    for (int i = 0; i < n; ++i)
        std::printf("after reorganize: overlap[%d][0].x:%d, overlap[%d][1].x:%d \n", i, out->overlap[i][0].x, i,
                    out->overlap[i][1].x);
    return 0;
}

} // namespace

} // namespace stitchtune

extern "C" CALC_STITCH_TUNE_EXPORT int stitch_lut_generate(stitch_lut_cfg *cfg, const stitch_lut_points *points,
                                                           stitch_lut_output *out, const char *folder)
{
    return stitchtune::run_entry_point("stitch_lut_generate",
                                       [&] { return stitchtune::generate(cfg, points, out, folder); });
}
