#pragma once

// One camera's warping mesh: the source position, in 1/16 pixel, of every mesh point of the
// output image (or of the camera's region of it).

#include "stitch_tune.h"

#include <cstdint>
#include <vector>

namespace stitchtune {

struct camera_mesh {
    std::int32_t src_width = 0;
    std::int32_t src_height = 0;
    std::int32_t width = 0;  // output width
    std::int32_t height = 0; // output height
    std::int32_t cell_width = 16;
    std::int32_t cell_height = 16;
    std::int32_t points_per_row = 0; // (width + 15) / 16 + 1
    std::int32_t rows = 0;           // (height + 15) / 16 + 1
    std::int32_t *data = nullptr;    // int32 (x, y) pairs, row by row; the caller owns it
    std::uint8_t region = 0;         // 1: only the camera's columns; 0: the whole output
};

// Mesh points across and down a size covered with cells of the given length.
inline std::int32_t mesh_points(std::int32_t size, std::int32_t cell)
{
    return (size + cell - 1) / cell + 1;
}

// The meshes of a projection's cameras (16-pixel cells over the whole output) with their buffers.
struct camera_mesh_set {
    camera_mesh meshes[4];
    std::vector<std::vector<std::int32_t>> buffers;

    // Camera_num (at most 4) meshes of the source and output sizes, zeroed, in the given mode.
    camera_mesh_set(const stitch_projection_cfg &cfg, bool region)
    {
        const int count = cfg.Camera_num < 0 ? 0 : (cfg.Camera_num > 4 ? 4 : cfg.Camera_num);
        buffers.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            camera_mesh &mesh = meshes[i];
            mesh.src_width = cfg.SrcWidth;
            mesh.src_height = cfg.SrcHeight;
            mesh.width = cfg.DstWidth;
            mesh.height = cfg.DstHeight;
            mesh.points_per_row = mesh_points(cfg.DstWidth, 16);
            mesh.rows = mesh_points(cfg.DstHeight, 16);
            std::vector<std::int32_t> &buffer = buffers[static_cast<std::size_t>(i)];
            buffer.assign(static_cast<std::size_t>(mesh.points_per_row) * static_cast<std::size_t>(mesh.rows) * 2, 0);
            mesh.data = buffer.data();
            mesh.region = region ? 1 : 0;
        }
    }
};

} // namespace stitchtune
