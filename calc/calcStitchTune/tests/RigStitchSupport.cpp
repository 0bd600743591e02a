/*
 * Builds the inputs and reference answers for the stitching tests. Fisheye rigs are rendered
 * against a textured sphere and written to a temporary folder as calibration text and frames, and
 * a configuration then points the stitcher at them. The reference side maps output pixels to
 * directions in closed form and projects these through the rig's cameras, which yields the
 * coverage mask and the PSNR against the texture. Both sides must agree on the sphere radius,
 * kStitchDistance in millimetres, and on a picture centre half a pixel before CenterX and CenterY.
 */
#include "RigStitchSupport.h"

#include "SphereTexture.h"

#include "projection_rays.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace stitchtest {

namespace {

constexpr double kPi = 3.141592653589793;

// Yaw 0 looks along -z and yaw 90 along +x, the same axes as output_direction, so a yaw of 90 puts
// the centre at (30, 0, 0).
rigrender::CameraSpec fisheye_at(double yaw_deg, int width, int height, double hfov, double linearity)
{
    rigrender::CameraSpec spec;
    spec.width = width;
    spec.height = height;
    spec.lens = rigrender::LensType::FullFrameFisheye;
    spec.linearity = linearity;
    spec.hfovDeg = hfov;
    spec.rho1 = -0.01;
    spec.rho2 = 0.001;
    spec.principalDx = 1.5;
    spec.principalDy = -2.0;
    spec.yaw = rigrender::radians(yaw_deg);
    // Centres 30 mm out along the view: the sphere keeps the cameras free of parallax.
    spec.centre = {30.0 * std::sin(spec.yaw), 0.0, -30.0 * std::cos(spec.yaw)};
    return spec;
}

} // namespace

// Yaws must ascend, because region k counts from the output's left edge at -180 degrees: camera 0
// at -90 supplies the left half. Nominally 200 degrees each leaves 20 degrees in common at a seam,
// and 96 shared columns of 2048 need 16.9.
rigrender::Rig back_to_back_rig()
{
    return rigrender::Rig::fromSpecs({fisheye_at(-90.0, 960, 720, 200.0, -0.5), fisheye_at(90.0, 960, 720, 200.0, -0.5)});
}

rigrender::Rig ring4_rig()
{
    std::vector<rigrender::CameraSpec> specs;
    for (double yaw : {-135.0, -45.0, 45.0, 135.0})
        specs.push_back(fisheye_at(yaw, 800, 600, 160.0, 0.0));
    return rigrender::Rig::fromSpecs(specs);
}

// Members initialise in declaration order, so the folder exists before anything is written. The
// body must use the member rig, since r has been moved from. A failed write is recorded as a test
// failure but does not stop construction.
RenderedRig::RenderedRig(rigrender::Rig r) : rig(std::move(r)), texture(sphere_texture(1024, 1))
{
    rigrender::Scene scene = rigrender::Scene::withEnvironment(kStitchDistance * 1000.0);
    scene.environment->texture = texture;
    rigrender::RenderSettings settings = rigrender::RenderSettings::clean();
    settings.samples = 2;
    settings.edgeSamples = 2;
    write_calibration(rig, dir.path().toStdString(), "rig.cal");
    for (int k = 0; k < rig.size(); ++k) {
        images.push_back(rigrender::renderImage(rig, k, scene, settings));
        const std::string name = file("cam" + std::to_string(k));
        EXPECT_TRUE(cv::imwrite(name + ".png", images.back()));
        EXPECT_TRUE(rigrender::writeYuvFile(name + ".yuv", images.back(), 1));
    }
}

std::string RenderedRig::file(const std::string &name) const
{
    return dir.path().toStdString() + "/" + name;
}

std::string write_calibration(const rigrender::Rig &rig, const std::string &folder, const std::string &name)
{
    const std::string path = folder + "/" + name;
    EXPECT_TRUE(rigrender::writeCalibrationFile(path, rig));
    return path;
}

stitch_lut_cfg panorama_cfg(const rigrender::Rig &rig, const std::string &calibration, int width, int height)
{
    // The configuration keeps a pointer to the path: it lives in a static pool of names.
    static std::vector<std::unique_ptr<std::string>> names;
    // The strings are held by pointer so that growth of the vector cannot move them: c_str() of a
    // short string may point into the string object itself.
    names.push_back(std::make_unique<std::string>(calibration));
    stitch_lut_cfg cfg{};
    stitch_projection_cfg &p = cfg.stitch_projection_cfg;
    p.Camera_num = rig.size();
    // Camera 0 stands for the whole rig, so the rig needs at least one camera and equal image
    // sizes.
    p.SrcWidth = rig.cameras[0].width();
    p.SrcHeight = rig.cameras[0].height();
    p.DstWidth = width;
    p.DstHeight = height;
    p.PrjMode = PROJECTION_EQUIRECTANGULAR;
    p.CenterX = width / 2;
    p.CenterY = height / 2;
    // Angles are in hundredths of a degree.
    p.FOVX = 36000;
    p.FOVY = 18000;
    cfg.lut_input.enType = AVS_TYPE_AVSP;
    cfg.lut_input.cal_file = names.back()->c_str();
    cfg.lut_input.stitch_distance = kStitchDistance;
    return cfg;
}

// Returns a unit vector. Angle a is the longitude and b grows downwards with y, hence the minus on
// the sine. For width 2048 the centre is 1023.5, so columns 1023 and 1024 lie symmetrically about
// the forward direction.
rigrender::Vec3 output_direction(const stitch_projection_cfg &cfg, int x, int y)
{
    const stitchcommon::projection_transform t = stitchcommon::projection_block_transform(cfg);
    const double a = (x - (cfg.CenterX - 0.5)) * kPi / t.focal_length_x;
    const double b = (y - (cfg.CenterY - 0.5)) * kPi / (2.0 * t.focal_length_y);
    return {std::sin(a) * std::cos(b), -std::sin(b), -std::cos(a) * std::cos(b)};
}

bool LutFile::read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // 25 words of 4 bytes make the 100 byte header; a shorter file fails the stream check below.
    header.assign(25, 0);
    in.read(reinterpret_cast<char *>(header.data()), 100);
    if (!in || header[0] == 0 || header[1] == 0 || header[2] != header[3])
        return false;
    stride = kz_gdc_get_lut_buf_stride(header[4], 0);
    data.assign(std::size_t(stride) * header[1] / 4, 0);
    in.read(reinterpret_cast<char *>(data.data()), std::streamsize(data.size() * 4));
    if (!in)
        return false;
    bytes = std::filesystem::file_size(path);
    // The source size is left 0 for the caller to fill in. The data pointer survives a move of the
    // LutFile, but a copy's info would still point into the original's data.
    info = {0, 0, header[4], header[5], header[0], header[1], header[2], stride * header[1], data.data()};
    return true;
}

stitch_lut_points Regions::points() const
{
    stitch_lut_points p{};
    for (std::size_t k = 0; k < left.size(); ++k) {
        p.left_point[k].x = left[k];
        p.right_point[k].x = right[k];
    }
    return p;
}

// Right ends are exclusive. Four cameras, width 2048 and overlap 96 give 0-560, 464-1072, 976-1584
// and 1488-2048. The outer edges are not widened, so the wrap from last to first camera has no
// overlap.
Regions equal_regions(int cameras, int width, int overlap)
{
    Regions r;
    for (int k = 0; k < cameras; ++k) {
        r.left.push_back(k == 0 ? 0 : k * width / cameras - overlap / 2);
        r.right.push_back(k == cameras - 1 ? width : (k + 1) * width / cameras + overlap / 2);
    }
    return r;
}

cv::Mat coverage(const rigrender::Rig &rig, const stitch_projection_cfg &cfg, const Regions &regions, int margin)
{
    cv::Mat covered(cfg.DstHeight, cfg.DstWidth, CV_8UC1, cv::Scalar(0));
    const double radius = kStitchDistance * 1000.0;
    for (int x = 0; x < cfg.DstWidth; ++x) {
        std::size_t camera = 0;
        // Regions 0-560 and 464-1072 meet at (560 + 464) / 2 = 512: column 511 belongs to camera 0
        // and 512 to camera 1.
        while (camera + 1 < regions.left.size()
               && x >= (regions.right[camera] + regions.left[camera + 1]) / 2)
            ++camera;
        const rigrender::RigCamera &cam = rig.cameras[camera];
        for (int y = 0; y < cfg.DstHeight; ++y) {
            rigrender::Vec2 pixel;
            if (cam.imageOf(radius * output_direction(cfg, x, y), &pixel) && pixel.x >= margin
                && pixel.y >= margin && pixel.x <= cam.width() - 1 - margin && pixel.y <= cam.height() - 1 - margin)
                covered.at<std::uint8_t>(y, x) = 255;
        }
    }
    return covered;
}

double panorama_psnr(const cv::Mat &panorama, const cv::Mat &covered, const cv::Mat &texture,
                     const stitch_projection_cfg &cfg, int border)
{
    const stitchcommon::projection_transform t = stitchcommon::projection_block_transform(cfg);
    stitchmodel::stitch_model_params params;
    params.focal_length_x = t.focal_length_x;
    params.focal_length_y = t.focal_length_y;
    params.centre_x = float(cfg.CenterX - 0.5);
    params.centre_y = float(cfg.CenterY - 0.5);
    const TextureQuality quality = compare_with_texture(panorama, covered, texture, params, border);
    // Guards against a good PSNR that rests on a handful of pixels.
    EXPECT_GT(quality.covered_share, 0.3);
    std::printf("panorama: %.1f %% compared, PSNR %.2f dB\n", 100.0 * quality.covered_share, quality.psnr_bgr);
    return quality.psnr_bgr;
}

} // namespace stitchtest
