// Rays of a 3840 x 1920 panorama against a plain per-pixel loop of the closed form in double;
// the key-value reader's projection of a million points against cv::fisheye::projectPoints.

#include "key_value_cal.h"
#include "projection_rays.h"

#include "BenchCheck.h"
#include "BenchPairs.h"

#include <benchmark/benchmark.h>

#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// Angles are in hundredths of a degree: the view is 360 by 180 degrees and Rotation is yaw 30,
// pitch 10, roll 5. ORIRotation stays zero from the value initialization. The non-zero turn makes
// the rotation matrix matter in the comparison.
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
    // Three floats per pixel, 22118400 in all, allocated before the loop so that the allocation is
    // not timed.
    std::vector<float> rays(std::size_t(cfg.DstWidth) * cfg.DstHeight * 3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(stitchcommon::generate_projection_rays(cfg, rays.data()));
        // Makes the compiler treat the buffer as read, so the stores into it are not dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProjectionRays)->Unit(benchmark::kMillisecond);

// Writes x, y, z per pixel, row by row, the layout CheckResults compares element by element. rays
// must already hold DstWidth * DstHeight * 3 floats, since nothing is resized here.
void ClosedFormRays(const stitch_projection_cfg &cfg, std::vector<float> &rays)
{
    const stitchcommon::projection_transform t = stitchcommon::projection_block_transform(cfg);
    double m[9];
    // The matrix entries are fixed point with 30 fraction bits: 1073741824 is 2^30 and stands for
    // 1.0.
    for (int k = 0; k < 9; ++k)
        m[k] = t.rotation[k] / 1073741824.0;
    float *out = rays.data();
    for (int j = 0; j < cfg.DstHeight; ++j)
        for (int i = 0; i < cfg.DstWidth; ++i) {
            // The half moves the sample to the pixel centre, so the columns run evenly from
            // -1919.5 to 1919.5 about the centre 1920.
            const double a = (i - cfg.CenterX + 0.5) * kPi / t.focal_length_x;
            const double b = (j - cfg.CenterY + 0.5) * kPi / (2.0 * t.focal_length_y);
            // Angles of zero give (0, 0, -1), so the middle of the panorama looks along -z before
            // the rotation. Rows further down have a larger b and therefore a negative y.
            const double u[3] = {std::sin(a) * std::cos(b), -std::sin(b), -std::cos(a) * std::cos(b)};
            for (int r = 0; r < 3; ++r)
                *out++ = static_cast<float>(m[r * 3] * u[0] + m[r * 3 + 1] * u[1] + m[r * 3 + 2] * u[2]);
        }
}

void BM_ClosedFormRaysInDouble(benchmark::State &state)
{
    const stitch_projection_cfg cfg = panorama_cfg();
    std::vector<float> rays(std::size_t(cfg.DstWidth) * cfg.DstHeight * 3);
    for (auto _ : state) {
        ClosedFormRays(cfg, rays);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClosedFormRaysInDouble)->Unit(benchmark::kMillisecond);

constexpr int kPoints = 1000000;

stitchcommon::point_set million_directions()
{
    stitchcommon::point_set set(kPoints, 3);
    for (int k = 0; k < kPoints; ++k) {
        // The remainder picks one of 1000 columns and the integer division one of 1000 rows. The
        // angles run from -1.3 to 1.2974 and from -1 to 0.998 radians, so z stays negative (about
        // -0.145 at the first corner) and each direction lies in front of the camera.
        const double a = (k % 1000) / 1000.0 * 2.6 - 1.3, b = (k / 1000) / 1000.0 * 2.0 - 1.0;
        set.row(k) << std::sin(a) * std::cos(b), std::sin(b), -std::cos(a) * std::cos(b);
    }
    return set;
}

// An equidistant camera (L = 0) looking along -z, no distortion.
stitchcommon::helix360_cal_file_for_mesh EquidistantReader()
{
    const std::string text = "Width:1920 Height:1080 Lens:1 Hfov:180\n"
                             "C_0:0 C_1:0 C_2:0 A_th:3.141592653589793 A_ph:0 H_0:-611 H_1:0 H_2:-959.5 "
                             "V_0:0 V_1:611 V_2:-539.5 O_th:3.141592653589793 O_ph:0 rho_0:0 rho_1:0 rho_2:0 L:0\n";
    stitchcommon::helix360_cal_file_for_mesh reader(1.0f);
    reader.parse(text.data(), static_cast<std::int32_t>(text.size()));
    return reader;
}

void BM_KeyValueSlot7(benchmark::State &state)
{
    stitchcommon::helix360_cal_file_for_mesh reader = EquidistantReader();
    const std::vector<stitchcommon::point_set> sets{million_directions()};
    for (auto _ : state) {
        // The result vector starts empty in each round, so its allocation is part of the measured
        // time.
        std::vector<stitchcommon::image_point_set> out;
        benchmark::DoNotOptimize(reader.project_point_sets(sets, 0, false, {}, out));
    }
}
BENCHMARK(BM_KeyValueSlot7)->Unit(benchmark::kMillisecond);

// The same camera as OpenCV's fisheye model: its z axis is the reader's -z, and the camera
// is turned half about it (A_th and O_th of pi).
struct OpenCvFisheye {
    std::vector<cv::Point3d> points;
    // Focal length 611 and centre (959.5, 539.5) are the magnitudes used in the H and V terms of
    // EquidistantReader; both have to change together.
    const cv::Matx33d camera{611, 0, 959.5, 0, 611, 539.5, 0, 0, 1};

    OpenCvFisheye() : points(kPoints)
    {
        const stitchcommon::point_set set = million_directions();
        // Negating x and z takes the reader's forward direction (0, 0, -1) to OpenCV's (0, 0, 1),
        // which lands on the centre (959.5, 539.5).
        for (int k = 0; k < kPoints; ++k)
            points[k] = {-set(k, 0), set(k, 1), -set(k, 2)};
    }

    void project(std::vector<cv::Point2d> &image) const
    {
        // With zero distortion the fisheye model reduces to radius = focal length * angle, so a
        // ray 1 radian off the axis lands 611 pixels from the centre.
        cv::fisheye::projectPoints(points, image, cv::Vec3d(0, 0, 0), cv::Vec3d(0, 0, 0), camera, cv::Vec4d(0, 0, 0, 0));
    }
};

void BM_OpenCvFisheyeProjectPoints(benchmark::State &state)
{
    // Building the points happens in the constructor, outside the timed loop.
    const OpenCvFisheye fisheye;
    std::vector<cv::Point2d> image;
    for (auto _ : state) {
        fisheye.project(image);
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_OpenCvFisheyeProjectPoints)->Unit(benchmark::kMillisecond);

bool CheckResults()
{
    const stitch_projection_cfg cfg = panorama_cfg();
    std::vector<float> ours(std::size_t(cfg.DstWidth) * cfg.DstHeight * 3), plain(ours.size());
    stitchcommon::generate_projection_rays(cfg, ours.data());
    ClosedFormRays(cfg, plain);
    bool agree = BenchCheck("panorama rays against the closed form in double", LargestDifference(ours.data(), plain.data(), ours.size()), 1e-5);

    stitchcommon::helix360_cal_file_for_mesh reader = EquidistantReader();
    std::vector<stitchcommon::image_point_set> projected;
    reader.project_point_sets({million_directions()}, 0, false, {}, projected);
    std::vector<cv::Point2d> image;
    OpenCvFisheye().project(image);
    // A missing set or a wrong row count turns the difference into NaN, which ends the loop below
    // before it indexes projected and is handed to BenchCheck in place of a number.
    double largest = projected.empty() || projected[0].rows() != kPoints ? NAN : 0.0;
    for (int k = 0; k < kPoints && !std::isnan(largest); ++k)
        largest = std::max({largest, std::fabs(projected[0](k, 0) - image[std::size_t(k)].x),
                            std::fabs(projected[0](k, 1) - image[std::size_t(k)].y)});
    // The check stands left of && so that it still runs, and reports, after the panorama check has
    // failed.
    agree = BenchCheck("key-value projection against cv::fisheye::projectPoints (pixels)", largest, 1e-6) && agree;
    return agree;
}

} // namespace

int main(int argc, char **argv)
{
    // The second and fourth strings of a row spell registered benchmark functions, so renaming one
    // of those means changing its row as well.
    return RunBenchmarksWithRatios(argc, argv, {
        {"panorama rays", "BM_ProjectionRays", "closed form in double", "BM_ClosedFormRaysInDouble"},
        {"key-value projection of 1M points", "BM_KeyValueSlot7", "cv::fisheye::projectPoints", "BM_OpenCvFisheyeProjectPoints"},
    }, {}, CheckResults);
}
