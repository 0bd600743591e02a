#pragma once

/* calcColorMatrix is built with hidden visibility; only what carries this macro is exported. */
#define CALC_COLOR_MATRIX_EXPORT __attribute__((visibility("default")))
