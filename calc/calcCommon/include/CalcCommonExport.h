#pragma once

/* calcCommon is built with hidden visibility; only what carries this macro is exported. */
#define CALC_COMMON_EXPORT __attribute__((visibility("default")))
