/*
 * Builds a test pattern from sines of longitude and latitude, and scores a panorama against it by
 * PSNR. The generator and the sampler share one pixel-centre mapping between angles and texels, so
 * a change to one must be made in the other. The comparison turns each covered output pixel into a
 * direction, samples the texture there and accumulates squared errors.
 */
#include "SphereTexture.h"

#include <algorithm>
#include <cmath>

namespace stitchtest {

namespace {

constexpr double kPi = 3.141592653589793;

double luma_of(const cv::Vec3d &bgr)
{
    return 0.114 * bgr[0] + 0.587 * bgr[1] + 0.299 * bgr[2];
}

} // namespace

cv::Mat sphere_texture(int width, int detail)
{
    cv::Mat texture(width / 2, width, CV_8UC3);
    // An integer detail gives whole periods around the circle, so the pattern meets itself at
    // longitude -pi and pi without a seam.
    const double f = detail;
    for (int row = 0; row < texture.rows; ++row)
        for (int col = 0; col < texture.cols; ++col) {
            const double lon = -kPi + (col + 0.5) * 2 * kPi / texture.cols;
            const double lat = kPi / 2 - (row + 0.5) * kPi / texture.rows;
            texture.at<cv::Vec3b>(row, col) = cv::Vec3b(
                cv::saturate_cast<std::uint8_t>(128 + 60 * std::sin(12 * f * lon) * std::cos(3 * f * lat)),
                cv::saturate_cast<std::uint8_t>(128 + 50 * std::sin(6 * f * lat + 1) + 20 * std::cos(5 * f * lon)),
                cv::saturate_cast<std::uint8_t>(128 + 45 * std::cos(7 * f * lon + 4 * f * lat)));
        }
    return texture;
}

cv::Vec3d texture_at(const cv::Mat &texture, double lon, double lat)
{
    // Inverts the column formula of sphere_texture: with 1024 columns, longitude -pi gives u =
    // -0.5, an even blend of columns 1023 and 0.
    const double u = (lon + kPi) / (2 * kPi) * texture.cols - 0.5;
    // Latitude doesn't wrap: beyond the centre of the first or last row, that row is repeated.
    const double v = std::clamp((kPi / 2 - lat) / kPi * texture.rows - 0.5, 0.0, texture.rows - 1.0);
    const int u0 = int(std::floor(u)), v0 = std::min(int(v), texture.rows - 1), v1 = std::min(v0 + 1, texture.rows - 1);
    const double fu = u - u0, fv = v - v0;
    // The remainder of a negative column is negative in C++, hence the added width and second
    // remainder.
    const auto wrap = [&](int c) { return ((c % texture.cols) + texture.cols) % texture.cols; };
    const cv::Vec3d p00 = texture.at<cv::Vec3b>(v0, wrap(u0)), p01 = texture.at<cv::Vec3b>(v0, wrap(u0 + 1));
    const cv::Vec3d p10 = texture.at<cv::Vec3b>(v1, wrap(u0)), p11 = texture.at<cv::Vec3b>(v1, wrap(u0 + 1));
    return (1 - fv) * ((1 - fu) * p00 + fu * p01) + fv * ((1 - fu) * p10 + fu * p11);
}

TextureQuality compare_with_texture(const cv::Mat &panorama, const cv::Mat &covered, const cv::Mat &texture,
                                    const stitchmodel::stitch_model_params &p, int border)
{
    double error_bgr = 0, error_luma = 0;
    long count = 0;
    for (int y = border; y < panorama.rows - border; ++y)
        for (int x = border; x < panorama.cols - border; ++x) {
            if (!covered.at<std::uint8_t>(y, x))
                continue;
            // The output pixel's direction: longitude along x, latitude against y.
            const double lon = (x - p.centre_x) * kPi / p.focal_length_x;
            const double lat = -(y - p.centre_y) * kPi / (2.0 * p.focal_length_y);
            const cv::Vec3d expected = texture_at(texture, lon, lat);
            const cv::Vec3d got = panorama.at<cv::Vec3b>(y, x);
            const cv::Vec3d d = got - expected;
            error_bgr += d.dot(d) / 3.0;
            const double dl = luma_of(got) - luma_of(expected);
            error_luma += dl * dl;
            ++count;
        }
    TextureQuality q;
    // With nothing compared, all figures stay 0, which also avoids dividing by zero.
    if (count == 0)
        return q;
    // The share is of the whole image, so the skipped border keeps it below 1.
    q.covered_share = double(count) / double(panorama.total());
    q.psnr_bgr = 10 * std::log10(255.0 * 255.0 / (error_bgr / double(count)));
    q.psnr_luma = 10 * std::log10(255.0 * 255.0 / (error_luma / double(count)));
    return q;
}

} // namespace stitchtest
