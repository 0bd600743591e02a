// PTGui and Hugin project texts fed to the project readers and the projections behind the LUT
// generations: calcPanoCalib's reader with the mesh lookup tables' cells (first byte even) and
// stitch_common's reader with calcPanoLut's words (first byte odd); bit 2 picks the small cube.
// The rest is the project text. Each camera is projected on a coarse grid of the cube faces
// (every eighth row and column of the tables' 256 x 256), so that an input takes milliseconds,
// and the grid's table is checked as the generations check theirs. A project the reader takes
// and its check passes must hold finite values and fields of view in (0, 360] degrees, and a
// table that passes the coverage check must be usable: not one value throughout (all zero
// included) and mapping some of its points into the camera's frame; anything else aborts.

#include "interface/cal.h"
#include "interface/mask_weights.h"
#include "interface/mesh_coverage.h"
#include "interface/mesh_luts.h"
#include "interface/pt_cal.h"

#include "cube_lut.h"
#include "lut_check.h"
#include "pano_lut.h"
#include "pt_cal.h"

#include <opencv2/core.hpp>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kGridStep = 8;        // every eighth row and column of a face's 256 x 256
constexpr int kMaxMaskSide = 256;   // the mesh cells weigh a mask of the camera's size
constexpr int kMaxCameraSide = 8192;
constexpr std::uint64_t kMaxCameras = AVS_LUT_CAMERAS;
constexpr double kPi = 3.141592653589793;

const QTemporaryDir &Folder()
{
    static const QTemporaryDir folder;
    return folder;
}

std::string Path(const std::string &name)
{
    return Folder().filePath(QString::fromStdString(name)).toStdString();
}

void Require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "ptgui fuzz: %s\n", what);
    std::abort();
}

bool FieldOfViewUsable(double hfov)
{
    return hfov > 0.0 && hfov <= 2.0 * kPi;
}

bool CameraSizeUsable(int width, int height, int limit)
{
    return width >= 1 && height >= 1 && width <= limit && height <= limit;
}

// The table words (64 bits: x in bits 37..63 and y in 10..36, 1/8192 pixel) are not all one
// value and some of them lie in the width x height frame.
void RequireUsableTable(const std::vector<std::uint64_t> &words, int width, int height)
{
    Require(std::any_of(words.begin(), words.end(), [&](std::uint64_t w) { return w != words.front(); }),
            "a table of one value throughout (all zero included)");
    const auto inside = [&](std::uint64_t word) {
        const double x = double(std::int64_t(word) >> 37) / 8192.0;
        const double y = double(std::int64_t(word << 27) >> 37) / 8192.0;
        return x > -1.0 && x < width && y > -1.0 && y < height;
    };
    Require(std::any_of(words.begin(), words.end(), inside), "a table that maps nothing into the frame");
}

// calcPanoCalib's cube directions of a face size on the coarse grid; the other sets of each
// face's block stay empty.
const panocalib::PointBlocks &MeshGrid(int face_size)
{
    static const auto coarse = [](int size) {
        const panocalib::PointBlocks full = panocalib::cube_face_directions(size);
        panocalib::PointBlocks grid(full.size());
        for (std::size_t face = 0; face < full.size(); ++face) {
            for (Eigen::MatrixXd &unused : grid[face])
                unused.resize(0, 3);
            for (int r = 0; r < panocalib::kFaceSamples / kGridStep; ++r) {
                const Eigen::MatrixXd &row = full[face][std::size_t(r * kGridStep)];
                Eigen::MatrixXd &points = grid[face][std::size_t(r)];
                points.resize(row.rows() / kGridStep, row.cols());
                for (Eigen::Index c = 0; c < points.rows(); ++c)
                    points.row(c) = row.row(c * kGridStep);
            }
        }
        return grid;
    };
    static const panocalib::PointBlocks small = coarse(panocalib::kSmallCubeFace);
    static const panocalib::PointBlocks large = coarse(panocalib::kLargeCubeFace);
    return face_size == panocalib::kSmallCubeFace ? small : large;
}

// calcPanoLut's cube grid of a face size on the coarse grid, one set per grid row.
const std::vector<stitchcommon::point_set> &LutGrid(int face_size)
{
    static const auto coarse = [](int size) {
        std::vector<stitchcommon::point_set> sets;
        for (const stitchcommon::point_block &face : panolut::cube_grid(size))
            for (int r = 0; r < panolut::kGridSize; r += kGridStep) {
                const stitchcommon::point_set &row = face[std::size_t(r)];
                stitchcommon::point_set points(row.rows() / kGridStep, 3);
                for (Eigen::Index c = 0; c < points.rows(); ++c)
                    points.row(c) = row.row(c * kGridStep);
                sets.push_back(points);
            }
        return sets;
    };
    static const std::vector<stitchcommon::point_set> small = coarse(129);
    static const std::vector<stitchcommon::point_set> large = coarse(253);
    return face_size == 129 ? small : large;
}

// The mask weights of a full mask of the camera's size, kept for the next camera of that size.
const panocalib::MaskWeights &FullMask(int width, int height)
{
    static std::unique_ptr<panocalib::MaskWeights> weights;
    if (!weights || weights->cols() != width || weights->rows() != height)
        weights = std::make_unique<panocalib::MaskWeights>(cv::Mat(height, width, CV_8U, cv::Scalar(255)));
    return *weights;
}

void FuzzMeshCells(const std::string &text, bool small_cube)
{
    const std::string project = Path("rig.pts");
    std::ofstream(project, std::ios::binary | std::ios::trunc) << text;
    panocalib::pt_cal loaded;
    if (loaded.load(project.c_str()) != 0 || loaded.cam_count() == 0 || loaded.cam_count() > kMaxCameras ||
        loaded.check_projection_parameters() != 0)
        return;
    for (const panocalib::pt_image &image : loaded.images()) {
        Require(image.size.allFinite() && image.radial.allFinite() && image.shift.allFinite() &&
                    std::isfinite(image.yaw) && std::isfinite(image.pitch) && std::isfinite(image.roll),
                "a checked project value that is not finite");
        Require(FieldOfViewUsable(image.hfov), "a checked field of view outside (0, 360]");
    }
    const panocalib::PointBlocks &grid = MeshGrid(small_cube ? panocalib::kSmallCubeFace : panocalib::kLargeCubeFace);
    for (std::uint64_t camera = 0; camera < loaded.cam_count(); ++camera) {
        const int width = loaded.cam_width(camera), height = loaded.cam_height(camera);
        if (!CameraSizeUsable(width, height, kMaxMaskSide))
            continue;
        panocalib::PointBlocks projected;
        if (loaded.world_to_image(grid, camera, projected) != 0 ||
            !panocalib::mesh_coverage_fault(projected, width, height).empty())
            continue;
        const panocalib::MaskWeights &weights = FullMask(width, height);
        std::vector<std::uint64_t> cells;
        for (const panocalib::PointBlock &block : projected)
            for (const Eigen::MatrixXd &points : block)
                for (Eigen::Index i = 0; points.cols() >= 2 && i < points.rows(); ++i)
                    cells.push_back(panocalib::mesh_cell(points(i, 0), points(i, 1), weights));
        RequireUsableTable(cells, width, height);
    }
}

void FuzzLutWords(const std::string &text, bool small_cube)
{
    if (text.size() >= AVS_LUT_CALIBRATION_TEXT_SIZE)
        return;
    stitchcommon::pt_cal reader;
    if (reader.parse(text.data(), std::int32_t(text.size())) != 0 || reader.camera_count() == 0 ||
        reader.camera_count() > kMaxCameras || !reader.projection_parameter_fault().empty())
        return;
    for (const stitchcommon::pt_camera &camera : reader.cameras()) {
        Require(camera.image_size.allFinite() && camera.radial.allFinite() && camera.lens_shift.allFinite() &&
                    std::isfinite(camera.yaw) && std::isfinite(camera.pitch) && std::isfinite(camera.roll),
                "a checked project value that is not finite");
        Require(FieldOfViewUsable(camera.hfov), "a checked field of view outside (0, 360]");
    }
    const std::vector<stitchcommon::point_set> &grid = LutGrid(small_cube ? 129 : 253);
    for (std::uint64_t camera = 0; camera < reader.camera_count(); ++camera) {
        const int width = reader.cam_width(camera), height = reader.cam_height(camera);
        if (!CameraSizeUsable(width, height, kMaxCameraSide))
            continue;
        std::vector<stitchcommon::image_point_set> projected;
        if (reader.project_point_sets(grid, camera, false, {}, projected) != 0)
            continue;
        stitchcommon::lut_coverage coverage(width, height, false);
        coverage.add(projected);
        if (!coverage.fault().empty())
            continue;
        std::vector<std::uint64_t> words;
        for (const stitchcommon::image_point_set &points : projected)
            for (Eigen::Index i = 0; i < points.rows(); ++i)
                words.push_back(panolut::lut_word(points(i, 0), points(i, 1), 1023));
        RequireUsableTable(words, width, height);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    const bool small_cube = (data[0] & 4) != 0;
    Folder();
    if (data[0] & 1)
        FuzzLutWords(text, small_cube);
    else
        FuzzMeshCells(text, small_cube);
    return 0;
}
