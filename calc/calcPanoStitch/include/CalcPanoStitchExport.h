#pragma once

/* calcPanoStitch is built with hidden visibility; only what carries this macro is exported.
 * The model itself lives in namespace stitchmodel. */
#define CALC_PANO_STITCH_EXPORT __attribute__((visibility("default")))
