#pragma once

/* The plain C interface of calcStitchTune: the records of its entry points and the small
 * services (version, last-error text, LUT row stride). */

#include <stdint.h>

#include "CalcStitchTuneExport.h"

#ifdef __cplusplus
extern "C" {
#endif

enum stitch_projection_mode {
    PROJECTION_EQUIRECTANGULAR = 0,
    PROJECTION_RECTILINEAR = 1,
    PROJECTION_CYLINDRICAL = 2
};

/* Angles in hundredths of a degree. */
typedef struct stitch_rotation {
    int32_t Yaw;
    int32_t Pitch;
    int32_t Roll;
} stitch_rotation;

/* The layout of the stitched output and how the panorama is turned in the world. */
typedef struct stitch_projection_cfg {
    int32_t Camera_num;
    int32_t SrcWidth;
    int32_t SrcHeight;
    int32_t DstWidth;
    int32_t DstHeight;
    int32_t PrjMode;
    int32_t CenterX;
    int32_t CenterY;
    uint32_t FOVX;
    uint32_t FOVY;
    stitch_rotation ORIRotation;
    stitch_rotation Rotation;
} stitch_projection_cfg;

enum stitch_calibration_type {
    AVS_TYPE_AVSP = 0,
    AVS_TYPE_PTGUI = 1,
    AVS_TYPE_HUGIN = 2
};

/* Fine adjustment of one camera: angles in hundredths of a degree, offsets in hundredths of a pixel. */
typedef struct stitch_camera_adjust {
    int32_t adjust_enable;
    int32_t yaw;
    int32_t pitch;
    int32_t roll;
    int32_t offset_x;
    int32_t offset_y;
} stitch_camera_adjust;

typedef struct lut_input {
    int32_t enType;
    const char *cal_file;
    float stitch_distance;
    int32_t FineTuningEn;
    stitch_camera_adjust adjust[4];
} lut_input;

typedef struct stitch_lut_cfg {
    stitch_projection_cfg stitch_projection_cfg;
    lut_input lut_input;
} stitch_lut_cfg;

typedef struct stitch_point {
    int32_t x;
    int32_t y;
} stitch_point;

/* Camera c covers the output columns left_point[c].x to right_point[c].x - 1. */
typedef struct stitch_lut_points {
    stitch_point left_point[4];
    stitch_point right_point[4];
} stitch_lut_points;

/* One camera's LUT: points row by row, each an int32 pair (x, y) in 1/16 pixel. */
typedef struct stitch_lut_info {
    uint32_t src_width;
    uint32_t src_height;
    uint32_t width;
    uint32_t height;
    uint32_t points_per_row;
    uint32_t rows;
    uint32_t cell_size_index;
    uint32_t data_size;
    int32_t *data;
} stitch_lut_info;

/* "V1.0.5" into buffer (at least 256 bytes); 0, or -1 for a null buffer. */
CALC_STITCH_TUNE_EXPORT int stitch_version(char *buffer);
/* The last-error text into buffer (at least 256 bytes); 0, or -1 for a null buffer. */
CALC_STITCH_TUNE_EXPORT int mpi_stitch_get_debug_info(char *buffer);
/* Row stride in bytes of a LUT buffer for the width and cell-size index 0..4; 0 for another index. */
CALC_STITCH_TUNE_EXPORT uint32_t kz_gdc_get_lut_buf_stride(uint32_t width, int32_t cell_size_index);

#ifdef __cplusplus
}
#endif
