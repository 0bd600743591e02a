// The GDC warp of a 3840 x 1920 frame against cv::remap (bicubic, one thread) with float maps
// from the same mesh; stitch_lut_generate of a 3840 x 1920 output against a plain loop of the
// same formulas (the rays of the mesh points, their projection, the fixed point).

#include "stitch_tune.h"

#include "camera_mesh.h"
#include "gdc_warp.h"
#include "mesh_generation.h"
#include "yuv_frame.h"

#include "key_value_cal.h"
#include "projection_rays.h"

#include <rigrender/RigRender.h>

#include "BenchCheck.h"
#include "BenchPairs.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 3840, kHeight = 1920;
constexpr int kSrcWidth = 1920, kSrcHeight = 1080;
constexpr double kPi = 3.141592653589793;

// A smooth barrel-like map of the output onto the source, sampled at the mesh points.
struct WarpSetup {
    // x and y alternate, in 1/16 source pixel. mesh.data points into this vector, so a copied
    // WarpSetup would still refer to the points of the one it was copied from.
    std::vector<std::int32_t> points;
    stitchtune::camera_mesh mesh;
    stitchtune::yuv_frame source, output;

    WarpSetup()
    {
        mesh.src_width = kSrcWidth;
        mesh.src_height = kSrcHeight;
        mesh.width = kWidth;
        mesh.height = kHeight;
        // By the count (3840 + 15) / 16 + 1 this is 241 points across, and likewise 121 down.
        mesh.points_per_row = stitchtune::mesh_points(kWidth, 16);
        mesh.rows = stitchtune::mesh_points(kHeight, 16);
        for (int i = 0; i < mesh.rows; ++i)
            for (int j = 0; j < mesh.points_per_row; ++j) {
                // The last point sits on the last pixel, not one past it: for j = 240 it is 3839
                // instead of 3840, which leaves the final cell 15 pixels wide.
                const double x = j + 1 == mesh.points_per_row ? kWidth - 1 : 16 * j;
                const double y = i + 1 == mesh.rows ? kHeight - 1 : 16 * i;
                const double u = (x - kWidth / 2.0) / kWidth, v = (y - kHeight / 2.0) / kHeight;
                // The factor grows from 1 in the middle to 1.1 at the first corner, where u = v =
                // -0.5. Its source x is 960 - 0.5 * 1.1 * 1920 = -96, stored as -1536, so the map
                // also reaches outside the source and exercises the border.
                const double r = 1 + 0.2 * (u * u + v * v);
                points.push_back(std::int32_t(std::lround(16 * (kSrcWidth / 2.0 + u * r * kSrcWidth))));
                points.push_back(std::int32_t(std::lround(16 * (kSrcHeight / 2.0 + v * r * kSrcHeight))));
            }
        // Taken after the loop, because push_back may move the storage while the vector grows.
        mesh.data = points.data();
        source.init(kSrcWidth, kSrcHeight);
        output.init(kWidth, kHeight);
        for (int p = 0; p < 3; ++p) {
            const int w = p ? source.chroma_width() : kSrcWidth, h = p ? source.chroma_height() : kSrcHeight;
            // The pattern stays between 28 and 228, so the conversion to a byte cannot wrap, and
            // it varies smoothly enough for two different interpolations to be compared.
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c)
                    source.plane(p)[std::size_t(r) * source.stride(p) + c] =
                        std::uint8_t(128 + 100 * std::sin(c / 17.0 + p) * std::cos(r / 23.0));
        }
    }

    // The float maps of a plane of the output: the mesh interpolated bilinearly.
    void maps(int scale, cv::Mat &map_x, cv::Mat &map_y) const
    {
        // scale is 1 for luma and 2 for the half-size chroma planes.
        const int w = kWidth / scale, h = kHeight / scale;
        map_x.create(h, w, CV_32F);
        map_y.create(h, w, CV_32F);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                // A chroma pixel is looked up at its luma position, for example column 1919 at
                // 3838.
                const int x = std::min(c * scale, kWidth - 1), y = std::min(r * scale, kHeight - 1);
                // Capped at the second last point so that the neighbours j + 1 and i + 1 exist.
                const int j = std::min(x / 16, mesh.points_per_row - 2), i = std::min(y / 16, mesh.rows - 2);
                // The far edge of the last cell is 3839, matching the shortened cell of the
                // constructor. Column 3839 then gives fx = (3839 - 3824) / (3839 - 3824) = 1 and
                // hits the last mesh point exactly.
                const float x1 = std::min(16.0f * (j + 1), kWidth - 1.0f), y1 = std::min(16.0f * (i + 1), kHeight - 1.0f);
                const float fx = (x - 16.0f * j) / (x1 - 16.0f * j), fy = (y - 16.0f * i) / (y1 - 16.0f * i);
                const auto at = [&](int ii, int jj, int axis) {
                    return points[2 * (std::size_t(ii) * mesh.points_per_row + jj) + axis] / 16.0f;
                };
                for (int axis = 0; axis < 2; ++axis) {
                    // Blends along x on the upper and lower edge of the cell, then along y between
                    // the two. The division by scale turns a luma source position into a chroma
                    // one, such as 800 into 400.
                    const float value = (1 - fy) * ((1 - fx) * at(i, j, axis) + fx * at(i, j + 1, axis))
                                        + fy * ((1 - fx) * at(i + 1, j, axis) + fx * at(i + 1, j + 1, axis));
                    (axis ? map_y : map_x).at<float>(r, c) = value / float(scale);
                }
            }
    }
};

void BM_GdcWarp(benchmark::State &state)
{
    WarpSetup setup;
    stitchtune::gdc_config config;
    // The stride is in bytes: a point is two 32-bit integers, so 241 points take 1928. The
    // configuration is built once, outside the timing.
    stitchtune::gdc_config_from_mesh(&config, &setup.mesh, setup.mesh.points_per_row * 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(stitchtune::lut_hw_warp_frame(setup.source.get(), setup.output.get(), &config, 0));
}
BENCHMARK(BM_GdcWarp)->Unit(benchmark::kMillisecond);

void BM_OpenCvRemapBicubic(benchmark::State &state)
{
    WarpSetup setup;
    // The setting holds for the whole process, which is why it is undone after the loop.
    cv::setNumThreads(1);
    cv::Mat luma_x, luma_y, chroma_x, chroma_y;
    // The maps are computed before the loop, so the time covers the remapping and not the mesh
    // interpolation.
    setup.maps(1, luma_x, luma_y);
    setup.maps(2, chroma_x, chroma_y);
    std::vector<cv::Mat> planes, out(3);
    // These matrices wrap the planes of setup.source without copying, so setup has to outlive
    // them.
    for (int p = 0; p < 3; ++p)
        planes.emplace_back(p ? setup.source.chroma_height() : kSrcHeight, p ? setup.source.chroma_width() : kSrcWidth,
                            CV_8UC1, setup.source.plane(p), std::size_t(setup.source.stride(p)));
    // One round covers all three planes, the same frame BM_GdcWarp warps. Samples outside the
    // source become black: 0 in luma and 128 in chroma.
    for (auto _ : state)
        for (int p = 0; p < 3; ++p)
            cv::remap(planes[std::size_t(p)], out[std::size_t(p)], p ? chroma_x : luma_x, p ? chroma_y : luma_y,
                      cv::INTER_CUBIC, cv::BORDER_CONSTANT, cv::Scalar(p ? 128 : 0));
    // A negative count returns OpenCV to its default number of threads.
    cv::setNumThreads(-1);
}
BENCHMARK(BM_OpenCvRemapBicubic)->Unit(benchmark::kMillisecond);

// Two back-to-back fisheyes of 1920 x 1080, their calibration on disk, the regions split at a
// quarter and three quarters.
struct LutSetup {
    // The directory is deleted with this object, so the calibration file and the LUT files written
    // there last as long as the setup does.
    QTemporaryDir dir;
    std::string calibration;
    stitch_lut_cfg cfg{};
    stitch_lut_points points{};
    rigrender::Rig rig;

    LutSetup()
    {
        std::vector<rigrender::CameraSpec> specs(2);
        for (int k = 0; k < 2; ++k) {
            specs[std::size_t(k)].width = kSrcWidth;
            specs[std::size_t(k)].height = kSrcHeight;
            // Two views of 200 degrees facing opposite ways cover 400 degrees, which leaves 20
            // degrees of overlap at each of the two seams.
            specs[std::size_t(k)].hfovDeg = 200;
            specs[std::size_t(k)].yaw = rigrender::radians(k ? 90.0 : -90.0);
        }
        rig = rigrender::Rig::fromSpecs(specs);
        calibration = dir.path().toStdString() + "/rig.cal";
        // The file has to exist before stitch_lut_generate or read() is called, as both take the
        // calibration from this path.
        rigrender::writeCalibrationFile(calibration, rig);
        stitch_projection_cfg &p = cfg.stitch_projection_cfg;
        // The values follow the field order of stitch_projection_cfg, so reordering that record
        // would silently shift them. Both rotations are zero.
        p = {2, kSrcWidth, kSrcHeight, kWidth, kHeight, PROJECTION_EQUIRECTANGULAR, kWidth / 2, kHeight / 2,
             36000, 18000, {}, {}};
        cfg.lut_input.enType = AVS_TYPE_AVSP;
        // A borrowed pointer: calibration must stay unchanged for as long as cfg is in use.
        cfg.lut_input.cal_file = calibration.c_str();
        cfg.lut_input.stitch_distance = 10.0f;
        // Right ends are exclusive. Camera 0 covers columns 0 to 1983, its left end being zero
        // from the initialization, and camera 1 covers 1856 to 3839, so they share 128 columns.
        points.right_point[0].x = kWidth / 2 + 64;
        points.left_point[1].x = kWidth / 2 - 64;
        points.right_point[1].x = kWidth;
    }

    // The calibration as the plain loop reads it.
    void read(stitchcommon::helix360_cal_file_for_mesh &reader) const
    {
        std::string text;
        stitchtune::read_calibration_text(calibration.c_str(), text);
        reader.parse(text.data(), std::int32_t(text.size()));
    }
};

// The LUT buffers of both cameras.
struct LutOutput {
    // Each buffer is sized for the full output width, 241 x 121 points of two words. A camera
    // region of 1984 columns needs just 125 points per row and fits.
    std::vector<std::vector<std::int32_t>> buffers;
    stitch_lut_output out{};

    LutOutput()
        : buffers(2, std::vector<std::int32_t>(std::size_t(stitchtune::mesh_points(kWidth, 16)) *
                                               stitchtune::mesh_points(kHeight, 16) * 2))
    {
        for (int k = 0; k < 2; ++k)
            out.lut[k].data = buffers[std::size_t(k)].data();
    }
};

void BM_StitchLutGenerate(benchmark::State &state)
{
    LutSetup setup;
    LutOutput output;
    // The LUT files go into the temporary directory, and writing them is part of the measured
    // time.
    const std::string folder = setup.dir.path().toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(stitch_lut_generate(&setup.cfg, &setup.points, &output.out, folder.c_str()));
}
BENCHMARK(BM_StitchLutGenerate)->Unit(benchmark::kMillisecond);

// The plain loop's LUT of camera c: the rays of the mesh points, their projection, the fixed point.
std::vector<std::int32_t> PlainLut(const LutSetup &setup, stitchcommon::helix360_cal_file_for_mesh &reader,
                                   const stitchcommon::projection_transform &t, int c)
{
    // The region is left to right - 1, and the mesh is counted over its width alone: 1984 columns
    // give 125 points per row.
    const int left = setup.points.left_point[c].x, right = setup.points.right_point[c].x;
    const int columns = stitchtune::mesh_points(right - left, 16), rows = stitchtune::mesh_points(kHeight, 16);
    stitchcommon::point_set rays(columns * rows, 3);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            // The last point is pulled back onto the last pixel of the region. For camera 0 that
            // is 1983, where 16 * 124 would give 1984.
            const int x = j + 1 == columns ? right - 1 : left + 16 * j, y = i + 1 == rows ? kHeight - 1 : 16 * i;
            // Same closed form as a panorama ray at a pixel centre. The rotation matrix in t is
            // not applied, which fits LutSetup with its zero rotations; a rotated setup would need
            // it here.
            const double a = (x - kWidth / 2 + 0.5) * kPi / t.focal_length_x;
            const double b = (y - kHeight / 2 + 0.5) * kPi / (2.0 * t.focal_length_y);
            rays.row(i * columns + j) << std::sin(a) * std::cos(b), -std::sin(b), -std::cos(a) * std::cos(b);
        }
    std::vector<stitchcommon::image_point_set> projected;
    // The camera index selects the lens of the calibration to project through.
    reader.project_point_sets({rays}, std::uint64_t(c), false, {}, projected);
    std::vector<std::int32_t> lut(std::size_t(columns) * rows * 2);
    for (Eigen::Index k = 0; k < projected[0].rows(); ++k) {
        lut[std::size_t(2 * k)] = stitchtune::to_fixed_point(projected[0](k, 0));
        lut[std::size_t(2 * k + 1)] = stitchtune::to_fixed_point(projected[0](k, 1));
    }
    return lut;
}

void BM_PlainLutLoop(benchmark::State &state)
{
    LutSetup setup;
    // The distance has to equal stitch_distance in LutSetup, or the two LUTs would describe
    // different scenes.
    stitchcommon::helix360_cal_file_for_mesh reader(10.0f);
    setup.read(reader);
    // Calibration and transform are prepared once before the loop, so a round consists of the
    // rays, their projection and the rounding for both cameras.
    const stitchcommon::projection_transform t = stitchcommon::projection_block_transform(setup.cfg.stitch_projection_cfg);
    for (auto _ : state)
        for (int c = 0; c < 2; ++c)
            benchmark::DoNotOptimize(PlainLut(setup, reader, t, c).data());
}
BENCHMARK(BM_PlainLutLoop)->Unit(benchmark::kMillisecond);

// The GDC warp's planes against cv::remap's through the same mesh (the warp's own
// interpolation is not OpenCV's bicubic: the check bounds the mean difference).
bool CheckWarp()
{
    WarpSetup setup;
    stitchtune::gdc_config config;
    stitchtune::gdc_config_from_mesh(&config, &setup.mesh, setup.mesh.points_per_row * 8);
    stitchtune::lut_hw_warp_frame(setup.source.get(), setup.output.get(), &config, 0);
    bool agree = true;
    for (int p = 0; p < 3; ++p) {
        cv::Mat map_x, map_y, out;
        setup.maps(p ? 2 : 1, map_x, map_y);
        const cv::Mat plane(p ? setup.source.chroma_height() : kSrcHeight, p ? setup.source.chroma_width() : kSrcWidth,
                            CV_8UC1, setup.source.plane(p), std::size_t(setup.source.stride(p)));
        cv::remap(plane, out, map_x, map_y, cv::INTER_CUBIC, cv::BORDER_CONSTANT, cv::Scalar(p ? 128 : 0));
        // Wraps the warped plane in place; the stride is passed because a row may be longer in
        // memory than the picture is wide.
        const cv::Mat ours(out.rows, out.cols, CV_8UC1, setup.output.plane(p), std::size_t(setup.output.stride(p)));
        cv::Mat difference;
        cv::absdiff(ours, out, difference);
        double largest = 0;
        cv::minMaxLoc(difference, nullptr, &largest);
        const std::string what = "GDC warp plane " + std::to_string(p) + " against cv::remap (largest " +
                                 std::to_string(int(largest)) + ")";
        // The mean decides the check, while the largest difference appears in the label for
        // information. The call stands before && so each plane is reported.
        agree = BenchCheck(what.c_str(), cv::mean(difference)[0], 1.0, "mean difference") && agree;
    }
    return agree;
}

// stitch_lut_generate's words against the plain loop's, which rounds its own double rays: within
// one unit of the fixed point.
bool CheckLut()
{
    LutSetup setup;
    LutOutput output;
    // Without a generated LUT there is nothing to compare, so the check ends here as failed.
    if (stitch_lut_generate(&setup.cfg, &setup.points, &output.out, setup.dir.path().toStdString().c_str()) != 0) {
        std::printf("check stitch LUT: stitch_lut_generate failed\n");
        return false;
    }
    stitchcommon::helix360_cal_file_for_mesh reader(10.0f);
    setup.read(reader);
    const stitchcommon::projection_transform t = stitchcommon::projection_block_transform(setup.cfg.stitch_projection_cfg);
    bool agree = true;
    for (int c = 0; c < 2; ++c) {
        std::vector<std::int32_t> lut = PlainLut(setup, reader, t, c);
        // Compares lut.size() words from the start of the buffer, 125 * 121 * 2 = 30250 per
        // camera. This relies on the generator packing rows at the region's own point count, with
        // no padding up to the full width.
        agree = BenchCheck(c ? "stitch LUT camera 1 against the plain loop" : "stitch LUT camera 0 against the plain loop",
                           LargestDifference(lut.data(), output.buffers[std::size_t(c)].data(), lut.size()), 1) &&
                agree;
    }
    return agree;
}

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, {
        {"GDC warp 3840x1920", "BM_GdcWarp", "cv::remap bicubic", "BM_OpenCvRemapBicubic"},
        {"stitch LUT generation", "BM_StitchLutGenerate", "plain loop", "BM_PlainLutLoop"},
    }, {}, [] {
        // The warp result is stored first so that CheckLut runs even when the warp check has
        // failed.
        const bool warp = CheckWarp();
        return CheckLut() && warp;
    });
}
