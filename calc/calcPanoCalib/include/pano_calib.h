#pragma once

/* calcPanoCalib: calibration of multi-camera panorama rigs and the data the stitching
 * hardware needs from a calibration. Plain C entry points; every path is an 8-bit string in
 * the local encoding, the caller owns every record and string, and no call keeps a pointer.
 *
 * Result codes: 0 success; 1 and 5 passed on from the calibration; 2 an input cannot be
 * opened or read; 3 an output cannot be created; 4 malformed content; 6 an argument or count
 * out of range; -1 inconsistent input or an unexpected failure (after one line on standard
 * output). */

#include "CalcPanoCalibExport.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    const char *cal_file;       /* calibration file */
    float convergence_distance; /* metres: radius of the sphere the tables converge on */
    int32_t small_cube_face;    /* non-zero: cube faces of 129 samples, zero: 253 */
    int32_t is_ptgui;           /* non-zero: cal_file is a PTGui project, zero: a key-value file */
} avs_lut_from_calibration_param;

typedef struct {
    uint32_t camera_count;          /* 2..8 */
    float fixture_radius;           /* metres, 0.2..20 */
    uint8_t mixed_quads;            /* non-zero: the fixture with colour patches */
    const char *const *image_files; /* camera_count image paths, camera 1 first */
} avs_calibration_param;

typedef struct {
    double max_reprojection_error;
    double mean_reprojection_error;
    double matched_point_count;
} avs_calibration_result;

typedef struct {
    double max_reprojection_error;
    double mean_reprojection_error;
    double matched_point_count;
    double dist_ratio;     /* of all calibration sets together */
    double min_dist_ratio; /* the smallest of a calibration set */
} avs_model_calibration_result;

/* Copies "V1.2.5" into buffer (at least 128 bytes). 0, or -1 for a null buffer. */
CALC_PANO_CALIB_EXPORT int32_t rad_uvu_version(char *buffer);

/* Unwraps the disc of the square image at input into a strip of width x height pixels
 * (16..16384 each; the rim at the top row) and writes it to output in the format of its
 * extension. 0; 2 the input cannot be opened or decoded; 3 the output cannot be written; 6 a
 * size out of range, a null path or an input that is not square. */
CALC_PANO_CALIB_EXPORT int32_t rad_uvu_create_osd(const char *input, const char *output, int width, int height);

/* Turns count (1..8) black-and-white masks into 10-bit weight maps (16-bit little-endian
 * samples, rows x columns, no header), masks[i] into outputs[i]. 0; 2, 3, 4 or 6 as the
 * result codes above, stopping at the first mask that fails. */
CALC_PANO_CALIB_EXPORT int32_t rad_uvu_mask_transform(uint32_t count, const char *const *masks,
                                                      const char *const *outputs);

/* Writes the mesh lookup table "<output_prefix>_<i>.bin" (4,194,304 bytes) of every camera i of
 * the calibration, with the mask image "<mask_prefix>_<i>.png" of the camera's size. */
CALC_PANO_CALIB_EXPORT int32_t rad_uvu_lut_from_calibration(const avs_lut_from_calibration_param *param,
                                                            const char *mask_prefix, const char *output_prefix);

/* Refines the calibration at input_calibration on one image per camera of the production
 * fixture (param->image_files, camera 1 first) and writes it to output_calibration, then the
 * report "tmp/Prod_QA_Measures.txt" below the working folder. result receives the QA totals
 * whatever the outcome. 0; 6 a null argument, a camera count outside 2..8 or a fixture radius
 * outside 0.2..20 m (after one line); the exported code of the calibration's status. */
CALC_PANO_CALIB_EXPORT int32_t voz_izu_dirazezavur(const avs_calibration_param *param, const char *input_calibration,
                                                   const char *output_calibration, avs_calibration_result *result);

/* Runs the model calibration job at config_path (the stitching tool's job file): reads it,
 * detects the chessboards of every frame, calibrates every camera's lens and the rig, writes
 * the calibration file and, next to it, "<output>_distance.csv" and "<output>_QA_Measures.txt".
 * result receives the QA totals whatever the outcome (zeros for what was not reached). 0; 6 a
 * null argument or a job without 2 to 8 cameras; the exported code of the job's status. */
CALC_PANO_CALIB_EXPORT int32_t rad_uvu_model_calibration(const char *config_path,
                                                         avs_model_calibration_result *result);

#ifdef __cplusplus
}
#endif
