#pragma once

// The cube-map transform: for every output pixel and camera, the position of the camera image
// that feeds it and the camera's blend weight there. Output nodes 16 pixels apart become rays
// of the output projection, the rays cube-map coordinates on the 768 x 512 grid of the
// cameras' meshes; the meshes are sampled at the nodes and the node values interpolated to a
// luma coordinate map, a chroma coordinate map and a chroma weight map per camera.

#include "mesh_word.h"
#include "model_config.h"
#include "model_status.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace stitchmodel {

constexpr int kNodeSpacing = 16;
constexpr int kCubeColumns = 768;
constexpr int kCubeRows = 512;
constexpr std::int64_t kTransformFailed = std::numeric_limits<std::int64_t>::min();

struct map_point {
    float x = 0.0f;
    float y = 0.0f;
};

struct cube_point {
    float u = 0.0f;
    float v = 0.0f;
};

// A node's source position and rounded weight, sampled from one camera's mesh.
struct node_value {
    float x = 0.0f;
    float y = 0.0f;
    float weight = 0.0f;
};

// The padded output of a driver, in pixels: blocks of 2^levels pixels, the margin on every side.
struct map_geometry {
    int levels = 0;      // n
    int block_width = 0; // Wb = ceil(W / 2^n)
    int block_height = 0;
    int margin = 0;      // m
    int width = 0;       // Wp = Wb 2^n + 2m
    int height = 0;      // Hp
    int grid_width() const { return width / kNodeSpacing + 1; }
    int grid_height() const { return height / kNodeSpacing + 1; }
};

// The geometry of an output of width x height: the full model's margin is 3 blocks on every
// side, the warp-only model's none.
map_geometry make_map_geometry(int levels, int width, int height, bool with_margin);

enum class weight_format { sixteen_bit, one_bit };

// One camera's maps, row-major: luma positions Wp x Hp, chroma positions and weights
// Wp/2 x Hp/2. The 16-bit weights or the one-bit flags (0 or 1 per sample) are used, by format.
struct camera_maps {
    weight_format format = weight_format::sixteen_bit;
    std::vector<map_point> luma;
    std::vector<map_point> chroma;
    std::vector<std::int16_t> weight;
    std::vector<std::uint8_t> weight_bit;
};

// Zero-filled maps of the geometry's padded size.
camera_maps make_camera_maps(const map_geometry &geometry, weight_format format);

struct coordinate_maps_result {
    model_status status = model_status::ok;
    std::int64_t fetch_count = 0; // kTransformFailed unless status is ok
    bool ok() const { return status == model_status::ok; }
};

// Fills the maps of the first num_cameras cameras of params (one entry of maps each) and gives
// the total fetch count. transform_failed when the projection fails (mode outside 0..2, a node
// outside the cube area) and internal_error when the sizes do not agree; the maps are then
// untouched and fetch_count is kTransformFailed.
coordinate_maps_result build_coordinate_maps(const stitch_model_params &params, const map_geometry &geometry,
                                             std::vector<camera_maps> &maps);

// The cube coordinates of the grid_width x grid_height nodes (row by row) into out; false when
// the mode is not 0..2 or a node falls outside 0 <= u < 768, 0 <= v < 512 (out then holds the
// nodes before it).
bool project_grid_to_cube(const stitch_model_params &params, int grid_width, int grid_height, int margin,
                          cube_point *out);

// The cube coordinates of a ray with the cube offset B, focal C and centre D.
cube_point ray_to_cube(float X, float Y, float Z, float offset, float focal, float centre);

// The mesh bilinearly sampled at a cube point inside the cube area (grid rows beyond the mesh
// read as zero words); the weight shifted to bit_depth bits and rounded half away from zero.
node_value sample_mesh(const stitch_mesh &mesh, cube_point point, int bit_depth);

// The 16 x 64-pixel groups, 256 each, that the node weights touch over the tiles of params.
std::int64_t fetch_count(const std::vector<node_value> &nodes, const stitch_model_params &params,
                         const map_geometry &geometry);

} // namespace stitchmodel
