#pragma once

// Joining two warped frames at one seam, blended over a range of the shared columns or cut hard.

#include "yuv_frame.h"

#include <cstdint>

namespace stitchtune {

struct blend_seam_cfg {
    std::int32_t left_width = 0;
    std::int32_t right_width = 0;
    std::int32_t height = 0;
    std::int32_t out_width = 0;
    std::int32_t out_height = 0;
    std::int32_t overlap_width = 0;
    std::int32_t seam_column = 0; // in the left frame
    std::int32_t blend_start = 0;
    std::int32_t blend_end = 0;
    std::int32_t bit_width = 8;
    std::int32_t pixel_format = 16;
    std::int32_t enBlend = 1; // 1 blend, 0 hard seam at blend_start
};

struct blend_settings {
    std::int32_t overlap_width = 0;
    std::int32_t height = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::uint16_t step = 0; // 65536 / (end - start), kept in 16 bits
};

// The overlap columns of source from first_column on into crop; columns beyond the source are
// Y 0 and U, V 128.
void crop_columns(const yuv_frame &source, yuv_frame &crop, int first_column);
// Left below start, a weighted mix from start to below end, right from end on.
void blend_overlap(const yuv_frame &left, const yuv_frame &right, yuv_frame &out, const blend_settings &settings);
// left up to the seam column, the blended overlap, then right after its overlap.
void join_images(const yuv_frame &left, const yuv_frame &blended, const yuv_frame &right, yuv_frame &out,
                 int seam_column);

// Joins left and right at the seam into out. 0, or -1 for a null pointer ("Empty Bld_Func
// parameter.\n"), an enBlend other than 0 or 1 ("error enBlend\n"), frames that do not match
// the seam, or work frames that cannot be set up.
int Bld_Func(const yuv_frame *left, const yuv_frame *right, yuv_frame *out, const blend_seam_cfg *seam);

} // namespace stitchtune
