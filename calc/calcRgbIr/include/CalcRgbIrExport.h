#pragma once

/* calcRgbIr is built with hidden visibility; only what carries this macro is exported. */
#define CALC_RGB_IR_EXPORT __attribute__((visibility("default")))
