#pragma once

/* calcColorShading is built with hidden visibility; only what carries this macro is exported. */
#define CALC_COLOR_SHADING_EXPORT __attribute__((visibility("default")))
