// Two rendered 1920 x 1080 fisheye cameras into a 3840 x 1920 panorama: wall time per stage of
// the model and its peak memory, against cv::remap (bicubic, one thread, the model's maps) and
// OpenCV's multi-band blender (6 bands, the same warped images and masks), with the PSNR of
// both panoramas against the texture the cameras see. Built, run by hand:
//   build/calc/calcPanoStitch/calcPanoStitchBench [work folder]

#include "cube_transform.h"
#include "full_driver.h"
#include "model_files.h"
#include "projection_setup.h"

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
#include <filesystem>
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

cv::Mat sphere_texture()
{
    cv::Mat texture(1024, 2048, CV_8UC3);
    for (int row = 0; row < texture.rows; ++row)
        for (int col = 0; col < texture.cols; ++col) {
            const double lon = -kPi + (col + 0.5) * 2 * kPi / texture.cols;
            const double lat = kPi / 2 - (row + 0.5) * kPi / texture.rows;
            texture.at<cv::Vec3b>(row, col) =
                cv::Vec3b(cv::saturate_cast<std::uint8_t>(128 + 60 * std::sin(24 * lon) * std::cos(6 * lat)),
                          cv::saturate_cast<std::uint8_t>(128 + 50 * std::sin(12 * lat + 1) + 20 * std::cos(10 * lon)),
                          cv::saturate_cast<std::uint8_t>(128 + 45 * std::cos(14 * lon + 8 * lat)));
        }
    return texture;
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

// The texture at the direction of output pixel (x, y), bilinear as the renderer samples it.
cv::Vec3d expected_at(const cv::Mat &texture, const stitch_model_params &p, int x, int y)
{
    const double lon = (x - p.centre_x) * kPi / p.focal_length_x;
    const double lat = -(y - p.centre_y) * kPi / (2.0 * p.focal_length_y);
    const double u = (lon + kPi) / (2 * kPi) * texture.cols - 0.5;
    const double v = std::clamp((kPi / 2 - lat) / kPi * texture.rows - 0.5, 0.0, texture.rows - 1.0);
    const int u0 = int(std::floor(u)), v0 = std::min(int(v), texture.rows - 1), v1 = std::min(v0 + 1, texture.rows - 1);
    const double fu = u - u0, fv = v - v0;
    const auto wrap = [&](int c) { return ((c % texture.cols) + texture.cols) % texture.cols; };
    const cv::Vec3d p00 = texture.at<cv::Vec3b>(v0, wrap(u0)), p01 = texture.at<cv::Vec3b>(v0, wrap(u0 + 1));
    const cv::Vec3d p10 = texture.at<cv::Vec3b>(v1, wrap(u0)), p11 = texture.at<cv::Vec3b>(v1, wrap(u0 + 1));
    return (1 - fv) * ((1 - fu) * p00 + fu * p01) + fv * ((1 - fu) * p10 + fu * p11);
}

double psnr(const cv::Mat &image, const cv::Mat &covered, const cv::Mat &texture, const stitch_model_params &p)
{
    double error = 0;
    long count = 0;
    for (int y = 8; y < image.rows - 8; ++y)
        for (int x = 8; x < image.cols - 8; ++x) {
            if (!covered.at<std::uint8_t>(y, x))
                continue;
            const cv::Vec3d d = cv::Vec3d(image.at<cv::Vec3b>(y, x)) - expected_at(texture, p, x, y);
            error += d.dot(d) / 3.0;
            ++count;
        }
    return 10 * std::log10(255.0 * 255.0 / (error / double(count)));
}

} // namespace

int main(int argc, char **argv)
{
    const std::string folder = argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "stitch_bench").string();
    std::filesystem::create_directories(folder);
    cv::setNumThreads(1);

    // The rig, its images, masks and meshes.
    const rigrender::Rig rig = bench_rig();
    const cv::Mat texture = sphere_texture();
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
    stitch_model_config config;
    config.num_cameras = 2;
    for (int k = 0; k < 2; ++k) {
        config.frame[k] = std::make_unique<stitch_frame>();
        frame_alloc(kCameraHeight, kCameraWidth, config.frame[k].get());
        frame_from_bgr(images[std::size_t(k)], config.frame[k].get());
        config.mesh[k] = std::make_unique<stitch_mesh>();
        mesh_read((folder + "/mesh_" + std::to_string(k) + ".bin").c_str(), config.mesh[k].get());
        config.gain[k] = 16384;
    }
    config.pyramid_levels = 6;
    config.bit_depth = 10;
    config.max_tile_width = config.max_tile_height = 256;
    config.second_frame_shift = 6;
    projection_request request;
    request.u32OutWidth = kOutWidth;
    request.u32OutHeight = kOutHeight;
    request.u32FOVX = 36000;
    request.u32FOVY = 18000;
    request.s32CentreX = kOutWidth / 2;
    request.s32CentreY = kOutHeight / 2;
    projection_transform transform;
    projection_setup(&request, &transform);
    config.transform_config = transform_config_of(transform, 0, kOutWidth, kOutHeight, kCubeFocalHigh);
    stitch_model_params params;
    model_params_from_config(config, params);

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
                psnr(model_image, covered, texture, params), psnr(opencv_image, covered, texture, params),
                100.0 * cv::countNonZero(covered) / double(covered.total()));
    cv::imwrite(folder + "/model.png", model_image);
    cv::imwrite(folder + "/opencv.png", opencv_image);
    debug_table_free(kDebugTransform, &debug, 2);
    return 0;
}
