/*
 * Finds the nearest scene surface along a ray and its colour, and tells whether something stands
 * between two points. The constructor caches board rotations and a cell-to-patch table, so that
 * queries need no repeated trigonometry for the layout. trace compares hit distances over boards,
 * fixture and environment, and works out a colour for the winner alone. isBlocked uses the same
 * intersection tests but stops at the first surface in the way. The scene is held by reference, so
 * it must outlive the tracer and keep its geometry unchanged.
 */
#include "SceneTracer.h"

#include <algorithm>
#include <limits>

namespace rigrender {

namespace {

constexpr double kMinDistance = 1e-9;

// Distance along a unit ray to a sphere about the origin; false when it misses.
bool hitSphere(double radius, Vec3 origin, Vec3 direction, double *distance)
{
    // These are the quadratic's coefficients for a direction of length 1; another length would
    // give wrong distances.
    const double b = dot(origin, direction);
    const double c = dot(origin, origin) - radius * radius;
    const double disc = b * b - c;
    if (disc < 0.0)
        return false;
    const double root = std::sqrt(disc);
    const double nearT = -b - root;
    const double farT = -b + root;
    // From outside the near root is the hit; from inside it is negative and the far one counts.
    // With radius 100 and an origin 30 from the centre, looking outwards, the roots are -130 and
    // 70, so the distance is 70.
    if (nearT > kMinDistance)
        *distance = nearT;
    else if (farT > kMinDistance)
        *distance = farT;
    else
        return false;
    return true;
}

void sphereAngles(Vec3 point, double *lon, double *lat)
{
    const double r = norm(point);
    *lat = std::asin(std::clamp(point.y / r, -1.0, 1.0));
    *lon = std::atan2(point.x, -point.z);
}

int wrapIndex(int index, int count)
{
    // The remainder takes the sign of the index, so -1 with 14 cells stays -1 and needs 14 added
    // to become 13.
    const int m = index % count;
    return m < 0 ? m + count : m;
}

} // namespace

SceneTracer::SceneTracer(const Scene &scene)
    : scene_(scene)
{
    for (const Chessboard &board : scene.boards) {
        BoardFrame frame;
        frame.rotation = board.rotation();
        frame.inverse = transposed(frame.rotation);
        frame.normal = frame.rotation.column(2);
        frame.translation = board.translation;
        frames_.push_back(frame);
    }
    if (scene.fixture) {
        const FixtureSphere &fixture = *scene.fixture;
        layout_ = {fixture.sectors(), fixture.bands(), fixture.cellLon(), fixture.cellLat(),
                   radians(fixture.latitudeLimitDeg), radians(fixture.longitudeOffsetDeg)};
        // -1 marks a cell without a patch. If two patches name the same cell, the later one in the
        // list wins.
        patchOfCell_.assign(static_cast<size_t>(fixture.sectors()) * fixture.bands(), -1);
        patchLatHalf_.assign(fixture.patches.size(), 0.0);
        for (size_t i = 0; i < fixture.patches.size(); ++i) {
            const FixturePatch &patch = fixture.patches[i];
            // Patches outside the grid are ignored, as they would index past the table.
            if (patch.lonIndex < 0 || patch.lonIndex >= fixture.sectors() || patch.latIndex < 0
                || patch.latIndex >= fixture.bands())
                continue;
            patchOfCell_[static_cast<size_t>(patch.lonIndex) * fixture.bands() + patch.latIndex] = static_cast<int>(i);
            // The patch spans the square root of its share in longitude and, measured in
            // area, in latitude, so that its area on the sphere is the share exactly.
            const double side = std::sqrt(std::clamp(patch.share, 0.0, 1.0));
            // With a share of 0.25 and 30 degree cells, side is 0.5 and the half height is
            // asin(0.5 * sin 15), about 7.4 degrees. The ratio of the sines is the area ratio at
            // whatever latitude the cell lies.
            patchLatHalf_[i] = std::asin(side * std::sin(fixture.cellLat() / 2.0));
        }
    }
}

bool SceneTracer::hitBoard(int index, Vec3 origin, Vec3 direction, double *distance, bool *front) const
{
    const BoardFrame &frame = frames_[index];
    const Chessboard &board = scene_.boards[index];
    const double denom = dot(frame.normal, direction);
    // A ray almost parallel to the board has no usable crossing, and the division below would blow
    // up.
    if (std::fabs(denom) < 1e-15)
        return false;
    const double t = dot(frame.normal, frame.translation - origin) / denom;
    if (!(t > kMinDistance))
        return false;
    // The board frame has its origin at corner 0, so the limits can be tested along its own axes.
    const Vec3 local = frame.inverse * (origin + t * direction - frame.translation);
    const double s = board.squareMm;
    const double m = board.margin();
    // The corners are inner ones, so the squares reach one square beyond them on each side: from
    // -s to cols * s, with the margin outside that.
    if (local.x < -s - m || local.x > board.cols * s + m || local.y < -s - m || local.y > board.rows * s + m)
        return false;
    *distance = t;
    *front = denom > 0.0;
    return true;
}

Rgb SceneTracer::boardColour(int index, Vec3 point) const
{
    const BoardFrame &frame = frames_[index];
    const Chessboard &board = scene_.boards[index];
    const Vec3 local = frame.inverse * (point - frame.translation);
    const double s = board.squareMm;
    // Adding 1 makes the outermost square index 0: with 20 mm squares, x = -5 gives floor(-0.25) +
    // 1 = 0. Positions in the margin fall outside 0 to cols and come out white.
    const int ix = static_cast<int>(std::floor(local.x / s)) + 1;
    const int iy = static_cast<int>(std::floor(local.y / s)) + 1;
    if (ix < 0 || ix > board.cols || iy < 0 || iy > board.rows)
        return colours::kBoardWhite;
    return ((ix + iy) & 1) == 0 ? colours::kBoardBlack : colours::kBoardWhite;
}

Rgb SceneTracer::fixtureColour(Vec3 point) const
{
    // The scene must have a fixture, because the optional is dereferenced without a check.
    const FixtureSphere &fixture = *scene_.fixture;
    double lon, lat;
    sphereAngles(point, &lon, &lat);
    const double v = (lat + layout_.latitudeLimit) / layout_.cellLat;
    const int iv = static_cast<int>(std::floor(v));
    if (iv < 0 || iv >= layout_.bands)
        return colours::kFixtureCap;
    const double u = (lon - layout_.longitudeOffset) / layout_.cellLon;
    const double cellU = std::floor(u);
    // Longitude minus the offset can fall outside one turn. At u = -0.3 with 14 sectors the cell
    // is 13, while the unwrapped floor still gives the position 0.7 inside it.
    const int iu = wrapIndex(static_cast<int>(cellU), layout_.sectors);
    const int patchIndex = patchOfCell_[static_cast<size_t>(iu) * layout_.bands + iv];
    if (patchIndex >= 0) {
        const FixturePatch &patch = fixture.patches[patchIndex];
        // Measured in cell widths: a share of 0.25 gives 0.25, so the patch runs from 0.25 to 0.75
        // across the cell.
        const double halfWidth = std::sqrt(std::clamp(patch.share, 0.0, 1.0)) / 2.0;
        const double latCentre = -layout_.latitudeLimit + (iv + 0.5) * layout_.cellLat;
        if (std::fabs(u - cellU - 0.5) < halfWidth && std::fabs(lat - latCentre) < patchLatHalf_[patchIndex])
            return colours::patch(patch.colour);
    }
    return FixtureSphere::isBlackCell(iu, iv) ? colours::kFixtureBlack : colours::kFixtureWhite;
}

Rgb SceneTracer::environmentColour(Vec3 point) const
{
    const cv::Mat &texture = scene_.environment->texture;
    if (texture.empty() || texture.type() != CV_8UC3)
        return scene_.background;
    double lon, lat;
    sphereAngles(point, &lon, &lat);
    // Texel centres lie half a texel in, hence the 0.5. Longitude -180 gives u = -0.5, which
    // blends the last and first columns equally and hides the seam.
    const double u = (lon + kPi) / (2.0 * kPi) * texture.cols - 0.5;
    // Rows do not wrap, so positions beyond the outermost row centres near the poles repeat that
    // row.
    const double v = std::clamp((kPi / 2.0 - lat) / kPi * texture.rows - 0.5, 0.0, texture.rows - 1.0);
    // floor is needed because a plain cast would turn -0.5 into 0 and make the weight fu negative.
    const int u0 = static_cast<int>(std::floor(u));
    const int v0 = std::min(static_cast<int>(v), texture.rows - 1);
    const int v1 = std::min(v0 + 1, texture.rows - 1);
    const double fu = u - u0;
    const double fv = v - v0;
    const int c0 = wrapIndex(u0, texture.cols);
    const int c1 = wrapIndex(u0 + 1, texture.cols);
    double bgr[3] = {0.0, 0.0, 0.0};
    const cv::Vec3b &p00 = texture.at<cv::Vec3b>(v0, c0);
    const cv::Vec3b &p01 = texture.at<cv::Vec3b>(v0, c1);
    const cv::Vec3b &p10 = texture.at<cv::Vec3b>(v1, c0);
    const cv::Vec3b &p11 = texture.at<cv::Vec3b>(v1, c1);
    for (int ch = 0; ch < 3; ++ch)
        bgr[ch] = (1 - fv) * ((1 - fu) * p00[ch] + fu * p01[ch]) + fv * ((1 - fu) * p10[ch] + fu * p11[ch]);
    // The texture stores blue first, so the channels are swapped here.
    return {bgr[2], bgr[1], bgr[0]};
}

SurfaceHit SceneTracer::trace(Vec3 origin, Vec3 direction) const
{
    SurfaceHit hit;
    hit.colour = scene_.background;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < static_cast<int>(frames_.size()); ++i) {
        double t;
        bool front;
        // The strict comparison keeps the earlier candidate on a tie: the lower board index, then
        // the fixture, then the environment.
        if (hitBoard(i, origin, direction, &t, &front) && t < best) {
            best = t;
            hit.kind = front ? SurfaceHit::Kind::BoardFront : SurfaceHit::Kind::BoardBack;
            hit.index = i;
        }
    }
    double t;
    if (scene_.fixture && hitSphere(scene_.fixture->radiusMm, origin, direction, &t) && t < best) {
        best = t;
        hit.kind = SurfaceHit::Kind::Fixture;
        hit.index = -1;
    }
    if (scene_.environment && hitSphere(scene_.environment->radiusMm, origin, direction, &t) && t < best) {
        best = t;
        hit.kind = SurfaceHit::Kind::Environment;
        hit.index = -1;
    }
    // A miss returns the background colour with distance 0, so callers must look at kind before
    // using the distance.
    if (hit.kind == SurfaceHit::Kind::None)
        return hit;
    hit.distance = best;
    const Vec3 point = origin + best * direction;
    switch (hit.kind) {
    case SurfaceHit::Kind::BoardFront: hit.colour = boardColour(hit.index, point); break;
    case SurfaceHit::Kind::BoardBack: hit.colour = colours::kBoardBack; break;
    case SurfaceHit::Kind::Fixture: hit.colour = fixtureColour(point); break;
    case SurfaceHit::Kind::Environment: hit.colour = environmentColour(point); break;
    case SurfaceHit::Kind::None: break;
    }
    return hit;
}

bool SceneTracer::isBlocked(Vec3 origin, Vec3 target, int skipBoard) const
{
    const Vec3 offset = target - origin;
    const double length = norm(offset);
    const Vec3 direction = (1.0 / length) * offset;
    // The slack keeps the surface that carries the target from blocking it through rounding. At
    // length 1000 the limit is 999.999998.
    const double limit = length * (1.0 - 1e-9) - 1e-6;
    for (int i = 0; i < static_cast<int>(frames_.size()); ++i) {
        double t;
        bool front;
        // Passing -1 as skipBoard tests all boards, since no index matches it.
        if (i != skipBoard && hitBoard(i, origin, direction, &t, &front) && t < limit)
            return true;
    }
    double t;
    if (scene_.fixture && hitSphere(scene_.fixture->radiusMm, origin, direction, &t) && t < limit)
        return true;
    if (scene_.environment && hitSphere(scene_.environment->radiusMm, origin, direction, &t) && t < limit)
        return true;
    return false;
}

} // namespace rigrender
