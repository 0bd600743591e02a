// Camera input and PTGui projection against OpenCV: raw YUV frames of 1920 x 1080 in formats
// 1, 2, 5 and 6 read by read_image_colour against reading the same file and converting it
// with cv::cvtColor (I420 for the planar, NV12 for the semi-planar layouts); pt_cal's
// world_to_image of 393,216 directions (six blocks of 256 x 256, as the mesh writer passes
// them) against cv::fisheye::projectPoints of as many points.

#include "interface/image_input.h"
#include "interface/pt_cal.h"

#include <benchmark/benchmark.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace panocalib;

// Both sizes are even, as 4:2:0 needs: each chroma sample covers 2 x 2 pixels.
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kBlocks = 6, kRowsPerMatrix = 256;

// A 4:2:0 frame of the format in the working folder, written once.
const std::string &frame_file(int format)
{
    // The format is the index, so it must lie in 0..8. An empty entry means that the file has not
    // been written in this run; both YUV benchmarks share the entries and so read the same bytes.
    static std::string paths[9];
    std::string &path = paths[format];
    if (path.empty()) {
        path = "camera_input_bench_" + std::to_string(format) + ".yuv";
        const std::size_t samples = std::size_t(kWidth) * kHeight * 3 / 2;
        // Seeded with the format, so each run produces the same frame.
        std::mt19937 rng(format);
        std::string bytes;
        for (std::size_t k = 0; k < samples; ++k) {
            const unsigned value = 64 + rng() % 128;
            if (format >= 5) {
                // The 8-bit value becomes a 10-bit one times four, stored low byte first: 191
                // gives 764, or 0x2FC, written as 0xFC and 0x02.
                bytes.push_back(char((value << 2) & 0xFF));
                bytes.push_back(char(value >> 6));
            } else {
                bytes.push_back(char(value));
            }
        }
        // The temporary stream closes at the end of this statement, so the data is on file before
        // a benchmark opens it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    return path;
}

void BM_ReadImageColour(benchmark::State &state)
{
    const int format = int(state.range(0));
    const std::string &path = frame_file(format);
    cv::Mat bgr;
    for (auto _ : state) {
        if (read_image_colour(bgr, path.c_str(), std::uint32_t(format), kWidth, kHeight) != 0)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bgr.data);
    }
    // Items are pixels, which makes the rates of the two YUV benchmarks directly comparable.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The same file read whole, its 10-bit words (formats 5, 6) taken to 8 bits, then OpenCV's
// conversion of the 4:2:0 frame.
void BM_OpenCvCvtColor(benchmark::State &state)
{
    const int format = int(state.range(0));
    const std::string &path = frame_file(format);
    const std::size_t samples = std::size_t(kWidth) * kHeight * 3 / 2;
    // Even formats are taken as semi-planar and odd ones as planar.
    const int code = format % 2 == 0 ? cv::COLOR_YUV2BGR_NV12 : cv::COLOR_YUV2BGR_I420;
    std::vector<unsigned char> raw(samples * (format >= 5 ? 2 : 1));
    // OpenCV expects a 4:2:0 frame as one channel of 1.5 times the height, here 1620 rows. A
    // freshly allocated Mat has no gaps between rows, which the flat writes through yuv.data below
    // depend on.
    cv::Mat yuv(kHeight * 3 / 2, kWidth, CV_8U), bgr;
    for (auto _ : state) {
        // Opened inside the timed loop, because read_image_colour also has to read its file on
        // each call.
        std::FILE *file = std::fopen(path.c_str(), "rb");
        const std::size_t got = file ? std::fread(raw.data(), 1, raw.size(), file) : 0;
        if (file)
            std::fclose(file);
        if (got != raw.size())
            state.SkipWithError("read failed");
        if (format >= 5) {
            // Undoes the packing of frame_file: 0xFC and 0x02 give 764, and shifted right by two
            // 191 again.
            for (std::size_t k = 0; k < samples; ++k)
                yuv.data[k] = static_cast<unsigned char>(((raw[2 * k] | (raw[2 * k + 1] << 8)) >> 2) & 0xFF);
        } else {
            std::copy(raw.begin(), raw.end(), yuv.data);
        }
        cv::cvtColor(yuv, bgr, code);
        benchmark::DoNotOptimize(bgr.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Directions within 90 degrees of the camera axis (-z).
Eigen::MatrixXd bench_directions(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    // The limit of 1.5 rad is about 86 degrees, so z stays negative, at most about -0.07, and each
    // direction lies in front of the camera.
    std::uniform_real_distribution<double> angle(0.0, 1.5), azimuth(-M_PI, M_PI);
    Eigen::MatrixXd directions(n, 3);
    for (int i = 0; i < n; ++i) {
        const double a = angle(rng), b = azimuth(rng);
        directions.row(i) << std::sin(a) * std::cos(b), std::sin(a) * std::sin(b), -std::cos(a);
    }
    return directions;
}

void BM_PtWorldToImage(benchmark::State &state)
{
    const std::string path = "camera_input_bench.pto";
    std::ofstream(path) << "p w3600 h1800 f2 v360\ni w1920 h1080 f3 v190 y10 p5 r2 a0.01 b-0.02 c0.02 d3 e-2 g1 t1\n";
    pt_cal project;
    if (project.load(path.c_str()) != 0)
        state.SkipWithError("project not read");
    PointBlocks world(kBlocks);
    // Each matrix gets its own seed, for example 2005 for matrix 5 of block 2, so the blocks do
    // not repeat the same directions.
    for (int b = 0; b < kBlocks; ++b)
        for (std::size_t m = 0; m < point_block_size; ++m)
            world[b][m] = bench_directions(kRowsPerMatrix, unsigned(b * 1000 + m));
    for (auto _ : state) {
        // Created anew in each iteration, so the cost of filling an empty result is part of the
        // time.
        PointBlocks image;
        project.world_to_image(world, 0, image);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * point_block_size * kRowsPerMatrix);
}

void BM_OpenCvFisheyeDirections(benchmark::State &state)
{
    const int n = kBlocks * int(point_block_size) * kRowsPerMatrix;
    const Eigen::MatrixXd directions = bench_directions(n, 3);
    std::vector<cv::Point3d> points;
    // OpenCV's camera looks along +z while the directions look along -z, hence the changed sign.
    for (int i = 0; i < n; ++i)
        points.emplace_back(directions(i, 0), directions(i, 1), -directions(i, 2));
    // The principal point 959.5, 539.5 is the middle of 1920 x 1080 when pixel centres lie at
    // whole numbers.
    const cv::Matx33d K(577.0, 0.0, 959.5, 0.0, 577.0, 539.5, 0.0, 0.0, 1.0);
    const cv::Vec3d zero(0.0, 0.0, 0.0);
    const std::vector<double> distortion = {0.01, -0.02, 0.0, 0.0};
    std::vector<cv::Point2d> image;
    for (auto _ : state) {
        // Zero rotation and translation: the points are already in the camera's frame.
        cv::fisheye::projectPoints(points, image, zero, zero, K, distortion);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_ReadImageColour)->Arg(1)->Arg(2)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvCvtColor)->Arg(1)->Arg(2)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PtWorldToImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvFisheyeDirections)->Unit(benchmark::kMillisecond);
