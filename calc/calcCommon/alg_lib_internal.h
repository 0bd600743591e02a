#pragma once

/* Helpers shared by the source files of the picture-buffer unit; hidden from the library's
 * exports. */

#include "alg_lib.h"
#include "alg_lib_diag.h"

#include <stddef.h>
#include <stdint.h>

namespace alglib {

constexpr uint32_t kMaxDim = 16384;
constexpr uint32_t kMaxByteDep = 128;

/* a * b, or false when the product does not fit in 64 bits. */
inline bool MulU64(uint64_t a, uint64_t b, uint64_t *out)
{
    return !__builtin_mul_overflow(a, b, out);
}

/* Sample bytes of a frame, or 0 when they exceed the limit. */
inline uint32_t FrameByteDep(const algVIDEO_FRAME_S *pic)
{
    uint32_t bytes = ALG_LIB_GetByteCnt(pic->u32BitWidth);
    return bytes <= kMaxByteDep ? bytes : 0;
}

/* Samples of memory behind pVirAddr[plane] as the record describes it (L or C), 0 when it
 * cannot be computed. */
uint64_t PlaneCapacity(const algVIDEO_FRAME_S *pic, uint32_t plane);

/* True when rows rows of width samples, starting at the plane's visible origin and stepping
 * by its stride, lie inside the plane's memory. */
bool PlaneFits(const algVIDEO_FRAME_S *pic, uint32_t plane, uint32_t width, uint32_t rows);

/* Address of row `row` of a plane, counted from its visible origin. */
inline uint8_t *PlaneRow(const algVIDEO_FRAME_S *pic, uint32_t plane, uint32_t row, uint32_t bytes)
{
    uint8_t *base = static_cast<uint8_t *>(ALG_LIB_GetAddr(pic, plane));
    if (base == nullptr)
        return nullptr;
    return base + static_cast<uint64_t>(row) * pic->u32Stride[plane] * bytes;
}

/* True when the stream has no byte left; the position is not changed. */
bool AtFileEnd(FILE *fp);

} // namespace alglib
