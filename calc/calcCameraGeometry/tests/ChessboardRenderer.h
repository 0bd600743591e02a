#pragma once

// Chessboard photographs rendered for a known pinhole camera with radial distortion k1..k3 (no
// tangential terms), with the true image position of every inner corner.

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace camgeomtest {

struct PinholeCamera {
    double fx = 1000.0, fy = 1000.0, cx = 960.0, cy = 540.0;
    double k1 = 0.0, k2 = 0.0, k3 = 0.0;
    int width = 1920, height = 1080;

    cv::Matx33d Matrix() const { return {fx, 0, cx, 0, fy, cy, 0, 0, 1}; }
    // OpenCV's (k1, k2, p1, p2, k3).
    cv::Mat DistCoeffs() const { return (cv::Mat_<double>(1, 5) << k1, k2, 0.0, 0.0, k3); }
    // Distorted normalised radius of an undistorted one.
    double Distort(double r) const;
    // The undistorted radius where the lens curve stops rising (20 when it rises that far).
    double RisingLimit() const;
    // Undistorted normalised coordinates seen at pixel position (u, v), on the rising branch up to
    // `limit`; false where the lens curve does not reach that far.
    bool Unproject(double u, double v, double limit, cv::Point2d &normalised) const;
    // The same from a nearby estimate of the ray, by a few Newton steps.
    cv::Point2d RefineRay(double u, double v, cv::Point2d estimate) const;
    // The camera scaled to another image size (focal lengths and principal point with it).
    PinholeCamera Scaled(double factor) const;
};

// Inner corners across and down; the squares reach one square beyond the corners and a white
// margin of `border` squares surrounds them. Board units are squares.
struct Chessboard {
    int cornersX = 9;
    int cornersY = 6;
    double border = 1.0;

    std::vector<cv::Point3f> ObjectPoints() const;
};

// Board frame (x along a row of corners, y down the columns, z = 0) to camera frame.
struct BoardPose {
    cv::Vec3d rvec;
    cv::Vec3d tvec;
};

struct RenderOptions {
    int supersampling = 8; // samples per pixel side where a pixel straddles an edge
    double noiseSigma = 1.5;
    uint32_t seed = 1;
    uint8_t black = 30;
    uint8_t white = 225;
    uint8_t background = 120;
};

class ChessboardRenderer
{
public:
    explicit ChessboardRenderer(const PinholeCamera &camera);

    const PinholeCamera &Camera() const { return m_camera; }
    // An 8-bit grey image of the boards (the nearest one where they overlap).
    cv::Mat Render(const std::vector<BoardPose> &boards, const Chessboard &board, const RenderOptions &options) const;
    // True image positions of the inner corners, row by row.
    std::vector<cv::Point2d> Corners(const BoardPose &pose, const Chessboard &board) const;
    // True when the whole board with its margin lies inside the image, away from its edges by `margin` pixels.
    bool Fits(const BoardPose &pose, const Chessboard &board, double margin) const;

private:
    cv::Point2d CornerRay(int x, int y) const;

    PinholeCamera m_camera;
    double m_limit;
    int m_gridWidth;
    std::vector<cv::Point2f> m_cornerRays; // undistorted rays of the pixel corners, (W + 1) x (H + 1)
};

// A board of `share` x the image width, centred near pixel (u, v), tilted about the board's x and
// y axes and turned in its plane (degrees).
BoardPose PoseAt(const PinholeCamera &camera, const Chessboard &board, double u, double v, double share,
                 double tiltX, double tiltY, double turn);

// `count` views that cover the image: large, medium and small boards at the centre, the edges and
// the corners, tilted up to 40 degrees; each fits inside the image.
std::vector<BoardPose> CoveringViews(const ChessboardRenderer &renderer, const Chessboard &board, int count);

bool WriteJpeg(const std::string &path, const cv::Mat &image, int quality = 95);

} // namespace camgeomtest
