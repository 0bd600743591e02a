#pragma once

/* calcPanoFineTune is built with hidden visibility; only what carries this macro is exported.
 * Everything else lives in namespace panofinetune. */
#define CALC_PANO_FINE_TUNE_EXPORT __attribute__((visibility("default")))
