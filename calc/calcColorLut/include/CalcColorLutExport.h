#pragma once

/* calcColorLut is built with hidden visibility; only what carries this macro is exported. */
#define CALC_COLOR_LUT_EXPORT __attribute__((visibility("default")))
