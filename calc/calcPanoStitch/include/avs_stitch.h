#pragma once

/* The plain C interface of calcPanoStitch, the bit-exact model of the stitching hardware:
 * one frame per camera through its mesh into the output projection, with an estimate of the
 * hardware frame rate. Angles and fields of view in hundredths of a degree. */

#include <stdint.h>

#include "CalcPanoStitchExport.h"

#ifdef __cplusplus
extern "C" {
#endif

enum avs_projection_mode {
    AVS_PROJECTION_EQUIRECTANGULAR = 0,
    AVS_PROJECTION_RECTILINEAR = 1,
    AVS_PROJECTION_CYLINDRICAL = 2
};

enum avs_image_type {
    AVS_IMAGE_TYPE_YUV420 = 0, /* raw frames, ".yuv" */
    AVS_IMAGE_TYPE_BMP = 1,
    AVS_IMAGE_TYPE_JPG = 2,
    AVS_IMAGE_TYPE_PNG = 3
};

enum avs_lut_accuracy {
    AVS_LUT_ACCURACY_HIGH = 0,
    AVS_LUT_ACCURACY_LOW = 1
};

typedef struct avs_size {
    uint32_t u32Width;
    uint32_t u32Height;
} avs_size;

typedef struct avs_point {
    int32_t s32X;
    int32_t s32Y;
} avs_point;

typedef struct avs_fov {
    uint32_t u32FOVX;
    uint32_t u32FOVY;
} avs_fov;

typedef struct avs_rotation {
    int32_t s32Yaw;
    int32_t s32Pitch;
    int32_t s32Roll;
} avs_rotation;

typedef struct avs_stitch_config {
    uint32_t u32Camera;       /* 1..6 */
    avs_size stSrcSize;       /* 256..8192 each */
    avs_size stDstSize;       /* width 256..16384, height 256..8192 */
    uint32_t enPrjMode;       /* avs_projection_mode */
    avs_point stCenter;       /* -output size .. 2 x output size */
    avs_fov stFOV;
    avs_rotation stORIRotation; /* first rotation of the view */
    avs_rotation stRotation;    /* applied after stORIRotation */
} avs_stitch_config;

typedef struct avs_stitch_attr {
    avs_stitch_config stConfig;
    uint8_t au8Reserved[64]; /* neither read nor changed */
} avs_stitch_attr;

typedef struct avs_stitch_io {
    uint32_t enImageType;      /* avs_image_type */
    uint32_t enLutAccuracy;    /* avs_lut_accuracy */
    const char *pcFilePrefix;  /* input of camera i: prefix, i, extension of the image type */
    const char *pcMeshPrefix;  /* mesh of camera i: prefix, i, ".bin"; "--": one path a line on standard input */
    const char *pcOutFile;     /* the stitched image; its extension chooses the format */
} avs_stitch_io;

/* Results of AVS_Stitch. */
enum avs_stitch_result {
    AVS_STITCH_OK = 0,
    AVS_STITCH_OUTPUT_ALLOC_FAILED = 1,
    AVS_STITCH_INPUT_ALLOC_FAILED = 2,  /* a camera frame, its planes or a mesh */
    AVS_STITCH_OUT_OF_MEMORY = 3,
    AVS_STITCH_CONFIG_ERROR = 4,
    AVS_STITCH_CONFIG_ALLOC_FAILED = 6,
    AVS_STITCH_TOO_MANY_TILES = 7,
    AVS_STITCH_INPUT_ERROR = 8,         /* an input or mesh that cannot be opened or read whole, or a mesh that cannot serve */
    AVS_STITCH_OUTPUT_ERROR = 9,        /* the output image cannot be written */
    AVS_STITCH_NULL_ARGUMENT = 10,
    AVS_STITCH_INTERNAL_ERROR = 11      /* a violated invariant of the model (printed) */
};

/* Writes "V1.2.1" into a buffer of 128 bytes; 0, or -1 for a null buffer. */
CALC_PANO_STITCH_EXPORT int AVS_StitchVersion(char *version);

/* Stitches one frame per camera into io->pcOutFile and stores the frame-rate estimate of the
 * hardware at 600 MHz. Diagnostics on standard output. */
CALC_PANO_STITCH_EXPORT int AVS_Stitch(const avs_stitch_attr *attr, const avs_stitch_io *io, double *frame_rate);

#ifdef __cplusplus
}
#endif
