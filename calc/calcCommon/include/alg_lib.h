#pragma once

/* Picture buffers of the calculation libraries: YUV frames, RAW frames, bitmaps, their
 * frame files, and a parameter-file parser for command-line programs.
 *
 * Functions return 0 for success and -1 for failure unless noted; sizes are returned as
 * unsigned counts with 0xFFFFFFFF when they cannot be computed; address functions return
 * null on failure. Widths, heights, strides and margins are limited to 16384 and the bytes
 * of a sample to 128. */

#include <stdint.h>
#include <stdio.h>

#include "CalcCommonExport.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------- YUV frames */

enum { Y_INDEX = 0, U_INDEX = 1, V_INDEX = 2, A_INDEX = 3 };

enum {
    PIXEL_FORMAT_YUV_A422 = 13,
    PIXEL_FORMAT_YUV_A444 = 14,
    PIXEL_FORMAT_YUV_PLANAR_422 = 15,
    PIXEL_FORMAT_YUV_PLANAR_420 = 16,
    PIXEL_FORMAT_YUV_PLANAR_444 = 17,
    PIXEL_FORMAT_YUV_SEMIPLANAR_422 = 18,
    PIXEL_FORMAT_YUV_SEMIPLANAR_420 = 19,
    PIXEL_FORMAT_YUV_SEMIPLANAR_444 = 20,
    PIXEL_FORMAT_YUV_FULL_444_A = 21,
    PIXEL_FORMAT_YUV_FULL_444_B = 22,
    PIXEL_FORMAT_YUV_PLANAR_400 = 23,
    PIXEL_FORMAT_YUV_SEMIPLANAR_400 = 24
};

/* A YUV (or, in format 17, an RGB) picture. Plane memory is one block starting at
 * pVirAddr[A_INDEX], owned by the library until ALG_LIB_FreeYuvMem; the block knows its own
 * size, and every function that reads or writes samples refuses a record whose fields (a
 * height, a stride, a margin changed after the allocation) describe more than it holds. Plane
 * memory comes from the library's initialisers only. */
typedef struct {
    uint32_t enPixelFormat;
    uint32_t u32Width;
    uint32_t u32Height;
    uint32_t u32BitWidth;
    uint32_t u32Reserved0;
    uint32_t au32Reserved1[3];
    uint8_t au8Reserved2[8];
    void *pVirAddr[4];
    uint32_t u32Stride[4];
    uint16_t u16OffsetTop;
    uint16_t u16OffsetBottom;
    uint16_t u16OffsetLeft;
    uint16_t u16OffsetRight;
    uint64_t au64Reserved3[2];
    int32_t s32ShiftMode;
} algVIDEO_FRAME_S;

CALC_COMMON_EXPORT uint32_t ALIGN(uint32_t u32Value, int32_t s32Align);
CALC_COMMON_EXPORT int32_t ALG_LIB_FOPEN(FILE **ppFile, const char *pszPath, const char *pszMode);
CALC_COMMON_EXPORT uint32_t ALG_LIB_GetByteCnt(uint32_t u32Bits);
CALC_COMMON_EXPORT int32_t ALG_LIB_GetChromWH(const algVIDEO_FRAME_S *pstPic, uint32_t *pu32Width,
                                              uint32_t *pu32Height);
CALC_COMMON_EXPORT uint32_t ALG_LIB_GetChromSize(const algVIDEO_FRAME_S *pstPic);
CALC_COMMON_EXPORT uint32_t ALG_LIB_GetChromMemSize(const algVIDEO_FRAME_S *pstPic);
CALC_COMMON_EXPORT uint32_t ALG_LIB_GetLumaMemSize(const algVIDEO_FRAME_S *pstPic);
CALC_COMMON_EXPORT void *ALG_LIB_GetAddr(const algVIDEO_FRAME_S *pstPic, uint32_t u32Plane);
CALC_COMMON_EXPORT int32_t ALG_LIB_GetYuvMem(algVIDEO_FRAME_S *pstPic);
CALC_COMMON_EXPORT int32_t ALG_LIB_FreeYuvMem(algVIDEO_FRAME_S *pstPic);
CALC_COMMON_EXPORT int32_t ALG_LIB_InitYuvMemEx(algVIDEO_FRAME_S *pstPic, uint32_t u32Width,
                                                uint32_t u32Height, uint32_t enPixelFormat,
                                                uint32_t u32BitWidth);
CALC_COMMON_EXPORT int32_t ALG_LIB_InitYuvMemMargin(algVIDEO_FRAME_S *pstPic, uint32_t u32Width,
                                                    uint32_t u32Height, uint32_t enPixelFormat,
                                                    uint32_t u32BitWidth, uint16_t u16Top,
                                                    uint16_t u16Bottom, uint16_t u16Left,
                                                    uint16_t u16Right);
CALC_COMMON_EXPORT int32_t ALG_LIB_InitYuvMem(algVIDEO_FRAME_S *pstPic, uint32_t u32Width,
                                              uint32_t u32Height, uint32_t enPixelFormat);
CALC_COMMON_EXPORT int32_t ALG_LIB_InitYuvMem16bit(algVIDEO_FRAME_S *pstPic, uint32_t u32Width,
                                                   uint32_t u32Height, uint32_t enPixelFormat);
CALC_COMMON_EXPORT int32_t ALG_LIB_CopyYuvMem(algVIDEO_FRAME_S *pstDst, const algVIDEO_FRAME_S *pstSrc);
CALC_COMMON_EXPORT int32_t ALG_LIB_CopyYuvCompnet(algVIDEO_FRAME_S *pstDst, const algVIDEO_FRAME_S *pstSrc,
                                                  int32_t s32Plane);
CALC_COMMON_EXPORT int32_t ALG_LIB_CloneYuvMem(algVIDEO_FRAME_S *pstDst, const algVIDEO_FRAME_S *pstSrc);
CALC_COMMON_EXPORT int32_t ALG_LIB_CopyCompnet(void *pDst, uint32_t u32DstStride, const void *pSrc,
                                               uint32_t u32SrcStride, uint32_t u32Width, int32_t s32Rows,
                                               uint32_t u32ByteDep);
CALC_COMMON_EXPORT int32_t ALG_LIB_Field2Frame(algVIDEO_FRAME_S *pstFrame, const algVIDEO_FRAME_S *pstTop,
                                               const algVIDEO_FRAME_S *pstBottom);
CALC_COMMON_EXPORT int32_t ALG_LIB_Frame2Field(algVIDEO_FRAME_S *pstTop, algVIDEO_FRAME_S *pstBottom,
                                               const algVIDEO_FRAME_S *pstFrame);
CALC_COMMON_EXPORT int32_t ALG_LIB_PlanToSemi(algVIDEO_FRAME_S *pstPic);
CALC_COMMON_EXPORT int32_t ALG_LIB_SemiToPlan(algVIDEO_FRAME_S *pstPic);
/* Sample-width conversion of u32Count samples from pSrc into pDst. The buffers come without
 * their sizes: pSrc holds u32Count samples of the source's sample bytes and pDst as many of the
 * destination's, which the caller makes sure of; a count is one row of samples, at most 16384
 * (a larger one is refused). */
CALC_COMMON_EXPORT int32_t ALG_LIB_ConvertByteEx(void *pDst, const void *pSrc, uint32_t u32DstBits,
                                                 uint32_t u32SrcBits, uint32_t u32Count, int32_t s32ShiftMode);
CALC_COMMON_EXPORT int32_t ALG_LIB_ConvertByteEx_Src1Byte(void *pDst, const void *pSrc, uint32_t u32DstBits,
                                                          uint32_t u32SrcBits, uint32_t u32Count,
                                                          int32_t s32ShiftMode);
CALC_COMMON_EXPORT int32_t ALG_LIB_ConvertByteEx_Src2Byte(void *pDst, const void *pSrc, uint32_t u32DstBits,
                                                          uint32_t u32SrcBits, uint32_t u32Count,
                                                          int32_t s32ShiftMode);
CALC_COMMON_EXPORT int32_t ALG_LIB_ConvertByteEx_Src4Byte(void *pDst, const void *pSrc, uint32_t u32DstBits,
                                                          uint32_t u32SrcBits, uint32_t u32Count,
                                                          int32_t s32ShiftMode);
CALC_COMMON_EXPORT int32_t ALG_LIB_ConvertByteEx_Src8Byte(void *pDst, const void *pSrc, uint32_t u32DstBits,
                                                          uint32_t u32SrcBits, uint32_t u32Count,
                                                          int32_t s32ShiftMode);
CALC_COMMON_EXPORT int32_t ALG_LIB_ConvertByte(void *pDst, const void *pSrc, uint32_t u32DstBits,
                                               uint32_t u32SrcBits, uint32_t u32Count);
CALC_COMMON_EXPORT int32_t ALG_LIB_ReadOneFrameEx(algVIDEO_FRAME_S *pstPic, uint32_t u32FileBits, FILE *pfIn);
CALC_COMMON_EXPORT int32_t ALG_LIB_ReadOneFrame(algVIDEO_FRAME_S *pstPic, FILE *pfIn);
CALC_COMMON_EXPORT int32_t ALG_LIB_WriteOneFrameEx(const algVIDEO_FRAME_S *pstPic, uint32_t u32FileBits,
                                                   FILE *pfOut);
CALC_COMMON_EXPORT int32_t ALG_LIB_WriteOneFrame(const algVIDEO_FRAME_S *pstPic, FILE *pfOut);
CALC_COMMON_EXPORT int32_t ALG_LIB_ReadOneFrameV210(algVIDEO_FRAME_S *pstPic, uint32_t u32FileBits, FILE *pfIn);
CALC_COMMON_EXPORT int32_t ALG_LIB_WriteOneFrameV210(const algVIDEO_FRAME_S *pstPic, uint32_t u32FileBits,
                                                     FILE *pfOut);
CALC_COMMON_EXPORT int32_t ALG_LIB_CompareY(const algVIDEO_FRAME_S *pstFirst, const algVIDEO_FRAME_S *pstSecond);
CALC_COMMON_EXPORT int32_t ALG_LIB_CompareU(const algVIDEO_FRAME_S *pstFirst, const algVIDEO_FRAME_S *pstSecond);
CALC_COMMON_EXPORT int32_t ALG_LIB_CompareV(const algVIDEO_FRAME_S *pstFirst, const algVIDEO_FRAME_S *pstSecond);
CALC_COMMON_EXPORT int32_t ALG_LIB_CompareYuv(const algVIDEO_FRAME_S *pstFirst,
                                              const algVIDEO_FRAME_S *pstSecond);
CALC_COMMON_EXPORT int32_t ALG_LIB_DataConvert(algVIDEO_FRAME_S *pstPic, int32_t s32Mode);

/* ---------------------------------------------------------------- RAW frames */

enum { RAW_RGrGbB = 1, RAW_EXTRA = 2, RAW_RGBIR = 3 };

/* A RAW picture. Its samples are a block of the library's initialisers, which knows its own
 * size: the frame readers and writers refuse a record whose rows exceed it. */
typedef struct {
    uint32_t enRawDataFormat;
    uint32_t u32Width;
    uint32_t u32Height;
    uint32_t u32BitWidth;
    uint32_t u32Stride;
    uint32_t u32RawArr;
    void *pRawData;
} algRAW_FRAME_S;

CALC_COMMON_EXPORT int32_t ALG_LIB_InitRawMemEx(algRAW_FRAME_S *pstPic, uint32_t u32Width, uint32_t u32Height,
                                                uint32_t enRawDataFormat, uint32_t u32BitWidth);
CALC_COMMON_EXPORT int32_t ALG_LIB_InitRawMem16bit(algRAW_FRAME_S *pstPic, uint32_t u32Width,
                                                   uint32_t u32Height, uint32_t enRawDataFormat);
CALC_COMMON_EXPORT int32_t ALG_LIB_InitRawMem32bit(algRAW_FRAME_S *pstPic, uint32_t u32Width,
                                                   uint32_t u32Height, uint32_t enRawDataFormat);
CALC_COMMON_EXPORT int32_t ALG_LIB_InitRawMem64bit(algRAW_FRAME_S *pstPic, uint32_t u32Width,
                                                   uint32_t u32Height, uint32_t enRawDataFormat);
CALC_COMMON_EXPORT uint32_t ALG_LIB_GetRawMemSize(const algRAW_FRAME_S *pstPic);
CALC_COMMON_EXPORT int32_t ALG_LIB_GetRawMem(algRAW_FRAME_S *pstPic);
CALC_COMMON_EXPORT int32_t ALG_LIB_FreeRawMem(algRAW_FRAME_S *pstPic);
CALC_COMMON_EXPORT int32_t ALG_LIB_ReadOneRawFrameEx(algRAW_FRAME_S *pstPic, uint32_t u32FileBits, FILE *pfIn);
CALC_COMMON_EXPORT int32_t ALG_LIB_WriteOneRawFrameEx(const algRAW_FRAME_S *pstPic, uint32_t u32FileBits,
                                                      FILE *pfOut);

/* ---------------------------------------------------------------- bitmaps */

#pragma pack(push, 1)
typedef struct {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
} BITMAPFILEHEADER_S;

typedef struct {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} BITMAPINFOHEADER_S;

typedef struct {
    uint32_t bcSize;
    uint16_t bcWidth;
    uint16_t bcHeight;
    uint16_t bcPlanes;
    uint16_t bcBitCount;
} BITMAPCOREHEADER_S;

typedef struct {
    uint8_t rgbtBlue;
    uint8_t rgbtGreen;
    uint8_t rgbtRed;
} RGBTRIPLE_S;

typedef struct {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
} RGBQUAD_S;

/* The 1064-byte header block of a bitmap: the info header and 256 colour entries. */
typedef struct {
    BITMAPINFOHEADER_S bmiHeader;
    RGBQUAD_S bmiColors[256];
} BITMAPINFO;
#pragma pack(pop)

enum {
    BITMAP_TYPE_8888 = 0,
    BITMAP_TYPE_888 = 1,
    BITMAP_TYPE_1555 = 2,
    BITMAP_TYPE_USER = 6
};

typedef struct {
    BITMAPINFO *m_pstBMI;
    uint8_t *m_pu8Bits;
    int32_t m_s32OwnBits;
    uint32_t m_enType;
    int32_t m_s32ByteCnt;
} algBITMAP_S;

CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_CreateEx(algBITMAP_S *pstBitmap, int32_t s32Width, uint32_t u32Height,
                                                uint32_t enType);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_Create(algBITMAP_S *pstBitmap, int32_t s32Width, uint32_t u32Height);
/* A bitmap over the caller's pixels, which come without their size: they hold the rows the
 * header gives (biHeight rows of its stride), which the caller makes sure of. The pixels of
 * ALG_LIB_BMP_CreateEx, _Create and _Load are the library's and know their size: a header
 * changed after them to describe more rows is refused. */
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_CreateWithHeader(algBITMAP_S *pstBitmap, const BITMAPINFO *pBMI,
                                                        void *pu8Bits);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_Destory(algBITMAP_S *pstBitmap);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_SetNull(algBITMAP_S *pstBitmap);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_Load(algBITMAP_S *pstBitmap, FILE *fp);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_LoadFromPath(algBITMAP_S *pstBitmap, const char *pszPath);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_Save(const algBITMAP_S *pstBitmap, FILE *fp);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_SaveToPath(const algBITMAP_S *pstBitmap, const char *pszPath);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_GetWidth(const algBITMAP_S *pstBitmap);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_GetHeight(const algBITMAP_S *pstBitmap);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_GetStride(const algBITMAP_S *pstBitmap);
CALC_COMMON_EXPORT int32_t ALG_LIB_BITMAP_StorageWidth(const algBITMAP_S *pstBitmap);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_GetAlign(const algBITMAP_S *pstBitmap);
CALC_COMMON_EXPORT BITMAPINFO *ALG_LIB_BMP_GetBitmapInfoAddress(const algBITMAP_S *pstBitmap);
CALC_COMMON_EXPORT uint8_t *ALG_LIB_BMP_GetBitsAddress(const algBITMAP_S *pstBitmap);
CALC_COMMON_EXPORT RGBQUAD_S *ALG_LIB_BMP_GetClrTabAddress(const algBITMAP_S *pstBitmap);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_GetNumClrEntries(const algBITMAP_S *pstBitmap);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_IsWinDIB(const BITMAPINFOHEADER_S *pBIH);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_NumDIBColorEntries(const BITMAPINFOHEADER_S *pBIH);
CALC_COMMON_EXPORT uint8_t *ALG_LIB_BMP_GetPixelAddress(const algBITMAP_S *pstBitmap, uint32_t u32X, uint32_t u32Y);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_DumpToFrame(algVIDEO_FRAME_S *pstYuv, const algBITMAP_S *pstBitmap);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_DumpFromFrame(algBITMAP_S *pstBitmap, const algVIDEO_FRAME_S *pstYuv);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_888To1555(algBITMAP_S *pstDst, const algBITMAP_S *pstSrc);
CALC_COMMON_EXPORT int32_t ALG_LIB_BMP_1555To8888(algBITMAP_S *pstDst, const algBITMAP_S *pstSrc);

/* ---------------------------------------------------------------- parameter files */

enum {
    CFG_TYPE_INT = 0,
    CFG_TYPE_STRING = 1,
    CFG_TYPE_DOUBLE = 2,
    CFG_TYPE_SHORT = 3,
    CFG_TYPE_FLOAT = 4
};

/* One parameter of a program; a table ends with an entry whose name is null. */
typedef struct {
    const char *pszName;
    void *pPlace;
    int32_t s32Type;
    double dDefault;
    int32_t s32LimitType; /* 0 none, 1 range, 2 minimum, 3 range with a lowered minimum */
    double dMinLimit;
    double dMaxLimit;
    int32_t s32CharSize;
} CFG_MAP_S;

/* Results of Configure and ParseContent. The library never ends the process: a result
 * other than CFG_OK asks the program to stop, with CFG_ExitCode() as its exit status. */
#define CFG_OK 0
#define CFG_STOP_VERSION 1 /* "-v": stop with exit status 0 */
#define CFG_STOP_HELP (-1) /* usage printed: stop with exit status -1 */
#define CFG_STOP_ERROR 300 /* malformed input or a limit violation: stop with exit status 300 */

/* ParseContent (and Configure through it) refuses a value outside its entry's limits as TestParams
 * would, but for the lowered minimum of kind 3, which needs TestParams' offset. */
CALC_COMMON_EXPORT int Configure(void *pContext, CFG_MAP_S *pstMap, int argc, char **argv);
CALC_COMMON_EXPORT char *GetConfigFileContent(const char *pszFileName);
CALC_COMMON_EXPORT int ParseContent(void *pContext, CFG_MAP_S *pstMap, char *pszBuf, uint32_t u32Size);
CALC_COMMON_EXPORT int InitParams(CFG_MAP_S *pstMap);
CALC_COMMON_EXPORT int TestParams(CFG_MAP_S *pstMap, const int *ps32BitDepthOffset);
CALC_COMMON_EXPORT int DisplayParams(CFG_MAP_S *pstMap, const char *pszTitle);
CALC_COMMON_EXPORT int JMHelpExit(void);

/* The process exit status for a Configure or ParseContent result other than CFG_OK. */
static inline int CFG_ExitCode(int s32Result)
{
    return s32Result == CFG_STOP_VERSION ? 0 : s32Result;
}

#ifdef __cplusplus
}
#endif
