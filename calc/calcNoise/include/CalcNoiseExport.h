#pragma once

/* calcNoise is built with hidden visibility; only what carries this macro is exported. */
#define CALC_NOISE_EXPORT __attribute__((visibility("default")))
