#pragma once

/* calcLocalBlackLevel is built with hidden visibility; only what carries this macro is exported. */
#define CALC_LOCAL_BLACK_LEVEL_EXPORT __attribute__((visibility("default")))
