#pragma once

/* calcFocusFilter is built with hidden visibility; only what carries this macro is exported. */
#define CALC_FOCUS_FILTER_EXPORT __attribute__((visibility("default")))
