#pragma once

/* calcChromaAberration is built with hidden visibility; only what carries this macro is
 * exported. */
#define CALC_CHROMA_ABERRATION_EXPORT __attribute__((visibility("default")))
