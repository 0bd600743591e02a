/*
 * Renders grey pictures of flat chessboards through a pinhole camera with radial distortion, and
 * computes where the corners fall in them. The renderer's constructor unprojects the pixel corners
 * once into a table of rays; Render intersects these with the board planes and supersamples only
 * pixels whose four corners disagree. Lengths are in board squares with the origin at the first
 * inner corner, so poses, object points and cells share one unit. PoseAt turns a wanted image
 * position, size and tilt into a pose, and CoveringViews keeps the poses that Fits accepts.
 */
#include "ChessboardRenderer.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace camgeomtest {

namespace {

constexpr int kBackground = -1;
constexpr int kMargin = 0;

// A board hit: which board, which cell, and the depth along the ray.
struct Hit {
    // The defaults describe a miss, and the infinite depth lets the first board hit win. Equality
    // leaves depth out: neighbouring rays on one slanted square differ in depth but not in shade.
    int board = -1;
    int cell = kBackground;
    double depth = std::numeric_limits<double>::infinity();
    bool operator==(const Hit &o) const { return board == o.board && cell == o.cell; }
};

class Scene
{
public:
    Scene(const std::vector<BoardPose> &poses, const Chessboard &board, const RenderOptions &options)
        : m_board(board), m_options(options)
    {
        for (const BoardPose &pose : poses) {
            cv::Matx33d r;
            cv::Rodrigues(pose.rvec, r);
            // Board points have z = 0, so the third rotation column drops out and the matrix takes
            // (x, y, 1) to camera coordinates. Its inverse takes a viewing ray back to the board
            // plane.
            const cv::Matx33d h(r(0, 0), r(0, 1), pose.tvec[0], r(1, 0), r(1, 1), pose.tvec[1], r(2, 0), r(2, 1),
                                pose.tvec[2]);
            m_toBoard.push_back(h.inv());
        }
    }

    Hit HitOf(cv::Point2d ray) const
    {
        Hit best;
        for (size_t b = 0; b < m_toBoard.size(); ++b) {
            const cv::Vec3d p = m_toBoard[b] * cv::Vec3d(ray.x, ray.y, 1.0);
            if (p[2] <= 0.0)
                continue; // behind the camera
            // The third component is the reciprocal of the depth: p = (1, 0.5, 0.25) means board
            // point (4, 2) at depth 4. The nearest board wins, so overlapping boards hide each
            // other correctly whatever their order.
            const double depth = 1.0 / p[2];
            const int cell = CellOf(p[0] / p[2], p[1] / p[2]);
            if (cell != kBackground && depth < best.depth)
                best = {static_cast<int>(b), cell, depth};
        }
        return best;
    }

    double Shade(const Hit &hit) const
    {
        if (hit.cell == kBackground)
            return m_options.background;
        if (hit.cell == kMargin)
            return m_options.white;
        // Undoes the numbering of CellOf. With 9 corners a row has 10 squares, so cell 12 is index
        // 11: column 1, row 1, an even sum and therefore black, like the first square.
        const int index = hit.cell - 1;
        const int column = index % (m_board.cornersX + 1);
        const int row = index / (m_board.cornersX + 1);
        return (column + row) % 2 == 0 ? m_options.black : m_options.white;
    }

private:
    // 0 margin, 1 + square index, or background.
    int CellOf(double x, double y) const
    {
        const double b = m_board.border;
        // The squares reach one unit beyond the outer inner corners, from -1 to cornersX, and the
        // margin adds its border outside that. The negated test also sends NaN to the background.
        if (!(x >= -1.0 - b && x < m_board.cornersX + b && y >= -1.0 - b && y < m_board.cornersY + b))
            return kBackground;
        if (x < -1.0 || x >= m_board.cornersX || y < -1.0 || y >= m_board.cornersY)
            return kMargin;
        const int column = static_cast<int>(std::floor(x)) + 1;
        const int row = static_cast<int>(std::floor(y)) + 1;
        return 1 + column + row * (m_board.cornersX + 1);
    }

    Chessboard m_board;
    RenderOptions m_options;
    std::vector<cv::Matx33d> m_toBoard;
};

} // namespace

double PinholeCamera::Distort(double r) const
{
    const double r2 = r * r;
    return r * (1.0 + k1 * r2 + k2 * r2 * r2 + k3 * r2 * r2 * r2);
}

// Walks the distortion curve in steps of 0.001 to the last radius where it still rises; beyond it
// two radii share one distorted radius and the inverse is ambiguous. With k1 = -0.28 alone the
// slope 1 - 0.84 r² vanishes near r = 1.091. A curve that keeps rising gives 20.
double PinholeCamera::RisingLimit() const
{
    double previous = Distort(0.0);
    for (double r = 1e-3; r < 20.0; r += 1e-3) {
        const double value = Distort(r);
        if (value <= previous)
            return r - 1e-3;
        previous = value;
    }
    return 20.0;
}

// Distortion moves a point along its radius only, so solving for one radius is enough and the
// direction is kept. A false return leaves the output untouched. The centre is answered early, as
// the final scaling divides by rd.
bool PinholeCamera::Unproject(double u, double v, double limit, cv::Point2d &normalised) const
{
    const double xd = (u - cx) / fx;
    const double yd = (v - cy) / fy;
    const double rd = std::hypot(xd, yd);
    if (rd == 0.0) {
        normalised = {0.0, 0.0};
        return true;
    }
    if (Distort(limit) < rd)
        return false;
    // Safeguarded Newton on the rising branch [0, limit].
    double lo = 0.0;
    // After the check above, the root lies between 0 and limit, and each step narrows that
    // bracket. A Newton step that leaves it, or a slope that is not positive, is replaced by the
    // midpoint, so the search cannot run off the rising branch.
    double hi = limit;
    double r = std::min(rd, limit);
    for (int i = 0; i < 100; ++i) {
        const double value = Distort(r) - rd;
        if (value > 0.0)
            hi = r;
        else
            lo = r;
        const double r2 = r * r;
        const double slope = 1.0 + 3.0 * k1 * r2 + 5.0 * k2 * r2 * r2 + 7.0 * k3 * r2 * r2 * r2;
        double next = slope > 0.0 ? r - value / slope : 0.5 * (lo + hi);
        if (std::fabs(next - r) <= 1e-14)
            break;
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        r = next;
    }
    normalised = {xd * r / rd, yd * r / rd};
    return true;
}

// Three unguarded Newton steps, which need a start close to the answer, such as a ray interpolated
// between pixel corners. Only the estimate's length is used; the direction comes from the pixel.
cv::Point2d PinholeCamera::RefineRay(double u, double v, cv::Point2d estimate) const
{
    const double xd = (u - cx) / fx;
    const double yd = (v - cy) / fy;
    const double rd = std::hypot(xd, yd);
    if (rd == 0.0)
        return {0.0, 0.0};
    double r = std::hypot(estimate.x, estimate.y);
    for (int i = 0; i < 3; ++i) {
        const double r2 = r * r;
        const double slope = 1.0 + 3.0 * k1 * r2 + 5.0 * k2 * r2 * r2 + 7.0 * k3 * r2 * r2 * r2;
        r -= (Distort(r) - rd) / slope;
    }
    return {xd * r / rd, yd * r / rd};
}

PinholeCamera PinholeCamera::Scaled(double factor) const
{
    PinholeCamera c = *this;
    c.fx *= factor;
    c.fy *= factor;
    // Pixel centres lie at whole coordinates, so the image begins at -0.5 and scaling must be
    // about that edge: cx = 959.5 at factor 0.5 becomes 960 * 0.5 - 0.5 = 479.5. The distortion
    // coefficients act on normalised coordinates and stay as they are.
    c.cx = (cx + 0.5) * factor - 0.5;
    c.cy = (cy + 0.5) * factor - 0.5;
    c.width = static_cast<int>(std::lround(width * factor));
    c.height = static_cast<int>(std::lround(height * factor));
    return c;
}

std::vector<cv::Point3f> Chessboard::ObjectPoints() const
{
    std::vector<cv::Point3f> points;
    for (int i = 0; i < cornersY; ++i)
        for (int j = 0; j < cornersX; ++j)
            points.emplace_back(static_cast<float>(j), static_cast<float>(i), 0.0f);
    return points;
}

// Entry (x, y) is the upper left corner of pixel (x, y), hence one more column and row than the
// image has. NaN marks corners the lens model cannot reach, which Render has to test for.
ChessboardRenderer::ChessboardRenderer(const PinholeCamera &camera)
    : m_camera(camera), m_limit(camera.RisingLimit()), m_gridWidth(camera.width + 1),
      m_cornerRays(static_cast<size_t>(camera.width + 1) * (camera.height + 1))
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    cv::parallel_for_(cv::Range(0, camera.height + 1), [&](const cv::Range &rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            for (int x = 0; x <= camera.width; ++x) {
                cv::Point2d ray;
                cv::Point2f &slot = m_cornerRays[static_cast<size_t>(y) * m_gridWidth + x];
                slot = m_camera.Unproject(x - 0.5, y - 0.5, m_limit, ray) ? cv::Point2f(ray) : cv::Point2f(nan, nan);
            }
        }
    });
}

cv::Point2d ChessboardRenderer::CornerRay(int x, int y) const
{
    return cv::Point2d(m_cornerRays[static_cast<size_t>(y) * m_gridWidth + x]);
}

cv::Mat ChessboardRenderer::Render(const std::vector<BoardPose> &boards, const Chessboard &board,
                                   const RenderOptions &options) const
{
    const Scene scene(boards, board, options);
    const int w = m_camera.width;
    const int h = m_camera.height;
    cv::Mat_<double> shade(h, w);
    cv::parallel_for_(cv::Range(0, h), [&](const cv::Range &rows) {
        std::vector<Hit> upper(w + 1);
        std::vector<Hit> lower(w + 1);
        auto hitsOfRow = [&](int y, std::vector<Hit> &hits) {
            for (int x = 0; x <= w; ++x) {
                const cv::Point2f ray = m_cornerRays[static_cast<size_t>(y) * m_gridWidth + x];
                hits[x] = std::isnan(ray.x) ? Hit() : scene.HitOf(ray);
            }
        };
        // Each strip of rows traces its own first line, so strips do not depend on one another.
        // Within a strip the lower line becomes the next upper one by the swap, and no line is
        // traced twice.
        hitsOfRow(rows.start, upper);
        const int n = options.supersampling;
        for (int y = rows.start; y < rows.end; ++y) {
            hitsOfRow(y + 1, lower);
            for (int x = 0; x < w; ++x) {
                const Hit &a = upper[x];
                // Four equal hits are taken as a pixel of one shade, which spares most of the
                // sampling. The rest are edges between squares, margin, background or boards.
                if (a == upper[x + 1] && a == lower[x] && a == lower[x + 1]) {
                    shade(y, x) = scene.Shade(a);
                    continue;
                }
                const cv::Point2d r00 = CornerRay(x, y);
                const cv::Point2d r10 = CornerRay(x + 1, y);
                const cv::Point2d r01 = CornerRay(x, y + 1);
                const cv::Point2d r11 = CornerRay(x + 1, y + 1);
                // A single NaN makes the sum NaN, so one test covers the four corners. Where a
                // corner is out of reach, interpolation has no meaning and each sample is solved
                // in full.
                const bool interpolated = !std::isnan(r00.x + r10.x + r01.x + r11.x);
                double sum = 0.0;
                for (int sy = 0; sy < n; ++sy) {
                    for (int sx = 0; sx < n; ++sx) {
                        // Samples sit at the centres of an n x n grid: n = 4 gives 0.125, 0.375,
                        // 0.625 and 0.875 of the pixel.
                        const double fu = (sx + 0.5) / n;
                        const double fv = (sy + 0.5) / n;
                        const double u = x - 0.5 + fu;
                        const double v = y - 0.5 + fv;
                        cv::Point2d ray;
                        bool seen = true;
                        if (interpolated) {
                            const cv::Point2d estimate = (1 - fv) * ((1 - fu) * r00 + fu * r10) + fv * ((1 - fu) * r01 + fu * r11);
                            ray = m_camera.RefineRay(u, v, estimate);
                        } else {
                            seen = m_camera.Unproject(u, v, m_limit, ray);
                        }
                        sum += seen ? scene.Shade(scene.HitOf(ray)) : options.background;
                    }
                }
                shade(y, x) = sum / (n * n);
            }
            std::swap(upper, lower);
        }
    });

    // Noise is drawn after the parallel part, row by row from one generator, so a seed gives the
    // same picture however the strips were divided among threads.
    std::mt19937 generator(options.seed);
    std::normal_distribution<double> noise(0.0, options.noiseSigma);
    cv::Mat image(h, w, CV_8UC1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.at<uint8_t>(y, x) = cv::saturate_cast<uint8_t>(shade(y, x) + noise(generator));
    return image;
}

std::vector<cv::Point2d> ChessboardRenderer::Corners(const BoardPose &pose, const Chessboard &board) const
{
    std::vector<cv::Point3d> object;
    for (const cv::Point3f &p : board.ObjectPoints())
        object.emplace_back(p);
    std::vector<cv::Point2d> image;
    cv::projectPoints(object, pose.rvec, pose.tvec, cv::Mat(m_camera.Matrix()), m_camera.DistCoeffs(), image);
    return image;
}

bool ChessboardRenderer::Fits(const BoardPose &pose, const Chessboard &board, double margin) const
{
    // The outline of the margin, sampled along its four sides.
    const double x0 = -1.0 - board.border;
    const double x1 = board.cornersX + board.border;
    const double y0 = -1.0 - board.border;
    const double y1 = board.cornersY + board.border;
    std::vector<cv::Point3d> outline;
    // Lens distortion bends the straight sides, so the corners alone could lie inside the image
    // while a side bulges out; 21 points a side follow the curve.
    for (int i = 0; i <= 20; ++i) {
        const double s = i / 20.0;
        outline.emplace_back(x0 + s * (x1 - x0), y0, 0.0);
        outline.emplace_back(x0 + s * (x1 - x0), y1, 0.0);
        outline.emplace_back(x0, y0 + s * (y1 - y0), 0.0);
        outline.emplace_back(x1, y0 + s * (y1 - y0), 0.0);
    }
    cv::Matx33d r;
    cv::Rodrigues(pose.rvec, r);
    std::vector<cv::Point3d> inCamera;
    for (const cv::Point3d &p : outline) {
        const cv::Vec3d q = r * cv::Vec3d(p.x, p.y, p.z) + pose.tvec;
        if (q[2] <= 0.0)
            return false;
        // Beyond the lens curve's rising branch the projection folds back: refuse those views.
        if (std::hypot(q[0] / q[2], q[1] / q[2]) > m_limit)
            return false;
        inCamera.emplace_back(q[0], q[1], q[2]);
    }
    std::vector<cv::Point2d> image;
    // The points are already in camera coordinates, so rotation and translation are zero here.
    cv::projectPoints(inCamera, cv::Vec3d(), cv::Vec3d(), cv::Mat(m_camera.Matrix()), m_camera.DistCoeffs(), image);
    for (const cv::Point2d &p : image)
        if (p.x < margin || p.y < margin || p.x > m_camera.width - 1 - margin || p.y > m_camera.height - 1 - margin)
            return false;
    return true;
}

BoardPose PoseAt(const PinholeCamera &camera, const Chessboard &board, double u, double v, double share, double tiltX,
                 double tiltY, double turn)
{
    cv::Point2d ray;
    if (!camera.Unproject(u, v, camera.RisingLimit(), ray))
        ray = {0.0, 0.0};
    const double extent = board.cornersX + 1.0 + 2.0 * board.border;
    // Solves fx * extent / distance = share * width. With fx = 900, width 1280, an extent of 12
    // squares and share 0.5 the distance is 900 * 12 / 640 = 16.875 squares. It holds for an
    // untilted board before distortion, so the share is approximate.
    const double distance = camera.fx * extent / (share * camera.width);
    const cv::Vec3d centre = distance * cv::Vec3d(ray.x, ray.y, 1.0);
    const double deg = CV_PI / 180.0;
    cv::Matx33d rx, ry, rz;
    cv::Rodrigues(cv::Vec3d(tiltX * deg, 0, 0), rx);
    cv::Rodrigues(cv::Vec3d(0, tiltY * deg, 0), ry);
    cv::Rodrigues(cv::Vec3d(0, 0, turn * deg), rz);
    // Applied from right to left: tilt about x, then about y, and last the turn in the image
    // plane.
    const cv::Matx33d r = rz * ry * rx;
    const cv::Vec3d boardCentre((board.cornersX - 1) / 2.0, (board.cornersY - 1) / 2.0, 0.0);
    BoardPose pose;
    cv::Rodrigues(r, pose.rvec);
    // Places the middle of the corner grid, not its first corner, on the ray: a 9 x 6 board turns
    // about (4, 2.5).
    pose.tvec = centre - r * boardCentre;
    return pose;
}

// Returns at most count views and at most the 24 of the table; a view that fits at no size is
// dropped, so the result can be shorter than asked. The table's order matters, since a small count
// takes only its beginning.
std::vector<BoardPose> CoveringViews(const ChessboardRenderer &renderer, const Chessboard &board, int count)
{
    const PinholeCamera &c = renderer.Camera();
    struct Spec {
        double u, v, share, tiltX, tiltY, turn;
    };
    // Positions as shares of the image size from its centre; sizes as shares of its width.
    const Spec specs[] = {
        {0.0, 0.0, 0.95, 5, -5, 0},      {0.0, 0.0, 0.92, -10, 12, 3},   {-0.3, -0.3, 0.45, 25, -20, 5},
        {0.3, -0.3, 0.45, 25, 20, -5},   {-0.3, 0.3, 0.45, -25, -20, -4}, {0.3, 0.3, 0.45, -25, 20, 6},
        {0.0, -0.3, 0.5, 35, 0, 2},      {0.0, 0.3, 0.5, -35, 0, -2},    {-0.3, 0.0, 0.5, 0, -35, 8},
        {0.3, 0.0, 0.5, 0, 35, -8},      {-0.4, -0.38, 0.25, 15, 15, 10}, {0.4, -0.38, 0.25, 15, -15, -10},
        {-0.4, 0.38, 0.25, -15, 15, 12}, {0.4, 0.38, 0.25, -15, -15, -12}, {0.0, 0.0, 0.3, 40, 10, 0},
        {0.0, 0.0, 0.65, 0, 40, 15},     {-0.2, 0.1, 0.7, 20, 30, -6},   {0.2, -0.1, 0.7, -20, -30, 4},
        {-0.42, 0.0, 0.28, 10, -30, 0},  {0.42, 0.0, 0.28, -10, 30, 0},  {0.0, -0.4, 0.28, 30, 10, 0},
        {0.0, 0.4, 0.28, -30, -10, 0},   {0.15, 0.15, 0.6, 10, 10, 20},  {-0.15, -0.15, 0.6, -10, -10, -20},
    };
    std::vector<BoardPose> views;
    for (const Spec &s : specs) {
        if (static_cast<int>(views.size()) == count)
            break;
        // Pull the board towards the centre, then shrink it, until it fits.
        for (double pull = 1.0, share = s.share; share > 0.1; pull *= 0.9, share *= 0.95) {
            // The third try has 0.81 of the offset and 0.9025 of the size. Tilts are kept
            // throughout, so the variety of angles survives the shrinking.
            const BoardPose pose = PoseAt(c, board, c.cx + s.u * pull * c.width, c.cy + s.v * pull * c.height, share,
                                          s.tiltX, s.tiltY, s.turn);
            if (renderer.Fits(pose, board, 4.0)) {
                views.push_back(pose);
                break;
            }
        }
    }
    return views;
}

bool WriteJpeg(const std::string &path, const cv::Mat &image, int quality)
{
    return cv::imwrite(path, image, {cv::IMWRITE_JPEG_QUALITY, quality});
}

} // namespace camgeomtest
