/*
 * Describes what the cameras look at: chessboards, a chequered fixture sphere with coloured
 * patches, and a textured environment sphere. Boards turn corner numbers into world points through
 * a stored rotation vector and translation, which placeFacing works out from a viewer position.
 * The fixture derives a whole number of cells from a requested cell size, and its other geometry
 * builds on those counts. The Scene factories assemble a scene around one of the two spheres.
 */
#include "rigrender/Scene.h"

#include "rigrender/SeededRandom.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>

namespace rigrender {

Vec3 Chessboard::boardPoint(int k) const
{
    // Corners are numbered along the rows: with 7 columns, corner 9 is column 2 of row 1.
    return {(k % cols) * squareMm, (k / cols) * squareMm, 0.0};
}

Vec3 Chessboard::worldPoint(int k) const
{
    return rotation() * boardPoint(k) + translation;
}

Vec3 Chessboard::normal() const
{
    return rotation().column(2);
}

void Chessboard::placeFacing(Vec3 centre, Vec3 viewer, double tiltDeg, double tiltAxisDeg, double spinDeg)
{
    // The board normal becomes this direction, so it points away from the viewer when the board is
    // seen from the front.
    const Vec3 away = normalized(centre - viewer);
    Vec3 up{0.0, 1.0, 0.0};
    // Within about 8 degrees of vertical, the cross product with Y would be nearly zero and give
    // an unstable x axis, so Z takes over.
    if (std::fabs(dot(away, up)) > 0.99)
        up = {0.0, 0.0, 1.0};
    const Vec3 xAxis = normalized(cross(away, up));
    // For a level view along -Z this gives x to the right and y down, so board rows run downwards
    // as the viewer sees them.
    const Vec3 yAxis = cross(away, xAxis);
    const Mat3 facing = matrixFromColumns(xAxis, yAxis, away);
    const double axisAngle = radians(tiltAxisDeg);
    const Vec3 tiltAxis = std::cos(axisAngle) * xAxis + std::sin(axisAngle) * yAxis;
    // Applied from right to left: face the viewer, spin in the board plane, then tilt. The spin
    // therefore does not turn the tilt axis.
    const Mat3 r = rotationFromVector(radians(tiltDeg) * tiltAxis) * rotationFromVector(radians(spinDeg) * away) * facing;
    rotationVector = vectorFromRotation(r);
    const Vec3 middle{(cols - 1) * squareMm / 2.0, (rows - 1) * squareMm / 2.0, 0.0};
    // Puts the middle of the corner grid, not corner 0, at centre. The rotation is rebuilt from
    // the stored vector so that the translation fits what that vector encodes.
    translation = centre - rotationFromVector(rotationVector) * middle;
}

const char *patchColourName(PatchColour colour)
{
    switch (colour) {
    case PatchColour::Red: return "red";
    case PatchColour::Green: return "green";
    case PatchColour::Blue: return "blue";
    case PatchColour::Yellow: return "yellow";
    }
    return "";
}

int FixtureSphere::sectors() const
{
    // Rounding half the circle and doubling keeps the count even, so alternating colours meet
    // correctly at the seam. A cellDeg of 25 gives 7 per half, hence 14 sectors of about 25.7
    // degrees.
    const int half = std::max(1, static_cast<int>(std::lround(180.0 / cellDeg)));
    return 2 * half;
}

int FixtureSphere::bands() const
{
    // An even count puts a cell edge on the equator. A limit of 60 with a cellDeg of 25 gives 4
    // bands of 30 degrees.
    const int half = std::max(1, static_cast<int>(std::lround(latitudeLimitDeg / cellDeg)));
    return 2 * half;
}

double FixtureSphere::cellLon() const { return 2.0 * kPi / sectors(); }

double FixtureSphere::cellLat() const { return radians(latitudeLimitDeg) * 2.0 / bands(); }

double FixtureSphere::meridianLon(int lonIndex) const { return radians(longitudeOffsetDeg) + lonIndex * cellLon(); }

double FixtureSphere::parallelLat(int latIndex) const { return -radians(latitudeLimitDeg) + latIndex * cellLat(); }

Vec3 FixtureSphere::pointAt(double lon, double lat) const
{
    // Longitude 0 lies towards -Z, longitude 90 towards +X and latitude 90 at +Y. The tracer's
    // sphereAngles is the inverse and must change with it.
    return radiusMm * Vec3{std::cos(lat) * std::sin(lon), std::sin(lat), -std::cos(lat) * std::cos(lon)};
}

void FixtureSphere::addRandomPatches(std::uint64_t seed, double cellShare, double patchShare)
{
    SeededRandom random(seed);
    for (int iu = 0; iu < sectors(); ++iu)
        for (int iv = 0; iv < bands(); ++iv)
            if (random.uniform() < cellShare)
                patches.push_back({iu, iv, static_cast<PatchColour>(random.below(4)), patchShare});
}

namespace {

cv::Vec3b bgrFromHsv(double hueDeg, double saturation, double value)
{
    const double c = value * saturation;
    // Hue is split into six 60 degree sections: hue 90 gives h = 1.5, so green is full and red is
    // half of c before m is added.
    const double h = std::fmod(hueDeg, 360.0) / 60.0;
    const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
    }
    const double m = value - c;
    auto byte = [m](double channel) { return cv::saturate_cast<uchar>((channel + m) * 255.0); };
    return {byte(b), byte(g), byte(r)};
}

} // namespace

cv::Mat EnvironmentSphere::defaultTexture(int width)
{
    // An even width with half that height gives the same number of pixels per degree in both
    // directions.
    width = std::max(64, width - width % 2);
    const int height = width / 2;
    cv::Mat texture(height, width, CV_8UC3);
    for (int row = 0; row < height; ++row) {
        const double latDeg = 90.0 - (row + 0.5) * 180.0 / height;
        for (int col = 0; col < width; ++col) {
            const double lonDeg = -180.0 + (col + 0.5) * 360.0 / width;
            texture.at<cv::Vec3b>(row, col) = bgrFromHsv(lonDeg + 180.0, 0.65, 0.35 + 0.6 * (latDeg + 90.0) / 180.0);
        }
    }
    const double pxPerDeg = width / 360.0;
    // The line at 360 is centred one column past the image, but its thickness still darkens the
    // last column, so the seam is marked from both sides.
    for (int deg = 0; deg <= 360; deg += 10) {
        const int x = static_cast<int>(std::lround(deg * pxPerDeg));
        cv::line(texture, {x, 0}, {x, height - 1}, cv::Scalar(20, 20, 20), deg % 30 == 0 ? 3 : 1);
    }
    for (int deg = 0; deg <= 180; deg += 10) {
        const int y = static_cast<int>(std::lround(deg * pxPerDeg));
        cv::line(texture, {0, y}, {width - 1, y}, cv::Scalar(20, 20, 20), deg % 30 == 0 ? 3 : 1);
    }
    const double scale = width / 2048.0;
    for (int lon = -180; lon < 180; lon += 30)
        for (int lat = 90; lat > -90; lat -= 30) {
            char label[32];
            std::snprintf(label, sizeof label, "%d,%d", lon, lat);
            // Labels sit 3 degrees right of and below the crossing they name. At width 2048, the
            // label for -180,90 starts at (17, 27).
            const cv::Point at(static_cast<int>((lon + 183) * pxPerDeg), static_cast<int>((93 - lat) * pxPerDeg) + 10);
            cv::putText(texture, label, at, cv::FONT_HERSHEY_PLAIN, 1.2 * scale, cv::Scalar(255, 255, 255),
                        std::max(1, static_cast<int>(scale)), cv::LINE_AA);
        }
    return texture;
}

Scene Scene::withFixture(double radiusMm)
{
    Scene scene;
    scene.fixture = FixtureSphere();
    scene.fixture->radiusMm = radiusMm;
    return scene;
}

Scene Scene::withMixedFixture(double radiusMm, std::uint64_t seed, double cellShare, double patchShare)
{
    Scene scene = withFixture(radiusMm);
    scene.fixture->addRandomPatches(seed, cellShare, patchShare);
    return scene;
}

Scene Scene::withEnvironment(double radiusMm)
{
    Scene scene;
    scene.environment = EnvironmentSphere();
    scene.environment->radiusMm = radiusMm;
    scene.environment->texture = EnvironmentSphere::defaultTexture();
    return scene;
}

namespace colours {
Rgb patch(PatchColour colour)
{
    switch (colour) {
    case PatchColour::Red: return {210.0, 40.0, 40.0};
    case PatchColour::Green: return {40.0, 180.0, 60.0};
    case PatchColour::Blue: return {40.0, 60.0, 210.0};
    case PatchColour::Yellow: return {230.0, 210.0, 40.0};
    }
    return {};
}
} // namespace colours

} // namespace rigrender
