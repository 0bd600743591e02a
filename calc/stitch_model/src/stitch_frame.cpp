/*
 * Allocates, frees and copies the planar frames, with one set of operations for three-plane frames
 * and one for weighted frames. Plane lengths are worked out from the stored width and height, so
 * the size fields also state how much a destination can hold. Whole-frame copies go through one
 * shared template, which moves y, u and v but leaves the size alone; the callers set it once the
 * copy has succeeded. The clone operations allocate first and then copy. Missing planes make a
 * copy do nothing and still report ok, so a caller who must know has to test validity first.
 */
#include "stitch_frame.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace stitchmodel {

namespace {

constexpr int kSampleBits = 16;

// The size fields hold 16 bits: a larger size is no frame of the model's and is refused as one
// that cannot be allocated (std::bad_array_new_length, a std::bad_alloc), the frame unchanged,
// where its truncation would leave planes smaller than the size the caller works with.
void check_size(std::uint32_t height, std::uint32_t width)
{
    // A width of 65536 would be stored as 0 and give empty planes, so the test runs on the 32-bit
    // arguments before any narrowing.
    constexpr std::uint32_t kLargest = std::numeric_limits<std::uint16_t>::max();
    if (height > kLargest || width > kLargest)
        throw std::bad_array_new_length();
}

// The trailing parentheses set every sample to 0. A count of 0 still yields a non-null pointer, so
// an allocated frame of size 0 counts as valid.
sample_plane zeroed_samples(std::size_t count)
{
    return sample_plane(new std::uint16_t[count]());
}

// count samples of src, shifted left by shift and kept to 16 bits, into dst.
void copy_samples(const std::uint16_t *src, std::size_t count, int shift, std::uint16_t *dst)
{
    if (shift == 0) {
        std::memcpy(dst, src, count * sizeof(std::uint16_t));
        return;
    }
    // Shifts of 32 or more are undefined for a 32-bit value, and from 16 up no source bit stays in
    // the low 16, so zeros are written directly.
    if (shift >= kSampleBits) {
        std::fill(dst, dst + count, std::uint16_t(0));
        return;
    }
    // Bits above the sixteenth are dropped, not saturated: with shift 6, 1023 becomes 65472 but
    // 1024 becomes 0.
    for (std::size_t k = 0; k < count; ++k)
        dst[k] = static_cast<std::uint16_t>(std::uint32_t(src[k]) << shift);
}

// Compares sample counts, not each dimension: an 8 x 4 source fits a 4 x 8 destination, with 32
// luma and 8 chroma samples on both sides. That suffices because planes have no row padding and
// the destination takes over the source's size after the copy.
bool holds(std::uint16_t dst_width, std::uint16_t dst_height, std::uint16_t src_width, std::uint16_t src_height)
{
    return luma_samples(dst_width, dst_height) >= luma_samples(src_width, src_height) &&
           chroma_samples(dst_width, dst_height) >= chroma_samples(src_width, src_height);
}

bool has_planes(const stitch_frame *frame)
{
    return frame && frame->y && frame->u && frame->v;
}

// The y, u and v planes of src shifted into dst, for both frame kinds; dst keeps its size.
template <class Frame>
model_status copy_yuv(const Frame &src, int shift, Frame &dst)
{
    STITCH_MODEL_REQUIRE(shift >= 0);
    STITCH_MODEL_REQUIRE(holds(dst.width, dst.height, src.width, src.height));
    // Lengths come from the source, so samples of a larger destination beyond them keep their old
    // values.
    const std::size_t chroma = chroma_samples(src.width, src.height);
    copy_samples(src.y.get(), luma_samples(src.width, src.height), shift, dst.y.get());
    copy_samples(src.u.get(), chroma, shift, dst.u.get());
    copy_samples(src.v.get(), chroma, shift, dst.v.get());
    return model_status::ok;
}

template <class Frame>
void take_size(const Frame &src, Frame &dst)
{
    dst.width = src.width;
    dst.height = src.height;
}

} // namespace

void frame_alloc(std::uint32_t height, std::uint32_t width, stitch_frame *frame)
{
    if (!frame)
        return;
    // Must come before the first assignment, so that a refused size leaves the frame as it was.
    check_size(height, width);
    frame->width = static_cast<std::uint16_t>(width);
    frame->height = static_cast<std::uint16_t>(height);
    frame->y = zeroed_samples(luma_samples(frame->width, frame->height));
    frame->u = zeroed_samples(chroma_samples(frame->width, frame->height));
    frame->v = zeroed_samples(chroma_samples(frame->width, frame->height));
}

void frame_release(stitch_frame *frame)
{
    if (!frame)
        return;
    // Width and height keep their values; only the missing planes mark the frame as released.
    frame->y.reset();
    frame->u.reset();
    frame->v.reset();
}

bool frame_is_valid(const stitch_frame *frame)
{
    return has_planes(frame);
}

model_status frame_copy_shift(const stitch_frame *src, int shift, stitch_frame *dst)
{
    if (!has_planes(src) || !has_planes(dst))
        return model_status::ok;
    // The capacity check inside reads dst's old size, so the new size may be stored only
    // afterwards, and only on success.
    const model_status status = copy_yuv(*src, shift, *dst);
    if (status == model_status::ok)
        take_size(*src, *dst);
    return status;
}

model_status frame_clone_shift(const stitch_frame *src, int shift, stitch_frame *dst)
{
    if (!src || !dst)
        return model_status::ok;
    // Replaces dst's planes with zeros before anything is read, so src and dst must be different
    // frames. If src has a size but lacks a plane, dst ends as a zeroed frame of that size.
    frame_alloc(src->height, src->width, dst);
    return frame_copy_shift(src, shift, dst);
}

model_status frame_copy_region(const stitch_frame *src_frame, int src_x, int src_y, int width, int height, int dst_x,
                               int dst_y, int shift, stitch_frame *dst_frame)
{
    if (!src_frame || !dst_frame)
        return model_status::ok;
    const stitch_frame &src = *src_frame;
    const stitch_frame &dst = *dst_frame;
    // One chroma sample covers 2 x 2 luma samples, so an odd position or size would split a chroma
    // sample between the inside and the outside of the rectangle.
    STITCH_MODEL_REQUIRE((src_x & 1) == 0);
    STITCH_MODEL_REQUIRE((src_y & 1) == 0);
    STITCH_MODEL_REQUIRE((dst_x & 1) == 0);
    STITCH_MODEL_REQUIRE((dst_y & 1) == 0);
    STITCH_MODEL_REQUIRE((width & 1) == 0);
    STITCH_MODEL_REQUIRE((height & 1) == 0);
    STITCH_MODEL_REQUIRE((src_x >= 0) && (src_y >= 0));
    STITCH_MODEL_REQUIRE((dst_x >= 0) && (dst_y >= 0));
    STITCH_MODEL_REQUIRE((width >= 0) && (height >= 0));
    STITCH_MODEL_REQUIRE((src_x <= src.width) && ((src_x + width) <= src.width));
    STITCH_MODEL_REQUIRE((dst_x <= dst.width) && ((dst_x + width) <= dst.width));
    STITCH_MODEL_REQUIRE((src_y <= src.height) && ((src_y + height) <= src.height));
    STITCH_MODEL_REQUIRE((dst_y <= dst.height) && ((dst_y + height) <= dst.height));
    STITCH_MODEL_REQUIRE(shift >= 0);
    // Tested after the rectangle, so bad coordinates are reported even for frames without planes.
    if (!has_planes(src_frame) || !has_planes(dst_frame))
        return model_status::ok;

    const std::size_t src_half = src.width / 2;
    const std::size_t dst_half = dst.width / 2;
    // Each step copies two luma rows and the one chroma row they share; a height of 0 copies
    // nothing. Each frame uses its own width as row stride. In a source 8 wide with src_x 2 and
    // src_y 4, k = 1 and row = 1 start at luma sample 7 x 8 + 2 = 58, and the chroma row at 3 x 4
    // + 1 = 13.
    for (int k = 0; k < height / 2; ++k) {
        for (int row = 0; row < 2; ++row) {
            const std::size_t from = std::size_t(src_y + 2 * k + row) * src.width + std::size_t(src_x);
            const std::size_t to = std::size_t(dst_y + 2 * k + row) * dst.width + std::size_t(dst_x);
            copy_samples(src.y.get() + from, std::size_t(width), shift, dst.y.get() + to);
        }
        const std::size_t from = std::size_t(src_y / 2 + k) * src_half + std::size_t(src_x / 2);
        const std::size_t to = std::size_t(dst_y / 2 + k) * dst_half + std::size_t(dst_x / 2);
        copy_samples(src.u.get() + from, std::size_t(width / 2), shift, dst.u.get() + to);
        copy_samples(src.v.get() + from, std::size_t(width / 2), shift, dst.v.get() + to);
    }
    return model_status::ok;
}

void wframe_alloc(std::uint32_t height, std::uint32_t width, stitch_weighted_frame *frame)
{
    if (!frame)
        return;
    check_size(height, width);
    frame->width = static_cast<std::uint16_t>(width);
    frame->height = static_cast<std::uint16_t>(height);
    // Alpha and present have chroma resolution and share this length; zeroed, they mean no weight
    // and no source pixel anywhere.
    const std::size_t chroma = chroma_samples(frame->width, frame->height);
    frame->y = zeroed_samples(luma_samples(frame->width, frame->height));
    frame->u = zeroed_samples(chroma);
    frame->v = zeroed_samples(chroma);
    frame->alpha = zeroed_samples(chroma);
    frame->present = flag_plane(new std::uint8_t[chroma]());
}

void wframe_release(stitch_weighted_frame *frame)
{
    if (!frame)
        return;
    frame->y.reset();
    frame->u.reset();
    frame->v.reset();
    frame->alpha.reset();
    frame->present.reset();
}

bool wframe_is_valid(const stitch_weighted_frame *frame)
{
    return frame && frame->y && frame->u && frame->v && frame->alpha && frame->present;
}

model_status wframe_copy_shift(const stitch_weighted_frame *src, int shift, stitch_weighted_frame *dst)
{
    if (!wframe_is_valid(src) || !wframe_is_valid(dst))
        return model_status::ok;
    // A refused copy returns here, before alpha, present or the size of dst is touched.
    const model_status status = copy_yuv(*src, shift, *dst);
    if (status != model_status::ok)
        return status;
    const std::size_t chroma = chroma_samples(src->width, src->height);
    copy_samples(src->alpha.get(), chroma, shift, dst->alpha.get());
    // The flags are 0 or 1 and not sample values, so the shift must not reach them.
    std::memcpy(dst->present.get(), src->present.get(), chroma);
    take_size(*src, *dst);
    return model_status::ok;
}

model_status wframe_clone_shift(const stitch_weighted_frame *src, int shift, stitch_weighted_frame *dst)
{
    if (!src || !dst)
        return model_status::ok;
    wframe_alloc(src->height, src->width, dst);
    return wframe_copy_shift(src, shift, dst);
}

} // namespace stitchmodel
