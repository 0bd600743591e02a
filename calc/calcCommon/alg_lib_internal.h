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

/* Whether the byte ranges [a, a + aBytes) and [b, b + bBytes) meet. */
inline bool Overlap(const void *a, uint64_t aBytes, const void *b, uint64_t bBytes)
{
    const uintptr_t x = reinterpret_cast<uintptr_t>(a);
    const uintptr_t y = reinterpret_cast<uintptr_t>(b);
    return aBytes != 0 && bBytes != 0 && x < y + bBytes && y < x + aBytes;
}

/* Sample bytes of a frame, or 0 when they exceed the limit. */
inline uint32_t FrameByteDep(const algVIDEO_FRAME_S *pic)
{
    uint32_t bytes = ALG_LIB_GetByteCnt(pic->u32BitWidth);
    return bytes <= kMaxByteDep ? bytes : 0;
}

/* The sample memory of frames and RAW pictures: a zero-filled block that records its own
 * size, and that of its first part (a frame's A plane), so that every access is measured
 * against the allocation and never against the record's fields that describe it, which a
 * caller may have changed since. Null when it cannot be allocated. */
void *AllocBlock(uint64_t bytes, uint64_t firstPartBytes);
void FreeBlock(void *block);
/* Bytes of a block from AllocBlock; 0 for null or for memory that is no such block. */
uint64_t BlockBytes(const void *block);

/* Bytes of the frame's block from pVirAddr[plane] to the end of that plane's part (A, Y, U
 * and V follow each other in the block); 0 when the pointer lies outside it. */
uint64_t PlaneRoom(const algVIDEO_FRAME_S *pic, uint32_t plane);

/* Samples of memory behind pVirAddr[plane]: L or C as the record describes it, at most the
 * room its block holds; 0 when it cannot be computed. */
uint64_t PlaneCapacity(const algVIDEO_FRAME_S *pic, uint32_t plane);

/* True when rows rows of width samples, starting at the plane's visible origin and stepping
 * by its stride, lie inside the plane's memory: as the record describes it and in its block. */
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

/* The path of an open stream ("an unnamed stream" when the system does not tell it), for
 * messages that name the file. */
void StreamName(FILE *fp, char *name, size_t size);

/* Prints a quoted message, the detail after it (the field and its value) and the source location. */
void ReportDetail(const char *file, const char *func, int line, const char *msg, const char *detail);

/* Print a quoted message with the file (a path, or an open stream's path) named after it and
 * the source location. */
void ReportPath(const char *file, const char *func, int line, const char *msg, const char *path);
void ReportStream(const char *file, const char *func, int line, const char *msg, FILE *fp);

} // namespace alglib

#define ALG_MSG_DETAIL(msg, detail) ::alglib::ReportDetail(__FILE__, __func__, __LINE__, msg, detail)
#define ALG_MSG_PATH(msg, path) ::alglib::ReportPath(__FILE__, __func__, __LINE__, msg, path)
#define ALG_MSG_FILE(msg, fp) ::alglib::ReportStream(__FILE__, __func__, __LINE__, msg, fp)

namespace alglib {

} // namespace alglib
