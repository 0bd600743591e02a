#ifndef CLUT_LUT_PRINT_H
#define CLUT_LUT_PRINT_H

/* Text forms of a 3D colour LUT for the ISP's CLUT block.
 *
 * The tables are indexed [i][j][k] (i slowest). The packed layouts split the lattice into
 * eight banks by index parity and pack each node's red, green and blue into 32-bit words
 * (low 10 bits each for 17 nodes, low 12 bits for 27 nodes), written as decimal "%11u"
 * numbers. The plain forms are flat comma-separated lists; the sensor-configuration forms
 * (_cmos_ex) add the red, green and blue gains and braces. Each printer writes to an open
 * stream and returns 0, or -1 when the record or the stream is absent, a node lies outside
 * what its bits hold read either unsigned or as two's complement (-512 to 1023 for 17 packed
 * nodes, -2048 to 4095 for 27, a 16-bit number in the C header text), memory cannot be had
 * (nothing is written then) or the stream reports an error after writing. The stream is
 * neither flushed nor closed. */

#include "CalcColorLutTextExport.h"

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CLUT_NODES_17 17
#define CLUT_NODES_27 27

/* 17-node lattice; the tables in the order red, blue, green, the gains blue, green, red. */
typedef struct clut_calibrate_17v1 {
    int32_t red_lut[CLUT_NODES_17][CLUT_NODES_17][CLUT_NODES_17];
    int32_t blue_lut[CLUT_NODES_17][CLUT_NODES_17][CLUT_NODES_17];
    int32_t green_lut[CLUT_NODES_17][CLUT_NODES_17][CLUT_NODES_17];
    int16_t blue_gain;
    int16_t green_gain;
    int16_t red_gain;
} clut_calibrate_17v1;

/* Input of the C header writer: the 17-node record. */
typedef struct clut_calibrate_17v1 clut_calibrate_17v0;

/* 27-node lattice; the same fields. */
typedef struct clut_calibrate_27v1 {
    int32_t red_lut[CLUT_NODES_27][CLUT_NODES_27][CLUT_NODES_27];
    int32_t blue_lut[CLUT_NODES_27][CLUT_NODES_27][CLUT_NODES_27];
    int32_t green_lut[CLUT_NODES_27][CLUT_NODES_27][CLUT_NODES_27];
    int16_t blue_gain;
    int16_t green_gain;
    int16_t red_gain;
} clut_calibrate_27v1;

/* Copies the version text "V2.0.0" with its terminating zero (7 bytes): 0, or -1 for an
 * absent buffer, a length below 7 (the buffer is then left as it was) or a failed copy. */
CALC_COLOR_LUT_TEXT_EXPORT int clut_version(char *buffer, unsigned int length);

/* The unpacked tables as a C header text (S16 as16R/as16G/as16B[17][17][17]) with a gain line. */
CALC_COLOR_LUT_TEXT_EXPORT int clut_lut_print_17v0(const clut_calibrate_17v0 *lut, FILE *stream);
CALC_COLOR_LUT_TEXT_EXPORT int clut_lut_print_17v1(const clut_calibrate_17v1 *lut, FILE *stream);
CALC_COLOR_LUT_TEXT_EXPORT int clut_lut_print_17v1_cmos_ex(const clut_calibrate_17v1 *lut, FILE *stream);
CALC_COLOR_LUT_TEXT_EXPORT int clut_lut_print_17v2(const clut_calibrate_17v1 *lut, FILE *stream);
CALC_COLOR_LUT_TEXT_EXPORT int clut_lut_print_17v2_cmos_ex(const clut_calibrate_17v1 *lut, FILE *stream);
CALC_COLOR_LUT_TEXT_EXPORT int clut_lut_print_27v1(const clut_calibrate_27v1 *lut, FILE *stream);
CALC_COLOR_LUT_TEXT_EXPORT int clut_lut_print_27v1_cmos_ex(const clut_calibrate_27v1 *lut, FILE *stream);

#ifdef __cplusplus
}
#endif

#endif /* CLUT_LUT_PRINT_H */
