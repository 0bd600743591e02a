// rad_uvu_lut_generate for four 3840 x 2160 cameras with drawn ellipse masks against a plain
// loop of the same formula; the mask drawing and the cube projection apart.

#include "pano_lut.h"

#include "cube_lut.h"
#include "mask_drawing.h"

#include "key_value_cal.h"
#include "lens_model.h"

#include <rigrender/RigRender.h>

#include "BenchCheck.h"
#include "BenchPairs.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 3840, kHeight = 2160;

// Owns everything one rad_uvu_lut_generate call needs: calibration text, mask, four LUT buffers
// and the input record. input, lut_mask and out hold raw pointers into the members, so an instance
// has to be used in place: in a copy they would still point into the source object.
struct FourCameras {
    std::string calibration;
    std::vector<char> text;
    std::vector<std::uint16_t> mask;
    std::vector<std::vector<std::uint64_t>> buffers;
    std::uint64_t *out[8] = {};
    // Zeroed, so same_mask and input_yuv_mask_flag are 0: each camera's own shape is drawn, all of
    // them into entry 0, and a single mask buffer is enough.
    avs_lut_mask lut_mask{};
    avs_lut_input input{};

    FourCameras()
    {
        std::vector<rigrender::CameraSpec> specs(4);
        for (int k = 0; k < 4; ++k) {
            specs[std::size_t(k)].width = kWidth;
            specs[std::size_t(k)].height = kHeight;
            specs[std::size_t(k)].hfovDeg = 160;
            // Yaws of 0, 90, 180 and 270 degrees; with a 160 degree view, neighbours overlap by 70
            // degrees.
            specs[std::size_t(k)].yaw = rigrender::radians(90.0 * k);
        }
        calibration = rigrender::calibrationFileText(rigrender::Rig::fromSpecs(specs));
        // The generator parses the full buffer size whatever the length of the text, so the buffer
        // must really be that long.
        text.assign(AVS_LUT_CALIBRATION_TEXT_SIZE, '\0');
        std::copy(calibration.begin(), calibration.end(), text.begin());
        mask.assign(std::size_t(kWidth) * kHeight, 0);
        lut_mask.mask_vir_addr[0] = mask.data();
        for (avs_mask_shape &shape : lut_mask.shape)
            shape = {AVS_MASK_SHAPE_ELLIPSE, 0, 0, kWidth / 2, kHeight / 2};
        buffers.assign(4, std::vector<std::uint64_t>(AVS_LUT_BUFFER_BYTES / 8));
        for (int k = 0; k < 4; ++k)
            out[k] = buffers[std::size_t(k)].data();
        input.enType = AVS_TYPE_AVSP;
        input.file_input_vir_addr = text.data();
        input.lut_mask = &lut_mask;
        input.stitch_distance = 10.0f;
        input.lut_accuracy = AVS_LUT_ACCURACY_HIGH;
    }
};

// Times the whole call: parsing, argument checks, four mask drawings, projections, coverage checks
// and packing. Only building the setup is left out.
void BM_LutGenerateFourCameras(benchmark::State &state)
{
    FourCameras setup;
    for (auto _ : state)
        benchmark::DoNotOptimize(rad_uvu_lut_generate(&setup.input, setup.out));
}
BENCHMARK(BM_LutGenerateFourCameras)->Unit(benchmark::kMillisecond);

void BM_EllipseMask(benchmark::State &state)
{
    FourCameras setup;
    for (auto _ : state)
        benchmark::DoNotOptimize(panolut::draw_mask(setup.lut_mask.shape[0], kWidth, kHeight, setup.mask.data()));
}
BENCHMARK(BM_EllipseMask)->Unit(benchmark::kMillisecond);

void BM_CubeProjectionOneCamera(benchmark::State &state)
{
    FourCameras setup;
    stitchcommon::helix360_cal_file_for_mesh reader(10.0f);
    reader.parse(setup.calibration.data(), std::int32_t(setup.calibration.size()));
    const std::vector<stitchcommon::point_block> grid = panolut::cube_grid(253);
    for (auto _ : state) {
        // A fresh vector each round, so allocating the result is part of the time; reader and grid
        // are made once outside the loop.
        std::vector<stitchcommon::image_block> faces;
        benchmark::DoNotOptimize(reader.project_point_blocks(grid, 0, false, {}, faces));
    }
}
BENCHMARK(BM_CubeProjectionOneCamera)->Unit(benchmark::kMillisecond);

// The same formula as one loop per camera: directions, projection, weight from a plain
// ellipse test, word and index.
void PlainLoop(FourCameras &setup, stitchcommon::helix360_cal_file_for_mesh &reader)
{
    for (int k = 0; k < 4; ++k) {
        stitchcommon::point_set points(6 * 256 * 256, 3);
        for (int f = 0; f < 6; ++f)
            for (int r = 0; r < 256; ++r)
                for (int c = 0; c < 256; ++c) {
                    const double tr = panolut::grid_coordinate(r, 253), tc = panolut::grid_coordinate(c, 253);
                    // Must keep the face order and axes of cube_grid; otherwise words land under
                    // the wrong face and CheckLut counts them as different.
                    const double d[6][3] = {{1, tc, tr}, {-1, tc, tr}, {tc, 1, tr}, {tc, -1, tr}, {tc, tr, 1}, {tc, tr, -1}};
                    points.row((f * 256 + r) * 256 + c) << d[f][0] * 10000, d[f][1] * 10000, d[f][2] * 10000;
                }
        stitchcommon::camera_pose pose;
        pose.parameters = reader.models()[std::size_t(k)];
        Eigen::VectorXd x, y;
        stitchcommon::project_world_points(points, pose, x, y);
        std::uint64_t *out = setup.out[k];
        for (Eigen::Index i = 0; i < x.size(); ++i) {
            const double u = (x[i] - kWidth / 2) / (kWidth / 2), v = (y[i] - kHeight / 2) / (kHeight / 2);
            // Falls from 1023 at the centre to 0 at the ellipse's edge: at x = 2880, y = 1080, u
            // is 0.5 and v is 0, giving 1023 * 0.75 = 767.
            const std::uint32_t weight = u * u + v * v < 1 ? std::uint32_t(1023 * (1 - u * u - v * v)) : 0;
            // Undoes the row number used when filling points: i = 131845 is 2 * 65536 + 3 * 256 +
            // 5, so face 2, row 3, column 5.
            const int f = int(i / 65536), r = int(i / 256 % 256), c = int(i % 256);
            out[panolut::lut_index(f, r, c)] = panolut::lut_word(x[i], y[i], weight);
        }
    }
}

// The calibration is parsed once outside the loop and no mask is drawn, while the generator does
// both in each call; the ratio between the two includes that difference.
void BM_PlainLoopFourCameras(benchmark::State &state)
{
    FourCameras setup;
    stitchcommon::helix360_cal_file_for_mesh reader(10.0f);
    reader.parse(setup.calibration.data(), std::int32_t(setup.calibration.size()));
    for (auto _ : state)
        PlainLoop(setup, reader);
}
BENCHMARK(BM_PlainLoopFourCameras)->Unit(benchmark::kMillisecond);

// The generated LUT words' source positions against the plain loop's. The weights differ by
// design: the plain loop's ellipse test is not the drawn mask.
bool CheckLut()
{
    FourCameras generated, plain;
    if (rad_uvu_lut_generate(&generated.input, generated.out) != 0) {
        std::printf("check LUT: rad_uvu_lut_generate failed\n");
        return false;
    }
    stitchcommon::helix360_cal_file_for_mesh reader(10.0f);
    reader.parse(plain.calibration.data(), std::int32_t(plain.calibration.size()));
    PlainLoop(plain, reader);
    double positions = 0;
    for (int k = 0; k < 4; ++k) {
        const std::vector<std::uint64_t> &a = generated.buffers[std::size_t(k)], &b = plain.buffers[std::size_t(k)];
        // The shift drops the 10 weight bits and leaves x and y. The words outside the six faces
        // are 0 in both buffers, so comparing the full length adds nothing to the count.
        for (size_t i = 0; i < a.size(); ++i)
            positions += (a[i] >> 10) != (b[i] >> 10);
    }
    return BenchCheck("LUT source positions against the plain loop (words apart)", positions, 0, "count");
}

} // namespace

int main(int argc, char **argv)
{
    // The benchmarks are named by string here, so renaming one of these functions means changing
    // its entry too.
    return RunBenchmarksWithRatios(argc, argv, {
        {"LUT generation, four cameras", "BM_LutGenerateFourCameras", "plain loop", "BM_PlainLoopFourCameras"},
    }, {}, CheckLut);
}
