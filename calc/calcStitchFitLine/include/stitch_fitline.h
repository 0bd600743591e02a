#pragma once

/* The straight line that relates the grey levels of two neighbouring cameras of a stitched
 * pair: LeftValue[i] ~ fitK * RightValue[i] + fitB by least squares over the first n pairs.
 * Diagnostics go to standard output, one line each. No state is kept between calls. */

#include "CalcStitchFitLineExport.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 0 on success with fitK and fitB written. -1, with the outputs untouched, when n is outside
 * 4..100, an output or an input pointer is null (checked in that order), all right values are
 * equal, or the fitted slope or intercept is not finite (a value that is not a number or too
 * large). Only the first n values of each array are read. */
CALC_STITCH_FIT_LINE_EXPORT int STITCH_Fitline(const double *LeftValue, const double *RightValue, uint32_t n,
                                               double *fitK, double *fitB);

/* Writes the version text into version (at least 256 bytes); 0, or -1 for a null buffer or a
 * failed format. */
CALC_STITCH_FIT_LINE_EXPORT int mpi_isp_stitch_fitline_version(char *version);

#ifdef __cplusplus
}
#endif
