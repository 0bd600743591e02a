#pragma once

/* calcPanoLut is built with hidden visibility; only what carries this macro is exported.
 * Everything else lives in namespace panolut or, for the calibration readers, stitchcommon. */
#define CALC_PANO_LUT_EXPORT __attribute__((visibility("default")))
