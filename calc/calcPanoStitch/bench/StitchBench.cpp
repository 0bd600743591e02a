// Two rendered 1920 x 1080 fisheye cameras into a 3840 x 1920 panorama: wall time per stage of
// the model and its peak memory, against cv::remap (bicubic, one thread, the model's maps) and
// OpenCV's multi-band blender (6 bands, the same warped images and masks), with the PSNR of
// both panoramas against the texture the cameras see. Its files live in a temporary folder,
// removed at the end. Built, run by hand: build/calc/calcPanoStitch/calcPanoStitchBench

#include "BenchUsage.h"
#include "ModelSetup.h"
#include "SphereTexture.h"
#include "cube_transform.h"
#include "full_driver.h"
#include "model_files.h"

#include "interface/mesh_luts.h"

#include <rigrender/RigRender.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/blenders.hpp>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace stitchmodel;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kCameraWidth = 1920, kCameraHeight = 1080;
constexpr int kOutWidth = 3840, kOutHeight = 1920;
constexpr float kStitchDistance = 2.0f;

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double peak_megabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

rigrender::Rig bench_rig()
{
    std::vector<rigrender::CameraSpec> specs(2);
    for (int k = 0; k < 2; ++k) {
        specs[std::size_t(k)].width = kCameraWidth;
        specs[std::size_t(k)].height = kCameraHeight;
        specs[std::size_t(k)].hfovDeg = 200.0;
        specs[std::size_t(k)].yaw = k * kPi;
    }
    return rigrender::Rig::fromSpecs(specs);
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  The panorama stitch of rendered cameras against OpenCV, in a temporary folder."))
        return 0;
    std::string folder = (std::filesystem::temp_directory_path() / "stitch_benchXXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::printf("no temporary folder\n");
        return 1;
    }
    const std::unique_ptr<const std::string, void (*)(const std::string *)> removal(&folder, [](const std::string *f) {
        std::error_code ignored;
        std::filesystem::remove_all(*f, ignored);
    });
    cv::setNumThreads(1);

    // The rig, its images, masks and meshes.
    const rigrender::Rig rig = bench_rig();
    const cv::Mat texture = stitchtest::sphere_texture(2048, 2);
    rigrender::Scene scene = rigrender::Scene::withEnvironment(kStitchDistance * 1000.0);
    scene.environment->texture = texture;
    rigrender::RenderSettings settings = rigrender::RenderSettings::clean();
    settings.samples = 2;
    settings.edgeSamples = 2;
    std::vector<cv::Mat> images;
    std::vector<std::string> masks;
    for (int k = 0; k < rig.size(); ++k) {
        images.push_back(rigrender::renderImage(rig, k, scene, settings));
        masks.push_back(folder + "/mask_" + std::to_string(k) + ".png");
        cv::imwrite(masks.back(), rigrender::validityMask(rig.cameras[std::size_t(k)]));
    }
    const std::string calibration = folder + "/rig.cal";
    rigrender::writeCalibrationFile(calibration, rig);
    std::vector<const char *> mask_paths;
    for (const std::string &mask : masks)
        mask_paths.push_back(mask.c_str());
    if (panocalib::write_mesh_luts(calibration.c_str(), mask_paths, (folder + "/mesh").c_str(), kStitchDistance, 253, 1) != 0) {
        std::printf("the meshes cannot be written\n");
        return 1;
    }

    // The model's configuration.
    auto setup = modeltest::model_setup(2);
    stitch_model_config &config = setup->config;
    for (int k = 0; k < 2; ++k) {
        frame_alloc(kCameraHeight, kCameraWidth, config.frame[k].get());
        frame_from_bgr(images[std::size_t(k)], config.frame[k].get());
        mesh_read((folder + "/mesh_" + std::to_string(k) + ".bin").c_str(), config.mesh[k].get());
    }
    setup->project(modeltest::output_request(0, kOutWidth, kOutHeight, 36000, 18000), kCubeFocalHigh);
    const stitch_model_params &params = setup->params;

    // The model.
    const double memory_before = peak_megabytes();
    stitch_frame output, second;
    float gains[kCameraSlots] = {};
    float ratio = 0;
    stitch_debug_table debug;
    debug_table_alloc(kDebugTransform, &debug, 2);
    driver_timings timings;
    const auto model_start = std::chrono::steady_clock::now();
    const int result = stitch_model_run_timed(params, &output, &second, gains, &debug, &ratio, &timings);
    const double model_seconds = seconds_since(model_start);
    if (result != kModelOk) {
        std::printf("the model failed with %d\n", result);
        return 1;
    }
    std::printf("model: %.2f s (maps %.2f, warp %.2f, pyramids %.2f, blend %.2f), peak memory %.0f MB (%.0f MB before)\n",
                model_seconds, timings.maps, timings.warp, timings.pyramids, timings.blend, peak_megabytes(), memory_before);

    const map_geometry g = make_map_geometry(6, kOutWidth, kOutHeight, true);
    cv::Mat model_image;
    frame_to_bgr(output, model_image);
    cv::Mat covered(kOutHeight, kOutWidth, CV_8UC1, cv::Scalar(0));
    for (int k = 0; k < 2; ++k)
        for (int y = 0; y < kOutHeight; ++y)
            for (int x = 0; x < kOutWidth; ++x)
                if (debug.entry[k]->present[std::size_t((y + g.margin) / 2) * std::size_t(g.width / 2) +
                                            std::size_t((x + g.margin) / 2)])
                    covered.at<std::uint8_t>(y, x) = 255;
    cv::erode(covered, covered, cv::getStructuringElement(cv::MORPH_RECT, {25, 25}));

    // OpenCV on the same maps and masks.
    std::vector<camera_maps> maps;
    for (int k = 0; k < 2; ++k)
        maps.push_back(make_camera_maps(g, weight_format::sixteen_bit));
    build_coordinate_maps(params, g, maps);
    cv::detail::MultiBandBlender blender(false, 6);
    blender.prepare(cv::Rect(0, 0, g.width, g.height));
    double remap_seconds = 0;
    const auto opencv_start = std::chrono::steady_clock::now();
    for (int k = 0; k < 2; ++k) {
        cv::Mat map(g.height, g.width, CV_32FC2, maps[std::size_t(k)].luma.data());
        cv::Mat warped, mask(g.height / 2, g.width / 2, CV_8UC1), full_mask;
        const auto remap_start = std::chrono::steady_clock::now();
        cv::remap(images[std::size_t(k)], warped, map, cv::noArray(), cv::INTER_CUBIC, cv::BORDER_CONSTANT);
        remap_seconds += seconds_since(remap_start);
        for (std::size_t i = 0; i < mask.total(); ++i)
            mask.data[i] = debug.entry[k]->alpha[i] > 0 ? 255 : 0;
        cv::resize(mask, full_mask, cv::Size(g.width, g.height), 0, 0, cv::INTER_NEAREST);
        cv::Mat warped16;
        warped.convertTo(warped16, CV_16SC3);
        blender.feed(warped16, full_mask, cv::Point(0, 0));
    }
    cv::Mat blended, blended_mask, opencv_image;
    blender.blend(blended, blended_mask);
    const double opencv_seconds = seconds_since(opencv_start);
    blended(cv::Rect(g.margin, g.margin, kOutWidth, kOutHeight)).convertTo(opencv_image, CV_8UC3);
    std::printf("OpenCV: %.2f s (remap %.2f, multi-band blend %.2f); model / OpenCV time %.1f\n", opencv_seconds,
                remap_seconds, opencv_seconds - remap_seconds, model_seconds / opencv_seconds);
    std::printf("PSNR against the texture: model %.2f dB, OpenCV %.2f dB (%.0f %% of the panorama)\n",
                stitchtest::compare_with_texture(model_image, covered, texture, params, 8).psnr_bgr,
                stitchtest::compare_with_texture(opencv_image, covered, texture, params, 8).psnr_bgr,
                100.0 * cv::countNonZero(covered) / double(covered.total()));
    cv::imwrite(folder + "/model.png", model_image);
    cv::imwrite(folder + "/opencv.png", opencv_image);
    debug_table_free(kDebugTransform, &debug, 2);
    return 0;
}
