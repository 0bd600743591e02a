#pragma once

/* The eight RGB-IR 4x4 layouts, shared by the RGB-IR libraries. Numbered as the calibration and
 * the tool's RAW options number them: 0 "GRGBI", 1 "RGBGI", 2 "GBGRI", 3 "BGRGI", 4 "IGRGB",
 * 5 "IRGBG", 6 "IBGRG", 7 "IGBGR". Sites row by row (y, then x, both modulo 4): 0 R, 1 G, 2 B, 3 IR. */

#include <stdint.h>

namespace rgbirlayout {

constexpr uint8_t kSites[8][4][4] = {
    {{1, 0, 1, 2}, {3, 1, 3, 1}, {1, 2, 1, 0}, {3, 1, 3, 1}}, /* GRGBI */
    {{0, 1, 2, 1}, {1, 3, 1, 3}, {2, 1, 0, 1}, {1, 3, 1, 3}}, /* RGBGI */
    {{1, 2, 1, 0}, {3, 1, 3, 1}, {1, 0, 1, 2}, {3, 1, 3, 1}}, /* GBGRI */
    {{2, 1, 0, 1}, {1, 3, 1, 3}, {0, 1, 2, 1}, {1, 3, 1, 3}}, /* BGRGI */
    {{3, 1, 3, 1}, {1, 0, 1, 2}, {3, 1, 3, 1}, {1, 2, 1, 0}}, /* IGRGB */
    {{1, 3, 1, 3}, {0, 1, 2, 1}, {1, 3, 1, 3}, {2, 1, 0, 1}}, /* IRGBG */
    {{1, 3, 1, 3}, {2, 1, 0, 1}, {1, 3, 1, 3}, {0, 1, 2, 1}}, /* IBGRG */
    {{3, 1, 3, 1}, {1, 2, 1, 0}, {3, 1, 3, 1}, {1, 0, 1, 2}}, /* IGBGR */
};

} // namespace rgbirlayout
