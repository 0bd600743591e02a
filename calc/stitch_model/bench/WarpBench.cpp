// Coordinate maps and the bicubic warp of one 1920 x 1080 camera into a 3840 x 1920 panorama,
// against cv::remap (bicubic, one thread) driven by the same luma map. The warp reads no sample
// outside the source and flags the output samples whose window leaves it as absent, so the
// remap runs with BORDER_CONSTANT: its border values stand where ours are absent. The remap's
// kernel (a = -0.75) is not the warp's (Mitchell), so the check counts the present samples
// whose values differ by more than 4 levels of 1023 ("far"): the frame's ramps wrap from 1023
// to 0, and only next to those steps do the two kernels part (under 2 % of the samples).
// Ratio: OpenCvRemapLuma / ModelWarpLumaOnly (above 1: ours is faster).

#include "cube_transform.h"
#include "model_config.h"
#include "plane_warp.h"
#include "projection_setup.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace stitchmodel;

namespace {

constexpr int kSourceWidth = 1920, kSourceHeight = 1080;
constexpr int kOutWidth = 3840, kOutHeight = 1920;
constexpr double kPi = 3.141592653589793;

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
    }
};

Scene &scene()
{
    static Scene instance;
    return instance;
}

std::vector<camera_maps> one_camera_maps(const map_geometry &g)
{
    std::vector<camera_maps> maps;
    maps.push_back(make_camera_maps(g, weight_format::sixteen_bit));
    return maps;
}

void ModelCoordinateMaps(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        std::vector<camera_maps> maps = one_camera_maps(s.geometry);
        benchmark::DoNotOptimize(build_coordinate_maps(s.params, s.geometry, maps).fetch_count);
    }
}

void ModelMapsAndWarp(benchmark::State &state)
{
    Scene &s = scene();
    const map_geometry &g = s.geometry;
    const std::size_t luma = std::size_t(g.width) * std::size_t(g.height), chroma = luma / 4;
    std::vector<std::int16_t> y(luma), u(chroma), v(chroma);
    std::vector<std::uint8_t> py(luma), pu(chroma), pv(chroma);
    for (auto _ : state) {
        std::vector<camera_maps> maps = one_camera_maps(g);
        const coordinate_maps_result result = build_coordinate_maps(s.params, g, maps);
        benchmark::DoNotOptimize(result.fetch_count);
        warp_plane(s.frame.y.get(), kSourceWidth, kSourceHeight, maps[0].luma.data(), y.data(), py.data(), 10, g.width,
                   g.height);
        warp_plane(s.frame.u.get(), kSourceWidth / 2, kSourceHeight / 2, maps[0].chroma.data(), u.data(), pu.data(), 10,
                   g.width / 2, g.height / 2);
        warp_plane(s.frame.v.get(), kSourceWidth / 2, kSourceHeight / 2, maps[0].chroma.data(), v.data(), pv.data(), 10,
                   g.width / 2, g.height / 2);
        benchmark::DoNotOptimize(y.data());
    }
}

void ModelWarpLumaOnly(benchmark::State &state)
{
    Scene &s = scene();
    const map_geometry &g = s.geometry;
    std::vector<camera_maps> maps = one_camera_maps(g);
    build_coordinate_maps(s.params, g, maps);
    const std::size_t luma = std::size_t(g.width) * std::size_t(g.height);
    std::vector<std::int16_t> y(luma);
    std::vector<std::uint8_t> py(luma);
    for (auto _ : state) {
        warp_plane(s.frame.y.get(), kSourceWidth, kSourceHeight, maps[0].luma.data(), y.data(), py.data(), 10, g.width,
                   g.height);
        benchmark::DoNotOptimize(y.data());
    }
}

void OpenCvRemapLuma(benchmark::State &state)
{
    cv::setNumThreads(1);
    Scene &s = scene();
    const map_geometry &g = s.geometry;
    std::vector<camera_maps> maps = one_camera_maps(g);
    build_coordinate_maps(s.params, g, maps);
    const cv::Mat source(kSourceHeight, kSourceWidth, CV_16UC1, s.frame.y.get());
    const cv::Mat map(g.height, g.width, CV_32FC2, maps[0].luma.data());
    cv::Mat out;
    for (auto _ : state) {
        cv::remap(source, out, map, cv::noArray(), cv::INTER_CUBIC, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(out.data);
    }
    const std::size_t luma = std::size_t(g.width) * std::size_t(g.height);
    std::vector<std::int16_t> y(luma);
    std::vector<std::uint8_t> py(luma);
    warp_plane(s.frame.y.get(), kSourceWidth, kSourceHeight, maps[0].luma.data(), y.data(), py.data(), 10, g.width,
               g.height);
    double present = 0, far = 0;
    const std::uint16_t *theirs = out.ptr<std::uint16_t>();
    for (std::size_t k = 0; k < luma; ++k)
        if (py[k] != 0) {
            ++present;
            far += std::abs(int(y[k]) - int(theirs[k])) > 4 ? 1 : 0;
        }
    state.counters["present"] = present;
    state.counters["far"] = far;
}

} // namespace

BENCHMARK(ModelCoordinateMaps)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelMapsAndWarp)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelWarpLumaOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvRemapLuma)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
