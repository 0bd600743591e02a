#pragma once

/* calcGreyWhiteBalance is built with hidden visibility; only what carries this macro is exported. */
#define CALC_GREY_WHITE_BALANCE_EXPORT __attribute__((visibility("default")))
