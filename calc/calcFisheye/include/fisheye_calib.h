#pragma once

/* Fisheye image circle: finds the bright disc a fisheye lens projects onto the sensor in an 8-bit
 * YUV 4:2:0 frame, marks it in a copy of the frame and writes a mask image of it. */

#include <stddef.h>
#include <stdint.h>

#include "CalcFisheyeExport.h"
#include "alg_lib.h"

#include <opencv2/core.hpp>

/* The circle: centre offsets from the frame centre (integer halves), centre and radius, in pixels. */
typedef struct {
    int32_t OffsetV;  /* centre row minus height / 2 */
    int32_t OffsetH;  /* centre column minus width / 2 */
    int32_t Radius_X; /* centre column */
    int32_t Radius_Y; /* centre row */
    int32_t Radius;
} Result;

typedef struct {
    int32_t OffsetV;
    int32_t OffsetH;
    int32_t Radius_X;
    int32_t Radius_Y;
    int32_t Radius;
} fisheye_calibrate_result;

/* The frame description the calculation functions take (filled from a picture by convert_frame). */
typedef struct {
    int32_t enPixelFormat; /* 19 YUV 4:2:0 semi-planar, 16 YUV 4:2:0 planar */
    uint32_t u32Width;
    uint32_t u32Height;
    int32_t s32BitWidth;
    int32_t s32Reserved0;
    uint64_t au64Reserved1[4];
    void *pVirAddr[4]; /* luma, first chroma (U), second chroma (V) */
    uint32_t u32Stride[4];
    uint16_t u16OffsetTop;
    uint16_t u16OffsetBottom;
    uint16_t u16OffsetLeft;
    uint16_t u16OffsetRight;
    uint64_t u64Reserved2;
    uint32_t au32Reserved3[2];
    int32_t s32Reserved4;
} fisheye_video_frame_ex;

extern "C" {

/* "V2.5.0" into buf (at most size - 1 characters); 1, or 0 for a null buffer. */
CALC_FISHEYE_EXPORT int fisheye_version(char *buf, size_t size);

/* Calibrates the first frame of in_path (8-bit semi-planar 4:2:0, width x height) and writes it
 * with the circle marked to out_path. filter 0, 1, 2 smooth over 3, 5, 9 pixels (others 9).
 * Returns 1, or -1 on any failure, also when the circle found cannot be right (no disc in the
 * frame); a failure keeps the last result and leaves out_path as it was. */
CALC_FISHEYE_EXPORT int func(const char *in_path, const char *out_path, unsigned int width, unsigned int height,
                             int filter);

/* The result of the last successful func on the calling thread. */
CALC_FISHEYE_EXPORT Result *getCalibResult(void);

/* Finds the circle in src's luma; work holds height x luma stride bytes. 0, or -1 (result left
 * as it was), also for a bit width outside 1..8 or a luma stride outside the width..16384, and
 * when the circle found cannot be right: no bright disc on a dark surround around its edge, as in
 * a uniform or noise frame. */
CALC_FISHEYE_EXPORT int fisheye_calibration(fisheye_video_frame_ex *src, fisheye_video_frame_ex *dst, uint8_t *work,
                                            fisheye_calibrate_result *result, unsigned int filter);

/* Copies src into dst with the ring and both centres marked. 0, or -1. */
CALC_FISHEYE_EXPORT int fisheye_mark_result(fisheye_video_frame_ex *src, fisheye_video_frame_ex *dst,
                                            fisheye_calibrate_result *result);

/* Writes a width x height mask of the disc (255 inside) to path, its extension naming the format.
 * Returns 1, or -1 (after its message) for a missing path or result, a side outside 1..16384, a
 * negative radius, or a file that cannot be written. */
CALC_FISHEYE_EXPORT int CreatMask(const char *path, unsigned int width, unsigned int height, Result *result);

} // extern "C"

/* The description of a picture and back; 0, or -1 for a missing record or a side outside 1..16384. */
CALC_FISHEYE_EXPORT int convert_frame(algVIDEO_FRAME_S *frame, fisheye_video_frame_ex *ex);
CALC_FISHEYE_EXPORT int convert_frame_ex(algVIDEO_FRAME_S *frame, fisheye_video_frame_ex *ex);
CALC_FISHEYE_EXPORT int convert_result(fisheye_calibrate_result *from, Result *to);

/* The result of the calling thread's last func, which getCalibResult points at: a calibration on
 * another thread never changes it. */
extern CALC_FISHEYE_EXPORT thread_local Result result_output;
extern CALC_FISHEYE_EXPORT int32_t Height;
extern CALC_FISHEYE_EXPORT int32_t Width;
extern CALC_FISHEYE_EXPORT cv::Mat YUVMat;
extern CALC_FISHEYE_EXPORT cv::Mat YUVMatSrc;
extern CALC_FISHEYE_EXPORT char nameout[260];
extern CALC_FISHEYE_EXPORT int32_t readYUVorRGB;
