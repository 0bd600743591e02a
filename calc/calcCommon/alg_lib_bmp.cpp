/*
 * Builds, loads, saves and converts DIB bitmaps behind a C interface, with rows stored bottom-up
 * and padded to four bytes. Each bitmap joins a header block from calloc with pixels that belong
 * either to the library or to the caller, and the ownership flag decides what is freed. The
 * functions that fill a bitmap prepare the new parts first and release the old ones last, so a
 * failure leaves the previous contents in place. They release whatever the struct holds, so a new
 * struct has to be zeroed before its first use. Code that walks pixels takes the pitch from one
 * helper and checks the row extent against the allocation first.
 */
#include "alg_lib_internal.h"

#include "atomic_file.h"
#include "boundscheck.h"

#include <stdlib.h>
#include <string.h>
#include <stdio.h>
#include <sys/stat.h>

#include <memory>

using namespace alglib;

namespace {

constexpr uint16_t kBitmapMagic = 0x4D42; /* "BM" */
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kColourEntries = 256;
// Upper limit on the pixel block that the loader accepts. An 8-bit picture of 64 by 64 needs 4096
// bytes and fits; one of 100 by 100 needs 10000 and is refused.
constexpr uint32_t kMaxImageBytes = 8191;

/* The pixel depths a BMP file has. */
bool IsBitmapBitCount(uint32_t biBitCount)
{
    return biBitCount == 1 || biBitCount == 4 || biBitCount == 8 || biBitCount == 16 || biBitCount == 24
        || biBitCount == 32;
}

/* Row pitch for a width of at most 16384 pixels. Pixels of less than a byte (1 and 4 bits) are
 * counted in bits, so that their rows are not taken as empty. */
int32_t RowStride(int32_t byteCnt, uint32_t bitCount, int32_t width)
{
    // Here byteCnt is the bit depth divided by 8, so it is 0 for 1-bit and 4-bit pixels. Ten 1-bit
    // pixels give (10 + 31) / 32 * 4 = 4 bytes.
    if (byteCnt == 0)
        return static_cast<int32_t>((static_cast<int64_t>(bitCount) * width + 31) / 32 * 4);
    // Rounds up to a multiple of four: five 24-bit pixels take 15 bytes and get a pitch of 16.
    // With at most 128 bytes a pixel and 16384 pixels the product is 2097152, well inside int32_t.
    return (byteCnt * width + 3) & ~3;
}

/* Bytes of pixels in one row, without its padding. */
int32_t RowBytes(int32_t byteCnt, uint32_t bitCount, int32_t width)
{
    // Rounds up to whole bytes rather than to four: ten 1-bit pixels occupy 2 bytes, while their
    // pitch is 4.
    if (byteCnt == 0)
        return static_cast<int32_t>((static_cast<int64_t>(bitCount) * width + 7) / 8);
    return byteCnt * width;
}

/* Row pitch of a bitmap, or -1 when it cannot be computed. */
int32_t Stride(const algBITMAP_S *pstBitmap)
{
    ALG_CHECK(pstBitmap != ALG_NULL, -1);
    ALG_CHECK(pstBitmap->m_pstBMI != ALG_NULL, -1);
    // The limits on width and byte count are what keep the multiplication in RowStride from
    // overflowing, so they have to come before the call.
    ALG_CHECK(pstBitmap->m_pstBMI->bmiHeader.biWidth <= 16384, -1);
    ALG_CHECK(pstBitmap->m_s32ByteCnt <= 128, -1);
    // A zero width passes and gives a pitch of 0. Callers that need real pixels therefore test for
    // a positive pitch or width themselves.
    if (pstBitmap->m_pstBMI->bmiHeader.biWidth < 0 || pstBitmap->m_s32ByteCnt < 0)
        return -1;
    // The pitch follows m_s32ByteCnt whenever that is nonzero; biBitCount matters only for pixels
    // of less than a byte. Code that changes the depth in the header must change the byte count
    // with it.
    return RowStride(pstBitmap->m_s32ByteCnt, pstBitmap->m_pstBMI->bmiHeader.biBitCount,
                     pstBitmap->m_pstBMI->bmiHeader.biWidth);
}

// Releases what the bitmap owns and clears the pointers, so a second call does nothing more. The
// header goes to free, so it must come from calloc or malloc; the pixels go to FreeBlock only when
// the flag is 1. The type and byte count stay as they are, and the caller overwrites them.
void FreeOwned(algBITMAP_S *pstBitmap)
{
    free(pstBitmap->m_pstBMI);
    pstBitmap->m_pstBMI = nullptr;
    if (pstBitmap->m_s32OwnBits == 1)
        FreeBlock(pstBitmap->m_pu8Bits);
    pstBitmap->m_pu8Bits = nullptr;
    pstBitmap->m_s32OwnBits = 0;
}

/* Bytes a pixel that a bitmap type is converted with, 0 for types the frame dumps skip. */
int32_t TypeByteCnt(uint32_t type)
{
    // The result is compared with m_s32ByteCnt in PixelGeometry, so a type missing from this
    // switch makes both frame dumps fail instead of reading pixels with the wrong size.
    switch (type) {
    case BITMAP_TYPE_8888:
        return 4;
    case BITMAP_TYPE_888:
        return 3;
    case BITMAP_TYPE_1555:
        return 2;
    default:
        return 0;
    }
}

/* Whether rows of stride bytes fit the bitmap's pixels: the library's own pixels are measured
 * against their allocation, which a header changed since does not move; a caller's pixels
 * (ALG_LIB_BMP_CreateWithHeader) hold the rows its header gives. */
bool BitsFit(const algBITMAP_S *pstBitmap, int64_t stride, int64_t rows)
{
    // Negative values must be turned away before the casts below, which would make them huge
    // unsigned numbers.
    if (stride < 0 || rows < 0)
        return false;
    // Only the value 1 marks pixels from AllocBlock, and BlockBytes is asked about those alone. A
    // caller's buffer has no recorded size here, so its header is taken at its word.
    if (pstBitmap->m_s32OwnBits != 1)
        return true;
    // The product is formed in 64 bits. If a 10 by 10 bitmap of 24 bits (pitch 32, 320 bytes) has
    // its height set to 11, 352 bytes are needed and the call fails.
    const uint64_t bytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(rows);
    if (bytes <= BlockBytes(pstBitmap->m_pu8Bits))
        return true;
    char detail[128];
    snprintf(detail, sizeof(detail), "(%lld rows of %lld bytes, its pixels %llu bytes)", static_cast<long long>(rows),
             static_cast<long long>(stride), static_cast<unsigned long long>(BlockBytes(pstBitmap->m_pu8Bits)));
    ALG_MSG_DETAIL("biHeight: the rows exceed the bitmap's pixels", detail);
    return false;
}

/* The bitmap's width and height when it holds pixels of its type; false otherwise. */
bool PixelGeometry(const algBITMAP_S *pstBitmap, int32_t *width, int32_t *height, int32_t *stride)
{
    if (pstBitmap->m_pstBMI == nullptr || pstBitmap->m_pu8Bits == nullptr)
        return false;
    const int32_t byteCnt = TypeByteCnt(pstBitmap->m_enType);
    // The type and the byte count are separate fields, and the dumps use both: one to choose the
    // pixel layout, the other to step from pixel to pixel. They must agree, or the loops would
    // step wrongly.
    if (byteCnt == 0 || byteCnt != pstBitmap->m_s32ByteCnt)
        return false;
    *width = pstBitmap->m_pstBMI->bmiHeader.biWidth;
    *height = pstBitmap->m_pstBMI->bmiHeader.biHeight;
    *stride = Stride(pstBitmap);
    // The outputs are already written when this test fails, so callers may use them only after a
    // true result. Stride returns -1 for a header it cannot handle, and the pitch test catches
    // that before BitsFit runs.
    return *width > 0 && *height > 0 && *height <= 16384 && *stride > 0 && BitsFit(pstBitmap, *stride, *height);
}

// Reads the low byte first whatever the byte order of the machine, and works at odd addresses,
// which a cast to uint16_t* would not allow for. The bytes 0x34, 0x12 give 0x1234.
inline uint16_t Load16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Counterpart of Load16. Bits above the low 16 are dropped, which Store32 relies on when it passes
// the whole value for its lower half.
inline void Store16(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Writes four bytes, lowest first: 0x80F800F8 is stored as F8, 00, F8, 80, which is blue, green,
// red, alpha in a 32-bit pixel.
inline void Store32(uint8_t *p, uint32_t v)
{
    Store16(p, v);
    Store16(p + 2, v >> 16);
}

} // namespace

extern "C" {

// Tells the two header forms apart by biSize alone: 0 means the short core header, -1 anything
// else. A null pointer gives -1 as well, so callers check for null before they interpret the
// result.
int32_t ALG_LIB_BMP_IsWinDIB(const BITMAPINFOHEADER_S *pBIH)
{
    ALG_CHECK(pBIH != ALG_NULL, -1);
    return pBIH->biSize == sizeof(BITMAPCOREHEADER_S) ? 0 : -1;
}

// Number of colour table entries that a header implies. Indexed depths have 2, 16 or 256 unless
// biClrUsed names fewer; other depths have none unless biClrUsed is set. An 8-bit header with
// biClrUsed 300 gives 256, and a 24-bit one with biClrUsed 10 gives 10.
int32_t ALG_LIB_BMP_NumDIBColorEntries(const BITMAPINFOHEADER_S *pBIH)
{
    ALG_CHECK(pBIH != ALG_NULL, -1);
    const bool isWin = ALG_LIB_BMP_IsWinDIB(pBIH) != 0;
    // The core header keeps its bit count at a different offset, so the pointer has to be read as
    // that type. It also has no biClrUsed, which is why the override below applies only to the
    // longer header.
    const uint32_t bitCount = isWin ? pBIH->biBitCount : reinterpret_cast<const BITMAPCOREHEADER_S *>(pBIH)->bcBitCount;
    uint32_t cap;
    switch (bitCount) {
    case 1:
        cap = 2;
        break;
    case 4:
        cap = 16;
        break;
    case 8:
        cap = 256;
        break;
    default:
        cap = 0;
        break;
    }
    uint32_t count = cap;
    if (isWin && pBIH->biClrUsed != 0) {
        count = pBIH->biClrUsed;
        if (cap != 0 && count > cap) {
            /* A note, not a refusal: the table is read with the entries the pixels can index. */
            char msg[128];
            snprintf(msg, sizeof(msg), "biClrUsed %u capped at the %u colours of %u-bit pixels", count, cap, bitCount);
            ALG_MSG(msg);
            count = cap;
        }
    }
    // Only depths without a cap can get here with a count too large for int32_t; indexed depths
    // were already reduced to 256 or less.
    return count > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(count);
}

// Makes a bitmap with its own pixels, all bytes 0xFF, and a grey colour table. On any failure the
// caller's bitmap keeps its old header and pixels. On success these are released, so the struct
// must be zeroed or hold a valid bitmap on entry.
int32_t ALG_LIB_BMP_CreateEx(algBITMAP_S *pstBitmap, int32_t s32Width, uint32_t u32Height, uint32_t enType)
{
    ALG_CHECK(pstBitmap != ALG_NULL, -1);
    const uint32_t iHeight = u32Height;
    ALG_CHECK(iHeight <= 16384, -1);
    ALG_CHECK(s32Width > 0 && s32Width <= 16384, -1);
    ALG_CHECK(u32Height > 0, -1);
    ALG_CHECK(enType <= BITMAP_TYPE_USER, -1); /* a type of no pixel layout */
    // Indexed by the type value, so the order of the entries has to follow the numbering of the
    // types. Accepted types beyond the table get 24 bits.
    static const uint16_t kBits[] = {32, 24, 16, 16, 16, 16};
    const uint16_t bits = enType < 6 ? kBits[enType] : 24;

    /* Built aside: the caller's bitmap changes only when the new one is made. */
    std::unique_ptr<BITMAPINFO, decltype(&free)> bmi(static_cast<BITMAPINFO *>(calloc(1, sizeof(BITMAPINFO))), &free);
    if (bmi == nullptr) {
        ALG_MSG("Out of memory for DIB header");
        return -1;
    }
    algBITMAP_S made{};
    made.m_pstBMI = bmi.get();
    made.m_enType = enType;
    bmi->bmiHeader.biSize = kInfoHeaderSize;
    bmi->bmiHeader.biWidth = s32Width;
    bmi->bmiHeader.biHeight = static_cast<int32_t>(u32Height);
    bmi->bmiHeader.biPlanes = 1;
    bmi->bmiHeader.biBitCount = bits;
    made.m_s32ByteCnt = bits / 8;

    const int32_t s32Stride = Stride(&made);
    // This limits the width more tightly than the pixel count does: 4096 pixels at 32 bits, 5461
    // at 24 bits (16383 bytes, padded to 16384) and 8192 at 16 bits.
    ALG_CHECK(s32Stride >= 0 && s32Stride <= 16384, -1);
    const size_t size = static_cast<size_t>(s32Stride) * u32Height;
    uint8_t *bits8 = static_cast<uint8_t *>(AllocBlock(size, size));
    if (bits8 == nullptr) {
        ALG_MSG("Out of memory for DIB bits");
        return -1;
    }
    made.m_pu8Bits = bits8;
    made.m_s32OwnBits = 1;
    // Entry i becomes the grey (i, i, i). biClrUsed stays 0 and the depths made here are not
    // indexed, so ALG_LIB_BMP_Save writes no table for such a bitmap unless the header is changed.
    for (uint32_t i = 0; i < kColourEntries; ++i) {
        const uint8_t g = static_cast<uint8_t>(i);
        bmi->bmiColors[i] = RGBQUAD_S{g, g, g, 0};
    }
    memset_s(bits8, size, 0xFF, size);
    // From here on nothing can fail, so the old contents can go. The release after the assignment
    // is needed because the bitmap now holds the same header pointer, which would otherwise be
    // freed on return.
    FreeOwned(pstBitmap);
    *pstBitmap = made;
    bmi.release();
    return 0;
}

int32_t ALG_LIB_BMP_Create(algBITMAP_S *pstBitmap, int32_t s32Width, uint32_t u32Height)
{
    return ALG_LIB_BMP_CreateEx(pstBitmap, s32Width, u32Height, BITMAP_TYPE_888);
}

// Wraps pixels that the caller supplies. The header and its colour table are copied, but the
// pixels are only pointed to, so the buffer must outlive the bitmap and must hold the rows that
// the header describes.
int32_t ALG_LIB_BMP_CreateWithHeader(algBITMAP_S *pstBitmap, const BITMAPINFO *pBMI, void *pu8Bits)
{
    ALG_CHECK(pstBitmap != ALG_NULL, -1);
    if (pBMI == nullptr) {
        ALG_REPORT("pBMI");
        return -1;
    }
    if (pu8Bits == nullptr) {
        ALG_REPORT("pu8Bits");
        return -1;
    }
    ALG_CHECK(pBMI->bmiHeader.biWidth > 0 && pBMI->bmiHeader.biWidth <= 16384, -1);
    ALG_CHECK(pBMI->bmiHeader.biHeight > 0 && pBMI->bmiHeader.biHeight <= 16384, -1);
    ALG_CHECK(IsBitmapBitCount(pBMI->bmiHeader.biBitCount), -1);
    BITMAPINFO *bmi = static_cast<BITMAPINFO *>(calloc(1, sizeof(BITMAPINFO)));
    if (bmi == nullptr) {
        ALG_REPORT("pstBitmap->m_pstBMI");
        return -1;
    }
    const int32_t n = ALG_LIB_BMP_NumDIBColorEntries(&pBMI->bmiHeader);
    // A failed count becomes 0x40000000 entries, whose 4 GB exceed the destination, so memcpy_s
    // refuses the copy. A count above 256 is refused in the same way, while an 8-bit header copies
    // 40 + 1024 = 1064 bytes.
    const uint64_t copy = kInfoHeaderSize + 4ull * static_cast<uint64_t>(n < 0 ? 0x40000000 : n);
    if (memcpy_s(bmi, sizeof(BITMAPINFO), pBMI, copy) != 0) {
        free(bmi);
        return -1;
    }
    // Released only after the copy, so pBMI may point at this bitmap's own header.
    FreeOwned(pstBitmap);
    pstBitmap->m_pstBMI = bmi;
    pstBitmap->m_pu8Bits = static_cast<uint8_t *>(pu8Bits);
    // Any value other than 1 stops FreeOwned from releasing the pixels, and makes BitsFit rely on
    // the header instead of an allocation size.
    pstBitmap->m_s32OwnBits = -1;
    pstBitmap->m_enType = BITMAP_TYPE_USER;
    // Becomes 0 for 1-bit and 4-bit pixels, which sends RowStride and RowBytes to their bit-based
    // formulas.
    pstBitmap->m_s32ByteCnt = bmi->bmiHeader.biBitCount / 8;
    return 0;
}

// Frees what the bitmap owns, then zeroes the struct, which can be filled again afterwards. Pixels
// supplied by a caller are left alone.
int32_t ALG_LIB_BMP_Destory(algBITMAP_S *pstBitmap)
{
    ALG_CHECK(pstBitmap != ALG_NULL, -1);
    FreeOwned(pstBitmap);
    return ALG_LIB_BMP_SetNull(pstBitmap);
}

// Only clears the fields and frees nothing. It suits a struct that has never been filled; on a
// bitmap in use it would lose the header and any owned pixels, which is why ALG_LIB_BMP_Destory
// releases them first.
int32_t ALG_LIB_BMP_SetNull(algBITMAP_S *pstBitmap)
{
    ALG_CHECK(pstBitmap != ALG_NULL, -1);
    memset_s(pstBitmap, sizeof(*pstBitmap), 0, sizeof(*pstBitmap));
    return 0;
}

// Reads a bitmap file from the stream's current position, which has to be the start of the file
// because later seeks count from there. Every check and read finishes before pstBitmap is touched,
// so a failed load keeps the old picture. The stream is left open for the caller.
int32_t ALG_LIB_BMP_Load(algBITMAP_S *pstBitmap, FILE *fp)
{
    if (pstBitmap == nullptr || fp == nullptr)
        return -1;

    BITMAPFILEHEADER_S fileHeader;
    if (fread(&fileHeader, 1, kFileHeaderSize, fp) != kFileHeaderSize) {
        ALG_MSG_FILE("Failed to read file header\\n", fp);
        return -1;
    }
    if (fileHeader.bfType != kBitmapMagic) {
        ALG_MSG_FILE("Not a bitmap file", fp);
        return -1;
    }
    BITMAPINFOHEADER_S header;
    if (fread(&header, 1, kInfoHeaderSize, fp) != kInfoHeaderSize) {
        ALG_MSG_FILE("Failed to read BITMAPINFOHEADER_S", fp);
        return -1;
    }
    bool core = false;
    // Forty bytes have been read by now, more than a core header has. The seek goes back to offset
    // 14 and reads it again at its true size, which also leaves the stream at the first colour
    // triple.
    if (header.biSize == sizeof(BITMAPCOREHEADER_S)) {
        BITMAPCOREHEADER_S coreHeader;
        if (fseek(fp, kFileHeaderSize, SEEK_SET) != 0
            || fread(&coreHeader, 1, sizeof(coreHeader), fp) != sizeof(coreHeader)) {
            ALG_MSG_FILE("Failed to read BITMAPCOREHEADER_S", fp);
            return -1;
        }
        // The core fields are moved into the longer header, so the rest of the function handles
        // one form. Clearing it first sets biClrUsed and biSizeImage to 0, and the colour count
        // then follows from the bit depth.
        memset_s(&header, sizeof(header), 0, sizeof(header));
        header.biSize = kInfoHeaderSize;
        header.biWidth = coreHeader.bcWidth;
        header.biHeight = coreHeader.bcHeight;
        header.biPlanes = coreHeader.bcPlanes;
        header.biBitCount = coreHeader.bcBitCount;
        core = true;
    } else if (header.biSize != kInfoHeaderSize) {
        ALG_MSG_FILE(" File is not Windows or PM DIB format", fp);
        return -1;
    }

    const int32_t n = ALG_LIB_BMP_NumDIBColorEntries(&header);
    // A 24-bit header with biClrUsed 0 counts zero entries and is refused here, as is the -1 of an
    // uncountable table.
    if (n < 1 || n > 4096) {
        ALG_MSG_FILE("biBitCount, biClrUsed: only bitmaps with a colour table of 1 to 4096 entries are loaded", fp);
        return -1;
    }

    /* Pixel geometry: rows of whole pixels; top-down files (negative height) are accepted. */
    const int32_t byteCnt = header.biBitCount / 8;
    // Widened before the sign is changed, because the smallest int32_t has no positive
    // counterpart.
    const int64_t rows = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    if (header.biWidth <= 0 || header.biWidth > 16384 || rows == 0 || rows > 16384) {
        ALG_MSG_FILE("biWidth, biHeight: 1 to 16384 pixels", fp);
        return -1;
    }
    const uint64_t stride = static_cast<uint64_t>(RowStride(byteCnt, header.biBitCount, header.biWidth));
    if (stride == 0) {
        ALG_MSG_FILE("biBitCount: rows of no bytes", fp);
        return -1;
    }

    BITMAPINFO *bmi = static_cast<BITMAPINFO *>(calloc(1, sizeof(BITMAPINFO)));
    if (bmi == nullptr)
        return -1;
    // This comparison has to come before the subtraction below, which is unsigned and would wrap
    // to a huge size if the offset were not smaller.
    if (fileHeader.bfOffBits >= fileHeader.bfSize
        || memcpy_s(&bmi->bmiHeader, sizeof(bmi->bmiHeader), &header, sizeof(header)) != 0) {
        ALG_MSG_FILE("bfOffBits must lie below bfSize", fp);
        free(bmi);
        return -1;
    }
    const uint32_t imageSize = fileHeader.bfSize - fileHeader.bfOffBits;
    if (bmi->bmiHeader.biSizeImage == 0)
        bmi->bmiHeader.biSizeImage = imageSize;

    if (core) {
        // Core files store three bytes a colour without a reserved byte, so entries are read one
        // at a time and widened to four bytes.
        for (int32_t i = 0; i < n; ++i) {
            RGBTRIPLE_S triple;
            if (i >= static_cast<int32_t>(kColourEntries) || fread(&triple, 1, sizeof(triple), fp) != sizeof(triple)) {
                ALG_MSG_FILE("Failed to read RGBTRIPLE_S", fp);
                free(bmi);
                return -1;
            }
            bmi->bmiColors[i] = RGBQUAD_S{triple.rgbtBlue, triple.rgbtGreen, triple.rgbtRed, 0};
        }
    } else {
        const size_t tableBytes = 4u * static_cast<size_t>(n);
        // The earlier limit of 4096 entries is wider than the 256 that the block holds, so this
        // test is what keeps the read inside bmiColors.
        if (tableBytes > sizeof(bmi->bmiColors)) {
            ALG_MSG_FILE("biClrUsed: more than 256 colour entries", fp);
            free(bmi);
            return -1;
        }
        if (fread(bmi->bmiColors, 1, tableBytes, fp) != tableBytes) {
            ALG_MSG_FILE("Failed to read color table", fp);
            free(bmi);
            return -1;
        }
    }

    // The size comes from the file header, so it is compared with what the geometry needs. An
    // 8-bit picture of 10 by 10 has a pitch of 12 and needs 120 bytes; extra bytes are read and
    // kept.
    if (imageSize < 1 || imageSize > kMaxImageBytes || imageSize < stride * static_cast<uint64_t>(rows)) {
        ALG_MSG_FILE("bfSize - bfOffBits: 1 to 8191 bytes of pixels, at least biHeight rows", fp);
        free(bmi);
        return -1;
    }
    uint8_t *pixels = static_cast<uint8_t *>(AllocBlock(imageSize, imageSize));
    if (pixels == nullptr) {
        ALG_MSG_FILE("Out of memory for DIB bits", fp);
        free(bmi);
        return -1;
    }
    // The pixels are found through bfOffBits and not by reading on, as a file may leave a gap
    // after its colour table.
    if (fseek(fp, static_cast<long>(fileHeader.bfOffBits), SEEK_SET) != 0) {
        ALG_MSG_FILE("bfOffBits: the pixels cannot be reached", fp);
        FreeBlock(pixels);
        free(bmi);
        return -1;
    }
    if (fread(pixels, 1, imageSize, fp) != imageSize) {
        ALG_MSG_FILE("Failed to read bits", fp);
        FreeBlock(pixels);
        free(bmi);
        return -1;
    }
    if (header.biHeight < 0) {
        /* Store rows bottom-up like every other bitmap of the library. */
        for (int64_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
            uint8_t *a = pixels + top * stride;
            uint8_t *b = pixels + bottom * stride;
            for (uint64_t i = 0; i < stride; ++i) {
                const uint8_t t = a[i];
                a[i] = b[i];
                b[i] = t;
            }
        }
        // The height turns positive together with the row order. PixelGeometry and
        // ALG_LIB_BMP_GetPixelAddress refuse negative heights.
        bmi->bmiHeader.biHeight = static_cast<int32_t>(rows);
    }

    FreeOwned(pstBitmap);
    pstBitmap->m_pstBMI = bmi;
    pstBitmap->m_pu8Bits = pixels;
    pstBitmap->m_s32OwnBits = 1;
    pstBitmap->m_s32ByteCnt = byteCnt;
    if (header.biBitCount == 24)
        pstBitmap->m_enType = BITMAP_TYPE_888;
    else if (header.biBitCount == 32)
        pstBitmap->m_enType = BITMAP_TYPE_8888;
    else if (header.biBitCount == 16)
        pstBitmap->m_enType = BITMAP_TYPE_1555;
    return 0;
}

// Opens the file in binary mode, hands it to ALG_LIB_BMP_Load and closes it whatever the result,
// so the stream does not leak when loading fails.
int32_t ALG_LIB_BMP_LoadFromPath(algBITMAP_S *pstBitmap, const char *pszPath)
{
    ALG_CHECK(pstBitmap != ALG_NULL, -1);
    if (pszPath == nullptr || pszPath[0] == '\0') {
        ALG_MSG("pszPath: no path to load from");
        return -1;
    }
    FILE *fp = nullptr;
    ALG_LIB_FOPEN(&fp, pszPath, "rb");
    if (fp == nullptr) {
        ALG_MSG_PATH("Failed to open file", pszPath);
        return -1;
    }
    const int32_t s32Ret = ALG_LIB_BMP_Load(pstBitmap, fp);
    fclose(fp);
    return s32Ret;
}

// Writes file header, info header, colour table and pixels in that order at the stream's position.
// A write that fails midway leaves a partial file on the stream, which is why
// ALG_LIB_BMP_SaveToPath gives it a temporary one.
int32_t ALG_LIB_BMP_Save(const algBITMAP_S *pstBitmap, FILE *fp)
{
    ALG_CHECK(pstBitmap != ALG_NULL, -1);
    ALG_CHECK(fp != ALG_NULL, -1);
    ALG_CHECK(pstBitmap->m_pstBMI != ALG_NULL, -1);
    ALG_CHECK(pstBitmap->m_pu8Bits != ALG_NULL, -1);
    const int32_t s32Stride = Stride(pstBitmap);
    const int32_t s32Height = pstBitmap->m_pstBMI->bmiHeader.biHeight;
    ALG_CHECK(s32Stride >= 0 && s32Stride <= 16384, -1);
    ALG_CHECK(s32Height >= 0 && s32Height <= 16384, -1);
    // A header changed through ALG_LIB_BMP_GetBitmapInfoAddress could claim more rows than were
    // allocated, so this must run before the pixels are written.
    if (!BitsFit(pstBitmap, s32Stride, s32Height))
        return -1;
    const int32_t n = ALG_LIB_BMP_NumDIBColorEntries(&pstBitmap->m_pstBMI->bmiHeader);
    /* The header block holds 256 colour entries. */
    ALG_CHECK(n >= 0 && n <= 256, -1);

    const uint32_t tableBytes = 4u * static_cast<uint32_t>(n);
    // Pitch and height are each at most 16384, so the product is at most 268435456 and the file
    // size below fits in 32 bits.
    const uint32_t pixelBytes = static_cast<uint32_t>(s32Stride) * static_cast<uint32_t>(s32Height);
    BITMAPFILEHEADER_S fileHeader;
    fileHeader.bfType = kBitmapMagic;
    fileHeader.bfSize = kFileHeaderSize + kInfoHeaderSize + tableBytes + pixelBytes;
    fileHeader.bfReserved1 = 0;
    fileHeader.bfReserved2 = 0;
    // The pixels follow the table directly: offset 54 without colours, 54 + 1024 = 1078 with 256.
    // A 10 by 2 bitmap of 24 bits has 64 bytes of pixels and a file size of 118.
    fileHeader.bfOffBits = kFileHeaderSize + kInfoHeaderSize + tableBytes;
    if (fwrite(&fileHeader, 1, kFileHeaderSize, fp) != kFileHeaderSize) {
        ALG_MSG("Failed to write file header");
        return -1;
    }
    // Header and table go out in one write, because bmiColors follows the 40 header bytes in the
    // same block.
    if (fwrite(pstBitmap->m_pstBMI, 1, kInfoHeaderSize + tableBytes, fp) != kInfoHeaderSize + tableBytes) {
        ALG_MSG("Failed to write BITMAPINFO");
        return -1;
    }
    if (fwrite(pstBitmap->m_pu8Bits, 1, pixelBytes, fp) != pixelBytes) {
        ALG_MSG("Failed to write bits");
        return -1;
    }
    return 0;
}

int32_t ALG_LIB_BMP_SaveToPath(const algBITMAP_S *pstBitmap, const char *pszPath)
{
    ALG_CHECK(pstBitmap != ALG_NULL, -1);
    if (pszPath == nullptr || pszPath[0] == '\0') {
        ALG_MSG("pszPath: no path to save to");
        return -1;
    }
    /* A folder, pipe, device or socket is no picture to replace: the rename would take its place. */
    struct stat target;
    // A failing stat is no error here, since the target may not exist yet. Only an existing target
    // that is not a regular file is refused.
    if (stat(pszPath, &target) == 0 && !S_ISREG(target.st_mode)) {
        ALG_MSG_PATH("pszPath: not a regular file, not replaced", pszPath);
        return -1;
    }
    /* The bitmap goes to a temporary file beside the target, which replaces the target only
     * when it is wholly written: a full disk leaves the old file as it was. */
    calcfiles::AtomicFile file;
    if (!file.open(pszPath)) {
        ALG_MSG_PATH("Failed to open file", pszPath);
        return -1;
    }
    // The short-circuit matters: commit is reached only after a complete save, so a partly written
    // picture does not replace the target.
    if (ALG_LIB_BMP_Save(pstBitmap, file.stream()) != 0 || !file.commit()) {
        ALG_MSG_PATH("Failed to save file", pszPath);
        return -1;
    }
    return 0;
}

int32_t ALG_LIB_BMP_GetWidth(const algBITMAP_S *pstBitmap)
{
    ALG_CHECK(pstBitmap != ALG_NULL, -1);
    ALG_CHECK(pstBitmap->m_pstBMI != ALG_NULL, -1);
    return pstBitmap->m_pstBMI->bmiHeader.biWidth;
}

int32_t ALG_LIB_BMP_GetHeight(const algBITMAP_S *pstBitmap)
{
    ALG_CHECK(pstBitmap != ALG_NULL, -1);
    ALG_CHECK(pstBitmap->m_pstBMI != ALG_NULL, -1);
    return pstBitmap->m_pstBMI->bmiHeader.biHeight;
}

int32_t ALG_LIB_BMP_GetStride(const algBITMAP_S *pstBitmap)
{
    return Stride(pstBitmap);
}

int32_t ALG_LIB_BITMAP_StorageWidth(const algBITMAP_S *pstBitmap)
{
    return Stride(pstBitmap);
}

// Padding bytes at the end of each row, as pitch minus used bytes. Five 24-bit pixels give 16 - 15
// = 1, and ten 1-bit pixels give 4 - 2 = 2.
int32_t ALG_LIB_BMP_GetAlign(const algBITMAP_S *pstBitmap)
{
    const int32_t s32Stride = Stride(pstBitmap);
    // A negative pitch also covers a null bitmap or header, so the header may be read below only
    // after this test.
    if (s32Stride < 0)
        return -1;
    return s32Stride - RowBytes(pstBitmap->m_s32ByteCnt, pstBitmap->m_pstBMI->bmiHeader.biBitCount,
                                pstBitmap->m_pstBMI->bmiHeader.biWidth);
}

// Returns the bitmap's own header, not a copy. Writes through it change the geometry that the
// other functions use, and the pointer ends with the next call that refills or destroys the
// bitmap.
BITMAPINFO *ALG_LIB_BMP_GetBitmapInfoAddress(const algBITMAP_S *pstBitmap)
{
    ALG_CHECK(pstBitmap != ALG_NULL, nullptr);
    return pstBitmap->m_pstBMI;
}

uint8_t *ALG_LIB_BMP_GetBitsAddress(const algBITMAP_S *pstBitmap)
{
    ALG_CHECK(pstBitmap != ALG_NULL, nullptr);
    return pstBitmap->m_pu8Bits;
}

// The table lives inside the header block, so this pointer is valid only as long as that block and
// must not be freed on its own.
RGBQUAD_S *ALG_LIB_BMP_GetClrTabAddress(const algBITMAP_S *pstBitmap)
{
    ALG_CHECK(pstBitmap != ALG_NULL, nullptr);
    if (pstBitmap->m_pstBMI == nullptr)
        return nullptr;
    return pstBitmap->m_pstBMI->bmiColors;
}

int32_t ALG_LIB_BMP_GetNumClrEntries(const algBITMAP_S *pstBitmap)
{
    ALG_CHECK(pstBitmap != ALG_NULL, -1);
    ALG_CHECK(pstBitmap->m_pstBMI != ALG_NULL, -1);
    return ALG_LIB_BMP_NumDIBColorEntries(&pstBitmap->m_pstBMI->bmiHeader);
}

// Row 0 is the top of the picture although it is stored last. u32X is added as a count of bytes.
// Any position outside the picture gives a null pointer, so the result has to be tested before
// use.
uint8_t *ALG_LIB_BMP_GetPixelAddress(const algBITMAP_S *pstBitmap, uint32_t u32X, uint32_t u32Y)
{
    ALG_CHECK(pstBitmap != ALG_NULL, nullptr);
    ALG_CHECK(pstBitmap->m_pstBMI != ALG_NULL, nullptr);
    ALG_CHECK(pstBitmap->m_pu8Bits != ALG_NULL, nullptr);
    const BITMAPINFOHEADER_S &h = pstBitmap->m_pstBMI->bmiHeader;
    const int32_t s32Stride = Stride(pstBitmap);
    /* A byte column past the row (pixels of less than a byte) is out of range too. */
    if (h.biWidth <= 0 || h.biHeight <= 0 || s32Stride < 0 || u32X >= static_cast<uint32_t>(h.biWidth)
        || u32X >= static_cast<uint32_t>(s32Stride) || u32Y >= static_cast<uint32_t>(h.biHeight)) {
        char detail[128];
        snprintf(detail, sizeof(detail), "x %u, y %u of biWidth %d, biHeight %d", u32X, u32Y, h.biWidth, h.biHeight);
        ALG_MSG_DETAIL("Attempt to get out of range pixel address", detail);
        return nullptr;
    }
    // The whole picture is checked and not just the requested row. Row 0 lies at the end of the
    // pixels, so a height raised in the header would move even that row out of the allocation.
    if (!BitsFit(pstBitmap, s32Stride, h.biHeight))
        return nullptr;
    // With height 4 and pitch 16, x 2 and y 0 give (4 - 1 - 0) * 16 + 2 = 50. The range check
    // above keeps the subtraction from wrapping.
    return pstBitmap->m_pu8Bits + static_cast<size_t>(h.biHeight - 1 - u32Y) * s32Stride + u32X;
}

// Copies the bitmap's channels into separate planes of 16-bit samples without any colour
// conversion: red goes to Y, green to U, blue to V, and alpha to A when the type has it. The frame
// takes over the bitmap's size, and its planes must already be allocated.
int32_t ALG_LIB_BMP_DumpToFrame(algVIDEO_FRAME_S *pstYuv, const algBITMAP_S *pstBitmap)
{
    ALG_CHECK(pstYuv != ALG_NULL, -1);
    ALG_CHECK(pstBitmap != ALG_NULL, -1);
    ALG_CHECK(pstBitmap->m_pstBMI != ALG_NULL, -1);
    ALG_CHECK(pstBitmap->m_pstBMI->bmiHeader.biWidth <= 16384, -1);
    ALG_CHECK(pstBitmap->m_s32ByteCnt <= 128, -1);
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    if (!PixelGeometry(pstBitmap, &width, &height, &stride)) {
        ALG_MSG("the bitmap holds no pixels of its m_enType (8888, 888 or 1555) and m_s32ByteCnt");
        return -1;
    }
    const uint32_t type = pstBitmap->m_enType;
    const bool alpha = type == BITMAP_TYPE_8888 || type == BITMAP_TYPE_1555;

    /* Every written plane must hold width x height 16-bit samples, measured before the
     * geometry is replaced. */
    const uint64_t need = static_cast<uint64_t>(width) * height * 2;
    const uint64_t bytes = ALG_LIB_GetByteCnt(pstYuv->u32BitWidth);
    const uint32_t planes[4] = {Y_INDEX, U_INDEX, V_INDEX, A_INDEX};
    for (uint32_t p : planes) {
        // The alpha plane of a 24-bit bitmap is neither checked nor written, so it may be null.
        if (p == A_INDEX && !alpha)
            continue;
        ALG_CHECK(pstYuv->pVirAddr[p] != ALG_NULL, -1);
        ALG_CHECK(PlaneCapacity(pstYuv, p) * bytes >= need, -1);
    }

    pstYuv->u32Width = static_cast<uint32_t>(width);
    pstYuv->u32Height = static_cast<uint32_t>(height);
    for (int i = 0; i < 4; ++i)
        pstYuv->u32Stride[i] = static_cast<uint32_t>(width);
    uint16_t *yPlane = static_cast<uint16_t *>(pstYuv->pVirAddr[Y_INDEX]);
    uint16_t *uPlane = static_cast<uint16_t *>(pstYuv->pVirAddr[U_INDEX]);
    uint16_t *vPlane = static_cast<uint16_t *>(pstYuv->pVirAddr[V_INDEX]);
    uint16_t *aPlane = static_cast<uint16_t *>(pstYuv->pVirAddr[A_INDEX]);
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t *src = pstBitmap->m_pu8Bits + static_cast<size_t>(r) * stride;
        // Turns the picture over: the bitmap's first stored row is its lowest, so with height 4 it
        // goes to frame row 3.
        const size_t row = static_cast<size_t>(height - 1 - r) * width;
        for (int32_t x = 0; x < width; ++x) {
            const size_t i = row + x;
            if (type == BITMAP_TYPE_1555) {
                // Channels keep their 5-bit values and are not scaled to 8 bits. The pixel 0x801F
                // gives alpha 1, Y 0, U 0 and V 31.
                const uint16_t p = Load16(src + 2 * x);
                aPlane[i] = p >> 15;
                yPlane[i] = (p >> 10) & 31;
                uPlane[i] = (p >> 5) & 31;
                vPlane[i] = p & 31;
            } else {
                const uint8_t *px = src + static_cast<size_t>(x) * pstBitmap->m_s32ByteCnt;
                // Bytes in memory run blue, green, red and then alpha, so the Y plane takes the
                // third byte.
                vPlane[i] = px[0];
                uPlane[i] = px[1];
                yPlane[i] = px[2];
                if (type == BITMAP_TYPE_8888)
                    aPlane[i] = px[3];
            }
        }
    }
    return 0;
}

// Fills an existing bitmap from a frame, with the same channel mapping as ALG_LIB_BMP_DumpToFrame.
// The bitmap's size and type stay fixed and the frame has to match them; samples here are single
// bytes.
int32_t ALG_LIB_BMP_DumpFromFrame(algBITMAP_S *pstBitmap, const algVIDEO_FRAME_S *pstYuv)
{
    ALG_CHECK(pstYuv != ALG_NULL, -1);
    ALG_CHECK(pstBitmap != ALG_NULL, -1);
    ALG_CHECK(pstYuv->u32Width <= 16384, -1);
    ALG_CHECK(pstBitmap->m_s32ByteCnt <= 128, -1);
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    if (!PixelGeometry(pstBitmap, &width, &height, &stride)) {
        ALG_MSG("the bitmap holds no pixels of its m_enType (8888, 888 or 1555) and m_s32ByteCnt");
        return -1;
    }
    const uint32_t type = pstBitmap->m_enType;
    const bool alpha = type == BITMAP_TYPE_8888 || type == BITMAP_TYPE_1555;

    /* An 8-bit 4:4:4 frame of the bitmap's size. */
    ALG_CHECK(ALG_LIB_GetByteCnt(pstYuv->u32BitWidth) == 1, -1);
    ALG_CHECK(pstYuv->u32Width == static_cast<uint32_t>(width), -1);
    ALG_CHECK(pstYuv->u32Height == static_cast<uint32_t>(height), -1);
    uint32_t cw = 0;
    uint32_t ch = 0;
    ALG_LIB_GetChromWH(pstYuv, &cw, &ch);
    // The loop reads U and V at every pixel position, so chroma planes of reduced size would be
    // read past their rows.
    ALG_CHECK(cw == pstYuv->u32Width && ch == pstYuv->u32Height, -1);
    const uint32_t planes[4] = {Y_INDEX, U_INDEX, V_INDEX, A_INDEX};
    for (uint32_t p : planes) {
        if (p == A_INDEX && !alpha)
            continue;
        ALG_CHECK(pstYuv->pVirAddr[p] != ALG_NULL, -1);
        ALG_CHECK(PlaneFits(pstYuv, p, pstYuv->u32Width, pstYuv->u32Height), -1);
    }

    for (int32_t r = 0; r < height; ++r) {
        uint8_t *dst = pstBitmap->m_pu8Bits + static_cast<size_t>(r) * stride;
        const uint32_t frameRow = static_cast<uint32_t>(height - 1 - r);
        const uint8_t *y = PlaneRow(pstYuv, Y_INDEX, frameRow, 1);
        const uint8_t *u = PlaneRow(pstYuv, U_INDEX, frameRow, 1);
        const uint8_t *v = PlaneRow(pstYuv, V_INDEX, frameRow, 1);
        // Null for 24-bit bitmaps. The loop reads it only for the 1555 and 8888 types, the two
        // that set the alpha flag.
        const uint8_t *a = alpha ? PlaneRow(pstYuv, A_INDEX, frameRow, 1) : nullptr;
        for (int32_t x = 0; x < width; ++x) {
            if (type == BITMAP_TYPE_1555) {
                // Only the low five bits of each colour and the lowest bit of alpha are kept, so
                // samples are expected in 0 to 31: 31 is stored as is, while 40 would become 8.
                Store16(dst + 2 * x, (a[x] & 1u) << 15 | (y[x] & 31u) << 10 | (u[x] & 31u) << 5 | (v[x] & 31u));
            } else {
                uint8_t *px = dst + static_cast<size_t>(x) * pstBitmap->m_s32ByteCnt;
                px[0] = v[x];
                px[1] = u[x];
                px[2] = y[x];
                if (type == BITMAP_TYPE_8888)
                    px[3] = a[x];
            }
        }
    }
    return 0;
}

// Narrows 24-bit pixels into a 16-bit bitmap that the caller has already created at the same size.
// The byte counts decide whether the two fit, and m_enType is not consulted. Row padding in the
// destination is left unchanged.
int32_t ALG_LIB_BMP_888To1555(algBITMAP_S *pstDst, const algBITMAP_S *pstSrc)
{
    ALG_CHECK(pstSrc != ALG_NULL, -1);
    ALG_CHECK(pstDst != ALG_NULL, -1);
    ALG_CHECK(pstSrc->m_pstBMI != ALG_NULL && pstDst->m_pstBMI != ALG_NULL, -1);
    ALG_CHECK(pstSrc->m_pstBMI->bmiHeader.biWidth <= 16384, -1);
    ALG_CHECK(pstSrc->m_s32ByteCnt <= 128 && pstDst->m_s32ByteCnt <= 128, -1);
    ALG_CHECK(pstSrc->m_pu8Bits != ALG_NULL && pstDst->m_pu8Bits != ALG_NULL, -1);
    /* 24-bit source, 16-bit destination of the same size. */
    ALG_CHECK(pstSrc->m_s32ByteCnt == 3 && pstDst->m_s32ByteCnt == 2, -1);
    const BITMAPINFOHEADER_S &s = pstSrc->m_pstBMI->bmiHeader;
    const BITMAPINFOHEADER_S &d = pstDst->m_pstBMI->bmiHeader;
    ALG_CHECK(s.biWidth == d.biWidth && s.biHeight == d.biHeight, -1);
    ALG_CHECK(s.biHeight >= 0 && s.biHeight <= 16384, -1);
    const int32_t srcStride = Stride(pstSrc);
    const int32_t dstStride = Stride(pstDst);
    ALG_CHECK(srcStride >= 0 && dstStride >= 0, -1);
    // Each bitmap is measured with its own pitch, as the same width gives different row lengths:
    // five pixels take 16 bytes at 24 bits and 12 at 16 bits.
    if (!BitsFit(pstSrc, srcStride, s.biHeight) || !BitsFit(pstDst, dstStride, s.biHeight))
        return -1;
    /* Pixels converted where they lie would be overwritten before they are read. */
    ALG_CHECK(!Overlap(pstDst->m_pu8Bits, uint64_t(s.biHeight) * uint64_t(dstStride), pstSrc->m_pu8Bits,
                       uint64_t(s.biHeight) * uint64_t(srcStride)),
              -1);
    for (int32_t r = 0; r < s.biHeight; ++r) {
        const uint8_t *src = pstSrc->m_pu8Bits + static_cast<size_t>(r) * srcStride;
        uint8_t *dst = pstDst->m_pu8Bits + static_cast<size_t>(r) * dstStride;
        for (int32_t x = 0; x < s.biWidth; ++x) {
            const uint8_t *px = src + 3 * x;
            // Keeps the top five bits of each channel and leaves the alpha bit 0. Blue 255, green
            // 128 and red 8 become 31, 16 and 1, packed as 1 * 1024 + 16 * 32 + 31 = 0x061F.
            Store16(dst + 2 * x, (px[2] >> 3u) << 10 | (px[1] >> 3u) << 5 | (px[0] >> 3u));
        }
    }
    return 0;
}

// Widens 16-bit pixels into an existing 32-bit bitmap of the same size. Unlike
// ALG_LIB_BMP_888To1555 it also requires the matching m_enType on both sides, so a bitmap wrapped
// by ALG_LIB_BMP_CreateWithHeader, whose type is BITMAP_TYPE_USER, is refused.
int32_t ALG_LIB_BMP_1555To8888(algBITMAP_S *pstDst, const algBITMAP_S *pstSrc)
{
    ALG_CHECK(pstSrc != ((void *)0), -1);
    ALG_CHECK(pstDst != ((void *)0), -1);
    ALG_CHECK(pstSrc->m_enType == BITMAP_TYPE_1555, -1);
    ALG_CHECK(pstDst->m_enType == BITMAP_TYPE_8888, -1);
    ALG_CHECK(pstSrc->m_pstBMI != ALG_NULL && pstDst->m_pstBMI != ALG_NULL, -1);
    ALG_CHECK(pstSrc->m_pu8Bits != ALG_NULL && pstDst->m_pu8Bits != ALG_NULL, -1);
    /* 16-bit source, 32-bit destination of the same size. */
    ALG_CHECK(pstSrc->m_s32ByteCnt == 2 && pstDst->m_s32ByteCnt == 4, -1);
    const BITMAPINFOHEADER_S &s = pstSrc->m_pstBMI->bmiHeader;
    const BITMAPINFOHEADER_S &d = pstDst->m_pstBMI->bmiHeader;
    ALG_CHECK(s.biWidth == d.biWidth && s.biHeight == d.biHeight, -1);
    ALG_CHECK(s.biHeight >= 0 && s.biHeight <= 16384, -1);
    const int32_t srcStride = Stride(pstSrc);
    const int32_t dstStride = Stride(pstDst);
    // Stride gives -1 for a width over 16384 or below 0, so the width limit is enforced here,
    // before the pitches are cast to unsigned in the overlap test.
    ALG_CHECK(srcStride >= 0 && dstStride >= 0, -1);
    if (!BitsFit(pstSrc, srcStride, s.biHeight) || !BitsFit(pstDst, dstStride, s.biHeight))
        return -1;
    /* Pixels converted where they lie would be overwritten before they are read. */
    ALG_CHECK(!Overlap(pstDst->m_pu8Bits, uint64_t(s.biHeight) * uint64_t(dstStride), pstSrc->m_pu8Bits,
                       uint64_t(s.biHeight) * uint64_t(srcStride)),
              -1);
    for (int32_t r = 0; r < s.biHeight; ++r) {
        const uint8_t *src = pstSrc->m_pu8Bits + static_cast<size_t>(r) * srcStride;
        uint8_t *dst = pstDst->m_pu8Bits + static_cast<size_t>(r) * dstStride;
        for (int32_t x = 0; x < s.biWidth; ++x) {
            const uint32_t p = Load16(src + 2 * x);
            const uint32_t r5 = (p >> 10) & 31u;
            const uint32_t g5 = (p >> 5) & 31u;
            const uint32_t b5 = p & 31u;
            // Each 5-bit value moves to the top of its byte and the low three bits stay 0, so full
            // intensity is 248, not 255; the alpha byte is 0 or 128. The pixel 0xFC1F becomes
            // 0x80F800F8.
            Store32(dst + 4 * x, (p >> 15) << 31 | r5 << 19 | g5 << 11 | b5 << 3);
        }
    }
    return 0;
}

} // extern "C"
