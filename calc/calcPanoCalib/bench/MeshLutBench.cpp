// Mesh lookup tables of 8 cameras at the large cube face (393,216 directions each) against
// the same work done by OpenCV alone: cv::fisheye::projectPoints of the directions and
// cv::distanceTransform of each padded mask (without the file layout and the writes).

#include "interface/helix360_cal_file.h"
#include "interface/mesh_luts.h"

#include <benchmark/benchmark.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace panocalib;

// The rig is this many copies of one camera, so both benchmarks multiply the work of a single
// camera by the same number.
constexpr int kCameras = 8;
constexpr int kWidth = 800, kHeight = 600;
// The equidistant model places a ray at angle t from the axis at kFocal * t pixels from (kCx,
// kCy): 1 rad off axis lands 250 px from the centre.
constexpr double kFocal = 250.0, kCx = 400.0, kCy = 300.0;

// An equidistant fisheye at the origin looking along +z.
CameraParameters bench_camera()
{
    return {{C_0, 0.0},   {C_1, 0.0},    {C_2, 0.0},  {A_th, 0.0},   {A_ph, 0.0},   {H_0, kFocal},
            {H_1, 0.0},   {H_2, kCx},    {V_0, 0.0},  {V_1, kFocal}, {V_2, kCy},    {O_th, 0.0},
            {O_ph, 0.0},  {rho_0, 0.0},  {rho_1, 0.0}, {rho_2, 0.0}, {L, 0.0}};
}

cv::Mat disc_mask()
{
    cv::Mat mask(kHeight, kWidth, CV_8U, cv::Scalar(0));
    // The centre matches kCx and kCy. A radius of 290 px leaves 10 px to the top and bottom edges
    // of the 600 px height and reaches 290 / 250 = 1.16 rad, about 66 degrees off axis.
    cv::circle(mask, cv::Point(400, 300), 290, cv::Scalar(255), cv::FILLED);
    return mask;
}

struct BenchFiles {
    // The process id in the name keeps two runs at the same time out of one another's files.
    // folder must stay the first member, since calibration and output are initialised from it.
    std::string folder = (std::filesystem::temp_directory_path() / ("mesh_bench_" + std::to_string(::getpid()))).string();
    std::string calibration = folder + "/rig.cal";
    std::string output = folder + "/mesh";
    std::vector<std::string> masks;

    BenchFiles()
    {
        std::filesystem::create_directories(folder);
        helix360_cal_file(2.0f, RigParameters(kCameras, bench_camera()),
                          std::vector<CameraInfo>(kCameras, CameraInfo{kWidth, kHeight, 190.0f, 1}))
            .save(calibration.c_str());
        for (int k = 0; k < kCameras; ++k) {
            masks.push_back(folder + "/mask_" + std::to_string(k) + ".png");
            cv::imwrite(masks.back(), disc_mask());
        }
    }
    ~BenchFiles() { std::filesystem::remove_all(folder); }
};

void BM_MeshLuts(benchmark::State &state)
{
    const BenchFiles files;
    // These pointers refer to the strings held by files, which therefore has to outlive the loop.
    // Building the files before the loop keeps their cost out of the measured time.
    std::vector<const char *> masks;
    for (const std::string &mask : files.masks)
        masks.push_back(mask.c_str());
    for (auto _ : state)
        if (write_mesh_luts(files.calibration.c_str(), masks, files.output.c_str(), 2.0f, kLargeCubeFace, 1) != 0)
            state.SkipWithError("write_mesh_luts failed");
    // Items are directions: cameras times the samples of the cube faces, the same unit as in the
    // OpenCV benchmark, so the two rates can be compared.
    state.SetItemsProcessed(state.iterations() * kCameras * kCubeFaces * kFaceSamples * kFaceSamples);
}

void BM_OpenCvProjectionAndDistance(benchmark::State &state)
{
    const PointBlocks blocks = cube_face_directions(kLargeCubeFace);
    std::vector<cv::Point3d> directions;
    // Flattens the blocks into one list, one direction per matrix row, before the timed loop, so
    // the conversion is not charged to OpenCV.
    for (const PointBlock &block : blocks)
        for (const Eigen::MatrixXd &row : block)
            for (Eigen::Index c = 0; c < row.rows(); ++c)
                directions.emplace_back(row(c, 0), row(c, 1), row(c, 2));
    const cv::Matx33d K(kFocal, 0, kCx, 0, kFocal, kCy, 0, 0, 1);
    // Zero rotation, translation and distortion reduce OpenCV's fisheye model to the equidistant
    // camera of bench_camera().
    const cv::Vec3d zero(0, 0, 0);
    const std::vector<double> distortion = {0, 0, 0, 0};
    const cv::Mat mask = disc_mask();
    std::vector<cv::Point2d> image;
    for (auto _ : state)
        for (int k = 0; k < kCameras; ++k) {
            cv::fisheye::projectPoints(directions, image, zero, zero, K, distortion);
            cv::Mat padded, distances;
            // distanceTransform measures to the nearest zero pixel, so the one-pixel zero frame
            // makes the image edge count as outside the mask; 800 x 600 becomes 802 x 602.
            cv::copyMakeBorder(mask, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
            cv::distanceTransform(padded, distances, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
            benchmark::DoNotOptimize(image.data());
            benchmark::DoNotOptimize(distances.data);
        }
    state.SetItemsProcessed(state.iterations() * kCameras * std::int64_t(directions.size()));
}

} // namespace

BENCHMARK(BM_MeshLuts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvProjectionAndDistance)->Unit(benchmark::kMillisecond);
