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

/* What stitch_lut_generate fills: one LUT per camera (the caller allocates each data buffer for
 * ((DstHeight + 15) / 16 + 1) x ((DstWidth + 15) / 16 + 1) points) and, per camera, the overlap
 * positions relative to the camera's region (only x is written). */
typedef struct stitch_lut_output {
    stitch_lut_info lut[4];
    stitch_point overlap[4][2];
} stitch_lut_output;

enum stitch_mode {
    STITCH_BLEND = 0,
    STITCH_STIFF = 1
};

/* Columns of one image: its warped image hands over to the next one at end_x (seam k at
 * end_x of image k); start_x of image k + 1 is the width the two share at that seam. */
typedef struct stitch_column_range {
    int32_t start_x;
    int32_t reserved0;
    int32_t end_x;
    int32_t reserved1;
} stitch_column_range;

typedef struct stitch_image_input {
    stitch_lut_info lut;
    uint8_t reserved[64];
} stitch_image_input;

typedef struct stitch_image_cfg {
    int32_t reserved0;
    int32_t image_num;
    int32_t reserved1;
    int32_t stitch_mode;
    stitch_column_range range[4];
    stitch_image_input image[4];
} stitch_image_cfg;

/* Per seam: the first blended column, counted from the first shared column, and the width of
 * the blend. */
typedef struct stitch_blend_param {
    int32_t reserved;
    struct {
        int32_t BlendPositionX;
        int32_t BlendRange;
    } seam[3];
} stitch_blend_param;

/* Input files: prefix, camera index and ".yuv" (0, planar 4:2:0), ".bmp" (1), ".jpg" (2),
 * ".png" (3) or ".avi" (4, its first frame). */
enum stitch_input_type {
    STITCH_INPUT_YUV = 0,
    STITCH_INPUT_BMP = 1,
    STITCH_INPUT_JPG = 2,
    STITCH_INPUT_PNG = 3,
    STITCH_INPUT_AVI = 4
};

/* "V1.0.5" into buffer (at least 256 bytes); 0, or -1 for a null buffer. */
CALC_STITCH_TUNE_EXPORT int stitch_version(char *buffer);
/* The calling thread's last-error text into buffer (at least 256 bytes); 0, or -1 for a null
 * buffer. Each entry point empties it when it starts. */
CALC_STITCH_TUNE_EXPORT int mpi_stitch_get_debug_info(char *buffer);
/* Row stride in bytes of a LUT buffer for the width and cell-size index 0..4; 0 for another index. */
CALC_STITCH_TUNE_EXPORT uint32_t kz_gdc_get_lut_buf_stride(uint32_t width, int32_t cell_size_index);

/* The entry points: 0, or -1 with the reason in the last-error text. */
/* One LUT file per camera, folder + "/stitch_lut<i>.bin", from the calibration of cfg and the
 * columns each camera covers; out receives the LUTs and the overlaps of each region. */
CALC_STITCH_TUNE_EXPORT int stitch_lut_generate(stitch_lut_cfg *cfg, const stitch_lut_points *points,
                                                stitch_lut_output *out, const char *folder);
/* Every camera's input frame warped into the output projection and their average written to
 * output_path; the warped frames go to "./tmp/camera<i>_transform.jpg". */
CALC_STITCH_TUNE_EXPORT int stitch_tuning(stitch_lut_cfg *cfg, int input_type, const char *input_prefix,
                                          const char *output_path);
/* Two to four input frames warped through their LUTs and joined left to right into
 * output_path. */
CALC_STITCH_TUNE_EXPORT int stitch_image(stitch_image_cfg *cfg, const stitch_blend_param *blend, int input_type,
                                         const char *input_prefix, const char *output_path);

#ifdef __cplusplus
}
#endif
