#pragma once

/* calcStitchFitLine is built with hidden visibility; only what carries this macro is exported. */
#define CALC_STITCH_FIT_LINE_EXPORT __attribute__((visibility("default")))
