// The calibration text the panorama LUT generations share: two fisheyes of 200 degrees back to
// back, 30 mm out from the rig's centre, with images of 960 x 720.
#pragma once

#include "sweep.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sweeprig {

constexpr int kCameraWidth = 960, kCameraHeight = 720;

constexpr const char *kBackToBackCalibration =
    "Width:960 Height:720 Lens:1 Hfov:200\r\n"
    "Width:960 Height:720 Lens:1 Hfov:200\r\n"
    "C_0:-30 C_1:0 C_2:-1.83697019872e-15 A_th:1.57079632679 A_ph:3.14159265359 H_0:-479.5 H_1:0 "
    "H_2:-313.29774944 V_0:-359.5 V_1:-313.29774944 V_2:-2.20130262147e-14 O_th:1.57079632679 "
    "O_ph:3.14159265359 rho_0:0 rho_1:0 rho_2:0 L:-0.5\r\n"
    "C_0:30 C_1:0 C_2:-1.83697019872e-15 A_th:1.57079632679 A_ph:0 H_0:479.5 H_1:0 H_2:313.29774944 "
    "V_0:359.5 V_1:-313.29774944 V_2:-2.20130262147e-14 O_th:1.57079632679 O_ph:0 rho_0:0 rho_1:0 rho_2:0 "
    "L:-0.5\r\n";

// The fields of the mesh words the stitching hardware takes (a LUT of the panorama LUT
// generations): x in bits 37..63 and y in bits 10..36, 27-bit two's-complement source positions
// in 1/8192 pixel of positions clamped to -8192..8191 pixels, and a 10-bit blend weight.
inline void CheckMeshWords(sweep::Call &c, const std::uint64_t *words, std::size_t count, const std::string &what)
{
    constexpr double kLowest = -8192.0 * 8192.0 + 1.0, kHighest = 8191.0 * 8192.0; // trunc(v x 8192 + 0.5)
    std::int64_t lowest = 0, highest = 0;
    std::uint64_t heaviest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t x = static_cast<std::int64_t>(words[i]) >> 37;
        const std::int64_t y = static_cast<std::int64_t>(words[i] << 27) >> 37;
        lowest = std::min({lowest, x, y});
        highest = std::max({highest, x, y});
        heaviest = std::max(heaviest, words[i] & 0x3FF);
    }
    c.within(double(lowest), kLowest, kHighest, what + ": lowest source position (27-bit x, y in 1/8192 pixel)");
    c.within(double(highest), kLowest, kHighest, what + ": highest source position (27-bit x, y in 1/8192 pixel)");
    c.inField(double(heaviest), 10, what + ": blend weight");
}

// The calibration types (AVSP 0 to Hugin 2) a calibration text parameter's content can be: an AVSP
// text (camera lines "Width:... Height:...", after a byte-order mark or none) is no PTGui or Hugin
// project.
inline sweep::Bounds CalibrationTypes(const sweep::Args &a, const std::string &text)
{
    const std::string &content = a[text].content;
    const std::size_t start = content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    return content.compare(start, 6, "Width:") == 0 ? sweep::Bounds{0, 0} : sweep::Bounds{0, 2};
}

// The siblings that read it.
constexpr const char *kSiblings = "panorama LUT calibration texts";

} // namespace sweeprig
