#pragma once

/* calcMiniIsp is built with hidden visibility; only what carries this macro is exported. */
#define CALC_MINIISP_EXPORT __attribute__((visibility("default")))
