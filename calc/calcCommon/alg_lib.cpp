/*
 * Allocates, copies, converts, compares, reads and writes video frames whose planes lie in one
 * block of memory. A record's pVirAddr[A_INDEX] owns the block, and the other plane pointers point
 * into it. A head in front of the block stores its size, so PlaneRoom limits a plane by the real
 * memory while the size functions limit it by the record; PlaneCapacity takes the smaller.
 * Functions that touch a frame's samples check the planes against that capacity first. A record is
 * initialised before use and released with ALG_LIB_FreeYuvMem. Strides, widths and capacities
 * count samples, block sizes count bytes.
 */
#include "alg_lib_internal.h"

#include "boundscheck.h"
#include "regular_file.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <type_traits>
#include <vector>

namespace alglib {

namespace {

/* In front of every block: its size, the size of its first part, and a check of both. */
struct alignas(16) BlockHead {
    // Three fields of 8 bytes take 24 bytes, and alignas(16) pads the head to 32. The samples
    // behind it therefore keep the 16-byte alignment of the allocation.
    uint64_t bytes;
    uint64_t firstPartBytes;
    uint64_t check;
};

constexpr uint64_t kBlockTag = 0x616c67426c6f636bull;

// Multiplying spreads a change of bytes over many bits of the check. The tag makes a head of zero
// bytes fail: for sizes 0 and 0 the expected check is kBlockTag, not 0.
uint64_t HeadCheck(uint64_t bytes, uint64_t firstPartBytes)
{
    return (bytes * 0x9E3779B97F4A7C15ull) ^ firstPartBytes ^ kBlockTag;
}

// Steps back from the first sample to the head and accepts it when the stored check matches the
// two sizes. Null gives null. The head is read before anything is known about it, so a pointer
// that is not null needs sizeof(BlockHead) readable bytes in front of it.
const BlockHead *HeadOf(const void *block)
{
    if (block == nullptr)
        return nullptr;
    const BlockHead *head = reinterpret_cast<const BlockHead *>(static_cast<const uint8_t *>(block) - sizeof(BlockHead));
    return head->check == HeadCheck(head->bytes, head->firstPartBytes) ? head : nullptr;
}

} // namespace

// Reserves head and samples in one calloc, so a new frame starts with samples of 0, and returns
// the address behind the head. firstPartBytes is the size of the A plane, from which PlaneRoom
// later works out where the other planes end.
void *AllocBlock(uint64_t bytes, uint64_t firstPartBytes)
{
    // Refuses an empty block and a first part larger than the block. The last test keeps the sum
    // of bytes and head from wrapping to a small allocation.
    if (bytes == 0 || firstPartBytes > bytes || bytes > SIZE_MAX - sizeof(BlockHead))
        return nullptr;
    uint8_t *memory = static_cast<uint8_t *>(calloc(static_cast<size_t>(bytes) + sizeof(BlockHead), 1));
    if (memory == nullptr)
        return nullptr;
    BlockHead *head = reinterpret_cast<BlockHead *>(memory);
    head->bytes = bytes;
    head->firstPartBytes = firstPartBytes;
    head->check = HeadCheck(bytes, firstPartBytes);
    return memory + sizeof(BlockHead);
}

// Takes the address AllocBlock returned and hands free the head in front of it. Null does nothing.
// The head is not verified here, so a pointer into the middle of a block must not be passed.
void FreeBlock(void *block)
{
    if (block == nullptr)
        return;
    BlockHead *head = reinterpret_cast<BlockHead *>(static_cast<uint8_t *>(block) - sizeof(BlockHead));
    head->check = 0; /* a record still pointing here finds no block */
    free(head);
}

// Size of the samples without the head, or 0 for null and for a head whose check does not match.
uint64_t BlockBytes(const void *block)
{
    const BlockHead *head = HeadOf(block);
    return head != nullptr ? head->bytes : 0;
}

// Bytes from the plane's pointer to the end of that plane's part, or 0 without a valid block. The
// ends follow from the two sizes in the head: with bytes 300 and firstPartBytes 100, chroma is
// (300 - 200) / 2 = 50, and the parts end at A 100, Y 200, U 250 and V 300.
uint64_t PlaneRoom(const algVIDEO_FRAME_S *pic, uint32_t plane)
{
    const uint8_t *block = static_cast<const uint8_t *>(pic->pVirAddr[A_INDEX]);
    const BlockHead *head = HeadOf(block);
    if (head == nullptr || plane > A_INDEX)
        return 0;
    /* The parts in block order: A and Y of the first part's size, U and V of half the rest. */
    const uint64_t luma = head->firstPartBytes;
    const uint64_t chroma = (head->bytes - 2 * luma) / 2;
    uint64_t end = 0;
    switch (plane) {
    case A_INDEX: end = luma; break;
    case Y_INDEX: end = 2 * luma; break;
    case U_INDEX: end = 2 * luma + chroma; break;
    default: end = head->bytes; break;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t at = reinterpret_cast<uintptr_t>(pic->pVirAddr[plane]);
    // A null plane pointer lies below start and gives 0. A pointer exactly at the end passes the
    // test and gives 0 as well.
    if (at < start || at - start > end)
        return 0;
    return end - (at - start);
}

// Samples the plane can hold: what the record's stride, height and margins describe, cut to what
// the block has behind the plane pointer. A record edited after allocation therefore can't claim
// more than its memory. A refused size counts as 0, which makes PlaneFits reject any picture that
// has samples.
uint64_t PlaneCapacity(const algVIDEO_FRAME_S *pic, uint32_t plane)
{
    const uint32_t n = (plane == Y_INDEX || plane == A_INDEX) ? ALG_LIB_GetLumaMemSize(pic)
                                                              : ALG_LIB_GetChromMemSize(pic);
    const uint32_t bytes = FrameByteDep(pic);
    if (n == 0xFFFFFFFFu || bytes == 0)
        return 0;
    const uint64_t room = PlaneRoom(pic, plane) / bytes;
    return n < room ? n : room;
}

// Tells whether width by rows samples, starting behind the top and left margins, stay inside the
// plane. The last row counts with its width, not with a full stride: stride 12, top 1, left 2,
// width 8 and 4 rows end at 12 + 2 + 36 + 8 = 58, so a capacity of 58 is enough.
bool PlaneFits(const algVIDEO_FRAME_S *pic, uint32_t plane, uint32_t width, uint32_t rows)
{
    // An empty area fits anywhere. It has to leave here, since rows - 1 would wrap for 0 rows.
    if (width == 0 || rows == 0)
        return true;
    uint64_t stride = pic->u32Stride[plane];
    uint64_t end = static_cast<uint64_t>(pic->u16OffsetTop) * stride + pic->u16OffsetLeft
                   + static_cast<uint64_t>(rows - 1) * stride + width;
    return end <= PlaneCapacity(pic, plane);
}

// Reads one byte ahead and pushes it back, so the next read starts at the same place. feof alone
// would not do, as it turns true only after a read has hit the end. A read error also gives EOF
// and is taken for the end.
bool AtFileEnd(FILE *fp)
{
    int c = fgetc(fp);
    if (c == EOF)
        return true;
    ungetc(c, fp);
    return false;
}

// Finds the path behind the stream's descriptor through /proc, for use in messages. A null stream
// becomes descriptor -1, which has no link there, and gets the fixed text.
void StreamName(FILE *fp, char *name, size_t size)
{
    char link[64];
    snprintf(link, sizeof(link), "/proc/self/fd/%d", fp != nullptr ? fileno(fp) : -1);
    // readlink writes no terminator and silently cuts a long path, so one byte is held back for
    // the terminator set below. Sizes 0 and 1 leave no room for a name and skip the call.
    const ssize_t n = size > 1 ? readlink(link, name, size - 1) : -1;
    if (n <= 0) {
        snprintf(name, size, "%s", "an unnamed stream");
        return;
    }
    name[n] = '\0';
}

void ReportDetail(const char *file, const char *func, int line, const char *msg, const char *detail)
{
    printf("\"%s\" %s\n  >File name: %s\n  >Function : %s\n  >Line No. : %d\n", msg, detail, file, func, line);
    fflush(stdout);
}

void ReportPath(const char *file, const char *func, int line, const char *msg, const char *path)
{
    // The 16 extra bytes cover the text around the path and the terminator.
    char detail[PATH_MAX + 16];
    snprintf(detail, sizeof(detail), "(file %.*s)", PATH_MAX, path != nullptr ? path : "");
    ReportDetail(file, func, line, msg, detail);
}

void ReportStream(const char *file, const char *func, int line, const char *msg, FILE *fp)
{
    char name[PATH_MAX];
    StreamName(fp, name, sizeof(name));
    ReportPath(file, func, line, msg, name);
}

} // namespace alglib

using namespace alglib;

namespace {

/* r, w or a, followed by b and + at most once each, in either order. */
bool IsStreamMode(const char *mode)
{
    // An empty mode fails here, because its first character is the terminator.
    if (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')
        return false;
    bool binary = false;
    bool update = false;
    for (const char *c = mode + 1; *c != '\0'; ++c) {
        // Picks the flag that belongs to the character. Anything but b lands on update, and the
        // next test refuses it unless it is +. "rb+" and "r+b" pass, "rbb" fails at the second b.
        bool &seen = *c == 'b' ? binary : update;
        if ((*c != 'b' && *c != '+') || seen)
            return false;
        seen = true;
    }
    return true;
}

// Chroma rows in memory, rounded up for 4:2:0, so a height of 5 gives 3. Other formats get the
// full height, 4:0:0 included; without side margins its chroma size becomes 0 through a stride of
// 0 instead.
uint32_t ChromaRows(const algVIDEO_FRAME_S *pic)
{
    if (pic->enPixelFormat == PIXEL_FORMAT_YUV_PLANAR_420 || pic->enPixelFormat == PIXEL_FORMAT_YUV_SEMIPLANAR_420)
        return (pic->u32Height + 1) / 2;
    return pic->u32Height;
}

// Frames get an A plane in memory whatever their format, but the planar file functions store it
// for these two alone.
bool HasAlphaInFile(uint32_t format)
{
    return format == PIXEL_FORMAT_YUV_A422 || format == PIXEL_FORMAT_YUV_A444;
}

/* Sets up the record and allocates; with marginStrides the chroma strides carry the full
 * margins, otherwise half of them. */
int32_t InitFrameRecord(algVIDEO_FRAME_S *pstPic, uint32_t u32Width, uint32_t u32Height, uint32_t enPixelFormat,
                        uint32_t u32BitWidth, uint16_t top, uint16_t bottom, uint16_t left, uint16_t right,
                        bool marginStrides)
{
    ALG_CHECK(enPixelFormat >= PIXEL_FORMAT_YUV_A422 && enPixelFormat <= PIXEL_FORMAT_YUV_SEMIPLANAR_400, -1);
    // ALG_LIB_GetYuvMem frees the A pointer it finds, and in a fresh record that may be garbage,
    // so the pointers are cleared before it runs. A block the record already held is not released
    // here; the caller frees it beforehand.
    for (int i = 0; i < 4; ++i)
        pstPic->pVirAddr[i] = nullptr;
    pstPic->u32BitWidth = u32BitWidth;
    pstPic->enPixelFormat = enPixelFormat;
    pstPic->u32Width = u32Width;
    pstPic->u32Height = u32Height;
    pstPic->u32Reserved0 = 4;
    pstPic->u16OffsetTop = top;
    pstPic->u16OffsetBottom = bottom;
    pstPic->u16OffsetLeft = left;
    pstPic->u16OffsetRight = right;
    pstPic->au64Reserved3[0] = 0;
    pstPic->au64Reserved3[1] = 0;
    pstPic->s32ShiftMode = 1;

    uint64_t u64LumaStride = static_cast<uint64_t>(u32Width) + left + right;
    ALG_CHECK(u64LumaStride <= 16384, -1);
    pstPic->u32Stride[Y_INDEX] = static_cast<uint32_t>(u64LumaStride);
    pstPic->u32Stride[A_INDEX] = static_cast<uint32_t>(u64LumaStride);

    uint32_t u32ChromW = 0;
    uint32_t u32ChromH = 0;
    // Reads format, width and height from the record, so it has to come after they are set.
    ALG_LIB_GetChromWH(pstPic, &u32ChromW, &u32ChromH);
    ALG_CHECK(u32ChromW <= 16384, -1);
    // A 4:2:0 frame 100 wide with side margins of 8 and 8 has a chroma width of 50 and a stride of
    // 66 with marginStrides, 58 without. ALG_LIB_GetAddr adds the full left margin in the chroma
    // planes too, and the full margins leave room for that.
    uint64_t u64ChromStride = u32ChromW + (marginStrides ? static_cast<uint64_t>(left) + right : (left + right) / 2u);
    ALG_CHECK(u64ChromStride <= 16384, -1);
    pstPic->u32Stride[U_INDEX] = static_cast<uint32_t>(u64ChromStride);
    pstPic->u32Stride[V_INDEX] = static_cast<uint32_t>(u64ChromStride);
    return ALG_LIB_GetYuvMem(pstPic);
}

/* InitFrameRecord on a copy of the record, which replaces it only when the frame was made: a
 * refused frame leaves the caller's record as it was. */
int32_t InitFrame(algVIDEO_FRAME_S *pstPic, uint32_t u32Width, uint32_t u32Height, uint32_t enPixelFormat,
                  uint32_t u32BitWidth, uint16_t top, uint16_t bottom, uint16_t left, uint16_t right,
                  bool marginStrides)
{
    ALG_CHECK(pstPic != ALG_NULL, -1);
    ALG_CHECK(u32Width > 0 && u32Height > 0 && u32Width <= 16384 && u32Height <= 16384, -1);
    algVIDEO_FRAME_S pic = *pstPic;
    const int32_t s32Ret =
        InitFrameRecord(&pic, u32Width, u32Height, enPixelFormat, u32BitWidth, top, bottom, left, right, marginStrides);
    if (s32Ret == 0)
        *pstPic = pic;
    return s32Ret;
}

/* ---- sample-width conversion */

enum class ShiftOp { Left, Right, TruncRight };

// Applies one operation to a whole row. Wide is the larger of the two sample types and Calc the
// unsigned type the shift runs in: 64 bits when Wide has 8 bytes, otherwise 32. Without the cast
// to Calc, 8-bit and 16-bit samples would be promoted to signed int before the shift.
template <typename S, typename D>
void ConvertSamples(D *dst, const S *src, uint32_t count, ShiftOp op, uint64_t shift)
{
    using Wide = std::conditional_t<(sizeof(S) > sizeof(D)), S, D>;
    using Calc = std::conditional_t<sizeof(Wide) == 8, uint64_t, uint32_t>;
    // C++ leaves a shift by the full width of a type undefined. With each bit shifted out the
    // result is 0, so the row is filled with that.
    if (shift >= 8 * sizeof(Wide)) {
        for (uint32_t i = 0; i < count; ++i)
            dst[i] = 0;
        return;
    }
    const unsigned s = static_cast<unsigned>(shift);
    switch (op) {
    case ShiftOp::Left:
        for (uint32_t i = 0; i < count; ++i)
            dst[i] = static_cast<D>(static_cast<Calc>(src[i]) << s);
        break;
    case ShiftOp::Right:
        for (uint32_t i = 0; i < count; ++i)
            dst[i] = static_cast<D>(static_cast<Calc>(src[i]) >> s);
        break;
    case ShiftOp::TruncRight:
        for (uint32_t i = 0; i < count; ++i)
            dst[i] = static_cast<D>(static_cast<Calc>(static_cast<D>(src[i])) >> s);
        break;
    }
}

// Shared body of the four ALG_LIB_ConvertByteEx_Src functions, with S as the source sample type.
// Shift mode 1 scales between the bit widths, mode -1 keeps the values: with mode 1 a 10-bit 1023
// becomes 255 in 8 bits and 65472 in 16 bits, with mode -1 it stays 1023 in 16 bits.
template <typename S>
int32_t ConvertFrom(void *pDst, const void *pSrc, uint32_t u32DstBits, uint32_t u32SrcBits, uint32_t u32Count,
                    int32_t s32ShiftMode)
{
    ALG_CHECK(pDst != ALG_NULL, -1);
    ALG_CHECK(pSrc != ALG_NULL, -1);
    ALG_CHECK(u32DstBits >= 1 && u32DstBits <= 64, -1);
    ALG_CHECK(u32SrcBits >= 1 && ALG_LIB_GetByteCnt(u32SrcBits) == sizeof(S), -1); /* the variant's sample bytes */
    ALG_CHECK(s32ShiftMode == 1 || s32ShiftMode == -1, -1);
    /* The buffers come without their sizes: a count is one row of samples at most. */
    ALG_CHECK(u32Count <= kMaxDim, -1);
    const uint32_t srcBytes = sizeof(S);
    const uint32_t dstBytes = ALG_LIB_GetByteCnt(u32DstBits);
    uint64_t shift = 0;
    // The smaller width is subtracted from the larger, as an unsigned difference would wrap. The
    // direction is decided separately below.
    if (s32ShiftMode == 1)
        shift = u32DstBits > u32SrcBits ? u32DstBits - u32SrcBits : u32SrcBits - u32DstBits;
    ShiftOp op;
    // The byte sizes decide the direction; when they are equal the bit widths do, so 10 to 12 bits
    // is a left shift by 2 inside 2-byte samples. Equal widths give a shift of 0 and a plain copy.
    if (dstBytes > srcBytes)
        op = ShiftOp::Left;
    else if (dstBytes < srcBytes)
        op = srcBytes == 8 ? ShiftOp::TruncRight : ShiftOp::Right;
    else
        op = u32SrcBits < u32DstBits ? ShiftOp::Left : ShiftOp::Right;
    /* Samples converted where they lie would be overwritten before they are read: convert a copy. */
    std::vector<S> copy;
    const S *src = static_cast<const S *>(pSrc);
    // The lengths are in bytes, each with its own sample size. Running out of memory for the copy
    // becomes -1, so that exception does not leave through the C interface.
    if (Overlap(pDst, uint64_t(u32Count) * dstBytes, pSrc, uint64_t(u32Count) * srcBytes)) {
        try {
            copy.assign(src, src + u32Count);
        } catch (const std::bad_alloc &) {
            ALG_MSG("can't alloc temp memory for the source samples");
            return -1;
        }
        src = copy.data();
    }
    switch (dstBytes) {
    case 1:
        ConvertSamples(static_cast<uint8_t *>(pDst), src, u32Count, op, shift);
        return 0;
    case 2:
        ConvertSamples(static_cast<uint16_t *>(pDst), src, u32Count, op, shift);
        return 0;
    case 4:
        ConvertSamples(static_cast<uint32_t *>(pDst), src, u32Count, op, shift);
        return 0;
    case 8:
        ConvertSamples(static_cast<uint64_t *>(pDst), src, u32Count, op, shift);
        return 0;
    default: {
        char msg[96];
        snprintf(msg, sizeof(msg), "u32DstBits %u: samples are at most 64 bits", u32DstBits);
        ALG_MSG(msg);
        return -1;
    }
    }
}

/* ---- planar frame files */

struct FilePlane {
    // Index into pVirAddr and u32Stride. The width and rows beside it count visible samples,
    // without margins.
    uint32_t plane;
    uint32_t width;
    uint32_t rows;
};

/* Planes of one frame in file order; the count, or -1 when the chroma size cannot be computed. */
int FilePlanes(const algVIDEO_FRAME_S *pic, FilePlane planes[4])
{
    // Fills two to four entries or stops at a refused size. The reader and the writer walk the
    // array from the front, so this order is the layout of the file: A if stored, then Y, U and V.
    int n = 0;
    if (HasAlphaInFile(pic->enPixelFormat))
        planes[n++] = {A_INDEX, pic->u32Width, pic->u32Height};
    planes[n++] = {Y_INDEX, pic->u32Width, pic->u32Height};
    // The size serves as a test here: 0xFFFFFFFF means a refused record, and 0 means that U and V
    // are left out of the file.
    uint32_t chroma = ALG_LIB_GetChromSize(pic);
    if (chroma == 0xFFFFFFFFu)
        return -1;
    if (chroma != 0) {
        uint32_t cw = 0;
        uint32_t ch = 0;
        ALG_LIB_GetChromWH(pic, &cw, &ch);
        planes[n++] = {U_INDEX, cw, ch};
        planes[n++] = {V_INDEX, cw, ch};
    }
    return n;
}

// The callers run this before any sample moves, because their row loops do not check addresses
// again.
bool PlanesUsable(const algVIDEO_FRAME_S *pic, const FilePlane *planes, int count)
{
    for (int i = 0; i < count; ++i) {
        if (pic->pVirAddr[planes[i].plane] == nullptr)
            return false;
        if (!PlaneFits(pic, planes[i].plane, planes[i].width, planes[i].rows))
            return false;
    }
    return true;
}

/* ---- two frames */

/* Whether two records are one frame or hold the same block of samples. */
bool SharesBlock(const algVIDEO_FRAME_S *a, const algVIDEO_FRAME_S *b)
{
    // The A pointer identifies the block. Two records without memory do not count as sharing one,
    // hence the null test.
    return a == b || (a->pVirAddr[A_INDEX] != nullptr && a->pVirAddr[A_INDEX] == b->pVirAddr[A_INDEX]);
}

/* Whether a copy from src keeps the picture in dst: the same format, size, bit width, margins and
 * strides, reported by the first field that differs. */
bool SameShape(const algVIDEO_FRAME_S *pstDst, const algVIDEO_FRAME_S *pstSrc)
{
    ALG_CHECK(pstDst->enPixelFormat == pstSrc->enPixelFormat, false);
    ALG_CHECK(pstDst->u32Width == pstSrc->u32Width, false);
    ALG_CHECK(pstDst->u32Height == pstSrc->u32Height, false);
    ALG_CHECK(pstDst->u32BitWidth == pstSrc->u32BitWidth, false);
    ALG_CHECK(pstDst->u16OffsetTop == pstSrc->u16OffsetTop && pstDst->u16OffsetBottom == pstSrc->u16OffsetBottom, false);
    ALG_CHECK(pstDst->u16OffsetLeft == pstSrc->u16OffsetLeft && pstDst->u16OffsetRight == pstSrc->u16OffsetRight, false);
    // Planes are copied in one piece, margins included, so equal strides are needed for a row to
    // start at the same offset in both frames.
    ALG_CHECK(memcmp(pstDst->u32Stride, pstSrc->u32Stride, sizeof(pstDst->u32Stride)) == 0, false);
    return true;
}

/* ---- field and frame */

struct FieldCopy {
    uint32_t plane;
    uint32_t width;
    uint32_t rows;
};

/* The plane copies between a frame and one field: full rows of Y and A, chroma rows / 2 of U and V. */
int FieldCopies(const algVIDEO_FRAME_S *frame, FieldCopy copies[4])
{
    // The sizes come from the frame, not the field. An 8 by 8 frame in 4:2:0 has 4 by 4 chroma, so
    // one field takes 4 rows of 8 from Y and A and 2 rows of 4 from U and V.
    uint32_t cw = 0;
    uint32_t ch = 0;
    ALG_LIB_GetChromWH(frame, &cw, &ch);
    int n = 0;
    copies[n++] = {Y_INDEX, frame->u32Width, frame->u32Height / 2};
    copies[n++] = {A_INDEX, frame->u32Width, frame->u32Height / 2};
    // With no chroma, or fewer than two chroma rows, there is nothing to divide between two
    // fields.
    if (cw != 0 && ch / 2 != 0) {
        copies[n++] = {U_INDEX, cw, ch / 2};
        copies[n++] = {V_INDEX, cw, ch / 2};
    }
    return n;
}

/* A field fits a frame when it is at least as wide, half as high, of the same bit width, and
 * each copied plane lies inside both pictures' memory. */
bool FieldFits(const algVIDEO_FRAME_S *frame, const algVIDEO_FRAME_S *field)
{
    // A larger field is accepted, and its top left part is used. The bit widths must be equal
    // because samples are copied without conversion.
    if (field->u32Width < frame->u32Width || field->u32Height < frame->u32Height / 2
        || field->u32BitWidth != frame->u32BitWidth)
        return false;
    FieldCopy copies[4];
    int n = FieldCopies(frame, copies);
    for (int i = 0; i < n; ++i) {
        const FieldCopy &c = copies[i];
        if (frame->pVirAddr[c.plane] == nullptr || field->pVirAddr[c.plane] == nullptr)
            return false;
        // The frame is checked for twice the rows, since the fields interleave in it: row r of the
        // bottom field is frame row 2 * r + 1.
        if (!PlaneFits(frame, c.plane, c.width, c.rows * 2) || !PlaneFits(field, c.plane, c.width, c.rows))
            return false;
    }
    return true;
}

/* Copies between frame rows offset, offset + 2, ... and the field's rows. */
int32_t CopyField(const algVIDEO_FRAME_S *frame, const algVIDEO_FRAME_S *field, uint32_t offset, bool toFrame)
{
    // Both records are const, yet the target's samples are written through its plane pointers.
    // PlaneRow is given the bytes per sample of the frame for both sides, which FieldFits has made
    // valid by requiring equal bit widths.
    uint32_t bytes = FrameByteDep(frame);
    FieldCopy copies[4];
    int n = FieldCopies(frame, copies);
    for (int i = 0; i < n; ++i) {
        const FieldCopy &c = copies[i];
        uint8_t *frameRow = PlaneRow(frame, c.plane, offset, bytes);
        uint8_t *fieldRow = PlaneRow(field, c.plane, 0, bytes);
        // Twice the stride skips the rows of the other field. ALG_LIB_CopyCompnet refuses strides
        // above 16384, so the frame's own stride can be at most 8192 samples here.
        uint32_t frameStride = frame->u32Stride[c.plane] * 2;
        uint32_t fieldStride = field->u32Stride[c.plane];
        int32_t ret = toFrame ? ALG_LIB_CopyCompnet(frameRow, frameStride, fieldRow, fieldStride, c.width,
                                                    static_cast<int32_t>(c.rows), bytes)
                              : ALG_LIB_CopyCompnet(fieldRow, fieldStride, frameRow, frameStride, c.width,
                                                    static_cast<int32_t>(c.rows), bytes);
        if (ret != 0)
            return -1;
    }
    return 0;
}

// Common body of ALG_LIB_Field2Frame and ALG_LIB_Frame2Field. Either field may be null and is then
// skipped; with both null the result is 0. The height must be even so that the two fields get the
// same number of rows.
int32_t FieldTransfer(const algVIDEO_FRAME_S *pstFrame, const algVIDEO_FRAME_S *pstTop,
                      const algVIDEO_FRAME_S *pstBottom, bool toFrame)
{
    ALG_CHECK(pstFrame != ALG_NULL, -1);
    if (pstFrame->u32Height & 1u) {
        ALG_MSG("Frame height must be even ");
        return -1;
    }
    if (pstTop == nullptr && pstBottom == nullptr)
        return 0;
    ALG_CHECK(FrameByteDep(pstFrame) != 0, -1);
    const algVIDEO_FRAME_S *fields[2] = {pstTop, pstBottom};
    // Both fields are checked before the first copy, so a bottom field that does not fit is
    // refused before the top one has been transferred.
    for (const algVIDEO_FRAME_S *field : fields) {
        if (field == nullptr)
            continue;
        if (!FieldFits(pstFrame, field)) {
            char detail[160];
            snprintf(detail, sizeof(detail),
                     "(field u32Width %u, u32Height %u, u32BitWidth %u; frame u32Width %u, u32Height %u, u32BitWidth %u)",
                     field->u32Width, field->u32Height, field->u32BitWidth, pstFrame->u32Width, pstFrame->u32Height,
                     pstFrame->u32BitWidth);
            ALG_MSG_DETAIL("Can't copy different picture ", detail);
            return -1;
        }
        ALG_CHECK(!SharesBlock(field, pstFrame), -1);
    }
    /* Two fields written into one block would keep only the second. */
    ALG_CHECK(toFrame || pstTop == nullptr || pstBottom == nullptr || !SharesBlock(pstTop, pstBottom), -1);
    // The index is also the first frame row of the field: top takes rows 0, 2, 4 and bottom rows
    // 1, 3, 5.
    for (uint32_t i = 0; i < 2; ++i) {
        if (fields[i] != nullptr && CopyField(pstFrame, fields[i], i, toFrame) != 0)
            return -1;
    }
    return 0;
}

/* ---- comparison */

int32_t ComparePlane(const algVIDEO_FRAME_S *a, const algVIDEO_FRAME_S *b, uint32_t plane, uint32_t width,
                     uint32_t rows, uint32_t bytes)
{
    // An area outside either plane's memory counts as a difference: the result is 1 for equal and
    // -1 for anything else.
    if (!PlaneFits(a, plane, width, rows) || !PlaneFits(b, plane, width, rows))
        return -1;
    size_t rowBytes = static_cast<size_t>(width) * bytes;
    // Comparing row by row over the visible width keeps margins and padding out of the result and
    // allows different strides.
    for (uint32_t r = 0; r < rows; ++r) {
        if (memcmp(PlaneRow(a, plane, r, bytes), PlaneRow(b, plane, r, bytes), rowBytes) != 0)
            return -1;
    }
    return 1;
}

// Returns 1 for equal, -1 for different or refused, and 0 when a record or its plane is missing.
// Bit widths have to agree in bytes per sample only, so 10 and 12 bits are compared as 2-byte
// samples.
int32_t CompareChroma(const algVIDEO_FRAME_S *pstFirst, const algVIDEO_FRAME_S *pstSecond, uint32_t plane)
{
    if (pstFirst == nullptr || pstSecond == nullptr || pstFirst->pVirAddr[plane] == nullptr
        || pstSecond->pVirAddr[plane] == nullptr)
        return 0;
    uint32_t u32ByteDep = ALG_LIB_GetByteCnt(pstSecond->u32BitWidth);
    ALG_CHECK(u32ByteDep <= 128, -1);
    ALG_CHECK(pstFirst->u32Stride[plane] <= 16384, -1);
    ALG_CHECK(pstSecond->u32Stride[plane] <= 16384, -1);
    // Used as a test: a format without counted chroma ends as -1 here. ALG_LIB_CompareYuv deals
    // with that case before it calls.
    uint32_t n = ALG_LIB_GetChromSize(pstSecond);
    if (n == 0 || n == 0xFFFFFFFFu)
        return -1;
    uint32_t cw = 0;
    uint32_t ch = 0;
    uint32_t cw1 = 0;
    uint32_t ch1 = 0;
    ALG_LIB_GetChromWH(pstSecond, &cw, &ch);
    ALG_LIB_GetChromWH(pstFirst, &cw1, &ch1);
    ALG_CHECK(cw <= 16384, -1);
    if (cw1 != cw || ch1 != ch || ALG_LIB_GetByteCnt(pstFirst->u32BitWidth) != u32ByteDep)
        return -1;
    return ComparePlane(pstFirst, pstSecond, plane, cw, ch, u32ByteDep);
}

/* ---- semi-planar reordering */

struct ChromaCopies {
    uint8_t *u = nullptr;
    uint8_t *v = nullptr;
    // Frees the copies on each way out of the callers, also after CopyChroma failed halfway; free
    // ignores a pointer that is still null.
    ~ChromaCopies()
    {
        free(u);
        free(v);
    }
};

/* Copies n samples from the visible origins of U and V; false after a reported failure. */
bool CopyChroma(const algVIDEO_FRAME_S *pic, uint32_t n, uint32_t bytes, ChromaCopies *copies)
{
    // Both callers make sure that n is not 0. The samples are taken as one run from the visible
    // origin, with whatever lies between the rows, so the callers first test with PlaneFits that n
    // samples fit as a single row.
    size_t size = static_cast<size_t>(n) * bytes;
    copies->u = static_cast<uint8_t *>(malloc(size));
    if (copies->u == nullptr) {
        ALG_MSG("can't alloc temp memory for U");
        return false;
    }
    copies->v = static_cast<uint8_t *>(malloc(size));
    if (copies->v == nullptr) {
        ALG_MSG("can't alloc temp memory for V");
        return false;
    }
    return memcpy_s(copies->u, size, ALG_LIB_GetAddr(pic, U_INDEX), size) == 0
           && memcpy_s(copies->v, size, ALG_LIB_GetAddr(pic, V_INDEX), size) == 0;
}

// The indices count samples. Copying byte by byte serves any sample size and needs no aligned
// pointers.
inline void PutSample(uint8_t *dst, uint64_t index, const uint8_t *src, uint64_t srcIndex, uint32_t bytes)
{
    for (uint32_t b = 0; b < bytes; ++b)
        dst[index * bytes + b] = src[srcIndex * bytes + b];
}

} // namespace

extern "C" {

// Rounds up to a multiple by integer division, which also works for alignments that are not powers
// of two: 17 to 16 gives 32 / 16 * 16 = 32, and 10 to 6 gives 15 / 6 * 6 = 12.
uint32_t ALIGN(uint32_t u32Value, int32_t s32Align)
{
    if ((s32Align & 0xFF) == 0 || u32Value > 16932)
        return 1;
    // Takes 1 and the negative alignments that are left. Cast to unsigned below, a negative one
    // would become a huge divisor.
    if (s32Align <= 1)
        return u32Value;
    uint32_t a = static_cast<uint32_t>(s32Align);
    return (u32Value + a - 1) / a * a;
}

// Returns 0 with the stream in *ppFile, which the caller closes, or -1. Once the arguments are
// known not to be null, *ppFile is null on each failure. Mode and path length are checked before
// the file system is touched. Modes that only read go through open_regular_file, the others
// through fopen_s.
int32_t ALG_LIB_FOPEN(FILE **ppFile, const char *pszPath, const char *pszMode)
{
    if (ppFile == nullptr || pszPath == nullptr || pszMode == nullptr)
        return -1;
    *ppFile = nullptr;
    if (!IsStreamMode(pszMode)) {
        printf("mode \"%.16s\": not a mode of fopen (r, w or a, then b and + at most once each)\n", pszMode);
        return -1;
    }
    // PATH_MAX counts the terminator, hence the >=. strnlen stops there instead of running through
    // an endless string.
    if (strnlen(pszPath, PATH_MAX) >= PATH_MAX) {
        printf("file path name is too long, error code is %d\n", -1);
        return -1;
    }
    FILE *fp = nullptr;
    if (pszMode[0] == 'r' && strchr(pszMode, '+') == nullptr) {
        // A file opened only for reading is a user's input: a regular file, never a pipe that
        // would wait for a writer or a device without an end.
        const calcfiles::FileCheck check = calcfiles::open_regular_file(pszPath, calcfiles::kAnySize, fp);
        // This case has no return of its own. It relies on fp still being null and ends at the
        // common failure below.
        if (check == calcfiles::FileCheck::NotRegular)
            printf("path \"%s\" is a folder, a pipe, a device or a socket, not a regular file\n", pszPath);
        else if (check != calcfiles::FileCheck::Ok) {
            printf("fopen_s failed: path \"%s\", mode \"%.16s\"\n", pszPath, pszMode);
            return -1;
        }
    } else if (fopen_s(&fp, pszPath, pszMode) != 0) {
        printf("fopen_s failed: path \"%s\", mode \"%.16s\"\n", pszPath, pszMode);
        if (fp != nullptr)
            fclose(fp);
        return -1;
    }
    struct stat st;
    // Refuses a folder that could be opened like a file. Clearing fp after fclose leads to the
    // failure below, so the caller does not get a closed stream.
    if (fp != nullptr && fstat(fileno(fp), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(fp);
        fp = nullptr;
        printf("path \"%s\" is a folder, not a file\n", pszPath);
    }
    if (fp == nullptr) {
        printf("failed to open file, error code is %d: path \"%s\"\n", -1, pszPath);
        return -1;
    }
    *ppFile = fp;
    return 0;
}

// Bytes per sample, rounded up to a power of two so that a sample fits an integer type: 8 bits
// give 1, 10 give 2, and 20 need 3 and give 4. 0 bits give 1. The sum is done in 64 bits because
// u32Bits + 7 could wrap.
uint32_t ALG_LIB_GetByteCnt(uint32_t u32Bits)
{
    const uint64_t need = (static_cast<uint64_t>(u32Bits) + 7) / 8;
    uint32_t bytes = 1;
    while (bytes < need)
        bytes <<= 1;
    return bytes;
}

// Visible chroma size, without margins. 4:0:0 gives 0 by 0, and a format the switch does not name
// counts as full size.
int32_t ALG_LIB_GetChromWH(const algVIDEO_FRAME_S *pstPic, uint32_t *pu32Width, uint32_t *pu32Height)
{
    ALG_CHECK(pstPic != ALG_NULL, -1);
    ALG_CHECK(pu32Width != ALG_NULL, -1);
    ALG_CHECK(pu32Height != ALG_NULL, -1);
    const uint32_t w = pstPic->u32Width;
    const uint32_t h = pstPic->u32Height;
    // Rounds up without forming w + 1, which would wrap at the largest value: 5 gives 2 + 1 = 3.
    const uint32_t halfW = w / 2 + (w & 1u);
    const uint32_t halfH = h / 2 + (h & 1u);
    switch (pstPic->enPixelFormat) {
    case PIXEL_FORMAT_YUV_A422:
    case PIXEL_FORMAT_YUV_PLANAR_422:
    case PIXEL_FORMAT_YUV_SEMIPLANAR_422:
        *pu32Width = halfW;
        *pu32Height = h;
        break;
    case PIXEL_FORMAT_YUV_PLANAR_420:
    case PIXEL_FORMAT_YUV_SEMIPLANAR_420:
        *pu32Width = halfW;
        *pu32Height = halfH;
        break;
    case PIXEL_FORMAT_YUV_PLANAR_400:
    case PIXEL_FORMAT_YUV_SEMIPLANAR_400:
        *pu32Width = 0;
        *pu32Height = 0;
        break;
    default:
        *pu32Width = w;
        *pu32Height = h;
        break;
    }
    return 0;
}

// Stride times visible rows of one chroma plane. Callers tell three results apart: 0xFFFFFFFF for
// a refused record, 0 for a format whose chroma is not counted, and a real count. Stride and
// height of at most 16384 keep the count within 2^28, so it can't be mistaken for the refusal.
uint32_t ALG_LIB_GetChromSize(const algVIDEO_FRAME_S *pstPic)
{
    ALG_CHECK(pstPic != ALG_NULL, 0xFFFFFFFFu);
    ALG_CHECK(pstPic->u32Stride[U_INDEX] <= 16384, 0xFFFFFFFFu);
    ALG_CHECK(pstPic->u32Height <= 16384, 0xFFFFFFFFu);
    const uint32_t stride = pstPic->u32Stride[U_INDEX];
    switch (pstPic->enPixelFormat) {
    case PIXEL_FORMAT_YUV_PLANAR_420:
    case PIXEL_FORMAT_YUV_SEMIPLANAR_420:
        return stride * ((pstPic->u32Height + 1) / 2);
    case PIXEL_FORMAT_YUV_FULL_444_A:
    case PIXEL_FORMAT_YUV_FULL_444_B:
        return stride * pstPic->u32Height;
    default:
        // Values outside the enum range count as full-size chroma; those inside it that no case
        // names give 0.
        if (pstPic->enPixelFormat < PIXEL_FORMAT_YUV_A422 || pstPic->enPixelFormat > PIXEL_FORMAT_YUV_SEMIPLANAR_400)
            return stride * pstPic->u32Height;
        return 0;
    }
}

// Samples to reserve for one chroma plane, top and bottom margins included. Unlike
// ALG_LIB_GetChromSize it counts 4:2:2 as well. A 4:2:0 frame of height 6 with margins of 2 and 2
// and a stride of 20 needs 20 * (3 + 4) = 140.
uint32_t ALG_LIB_GetChromMemSize(const algVIDEO_FRAME_S *pstPic)
{
    ALG_CHECK(pstPic != ALG_NULL, 0xFFFFFFFFu);
    const uint64_t margins = static_cast<uint64_t>(pstPic->u16OffsetTop) + pstPic->u16OffsetBottom;
    const uint64_t u64ChromRows = ChromaRows(pstPic) + margins;
    const uint64_t u64Rows = pstPic->u32Height + margins;
    ALG_CHECK(pstPic->u32Stride[U_INDEX] <= 16384, 0xFFFFFFFFu);
    ALG_CHECK(u64ChromRows <= 16384, 0xFFFFFFFFu);
    ALG_CHECK(u64Rows <= 16384, 0xFFFFFFFFu);
    return static_cast<uint32_t>(pstPic->u32Stride[U_INDEX] * u64ChromRows);
}

// Samples of the Y plane and of the equally large A plane. Each of the three row terms is at most
// 16384, so the product is at most 16384 * 49152 = 805306368 and stays below the 0xFFFFFFFF that
// marks a refusal.
uint32_t ALG_LIB_GetLumaMemSize(const algVIDEO_FRAME_S *pstPic)
{
    ALG_CHECK(pstPic != ALG_NULL, 0xFFFFFFFFu);
    ALG_CHECK(pstPic->u32Stride[Y_INDEX] <= 16384, 0xFFFFFFFFu);
    ALG_CHECK(pstPic->u32Height <= 16384, 0xFFFFFFFFu);
    ALG_CHECK(pstPic->u16OffsetTop <= 16384, 0xFFFFFFFFu);
    ALG_CHECK(pstPic->u16OffsetBottom <= 16384, 0xFFFFFFFFu);
    const uint64_t rows = static_cast<uint64_t>(pstPic->u16OffsetTop) + pstPic->u32Height + pstPic->u16OffsetBottom;
    return static_cast<uint32_t>(pstPic->u32Stride[Y_INDEX] * rows);
}

// Address of the first visible sample, behind the top and left margins, which apply to chroma
// planes unchanged. Top 2, left 4, a stride of 100 and 16-bit samples give (200 + 4) * 2 = 408
// bytes. The address is not compared with the block; callers use PlaneFits for that.
void *ALG_LIB_GetAddr(const algVIDEO_FRAME_S *pstPic, uint32_t u32Plane)
{
    if (pstPic == nullptr)
        return nullptr;
    ALG_CHECK(u32Plane <= A_INDEX, nullptr);
    if (pstPic->pVirAddr[u32Plane] == nullptr) {
        ALG_MSG("u32Plane: the frame holds no such plane");
        return nullptr;
    }
    const uint64_t offset = (static_cast<uint64_t>(pstPic->u16OffsetTop) * pstPic->u32Stride[u32Plane]
                             + pstPic->u16OffsetLeft)
                            * ALG_LIB_GetByteCnt(pstPic->u32BitWidth);
    return static_cast<uint8_t *>(pstPic->pVirAddr[u32Plane]) + offset;
}

// Allocates memory for a record whose size, format, bit width, margins and strides are already
// set. On entry the A pointer must be null or a block from AllocBlock, because the old block is
// freed on the way.
int32_t ALG_LIB_GetYuvMem(algVIDEO_FRAME_S *pstPic)
{
    ALG_CHECK(pstPic != ALG_NULL, -1);
    ALG_CHECK(pstPic->u32Width > 0 && pstPic->u32Height > 0, -1);
    ALG_CHECK(pstPic->enPixelFormat >= PIXEL_FORMAT_YUV_A422 && pstPic->enPixelFormat <= PIXEL_FORMAT_YUV_SEMIPLANAR_400,
              -1);
    ALG_CHECK(pstPic->u32BitWidth >= 1 && pstPic->u32BitWidth <= 64, -1);
    /* A plane's rows hold its width: the picture is written along them. */
    uint32_t u32ChromW = 0;
    uint32_t u32ChromH = 0;
    ALG_LIB_GetChromWH(pstPic, &u32ChromW, &u32ChromH);
    ALG_CHECK(pstPic->u32Stride[Y_INDEX] >= pstPic->u32Width, -1);
    ALG_CHECK(pstPic->u32Stride[U_INDEX] >= u32ChromW && pstPic->u32Stride[V_INDEX] >= u32ChromW, -1);
    // The checks above come first, so a record they refuse keeps its memory. A failure after this
    // line leaves the frame without planes.
    ALG_LIB_FreeYuvMem(pstPic);
    const uint32_t u32LumaSize = ALG_LIB_GetLumaMemSize(pstPic);
    if (u32LumaSize == 0xFFFFFFFFu) {
        ALG_MSG(" can't get LumaSize");
        return -1;
    }
    const uint32_t u32ChromSize = ALG_LIB_GetChromMemSize(pstPic);
    if (u32ChromSize == 0xFFFFFFFFu) {
        ALG_MSG(" can't get ChromaSize");
        return -1;
    }
    const uint32_t u32ByteDep = ALG_LIB_GetByteCnt(pstPic->u32BitWidth);
    ALG_CHECK(u32ByteDep <= 128, -1);
    // A and Y have the luma size, U and V the chroma size. A 4 by 2 frame in 4:2:0 with 8 bits and
    // no margins has 8 luma and 2 chroma samples, so the block is 20 bytes with A at 0, Y at 8, U
    // at 16 and V at 18. PlaneRoom depends on this order.
    const uint64_t samples = 2 * (static_cast<uint64_t>(u32LumaSize) + u32ChromSize);
    uint64_t bytes = 0;
    uint8_t *block = nullptr;
    if (samples != 0 && MulU64(samples, u32ByteDep, &bytes))
        block = static_cast<uint8_t *>(AllocBlock(bytes, static_cast<uint64_t>(u32LumaSize) * u32ByteDep));
    if (block == nullptr) {
        ALG_MSG("can't get A memory");
        return -1;
    }
    const uint64_t lumaBytes = static_cast<uint64_t>(u32LumaSize) * u32ByteDep;
    pstPic->pVirAddr[A_INDEX] = block;
    pstPic->pVirAddr[Y_INDEX] = block + lumaBytes;
    // Without chroma memory U and V stay null, as ALG_LIB_FreeYuvMem left them, and later checks
    // see a missing plane.
    if (u32ChromSize > 0) {
        pstPic->pVirAddr[U_INDEX] = block + 2 * lumaBytes;
        pstPic->pVirAddr[V_INDEX] = block + 2 * lumaBytes + static_cast<uint64_t>(u32ChromSize) * u32ByteDep;
    }
    return 0;
}

// Frees through the A pointer, which is the start of the block. With the pointers cleared, a
// second call does nothing. Other records that hold the same block are not updated.
int32_t ALG_LIB_FreeYuvMem(algVIDEO_FRAME_S *pstPic)
{
    ALG_CHECK(pstPic != ALG_NULL, -1);
    FreeBlock(pstPic->pVirAddr[A_INDEX]);
    for (int i = 0; i < 4; ++i)
        pstPic->pVirAddr[i] = nullptr;
    return 0;
}

int32_t ALG_LIB_InitYuvMemEx(algVIDEO_FRAME_S *pstPic, uint32_t u32Width, uint32_t u32Height,
                             uint32_t enPixelFormat, uint32_t u32BitWidth)
{
    return InitFrame(pstPic, u32Width, u32Height, enPixelFormat, u32BitWidth, 0, 0, 0, 0, false);
}

// The final true gives chroma rows the full left and right margins.
int32_t ALG_LIB_InitYuvMemMargin(algVIDEO_FRAME_S *pstPic, uint32_t u32Width, uint32_t u32Height,
                                 uint32_t enPixelFormat, uint32_t u32BitWidth, uint16_t u16Top,
                                 uint16_t u16Bottom, uint16_t u16Left, uint16_t u16Right)
{
    return InitFrame(pstPic, u32Width, u32Height, enPixelFormat, u32BitWidth, u16Top, u16Bottom, u16Left,
                     u16Right, true);
}

// 8 bits per sample with shift mode 1, so conversions scale values to the frame's bit width.
int32_t ALG_LIB_InitYuvMem(algVIDEO_FRAME_S *pstPic, uint32_t u32Width, uint32_t u32Height,
                           uint32_t enPixelFormat)
{
    return ALG_LIB_InitYuvMemEx(pstPic, u32Width, u32Height, enPixelFormat, 8);
}

// Shift mode -1 makes conversions keep the sample values: a 10-bit file read into this frame stays
// in 0 ... 1023 instead of being scaled by 64. The same mode lets the V210 functions accept the
// frame's 16 bits.
int32_t ALG_LIB_InitYuvMem16bit(algVIDEO_FRAME_S *pstPic, uint32_t u32Width, uint32_t u32Height,
                                uint32_t enPixelFormat)
{
    ALG_CHECK(pstPic != ALG_NULL, -1);
    int32_t s32Ret = ALG_LIB_InitYuvMemEx(pstPic, u32Width, u32Height, enPixelFormat, 16);
    if (s32Ret == 0)
        pstPic->s32ShiftMode = -1; /* a refused frame stays as it was */
    return s32Ret;
}

// Copies the four planes, margins included, between two frames that both have memory already. The
// target needs the same shape, a block of its own and the same capacity in each plane. Nothing is
// written until the checks have passed.
int32_t ALG_LIB_CopyYuvMem(algVIDEO_FRAME_S *pstDst, const algVIDEO_FRAME_S *pstSrc)
{
    ALG_CHECK(pstDst != ALG_NULL, -1);
    ALG_CHECK(pstSrc != ALG_NULL, -1);
    ALG_CHECK(pstDst->pVirAddr[A_INDEX] != ALG_NULL, -1);
    ALG_CHECK(pstSrc->pVirAddr[A_INDEX] != ALG_NULL, -1);
    const uint32_t u32LumaSize = ALG_LIB_GetLumaMemSize(pstSrc);
    if (u32LumaSize == 0xFFFFFFFFu) {
        ALG_MSG(" can't get LumaSize");
        return -1;
    }
    const uint32_t u32ChromSize = ALG_LIB_GetChromMemSize(pstSrc);
    if (u32ChromSize == 0xFFFFFFFFu) {
        ALG_MSG(" can't get ChromaSize");
        return -1;
    }
    const uint32_t u32ByteDep = FrameByteDep(pstSrc);
    ALG_CHECK(u32ByteDep != 0, -1);
    ALG_CHECK(u32LumaSize != 0, -1);
    if (u32ChromSize == 0) {
        ALG_MSG("u32ChromSize 0: a frame without chroma is not copied");
        return -1;
    }
    ALG_CHECK(!SharesBlock(pstDst, pstSrc), -1);
    if (!SameShape(pstDst, pstSrc))
        return -1;

    /* Each frame's capacity, its record's within its block, must be the size copied; a
     * different one is refused. */
    const uint64_t u64Luma = static_cast<uint64_t>(u32LumaSize) * u32ByteDep;
    // PlaneCapacity is the smaller of the record's size and the memory left. Asking for equality
    // therefore also catches a plane pointer that was moved forward and a block that is too small.
    const uint64_t u64DstLuma = PlaneCapacity(pstDst, Y_INDEX) * FrameByteDep(pstDst);
    ALG_CHECK(u64DstLuma == u64Luma, -1);
    ALG_CHECK(PlaneCapacity(pstSrc, Y_INDEX) == u32LumaSize && PlaneCapacity(pstSrc, A_INDEX) == u32LumaSize, -1);
    ALG_CHECK(PlaneCapacity(pstSrc, U_INDEX) == u32ChromSize && PlaneCapacity(pstSrc, V_INDEX) == u32ChromSize, -1);
    ALG_CHECK(PlaneCapacity(pstDst, A_INDEX) == PlaneCapacity(pstDst, Y_INDEX)
                  && PlaneCapacity(pstDst, V_INDEX) == PlaneCapacity(pstDst, U_INDEX),
              -1);
    ALG_CHECK(pstDst->pVirAddr[Y_INDEX] != ALG_NULL && pstSrc->pVirAddr[Y_INDEX] != ALG_NULL, -1);
    const uint64_t u64Chrom = static_cast<uint64_t>(u32ChromSize) * u32ByteDep;
    const uint64_t u64DstChrom = PlaneCapacity(pstDst, U_INDEX) * FrameByteDep(pstDst);
    ALG_CHECK(u64DstChrom == u64Chrom, -1);
    ALG_CHECK(pstDst->pVirAddr[U_INDEX] != ALG_NULL && pstDst->pVirAddr[V_INDEX] != ALG_NULL, -1);
    ALG_CHECK(pstSrc->pVirAddr[U_INDEX] != ALG_NULL && pstSrc->pVirAddr[V_INDEX] != ALG_NULL, -1);

    if (memcpy_s(pstDst->pVirAddr[Y_INDEX], u64DstLuma, pstSrc->pVirAddr[Y_INDEX], u64Luma) != 0
        || memcpy_s(pstDst->pVirAddr[A_INDEX], u64DstLuma, pstSrc->pVirAddr[A_INDEX], u64Luma) != 0
        || memcpy_s(pstDst->pVirAddr[U_INDEX], u64DstChrom, pstSrc->pVirAddr[U_INDEX], u64Chrom) != 0
        || memcpy_s(pstDst->pVirAddr[V_INDEX], u64DstChrom, pstSrc->pVirAddr[V_INDEX], u64Chrom) != 0)
        return -1;
    return 0;
}

// Copies one plane, margins included. s32Plane has its own numbering, which the switch maps to the
// record's plane indices. A frame without chroma memory is refused even when Y or A is asked for.
int32_t ALG_LIB_CopyYuvCompnet(algVIDEO_FRAME_S *pstDst, const algVIDEO_FRAME_S *pstSrc, int32_t s32Plane)
{
    ALG_CHECK(pstDst != ALG_NULL, -1);
    ALG_CHECK(pstSrc != ALG_NULL, -1);
    const uint32_t u32LumaSize = ALG_LIB_GetLumaMemSize(pstSrc);
    if (u32LumaSize == 0xFFFFFFFFu) {
        ALG_MSG(" can't get LumaSize");
        return -1;
    }
    const uint32_t u32ChromSize = ALG_LIB_GetChromMemSize(pstSrc);
    if (u32ChromSize == 0xFFFFFFFFu) {
        ALG_MSG(" can't get ChromaSize");
        return -1;
    }
    const uint32_t u32ByteDep = FrameByteDep(pstDst);
    ALG_CHECK(u32ByteDep != 0, -1);
    ALG_CHECK(u32LumaSize != 0 && u32ChromSize != 0, -1);
    uint32_t plane;
    uint64_t samples;
    switch (s32Plane) {
    case 0:
        plane = Y_INDEX;
        samples = u32LumaSize;
        break;
    case 1:
        plane = U_INDEX;
        samples = u32ChromSize;
        break;
    case 2:
        plane = V_INDEX;
        samples = u32ChromSize;
        break;
    case 3:
        plane = A_INDEX;
        samples = u32LumaSize;
        break;
    default:
        ALG_MSG("s32Plane: no plane of that number (0 Y, 1 U, 2 V, 3 A)");
        return -1;
    }
    ALG_CHECK(!SharesBlock(pstDst, pstSrc), -1);
    if (!SameShape(pstDst, pstSrc))
        return -1;
    // SameShape has required equal bit widths, so the target's bytes per sample hold for the
    // source too.
    const uint64_t u64Count = samples * u32ByteDep;
    const uint64_t u64SrcSize = PlaneCapacity(pstSrc, plane) * FrameByteDep(pstSrc);
    const uint64_t u64DstSize = PlaneCapacity(pstDst, plane) * u32ByteDep;
    ALG_CHECK(u64SrcSize == u64Count && u64DstSize == u64Count, -1);
    ALG_CHECK(pstDst->pVirAddr[plane] != ALG_NULL && pstSrc->pVirAddr[plane] != ALG_NULL, -1);
    return memcpy_s(pstDst->pVirAddr[plane], u64DstSize, pstSrc->pVirAddr[plane], u64Count) == 0 ? 0 : -1;
}

// Gives pstDst a block of its own with the contents of pstSrc. The target record is overwritten as
// a whole, so memory it held before is not released; the caller frees that first.
int32_t ALG_LIB_CloneYuvMem(algVIDEO_FRAME_S *pstDst, const algVIDEO_FRAME_S *pstSrc)
{
    ALG_CHECK(pstDst != ALG_NULL, -1);
    ALG_CHECK(pstSrc != ALG_NULL, -1);
    ALG_CHECK(pstDst != pstSrc, -1);
    ALG_CHECK(pstSrc->pVirAddr[Y_INDEX] != ALG_NULL, -1);
    if (memcpy_s(pstDst, sizeof(*pstDst), pstSrc, sizeof(*pstSrc)) != 0)
        return -1;
    // The target now holds the source's pointers. They have to go before ALG_LIB_GetYuvMem runs,
    // which would otherwise free the source's block.
    for (int i = 0; i < 4; ++i)
        pstDst->pVirAddr[i] = nullptr;
    memset_s(pstDst->au32Reserved1, sizeof(pstDst->au32Reserved1), 0, sizeof(pstDst->au32Reserved1));
    if (ALG_LIB_GetYuvMem(pstDst) != 0)
        return -1;
    // The copy can still be refused, for example for a frame without chroma. The new block is then
    // freed and pstDst is left with null planes.
    if (ALG_LIB_CopyYuvMem(pstDst, pstSrc) != 0) {
        ALG_LIB_FreeYuvMem(pstDst);
        return -1;
    }
    return 0;
}

// Copies rows between two buffers that each have their own stride. Strides and width count
// samples, and the gap between width and stride is not written in the target.
int32_t ALG_LIB_CopyCompnet(void *pDst, uint32_t u32DstStride, const void *pSrc, uint32_t u32SrcStride,
                            uint32_t u32Width, int32_t s32Rows, uint32_t u32ByteDep)
{
    ALG_CHECK(pSrc != ALG_NULL, -1);
    ALG_CHECK(pDst != ALG_NULL, -1);
    ALG_CHECK(u32Width <= 16384, -1);
    ALG_CHECK(u32DstStride <= 16384, -1);
    ALG_CHECK(u32SrcStride <= 16384, -1);
    ALG_CHECK(u32ByteDep >= 1 && u32ByteDep <= 128, -1);
    ALG_CHECK(s32Rows >= 0, -1);
    uint8_t *dst = static_cast<uint8_t *>(pDst);
    const uint8_t *src = static_cast<const uint8_t *>(pSrc);
    const size_t rowBytes = static_cast<size_t>(u32Width) * u32ByteDep;
    if (rowBytes == 0 || s32Rows == 0)
        return 0; /* rows of no samples: nothing to copy */
    const uint64_t lastRow = static_cast<uint64_t>(s32Rows - 1);
    // Each extent runs from the first sample to the end of the last row: 3 rows with stride 10 and
    // width 4 span 2 * 10 + 4 = 24 samples. Rows interleaved in one buffer thus count as
    // overlapping even when they share no sample.
    ALG_CHECK(!Overlap(pDst, (lastRow * u32DstStride + u32Width) * u32ByteDep, pSrc,
                       (lastRow * u32SrcStride + u32Width) * u32ByteDep),
              -1);
    for (int32_t r = 0; r < s32Rows; ++r) {
        if (memcpy_s(dst, rowBytes, src, rowBytes) != 0)
            return -1;
        dst += static_cast<size_t>(u32DstStride) * u32ByteDep;
        src += static_cast<size_t>(u32SrcStride) * u32ByteDep;
    }
    return 0;
}

// Weaves the fields into the frame; the rows of a null field stay as they were.
int32_t ALG_LIB_Field2Frame(algVIDEO_FRAME_S *pstFrame, const algVIDEO_FRAME_S *pstTop,
                            const algVIDEO_FRAME_S *pstBottom)
{
    return FieldTransfer(pstFrame, pstTop, pstBottom, true);
}

// Splits the frame into fields; a null field is not produced.
int32_t ALG_LIB_Frame2Field(algVIDEO_FRAME_S *pstTop, algVIDEO_FRAME_S *pstBottom, const algVIDEO_FRAME_S *pstFrame)
{
    return FieldTransfer(pstFrame, pstTop, pstBottom, false);
}

// Interleaves the U and V planes in place, V before U. The two planes act as halves of one run,
// the first half of the samples going to the U plane and the second to the V plane. With n = 4 the
// U plane becomes v0 u0 v1 u1 and the V plane v2 u2 v3 u3.
int32_t ALG_LIB_PlanToSemi(algVIDEO_FRAME_S *pstPic)
{
    ALG_CHECK(pstPic != ALG_NULL, -1);
    ALG_CHECK(pstPic->pVirAddr[U_INDEX] != ALG_NULL, -1);
    ALG_CHECK(pstPic->pVirAddr[V_INDEX] != ALG_NULL, -1);
    const uint32_t n = ALG_LIB_GetChromSize(pstPic);
    if (n == 0) {
        ALG_MSG("enPixelFormat: a format without counted chroma samples has none to reorder");
        return -1;
    }
    ALG_CHECK(n != 0xFFFFFFFFu, -1);
    const uint32_t u32ByteDep = FrameByteDep(pstPic);
    ALG_CHECK(u32ByteDep != 0, -1);
    // Tests the n samples as a single row, because the copy and the loop below run straight
    // through them without regard to the stride.
    ALG_CHECK(PlaneFits(pstPic, U_INDEX, n, 1) && PlaneFits(pstPic, V_INDEX, n, 1), -1);
    // Both planes are written while both are still needed as input, so the loop reads from copies.
    ChromaCopies copies;
    if (!CopyChroma(pstPic, n, u32ByteDep, &copies))
        return -1;
    uint8_t *u = static_cast<uint8_t *>(ALG_LIB_GetAddr(pstPic, U_INDEX));
    uint8_t *v = static_cast<uint8_t *>(ALG_LIB_GetAddr(pstPic, V_INDEX));
    const uint64_t half = n / 2;
    for (uint64_t i = 0; i < half; ++i) {
        PutSample(u, 2 * i, copies.v, i, u32ByteDep);
        PutSample(u, 2 * i + 1, copies.u, i, u32ByteDep);
        PutSample(v, 2 * i, copies.v, half + i, u32ByteDep);
        PutSample(v, 2 * i + 1, copies.u, half + i, u32ByteDep);
    }
    return 0;
}

// Inverse of ALG_LIB_PlanToSemi: even positions go to V, odd ones to U. With n = 4, v0 u0 v1 u1
// and v2 u2 v3 u3 become u0 ... u3 and v0 ... v3 again. A format without counted chroma has
// nothing to reorder and returns 0.
int32_t ALG_LIB_SemiToPlan(algVIDEO_FRAME_S *pstPic)
{
    ALG_CHECK(pstPic != ALG_NULL, -1);
    ALG_CHECK(pstPic->pVirAddr[U_INDEX] != ALG_NULL, -1);
    ALG_CHECK(pstPic->pVirAddr[V_INDEX] != ALG_NULL, -1);
    const uint32_t n = ALG_LIB_GetChromSize(pstPic);
    if (n == 0)
        return 0;
    const uint32_t u32ByteDep = ALG_LIB_GetByteCnt(pstPic->u32BitWidth);
    // The limit on n also stops the 0xFFFFFFFF with which ALG_LIB_GetChromSize refuses a record.
    ALG_CHECK(u32ByteDep <= 128 && n <= 16384, -1);
    ALG_CHECK(PlaneFits(pstPic, U_INDEX, n, 1) && PlaneFits(pstPic, V_INDEX, n, 1), -1);
    ChromaCopies copies;
    if (!CopyChroma(pstPic, n, u32ByteDep, &copies))
        return -1;
    uint8_t *u = static_cast<uint8_t *>(ALG_LIB_GetAddr(pstPic, U_INDEX));
    uint8_t *v = static_cast<uint8_t *>(ALG_LIB_GetAddr(pstPic, V_INDEX));
    const uint64_t half = n / 2;
    for (uint64_t i = 0; i < half; ++i) {
        PutSample(u, i, copies.u, 2 * i + 1, u32ByteDep);
        PutSample(v, i, copies.u, 2 * i, u32ByteDep);
        PutSample(u, half + i, copies.v, 2 * i + 1, u32ByteDep);
        PutSample(v, half + i, copies.v, 2 * i, u32ByteDep);
    }
    return 0;
}

// The four Src variants fix the source sample type: 1 to 8 bits here, then 9 to 16, 17 to 32 and
// 33 to 64. ConvertFrom returns -1 when the bit width does not belong to the type.
int32_t ALG_LIB_ConvertByteEx_Src1Byte(void *pDst, const void *pSrc, uint32_t u32DstBits, uint32_t u32SrcBits,
                                       uint32_t u32Count, int32_t s32ShiftMode)
{
    return ConvertFrom<uint8_t>(pDst, pSrc, u32DstBits, u32SrcBits, u32Count, s32ShiftMode);
}

int32_t ALG_LIB_ConvertByteEx_Src2Byte(void *pDst, const void *pSrc, uint32_t u32DstBits, uint32_t u32SrcBits,
                                       uint32_t u32Count, int32_t s32ShiftMode)
{
    return ConvertFrom<uint16_t>(pDst, pSrc, u32DstBits, u32SrcBits, u32Count, s32ShiftMode);
}

int32_t ALG_LIB_ConvertByteEx_Src4Byte(void *pDst, const void *pSrc, uint32_t u32DstBits, uint32_t u32SrcBits,
                                       uint32_t u32Count, int32_t s32ShiftMode)
{
    return ConvertFrom<uint32_t>(pDst, pSrc, u32DstBits, u32SrcBits, u32Count, s32ShiftMode);
}

int32_t ALG_LIB_ConvertByteEx_Src8Byte(void *pDst, const void *pSrc, uint32_t u32DstBits, uint32_t u32SrcBits,
                                       uint32_t u32Count, int32_t s32ShiftMode)
{
    return ConvertFrom<uint64_t>(pDst, pSrc, u32DstBits, u32SrcBits, u32Count, s32ShiftMode);
}

// Converts one row and picks the variant by the source bit width. 0 bits goes to the 1-byte
// variant, which refuses it. The buffers may overlap, since ConvertFrom then works from a copy.
int32_t ALG_LIB_ConvertByteEx(void *pDst, const void *pSrc, uint32_t u32DstBits, uint32_t u32SrcBits,
                              uint32_t u32Count, int32_t s32ShiftMode)
{
    ALG_CHECK(pDst != ALG_NULL, -1);
    ALG_CHECK(pSrc != ALG_NULL, -1);
    if (u32SrcBits <= 8)
        return ALG_LIB_ConvertByteEx_Src1Byte(pDst, pSrc, u32DstBits, u32SrcBits, u32Count, s32ShiftMode);
    if (u32SrcBits <= 16)
        return ALG_LIB_ConvertByteEx_Src2Byte(pDst, pSrc, u32DstBits, u32SrcBits, u32Count, s32ShiftMode);
    if (u32SrcBits <= 32)
        return ALG_LIB_ConvertByteEx_Src4Byte(pDst, pSrc, u32DstBits, u32SrcBits, u32Count, s32ShiftMode);
    if (u32SrcBits <= 64)
        return ALG_LIB_ConvertByteEx_Src8Byte(pDst, pSrc, u32DstBits, u32SrcBits, u32Count, s32ShiftMode);
    char msg[96];
    snprintf(msg, sizeof(msg), "u32SrcBits %u: samples are at most 64 bits", u32SrcBits);
    ALG_MSG(msg);
    return -1;
}

// Scales between the bit widths: an 8-bit 255 becomes 1020 in 10 bits.
int32_t ALG_LIB_ConvertByte(void *pDst, const void *pSrc, uint32_t u32DstBits, uint32_t u32SrcBits,
                            uint32_t u32Count)
{
    return ALG_LIB_ConvertByteEx(pDst, pSrc, u32DstBits, u32SrcBits, u32Count, 1);
}

// Reads one planar frame whose rows follow each other in the file without margins or padding, and
// converts the samples from u32FileBits to the frame's bit width. The record is checked first,
// then the end of the file, and samples are converted only once the frame is in the buffer.
int32_t ALG_LIB_ReadOneFrameEx(algVIDEO_FRAME_S *pstPic, uint32_t u32FileBits, FILE *pfIn)
{
    ALG_CHECK(pfIn != ALG_NULL, -1);
    ALG_CHECK(pstPic != ALG_NULL, -1);
    ALG_CHECK(u32FileBits >= 1 && u32FileBits <= 64, -1);
    ALG_CHECK(pstPic->pVirAddr[Y_INDEX] != ALG_NULL, -1);
    const uint32_t u32ByteDep = ALG_LIB_GetByteCnt(pstPic->u32BitWidth);
    const uint32_t u32ByteDepSrc = ALG_LIB_GetByteCnt(u32FileBits);
    ALG_CHECK(u32ByteDep <= 128, -1);
    ALG_CHECK(pstPic->u32Stride[Y_INDEX] <= 16384, -1);
    ALG_CHECK(pstPic->u32Stride[U_INDEX] <= 16384, -1);
    ALG_CHECK(pstPic->u32Stride[V_INDEX] <= 16384, -1);
    ALG_CHECK(u32ByteDepSrc <= 128, -1);
    ALG_CHECK(pstPic->u32Width <= 16384, -1);
    FilePlane planes[4];
    const int count = FilePlanes(pstPic, planes);
    ALG_CHECK(count > 0 && PlanesUsable(pstPic, planes, count), -1);
    ALG_CHECK(pstPic->u32BitWidth <= 64 && u32FileBits <= 64, -1);
    const size_t rowBytes = static_cast<size_t>(pstPic->u32Width) * u32ByteDepSrc;
    ALG_CHECK(rowBytes != 0, -1);
    /* The whole frame is read before any sample is stored: a short file leaves the frame as it was. */
    size_t fileBytes = 0;
    // An 8 by 4 frame in 4:2:0 with 10 file bits takes (32 + 8 + 8) * 2 = 96 bytes.
    for (int p = 0; p < count; ++p)
        fileBytes += static_cast<size_t>(planes[p].width) * planes[p].rows * u32ByteDepSrc;
    // Tells a stream that ends between two frames, where a reading loop stops, from one that
    // breaks off inside a frame. Both return -1, with different messages.
    if (AtFileEnd(pfIn)) {
        ALG_MSG_FILE("read file end\\n", pfIn);
        return -1;
    }
    uint8_t *buf = static_cast<uint8_t *>(malloc(fileBytes));
    if (buf == nullptr)
        return -1;
    if (fread(buf, 1, fileBytes, pfIn) != fileBytes) {
        char msg[128];
        snprintf(msg, sizeof(msg), "the file ends inside the frame of %zu bytes (u32FileBits %u)", fileBytes, u32FileBits);
        ALG_MSG_FILE(msg, pfIn);
        free(buf);
        return -1;
    }
    const uint8_t *in = buf;
    int32_t s32Ret = 0;
    for (int p = 0; p < count && s32Ret == 0; ++p) {
        for (uint32_t r = 0; r < planes[p].rows; ++r) {
            // One call for each row, because rows in the frame are a stride apart while those in
            // the buffer are not.
            if (ALG_LIB_ConvertByteEx(PlaneRow(pstPic, planes[p].plane, r, u32ByteDep), in, pstPic->u32BitWidth,
                                      u32FileBits, planes[p].width, pstPic->s32ShiftMode)
                != 0) {
                s32Ret = -1;
                break;
            }
            in += static_cast<size_t>(planes[p].width) * u32ByteDepSrc;
        }
    }
    free(buf);
    return s32Ret;
}

int32_t ALG_LIB_ReadOneFrame(algVIDEO_FRAME_S *pstPic, FILE *pfIn)
{
    return ALG_LIB_ReadOneFrameEx(pstPic, 8, pfIn);
}

// Counterpart of ALG_LIB_ReadOneFrameEx: converts the visible rows to u32FileBits and writes them
// without margins, in the same plane order.
int32_t ALG_LIB_WriteOneFrameEx(const algVIDEO_FRAME_S *pstPic, uint32_t u32FileBits, FILE *pfOut)
{
    ALG_CHECK(pfOut != ALG_NULL, -1);
    ALG_CHECK(pstPic != ALG_NULL, -1);
    ALG_CHECK(u32FileBits >= 1 && u32FileBits <= 64, -1);
    ALG_CHECK(pstPic->pVirAddr[Y_INDEX] != ALG_NULL, -1);
    ALG_CHECK(pstPic->u32Width <= 16384, -1);
    const uint32_t u32ByteDep = ALG_LIB_GetByteCnt(pstPic->u32BitWidth);
    const uint32_t u32ByteDepDst = ALG_LIB_GetByteCnt(u32FileBits);
    ALG_CHECK(u32ByteDep <= 128, -1);
    ALG_CHECK(u32ByteDepDst <= 128, -1);
    ALG_CHECK(pstPic->u32Stride[A_INDEX] <= 16384, -1);
    ALG_CHECK(pstPic->u32Stride[Y_INDEX] <= 16384, -1);
    ALG_CHECK(pstPic->u32Stride[U_INDEX] <= 16384, -1);
    ALG_CHECK(pstPic->u32Stride[V_INDEX] <= 16384, -1);
    FilePlane planes[4];
    const int count = FilePlanes(pstPic, planes);
    ALG_CHECK(count > 0 && PlanesUsable(pstPic, planes, count), -1);
    for (int p = 0; p < count; ++p) {
        if (planes[p].plane == U_INDEX || planes[p].plane == V_INDEX) {
            ALG_CHECK(planes[p].width <= 16384, -1);
            ALG_CHECK(u32ByteDepDst <= 64, -1);
        }
    }
    const size_t rowBytes = static_cast<size_t>(pstPic->u32Width) * u32ByteDepDst;
    ALG_CHECK(rowBytes != 0, -1);
    // One row of the luma width also serves the chroma planes, which are at most as wide.
    uint8_t *buf = static_cast<uint8_t *>(calloc(rowBytes, 1));
    if (buf == nullptr)
        return -1;
    int32_t s32Ret = 0;
    for (int p = 0; p < count && s32Ret == 0; ++p) {
        for (uint32_t r = 0; r < planes[p].rows; ++r) {
            // fwrite counts samples here. A short count ends the frame with -1, and rows written
            // before it are not taken back.
            if (ALG_LIB_ConvertByteEx(buf, PlaneRow(pstPic, planes[p].plane, r, u32ByteDep), u32FileBits,
                                      pstPic->u32BitWidth, planes[p].width, pstPic->s32ShiftMode)
                    != 0
                || fwrite(buf, u32ByteDepDst, planes[p].width, pfOut) != planes[p].width) {
                s32Ret = -1;
                break;
            }
        }
    }
    free(buf);
    return s32Ret;
}

int32_t ALG_LIB_WriteOneFrame(const algVIDEO_FRAME_S *pstPic, FILE *pfOut)
{
    return ALG_LIB_WriteOneFrameEx(pstPic, 8, pfOut);
}

} // extern "C"

namespace {

// How the frame stores its samples: one byte, two bytes, or in a way that can't be packed.
enum class V210Samples { None, Bytes, Words };

/* Checks shared by the V210 reader and writer; sets the sample kind, or returns -1. */
int32_t CheckV210(const algVIDEO_FRAME_S *pstPic, uint32_t u32FileBits, FILE *fp, bool reading, V210Samples *kind)
{
    ALG_CHECK(fp != ALG_NULL, -1);
    ALG_CHECK(pstPic != ALG_NULL, -1);
    ALG_CHECK(pstPic->pVirAddr[Y_INDEX] != ALG_NULL, -1);
    ALG_CHECK(pstPic->pVirAddr[U_INDEX] != ALG_NULL, -1);
    ALG_CHECK(pstPic->pVirAddr[V_INDEX] != ALG_NULL, -1);
    for (int i = 0; i < 4; ++i)
        ALG_CHECK(pstPic->u32Stride[i] <= 16384, -1);
    const uint32_t u32ByteDepSrc = ALG_LIB_GetByteCnt(u32FileBits);
    ALG_CHECK(u32ByteDepSrc <= 128, -1);
    // The look-ahead reads from the stream, so it is skipped when writing.
    if (reading && AtFileEnd(fp)) {
        ALG_MSG_FILE("read file end\\n", fp);
        return -1;
    }
    /* Only 10-bit 4:2:2 planar frames are packed. */
    *kind = V210Samples::None;
    const uint32_t bytes = ALG_LIB_GetByteCnt(pstPic->u32BitWidth);
    if (u32FileBits == 10 && pstPic->enPixelFormat == PIXEL_FORMAT_YUV_PLANAR_422) {
        // 8-bit samples are shifted by 2 bits on the way to and from the file. 2-byte samples are
        // taken as they are, so they need a bit width of 10 or shift mode -1, as
        // ALG_LIB_InitYuvMem16bit sets it.
        if (pstPic->u32BitWidth == 8)
            *kind = V210Samples::Bytes;
        else if ((pstPic->u32BitWidth == 10 || pstPic->s32ShiftMode == -1) && bytes == 2)
            *kind = V210Samples::Words;
    }
    if (*kind == V210Samples::None) {
        char msg[192];
        snprintf(msg, sizeof(msg),
                 "V210 holds 4:2:2 planar frames of 8 or 10 bits in 10-bit files: u32FileBits %u, "
                 "enPixelFormat %u, u32BitWidth %u",
                 u32FileBits, pstPic->enPixelFormat, pstPic->u32BitWidth);
        ALG_MSG(msg);
        return -1;
    }
    // A group is 6 pixels in four 32-bit words. The row length follows the stride of Y, not the
    // width: a stride of 1920 gives 320 groups, 5120 bytes in the file.
    const uint32_t groups = pstPic->u32Stride[Y_INDEX] / 6;
    if (groups == 0) {
        char msg[128];
        snprintf(msg, sizeof(msg), "V210 rows are groups of 6 pixels: a u32Stride of %u holds none",
                 pstPic->u32Stride[Y_INDEX]);
        ALG_MSG(msg);
        return -1;
    }
    // In 4:2:2 two pixels share one U and one V, so a group holds 3 of each. The row functions
    // handle whole groups without further tests, so the planes must have room for them.
    ALG_CHECK(PlaneFits(pstPic, Y_INDEX, groups * 6, pstPic->u32Height), -1);
    ALG_CHECK(PlaneFits(pstPic, U_INDEX, groups * 3, pstPic->u32Height), -1);
    ALG_CHECK(PlaneFits(pstPic, V_INDEX, groups * 3, pstPic->u32Height), -1);
    return 0;
}

// Spreads four words into 6 Y, 3 U and 3 V samples. Each word has 10-bit fields at bits 0, 10 and
// 20, in the order U0 Y0 V0, Y1 U1 Y2, V1 Y3 U2, Y4 V2 Y5. PackV210Row holds the same table in the
// other direction, so the two change together.
template <typename T>
void UnpackV210Row(const uint32_t *words, uint32_t groups, T *y, T *u, T *v, unsigned downShift)
{
    for (uint32_t g = 0; g < groups; ++g) {
        const uint32_t *w = words + 4 * g;
        // The mask removes the neighbouring fields before the shift. A field of 1023 becomes 255
        // with downShift 2 and stays 1023 with 0.
        auto f = [downShift](uint32_t word, unsigned pos) { return static_cast<T>(((word >> pos) & 0x3FFu) >> downShift); };
        u[0] = f(w[0], 0);
        y[0] = f(w[0], 10);
        v[0] = f(w[0], 20);
        y[1] = f(w[1], 0);
        u[1] = f(w[1], 10);
        y[2] = f(w[1], 20);
        v[1] = f(w[2], 0);
        y[3] = f(w[2], 10);
        u[2] = f(w[2], 20);
        y[4] = f(w[3], 0);
        v[2] = f(w[3], 10);
        y[5] = f(w[3], 20);
        y += 6;
        u += 3;
        v += 3;
    }
}

template <typename T>
void PackV210Row(uint32_t *words, uint32_t groups, const T *y, const T *u, const T *v, unsigned upShift)
{
    // With upShift 2 an 8-bit 255 becomes 1020. The mask keeps a 16-bit sample above 1023 from
    // running into the next field.
    auto s = [upShift](T value) { return (static_cast<uint32_t>(value) << upShift) & 0x3FFu; };
    for (uint32_t g = 0; g < groups; ++g) {
        uint32_t *w = words + 4 * g;
        w[0] = s(u[0]) | s(y[0]) << 10 | s(v[0]) << 20;
        w[1] = s(y[1]) | s(u[1]) << 10 | s(y[2]) << 20;
        w[2] = s(v[1]) | s(y[3]) << 10 | s(u[2]) << 20;
        w[3] = s(y[4]) | s(v[2]) << 10 | s(y[5]) << 20;
        y += 6;
        u += 3;
        v += 3;
    }
}

} // namespace

extern "C" {

// Reads groups * 16 bytes for each row. CheckV210 has made sure that a row has at least one group
// and that the planes can hold them.
int32_t ALG_LIB_ReadOneFrameV210(algVIDEO_FRAME_S *pstPic, uint32_t u32FileBits, FILE *pfIn)
{
    V210Samples kind;
    if (CheckV210(pstPic, u32FileBits, pfIn, true, &kind) != 0)
        return -1;
    const uint32_t groups = pstPic->u32Stride[Y_INDEX] / 6;
    /* The whole frame is read before any sample is stored: a short file leaves the frame as it was. */
    const size_t rowWords = static_cast<size_t>(groups) * 4;
    const size_t frameGroups = static_cast<size_t>(groups) * pstPic->u32Height;
    uint32_t *frameWords = static_cast<uint32_t *>(malloc(frameGroups * 16));
    if (frameWords == nullptr)
        return -1;
    // Counted in groups of 16 bytes, so a file that ends inside a group comes up short and is
    // refused.
    if (fread(frameWords, 16, frameGroups, pfIn) != frameGroups) {
        ALG_MSG_FILE("the file ends inside the V210 frame", pfIn);
        free(frameWords);
        return -1;
    }
    const uint32_t bytes = kind == V210Samples::Bytes ? 1 : 2;
    for (uint32_t r = 0; r < pstPic->u32Height; ++r) {
        const uint32_t *words = frameWords + r * rowWords;
        uint8_t *y = PlaneRow(pstPic, Y_INDEX, r, bytes);
        uint8_t *u = PlaneRow(pstPic, U_INDEX, r, bytes);
        uint8_t *v = PlaneRow(pstPic, V_INDEX, r, bytes);
        // The kind decides both the sample type and the shift. The row addresses were computed in
        // bytes, so the cast to 16-bit samples comes last.
        if (kind == V210Samples::Bytes)
            UnpackV210Row(words, groups, y, u, v, 2);
        else
            UnpackV210Row(words, groups, reinterpret_cast<uint16_t *>(y), reinterpret_cast<uint16_t *>(u),
                          reinterpret_cast<uint16_t *>(v), 0);
    }
    free(frameWords);
    return 0;
}

// Packs and writes row by row from one buffer, which PackV210Row overwrites completely each time.
// A short write returns -1 and leaves the earlier rows written.
int32_t ALG_LIB_WriteOneFrameV210(const algVIDEO_FRAME_S *pstPic, uint32_t u32FileBits, FILE *pfOut)
{
    V210Samples kind;
    if (CheckV210(pstPic, u32FileBits, pfOut, false, &kind) != 0)
        return -1;
    const uint32_t groups = pstPic->u32Stride[Y_INDEX] / 6;
    uint32_t *words = static_cast<uint32_t *>(calloc(groups, 16));
    if (words == nullptr)
        return -1;
    const uint32_t bytes = kind == V210Samples::Bytes ? 1 : 2;
    int32_t s32Ret = 0;
    for (uint32_t r = 0; r < pstPic->u32Height; ++r) {
        const uint8_t *y = PlaneRow(pstPic, Y_INDEX, r, bytes);
        const uint8_t *u = PlaneRow(pstPic, U_INDEX, r, bytes);
        const uint8_t *v = PlaneRow(pstPic, V_INDEX, r, bytes);
        if (kind == V210Samples::Bytes)
            PackV210Row(words, groups, y, u, v, 2);
        else
            PackV210Row(words, groups, reinterpret_cast<const uint16_t *>(y), reinterpret_cast<const uint16_t *>(u),
                        reinterpret_cast<const uint16_t *>(v), 0);
        if (fwrite(words, 16, groups, pfOut) != groups) {
            s32Ret = -1;
            break;
        }
    }
    free(words);
    return s32Ret;
}

// Returns 1 for equal, -1 for different or refused, and 0 when a record or its Y plane is missing.
// Callers have to test for 1, since -1 counts as true as well.
int32_t ALG_LIB_CompareY(const algVIDEO_FRAME_S *pstFirst, const algVIDEO_FRAME_S *pstSecond)
{
    if (pstFirst == nullptr || pstSecond == nullptr || pstFirst->pVirAddr[Y_INDEX] == nullptr
        || pstSecond->pVirAddr[Y_INDEX] == nullptr)
        return 0;
    const uint32_t u32ByteDep = ALG_LIB_GetByteCnt(pstSecond->u32BitWidth);
    ALG_CHECK(u32ByteDep <= 128, -1);
    ALG_CHECK(pstFirst->u32Stride[Y_INDEX] <= 16384, -1);
    ALG_CHECK(pstSecond->u32Stride[Y_INDEX] <= 16384, -1);
    ALG_CHECK(pstSecond->u32Width <= 16384, -1);
    if (pstFirst->u32Width != pstSecond->u32Width || pstFirst->u32Height != pstSecond->u32Height
        || ALG_LIB_GetByteCnt(pstFirst->u32BitWidth) != u32ByteDep)
        return -1;
    return ComparePlane(pstFirst, pstSecond, Y_INDEX, pstSecond->u32Width, pstSecond->u32Height, u32ByteDep);
}

int32_t ALG_LIB_CompareU(const algVIDEO_FRAME_S *pstFirst, const algVIDEO_FRAME_S *pstSecond)
{
    return CompareChroma(pstFirst, pstSecond, U_INDEX);
}

int32_t ALG_LIB_CompareV(const algVIDEO_FRAME_S *pstFirst, const algVIDEO_FRAME_S *pstSecond)
{
    return CompareChroma(pstFirst, pstSecond, V_INDEX);
}

// Stops at the first plane that differs and turns the 0 for a missing plane into -1. When the
// format has no counted chroma, equal luma is enough for 1. The A plane is not compared.
int32_t ALG_LIB_CompareYuv(const algVIDEO_FRAME_S *pstFirst, const algVIDEO_FRAME_S *pstSecond)
{
    if (ALG_LIB_CompareY(pstFirst, pstSecond) != 1)
        return -1;
    const uint32_t n = ALG_LIB_GetChromSize(pstSecond);
    if (n == 0)
        return 1;
    if (n == 0xFFFFFFFFu)
        return -1;
    return ALG_LIB_CompareU(pstFirst, pstSecond) == 1 && ALG_LIB_CompareV(pstFirst, pstSecond) == 1 ? 1 : -1;
}

// Shifts the samples by two bits in place: mode 0 turns 1023 into 255, mode 1 turns 255 into 1020.
// A left shift keeps the low 16 bits, so 65535 becomes 65532.
int32_t ALG_LIB_DataConvert(algVIDEO_FRAME_S *pstPic, int32_t s32Mode)
{
    ALG_CHECK(pstPic != ALG_NULL, -1);
    ALG_CHECK(pstPic->pVirAddr[Y_INDEX] != ALG_NULL, -1);
    ALG_CHECK(pstPic->u32Width <= 16384, -1);
    ALG_CHECK(pstPic->u32Stride[Y_INDEX] <= 16384, -1);
    ALG_CHECK(pstPic->u32Stride[U_INDEX] <= 16384, -1);
    /* Samples are rescaled as 16-bit words: other widths are refused. */
    ALG_CHECK(ALG_LIB_GetByteCnt(pstPic->u32BitWidth) == 2, -1);
    ALG_CHECK(s32Mode == 0 || s32Mode == 1, -1); /* 0 shifts right, 1 left: no other rescaling */

    struct Span {
        uint32_t plane, width, rows, stride;
    };
    Span spans[4];
    int n = 0;
    spans[n++] = {A_INDEX, pstPic->u32Width, pstPic->u32Height, pstPic->u32Stride[Y_INDEX]};
    spans[n++] = {Y_INDEX, pstPic->u32Width, pstPic->u32Height, pstPic->u32Stride[Y_INDEX]};
    const uint32_t chroma = ALG_LIB_GetChromSize(pstPic);
    ALG_CHECK(chroma != 0xFFFFFFFFu, -1);
    if (chroma != 0) {
        uint32_t cw = 0;
        uint32_t ch = 0;
        ALG_LIB_GetChromWH(pstPic, &cw, &ch);
        spans[n++] = {U_INDEX, cw, ch, pstPic->u32Stride[U_INDEX]};
        spans[n++] = {V_INDEX, cw, ch, pstPic->u32Stride[U_INDEX]};
    }
    // The planes are all checked before the first sample changes. A refusal halfway would leave
    // some planes shifted, and a second attempt would shift those twice.
    for (int i = 0; i < n; ++i) {
        const Span &s = spans[i];
        if (s.width == 0 || s.rows == 0)
            continue;
        ALG_CHECK(pstPic->pVirAddr[s.plane] != ALG_NULL, -1);
        const uint64_t end = static_cast<uint64_t>(s.rows - 1) * s.stride + s.width;
        ALG_CHECK(end <= PlaneCapacity(pstPic, s.plane), -1);
    }
    for (int i = 0; i < n; ++i) {
        const Span &s = spans[i];
        uint16_t *base = static_cast<uint16_t *>(pstPic->pVirAddr[s.plane]);
        for (uint32_t r = 0; r < s.rows; ++r) {
            uint16_t *row = base + static_cast<uint64_t>(r) * s.stride;
            for (uint32_t x = 0; x < s.width; ++x)
                row[x] = static_cast<uint16_t>(s32Mode == 0 ? row[x] >> 2 : row[x] << 2);
        }
    }
    return 0;
}

} // extern "C"
