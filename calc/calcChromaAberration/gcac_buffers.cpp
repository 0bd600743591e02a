/*
 * Allocates and frees the two groups of image-sized arrays that the calibration works on. Both
 * allocate functions follow one path: check the pointer and the sizes, empty the struct, request
 * the arrays, then test them together. If one is null, the matching clear function frees the rest
 * and the call returns -1. Emptying the struct drops its old pointers without freeing them, so a
 * filled struct has to be cleared before it is allocated again.
 */
#include "gcac_internal.h"

#include <stdlib.h>

namespace gcac {

namespace {

/* count elements of T, zeroed; null on failure or a zero count. */
template <typename T>
T *Allocate(size_t count)
{
    // calloc may return either null or a unique pointer for zero elements; the explicit test makes
    // that case null, which the callers treat as a failure.
    return count == 0 ? nullptr : static_cast<T *>(calloc(count, sizeof(T)));
}

// Takes the pointer by reference so that the struct's own member becomes null. As free ignores
// null, a partly filled or already cleared struct can be released again.
template <typename T>
void Release(T *&pointer)
{
    free(pointer);
    pointer = nullptr;
}

} // namespace

} // namespace gcac

using namespace gcac;

int allocate_buffer(gcac_buffer *buffer, int32_t width, int32_t height, int32_t width2, int32_t height2)
{
    if (buffer == nullptr) {
        printf("%s: LINE: %d buffer is null pointer!\n", "allocate_buffer", __LINE__);
        return -1;
    }
    // A refusal here leaves the struct untouched, so a caller that clears it after a failure must
    // have initialised it first, as Buffer does in gcac_calib.cpp.
    if (!SideOk(width) || !SideOk(height) || !SideOk(width2) || !SideOk(height2)) {
        printf("%s: LINE: %d invalid size width %d x height %d, width2 %d x height2 %d: 1..%d!\n", "allocate_buffer",
               __LINE__, width, height, width2, height2, kMaxSide);
        return -1;
    }
    // Widened before multiplying, so the product is not formed in 32 bits: 4000 x 3000 gives
    // 12,000,000 elements, or 48 MB for a float array.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    *buffer = {};
    buffer->hor_coord = Allocate<int32_t>(static_cast<size_t>(width));
    buffer->ver_coord = Allocate<int32_t>(static_cast<size_t>(height));
    // The weights have their own size: Calibrate passes width + 2 and height + 2, so a 4000 x 3000
    // frame gets 4002 x 3002 weights.
    buffer->weight = Allocate<int16_t>(static_cast<size_t>(width2) * static_cast<size_t>(height2));
    buffer->radius = Allocate<float>(pixels);
    buffer->radius_sq = Allocate<float>(pixels);
    buffer->pos_x = Allocate<int16_t>(pixels);
    buffer->pos_y = Allocate<int16_t>(pixels);
    buffer->plane_r = Allocate<uint16_t>(pixels);
    buffer->plane_g = Allocate<uint16_t>(pixels);
    buffer->plane_b = Allocate<uint16_t>(pixels);
    if (!buffer->hor_coord || !buffer->ver_coord || !buffer->weight || !buffer->radius || !buffer->radius_sq ||
        !buffer->pos_x || !buffer->pos_y || !buffer->plane_r || !buffer->plane_g || !buffer->plane_b) {
        clear_buffer(buffer);
        return -1;
    }
    return 0;
}

int clear_buffer(gcac_buffer *buffer)
{
    if (buffer == nullptr)
        return -1;
    Release(buffer->hor_coord);
    Release(buffer->ver_coord);
    Release(buffer->weight);
    Release(buffer->radius);
    Release(buffer->radius_sq);
    Release(buffer->pos_x);
    Release(buffer->pos_y);
    Release(buffer->plane_r);
    Release(buffer->plane_g);
    Release(buffer->plane_b);
    return 0;
}

int allocate_interp_buffer(gcac_interp_buffer *buffer, int32_t width, int32_t height, int32_t border_x,
                           int32_t border_y)
{
    if (buffer == nullptr) {
        printf("%s: LINE: %d buffer is null pointer!\n", "allocate_interp_buffer", __LINE__);
        return -1;
    }
    if (!SideOk(width) || !SideOk(height) || !SideOk(border_x) || !SideOk(border_y)) {
        printf("%s: LINE: %d invalid size width %d x height %d, border_x %d, border_y %d: 1..%d!\n",
               "allocate_interp_buffer", __LINE__, width, height, border_x, border_y, kMaxSide);
        return -1;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The border lies on both sides of each axis: 4000 x 3000 with borders of 2 gives 4004 x 3004
    // elements. The sums are formed in 32 bits before the cast and rely on the side limit checked
    // above.
    const size_t bordered =
        static_cast<size_t>(width + 2 * border_x) * static_cast<size_t>(height + 2 * border_y);
    *buffer = {};
    buffer->sep_r = Allocate<int16_t>(pixels);
    buffer->sep_g = Allocate<int16_t>(pixels);
    buffer->sep_b = Allocate<int16_t>(pixels);
    buffer->ext_r = Allocate<uint16_t>(bordered);
    buffer->ext_g = Allocate<uint16_t>(bordered);
    buffer->ext_b = Allocate<uint16_t>(bordered);
    buffer->dir_hor = Allocate<uint8_t>(pixels);
    buffer->dir_ver = Allocate<uint8_t>(pixels);
    buffer->detail_r = Allocate<int16_t>(pixels);
    buffer->interp_g = Allocate<uint16_t>(pixels);
    buffer->detail_b = Allocate<int16_t>(pixels);
    if (!buffer->sep_r || !buffer->sep_g || !buffer->sep_b || !buffer->ext_r || !buffer->ext_g || !buffer->ext_b ||
        !buffer->dir_hor || !buffer->dir_ver || !buffer->detail_r || !buffer->interp_g || !buffer->detail_b) {
        clear_interp_buffer(buffer);
        return -1;
    }
    return 0;
}

int clear_interp_buffer(gcac_interp_buffer *buffer)
{
    if (buffer == nullptr)
        return -1;
    Release(buffer->sep_r);
    Release(buffer->sep_g);
    Release(buffer->sep_b);
    Release(buffer->ext_r);
    Release(buffer->ext_g);
    Release(buffer->ext_b);
    Release(buffer->dir_hor);
    Release(buffer->dir_ver);
    Release(buffer->detail_r);
    Release(buffer->interp_g);
    Release(buffer->detail_b);
    return 0;
}
