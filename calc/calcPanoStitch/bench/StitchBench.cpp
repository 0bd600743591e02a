// Two rendered 1920 x 1080 fisheye cameras into a 3840 x 1920 panorama: wall time per stage of
// the model and its peak memory, against cv::remap (bicubic, one thread, the model's maps) and
// OpenCV's multi-band blender (6 bands, the same warped images and masks), with the PSNR of
// both panoramas against the texture the cameras see; the model's warp, pyramids and blend
// against OpenCV's remap and blend on equal numbers of samples (OpenCV on the upper half of the
// panorama in three full planes, the model on all of it in 4:2:0); then the multi-band blend
// alone (our Laplacian pyramids, blend and collapse against the blender's feed and blend, on the
// padded frames and on 1920 x 1088 crops of them, on one thread and on every core when there are
// more, on equal numbers of samples in the same way). The two sides of each timed comparison take
// turns to run first. Its files live in a temporary folder, removed at the end. Built, run by
// hand: build/calc/calcPanoStitch/calcPanoStitchBench

#include "BenchUsage.h"
#include "ModelSetup.h"
#include "SphereTexture.h"
#include "cube_transform.h"
#include "full_driver.h"
#include "masked_pyramid.h"
#include "model_files.h"
#include "pyramid_blend.h"

#include "interface/mesh_luts.h"

#include <rigrender/RigRender.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/blenders.hpp>

#include <sys/resource.h>

#include <algorithm>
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

constexpr int kLevels = 6;
constexpr int kRuns = 3; // each time is the best of these
constexpr int kCropWidth = 1920, kCropHeight = 1088;

// The blend's inputs: our warped frames and, on the same maps, OpenCV's warped images (16-bit
// signed, three channels) with their masks.
struct blend_inputs {
    std::vector<stitch_weighted_frame> frames;
    std::vector<cv::Mat> images, masks;
};

// The rectangle (x, y, width, height) of a weighted frame, at even x and y.
stitch_weighted_frame crop(const stitch_weighted_frame &f, int x, int y, int width, int height)
{
    stitch_weighted_frame out;
    wframe_alloc(std::uint32_t(height), std::uint32_t(width), &out);
    const std::size_t W = f.width, w = std::size_t(width);
    for (int r = 0; r < height; ++r)
        std::copy_n(f.y.get() + std::size_t(y + r) * W + std::size_t(x), w, out.y.get() + std::size_t(r) * w);
    for (int r = 0; r < height / 2; ++r) {
        const std::size_t from = std::size_t(y / 2 + r) * (W / 2) + std::size_t(x / 2), to = std::size_t(r) * (w / 2);
        std::copy_n(f.u.get() + from, w / 2, out.u.get() + to);
        std::copy_n(f.v.get() + from, w / 2, out.v.get() + to);
        std::copy_n(f.alpha.get() + from, w / 2, out.alpha.get() + to);
        std::copy_n(f.present.get() + from, w / 2, out.present.get() + to);
    }
    return out;
}

blend_inputs crop(const blend_inputs &in, int x, int y, int width, int height)
{
    blend_inputs out;
    const cv::Rect rect(x, y, width, height);
    for (std::size_t k = 0; k < in.frames.size(); ++k) {
        out.frames.push_back(crop(in.frames[k], x, y, width, height));
        out.images.push_back(in.images[k](rect).clone());
        out.masks.push_back(in.masks[k](rect).clone());
    }
    return out;
}

// Seconds of our Laplacian pyramids, blend and collapse of the frames; level 0 of pyramid is
// the blended frame. Negative when the model refuses.
double our_blend(const std::vector<stitch_weighted_frame> &frames, const float *gains, std::vector<stitch_frame> &pyramid)
{
    std::vector<stitch_weighted_frame> copies(frames.size());
    for (std::size_t k = 0; k < frames.size(); ++k)
        wframe_clone_shift(&frames[k], 0, &copies[k]);
    const auto start = std::chrono::steady_clock::now();
    weighted_levels laplacian;
    if (laplacian_pyramid(std::move(copies), kLevels, 10, laplacian) != model_status::ok ||
        blend_levels(std::move(laplacian), std::vector<float>(gains, gains + frames.size()), 10, pyramid) != model_status::ok)
        return -1;
    return seconds_since(start);
}

// Seconds of OpenCV's multi-band blender with as many bands, fed with the images and masks.
double opencv_blend(const blend_inputs &in, cv::Mat &blended)
{
    const auto start = std::chrono::steady_clock::now();
    cv::detail::MultiBandBlender blender(false, kLevels);
    blender.prepare(cv::Rect(0, 0, in.images[0].cols, in.images[0].rows));
    for (std::size_t k = 0; k < in.images.size(); ++k)
        blender.feed(in.images[k], in.masks[k], cv::Point(0, 0));
    cv::Mat mask;
    blender.blend(blended, mask);
    return seconds_since(start);
}

// The rows of OpenCV's side that give it as many samples as our 4:2:0 frames of height rows
// (1.5 samples a pixel against 3 in three full planes): the upper half, at an even row.
int equal_sample_rows(int height) { return (height / 2) & ~1; }

// Best times of both blends on the inputs, one result line per thread count of passes, on equal
// samples: ours on the 4:2:0 frames, OpenCV's blender on three full planes of the upper half of
// the same frames; OpenCV on the whole frames (twice our samples) beside it. The sides take turns to
// run first. False when ours fails.
bool compare_blends(const blend_inputs &in, const float *gains, const std::vector<int> &passes, const char *what)
{
    const int width = in.frames[0].width, height = in.frames[0].height;
    const int half = equal_sample_rows(height);
    const blend_inputs upper = crop(in, 0, 0, width, half);
    for (const int threads : passes) {
        cv::setNumThreads(threads);
        double ours = 1e30, opencv = 1e30, opencv_whole = 1e30, first_ours = 0, first_opencv = 0;
        for (int run = 0; run < kRuns; ++run) {
            std::vector<stitch_frame> pyramid;
            cv::Mat blended;
            double t = 0, o = 0;
            if (run % 2 == 0) {
                t = our_blend(in.frames, gains, pyramid);
                o = opencv_blend(upper, blended);
            } else {
                o = opencv_blend(upper, blended);
                t = our_blend(in.frames, gains, pyramid);
            }
            if (t < 0)
                return false;
            if (run == 0) {
                first_ours = t;
                first_opencv = o;
            }
            ours = std::min(ours, t);
            opencv = std::min(opencv, o);
            opencv_whole = std::min(opencv_whole, opencv_blend(in, blended));
        }
        std::printf("blend of %zu frames, %d levels, %d thread%s, %.2f M samples each side (ours 4:2:0 %d x %d, "
                    "OpenCV 3 planes %d x %d): ours %.3f s, OpenCV MultiBandBlender %.3f s, ratio %.2f (first "
                    "calls: ours %.3f s, OpenCV %.3f s; OpenCV on the whole %d x %d, twice the samples: %.3f s)\n",
                    in.frames.size(), kLevels, threads, threads == 1 ? "" : "s", 1.5e-6 * width * height, width,
                    height, width, half, ours, opencv, opencv / ours, first_ours, first_opencv, width, height,
                    opencv_whole);
    }
    cv::setNumThreads(1);
    std::printf("  (%s)\n", what);
    return true;
}

// Seconds of OpenCV's remap (bicubic, the model's luma maps) and multi-band blend of the first
// rows of the padded panorama, with the masks the model's warp gave; remap_seconds the remaps.
double opencv_stages(const std::vector<cv::Mat> &images, std::vector<camera_maps> &maps, const std::vector<cv::Mat> &masks,
                     const map_geometry &g, int rows, double &remap_seconds)
{
    remap_seconds = 0;
    const auto start = std::chrono::steady_clock::now();
    cv::detail::MultiBandBlender blender(false, kLevels);
    blender.prepare(cv::Rect(0, 0, g.width, rows));
    for (std::size_t k = 0; k < images.size(); ++k) {
        const cv::Mat map = cv::Mat(g.height, g.width, CV_32FC2, maps[k].luma.data()).rowRange(0, rows);
        cv::Mat warped, warped16;
        const auto remap_start = std::chrono::steady_clock::now();
        cv::remap(images[k], warped, map, cv::noArray(), cv::INTER_CUBIC, cv::BORDER_CONSTANT);
        remap_seconds += seconds_since(remap_start);
        warped.convertTo(warped16, CV_16SC3);
        blender.feed(warped16, masks[k].rowRange(0, rows), cv::Point(0, 0));
    }
    cv::Mat blended, blended_mask;
    blender.blend(blended, blended_mask);
    return seconds_since(start);
}

// The best and the first of kRuns timed calls.
struct run_times {
    double best = 1e30, first = 0;
    void add(int run, double seconds)
    {
        if (run == 0)
            first = seconds;
        best = std::min(best, seconds);
    }
};

// The stages both sides run on equal samples, kRuns times each, the sides taking turns to run
// first: the model's warp, pyramids and blend (one call of the model each) against OpenCV's remap
// and blend of the first rows, with the remap's share of OpenCV's best run. False when the model
// fails.
bool time_stages(const stitch_model_params &params, const std::vector<cv::Mat> &images, std::vector<camera_maps> &maps,
                 const std::vector<cv::Mat> &masks, const map_geometry &g, int rows, run_times &ours, run_times &opencv,
                 double &best_remap)
{
    for (int run = 0; run < kRuns; ++run) {
        for (int side = 0; side < 2; ++side) {
            if ((side + run) % 2 == 0) {
                stitch_frame output, second;
                float gains[kCameraSlots] = {};
                float ratio = 0;
                driver_timings timings;
                if (stitch_model_run_timed(params, &output, &second, gains, nullptr, &ratio, &timings) != kModelOk)
                    return false;
                ours.add(run, timings.warp + timings.pyramids + timings.blend);
            } else {
                double remap_seconds = 0;
                const double seconds = opencv_stages(images, maps, masks, g, rows, remap_seconds);
                if (seconds < opencv.best)
                    best_remap = remap_seconds;
                opencv.add(run, seconds);
            }
        }
    }
    return true;
}

// True when the blended padded frame holds the model's output frame at (margin, margin).
bool holds_output(const stitch_frame &blended, const stitch_frame &output, int margin)
{
    const std::size_t W = blended.width, w = output.width;
    for (std::size_t r = 0; r < output.height; ++r)
        if (!std::equal(output.y.get() + r * w, output.y.get() + (r + 1) * w,
                        blended.y.get() + (r + std::size_t(margin)) * W + std::size_t(margin)))
            return false;
    for (std::size_t r = 0; r < std::size_t(output.height) / 2; ++r) {
        const std::size_t from = (r + std::size_t(margin) / 2) * (W / 2) + std::size_t(margin) / 2;
        if (!std::equal(output.u.get() + r * (w / 2), output.u.get() + (r + 1) * (w / 2), blended.u.get() + from) ||
            !std::equal(output.v.get() + r * (w / 2), output.v.get() + (r + 1) * (w / 2), blended.v.get() + from))
            return false;
    }
    return true;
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
    if (BenchUsageAsked(argc, argv, "\n  The panorama stitch of rendered cameras and its multi-band blend against OpenCV, in a\n  temporary folder."))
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
    // A pass on more threads than the process has cores would run them on fewer: the blends on one
    // thread, and on every core when there are more.
    const int cores = cv::getNumberOfCPUs();
    std::vector<int> passes{1};
    if (cores > 1)
        passes.push_back(cores);
    std::printf("the model and OpenCV on the whole panorama: one call each; the stages on one thread on both sides, "
                "the blends on %s on both sides (the process on %d %s), on equal numbers of samples; these times "
                "are the best of %d runs, the first call beside them\n",
                cores > 1 ? "one thread and on every core" : "one thread", cores, cores == 1 ? "core" : "cores", kRuns);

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
    std::printf("model, one call: %.2f s (maps %.2f, warp %.2f, pyramids %.2f, blend %.2f), peak memory %.0f MB (%.0f MB before)\n",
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
    blend_inputs blend_work;
    cv::detail::MultiBandBlender blender(false, kLevels);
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
        blend_work.images.push_back(warped16);
        blend_work.masks.push_back(full_mask);
        blend_work.frames.push_back(crop(*debug.entry[k], 0, 0, g.width, g.height));
    }
    cv::Mat blended, blended_mask, opencv_image;
    blender.blend(blended, blended_mask);
    const double opencv_seconds = seconds_since(opencv_start);
    blended(cv::Rect(g.margin, g.margin, kOutWidth, kOutHeight)).convertTo(opencv_image, CV_8UC3);
    std::printf("OpenCV, one call: %.2f s (remap %.2f, multi-band blend %.2f) on the whole padded panorama in three full planes, "
                "twice the model's samples\n",
                opencv_seconds, remap_seconds, opencv_seconds - remap_seconds);
    // The stages both sides run (OpenCV takes the model's maps as they are) on equal samples.
    const int equal_rows = equal_sample_rows(g.height);
    run_times model_stages, opencv_stage_times;
    double remap_share = 0;
    if (!time_stages(params, images, maps, blend_work.masks, g, equal_rows, model_stages, opencv_stage_times,
                     remap_share)) {
        std::printf("the model failed\n");
        return 1;
    }
    std::printf("stages on %.2f M samples each side (model 4:2:0 %d x %d, OpenCV 3 planes %d x %d): ours %.2f s "
                "(warp, pyramids, blend), OpenCV %.2f s (remap %.2f, multi-band blend %.2f), ratio %.2f (first "
                "calls: ours %.2f s, OpenCV %.2f s)\n",
                1.5e-6 * g.width * g.height, g.width, g.height, g.width, equal_rows, model_stages.best,
                opencv_stage_times.best, remap_share, opencv_stage_times.best - remap_share,
                opencv_stage_times.best / model_stages.best, model_stages.first, opencv_stage_times.first);
    std::printf("PSNR against the texture: model %.2f dB, OpenCV %.2f dB (%.0f %% of the panorama)\n",
                stitchtest::compare_with_texture(model_image, covered, texture, params, 8).psnr_bgr,
                stitchtest::compare_with_texture(opencv_image, covered, texture, params, 8).psnr_bgr,
                100.0 * cv::countNonZero(covered) / double(covered.total()));

    // The blend alone: the same frames through both sides; ours must give the model's output.
    std::vector<stitch_frame> pyramid;
    if (our_blend(blend_work.frames, gains, pyramid) < 0 || !holds_output(pyramid[0], output, g.margin)) {
        std::printf("our blend of the warped frames differs from the model's output\n");
        return 1;
    }
    std::printf("our blend of the warped frames gives the model's output exactly; OpenCV's blender, another "
                "algorithm on the same frames, is compared by the PSNR above\n");
    const int crop_x = (g.width - kCropWidth) / 2 / 64 * 64, crop_y = (g.height - kCropHeight) / 2 / 64 * 64;
    if (!compare_blends(blend_work, gains, passes, "the padded frames of the panorama") ||
        !compare_blends(crop(blend_work, crop_x, crop_y, kCropWidth, kCropHeight), gains, passes,
                        "1920 x 1088 crops at the centre")) {
        std::printf("our blend failed\n");
        return 1;
    }
    cv::imwrite(folder + "/model.png", model_image);
    cv::imwrite(folder + "/opencv.png", opencv_image);
    debug_table_free(kDebugTransform, &debug, 2);
    return 0;
}
