#pragma once

/* The plain C interface of calcPanoFineTune: the mounting angles of a camera rig corrected from
 * the features that neighbouring cameras share in their overlap, with the stitching LUTs
 * regenerated after every correction. Angles in hundredths of a degree. */

#include <stdint.h>

#include "CalcPanoFineTuneExport.h"
#include "avs_stitch.h"
#include "pano_lut.h"

#ifdef __cplusplus
extern "C" {
#endif

#define AVS_FINE_TUNING_CAMERAS 8

enum avs_rotate {
    ROTATE_0 = 0,
    ROTATE_90 = 1,
    ROTATE_180 = 2,
    ROTATE_270 = 3
};

enum avs_image_format {
    AVS_IMAGE_FORMAT_BMP = 0,
    AVS_IMAGE_FORMAT_JPG = 1,
    AVS_IMAGE_FORMAT_PNG = 2
};

/* Stitching position k: the camera placed there and the rotation of its image. */
typedef struct avs_cam_status {
    uint32_t u32CamOrder;
    uint32_t enRotate; /* avs_rotate */
} avs_cam_status;

typedef struct avs_auto_fine_tuning_cfg {
    avs_cam_status stCamStatus[AVS_FINE_TUNING_CAMERAS];
    uint32_t u32AnchorCam;  /* position whose camera keeps its angles */
    uint32_t u32MaxOffset;  /* accepted deviation from the expected displacement, unscaled pixels */
    double dScaleRatio;     /* 0.1 .. 1.0: the pair images at this fraction of stDstSize */
    avs_stitch_config stAvsStitchConfig; /* u32Camera: the number of cameras of the rig */
    uint32_t enImageFormat; /* avs_image_format */
    const char *pcFilePrefix; /* image of camera c: prefix, c, ".bmp" or ".jpg" */
    /* enType AVS_TYPE_AVSP; its masks hold the calibration's camera size (pano_lut.h), which
     * the caller checks against the camera images of stSrcSize before a run. */
    avs_lut_input stLutInput;
} avs_auto_fine_tuning_cfg;

typedef struct avs_auto_fine_tuning_output {
    void *lut_vir_addr[AVS_FINE_TUNING_CAMERAS]; /* AVS_LUT_BUFFER_BYTES each, by camera index */
    avs_rotation stAdjust[AVS_FINE_TUNING_CAMERAS];
} avs_auto_fine_tuning_output;

/* Writes "V1.0.1" into a buffer of at least 128 bytes; 0, or -1 for a null buffer. */
CALC_PANO_FINE_TUNE_EXPORT int rad_uvu_auto_fine_tuning_version(char *version);

/* Fine-tunes every camera but the anchor's and writes the final LUTs and adjustments. 0; -1 for
 * a null argument or a LUT file that cannot be written; 5 for a rejected configuration; the
 * LUT generation's result when it fails; the pair stitch's result plus 7 when that fails.
 * Writes its LUT and debug files into "./tmp/" (which must exist). */
CALC_PANO_FINE_TUNE_EXPORT int rad_uvu_auto_fine_tuning(const avs_auto_fine_tuning_cfg *pstAutoFTConfig,
                                                        avs_auto_fine_tuning_output *pstAutoFTOutput);

#ifdef __cplusplus
}
#endif
