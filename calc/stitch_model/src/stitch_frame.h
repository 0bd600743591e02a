#pragma once

// The model's pictures: planar 4:2:0 frames of 16-bit samples (bit_depth significant bits,
// right-aligned) and the five-plane weighted frames of the per-camera transform outputs and the
// pyramid levels. A luma plane holds width x height samples, every other plane
// (height x (width / 2)) / 2; sample (r, c) of a chroma-resolution plane lies at r x (width / 2) + c.
// The records own their planes; the release operations free them and allow a new allocation.

#include "model_status.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace stitchmodel {

using sample_plane = std::unique_ptr<std::uint16_t[]>;
using flag_plane = std::unique_ptr<std::uint8_t[]>;

struct stitch_frame {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    sample_plane y;
    sample_plane u;
    sample_plane v;
};

struct stitch_weighted_frame {
    sample_plane y;
    sample_plane u;
    sample_plane v;
    sample_plane alpha;  // blend weight, one per chroma sample
    flag_plane present;  // 1 where a source pixel exists, one per chroma sample
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

constexpr std::size_t luma_samples(std::size_t width, std::size_t height)
{
    return width * height;
}
constexpr std::size_t chroma_samples(std::size_t width, std::size_t height)
{
    return (height * (width / 2)) / 2;
}

// Allocates the planes zero-filled (std::bad_alloc when memory runs out; planes allocated
// before stay in the record) and sets the size. A height or width beyond the 16 bits of the
// size fields is refused before anything changes, as std::bad_array_new_length (a
// std::bad_alloc). A null frame has no effect.
void frame_alloc(std::uint32_t height, std::uint32_t width, stitch_frame *frame);
void frame_release(stitch_frame *frame);
bool frame_is_valid(const stitch_frame *frame);

// Copies the whole source into the allocated destination, every sample shifted left by shift
// (kept to 16 bits), and gives the destination the source's size. No effect when a plane is
// missing; internal_error for a negative shift or a destination smaller than the source.
model_status frame_copy_shift(const stitch_frame *src, int shift, stitch_frame *dst);
// frame_alloc of the destination at the source's size, then frame_copy_shift.
model_status frame_clone_shift(const stitch_frame *src, int shift, stitch_frame *dst);
// Copies the rectangle (src_x, src_y, width, height) of the source to (dst_x, dst_y), samples
// shifted left by shift. Coordinates and sizes must be even and inside both frames, else
// internal_error quoting the failed condition and nothing is copied. No effect when a plane
// is missing.
model_status frame_copy_region(const stitch_frame *src, int src_x, int src_y, int width, int height, int dst_x,
                               int dst_y, int shift, stitch_frame *dst);

void wframe_alloc(std::uint32_t height, std::uint32_t width, stitch_weighted_frame *frame);
void wframe_release(stitch_weighted_frame *frame);
bool wframe_is_valid(const stitch_weighted_frame *frame);
// As frame_copy_shift for y, u, v and alpha; present is copied unshifted. No effect unless
// both frames are valid.
model_status wframe_copy_shift(const stitch_weighted_frame *src, int shift, stitch_weighted_frame *dst);
model_status wframe_clone_shift(const stitch_weighted_frame *src, int shift, stitch_weighted_frame *dst);

} // namespace stitchmodel
