#pragma once

/* The plain C interface of calcPanoLut: the per-camera LUTs of the stitching hardware from a
 * panorama calibration held in memory. Angles in hundredths of a degree, offsets in hundredths
 * of a pixel. */

#include <stdint.h>

#include "CalcPanoLutExport.h"
#include "avs_stitch.h"
#include "stitch_tune.h"

#ifdef __cplusplus
extern "C" {
#endif

#define AVS_LUT_CAMERAS 8
/* The calibration text buffer: the file's text, zero-padded to this size. */
#define AVS_LUT_CALIBRATION_TEXT_SIZE 22528
/* Each camera's LUT buffer: 524288 words of 64 bits. */
#define AVS_LUT_BUFFER_BYTES 4194304

enum avs_mask_shape_type {
    AVS_MASK_SHAPE_RECT = 0,
    AVS_MASK_SHAPE_ELLIPSE = 1 /* a circle when both axes are equal */
};

/* One camera's adjustment: adjust_enable, yaw, pitch, roll (hundredths of a degree), offset_x,
 * offset_y (hundredths of a pixel), the record of the stitch tuning library. */
typedef stitch_camera_adjust avs_lut_adjust;

/* A drawn mask: centre offset from the image centre and half extents along x and y, pixels. */
typedef struct avs_mask_shape {
    int32_t MaskShape;
    int32_t OffsetH;
    int32_t OffsetV;
    uint32_t HalfMajorAxis;
    uint32_t HalfMinorAxis;
} avs_mask_shape;

typedef struct avs_lut_mask {
    int32_t same_mask;           /* 1: camera 0's mask for every camera */
    int32_t input_yuv_mask_flag; /* 1: the caller's 16-bit masks; 0: drawn from the shapes into entry 0 */
    avs_mask_shape shape[AVS_LUT_CAMERAS];
    /* The masks come without their sizes: each holds W x H samples, row by row, W and H the
     * Width and Height of camera 0 in the calibration text (all cameras have that size). The
     * library reads (caller masks) or clears and draws (entry 0 of drawn masks) all of them, so
     * the caller reads the size from the text and allocates its masks by it, or refuses a text
     * whose cameras differ from the size its masks were made for (the fine-tuning page does). */
    uint16_t *mask_vir_addr[AVS_LUT_CAMERAS];
} avs_lut_mask;

typedef struct avs_lut_input {
    uint32_t enType; /* AVS_TYPE_AVSP, AVS_TYPE_PTGUI, AVS_TYPE_HUGIN */
    const char *file_input_vir_addr;
    avs_lut_mask *lut_mask;
    float stitch_distance;
    int32_t lut_accuracy; /* AVS_LUT_ACCURACY_HIGH (faces of 253 samples) or _LOW (129) */
    int32_t FineTuningEn;
    avs_lut_adjust adjust[AVS_LUT_CAMERAS];
} avs_lut_input;

/* One LUT per camera into lut_out_vir_addr[i] (AVS_LUT_BUFFER_BYTES each; a bypassed camera's
 * entry is not used). 0; 6 for a null input or mask; 5 for a rejected argument; the mapped
 * reader status (-1, 1..5) when the calibration cannot be read or projected, 3 when it holds
 * values its projection cannot use or gives a LUT that cannot serve (one that maps nothing of
 * the camera's frame, a few points or a sliver of it). Every LUT is made and checked before
 * any buffer is written: a failing call leaves the LUT buffers as they were. */
CALC_PANO_LUT_EXPORT int rad_uvu_lut_generate(const avs_lut_input *lut_input, uint64_t *lut_out_vir_addr[8]);

#ifdef __cplusplus
}
#endif
