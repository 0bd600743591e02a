#pragma once

/* Camera geometry calibration: intrinsics from chessboard photographs, and their conversion
 * into the stabiliser's (DIS) and the lens correction's (LDC v3) fixed-point parameters.
 *
 * Every entry point returns 0 on success or an error code, and writes the text for the
 * user into the message of its result record. Diagnostics also go to standard output. */

#include <stdbool.h>
#include <stdint.h>

#include "CalcCameraGeometryExport.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CAMERA_CALIB_PATH_LEN 260
#define CAMERA_CALIB_MESSAGE_LEN 2048
#define CAMERA_CALIB_MAX_BOARDS 256

/* ---------------------------------------------------------------- intrinsic calibration */

/* Chessboard size in inner corners per row (u32Width) and per column (u32Height); 3..1024 each. */
typedef struct {
    uint32_t u32Width;
    uint32_t u32Height;
} camera_calib_cb_dim;

typedef struct {
    char image_dir[CAMERA_CALIB_PATH_LEN]; /* a folder of ".jpg" photographs, or one image file */
    camera_calib_cb_dim stCbDim;
    uint32_t distortion_model; /* 0 none, 1 k1, 3 k1 and k2, any other value k1, k2 and k3 */
    bool bUseIntrinsicGuess;   /* start from the guess record */
    bool fix_k1;               /* hold k1 (k2, k3) at the guess record's value */
    bool fix_k2;
    bool fix_k3;
} camera_calib_opt_param;

typedef struct {
    double focal_lengths[2];   /* fx, fy in pixels */
    double dPrincipalPoint[2]; /* cx, cy in pixels */
    double dist_coeffs[3];     /* radial k1, k2, k3 */
    uint32_t image_width;
    uint32_t image_height;
    char message[CAMERA_CALIB_MESSAGE_LEN];
} camera_calib_intrinsic_param;

typedef struct {
    double max_reproj_error;  /* largest coordinate difference of a corner, over all boards */
    double avr_reproj_error;  /* mean over the boards of L2(differences) / corners */
    double max_error_norm;    /* largest corner distance, scaled to a 1920 x 1080 image */
    double top_error_norm;    /* mean of the worst tenth of the corner distances, scaled likewise */
    double quadrant_cover[4]; /* left-up, left-down, right-up, right-down reach, fraction of half the diagonal */
    uint32_t total_match_pts; /* corners per board x boards */
} camera_calib_measurement;

/* Writes the library version ("V1.3.6") into buf (at least 8 bytes); 0, or 6 when nothing was written. */
CALC_CAMERA_GEOMETRY_EXPORT int camera_calib_get_version(char *buf);

/* Calibrates fx, fy, cx, cy and the radial coefficients from the chessboards of the options' path.
 * Returns 0; 2 an image cannot be read or differs in size from the first; 4 no ".jpg" in the folder
 * (or an image vanished before the evaluation); 6 the guess is out of range; 8 bad chessboard size
 * or no chessboard found; -1 an inconsistent corner set, a fit whose reprojection errors are not finite
 * (a held coefficient no lens has), a missing record or an internal failure. */
CALC_CAMERA_GEOMETRY_EXPORT int camera_calib_get_intrinsic_params(const camera_calib_opt_param *options,
                                                                  const camera_calib_intrinsic_param *guess,
                                                                  camera_calib_intrinsic_param *result,
                                                                  camera_calib_measurement *measurement);

/* Step 1: chessboard size check (8, text appended to result's message), then both outputs cleared. */
CALC_CAMERA_GEOMETRY_EXPORT int check_input_param(const camera_calib_opt_param *options,
                                                  camera_calib_intrinsic_param *result,
                                                  camera_calib_measurement *measurement);
/* The guess check for images of width x height when bUseIntrinsicGuess is set (6 with the text
 * written into result's message), else 0. */
CALC_CAMERA_GEOMETRY_EXPORT int check_input_param2(const camera_calib_opt_param *options,
                                                   const camera_calib_intrinsic_param *guess,
                                                   camera_calib_intrinsic_param *result, uint32_t width,
                                                   uint32_t height);

/* ---------------------------------------------------------------- DIS conversion */

/* Chip family of the DIS conversion: 0, 1 or 2. */
typedef int32_t camera_calib_soctype;
#define CAMERA_CALIB_SOC_V3R1C0 0
#define CAMERA_CALIB_SOC_V3R1C1 1
#define CAMERA_CALIB_SOC_V3R1C2 2
#define CAMERA_CALIB_SOC_COUNT 3

typedef struct {
    uint32_t max_width;
    uint32_t max_height;
    uint32_t min_width;
    uint32_t min_height;
    uint32_t min_focal_length;
    uint32_t max_focal_length;
    int32_t min_principal_x;
    int32_t min_principal_y;
    int32_t max_principal_x;
    int32_t max_principal_y;
    double min_dist_coeffs[3];
    double max_dist_coeffs[3];
} camera_calib_ability;

/* Fixed-point lens-correction attributes; 28 integers and the message, 2160 bytes. */
typedef struct {
    int32_t focal_len_x; /* fx x 100 */
    int32_t focal_len_y;
    int32_t coord_shift_x; /* cx x 100 */
    int32_t coord_shift_y;
    int32_t src_calibration_ratio[8]; /* 2 rows of 4, x 100000 */
    int32_t src_jun_pt;
    int32_t dst_calibration_ratio[12]; /* 3 rows of 4, x 100000 */
    int32_t dst_jun_pt[2];
    int32_t max_du; /* largest undistorted normalised radius, x 65536 */
    char message[CAMERA_CALIB_MESSAGE_LEN];
} camera_calib_dis_param;

/* Converts intrinsics for chip family soc with the dist ratio (0..1). Returns 0; 6 focal length,
 * principal point, ratio or family out of range; 9 image size; 7 distortion coefficients;
 * -1 or 5 the conversion failed; -1 a missing record. The message names the field and its bounds;
 * on any failure the numbers of out stay as they were. */
CALC_CAMERA_GEOMETRY_EXPORT int camera_calib_convert_dis_para(camera_calib_soctype soc,
                                                              const camera_calib_intrinsic_param *intrinsics,
                                                              float dist_ratio, camera_calib_dis_param *out);

/* Fills the three families' limits; the principal-point bounds only for soc. 0, or -1 for a null pointer. */
CALC_CAMERA_GEOMETRY_EXPORT int isp_calib_camera_dis_set_check_range(camera_calib_soctype soc,
                                                                     const camera_calib_intrinsic_param *intrinsics,
                                                                     camera_calib_ability ability[CAMERA_CALIB_SOC_COUNT]);

/* The pieces below check the intrinsics against their family's limits (the codes above) and the
 * crop ratio (above 0 up to 1: 6 when not finite or above 1, -1 at 0 or below). A refused or failed
 * call writes its reason into the output's message and leaves its numbers as they were. */

/* Runs the converter of family soc (6 for another family). */
CALC_CAMERA_GEOMETRY_EXPORT int camera_calib_convert_dis_para_soctype(camera_calib_soctype soc,
                                                                      camera_calib_intrinsic_param intrinsics,
                                                                      float dist_ratio, camera_calib_dis_param *out,
                                                                      double crop_ratio);
/* Family 0: the correction table is the lens's own (intrinsics outside family 0's limits: the
 * message only). */
CALC_CAMERA_GEOMETRY_EXPORT void camera_calib_convert_dis_para_v3_r1_c0(camera_calib_intrinsic_param intrinsics,
                                                                        camera_calib_dis_param *out);
/* Family 1: one odd polynomial for the inverse of the blended curve; -1 when no crop ratio fits. */
CALC_CAMERA_GEOMETRY_EXPORT int camera_calib_convert_dis_para_v3_r1_c1(camera_calib_intrinsic_param intrinsics,
                                                                       float dist_ratio, camera_calib_dis_param *out,
                                                                       double crop_ratio);
/* Family 2: two odd polynomials joined at a junction radius; -1 when no crop ratio fits, 5 no memory. */
CALC_CAMERA_GEOMETRY_EXPORT int camera_calib_convert_dis_para_v3_r1_c2(camera_calib_intrinsic_param intrinsics,
                                                                       float dist_ratio, camera_calib_dis_param *out,
                                                                       double crop_ratio);
/* Writes family 2's tables from the two coefficient sets (a1, a3, a5, a7) and the junction. 7 for a
 * lens coefficient or a set's coefficient beyond +-16 (or not finite), 6 for a junction outside
 * 0..21474, -1 for a missing set. */
CALC_CAMERA_GEOMETRY_EXPORT int camera_calib_convert_dis_para_v3r1c2_ratio(camera_calib_intrinsic_param intrinsics,
                                                                           double junction,
                                                                           camera_calib_dis_param *out,
                                                                           const double kc_opt0[4],
                                                                           const double kc_opt1[4]);

/* ---------------------------------------------------------------- LDC v3 conversion */

typedef struct {
    const double *heights; /* image height of each sample */
    const double *angles;  /* field angle of each sample, degrees */
    int32_t count;         /* 4..1000 */
    double pixel_size;     /* pixel pitch (heights in millimetres with the pitch in micrometres) */
    uint32_t image_width;
    uint32_t image_height;
} camera_calib_ldcv3_intrinsic_param;

/* Fits the lens table and validates the correction. Returns 0; 1 a table pointer is missing;
 * 10 bad table or no convergence; -1 focal length too small (or a missing output). */
CALC_CAMERA_GEOMETRY_EXPORT int camera_calib_convert_ldcv3_para(const camera_calib_ldcv3_intrinsic_param *in,
                                                                camera_calib_dis_param *out);

#ifdef __cplusplus
}

static_assert(sizeof(camera_calib_dis_param) == 2160, "camera_calib_dis_param is 2160 bytes");
static_assert(sizeof(camera_calib_intrinsic_param) == 7 * 8 + 2 * 4 + 2048, "intrinsic record layout");
static_assert(sizeof(camera_calib_opt_param) == 276, "option record layout");
#endif
