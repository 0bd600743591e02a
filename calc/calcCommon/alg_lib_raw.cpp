/*
 * Allocates, frees, reads and writes RAW pictures of one sample plane. The initialisers fill in a
 * record and pass it to ALG_LIB_GetRawMem, which checks it, drops the block it held and attaches a
 * new zero-filled one. The reader and writer then recheck the record against that block's recorded
 * size, since its fields may have changed in between. Files hold rows of u32Width samples with no
 * stride padding, while memory rows are u32Stride samples apart, so both go row by row through
 * ALG_LIB_ConvertByteEx.
 */
#include "alg_lib_internal.h"

#include <stdio.h>
#include <stdlib.h>

using namespace alglib;

namespace {

/* Bytes of one element of the sample memory: 2 up to 16 bits, 4 up to 32, else 8. */
uint32_t RawElementBytes(uint32_t bits)
{
    if (bits >= 1 && bits <= 16)
        return 2;
    if (bits >= 17 && bits <= 32)
        return 4;
    // A width of 0 would also end here, but ALG_LIB_GetRawMemSize refuses 0 and anything above 64
    // before the allocation asks for an element size.
    return 8;
}

/* Whether the rows the record describes lie inside its block: the allocation's own size, not
 * the one its fields give now. */
bool RawRowsFit(const algRAW_FRAME_S *pic, uint32_t byteDep)
{
    if (pic->u32Height == 0 || pic->u32Width == 0)
        return true;
    // The last row needs only its width, not a whole stride: 4 rows of 16 samples with a stride of
    // 20 take 3 * 20 + 16 = 76 samples. The cast matters because the writer sets no limit of its
    // own on u32Height, and a 32-bit product could wrap to a small number that seems to fit.
    const uint64_t samples = static_cast<uint64_t>(pic->u32Height - 1) * pic->u32Stride + pic->u32Width;
    uint64_t bytes = 0;
    if (MulU64(samples, byteDep, &bytes) && bytes <= BlockBytes(pic->pRawData))
        return true;
    char detail[160];
    snprintf(detail, sizeof(detail), "(u32Width %u, u32Height %u, u32Stride %u: %llu bytes, its memory %llu)",
             pic->u32Width, pic->u32Height, pic->u32Stride, static_cast<unsigned long long>(bytes),
             static_cast<unsigned long long>(BlockBytes(pic->pRawData)));
    ALG_MSG_DETAIL("u32Height: the rows exceed the frame's memory", detail);
    return false;
}

} // namespace

extern "C" {

int32_t ALG_LIB_InitRawMemEx(algRAW_FRAME_S *pstPic, uint32_t u32Width, uint32_t u32Height,
                             uint32_t enRawDataFormat, uint32_t u32BitWidth)
{
    ALG_CHECK(pstPic != ALG_NULL, -1);
    ALG_CHECK(enRawDataFormat >= RAW_RGrGbB && enRawDataFormat <= RAW_RGBIR, -1);
    ALG_CHECK(u32Width > 0 && u32Height > 0 && u32Width <= 16384 && u32Height <= 16384, -1);
    /* On a copy, so that a refused frame leaves the caller's record as it was. */
    algRAW_FRAME_S raw = *pstPic;
    // ALG_LIB_GetRawMem frees whatever pRawData holds, and a caller's fresh record may hold
    // garbage there. Clearing it also means that a block the record already owns is not released
    // here: call ALG_LIB_FreeRawMem before initialising a record again.
    raw.pRawData = nullptr;
    raw.u32Width = u32Width;
    raw.u32Height = u32Height;
    raw.u32BitWidth = u32BitWidth;
    raw.u32Stride = u32Width;
    const int32_t s32Ret = ALG_LIB_GetRawMem(&raw);
    if (s32Ret == 0)
        *pstPic = raw;
    return s32Ret;
}

int32_t ALG_LIB_InitRawMem16bit(algRAW_FRAME_S *pstPic, uint32_t u32Width, uint32_t u32Height,
                                uint32_t enRawDataFormat)
{
    return ALG_LIB_InitRawMemEx(pstPic, u32Width, u32Height, enRawDataFormat, 16);
}

int32_t ALG_LIB_InitRawMem32bit(algRAW_FRAME_S *pstPic, uint32_t u32Width, uint32_t u32Height,
                                uint32_t enRawDataFormat)
{
    return ALG_LIB_InitRawMemEx(pstPic, u32Width, u32Height, enRawDataFormat, 32);
}

int32_t ALG_LIB_InitRawMem64bit(algRAW_FRAME_S *pstPic, uint32_t u32Width, uint32_t u32Height,
                                uint32_t enRawDataFormat)
{
    return ALG_LIB_InitRawMemEx(pstPic, u32Width, u32Height, enRawDataFormat, 64);
}

// Counts samples, not bytes, and includes the stride padding of every row. With both factors
// limited to 16384 the product is at most 268435456, so it neither wraps nor collides with the
// failure value 0xFFFFFFFF.
uint32_t ALG_LIB_GetRawMemSize(const algRAW_FRAME_S *pstPic)
{
    ALG_CHECK(pstPic != ALG_NULL, 0xFFFFFFFFu);
    ALG_CHECK(pstPic->u32Stride <= 16384, 0xFFFFFFFFu);
    ALG_CHECK(pstPic->u32Height <= 16384, 0xFFFFFFFFu);
    ALG_CHECK(pstPic->u32Stride > 0 && pstPic->u32Height > 0, 0xFFFFFFFFu);
    ALG_CHECK(pstPic->u32Width > 0 && pstPic->u32Width <= pstPic->u32Stride, 0xFFFFFFFFu);
    ALG_CHECK(pstPic->u32BitWidth >= 1 && pstPic->u32BitWidth <= 64, 0xFFFFFFFFu);
    return pstPic->u32Stride * pstPic->u32Height;
}

int32_t ALG_LIB_GetRawMem(algRAW_FRAME_S *pstPic)
{
    ALG_CHECK(pstPic != ALG_NULL, -1);
    const uint32_t n = ALG_LIB_GetRawMemSize(pstPic);
    if (n == 0xFFFFFFFFu)
        return -1;
    // Comes after the size check, so a refused record keeps its old block. It also leaves pRawData
    // null, which is how the test below recognises a failed allocation; by then the old samples
    // are gone.
    ALG_LIB_FreeRawMem(pstPic);
    uint64_t bytes = 0;
    if (MulU64(n, RawElementBytes(pstPic->u32BitWidth), &bytes))
        pstPic->pRawData = AllocBlock(bytes, bytes);
    if (pstPic->pRawData == nullptr) {
        ALG_MSG("can't get Raw memory");
        return -1;
    }
    return 0;
}

int32_t ALG_LIB_FreeRawMem(algRAW_FRAME_S *pstPic)
{
    ALG_CHECK(pstPic != ALG_NULL, -1);
    FreeBlock(pstPic->pRawData);
    pstPic->pRawData = nullptr;
    return 0;
}

int32_t ALG_LIB_ReadOneRawFrameEx(algRAW_FRAME_S *pstPic, uint32_t u32FileBits, FILE *pfIn)
{
    ALG_CHECK(pfIn != ALG_NULL, -1);
    ALG_CHECK(pstPic != ALG_NULL, -1);
    ALG_CHECK(u32FileBits >= 1 && u32FileBits <= 64, -1);
    ALG_CHECK(pstPic->pRawData != ALG_NULL, -1);
    const uint32_t u32ByteDep = ALG_LIB_GetByteCnt(pstPic->u32BitWidth);
    const uint32_t u32ByteDepSrc = ALG_LIB_GetByteCnt(u32FileBits);
    ALG_CHECK(u32ByteDep <= 128, -1);
    ALG_CHECK(u32ByteDepSrc <= 128, -1);
    ALG_CHECK(pstPic->u32Stride <= 16384, -1);
    ALG_CHECK(pstPic->u32Width <= 16384, -1);
    ALG_CHECK(pstPic->u32Width <= pstPic->u32Stride, -1);
    ALG_CHECK(pstPic->u32Height <= 16384, -1);
    ALG_CHECK(pstPic->u32BitWidth <= 64 && u32FileBits <= 64, -1);
    const size_t rowBytes = static_cast<size_t>(pstPic->u32Width) * u32ByteDepSrc;
    ALG_CHECK(rowBytes != 0, -1);
    // Checked before the stream is touched, so a refused record leaves the file position where it
    // was.
    if (!RawRowsFit(pstPic, u32ByteDep))
        return -1;
    if (AtFileEnd(pfIn)) {
        ALG_MSG_FILE("read file end\\n", pfIn);
        return -1;
    }
    /* The whole frame is read before any sample is stored: a short file leaves the frame as it was. */
    const size_t fileBytes = rowBytes * pstPic->u32Height;
    uint8_t *buf = static_cast<uint8_t *>(malloc(fileBytes));
    if (buf == nullptr)
        return -1;
    // The frame keeps its samples on a short file, but the stream has already moved past the bytes
    // that were there.
    if (fread(buf, 1, fileBytes, pfIn) != fileBytes) {
        char msg[128];
        snprintf(msg, sizeof(msg), "the file ends inside the RAW frame of %zu bytes (u32FileBits %u)", fileBytes,
                 u32FileBits);
        ALG_MSG_FILE(msg, pfIn);
        free(buf);
        return -1;
    }
    uint8_t *row = static_cast<uint8_t *>(pstPic->pRawData);
    int32_t s32Ret = 0;
    for (uint32_t r = 0; r < pstPic->u32Height; ++r) {
        // The destination's bits come before the source's, so the writer passes the same two
        // widths the other way round. A refusal in a later row leaves the earlier rows already
        // stored.
        if (ALG_LIB_ConvertByteEx(row, buf + r * rowBytes, pstPic->u32BitWidth, u32FileBits, pstPic->u32Width, -1)
            != 0) {
            s32Ret = -1;
            break;
        }
        // The two sides advance differently: the buffer by the packed file row, the frame by its
        // whole stride in memory sample bytes.
        row += static_cast<size_t>(pstPic->u32Stride) * u32ByteDep;
    }
    free(buf);
    return s32Ret;
}

int32_t ALG_LIB_WriteOneRawFrameEx(const algRAW_FRAME_S *pstPic, uint32_t u32FileBits, FILE *pfOut)
{
    ALG_CHECK(pfOut != ALG_NULL, -1);
    ALG_CHECK(pstPic != ALG_NULL, -1);
    ALG_CHECK(u32FileBits >= 1 && u32FileBits <= 64, -1);
    ALG_CHECK(pstPic->pRawData != ALG_NULL, -1);
    ALG_CHECK(pstPic->u32Stride <= 16384, -1);
    ALG_CHECK(pstPic->u32Width <= 16384, -1);
    ALG_CHECK(pstPic->u32Width <= pstPic->u32Stride, -1);
    const uint32_t u32ByteDep = ALG_LIB_GetByteCnt(pstPic->u32BitWidth);
    const uint32_t u32ByteDepDst = ALG_LIB_GetByteCnt(u32FileBits);
    ALG_CHECK(u32ByteDep <= 128, -1);
    ALG_CHECK(u32ByteDepDst <= 128, -1);
    const size_t rowBytes = static_cast<size_t>(pstPic->u32Width) * u32ByteDepDst;
    ALG_CHECK(rowBytes != 0, -1);
    if (!RawRowsFit(pstPic, u32ByteDep))
        return -1;
    uint8_t *buf = static_cast<uint8_t *>(calloc(rowBytes, 1));
    if (buf == nullptr)
        return -1;
    const uint8_t *row = static_cast<const uint8_t *>(pstPic->pRawData);
    int32_t s32Ret = 0;
    // Rows go out one at a time, so a failure midway leaves the earlier rows in the file. A height
    // of 0 writes nothing and returns 0.
    for (uint32_t r = 0; r < pstPic->u32Height; ++r) {
        // A row that cannot be converted is not written. fwrite counts samples here, not bytes,
        // hence the comparison with the width.
        if (ALG_LIB_ConvertByteEx(buf, row, u32FileBits, pstPic->u32BitWidth, pstPic->u32Width, -1) != 0
            || fwrite(buf, u32ByteDepDst, pstPic->u32Width, pfOut) != pstPic->u32Width) {
            s32Ret = -1;
            break;
        }
        row += static_cast<size_t>(pstPic->u32Stride) * u32ByteDep;
    }
    free(buf);
    return s32Ret;
}

} // extern "C"
