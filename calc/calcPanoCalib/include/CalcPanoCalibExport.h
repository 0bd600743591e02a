#pragma once

/* calcPanoCalib is built with hidden visibility; only what carries this macro is exported.
 * Exported entry points are plain C functions. Everything else lives in namespace panocalib. */
#define CALC_PANO_CALIB_EXPORT __attribute__((visibility("default")))
