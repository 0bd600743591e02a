#pragma once

/* sRGB <-> CIE 1976 L*a*b* (D65 white) and the CIEDE2000 colour difference. sRGB components
 * lie in 0 ... 1, L* in 0 ... 100, a* and b* in -500 ... 500. Pure functions; results go to
 * caller-owned doubles and are written only when every output pointer is given, the sRGB and
 * Lab components lie in their ranges and (cie2000_uncorr) the difference is finite. */

#include "CalcColorimetryExport.h"

#ifdef __cplusplus
extern "C" {
#endif

CALC_COLORIMETRY_EXPORT void rgb2lab(double R, double G, double B, double *L, double *a, double *b);
CALC_COLORIMETRY_EXPORT void lab2rgb(double L, double a, double b, double *R, double *G, double *B);
/* dE_CH: the difference without the lightness term; dE00: the CIEDE2000 difference
 * (kL = kC = kH = 1). */
CALC_COLORIMETRY_EXPORT void cie2000_uncorr(double L1, double a1, double b1, double L2, double a2, double b2,
                                            double *dE_CH, double *dE00);

#ifdef __cplusplus
}
#endif
