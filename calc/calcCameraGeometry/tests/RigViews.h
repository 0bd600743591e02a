#pragma once

// Chessboard photographs of one known pinhole camera with radial distortion (k1, k2), rendered
// by the rig renderer, with the true image position of every inner corner.

#include <rigrender/RigRender.h>

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace camgeomtest {

struct KnownCamera {
    int width = 1920;
    int height = 1080;
    double focal = 1000.0; // horizontal, pixels
    double aspect = 1.0;   // vertical over horizontal focal length
    double k1 = 0.0;
    double k2 = 0.0;
    double dx = 0.0; // principal point offset from the image centre
    double dy = 0.0;

    double Fx() const { return focal; }
    double Fy() const { return focal * aspect; }
    double Cx() const { return (width - 1) / 2.0 + dx; }
    double Cy() const { return (height - 1) / 2.0 + dy; }
};

class BoardViews
{
public:
    explicit BoardViews(const KnownCamera &camera);

    const KnownCamera &Camera() const { return m_camera; }
    // A 9 x 6 board of `share` x the image width centred near pixel (u, v), facing the camera,
    // then tilted by `tilt` degrees about an in-plane axis at `tiltAxis` and spun by `spin`.
    rigrender::Chessboard BoardAt(double u, double v, double share, double tilt, double tiltAxis, double spin) const;
    // Whether the whole board with its margin lies in the image, `margin` pixels inside its edges.
    bool Fits(const rigrender::Chessboard &board, double margin) const;
    // `count` boards covering the image: large, medium and small, at the centre, the edges and
    // the corners, tilted up to 40 degrees; each fits.
    std::vector<rigrender::Chessboard> Covering(int count) const;
    // The photograph of the boards (8-bit BGR), blurred and noisy as a camera's.
    cv::Mat Render(const std::vector<rigrender::Chessboard> &boards, uint64_t seed) const;
    // True image positions of a board's inner corners, row by row.
    std::vector<cv::Point2d> Corners(const rigrender::Chessboard &board) const;

private:
    KnownCamera m_camera;
    rigrender::Rig m_rig;
};

bool WriteJpeg(const std::string &path, const cv::Mat &image);

} // namespace camgeomtest
