// Coordinate maps and the bicubic warp of one 1920 x 1080 camera into a 3840 x 1920 panorama,
// against cv::remap (bicubic) driven by the same luma map, on one thread and on all of OpenCV's
// threads (the warp follows cv::setNumThreads as the remap does). The warp reads no sample
// outside the source and flags the output samples whose window leaves it as absent, so the
// remap runs with BORDER_CONSTANT: its border values stand where ours are absent. The remap's
// kernel (a = -0.75) is not the warp's (Mitchell), so the check counts the present samples
// whose values differ by more than 4 levels of 1023 ("far"): the frame's ramps wrap from 1023
// to 0, and only next to those steps do the two kernels part (under 2 % of the samples). The
// warp on one thread and on all threads must give the same bytes.
// Run by hand: build/bin/stitchModelBench [--runs N]

#include "BenchUsage.h"
#include "cube_transform.h"
#include "model_config.h"
#include "plane_warp.h"
#include "projection_setup.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace stitchmodel;

namespace {

constexpr int kSourceWidth = 1920, kSourceHeight = 1080;
constexpr int kOutWidth = 3840, kOutHeight = 1920;
constexpr double kPi = 3.141592653589793;
constexpr double kFarShareLimit = 0.02;

// An equidistant fisheye of 200 degrees looking along -z, sampled on the cube faces.
std::unique_ptr<stitch_mesh> fisheye_mesh()
{
    auto mesh = std::make_unique<stitch_mesh>();
    const double focal = (kSourceHeight / 2.0) / (100.0 * kPi / 180.0);
    for (int face = 0; face < 6; ++face)
        for (int row = 0; row < 256; ++row)
            for (int col = 0; col < 256; ++col) {
                const double a = (col - 128) / 126.0, b = (row - 128) / 126.0;
                const double d[6][3] = {{1, a, b}, {-1, a, b}, {a, 1, b}, {a, -1, b}, {a, b, 1}, {a, b, -1}};
                const double x = d[face][0], y = d[face][1], z = d[face][2];
                const double theta = std::atan2(std::hypot(x, y), -z);
                const double r = focal * theta, turn = std::atan2(y, x);
                const double u = kSourceWidth / 2.0 + r * std::cos(turn), v = kSourceHeight / 2.0 - r * std::sin(turn);
                const bool inside = theta < 100.0 * kPi / 180.0 && u >= 0 && v >= 0 && u < kSourceWidth && v < kSourceHeight;
                mesh->entries[mesh_index((face / 3) * 256 + row, (face % 3) * 256 + col)] =
                    mesh_word(std::int64_t(std::lround(u * 8192)), std::int64_t(std::lround(v * 8192)), inside ? 1023 : 0);
            }
    return mesh;
}

struct Scene {
    stitch_model_config config;
    stitch_model_params params;
    map_geometry geometry;
    stitch_frame frame;
    camera_maps maps;

    Scene()
    {
        config.num_cameras = 1;
        config.mesh[0] = fisheye_mesh();
        config.pyramid_levels = 6;
        config.bit_depth = 10;
        config.max_tile_width = config.max_tile_height = 256;
        config.gain[0] = 16384;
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
        model_params_from_config(config, params);
        geometry = make_map_geometry(6, kOutWidth, kOutHeight, true);
        frame_alloc(kSourceHeight, kSourceWidth, &frame);
        for (int y = 0; y < kSourceHeight; ++y)
            for (int x = 0; x < kSourceWidth; ++x)
                frame.y[std::size_t(y) * kSourceWidth + std::size_t(x)] = std::uint16_t((x * 7 + y * 3) % 1024);
        for (std::size_t k = 0; k < chroma_samples(kSourceWidth, kSourceHeight); ++k)
            frame.u[k] = frame.v[k] = std::uint16_t(512 + k % 100);
        maps = build_maps();
    }

    camera_maps build_maps() const
    {
        std::vector<camera_maps> one;
        one.push_back(make_camera_maps(geometry, weight_format::sixteen_bit));
        if (!build_coordinate_maps(params, geometry, one).ok()) {
            std::fprintf(stderr, "the coordinate maps failed\n");
            std::exit(1);
        }
        return std::move(one[0]);
    }
};

struct Warped {
    std::vector<std::int16_t> y;
    std::vector<std::uint8_t> present;
};

// The wall time of one call, in milliseconds.
template <class Work>
double time_ms(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The median wall time of runs calls, in milliseconds.
template <class Work>
double median_ms(int runs, Work work)
{
    std::vector<double> times;
    for (int k = 0; k < runs; ++k)
        times.push_back(time_ms(work));
    return median(times);
}

struct Timings {
    double ours = 0, remap = 0;
};

// The luma warp and the remap on threads threads (cv::setNumThreads), into warped and out; the
// two alternate so that both meet the same machine load.
Timings time_luma(const Scene &s, int threads, int runs, Warped &warped, cv::Mat &out)
{
    cv::setNumThreads(threads);
    const map_geometry &g = s.geometry;
    const cv::Mat source(kSourceHeight, kSourceWidth, CV_16UC1, s.frame.y.get());
    const cv::Mat map(g.height, g.width, CV_32FC2, const_cast<map_point *>(s.maps.luma.data()));
    std::vector<double> ours, remap;
    for (int k = 0; k < runs; ++k) {
        ours.push_back(time_ms([&] {
            if (warp_plane(s.frame.y.get(), kSourceWidth, kSourceHeight, s.maps.luma.data(), warped.y.data(),
                           warped.present.data(), 10, g.width, g.height) != model_status::ok) {
                std::fprintf(stderr, "the warp failed\n");
                std::exit(1);
            }
        }));
        remap.push_back(
            time_ms([&] { cv::remap(source, out, map, cv::noArray(), cv::INTER_CUBIC, cv::BORDER_CONSTANT); }));
    }
    return {median(ours), median(remap)};
}

// The luma, u and v warps of the camera after its coordinate maps.
double time_maps_and_warp(const Scene &s, int runs)
{
    const map_geometry &g = s.geometry;
    const std::size_t luma = std::size_t(g.width) * std::size_t(g.height), chroma = luma / 4;
    std::vector<std::int16_t> y(luma), u(chroma), v(chroma);
    std::vector<std::uint8_t> py(luma), pu(chroma), pv(chroma);
    const int sw = kSourceWidth / 2, sh = kSourceHeight / 2, cw = g.width / 2, ch = g.height / 2;
    return median_ms(runs, [&] {
        const camera_maps maps = s.build_maps();
        warp_plane(s.frame.y.get(), kSourceWidth, kSourceHeight, maps.luma.data(), y.data(), py.data(), 10, g.width,
                   g.height);
        warp_plane(s.frame.u.get(), sw, sh, maps.chroma.data(), u.data(), pu.data(), 10, cw, ch);
        warp_plane(s.frame.v.get(), sw, sh, maps.chroma.data(), v.data(), pv.data(), 10, cw, ch);
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv,
                        "[--runs N]\n  The stitching model's bicubic warp of a 1920 x 1080 fisheye into a 3840 x 1920 "
                        "panorama\n  against cv::remap (INTER_CUBIC, BORDER_CONSTANT, the same luma map) on one and on "
                        "all threads;\n  the median of N runs (default 7)."))
        return 0;
    int runs = 7;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0 && !BenchCountArgument("--runs", argv[i + 1], 1, 1000, runs))
            return 2;

    const int all = cv::getNumThreads();
    const Scene s;
    const map_geometry &g = s.geometry;
    const std::size_t luma = std::size_t(g.width) * std::size_t(g.height);
    std::printf("%d x %d padded output (%.2f Mpix) from %d x %d, median of %d runs, %d threads\n", g.width, g.height,
                double(luma) / 1e6, kSourceWidth, kSourceHeight, runs, all);

    Warped one{std::vector<std::int16_t>(luma), std::vector<std::uint8_t>(luma)};
    Warped many{std::vector<std::int16_t>(luma), std::vector<std::uint8_t>(luma)};
    cv::Mat remap_one, remap_many;
    const Timings t1 = time_luma(s, 1, runs, one, remap_one);
    const Timings tn = time_luma(s, all, runs, many, remap_many);
    cv::setNumThreads(1);
    const double maps1 = median_ms(runs, [&] { s.build_maps(); });
    const double full1 = time_maps_and_warp(s, runs);
    cv::setNumThreads(all);
    const double fulln = time_maps_and_warp(s, runs);

    std::size_t present = 0, far = 0;
    const std::uint16_t *theirs = remap_one.ptr<std::uint16_t>();
    for (std::size_t k = 0; k < luma; ++k)
        if (one.present[k] != 0) {
            ++present;
            far += std::abs(int(one.y[k]) - int(theirs[k])) > 4 ? 1 : 0;
        }
    const bool same_threads = one.y == many.y && one.present == many.present;
    const bool same_remaps = cv::norm(remap_one, remap_many, cv::NORM_INF) == 0;
    const double far_share = present ? double(far) / double(present) : 1.0;

    std::printf("warp luma, 1 thread: ours %.1f ms, cv::remap %.1f ms, ratio %.2f\n", t1.ours, t1.remap,
                t1.remap / t1.ours);
    std::printf("warp luma, %d threads: ours %.1f ms, cv::remap %.1f ms, ratio %.2f\n", all, tn.ours, tn.remap,
                tn.remap / tn.ours);
    std::printf("warp luma scaling, %d threads against 1: ours %.1f ms, ours on 1 thread %.1f ms, ratio %.2f "
                "(cv::remap %.2f)\n",
                all, tn.ours, t1.ours, t1.ours / tn.ours, t1.remap / tn.remap);
    std::printf("coordinate maps, 1 thread: %.1f ms; maps and the three planes' warps: %.1f ms on 1 thread, "
                "%.1f ms on %d threads\n",
                maps1, full1, fulln, all);
    std::printf("check: 1 and %d threads give %s samples and presence; %zu present samples, %zu (%.2f %%) more than "
                "4 levels from cv::remap (limit %.0f %%)%s\n",
                all, same_threads ? "the same" : "DIFFERENT", present, far, 100.0 * far_share, 100.0 * kFarShareLimit,
                same_remaps ? "" : "; cv::remap differs between thread counts");
    const bool ok = same_threads && far_share <= kFarShareLimit;
    std::printf("%s\n", ok ? "results agree" : "RESULTS DIFFER");
    return ok ? 0 : 1;
}
