/*
 * Builds, for each camera, the maps that tell which source position every luma and chroma sample
 * of the padded output reads, plus a blend weight per chroma sample. The work is done on a coarse
 * grid of nodes 16 luma pixels apart: each node becomes a ray, the ray a point on an unfolded
 * cube, and the camera's mesh gives source position and weight there. The node values are then
 * interpolated to full resolution, and the same nodes yield an estimate of how much the tiles
 * fetch. Callers first make a geometry, then allocate maps from that same geometry, and only then
 * run the build, which rejects sizes that do not match.
 */
#include "cube_transform.h"

#include "projection_rays.h"

#include <algorithm>
#include <cmath>

namespace stitchmodel {

namespace {

constexpr std::int64_t kGroupFetch = 256; // pixels of one 16 x 64 group, in fetch units
constexpr int kGroupCells = 4;
// One cell between nodes spans 16 luma but only 8 chroma samples per direction.
constexpr int kChromaSpacing = kNodeSpacing / 2;
constexpr float kLumaStep = 0.0625f;  // 1 / 16
constexpr float kChromaStep = 0.125f; // 1 / 8
constexpr float kChromaSite = 0.25f;  // a chroma sample sits at the centre of its 2 x 2 luma block
constexpr int kMaxBitDepth = 10;

using stitchcommon::axis_entry;

// Mode 0 uses angle tables on both axes, mode 1 plane tables on both, and mode 2 angles across
// with a plane down. The two table builders below and this check have to agree on any new mode.
bool mode_known(std::uint32_t mode)
{
    return mode <= 2;
}

// The origin is the projection centre in padded output pixels, so it must already include the
// margin.
std::vector<axis_entry> horizontal_table(const stitch_model_params &p, int count, float origin)
{
    if (p.mode != 1)
        return stitchcommon::make_angle_table(count, kNodeSpacing, origin, p.inverse_focal_x);
    const int k = stitchcommon::centre_far_from_edge(p.centre_x, p.width, p.focal_length_x) ? 1 : 0;
    return stitchcommon::make_plane_table(count, kNodeSpacing, origin, p.inverse_focal_x, k, 0);
}

std::vector<axis_entry> vertical_table(const stitch_model_params &p, int count, float origin)
{
    // Unlike the horizontal table, the angle table here takes half the inverse focal length.
    if (p.mode == 0)
        return stitchcommon::make_angle_table(count, kNodeSpacing, origin, p.inverse_focal_y * 0.5f);
    const int k = stitchcommon::centre_far_from_edge(p.centre_y, p.height, p.focal_length_y) ? 2 : 1;
    return stitchcommon::make_plane_table(count, kNodeSpacing, origin, p.inverse_focal_y, k, 1);
}

// The upper bounds are exclusive, and a NaN coordinate fails the comparisons, so it counts as
// outside.
bool inside_cube(cube_point point)
{
    return point.u >= 0.0f && point.u < float(kCubeColumns) && point.v >= 0.0f && point.v < float(kCubeRows);
}

struct decoded_entry {
    float x;
    float y;
    float weight;
};

// An entry beyond the mesh reads as zero in position and weight alike, so samples at the outer
// edge fade towards zero. The stored weight has 10 bits and is cut to the output depth: at 8 bits
// the shift is 2 and 1023 becomes 255.
decoded_entry decode(const stitch_mesh &mesh, int row, int col, int weight_shift)
{
    if (row < 0 || row >= kMeshRows || col < 0 || col >= kMeshColumns)
        return {0.0f, 0.0f, 0.0f};
    const std::uint64_t word = mesh.entries[mesh_index(row, col)];
    return {mesh_word_x(word), mesh_word_y(word), static_cast<float>(mesh_word_weight(word) >> weight_shift)};
}

float bilinear(float e00, float e01, float e10, float e11, float fx, float fy)
{
    const float top = e00 + (e01 - e00) * fx;
    const float bottom = e10 + (e11 - e10) * fx;
    return top + (bottom - top) * fy;
}

// The map interpolation between the four nodes of a cell.
float cell_mix(float n00, float n01, float n10, float n11, float fx, float fy)
{
    const float top = fx * (n01 - n00) + n00;
    const float bottom = fx * (n11 - n10) + n10;
    return top + (bottom - top) * fy;
}

// Borrowed pointers into the node vector, valid only while it is not resized.
struct cell_nodes {
    const node_value *n00;
    const node_value *n01;
    const node_value *n10;
    const node_value *n11;
};

// Reads the nodes at i + 1 and j + 1, so the grid needs one node more than it has cells in each
// direction: 256 pixels are 16 cells and need 17 nodes.
cell_nodes nodes_of_cell(const std::vector<node_value> &nodes, int grid_width, int i, int j)
{
    const node_value *top = nodes.data() + std::size_t(j) * std::size_t(grid_width) + std::size_t(i);
    const node_value *bottom = top + grid_width;
    return {top, top + 1, bottom, bottom + 1};
}

void fill_luma_map(const std::vector<node_value> &nodes, const map_geometry &g, map_point *map)
{
    const int gw = g.grid_width();
    for (int y = 0; y < g.height; ++y) {
        // The step is a power of two, so the fractions are exact. Row 37 lies in cell 2 at 5 / 16
        // = 0.3125, and a row on a node gets fraction 0.
        const float fy = float(y % kNodeSpacing) * kLumaStep;
        map_point *row = map + std::size_t(y) * std::size_t(g.width);
        for (int x = 0; x < g.width; ++x) {
            const cell_nodes n = nodes_of_cell(nodes, gw, x / kNodeSpacing, y / kNodeSpacing);
            const float fx = float(x % kNodeSpacing) * kLumaStep;
            row[x].x = cell_mix(n.n00->x, n.n01->x, n.n10->x, n.n11->x, fx, fy);
            row[x].y = cell_mix(n.n00->y, n.n01->y, n.n10->y, n.n11->y, fx, fy);
        }
    }
}

void fill_chroma_maps(const std::vector<node_value> &nodes, const map_geometry &g, camera_maps &maps)
{
    const int gw = g.grid_width();
    const int width = g.width / 2;
    const int height = g.height / 2;
    const bool one_bit = maps.format == weight_format::one_bit;
    for (int y = 0; y < height; ++y) {
        // Chroma row 3 sits at luma position 6.5, which is 6.5 / 16 = 0.40625 of a cell; (3 +
        // 0.25) / 8 gives the same number.
        const float fy = (float(y % kChromaSpacing) + kChromaSite) * kChromaStep;
        const std::size_t row = std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const cell_nodes n = nodes_of_cell(nodes, gw, x / kChromaSpacing, y / kChromaSpacing);
            const float fx = (float(x % kChromaSpacing) + kChromaSite) * kChromaStep;
            map_point &point = maps.chroma[row + std::size_t(x)];
            // The nodes hold luma source positions; the halving moves them to the half-size chroma
            // planes.
            point.x = cell_mix(n.n00->x, n.n01->x, n.n10->x, n.n11->x, fx, fy) * 0.5f;
            point.y = cell_mix(n.n00->y, n.n01->y, n.n10->y, n.n11->y, fx, fy) * 0.5f;
            const float weight =
                std::round(cell_mix(n.n00->weight, n.n01->weight, n.n10->weight, n.n11->weight, fx, fy));
            // The weight is already rounded, so an interpolated 0.4 gives bit 0 while 0.5 gives
            // bit 1.
            if (one_bit)
                maps.weight_bit[row + std::size_t(x)] = weight != 0.0f ? 1 : 0;
            else
                maps.weight[row + std::size_t(x)] = static_cast<std::int16_t>(weight);
        }
    }
}

// Four cells side by side are bounded by five nodes on each of two rows, and one non-zero weight
// among them is enough. Clipping to the grid lets a group hang over the right or bottom edge; a
// group wholly outside has no nodes to visit and is not counted.
bool group_touched(const std::vector<node_value> &nodes, int grid_width, int grid_height, int j, int g)
{
    const int last_column = std::min(g + kGroupCells, grid_width - 1);
    for (int row = j; row <= std::min(j + 1, grid_height - 1); ++row)
        for (int col = g; col <= last_column; ++col)
            if (nodes[std::size_t(row) * std::size_t(grid_width) + std::size_t(col)].weight != 0.0f)
                return true;
    return false;
}

// One tile's count: cell rows [r0 s, r1 s + e), groups of four cells from c0 s while below c1 s + e.
std::int64_t tile_fetch(const std::vector<node_value> &nodes, const map_geometry &g, int c0, int c1, int r0, int r1)
{
    // A block is 2^levels pixels and a cell 16, hence the 4. Fewer than 4 levels would make the
    // shift negative, which check_geometry rules out.
    const int cells_per_block = 1 << (g.levels - 4);
    // The margins on both sides, in cells. Node 0 is the corner of the padded output, so a tile
    // starts at its own block offset and reaches this much further. At 6 levels with a margin of
    // 192 the extension is 24 cells, and a tile two blocks wide spans 2 * 4 + 24 = 32 cells, or 8
    // groups.
    const int extension = 2 * g.margin / kNodeSpacing;
    std::int64_t count = 0;
    for (int j = r0 * cells_per_block; j < r1 * cells_per_block + extension; ++j)
        for (int col = c0 * cells_per_block; col < c1 * cells_per_block + extension; col += kGroupCells)
            if (group_touched(nodes, g.grid_width(), g.grid_height(), j, col))
                count += kGroupFetch;
    return count;
}

// Holds the conditions that the later steps rely on without testing them again. The range of
// levels comes first because the size checks shift by it.
model_status check_geometry(const stitch_model_params &p, const map_geometry &g)
{
    STITCH_MODEL_REQUIRE(g.levels >= 4 && g.levels <= 15);
    STITCH_MODEL_REQUIRE(g.levels == int(p.pyramid_levels));
    STITCH_MODEL_REQUIRE(g.width == 2 * g.margin + (g.block_width << g.levels));
    STITCH_MODEL_REQUIRE(g.height == 2 * g.margin + (g.block_height << g.levels));
    // A margin of whole cells keeps the output's own corner on a node.
    STITCH_MODEL_REQUIRE(g.margin % kNodeSpacing == 0 && g.margin >= 0);
    // The upper bound keeps the weight shift in sample_mesh from going negative.
    STITCH_MODEL_REQUIRE(p.bit_depth >= 1 && p.bit_depth <= kMaxBitDepth);
    STITCH_MODEL_REQUIRE(p.num_cameras <= std::uint32_t(kCameraSlots));
    // Each tile starts one tile size less the overlap after the previous one. If the overlap were
    // as large as the tile, the loops in fetch_count would never advance.
    STITCH_MODEL_REQUIRE(p.max_tile_width > p.horz_tile_overlap && p.max_tile_height > p.vert_tile_overlap);
    return model_status::ok;
}

// Runs after check_geometry, which has bounded the camera count that indexes the meshes here.
// There may be more maps than cameras; the surplus is ignored.
model_status check_maps(const stitch_model_params &p, const map_geometry &g, const std::vector<camera_maps> &maps)
{
    STITCH_MODEL_REQUIRE(maps.size() >= p.num_cameras);
    const std::size_t luma = std::size_t(g.width) * std::size_t(g.height);
    const std::size_t chroma = std::size_t(g.width / 2) * std::size_t(g.height / 2);
    for (std::uint32_t c = 0; c < p.num_cameras; ++c) {
        const camera_maps &m = maps[c];
        STITCH_MODEL_REQUIRE(p.mesh[c] != nullptr);
        STITCH_MODEL_REQUIRE(m.luma.size() == luma && m.chroma.size() == chroma);
        // Only the weight vector that the format selects is written later, so only its size
        // matters.
        STITCH_MODEL_REQUIRE(m.format == weight_format::one_bit ? m.weight_bit.size() == chroma
                                                                 : m.weight.size() == chroma);
    }
    return model_status::ok;
}

coordinate_maps_result failed(model_status status)
{
    return {status, kTransformFailed};
}

} // namespace

// Rounds the output up to whole blocks of 2^levels pixels and, if asked, adds three blocks of
// margin on each side. For 3840 x 1920 at 6 levels that is 60 x 30 blocks with a margin of 192, so
// 4224 x 2304 in total; a height of 1080 would round up to 17 blocks, or 1088.
map_geometry make_map_geometry(int levels, int width, int height, bool with_margin)
{
    map_geometry g;
    g.levels = levels;
    const int block = 1 << levels;
    g.block_width = (width + block - 1) / block;
    g.block_height = (height + block - 1) / block;
    g.margin = with_margin ? 3 * block : 0;
    g.width = g.block_width * block + 2 * g.margin;
    g.height = g.block_height * block + 2 * g.margin;
    return g;
}

// Sizes just the weight vector that belongs to the format and leaves the other empty.
camera_maps make_camera_maps(const map_geometry &geometry, weight_format format)
{
    const std::size_t luma = std::size_t(geometry.width) * std::size_t(geometry.height);
    const std::size_t chroma = std::size_t(geometry.width / 2) * std::size_t(geometry.height / 2);
    camera_maps maps;
    maps.format = format;
    maps.luma.resize(luma);
    maps.chroma.resize(chroma);
    if (format == weight_format::one_bit)
        maps.weight_bit.resize(chroma);
    else
        maps.weight.resize(chroma);
    return maps;
}

// Picks the face by the component of largest magnitude, divides the other two by it and places the
// result in a layout of three faces by two: +X, -X, +Y above -Y, +Z, -Z. The ray need not have
// unit length. For (0.5, 0, -1) the result is u = 0.5 * focal + centre + 2 * offset and v = centre
// + offset.
cube_point ray_to_cube(float X, float Y, float Z, float offset, float focal, float centre)
{
    const float ax = std::fabs(X), ay = std::fabs(Y), az = std::fabs(Z);
    // Ties need a fixed owner, or a ray on a cube edge could match no face. Here the sign of the
    // second component decides: with Y >= 0 an equal |X| loses to Y, with Y < 0 it wins. The other
    // two comparisons follow the same pattern in a cycle.
    const bool x_beats_y = Y >= 0.0f ? ax > ay : ax >= ay;
    const bool y_beats_z = Z >= 0.0f ? ay > az : ay >= az;
    const bool z_beats_x = X >= 0.0f ? az > ax : az >= ax;
    cube_point p;
    if (x_beats_y && !z_beats_x) {
        if (X != 0.0f) {
            Y = Y / ax;
            Z = Z / ax;
        }
        p.u = Y * focal + centre;
        p.v = Z * focal + centre;
        if (X < 0.0f)
            p.u = p.u + offset;
    } else if (y_beats_z && !x_beats_y) {
        if (Y != 0.0f) {
            X = X / ay;
            Z = Z / ay;
        }
        p.u = X * focal + centre;
        p.v = Z * focal + centre;
        if (Y >= 0.0f)
            p.u = p.u + (offset + offset);
        else
            p.v = p.v + offset;
    } else {
        // This branch also takes what the first two leave over: three-way ties such as (1, 1, 1),
        // and the zero ray, which skips the division and lands on the centre of the +Z face.
        if (Z != 0.0f) {
            X = X / az;
            Y = Y / az;
        }
        p.u = X * focal + centre;
        p.v = Y * focal + centre;
        if (Z >= 0.0f) {
            p.u = p.u + offset;
            p.v = p.v + offset;
        } else {
            p.v = p.v + offset;
            p.u = p.u + (offset + offset);
        }
    }
    return p;
}

// Writes the points row by row into out, which must hold grid_width * grid_height of them. On
// false, out may be partly filled and is not to be used.
bool project_grid_to_cube(const stitch_model_params &params, int grid_width, int grid_height, int margin,
                          cube_point *out)
{
    if (!mode_known(params.mode))
        return false;
    // Adding the margin to the centre makes node 0 the corner of the padded output rather than of
    // the picture.
    const std::vector<axis_entry> columns = horizontal_table(params, grid_width, params.centre_x + float(margin));
    const std::vector<axis_entry> rows = vertical_table(params, grid_height, params.centre_y + float(margin));
    std::vector<float> rays(std::size_t(grid_width) * 3);
    for (int j = 0; j < grid_height; ++j) {
        stitchcommon::row_rays(params.rotation, int(params.mode), columns, rows[std::size_t(j)], rays.data());
        for (int i = 0; i < grid_width; ++i) {
            const float *ray = rays.data() + std::size_t(i) * 3;
            const cube_point point =
                ray_to_cube(ray[0], ray[1], ray[2], params.cube_offset, params.cube_focal, params.cube_centre);
            // A single point off the cube layout gives up the whole grid, so sample_mesh starts
            // from a cell inside the mesh.
            if (!inside_cube(point))
                return false;
            *out++ = point;
        }
    }
    return true;
}

// Blends the four mesh entries around the point; u = 10.25 mixes columns 10 and 11 at 0.25.
// Positions are blended regardless of their weights, and neighbours are taken by layout position,
// even across the border between two faces.
node_value sample_mesh(const stitch_mesh &mesh, cube_point point, int bit_depth)
{
    const int col = static_cast<int>(std::floor(static_cast<double>(point.u)));
    const int row = static_cast<int>(std::floor(static_cast<double>(point.v)));
    const float fx = point.u - static_cast<float>(col);
    const float fy = point.v - static_cast<float>(row);
    const int shift = kMaxBitDepth - bit_depth;
    const decoded_entry e00 = decode(mesh, row, col, shift);
    const decoded_entry e01 = decode(mesh, row, col + 1, shift);
    const decoded_entry e10 = decode(mesh, row + 1, col, shift);
    const decoded_entry e11 = decode(mesh, row + 1, col + 1, shift);
    node_value node;
    node.x = bilinear(e00.x, e01.x, e10.x, e11.x, fx, fy);
    node.y = bilinear(e00.y, e01.y, e10.y, e11.y, fx, fy);
    // Rounding to whole levels makes a weight under one half exactly zero, which is what
    // group_touched tests for.
    node.weight = std::round(bilinear(e00.weight, e01.weight, e10.weight, e11.weight, fx, fy));
    return node;
}

// Walks the blocks in overlapping tiles and adds up their counts, so whatever two tiles share is
// counted twice. With 60 blocks, tiles of 25 and an overlap of 5, the columns are [0, 25), [20,
// 45) and [40, 60).
std::int64_t fetch_count(const std::vector<node_value> &nodes, const stitch_model_params &params,
                         const map_geometry &geometry)
{
    const int wb = geometry.block_width, hb = geometry.block_height;
    const int tile_w = int(params.max_tile_width), tile_h = int(params.max_tile_height);
    const int overlap_w = int(params.horz_tile_overlap), overlap_h = int(params.vert_tile_overlap);
    std::int64_t count = 0;
    for (int r0 = 0;;) {
        const int r1 = std::min(r0 + tile_h, hb);
        for (int c0 = 0;;) {
            const int c1 = std::min(c0 + tile_w, wb);
            count += tile_fetch(nodes, geometry, c0, c1, r0, r1);
            // The exit has to come before the step back by the overlap; otherwise the last tile
            // would be repeated without end.
            if (c1 >= wb)
                break;
            c0 = c1 - overlap_w;
        }
        if (r1 >= hb)
            break;
        r0 = r1 - overlap_h;
    }
    return count;
}

// Every failure returns before the camera loop, so the maps are either left as they were or filled
// for all cameras. With no cameras the result is ok and the count 0.
coordinate_maps_result build_coordinate_maps(const stitch_model_params &params, const map_geometry &geometry,
                                             std::vector<camera_maps> &maps)
{
    if (const model_status status = check_geometry(params, geometry); status != model_status::ok)
        return failed(status);
    if (const model_status status = check_maps(params, geometry, maps); status != model_status::ok)
        return failed(status);

    const int gw = geometry.grid_width(), gh = geometry.grid_height();
    // The cube points depend on the output projection alone, so they are computed once and shared
    // by the cameras.
    std::vector<cube_point> cube(std::size_t(gw) * std::size_t(gh));
    if (!project_grid_to_cube(params, gw, gh, geometry.margin, cube.data()))
        return failed(model_status::transform_failed);

    std::int64_t total = 0;
    // Overwritten in full for each camera; the two fills and the fetch count must run before the
    // next camera replaces the values.
    std::vector<node_value> nodes(cube.size());
    for (std::uint32_t c = 0; c < params.num_cameras; ++c) {
        const stitch_mesh &mesh = *params.mesh[c];
        for (std::size_t k = 0; k < cube.size(); ++k)
            nodes[k] = sample_mesh(mesh, cube[k], int(params.bit_depth));
        fill_luma_map(nodes, geometry, maps[c].luma.data());
        fill_chroma_maps(nodes, geometry, maps[c]);
        total += fetch_count(nodes, params, geometry);
    }
    return {model_status::ok, total};
}

} // namespace stitchmodel
