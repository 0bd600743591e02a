/*
 * Turns a camera specification into a camera model and answers which pixels and world points that
 * camera can see. makeCamera settles the image circle first, then the focal length that depends on
 * it, then the principal point and rotation, and finally two models: one with the pose errors and
 * one without. The queries use the model with the errors and add the limits of the image frame or
 * image circle to what the lens model itself accepts.
 */
#include "rigrender/RigCamera.h"

#include <stdexcept>
#include <string>

namespace rigrender {

namespace {

Mat3 placementRotation(double yaw, double pitch, double roll)
{
    // The rightmost factor acts first, so roll turns the camera about its own axis before pitch
    // and then yaw are applied. Yaw is negated so that a positive value turns the view from -Z
    // towards +X.
    return rotationAboutY(-yaw) * rotationAboutX(pitch) * rotationAboutZ(roll);
}

void setAxis(CameraModel &model, Vec3 axis, int polar, int azimuth)
{
    polarFromUnit(axis, &model[polar], &model[azimuth]);
}

CameraModel modelFor(const CameraSpec &spec, const Mat3 &rotation, double focal, Vec2 principal)
{
    const Vec3 right = rotation.column(0);
    const Vec3 up = rotation.column(1);
    const Vec3 forward = -rotation.column(2);
    const Vec3 optical = normalized(forward + std::tan(spec.axisTiltX) * right + std::tan(spec.axisTiltY) * up);
    const Vec3 noZero{0.0, 0.0, 0.0}; // adding +0 turns negative zeros into zeros
    // Dotting h with a direction and dividing by its dot with forward gives the column before lens
    // effects: forward alone gives principal.x, and forward + right gives principal.x + focal. In
    // v the up vector is negated because image rows grow downwards.
    const Vec3 h = focal * right + principal.x * forward + noZero;
    const Vec3 v = (-focal * spec.aspect) * up + principal.y * forward + noZero;

    CameraModel model;
    model[C_0] = spec.centre.x + 0.0;
    model[C_1] = spec.centre.y + 0.0;
    model[C_2] = spec.centre.z + 0.0;
    setAxis(model, forward, A_th, A_ph);
    model[H_0] = h.x;
    model[H_1] = h.y;
    model[H_2] = h.z;
    model[V_0] = v.x;
    model[V_1] = v.y;
    model[V_2] = v.z;
    setAxis(model, optical, O_th, O_ph);
    model[rho_0] = spec.rho0;
    model[rho_1] = spec.rho1;
    model[rho_2] = spec.rho2;
    model[L] = spec.linearity;
    return model;
}

[[noreturn]] void refuse(const std::string &what)
{
    throw std::invalid_argument("camera specification: " + what);
}

double focalFor(const CameraSpec &spec, double circleRadius)
{
    if (spec.focalPx > 0.0)
        return spec.focalPx;
    CameraModel lens;
    lens[L] = spec.linearity;
    lens[rho_0] = spec.rho0;
    lens[rho_1] = spec.rho1;
    lens[rho_2] = spec.rho2;
    const double halfAngle = radians(spec.hfovDeg) / 2.0;
    // The negated comparisons also refuse a NaN angle, which would pass a plain out-of-range test.
    if (!(halfAngle > 0.0) || !(halfAngle < lens.lensAngleLimit()))
        refuse("the lens projection does not reach a field of view of " + std::to_string(spec.hfovDeg));
    const double chi = lens.lensRatio(halfAngle);
    if (!(chi < lens.distortionLimit()))
        refuse("the field of view reaches beyond the distortion's increasing range");
    const double halfExtent = spec.lens == LensType::CircularFisheye ? circleRadius : spec.width / 2.0;
    // Scales the lens curve so that a ray at half the field of view lands halfExtent pixels from
    // the principal point.
    return halfExtent / lens.distort(chi);
}

} // namespace

RigCamera makeCamera(const CameraSpec &spec)
{
    if (spec.width < 1 || spec.height < 1 || spec.width > 16384 || spec.height > 16384)
        refuse("the image size must lie between 1 x 1 and 16384 x 16384");
    if (!(spec.aspect > 0.0))
        refuse("the aspect ratio must be positive");
    RigCamera camera;
    camera.spec = spec;
    // Must precede focalFor, which reads the radius. Without an explicit radius, a 640 x 480 image
    // gets 240 - 4 = 236 pixels.
    if (spec.lens == LensType::CircularFisheye)
        camera.circleRadiusPx = spec.circleRadiusPx > 0.0 ? spec.circleRadiusPx
                                                          : std::min(spec.width, spec.height) / 2.0 - 4.0;
    camera.focalPx = focalFor(spec, camera.circleRadiusPx);
    // Pixel centres lie at whole coordinates, so the middle of a 640 pixel row is 319.5.
    camera.principal = {(spec.width - 1) / 2.0 + spec.principalDx, (spec.height - 1) / 2.0 + spec.principalDy};
    camera.rotation = placementRotation(spec.yaw + spec.yawError, spec.pitch + spec.pitchError, spec.roll);
    camera.model = modelFor(spec, camera.rotation, camera.focalPx, camera.principal);
    // Focal length and principal point are shared, so the two models differ in orientation alone.
    camera.nominalModel = modelFor(spec, placementRotation(spec.yaw, spec.pitch, spec.roll), camera.focalPx,
                                   camera.principal);
    return camera;
}

bool RigCamera::isInsideImage(Vec2 pixel) const
{
    // Pixel 0 covers -0.5 up to 0.5, hence the half-pixel shift of both borders. The far border is
    // excluded.
    if (!(pixel.x >= -0.5 && pixel.x < spec.width - 0.5 && pixel.y >= -0.5 && pixel.y < spec.height - 0.5))
        return false;
    return circleRadiusPx <= 0.0 || norm(pixel - principal) <= circleRadiusPx;
}

bool RigCamera::isValidPixel(Vec2 pixel) const
{
    Vec3 direction;
    return isInsideImage(pixel) && model.backProject(pixel, &direction);
}

// When the projection succeeds but falls outside the image, pixel has been written although the
// result is false.
bool RigCamera::imageOf(Vec3 world, Vec2 *pixel) const
{
    // A projection exists only where the back-projection returns its direction.
    return model.project(world, pixel) && isInsideImage(*pixel);
}

bool RigCamera::rayOf(Vec2 pixel, Vec3 *origin, Vec3 *direction) const
{
    // Just the image circle is tested here, not the frame, so a position beyond the image border
    // can still yield a ray.
    if (circleRadiusPx > 0.0 && norm(pixel - principal) > circleRadiusPx)
        return false;
    if (!model.backProject(pixel, direction))
        return false;
    *origin = model.centre();
    return true;
}

} // namespace rigrender
