#pragma once

/* calcColorMatrix: the colour correction matrix (CCM) of a 24-patch colour-checker chart,
 * computed by the Python module "calc_ccm" in an interpreter embedded in the library, and the
 * CCM hue/saturation adjustment and Lab neighbourhood image, which need no interpreter.
 *
 * The library is loaded at run time and its entry points are bound by name; the typedefs
 * below are the types the loader binds them with. */

#include "CalcColorMatrixExport.h"

#include <stdint.h>

#include <string>

#define CCM_PATCH_NUM 24
#define CCM_GAMMA_LEN 1025
#define CCM_VERSION_BUFFER_LEN 128

/* The options of one calc_ccm call; the caller fills every field. */
typedef struct ccm_user_data {
    const char *color_space;           /* "sRGB" or "BT2020" */
    int32_t auto_gain;                 /* 1 on, 0 off */
    double isp_gamma_file[CCM_GAMMA_LEN];     /* entry k: the curve's output for the input k/1024 */
    double display_gamma_file[CCM_GAMMA_LEN]; /* same layout */
    double lab_ref[CCM_PATCH_NUM][3];  /* reference L*, a*, b* per patch */
    const char *color_error_criterion; /* "CIE2000" or "CIE76" */
    const char *color_error_metric;    /* "dCab" or "dEab" */
    double color_patch_weights[CCM_PATCH_NUM];
    int32_t auto_wb_gain;              /* 1 on, 0 off */
    double user_wb[2];                 /* red, blue; 256 = gain 1 */
    int32_t user_gamma;                /* 1: the two gamma curves apply; 0: identity ramps */
} ccm_user_data;

/* The results of one calc_ccm call. On any failure: the identity CCM and 1.0 elsewhere. */
typedef struct ccm_user_res {
    double ccm[3][3];    /* output channel i = sum over j of ccm[i][j] * input channel j */
    double hue;          /* in the form manual_adjust_in takes; 1.0 is neutral */
    double saturation;   /* 1.0 is neutral */
    double aux;          /* the second item of the Python result */
    double wb_gain[2];   /* red, blue */
} ccm_user_res;

/* Results of calc_ccm. */
enum ccm_calc_status {
    CCM_CALC_OK = 0,
    CCM_CALC_NO_INTERPRETER = 1, /* not started, or stopped */
    CCM_CALC_IMPORT_FAILED = 2,  /* the module "calc_ccm" cannot be imported */
    CCM_CALC_NO_FUNCTION = 3,    /* the module has no callable "calc_ccm" */
    CCM_CALC_CALL_FAILED = 4,    /* the function raised (or its arguments could not be built) */
    CCM_CALC_BAD_RESULT = 5,     /* the result is not of the expected shape, or its CCM keeps no
                                    colours apart */
    CCM_CALC_BAD_ARGUMENT = 6    /* a null pointer, or a chart no fit can explain (a line on standard
                                    error names the field) */
};

extern "C" {

/* Writes "V2.0.0" into a buffer of CCM_VERSION_BUFFER_LEN bytes; 0, or -1 for a null buffer. */
CALC_COLOR_MATRIX_EXPORT int32_t ccm_calib_version(char *buffer);

/* Starts the interpreter (once), then runs "import sys" and the statement (UTF-8 Python source)
 * in its main module. A null statement does nothing. Any thread may call. */
CALC_COLOR_MATRIX_EXPORT void ccm_initialize(const char *statement);

/* Stops the interpreter; it cannot be started again in this process. */
CALC_COLOR_MATRIX_EXPORT void ccm_finalize(void);

/* Calls calc_ccm.calc_ccm(patches, options) and stores its result. patches: 24 rows of R, G, B.
 * Returns a ccm_calc_status; on failure result keeps its defaults whole. Any thread may call;
 * calls are serialised. */
CALC_COLOR_MATRIX_EXPORT int32_t calc_ccm(const double *patches, const ccm_user_data *options,
                                          ccm_user_res *result);

/* The CCM in (9 doubles, row by row) turned in hue and scaled in saturation, rows summing to 1,
 * into out (which may be in). hue 1 and saturation 1 are neutral; each unit of hue turns 20
 * degrees. out is left as it is when a coefficient of in lies beyond +-32767/256 (or is not a
 * number), hue outside -35 to 37 (two turns either way), saturation outside 0 to 4, or the
 * adjusted CCM would not be finite or would hold a coefficient beyond +-32767/256. */
CALC_COLOR_MATRIX_EXPORT void manual_adjust_in(const double *in, double *out, double hue, double saturation);

/* The Lab value of pixel point = (row, column), from 1 to 400, of the Lab neighbourhood image
 * of lab. out is left as it is for a point outside the image, or a lab outside L* 0 to 100 and
 * a*, b* -500 to 500. */
CALC_COLOR_MATRIX_EXPORT void ccm_point2lab(const double *lab, double *out, const int32_t *point);

/* Writes the 400 x 400 Lab neighbourhood image of lab as a bitmap into the current working
 * directory: "2020" selects the BT.2020 primaries, "sRGB" the sRGB ones. Each call writes a file
 * of a new name ("lab_result_" and six characters of its own ".bmp"), whole or not at all, so that
 * calls from several threads never read each other's image; the caller removes the file when
 * done with it. Returns the file name; an empty text, with no file left, for another name, a null
 * lab or one outside L* 0 to 100 and a*, b* -500 to 500, or a file that cannot be written. */
CALC_COLOR_MATRIX_EXPORT std::string ccm_lab2img(const double *lab, const std::string &colorSpace);

} /* extern "C" */

/* The types the run-time loader binds the entry points with. */
typedef int32_t (*ccm_calib_version_fn)(char *);
typedef void (*ccm_initialize_fn)(const char *);
typedef void (*ccm_finalize_fn)();
typedef int32_t (*calc_ccm_fn)(const double *, const ccm_user_data *, ccm_user_res *);
typedef void (*manual_adjust_in_fn)(const double *, double *, double, double);
typedef void (*ccm_point2lab_fn)(const double *, double *, const int32_t *);
typedef std::string (*ccm_lab2img_fn)(const double *, const std::string &);
