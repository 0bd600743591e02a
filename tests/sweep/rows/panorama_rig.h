// The calibration text the panorama LUT generations share: two fisheyes of 200 degrees back to
// back, 30 mm out from the rig's centre, with images of 960 x 720.
#pragma once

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

// The siblings that read it.
constexpr const char *kSiblings = "panorama LUT calibration texts";

} // namespace sweeprig
