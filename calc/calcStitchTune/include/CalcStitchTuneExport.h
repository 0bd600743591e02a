#pragma once

/* calcStitchTune is built with hidden visibility; only what carries this macro is exported.
 * Exported entry points are plain C functions. Everything else lives in namespace stitchtune
 * or, for the code shared with the stitching libraries, in namespace stitchcommon. */
#define CALC_STITCH_TUNE_EXPORT __attribute__((visibility("default")))
