#include "isp_minsys_fw.h"

#include "alg_lib_diag.h"

#include "boundscheck.h"

#include <math.h>
#include <stdlib.h>

namespace {

constexpr uint32_t kCurveInputs = 65536;

inline uint16_t Min16(uint32_t v, uint32_t max)
{
    return static_cast<uint16_t>(v < max ? v : max);
}

/* (v - offset) clamped to 0 ... max. */
inline uint16_t SubtractClamped(uint32_t v, int32_t offset, uint32_t max)
{
    const int32_t d = static_cast<int32_t>(v) - offset;
    return static_cast<uint16_t>(d < 0 ? 0u : Min16(static_cast<uint32_t>(d), max));
}

/* Bilinear interpolation of the inner pixel x at Bayer position Pos (0 R, 1 Gr, 2 Gb, 3 B). */
template <int Pos>
inline void DemosaicPixel(const uint16_t *up, const uint16_t *mid, const uint16_t *down, uint32_t x, uint32_t max,
                          uint16_t *r, uint16_t *g, uint16_t *b)
{
    const uint32_t c = mid[x];
    const uint32_t across = mid[x - 1] + mid[x + 1];
    const uint32_t vertical = up[x] + down[x];
    if (Pos == 0 || Pos == 3) {
        const uint32_t cross = (across + vertical + 2) >> 2;
        const uint32_t diagonal = (up[x - 1] + up[x + 1] + down[x - 1] + down[x + 1] + 2u) >> 2;
        g[x] = Min16(cross, max);
        (Pos == 0 ? r : b)[x] = Min16(c, max);
        (Pos == 0 ? b : r)[x] = Min16(diagonal, max);
    } else {
        g[x] = Min16(c, max);
        (Pos == 1 ? r : b)[x] = Min16((across + 1) >> 1, max);
        (Pos == 1 ? b : r)[x] = Min16((vertical + 1) >> 1, max);
    }
}

/* The inner pixels 1 ... end - 1 of one row whose odd columns are at OddPos and even ones at EvenPos. */
template <int OddPos, int EvenPos>
void DemosaicRow(const uint16_t *up, const uint16_t *mid, const uint16_t *down, uint32_t end, uint32_t max,
                 uint16_t *r, uint16_t *g, uint16_t *b)
{
    uint32_t x = 1;
    for (; x + 1 < end; x += 2) {
        DemosaicPixel<OddPos>(up, mid, down, x, max, r, g, b);
        DemosaicPixel<EvenPos>(up, mid, down, x + 1, max, r, g, b);
    }
    if (x < end)
        DemosaicPixel<OddPos>(up, mid, down, x, max, r, g, b);
}

void DemosaicRowAt(uint32_t oddPos, const uint16_t *up, const uint16_t *mid, const uint16_t *down, uint32_t end,
                   uint32_t max, uint16_t *r, uint16_t *g, uint16_t *b)
{
    /* Neighbouring columns of a Bayer row pair R with Gr and Gb with B. */
    switch (oddPos) {
    case 0:
        DemosaicRow<0, 1>(up, mid, down, end, max, r, g, b);
        break;
    case 1:
        DemosaicRow<1, 0>(up, mid, down, end, max, r, g, b);
        break;
    case 2:
        DemosaicRow<2, 3>(up, mid, down, end, max, r, g, b);
        break;
    default:
        DemosaicRow<3, 2>(up, mid, down, end, max, r, g, b);
        break;
    }
}

/* Row y of one plane of a descriptor; rows step by the Y stride. */
inline uint16_t *PlaneRow(const ISP_PLANE3_S *p, int plane, uint32_t y)
{
    return p->apu16Plane[plane] + static_cast<size_t>(y) * p->au32Stride[0];
}

} // namespace

extern "C" {

uint32_t getBayerPos(uint32_t u32X, uint32_t u32Y, int32_t s32RawArr)
{
    const uint32_t xo = u32X & 1u;
    const uint32_t yo = u32Y & 1u;
    switch (s32RawArr) {
    case RAWARR_RGGB:
        return xo + 2 * yo;
    case RAWARR_GRBG:
        return (1 - xo) + 2 * yo;
    case RAWARR_GBRG:
        return xo + 2 * (1 - yo);
    case RAWARR_BGGR:
        return (1 - xo) + 2 * (1 - yo);
    default:
        return 99;
    }
}

int32_t Isp_Demosaic_Func(const algRAW_FRAME_S *pstRaw, MINSYS_RGB_S *pstOut, const MINSYS_INPUT_S *pstIn)
{
    ALG_CHECK(pstRaw != ALG_NULL, -1);
    ALG_CHECK(pstOut != ALG_NULL, -1);
    ALG_CHECK(pstIn != ALG_NULL, -1);
    const uint32_t w = pstIn->u16Width;
    const uint32_t h = pstIn->u16Height;
    if (w == 0 || h == 0) {
        printf("Image Width & Height is in valid.\n");
        return -1;
    }
    if (pstRaw->pRawData == nullptr) {
        printf("Invalid Video frame raw.\n");
        return -1;
    }
    if (pstIn->u32RawArr > RAWARR_BGGR)
        return -1;
    /* The input record must describe the RAW frame, and the work plane holds 16-bit samples. */
    ALG_CHECK(pstRaw->u32Width == w && pstRaw->u32Height == h && pstRaw->u32Stride == w, -1);
    ALG_CHECK(ALG_LIB_GetByteCnt(pstRaw->u32BitWidth) == ALG_LIB_GetByteCnt(pstIn->u32BitDepthIn), -1);
    ALG_CHECK(pstIn->u32BitDepthPrc >= 9 && pstIn->u32BitDepthPrc <= 16, -1);
    ALG_CHECK(pstOut->pu16R != ALG_NULL && pstOut->pu16G != ALG_NULL && pstOut->pu16B != ALG_NULL, -1);
    /* RGB-IR and extra formats are not demosaiced by this model. */
    ALG_CHECK(pstIn->u32RawFormat != RAW_EXTRA && pstIn->u32RawFormat != RAW_RGBIR, -1);

    const size_t count = static_cast<size_t>(w) * h;
    uint16_t *work = static_cast<uint16_t *>(malloc(count * sizeof(uint16_t)));
    if (work == nullptr)
        return -1;
    if (ALG_LIB_ConvertByte(work, pstRaw->pRawData, pstIn->u32BitDepthPrc, pstIn->u32BitDepthIn,
                            static_cast<uint32_t>(count))
        != 0) {
        free(work);
        return -1;
    }
    const uint32_t max = (1u << pstIn->u32BitDepthPrc) - 1u;
    const int32_t arr = static_cast<int32_t>(pstIn->u32RawArr);

    if (pstIn->u32BLCEnable == 1) {
        for (uint32_t y = 0; y < h; ++y) {
            const int32_t even = pstIn->au16Offset[getBayerPos(0, y, arr)];
            const int32_t odd = pstIn->au16Offset[getBayerPos(1, y, arr)];
            uint16_t *row = work + static_cast<size_t>(y) * w;
            uint32_t x = 0;
            for (; x + 1 < w; x += 2) {
                row[x] = SubtractClamped(row[x], even, max);
                row[x + 1] = SubtractClamped(row[x + 1], odd, max);
            }
            if (x < w)
                row[x] = SubtractClamped(row[x], even, max);
        }
    }

    uint16_t *R = pstOut->pu16R;
    uint16_t *G = pstOut->pu16G;
    uint16_t *B = pstOut->pu16B;
    /* The outermost rows and columns stay 0. */
    const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint16_t);
    for (uint32_t y = 0; y < h; ++y) {
        const size_t i = static_cast<size_t>(y) * w;
        if (y == 0 || y == h - 1 || w < 3) {
            memset_s(R + i, rowBytes, 0, rowBytes);
            memset_s(G + i, rowBytes, 0, rowBytes);
            memset_s(B + i, rowBytes, 0, rowBytes);
        } else {
            R[i] = G[i] = B[i] = 0;
            R[i + w - 1] = G[i + w - 1] = B[i + w - 1] = 0;
        }
    }
    for (uint32_t y = 1; y + 1 < h; ++y) {
        const uint16_t *up = work + static_cast<size_t>(y - 1) * w;
        const uint16_t *mid = up + w;
        const uint16_t *down = mid + w;
        const size_t base = static_cast<size_t>(y) * w;
        if (w < 3)
            continue;
        DemosaicRowAt(getBayerPos(1, y, arr), up, mid, down, w - 1, max, R + base, G + base, B + base);
    }
    free(work);
    return 0;
}

uint16_t CalLUT(uint16_t u16X, const uint16_t *pu16Lut, uint16_t u16Start, uint8_t u8Shift, uint16_t u16Offset,
                uint16_t u16Limit)
{
    if (pu16Lut == nullptr)
        return 0;
    const uint32_t shift = u8Shift < 16 ? u8Shift : 15;
    const uint32_t delta = u16X > u16Start ? static_cast<uint32_t>(u16X - u16Start) : 0u;
    uint32_t i = (delta >> shift) + u16Offset;
    if (i > GAMMA_NODE_NUM - 3)
        i = GAMMA_NODE_NUM - 3;
    if (u16X > u16Limit)
        return pu16Lut[i];
    const int16_t frac = static_cast<int16_t>(u16X & ((1u << shift) - 1u));
    const int16_t step = static_cast<int16_t>(pu16Lut[i + 1] - pu16Lut[i]);
    return static_cast<uint16_t>(pu16Lut[i] + ((frac * step) >> shift));
}

uint16_t GetGammaValue(uint16_t u16X, const ISP_GAMMA_CFG_S *pstCfg)
{
    if (pstCfg == nullptr)
        return 0;
    uint32_t k = 0;
    while (k < GAMMA_SEG_NUM - 1 && u16X > pstCfg->au16Pos[k])
        ++k;
    const uint16_t start = k == 0 ? 0 : pstCfg->au16Pos[k - 1];
    const uint16_t first = k == 0 ? 0 : pstCfg->au16InSeg[k - 1];
    return CalLUT(u16X, pstCfg->au16Lut, start, pstCfg->au8Step[k], first, pstCfg->au16Pos[GAMMA_SEG_NUM - 1]);
}

float BT709(float fValue)
{
    if (fValue < 0.018f)
        return 4.5f * fValue;
    return static_cast<float>(static_cast<double>(1.099f) * pow(static_cast<double>(fValue), static_cast<double>(0.45f))
                              - static_cast<double>(0.099f));
}

int32_t zxisp_gamma_fw(ISP_GAMMA_CFG_S *pstCfg, const MINSYS_INPUT_S *pstInput)
{
    ALG_CHECK(pstCfg != ALG_NULL, -1);
    ALG_CHECK(pstInput != ALG_NULL, -1);
    const uint16_t *curve;
    switch (pstInput->u32GammaMode) {
    case 0:
        curve = LinearGAMMANonUniLut;
        break;
    case 1:
        curve = BT709GAMMANonUniLut;
        break;
    case 2:
        curve = IndoorGAMMANonUniLut;
        break;
    default:
        printf("Non-uniform Gamma not support other Modes.\n");
        return -1;
    }
    if (memcpy_s(pstCfg->au16Lut, sizeof(pstCfg->au16Lut), curve, sizeof(pstCfg->au16Lut)) != 0
        || memcpy_s(pstCfg->au8Step, sizeof(pstCfg->au8Step), NonUniStepLut, sizeof(NonUniStepLut)) != 0
        || memcpy_s(pstCfg->au16InSeg, sizeof(pstCfg->au16InSeg), NonUniInSegLut, sizeof(NonUniInSegLut)) != 0
        || memcpy_s(pstCfg->au16Pos, sizeof(pstCfg->au16Pos), NonUniPosLut, sizeof(NonUniPosLut)) != 0)
        return -1;
    return 0;
}

int32_t zxisp_gamma_hw(const ISP_PLANE3_S *pstIn, const ISP_PLANE3_S *pstOut, const ISP_GAMMA_CFG_S *pstCfg)
{
    ALG_CHECK(pstIn != ALG_NULL, -1);
    ALG_CHECK(pstOut != ALG_NULL, -1);
    ALG_CHECK(pstCfg != ALG_NULL, -1);
    /* The curve over every 16-bit input, evaluated once per call. */
    uint16_t *table = static_cast<uint16_t *>(malloc(kCurveInputs * sizeof(uint16_t)));
    if (table != nullptr) {
        for (uint32_t v = 0; v < kCurveInputs; ++v)
            table[v] = GetGammaValue(static_cast<uint16_t>(v), pstCfg);
    }
    for (int c = 0; c < 3; ++c) {
        for (uint32_t y = 0; y < pstIn->u32Height; ++y) {
            const uint16_t *src = PlaneRow(pstIn, c, y);
            uint16_t *dst = PlaneRow(pstOut, c, y);
            if (table != nullptr) {
                for (uint32_t x = 0; x < pstIn->u32Width; ++x)
                    dst[x] = table[src[x]];
            } else {
                for (uint32_t x = 0; x < pstIn->u32Width; ++x)
                    dst[x] = GetGammaValue(src[x], pstCfg);
            }
        }
    }
    free(table);
    return 0;
}

int32_t Dither(const ISP_PLANE3_S *pstPlanes, const int32_t as32Bits[2])
{
    ALG_CHECK(pstPlanes != ALG_NULL, -1);
    ALG_CHECK(as32Bits != ALG_NULL, -1);
    const int32_t Shift = as32Bits[0] - as32Bits[1];
    ALG_CHECK(2 == Shift || 4 == Shift || 0 == Shift, -1);
    if (Shift == 0)
        return 0;
    static const uint8_t kT2[4] = {0x00, 0x04, 0x06, 0x0D};
    static const uint8_t kT4[8] = {0x00, 0x80, 0x60, 0x38, 0x1E, 0x0F, 0xE7, 0xFB};
    const uint32_t phase = static_cast<uint32_t>(rand()) & (Shift == 2 ? 3u : 7u);
    const uint32_t limit = as32Bits[1] == 10 ? 1023u : 255u;
    /* Rounding of each sample by its low bits, for this call's phase. */
    uint8_t carry[8];
    const uint32_t mask = Shift == 2 ? 3u : 7u;
    for (uint32_t i = 0; i <= mask; ++i)
        carry[i] = static_cast<uint8_t>(((Shift == 2 ? kT2[i] : kT4[i]) >> phase) & 1u);
    for (int c = 0; c < 3; ++c) {
        if (pstPlanes->apu16Plane[c] == nullptr)
            return -1;
        for (uint32_t y = 0; y < pstPlanes->u32Height; ++y) {
            uint16_t *row = PlaneRow(pstPlanes, c, y);
            for (uint32_t x = 0; x < pstPlanes->au32Stride[0]; ++x) {
                const uint32_t v = (static_cast<uint32_t>(row[x]) >> Shift) + carry[row[x] & mask];
                row[x] = static_cast<uint16_t>(v < limit ? v : limit);
            }
        }
    }
    return 0;
}

int32_t zxisp_dither_hw(const ISP_PLANE3_S *pstOut, const ISP_GAMMA_CFG_S *pstCfg)
{
    ALG_CHECK(pstOut != ALG_NULL, -1);
    ALG_CHECK(pstCfg != ALG_NULL, -1);
    const int32_t bits[2] = {12, static_cast<int32_t>(pstCfg->u32BitDepthOut)};
    const int32_t s32Ret = Dither(pstOut, bits);
    ALG_CHECK(0 == s32Ret, -1);
    return 0;
}

int32_t Isp_Gamma_Func(const MINSYS_RGB_S *pstIn, algVIDEO_FRAME_S *pstOut, const MINSYS_INPUT_S *pstInput)
{
    ALG_CHECK(pstIn != ALG_NULL, -1);
    ALG_CHECK(pstOut != ALG_NULL, -1);
    ALG_CHECK(pstInput != ALG_NULL, -1);
    ISP_GAMMA_CFG_S cfg;
    int32_t s32Ret = zxisp_gamma_fw(&cfg, pstInput);
    ALG_CHECK(0 == s32Ret, -1);

    /* A 16-bit 4:4:4 frame of the input record's size without margins, matching the
     * width x height input planes. */
    const uint32_t w = pstOut->u32Width;
    const uint32_t h = pstOut->u32Height;
    ALG_CHECK(pstIn->pu16R != ALG_NULL && pstIn->pu16G != ALG_NULL && pstIn->pu16B != ALG_NULL, -1);
    ALG_CHECK(ALG_LIB_GetByteCnt(pstOut->u32BitWidth) == 2, -1);
    ALG_CHECK(w == pstInput->u16Width && h == pstInput->u16Height, -1);
    ALG_CHECK(pstOut->u32Stride[Y_INDEX] == w && pstOut->u32Stride[U_INDEX] == w && pstOut->u32Stride[V_INDEX] == w, -1);
    ALG_CHECK(pstOut->u32Height <= 16384, -1);
    uint16_t *planes[3];
    const uint32_t frameIndex[3] = {Y_INDEX, U_INDEX, V_INDEX};
    for (int c = 0; c < 3; ++c) {
        planes[c] = static_cast<uint16_t *>(ALG_LIB_GetAddr(pstOut, frameIndex[c]));
        ALG_CHECK(planes[c] != ALG_NULL, -1);
        const uint32_t capacity = frameIndex[c] == Y_INDEX ? ALG_LIB_GetLumaMemSize(pstOut) : ALG_LIB_GetChromMemSize(pstOut);
        ALG_CHECK(capacity != 0xFFFFFFFFu && static_cast<uint64_t>(w) * h <= capacity, -1);
    }

    ISP_PLANE3_S in = {w, h, {w, w, w}, {pstIn->pu16R, pstIn->pu16G, pstIn->pu16B}};
    ISP_PLANE3_S out = {w, h, {w, w, w}, {planes[0], planes[1], planes[2]}};
    cfg.u32GammaEn = pstInput->u32GammaEn;
    cfg.u32BitDepthIn = pstInput->u32BitDepthIn;
    cfg.u32BitDepthOut = pstInput->u32BitDepthOut;
    s32Ret = zxisp_gamma_hw(&in, &out, &cfg);
    ALG_CHECK(0 == s32Ret, -1);
    s32Ret = zxisp_dither_hw(&out, &cfg);
    ALG_CHECK(0 == s32Ret, -1);
    return 0;
}

} // extern "C"
