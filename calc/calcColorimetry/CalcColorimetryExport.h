#pragma once

/* calcColorimetry is built with hidden visibility; only what carries this macro is exported. */
#define CALC_COLORIMETRY_EXPORT __attribute__((visibility("default")))
