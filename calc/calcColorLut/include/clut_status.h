#pragma once

/* Results of the calibration entries. The output record is written only with CLUT_OK. */
enum clut_status {
    CLUT_OK = 0,
    CLUT_IMAGE_UNREADABLE = -1, /* an image cannot be read or decoded */
    CLUT_FIT_FAILED = -1,       /* the system could not be solved, a value is not finite, or every pair
                                 * of a chart is one colour */
    CLUT_RAW_UNREADABLE = -2,   /* the RAW cannot be opened or holds fewer than width x height samples */
    CLUT_BAYER_UNKNOWN = -3,    /* a colour filter order other than rggb, grbg, gbrg, bggr */
    CLUT_ROI_OUTSIDE = -4,      /* a patch rectangle is missing or reaches outside its picture */
    CLUT_BAD_PARAMETERS = -5,   /* a curve, matrix, size or list of the records has an unusable shape */
};
