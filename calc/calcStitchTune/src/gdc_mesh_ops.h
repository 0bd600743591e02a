#pragma once

// Operations on a pair of global meshes: the composition of two warps and their weighted mix.

#include <cstdint>

namespace stitchtune {

struct gdc_mesh_size {
    std::uint32_t u32Width = 0;  // points across
    std::uint32_t u32Height = 0; // points down
};

// A mesh over an output of out_width x out_height pixels with cells of powers of two; points
// are int32 (x, y) pairs in 1/16 pixel, row by row without padding.
struct gdc_global_mesh {
    gdc_mesh_size stMeshSize;
    std::int32_t cell_width = 16;
    std::int32_t cell_height = 16;
    std::int32_t out_width = 0;
    std::int32_t out_height = 0;
    std::int32_t *points = nullptr;
};

struct gdc_mesh_lut {
    gdc_global_mesh GlblMesh[2];
    std::int32_t fusion_weight = 32768; // 1.0 in 1/32768
};

// Mesh 1 becomes the composition of both warps: each of its points is replaced by mesh 0
// interpolated at it. 0, or -1 for a null LUT ("Empty lut_connect parameter.\n") or a mesh
// that cannot be used.
int lut_connect(gdc_mesh_lut *lut);
// Every point of mesh 1 becomes m0 + weight x (m1 - m0) / 32768. Meshes of unequal sizes print
// the assertion text and go on over the points both hold. 0, or -1 for a null LUT
// ("Empty lut_fusion parameter.\n").
int lut_fusion(gdc_mesh_lut *lut);

} // namespace stitchtune
