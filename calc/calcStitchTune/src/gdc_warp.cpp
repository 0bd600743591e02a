/*
 * Warps a planar frame in integer arithmetic, from a sparse mesh to filtered samples. A
 * configuration is built first: it checks the mesh, precomputes the cell geometry with its
 * reciprocal areas, and points to the shared filter tables. For each output sample the warp then
 * interpolates a source position, writes a fill value if it lies outside the source, and otherwise
 * filters the samples around it. All three planes go through the same loop, chroma with full-size
 * positions that are halved just before filtering. The configuration borrows the mesh points, so
 * their buffer must outlive it.
 */
#include "gdc_warp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace stitchtune {

namespace {

// In 1/16 pixel, so 262128 / 16 = 16383 whole pixels in either direction.
constexpr std::int64_t kPositionLimit = 262128;

// Coefficients are in 1/512. The single 511 of row 0 still reproduces every 8-bit sample, because
// (511 v + 256) >> 9 equals v for v from 0 to 255; 255 gives 130561 >> 9 = 255.
constexpr std::int16_t kHorizontalRows[17][kHorizontalTaps] = {
    {0, 0, 0, 511, 0, 0, 0, 0},           {-1, 3, -12, 511, 14, -4, 1, 0},     {-2, 6, -23, 509, 28, -8, 2, 0},
    {-2, 9, -33, 503, 44, -12, 3, 0},     {-3, 11, -41, 496, 61, -16, 4, 0},   {-3, 13, -48, 488, 79, -21, 5, -1},
    {-3, 14, -54, 477, 98, -25, 7, -2},   {-4, 16, -59, 465, 118, -30, 8, -2}, {-4, 17, -63, 451, 138, -35, 9, -1},
    {-4, 18, -66, 437, 158, -39, 10, -2}, {-4, 18, -68, 421, 180, -44, 11, -2}, {-4, 18, -69, 404, 201, -48, 13, -3},
    {-4, 18, -70, 386, 222, -52, 14, -2}, {-4, 18, -70, 368, 244, -56, 15, -3}, {-4, 18, -69, 348, 265, -59, 16, -3},
    {-4, 18, -67, 329, 286, -63, 16, -3}, {-3, 17, -65, 307, 307, -65, 17, -3}};

constexpr std::int16_t kVerticalRows[17][kVerticalTaps] = {
    {0, 0, 511, 0, 0, 0},        {3, -12, 511, 13, -3, 0},    {6, -22, 507, 28, -7, 0},   {8, -32, 502, 44, -11, 1},
    {10, -40, 495, 61, -15, 1},  {11, -47, 486, 79, -19, 2},  {12, -53, 476, 98, -24, 3}, {13, -58, 464, 117, -28, 4},
    {14, -62, 451, 137, -33, 5}, {15, -65, 437, 157, -38, 6}, {15, -67, 420, 179, -42, 7}, {15, -68, 404, 200, -46, 7},
    {14, -68, 386, 221, -50, 9}, {14, -68, 367, 243, -54, 10}, {14, -67, 348, 264, -58, 11}, {13, -66, 328, 286, -61, 12},
    {13, -63, 306, 306, -63, 13}};

// Rows 0..16 as given, row 32 - p the reverse of row p.
template <int Taps>
struct filter_table {
    std::int16_t rows[kFilterPhases][Taps] = {};
    explicit filter_table(const std::int16_t (&fixed)[17][Taps])
    {
        for (int p = 0; p <= 16; ++p)
            for (int t = 0; t < Taps; ++t) {
                rows[p][t] = fixed[p][t];
                // A position f short of the next sample mirrors one f past this sample, so row 30
                // is row 2 reversed. Row 16 is written in both directions and must therefore be
                // symmetric.
                rows[32 - p][Taps - 1 - t] = fixed[p][t];
            }
    }
};

int log2_of(std::int32_t value)
{
    int bits = 0;
    // Rounds up to the next power of two and then compares: 16 gives 4, while 24 stops at 32 and
    // gives -1. Zero and negative values also give -1.
    while ((1 << bits) < value && bits < 30)
        ++bits;
    return (1 << bits) == value ? bits : -1;
}

// One plane of a frame.
struct plane_view {
    std::uint8_t *data = nullptr;
    std::int64_t stride = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Rounded (magnitude x reciprocal) >> shift with the sign of value, clamped to the position range.
std::int64_t scaled_position(std::int64_t value, std::uint32_t reciprocal, int shift)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic is defined for the smallest int64 too. Working on the
    // magnitude makes x and -x round to mirrored results.
    const std::uint64_t magnitude = negative ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::uint64_t high = 0, low = 0;
    wide_multiply(magnitude, reciprocal, high, low);
    // (high 2^60 + low + 2^(shift - 1)) >> shift, for shift up to 60.
    const unsigned __int128 rounded =
        ((static_cast<unsigned __int128>(high) << 60) + low + (static_cast<unsigned __int128>(1) << (shift - 1))) >> shift;
    // The limit is applied while the value is still 128 bits wide, since the cast could otherwise
    // cut off high bits.
    const std::int64_t result = rounded > static_cast<unsigned __int128>(kPositionLimit)
                                    ? kPositionLimit
                                    : static_cast<std::int64_t>(rounded);
    return std::clamp<std::int64_t>(negative ? -result : result, -kPositionLimit, kPositionLimit);
}

// The filtered sample at a position in 1/16 pixel of the plane.
std::uint8_t filtered_sample(const plane_view &plane, std::int64_t x16, std::int64_t y16, const gdc_config &config)
{
    // The callers pass positions that are not negative. For x16 = 50 the sample is 3 and the
    // fraction 2/16.
    const std::int32_t x = std::int32_t(x16 >> 4), y = std::int32_t(y16 >> 4);
    // The tables are in 1/32 pixel and positions in 1/16, so the fraction is doubled and only even
    // rows up to 30 are used.
    const std::int16_t *h = (*config.hfilter)[2 * (x16 & 15)];
    const std::int16_t *v = (*config.vfilter)[2 * (y16 & 15)];
    std::int64_t sum = 0;
    // The window spans x - 3 to x + 4 and y - 2 to y + 3; only when all of it is inside can the
    // clamping below be skipped. Both paths must keep the same arithmetic, or a seam would show
    // near the borders.
    if (x >= 3 && x + 4 < plane.width && y >= 2 && y + 3 < plane.height) {
        // The whole window inside the plane.
        const std::uint8_t *row = plane.data + (y - 2) * plane.stride + (x - 3);
        for (int r = 0; r < kVerticalTaps; ++r, row += plane.stride) {
            std::int32_t horizontal = 0;
            for (int t = 0; t < kHorizontalTaps; ++t)
                horizontal += std::int32_t(row[t]) * h[t];
            // Each row is rounded back to sample scale but not clamped, so overshoot from negative
            // taps can still cancel in the vertical pass. Only the final result is limited to
            // 0..255.
            sum += ((horizontal + 256) >> 9) * v[r];
        }
        return static_cast<std::uint8_t>(std::clamp<std::int64_t>((sum + 256) >> 9, 0, 255));
    }
    std::int32_t columns[kHorizontalTaps];
    // Taps beyond the plane repeat its edge samples; x = 0 reads columns 0, 0, 0, 0, 1, 2, 3, 4 in
    // a plane wide enough.
    for (int t = 0; t < kHorizontalTaps; ++t)
        columns[t] = std::clamp(x - 3 + t, 0, plane.width - 1);
    for (int r = 0; r < kVerticalTaps; ++r) {
        const std::uint8_t *row = plane.data + std::clamp(y - 2 + r, 0, plane.height - 1) * plane.stride;
        std::int64_t horizontal = 0;
        for (int t = 0; t < kHorizontalTaps; ++t)
            horizontal += std::int64_t(row[columns[t]]) * h[t];
        sum += ((horizontal + 256) >> 9) * v[r];
    }
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>((sum + 256) >> 9, 0, 255));
}

// Warps one plane; subsampled planes are evaluated at full-size positions (2c, 2r).
int warp_plane(const plane_view &source, std::int32_t full_src_width, std::int32_t full_src_height,
               const plane_view &output, bool subsampled, std::uint8_t fill, const gdc_config &config)
{
    if (!source.data || !output.data || !config.mesh || source.width < 1 || source.height < 1)
        return -1;
    const mesh_geometry &g = config.geometry;
    const int shift = subsampled ? 1 : 0;
    for (std::int32_t r = 0; r < output.height; ++r) {
        std::uint8_t *out = output.data + r * output.stride;
        const std::int32_t y = std::min(r << shift, g.height - 1);
        for (std::int32_t c = 0; c < output.width; ++c) {
            const std::int32_t x = std::min(c << shift, g.width - 1);
            const mesh_position p =
                interpolate_mesh_point(g, config.mesh, config.mesh_row_stride, x, y, x, y, 0);
            // The test uses full-size positions and the full source size for chroma as well, so
            // luma and chroma share one border. Positions up to 15/16 past the last pixel still
            // count as inside.
            if (p.x < 0 || p.y < 0 || (p.x >> 4) >= full_src_width || (p.y >> 4) >= full_src_height) {
                out[c] = fill;
                continue;
            }
            // Halving a full-size position gives the chroma position in the same 1/16 units: 100,
            // or 6.25 pixels, becomes 50, or 3.125 chroma samples.
            out[c] = filtered_sample(source, p.x >> shift, p.y >> shift, config);
        }
    }
    return 0;
}

plane_view plane_of(const algVIDEO_FRAME_S &frame, int index)
{
    plane_view plane;
    plane.data = static_cast<std::uint8_t *>(frame.pVirAddr[index]);
    plane.stride = frame.u32Stride[index];
    // Odd sizes round up, so a width of 5 has 3 chroma columns.
    plane.width = std::int32_t(index == 0 ? frame.u32Width : (frame.u32Width + 1) / 2);
    plane.height = std::int32_t(index == 0 ? frame.u32Height : (frame.u32Height + 1) / 2);
    return plane;
}

} // namespace

const horizontal_filter &gdc_hfilter_table()
{
    // Built on the first call and kept until the program ends, so configurations can hold its
    // address.
    static const filter_table<kHorizontalTaps> table(kHorizontalRows);
    return table.rows;
}

const vertical_filter &gdc_vfilter_table()
{
    static const filter_table<kVerticalTaps> table(kVerticalRows);
    return table.rows;
}

bool make_mesh_geometry(std::int32_t width, std::int32_t height, std::int32_t cell_width, std::int32_t cell_height,
                        mesh_geometry &g)
{
    const int log_w = log2_of(cell_width), log_h = log2_of(cell_height);
    if (width < 1 || height < 1 || log_w < 0 || log_h < 0)
        return false;
    g.width = width;
    g.height = height;
    g.cell_width = cell_width;
    g.cell_height = cell_height;
    g.log2_cell_width = log_w;
    g.log2_cell_height = log_h;
    g.columns = mesh_points(width, cell_width);
    g.rows = mesh_points(height, cell_height);
    // The last cell ends at the last pixel, not at the next cell border: width 1920 with 16-pixel
    // cells leaves 1919 % 16 = 15. A remainder of 0 becomes a full cell, which also keeps the
    // divisions below from dividing by zero.
    g.last_cell_width = (width - 1) % cell_width == 0 ? cell_width : (width - 1) % cell_width;
    g.last_cell_height = (height - 1) % cell_height == 0 ? cell_height : (height - 1) % cell_height;
    const std::uint64_t one = std::uint64_t(1) << 30;
    // The reciprocals replace a division per pixel: a 16 x 16 cell gives 2^30 / 256 = 4194304, a
    // 15 x 16 one 4473924.
    g.reciprocal_area[kFullCell] = std::uint32_t(one / std::uint64_t(cell_width * cell_height));
    g.reciprocal_area[kLastColumnCell] = std::uint32_t(one / std::uint64_t(cell_height * g.last_cell_width));
    g.reciprocal_area[kLastRowCell] = std::uint32_t(one / std::uint64_t(cell_width * g.last_cell_height));
    g.reciprocal_area[kLastCornerCell] = std::uint32_t(one / std::uint64_t(g.last_cell_width * g.last_cell_height));
    return true;
}

bool gdc_config_from_mesh(gdc_config *config, const camera_mesh *mesh, int mesh_row_stride)
{
    if (!config || !mesh)
        return false;
    *config = gdc_config();
    config->src_width = mesh->src_width;
    config->src_height = mesh->src_height;
    config->out_width = mesh->width;
    config->out_height = mesh->height;
    config->hfilter = &gdc_hfilter_table();
    config->vfilter = &gdc_vfilter_table();
    config->mesh = mesh->data;
    config->mesh_row_stride = mesh_row_stride;
    // The fields above are already filled when a check fails, so the return value alone tells
    // whether config can be used.
    if (!make_mesh_geometry(mesh->width, mesh->height, mesh->cell_width, mesh->cell_height, config->geometry))
        return false;
    const mesh_geometry &g = config->geometry;
    // Each point takes 8 bytes, so an output 1920 wide with 16-pixel cells needs 121 points and a
    // stride of at least 968.
    return mesh->data && mesh->points_per_row >= g.columns && mesh->rows >= g.rows
           && std::int64_t(mesh_row_stride) >= std::int64_t(g.columns) * 8;
}

cell_edge cell_edge_info(const mesh_geometry &g, std::int32_t x, std::int32_t y)
{
    cell_edge edge;
    // Rounding up puts a pixel on a cell border with the cell to its left: for width 1920, x =
    // 1904 gives 120 of 121 and x = 1905 gives 121. The minimum of 2 lets x = 0 count as last
    // column when there is only one cell across.
    edge.last_column = std::max(((x + g.cell_width - 1) >> g.log2_cell_width) + 1, 2) == g.columns;
    edge.last_row = std::max(((y + g.cell_height - 1) >> g.log2_cell_height) + 1, 2) == g.rows;
    // The enum values act as bits, so last column and last row together give 3, the corner cell.
    edge.kind = cell_kind((edge.last_column ? kLastColumnCell : 0) | (edge.last_row ? kLastRowCell : 0));
    return edge;
}

void wide_multiply(std::uint64_t a, std::uint64_t b, std::uint64_t &high, std::uint64_t &low)
{
    // The split is at bit 60, not 64; scaled_position joins the halves with the same 60.
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    high = static_cast<std::uint64_t>(product >> 60);
    low = static_cast<std::uint64_t>(product & ((static_cast<unsigned __int128>(1) << 60) - 1));
}

mesh_position interpolate_mesh_point(const mesh_geometry &g, const std::int32_t *mesh, std::int64_t row_stride,
                                     std::int32_t cell_x, std::int32_t cell_y, std::int64_t x, std::int64_t y,
                                     int scale_bits)
{
    const cell_edge edge = cell_edge_info(g, cell_x, cell_y);
    // The cap keeps j + 1 a valid mesh column, as the right-hand points are read even when their
    // weight is 0.
    const std::int32_t j = std::min(cell_x >> g.log2_cell_width, g.columns - 2);
    const std::int32_t i = std::min(cell_y >> g.log2_cell_height, g.rows - 2);
    std::int64_t x0 = std::int64_t(j) * g.cell_width, x1 = std::int64_t(j + 1) * g.cell_width;
    std::int64_t y0 = std::int64_t(i) * g.cell_height, y1 = std::int64_t(i + 1) * g.cell_height;
    // This shortening must follow the same flag that picks the reciprocal, or the weights would
    // not add up to the area divided by.
    if (edge.last_column)
        x1 = std::min<std::int64_t>(x1, g.width - 1);
    if (edge.last_row)
        y1 = std::min<std::int64_t>(y1, g.height - 1);
    x0 <<= scale_bits;
    x1 <<= scale_bits;
    y0 <<= scale_bits;
    y1 <<= scale_bits;

    const auto *bytes = reinterpret_cast<const std::uint8_t *>(mesh);
    // The stride is in bytes, so rows are stepped on a byte pointer; the factor 2 skips whole (x,
    // y) pairs.
    const auto *top = reinterpret_cast<const std::int32_t *>(bytes + i * row_stride) + 2 * j;
    const auto *bottom = reinterpret_cast<const std::int32_t *>(bytes + (i + 1) * row_stride) + 2 * j;
    // Weights up to (2 x 16 x 256)^2 and points up to 2^31: every sum stays below 2^62.
    const std::int64_t w00 = (x1 - x) * (y1 - y), w01 = (x - x0) * (y1 - y);
    // Each corner is weighted by the area opposite it. Outside the cell some weights turn
    // negative, which continues the cell's surface, and their sum stays the cell area.
    const std::int64_t w10 = (x1 - x) * (y - y0), w11 = (x - x0) * (y - y0);
    const std::int64_t sx = w00 * top[0] + w01 * top[2] + w10 * bottom[0] + w11 * bottom[2];
    const std::int64_t sy = w00 * top[1] + w01 * top[3] + w10 * bottom[1] + w11 * bottom[3];
    const std::uint32_t reciprocal = g.reciprocal_area[edge.kind];
    // Scaling both axes multiplies the area by 2^(2 scale_bits), hence 30 for whole pixels and 38
    // for 1/16 pixel.
    const int shift = 30 + 2 * scale_bits;
    return {scaled_position(sx, reciprocal, shift), scaled_position(sy, reciprocal, shift)};
}

int lut_hw_warp_frame(const algVIDEO_FRAME_S *source, algVIDEO_FRAME_S *output, const gdc_config *config,
                      int mesh_index)
{
    if (!source || !output || !config) {
        std::printf("Empty lut_hw_warp_frame parameter.\n");
        return -1;
    }
    // Sizes are compared in 64 bits so that a large unsigned width cannot match a negative one.
    if (mesh_index != 0 || source->enPixelFormat != PIXEL_FORMAT_YUV_PLANAR_420
        || output->enPixelFormat != PIXEL_FORMAT_YUV_PLANAR_420 || std::int64_t(source->u32Width) != config->src_width
        || std::int64_t(source->u32Height) != config->src_height
        || std::int64_t(output->u32Width) != config->out_width
        || std::int64_t(output->u32Height) != config->out_height || !config->hfilter || !config->vfilter) {
        std::printf("lut_hw_warp_frame: the frames do not match the configuration.\n");
        return -1;
    }
    const std::int32_t w = config->src_width, h = config->src_height;
    // Source and output need separate buffers, because the filter reads neighbours that an
    // in-place warp would already have overwritten. A later plane that fails leaves the earlier
    // ones written.
    if (warp_plane(plane_of(*source, 0), w, h, plane_of(*output, 0), false, 0, *config) != 0)
        return -1;
    // This is 128, neutral chroma, which together with the Y fill of 0 makes outside pixels black.
    const std::uint8_t chroma_fill = std::uint8_t((128 << 8) / 256);
    if (warp_plane(plane_of(*source, 1), w, h, plane_of(*output, 1), true, chroma_fill, *config) != 0)
        return -1;
    return warp_plane(plane_of(*source, 2), w, h, plane_of(*output, 2), true, chroma_fill, *config);
}

} // namespace stitchtune
