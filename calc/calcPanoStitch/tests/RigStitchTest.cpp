// The rendered rigs through the panorama calibration library's meshes and AVS_Stitch: the
// stitched panorama against the texture the cameras see, and the cameras' transform outputs
// against each other where they overlap.

#include "avs_stitch.h"

#include "ModelTestSupport.h"
#include "SphereTexture.h"
#include "cube_transform.h"
#include "full_driver.h"
#include "model_files.h"

#include "interface/mesh_luts.h"

#include <rigrender/RigRender.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace stitchmodel;

namespace {

constexpr float kStitchDistance = 2.0f; // metres: the sphere the cameras see lies there
constexpr int kFaceSize = 253;          // the high accuracy
constexpr int kOutWidth = 2048, kOutHeight = 1024;
constexpr int kBorder = 8;              // pixels of the image border left out
constexpr int kCoverageMargin = 12;     // pixels kept away from the edge of the covered area
constexpr int kOverlapWeight = 32;      // 1/32 of the full weight

// The panorama against the texture where some camera covers it (255 in covered), away from
// the edge of the covered area and from the image border.
stitchtest::TextureQuality compare_covered(const cv::Mat &panorama, cv::Mat covered, const cv::Mat &texture,
                                           const stitch_model_params &p)
{
    cv::erode(covered, covered,
              cv::getStructuringElement(cv::MORPH_RECT, {2 * kCoverageMargin + 1, 2 * kCoverageMargin + 1}));
    return stitchtest::compare_with_texture(panorama, covered, texture, p, kBorder);
}

// A rendered rig on disk: camera images (PNG, raw 10-bit), masks and meshes.
struct RenderedRig {
    modeltest::TempFolder folder;
    rigrender::Rig rig;
    cv::Mat texture;
    std::vector<cv::Mat> images;

    explicit RenderedRig(rigrender::Rig r) : rig(std::move(r)), texture(stitchtest::sphere_texture(1024, 1))
    {
        rigrender::Scene scene = rigrender::Scene::withEnvironment(kStitchDistance * 1000.0);
        scene.environment->texture = texture;
        rigrender::RenderSettings settings = rigrender::RenderSettings::clean();
        settings.samples = 2;
        settings.edgeSamples = 2;
        const std::string calibration = folder.file("rig.cal");
        EXPECT_TRUE(rigrender::writeCalibrationFile(calibration, rig));
        std::vector<std::string> masks;
        for (int k = 0; k < rig.size(); ++k) {
            images.push_back(rigrender::renderImage(rig, k, scene, settings));
            const std::string i = std::to_string(k);
            EXPECT_TRUE(cv::imwrite(folder.file("cam" + i + ".png"), images.back()));
            EXPECT_TRUE(rigrender::writeYuvFile(folder.file("cam" + i + ".yuv"), images.back(), 5));
            masks.push_back(folder.file("mask_" + i + ".png"));
            EXPECT_TRUE(cv::imwrite(masks.back(), rigrender::validityMask(rig.cameras[std::size_t(k)])));
        }
        std::vector<const char *> mask_paths;
        for (const std::string &mask : masks)
            mask_paths.push_back(mask.c_str());
        EXPECT_EQ(panocalib::write_mesh_luts(calibration.c_str(), mask_paths, folder.file("mesh").c_str(),
                                             kStitchDistance, kFaceSize, 1),
                  0);
    }

    int width() const { return rig.cameras[0].width(); }
    int height() const { return rig.cameras[0].height(); }
    std::string mesh_prefix() const { return folder.file("mesh_"); }
};

avs_stitch_attr panorama_attr(const RenderedRig &rig, int width, int height)
{
    avs_stitch_attr attr{};
    attr.stConfig.u32Camera = std::uint32_t(rig.rig.size());
    attr.stConfig.stSrcSize = {std::uint32_t(rig.width()), std::uint32_t(rig.height())};
    attr.stConfig.stDstSize = {std::uint32_t(width), std::uint32_t(height)};
    attr.stConfig.enPrjMode = AVS_PROJECTION_EQUIRECTANGULAR;
    attr.stConfig.stCenter = {width / 2, height / 2};
    attr.stConfig.stFOV = {36000, 18000};
    return attr;
}

// The model's parameters of the same output, for the closed-form directions.
stitch_model_params panorama_params(const RenderedRig &rig, int width, int height)
{
    auto setup = modeltest::model_setup(rig.rig.size());
    EXPECT_TRUE(setup->project(modeltest::output_request(0, std::uint32_t(width), std::uint32_t(height), 36000, 18000),
                               kCubeFocalHigh));
    return setup->params;
}

// Every camera's transform output of the panorama, from the model run on the camera images.
struct Transforms {
    stitch_debug_table debug;
    int cameras = 0;
    int margin = 0;
    ~Transforms() { debug_table_free(kDebugTransform, &debug, cameras); }

    // 255 where some camera is present at output pixel (x, y).
    cv::Mat coverage(int width, int height) const
    {
        cv::Mat covered(height, width, CV_8UC1, cv::Scalar(0));
        for (int c = 0; c < cameras; ++c) {
            const stitch_weighted_frame &w = *debug.entry[c];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (w.present[std::size_t((y + margin) / 2) * (w.width / 2u) + std::size_t((x + margin) / 2)])
                        covered.at<std::uint8_t>(y, x) = 255;
        }
        return covered;
    }
};

std::unique_ptr<Transforms> transforms_of(const RenderedRig &rig, int width, int height)
{
    auto setup = modeltest::model_setup(rig.rig.size());
    EXPECT_TRUE(setup->project(modeltest::output_request(0, std::uint32_t(width), std::uint32_t(height), 36000, 18000),
                               kCubeFocalHigh));
    for (int c = 0; c < rig.rig.size(); ++c) {
        stitch_frame &frame = *setup->config.frame[c];
        frame_alloc(std::uint32_t(rig.height()), std::uint32_t(rig.width()), &frame);
        EXPECT_EQ(frame_from_bgr(rig.images[std::size_t(c)], &frame), model_status::ok);
        const std::string mesh = rig.mesh_prefix() + std::to_string(c) + ".bin";
        EXPECT_EQ(mesh_read(mesh.c_str(), setup->config.mesh[c].get()), model_status::ok);
    }
    auto t = std::make_unique<Transforms>();
    t->cameras = rig.rig.size();
    t->margin = make_map_geometry(6, width, height, true).margin;
    debug_table_alloc(kDebugTransform, &t->debug, t->cameras);
    stitch_frame out, second;
    std::uint16_t gains[kCameraSlots];
    float ratio = 1.0f;
    EXPECT_EQ(model_run(setup->config, &out, &second, gains, &t->debug, &ratio), kModelOk);
    return t;
}

stitchtest::TextureQuality stitch_and_compare(const RenderedRig &rig, std::uint32_t image_type, const Transforms &transforms)
{
    const avs_stitch_attr attr = panorama_attr(rig, kOutWidth, kOutHeight);
    const std::string input = rig.folder.file("cam"), meshes = rig.mesh_prefix(), output = rig.folder.file("pano.png");
    const avs_stitch_io io{image_type, AVS_LUT_ACCURACY_HIGH, input.c_str(), meshes.c_str(), output.c_str()};
    double fps = 0;
    int result = -1;
    const std::string console = modeltest::console_of([&] { result = AVS_Stitch(&attr, &io, &fps); });
    EXPECT_EQ(result, 0) << console;
    EXPECT_GT(fps, 0.0);
    const cv::Mat stitched = cv::imread(output);
    EXPECT_EQ(stitched.cols, kOutWidth);
    EXPECT_EQ(stitched.rows, kOutHeight);
    if (stitched.empty())
        return {};
    return compare_covered(stitched, transforms.coverage(kOutWidth, kOutHeight), rig.texture,
                                panorama_params(rig, kOutWidth, kOutHeight));
}

// The mean luma difference, in 8-bit levels, of neighbouring cameras' transform outputs where
// both are present with at least kOverlapWeight, for every neighbouring pair (c, c + 1) around the rig.
// (The node weights of a camera fade out across the last mesh cell before its image edge,
// where the warp already reads the black beyond a fisheye's image circle.)
std::vector<double> overlap_differences(const Transforms &t)
{
    std::vector<double> means;
    const int n = t.cameras;
    for (int a = 0; a < (n == 2 ? 1 : n); ++a) {
        const stitch_weighted_frame &A = *t.debug.entry[a], &B = *t.debug.entry[(a + 1) % n];
        const std::size_t cw = A.width / 2u;
        double sum = 0;
        long count = 0;
        for (std::size_t r = 0; r < A.height / 2u; ++r)
            for (std::size_t x = 0; x < cw; ++x) {
                const std::size_t at = r * cw + x;
                if (!A.present[at] || !B.present[at] || A.alpha[at] < kOverlapWeight || B.alpha[at] < kOverlapWeight)
                    continue;
                const std::size_t luma = 2 * r * A.width + 2 * x;
                sum += std::abs(int(A.y[luma]) - int(B.y[luma])) / 4.0;
                ++count;
            }
        EXPECT_GT(count, 1000) << "cameras " << a << " and " << (a + 1) % n << " overlap";
        means.push_back(count ? sum / double(count) : 1e9);
        std::printf("cameras %d, %d: %ld samples, mean difference %.3f\n", a, (a + 1) % n, count, means.back());
    }
    return means;
}

} // namespace

TEST(RigStitch, TwoBackToBackFisheyesStitchTheSphereFromPngImages)
{
    RenderedRig rig(rigrender::Rig::circular2());
    const auto transforms = transforms_of(rig, kOutWidth, kOutHeight);
    const stitchtest::TextureQuality q = stitch_and_compare(rig, AVS_IMAGE_TYPE_PNG, *transforms);
    RecordProperty("psnr_bgr", std::to_string(q.psnr_bgr));
    std::printf("PSNR %.2f dB (luma %.2f dB) over %.1f %% of the panorama\n", q.psnr_bgr, q.psnr_luma, 100 * q.covered_share);
    EXPECT_GE(q.psnr_bgr, 30.0);
    EXPECT_GT(q.covered_share, 0.8);
    for (double mean : overlap_differences(*transforms))
        EXPECT_LE(mean, 3.0);
}

TEST(RigStitch, FourFisheyesStitchTheSphereFromRawFrames)
{
    RenderedRig rig(rigrender::Rig::fisheye4());
    const auto transforms = transforms_of(rig, kOutWidth, kOutHeight);
    const stitchtest::TextureQuality q = stitch_and_compare(rig, AVS_IMAGE_TYPE_YUV420, *transforms);
    RecordProperty("psnr_luma", std::to_string(q.psnr_luma));
    std::printf("PSNR %.2f dB (luma %.2f dB) over %.1f %% of the panorama\n", q.psnr_bgr, q.psnr_luma, 100 * q.covered_share);
    // The raw frames carry the colour difference of BT.601 YCbCr; the panorama converts back
    // with OpenCV's analogue one, so colour is compared through the luma.
    EXPECT_GE(q.psnr_luma, 30.0);
    EXPECT_GT(q.covered_share, 0.5);
    for (double mean : overlap_differences(*transforms))
        EXPECT_LE(mean, 3.0);
}
