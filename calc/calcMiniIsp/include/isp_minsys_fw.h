#pragma once

/* Minimal model of the ISP front end: black-level subtraction and bilinear demosaicing of a
 * Bayer RAW frame into three 16-bit colour planes, a non-uniform 257-node gamma curve and a
 * bit-depth dither. The picture-buffer functions come from calcCommon (alg_lib.h). */

#include <stdint.h>

#include "CalcMiniIspExport.h"
#include "alg_lib.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { RAWARR_RGGB = 0, RAWARR_GRBG = 1, RAWARR_GBRG = 2, RAWARR_BGGR = 3 };

#define GAMMA_NODE_NUM 257
#define GAMMA_SEG_NUM 8

typedef struct {
    uint16_t u16Width;
    uint16_t u16Height;
    uint32_t u32BitDepthIn;
    uint32_t u32BitDepthOut; /* 12, 10 or 8 */
    uint32_t u32BitDepthPrc; /* bits the samples are scaled to for demosaicing */
    uint32_t u32BLCEnable;
    uint16_t au16Offset[4]; /* black offsets of R, Gr, Gb, B */
    uint32_t u32RawArr;
    uint32_t u32RawFormat; /* 2 and 3 are not demosaiced */
    uint32_t u32GammaEn;
    uint32_t u32GammaMode; /* 0 linear, 1 BT.709, 2 indoor */
} MINSYS_INPUT_S;

/* Three planes of width x height 16-bit samples, row y at y x width. */
typedef struct {
    uint16_t *pu16R;
    uint16_t *pu16G;
    uint16_t *pu16B;
} MINSYS_RGB_S;

typedef struct {
    uint32_t u32GammaEn;
    uint32_t u32BitDepthIn;
    uint32_t u32BitDepthOut;
    uint16_t au16Lut[GAMMA_NODE_NUM];
    uint8_t au8Step[GAMMA_SEG_NUM];
    uint16_t au16InSeg[GAMMA_SEG_NUM];
    uint16_t au16Pos[GAMMA_SEG_NUM];
} ISP_GAMMA_CFG_S;

typedef struct {
    uint32_t u32Width;
    uint32_t u32Height;
    uint32_t au32Stride[3];
    uint16_t *apu16Plane[3];
} ISP_PLANE3_S;

CALC_MINIISP_EXPORT extern const uint16_t NonUniPosLut[GAMMA_SEG_NUM];
CALC_MINIISP_EXPORT extern const uint16_t NonUniInSegLut[GAMMA_SEG_NUM];
CALC_MINIISP_EXPORT extern const uint8_t NonUniStepLut[GAMMA_SEG_NUM];
CALC_MINIISP_EXPORT extern const uint16_t LinearGAMMANonUniLut[GAMMA_NODE_NUM];
CALC_MINIISP_EXPORT extern const uint16_t BT709GAMMANonUniLut[GAMMA_NODE_NUM];
CALC_MINIISP_EXPORT extern const uint16_t IndoorGAMMANonUniLut[GAMMA_NODE_NUM];
CALC_MINIISP_EXPORT extern const uint16_t IndoorGAMMALut[GAMMA_NODE_NUM];
CALC_MINIISP_EXPORT extern const uint16_t OutdoorGAMMALut[GAMMA_NODE_NUM];

CALC_MINIISP_EXPORT int32_t Isp_Demosaic_Func(const algRAW_FRAME_S *pstRaw, MINSYS_RGB_S *pstOut,
                                              const MINSYS_INPUT_S *pstIn);
CALC_MINIISP_EXPORT int32_t Isp_Gamma_Func(const MINSYS_RGB_S *pstIn, algVIDEO_FRAME_S *pstOut,
                                           const MINSYS_INPUT_S *pstInput);
CALC_MINIISP_EXPORT uint32_t getBayerPos(uint32_t u32X, uint32_t u32Y, int32_t s32RawArr);
CALC_MINIISP_EXPORT uint16_t GetGammaValue(uint16_t u16X, const ISP_GAMMA_CFG_S *pstCfg);
CALC_MINIISP_EXPORT uint16_t CalLUT(uint16_t u16X, const uint16_t *pu16Lut, uint16_t u16Start, uint8_t u8Shift,
                                    uint16_t u16Offset, uint16_t u16Limit);
/* The BT.709 transfer curve of fValue in 0 ... 1; not a number for a value outside it or one
 * that is not a number. */
CALC_MINIISP_EXPORT float BT709(float fValue);
CALC_MINIISP_EXPORT int32_t Dither(const ISP_PLANE3_S *pstPlanes, const int32_t as32Bits[2]);
CALC_MINIISP_EXPORT int32_t zxisp_gamma_fw(ISP_GAMMA_CFG_S *pstCfg, const MINSYS_INPUT_S *pstInput);
CALC_MINIISP_EXPORT int32_t zxisp_gamma_hw(const ISP_PLANE3_S *pstIn, const ISP_PLANE3_S *pstOut,
                                           const ISP_GAMMA_CFG_S *pstCfg);
CALC_MINIISP_EXPORT int32_t zxisp_dither_hw(const ISP_PLANE3_S *pstOut, const ISP_GAMMA_CFG_S *pstCfg);

/* ---- records of the demo driver (calcMiniIspDemo), filled through MinSysMap */

typedef struct {
    char InFile[255];
    char Outfiledm[255];
    char BmpOutfiledm[255];
    int32_t Width;
    int32_t Height;
    int32_t StartFrm;
    int32_t FrmNum;
    int32_t BitDepthIn;
    int32_t BitDepthOut;
    int32_t BitDepthPrc;
} MINSYS_CFG_S;

typedef struct {
    int32_t GammaMode;
    int32_t RawFormat;
    int32_t RawArr;
    int32_t bBmpEnable;
    int32_t GammaEn;
    int32_t bBLCEnable;
    int32_t OffsetR;
    int32_t OffsetGr;
    int32_t OffsetGb;
    int32_t OffsetB;
} MINSYS_PARAM_S;

CALC_MINIISP_EXPORT extern MINSYS_CFG_S stMinSysInput;
CALC_MINIISP_EXPORT extern MINSYS_PARAM_S stMinSysParam;
CALC_MINIISP_EXPORT extern CFG_MAP_S MinSysMap[];

#ifdef __cplusplus
}
#endif
