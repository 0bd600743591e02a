#pragma once

/* Grey-world white-balance calibration: static red and blue gains and the white-point curve
 * of a sensor from the white points of several lights.
 *
 * Fixed point: a gain of 1.0 is 256. The white-point curve in the plane of balanced R/G (x)
 * and B/G (y) is y = (a x + b) / (x + c) with c = a + b - 1; the mired of a point on it is
 * k sqrt(x) + d. */

#include "CalcGreyWhiteBalanceExport.h"

#include <cstdint>
#include <vector>

struct awb_calib_sou {
    std::vector<int32_t> light_temp;               // colour temperature of each light, kelvin
    std::vector<std::vector<double>> light_ratio;  // per light: [0] mean R/G, [1] mean B/G, unbalanced
    std::vector<int32_t> light_weight;             // 0 takes a light out of the weighted sums
    int32_t key_light[3];                          // one-based positions of the three key lights
    int32_t fixed_r_gain;                          // fixed point; read only when gain_mode is 1
    int32_t fixed_b_gain;                          // fixed point; read only when gain_mode is 1
    int32_t gain_mode;                             // 1: fixed gains; otherwise search the gains
};

struct awb_calib_res {
    double static_r_gain;  // fixed point, whole number
    double static_b_gain;  // fixed point, whole number
    double curve_para[6];  // 256a, 256b, 256c, 256k, 128, 256d
};

/* Runs the calibration. On success writes all eight result fields and turns key_light into
 * zero-based positions. Input that cannot give a calibration (fewer than three lights,
 * vectors of different lengths, key positions out of range or equal, ratios that are not
 * finite and positive, temperatures not above 0, weights below 0, fixed gains outside 1 to 65535,
 * high and low key lights with the same balanced R/G), three lights whose white-point curve is
 * not a valid one (c outside -1 to 0, or b - ac not above 0) when the gains are not fixed, a search in which no gain
 * candidate fits a curve, static gains outside 1 to 65535, and results that are not finite or do
 * not fit 32 bits once scaled, throw std::invalid_argument
 * and leave both records unchanged. Memory exhaustion throws
 * std::bad_alloc. One call does not share state with another. */
CALC_GREY_WHITE_BALANCE_EXPORT void awb_auto_calibrate(awb_calib_sou *source, awb_calib_res *result);
