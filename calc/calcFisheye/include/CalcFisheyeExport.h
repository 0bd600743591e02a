#pragma once

/* calcFisheye is built with hidden visibility; only what carries this macro is exported. */
#define CALC_FISHEYE_EXPORT __attribute__((visibility("default")))
