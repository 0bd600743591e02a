/*
 * Joins two planar 4:2:0 frames side by side, with a linear cross-fade inside the columns they
 * share. Bld_Func checks the frames against the seam, cuts the shared columns out of both, fades
 * the two cuts into a third frame and assembles the output from left, blend and right. The helpers
 * do no range checks of their own on frame sizes, so they depend on Bld_Func having done them.
 * Pixels are handled one at a time, with chroma looked up at half resolution.
 */
#include "blending.h"

#include <algorithm>
#include <cstdio>

namespace stitchtune {

namespace {

// The defaults are black with neutral chroma. The 32-bit members leave room for the products in
// mix.
struct pixel {
    std::uint32_t y = 0;
    std::uint32_t u = 128;
    std::uint32_t v = 128;
};

std::size_t luma_at(const yuv_frame &f, int row, int column)
{
    return std::size_t(row) * std::size_t(f.stride(0)) + std::size_t(column);
}

// Four luma pixels share one chroma sample: row 5, column 7 uses chroma row 2, column 3.
std::size_t chroma_at(const yuv_frame &f, int row, int column)
{
    return std::size_t(row / 2) * std::size_t(f.stride(1)) + std::size_t(column / 2);
}

pixel read_pixel(const yuv_frame &f, int row, int column)
{
    const std::size_t c = chroma_at(f, row, column);
    return {f.plane(0)[luma_at(f, row, column)], f.plane(1)[c], f.plane(2)[c]};
}

// The shared chroma sample is rewritten for each of its luma pixels, so the last one visited,
// normally the odd row and odd column, decides its value.
void write_pixel(yuv_frame &f, int row, int column, const pixel &p)
{
    const std::size_t c = chroma_at(f, row, column);
    f.plane(0)[luma_at(f, row, column)] = std::uint8_t(p.y);
    f.plane(1)[c] = std::uint8_t(p.u);
    f.plane(2)[c] = std::uint8_t(p.v);
}

// w is the share of the right image in 1/65536. For 100 and 200 with w = 32768 the sum with
// rounding is 9863068, which shifts down to 150. At w = 0 an 8-bit left value comes back
// unchanged.
std::uint32_t mix(std::uint32_t left, std::uint32_t right, std::uint32_t w)
{
    const std::uint32_t value = (left * (65535u - w) + right * w + 32768u) >> 16;
    return std::min(value, 65535u);
}

} // namespace

void crop_columns(const yuv_frame &source, yuv_frame &crop, int first_column)
{
    const int rows = std::min(source.height(), crop.height());
    for (int r = 0; r < rows; ++r)
        for (int d = 0; d < crop.width(); ++d) {
            const int column = first_column + d;
            // Columns beyond the source are filled with black instead of being read.
            write_pixel(crop, r, d, column >= 0 && column < source.width() ? read_pixel(source, r, column) : pixel());
        }
}

void blend_overlap(const yuv_frame &left, const yuv_frame &right, yuv_frame &out, const blend_settings &s)
{
    for (int r = 0; r < s.height; ++r)
        for (int j = 0; j < s.overlap_width; ++j) {
            if (j < s.start) {
                write_pixel(out, r, j, read_pixel(left, r, j));
            } else if (j < s.end) {
                // The first blended column has weight 0 and is still pure left. A blend of 4
                // columns has step 16384 and weights 0, 16384, 32768 and 49152.
                const std::uint32_t w = std::min<std::uint32_t>(std::uint32_t(j - s.start) * s.step, 65535u);
                const pixel a = read_pixel(left, r, j), b = read_pixel(right, r, j);
                write_pixel(out, r, j, {mix(a.y, b.y, w), mix(a.u, b.u, w), mix(a.v, b.v, w)});
            } else {
                write_pixel(out, r, j, read_pixel(right, r, j));
            }
        }
}

void join_images(const yuv_frame &left, const yuv_frame &blended, const yuv_frame &right, yuv_frame &out,
                 int seam_column)
{
    const int overlap = blended.width();
    const int width = std::min(out.width(), seam_column + right.width());
    for (int r = 0; r < out.height(); ++r)
        for (int column = 0; column < width; ++column) {
            // Column 0 of the right image lies at seam_column, so its first overlap columns are
            // skipped in favour of the blended ones.
            if (column < seam_column)
                write_pixel(out, r, column, read_pixel(left, r, column));
            else if (column < seam_column + overlap)
                write_pixel(out, r, column, read_pixel(blended, r, column - seam_column));
            else
                write_pixel(out, r, column, read_pixel(right, r, column - seam_column));
        }
}

int Bld_Func(const yuv_frame *left, const yuv_frame *right, yuv_frame *out, const blend_seam_cfg *seam)
{
    if (!left || !right || !out || !seam) {
        std::printf("Empty Bld_Func parameter.\n");
        return -1;
    }
    const int overlap = seam->overlap_width, height = seam->height;
    // These conditions keep the later reads and writes inside the frames; the output must be
    // exactly seam_column plus the right width.
    if (overlap < 1 || height < 1 || seam->seam_column < 0 || seam->seam_column + overlap > left->width()
        || overlap > right->width() || left->height() < height || right->height() < height
        || out->height() != height || out->width() != seam->seam_column + right->width()
        || seam->pixel_format != PIXEL_FORMAT_YUV_PLANAR_420 || seam->bit_width != 8) {
        std::printf("Bld_Func: the frames do not match the seam.\n");
        return -1;
    }
    yuv_frame left_crop, right_crop, blended;
    if (!left_crop.init(overlap, height) || !right_crop.init(overlap, height) || !blended.init(overlap, height)) {
        std::printf("Bld_Func: the work frames cannot be set up.\n");
        return -1;
    }
    crop_columns(*left, left_crop, seam->seam_column);
    crop_columns(*right, right_crop, 0);

    blend_settings settings;
    settings.overlap_width = overlap;
    settings.height = height;
    settings.start = seam->blend_start;
    settings.end = seam->blend_end;
    if (seam->enBlend == 0) {
        // An empty blend range turns the fade into a hard cut at blend_start.
        settings.end = settings.start;
    } else if (seam->enBlend != 1) {
        std::printf("error enBlend\n");
        return -1;
    }
    // The test avoids a division by zero for a hard cut. A width of 1 gives 65536, which wraps to
    // 0 in 16 bits, but that single column has weight 0 anyway.
    if (settings.end > settings.start)
        settings.step = std::uint16_t(65536 / (settings.end - settings.start));
    blend_overlap(left_crop, right_crop, blended, settings);
    join_images(*left, blended, *right, *out, seam->seam_column);
    return 0;
}

} // namespace stitchtune
