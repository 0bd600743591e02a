#pragma once

// A rig of cameras and the preset rigs of the tests.

#include "rigrender/RigCamera.h"

#include <string>
#include <vector>

namespace rigrender {

class Rig
{
public:
    std::vector<RigCamera> cameras;

    // Throws std::invalid_argument when a specification has no camera.
    static Rig fromSpecs(const std::vector<CameraSpec> &specs);

    // Three full-frame fisheyes (L = -0.5, 800 x 600, 190 degrees, small distortion) at yaw
    // 0, 120 and 240 degrees, centres 30 mm from the origin along their view.
    static Rig fisheye3();
    // Four full-frame fisheyes (L = 0, 800 x 600, 160 degrees) at yaw 0, 90, 180, 270.
    static Rig fisheye4();
    // Two rectilinear cameras (L = 1, 800 x 600, 90 degrees) at yaw -25 and +25 degrees.
    static Rig pinhole2();
    // Two circular fisheyes (L = -0.5, 800 x 600, 200 degrees in a circle of radius 290
    // px) back to back.
    static Rig circular2();
    // A preset by name: "fisheye3", "fisheye4", "pinhole2", "circular2". Throws
    // std::invalid_argument for another name.
    static Rig preset(const std::string &name);
    static std::vector<std::string> presetNames();

    // The same rig with the real camera k turned by a yaw and a pitch error (radians).
    Rig withCameraError(int camera, double yawError, double pitchError) const;

    int size() const { return static_cast<int>(cameras.size()); }
    std::vector<CameraSpec> specs() const;
};

} // namespace rigrender
