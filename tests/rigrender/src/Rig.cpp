/*
 * Builds camera rigs from lists of camera specifications, including four ready-made horizontal
 * ring layouts. A preset fills in one base specification, the ring helper spreads it over several
 * yaw angles with small differences between cameras, and fromSpecs turns each entry into a
 * finished camera. A finished camera keeps the specification it came from, so an existing rig can
 * be read back as a list, changed in one entry and rebuilt.
 */
#include "rigrender/Rig.h"

#include <stdexcept>

namespace rigrender {

namespace {

constexpr double kMountRadiusMm = 30.0;

// A camera on a horizontal ring, its centre on its viewing direction.
CameraSpec ringCamera(CameraSpec spec, double yawDeg)
{
    spec.yaw = radians(yawDeg);
    // Yaw 0 looks along -Z and positive yaw turns towards +X, so a yaw of 90 degrees puts the
    // centre at (30, 0, 0).
    spec.centre = {kMountRadiusMm * std::sin(spec.yaw), 0.0, -kMountRadiusMm * std::cos(spec.yaw)};
    return spec;
}

std::vector<CameraSpec> ring(const CameraSpec &base, const std::vector<double> &yawsDeg)
{
    std::vector<CameraSpec> specs;
    for (size_t i = 0; i < yawsDeg.size(); ++i) {
        // The changes follow the index: a fourth camera gets principal offsets of -2.0 and 1.5 and
        // has 0.006 added to rho0.
        CameraSpec spec = ringCamera(base, yawsDeg[i]);
        // Every camera a little different, as real modules are.
        spec.principalDx = 2.5 - 1.5 * static_cast<double>(i);
        spec.principalDy = -1.5 + 1.0 * static_cast<double>(i);
        spec.rho0 = base.rho0 + 0.002 * static_cast<double>(i);
        specs.push_back(spec);
    }
    return specs;
}

} // namespace

Rig Rig::fromSpecs(const std::vector<CameraSpec> &specs)
{
    Rig rig;
    for (const CameraSpec &spec : specs)
        rig.cameras.push_back(makeCamera(spec));
    return rig;
}

Rig Rig::fisheye3()
{
    CameraSpec base;
    base.lens = LensType::FullFrameFisheye;
    base.linearity = -0.5;
    base.hfovDeg = 190.0;
    base.rho0 = 0.01;
    base.rho1 = -0.015;
    base.rho2 = 0.002;
    // Neighbours are 120 degrees apart with a nominal field of 190 degrees, so adjacent views
    // overlap by about 70 degrees.
    return fromSpecs(ring(base, {0.0, 120.0, 240.0}));
}

Rig Rig::fisheye4()
{
    CameraSpec base;
    base.lens = LensType::FullFrameFisheye;
    base.linearity = 0.0;
    base.hfovDeg = 160.0;
    base.rho0 = 0.0;
    base.rho1 = -0.01;
    base.rho2 = 0.001;
    return fromSpecs(ring(base, {0.0, 90.0, 180.0, 270.0}));
}

Rig Rig::pinhole2()
{
    CameraSpec base;
    base.lens = LensType::Rectilinear;
    base.linearity = 1.0;
    base.hfovDeg = 90.0;
    base.rho0 = 0.0;
    base.rho1 = -0.05;
    base.rho2 = 0.01;
    return fromSpecs(ring(base, {-25.0, 25.0}));
}

Rig Rig::circular2()
{
    CameraSpec base;
    base.lens = LensType::CircularFisheye;
    base.linearity = -0.5;
    base.hfovDeg = 200.0;
    // For a circular lens hfovDeg is fitted to this radius instead of half the image width.
    base.circleRadiusPx = 290.0;
    base.rho0 = 0.0;
    base.rho1 = -0.01;
    base.rho2 = 0.001;
    return fromSpecs(ring(base, {0.0, 180.0}));
}

std::vector<std::string> Rig::presetNames()
{
    // Keep this list in step with preset, which throws for a name it does not match.
    return {"fisheye3", "fisheye4", "pinhole2", "circular2"};
}

Rig Rig::preset(const std::string &name)
{
    if (name == "fisheye3")
        return fisheye3();
    if (name == "fisheye4")
        return fisheye4();
    if (name == "pinhole2")
        return pinhole2();
    if (name == "circular2")
        return circular2();
    throw std::invalid_argument("unknown rig preset: " + name);
}

Rig Rig::withCameraError(int camera, double yawError, double pitchError) const
{
    std::vector<CameraSpec> all = specs();
    if (camera < 0 || camera >= static_cast<int>(all.size()))
        throw std::invalid_argument("camera index out of range: " + std::to_string(camera));
    // The errors are in radians and replace earlier ones instead of adding to them. The nominal
    // model of the rebuilt camera ignores them.
    all[camera].yawError = yawError;
    all[camera].pitchError = pitchError;
    return fromSpecs(all);
}

std::vector<CameraSpec> Rig::specs() const
{
    std::vector<CameraSpec> all;
    for (const RigCamera &camera : cameras)
        all.push_back(camera.spec);
    return all;
}

} // namespace rigrender
