#pragma once

/* calcRadialShading is built with hidden visibility; only what carries this macro is exported. */
#define CALC_RADIAL_SHADING_EXPORT __attribute__((visibility("default")))
