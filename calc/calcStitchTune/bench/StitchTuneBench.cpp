// Rays of a 3840 x 1920 panorama against a plain per-pixel loop of the closed form in double;
// the key-value reader's projection of a million points against cv::fisheye::projectPoints.

#include "key_value_cal.h"
#include "projection_rays.h"

#include <benchmark/benchmark.h>

#include <opencv2/calib3d.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

stitch_projection_cfg panorama_cfg()
{
    stitch_projection_cfg cfg{};
    cfg.Camera_num = 2;
    cfg.SrcWidth = 1920;
    cfg.SrcHeight = 1080;
    cfg.DstWidth = 3840;
    cfg.DstHeight = 1920;
    cfg.PrjMode = PROJECTION_EQUIRECTANGULAR;
    cfg.CenterX = 1920;
    cfg.CenterY = 960;
    cfg.FOVX = 36000;
    cfg.FOVY = 18000;
    cfg.Rotation = {3000, 1000, 500};
    return cfg;
}

void BM_ProjectionRays(benchmark::State &state)
{
    const stitch_projection_cfg cfg = panorama_cfg();
    std::vector<float> rays(std::size_t(cfg.DstWidth) * cfg.DstHeight * 3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(stitchcommon::generate_projection_rays(cfg, rays.data()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProjectionRays)->Unit(benchmark::kMillisecond);

void BM_ClosedFormRaysInDouble(benchmark::State &state)
{
    const stitch_projection_cfg cfg = panorama_cfg();
    const stitchcommon::projection_transform t = stitchcommon::projection_block_transform(cfg);
    double m[9];
    for (int k = 0; k < 9; ++k)
        m[k] = t.rotation[k] / 1073741824.0;
    std::vector<float> rays(std::size_t(cfg.DstWidth) * cfg.DstHeight * 3);
    for (auto _ : state) {
        float *out = rays.data();
        for (int j = 0; j < cfg.DstHeight; ++j)
            for (int i = 0; i < cfg.DstWidth; ++i) {
                const double a = (i - cfg.CenterX + 0.5) * kPi / t.focal_length_x;
                const double b = (j - cfg.CenterY + 0.5) * kPi / (2.0 * t.focal_length_y);
                const double u[3] = {std::sin(a) * std::cos(b), -std::sin(b), -std::cos(a) * std::cos(b)};
                for (int r = 0; r < 3; ++r)
                    *out++ = static_cast<float>(m[r * 3] * u[0] + m[r * 3 + 1] * u[1] + m[r * 3 + 2] * u[2]);
            }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClosedFormRaysInDouble)->Unit(benchmark::kMillisecond);

constexpr int kPoints = 1000000;

stitchcommon::point_set million_directions()
{
    stitchcommon::point_set set(kPoints, 3);
    for (int k = 0; k < kPoints; ++k) {
        const double a = (k % 1000) / 1000.0 * 2.6 - 1.3, b = (k / 1000) / 1000.0 * 2.0 - 1.0;
        set.row(k) << std::sin(a) * std::cos(b), std::sin(b), -std::cos(a) * std::cos(b);
    }
    return set;
}

void BM_KeyValueSlot7(benchmark::State &state)
{
    // An equidistant camera (L = 0) looking along -z, no distortion.
    const std::string text = "Width:1920 Height:1080 Lens:1 Hfov:180\n"
                             "C_0:0 C_1:0 C_2:0 A_th:3.141592653589793 A_ph:0 H_0:-611 H_1:0 H_2:-959.5 "
                             "V_0:0 V_1:611 V_2:-539.5 O_th:3.141592653589793 O_ph:0 rho_0:0 rho_1:0 rho_2:0 L:0\n";
    stitchcommon::helix360_cal_file_for_mesh reader(1.0f);
    reader.parse(text.data(), static_cast<std::int32_t>(text.size()));
    const std::vector<stitchcommon::point_set> sets{million_directions()};
    for (auto _ : state) {
        std::vector<stitchcommon::image_point_set> out;
        benchmark::DoNotOptimize(reader.project_point_sets(sets, 0, false, {}, out));
    }
}
BENCHMARK(BM_KeyValueSlot7)->Unit(benchmark::kMillisecond);

void BM_OpenCvFisheyeProjectPoints(benchmark::State &state)
{
    const stitchcommon::point_set set = million_directions();
    std::vector<cv::Point3d> points(kPoints);
    for (int k = 0; k < kPoints; ++k)
        points[k] = {set(k, 0), -set(k, 1), -set(k, 2)};
    const cv::Matx33d camera(611, 0, 959.5, 0, 611, 539.5, 0, 0, 1);
    std::vector<cv::Point2d> image;
    for (auto _ : state) {
        cv::fisheye::projectPoints(points, image, cv::Vec3d(0, 0, 0), cv::Vec3d(0, 0, 0), camera, cv::Vec4d(0, 0, 0, 0));
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_OpenCvFisheyeProjectPoints)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
