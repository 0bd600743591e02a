/*
 * Builds a single-camera rig from a KnownCamera and uses that one model to place boards, to test
 * that they fit and to draw them, so the true corners match the rendered picture. BoardAt turns a
 * pixel into a viewing ray and sets a board on it; Fits projects the board's outline back to
 * pixels; Covering alternates the two until a pose is accepted. The boards it returns can be
 * passed to Render for the image and, one at a time, to Corners for the truth. The rig is built
 * once in the constructor, and the methods only read it.
 */
#include "RigViews.h"

#include <algorithm>
#include <cmath>

namespace camgeomtest {

namespace {

// The choice does not alter a board's size in the image: BoardAt moves the board away in
// proportion to its extent.
constexpr double kSquareMm = 50.0;

rigrender::Rig RigOf(const KnownCamera &c)
{
    rigrender::CameraSpec spec;
    spec.width = c.width;
    spec.height = c.height;
    spec.lens = rigrender::LensType::Rectilinear;
    spec.linearity = 1.0;
    spec.rho1 = c.k1;
    spec.rho2 = c.k2;
    spec.focalPx = c.focal;
    spec.aspect = c.aspect;
    spec.principalDx = c.dx;
    spec.principalDy = c.dy;
    return rigrender::Rig::fromSpecs({spec});
}

} // namespace

BoardViews::BoardViews(const KnownCamera &camera) : m_camera(camera), m_rig(RigOf(camera)) {}

// The distance comes from the pinhole relation pixels = focal * extent / distance, solved for
// share * width pixels. With focal 1000, width 1920, share 0.5 and an extent of 500 mm it is 1000
// * 500 / 960, about 521 mm. Tilt and distortion are left out of this, so the final size is
// approximate and `share` must not be zero.
rigrender::Chessboard BoardViews::BoardAt(double u, double v, double share, double tilt, double tiltAxis,
                                          double spin) const
{
    rigrender::Chessboard board;
    board.squareMm = kSquareMm;
    rigrender::Vec3 origin, direction;
    // A pixel for which the lens gives no ray falls back to the principal point.
    if (!m_rig.cameras[0].rayOf({u, v}, &origin, &direction))
        m_rig.cameras[0].rayOf({m_camera.Cx(), m_camera.Cy()}, &origin, &direction);
    // `cols` counts inner corners, so there is one more square than that across the board, plus a
    // margin on both sides.
    const double extent = (board.cols + 1) * board.squareMm + 2 * board.margin();
    const double distance = m_camera.focal * extent / (share * m_camera.width);
    board.placeFacing(origin + distance * direction, origin, tilt, tiltAxis, spin);
    return board;
}

bool BoardViews::Fits(const rigrender::Chessboard &board, double margin) const
{
    const double s = board.squareMm;
    // The board's origin is its first inner corner, so the outline starts one square and a margin
    // before it. With 9 columns the squares run from -50 to 450 mm.
    const double x0 = -s - board.margin(), x1 = board.cols * s + board.margin();
    const double y0 = -s - board.margin(), y1 = board.rows * s + board.margin();
    const rigrender::Mat3 r = board.rotation();
    const rigrender::RigCamera &camera = m_rig.cameras[0];
    // Distortion bends the straight edges, so 21 points along each side are tested, not just the
    // four corners.
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        for (const rigrender::Vec3 p : {rigrender::Vec3{x0 + t * (x1 - x0), y0, 0}, rigrender::Vec3{x0 + t * (x1 - x0), y1, 0},
                                        rigrender::Vec3{x0, y0 + t * (y1 - y0), 0}, rigrender::Vec3{x1, y0 + t * (y1 - y0), 0}}) {
            rigrender::Vec2 pixel;
            if (!camera.imageOf(r * p + board.translation, &pixel))
                return false;
            if (pixel.x < margin || pixel.y < margin || pixel.x > m_camera.width - 1 - margin
                || pixel.y > m_camera.height - 1 - margin)
                return false;
        }
    }
    return true;
}

std::vector<rigrender::Chessboard> BoardViews::Covering(int count) const
{
    // Order matters: a small `count` takes only the first entries, which begin with large central
    // boards.
    struct Spec {
        double u, v, share, tilt, tiltAxis, spin;
    };
    // Positions as shares of the image size from its centre; sizes as shares of its width.
    const Spec specs[] = {
        {0.0, 0.0, 0.95, 7, 45, 0},     {0.0, 0.0, 0.92, 15, 130, 3},    {-0.3, -0.3, 0.45, 30, 35, 5},
        {0.3, -0.3, 0.45, 30, 145, -5}, {-0.3, 0.3, 0.45, 30, -35, -4},  {0.3, 0.3, 0.45, 30, -145, 6},
        {0.0, -0.3, 0.5, 35, 0, 2},     {0.0, 0.3, 0.5, 35, 180, -2},    {-0.3, 0.0, 0.5, 35, 90, 8},
        {0.3, 0.0, 0.5, 35, -90, -8},   {-0.4, -0.38, 0.25, 20, 45, 10}, {0.4, -0.38, 0.25, 20, 135, -10},
        {-0.4, 0.38, 0.25, 20, -45, 12}, {0.4, 0.38, 0.25, 20, -135, -12}, {0.0, 0.0, 0.3, 40, 15, 0},
        {0.0, 0.0, 0.65, 40, 90, 15},   {-0.2, 0.1, 0.7, 35, 55, -6},    {0.2, -0.1, 0.7, 35, -125, 4},
        {-0.42, 0.0, 0.28, 30, 100, 0}, {0.42, 0.0, 0.28, 30, -80, 0},   {0.0, -0.4, 0.28, 30, 20, 0},
        {0.0, 0.4, 0.28, 30, 200, 0},   {0.15, 0.15, 0.6, 14, 45, 20},   {-0.15, -0.15, 0.6, 14, 225, -20},
    };
    const KnownCamera &c = m_camera;
    std::vector<rigrender::Chessboard> boards;
    for (const Spec &s : specs) {
        if (static_cast<int>(boards.size()) == count)
            break;
        // Pull the board towards the centre, then shrink it, until it fits.
        for (double pull = 1.0, share = s.share; share > 0.1; pull *= 0.9, share *= 0.95) {
            // Each retry reduces both values, so a spec at 0.25 is tried next with share 0.2375
            // and its offset cut to 90 percent. Once the share reaches 0.1 the spec is dropped, so
            // the result can hold fewer than `count` boards.
            const rigrender::Chessboard board = BoardAt(c.Cx() + s.u * pull * c.width, c.Cy() + s.v * pull * c.height,
                                                        share, s.tilt, s.tiltAxis, s.spin);
            if (Fits(board, 4.0)) {
                boards.push_back(board);
                break;
            }
        }
    }
    return boards;
}

cv::Mat BoardViews::Render(const std::vector<rigrender::Chessboard> &boards, uint64_t seed) const
{
    rigrender::Scene scene;
    scene.boards = boards;
    rigrender::RenderSettings settings;
    settings.samples = 2; // 8 x 8 where the first samples differ: at every edge of the boards
    settings.edgeSamples = 8;
    settings.seed = seed;
    return rigrender::renderImage(m_rig, 0, scene, settings);
}

std::vector<cv::Point2d> BoardViews::Corners(const rigrender::Chessboard &board) const
{
    // The scene holds this board alone, so its truth is at index 0 and other boards in a
    // photograph play no part.
    rigrender::Scene scene;
    scene.boards = {board};
    const rigrender::SceneTruth truth = rigrender::computeTruth(m_rig, scene);
    std::vector<cv::Point2d> corners;
    // A corner with no image position becomes NaN instead of being skipped, which keeps indices
    // matched to corners.
    for (const std::optional<rigrender::Vec2> &p : truth.boards[0].imagePoints[0])
        corners.emplace_back(p ? p->x : NAN, p ? p->y : NAN);
    return corners;
}

bool WriteJpeg(const std::string &path, const cv::Mat &image)
{
    return rigrender::writeImageFile(path, image, rigrender::ImageFileType::Jpeg, 95).ok;
}

} // namespace camgeomtest
