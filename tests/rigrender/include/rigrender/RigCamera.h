#pragma once

// One camera of a rig: how it is specified (image, lens, placement) and the camera model
// that the description gives.
//
// Rig frame: right-handed, +y up. A camera with yaw, pitch and roll 0 looks along -z with
// its image x along +x and its image y along -y. Yaw turns it towards +x (about -y), pitch
// raises its view (about its right axis), roll turns it about its viewing direction
// (counter-clockwise as seen from behind the camera).

#include "rigrender/CameraModel.h"

namespace rigrender {

enum class LensType : int {
    Rectilinear = 0,      // non-fisheye lens
    FullFrameFisheye = 1, // fisheye filling the image
    CircularFisheye = 2,  // fisheye whose image circle lies inside the image; black outside
};

struct CameraSpec
{
    int width = 800;
    int height = 600;
    LensType lens = LensType::FullFrameFisheye;
    // Lens projection L and radial distortion rho0..rho2 of the model.
    double linearity = -0.5;
    double rho0 = 0.0;
    double rho1 = 0.0;
    double rho2 = 0.0;
    // Horizontal field of view in degrees: across the image width, or across the image
    // circle for a circular fisheye. It fixes the focal length unless focalPx is set.
    double hfovDeg = 190.0;
    double focalPx = 0.0;
    double aspect = 1.0; // vertical over horizontal focal length
    // Principal point offset from the image centre ((width - 1) / 2, (height - 1) / 2).
    double principalDx = 0.0;
    double principalDy = 0.0;
    // Image circle radius of a circular fisheye; 0 picks min(width, height) / 2 - 4.
    double circleRadiusPx = 0.0;
    // Optical axis tilt from the pointing axis, towards image +x and image -y, radians.
    double axisTiltX = 0.0;
    double axisTiltY = 0.0;
    // Placement: angles in radians, centre in rig millimetres.
    double yaw = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    Vec3 centre;
    // A deliberate error of the real camera against its nominal placement (radians). The
    // images show the real camera; the truth holds both.
    double yawError = 0.0;
    double pitchError = 0.0;
};

struct RigCamera
{
    CameraSpec spec;
    CameraModel model;         // the real camera, as rendered
    CameraModel nominalModel;  // the same without yawError and pitchError
    Mat3 rotation;             // camera to rig: columns right, up, backwards (real camera)
    double focalPx = 0.0;
    Vec2 principal;
    double circleRadiusPx = 0.0; // 0 for lenses without an image circle

    int width() const { return spec.width; }
    int height() const { return spec.height; }
    bool hasError() const { return spec.yawError != 0.0 || spec.pitchError != 0.0; }

    // Whether an image position lies inside the image (pixel areas) and its image circle.
    bool isInsideImage(Vec2 pixel) const;
    // Whether an image position shows the scene: inside the image and back-projectable.
    bool isValidPixel(Vec2 pixel) const;
    // Image position of a world point that lies in the valid image area.
    bool imageOf(Vec3 world, Vec2 *pixel) const;
    // Viewing ray of an image position (origin at the centre, unit direction).
    bool rayOf(Vec2 pixel, Vec3 *origin, Vec3 *direction) const;
};

// Builds the camera of a specification. Throws std::invalid_argument for a specification
// that has no camera (size below 1, a field of view the lens cannot reach, ...).
RigCamera makeCamera(const CameraSpec &spec);

} // namespace rigrender
