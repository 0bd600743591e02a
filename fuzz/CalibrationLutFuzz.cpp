// Key-value calibration texts fed to the two readers and the LUT generation from them: the
// mesh lookup tables of calcPanoCalib (first byte even; bit 1 set: from finite rigs too) and
// the region meshes of calcStitchTune (first byte odd). Bytes 1 to 4 are the distance (a float, so that NaN and infinities come
// up), the rest is the calibration text. A generation that returns 0 must have worked from
// camera models that hold every projected parameter as a finite number and, for the meshes,
// from finite projections, and every table or mesh it gives must be usable: not all zero, not
// one value throughout, and mapping some of its points into the camera's frame; anything else
// aborts.

#include "interface/cal.h"
#include "interface/helix360_cal_file.h"
#include "interface/mesh_luts.h"

#include "camera_mesh.h"
#include "key_value_cal.h"
#include "mesh_generation.h"
#include "projection_rays.h"

#include <opencv2/imgcodecs.hpp>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uintmax_t kMeshFileBytes = 4194304;
constexpr int kMaxMaskSide = 64;      // larger cameras are skipped: a mask per camera is written
constexpr std::uint64_t kMaxLutCameras = 2;
constexpr int kRegionWidth = 128, kRegionOverlap = 32, kOutputHeight = 32;

// The work folder, also the current folder (the meshes write "./tmp/...").
const QTemporaryDir &Folder()
{
    static const QTemporaryDir folder;
    static const bool entered = QDir(folder.path()).mkpath(QStringLiteral("tmp")) && QDir::setCurrent(folder.path());
    (void)entered;
    return folder;
}

std::string Path(const char *name)
{
    return Folder().filePath(QString::fromLatin1(name)).toStdString();
}

void Require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "calibration fuzz: %s\n", what);
    std::abort();
}

template <typename Models, typename Name>
bool ModelsFinite(const Models &models, Name first, Name last)
{
    for (const auto &model : models)
        for (int p = int(first); p <= int(last); ++p) {
            const auto found = model.find(Name(p));
            if (found == model.end() || !std::isfinite(found->second))
                return false;
        }
    return true;
}

// The cells of a mesh table file (little-endian 64-bit words) must not be all zero or all one
// value, and some of the cube faces' positions (bits 37..63 and 10..36, 1/8192 pixel) must lie
// in the width x height image.
void RequireUsableTable(const std::string &name, int width, int height)
{
    std::ifstream in(name, std::ios::binary);
    std::vector<std::uint64_t> cells(kMeshFileBytes / sizeof(std::uint64_t));
    in.read(reinterpret_cast<char *>(cells.data()), std::streamsize(kMeshFileBytes));
    Require(bool(in), "a table file that cannot be read back");
    const bool constant = std::all_of(cells.begin(), cells.end(), [&](std::uint64_t c) { return c == cells.front(); });
    Require(!constant, "a table of one value throughout (all zero included)");
    const auto inside = [&](std::uint64_t cell) {
        const double x = double(std::int64_t(cell) >> 37) / 8192.0;
        const double y = double(std::int64_t(cell << 27) >> 37) / 8192.0;
        return x > -1.0 && x < width && y > -1.0 && y < height;
    };
    Require(std::count_if(cells.begin(), cells.end(), inside) > 0, "a table that maps nothing into the image");
}

// The region mesh of a camera (int32 pairs in 1/16 pixel): not all one value, no saturated
// coordinate, and some points in the width x height image.
void RequireUsableMesh(const std::int32_t *data, std::size_t points, int width, int height)
{
    bool constant = true, inside = false;
    for (std::size_t k = 0; k < points; ++k) {
        const std::int32_t x = data[2 * k], y = data[2 * k + 1];
        Require(x != INT32_MIN && x != INT32_MAX && y != INT32_MIN && y != INT32_MAX, "a mesh point out of range");
        constant = constant && x == data[0] && y == data[1];
        inside = inside || (x > -16 && x < 16 * width && y > -16 && y < 16 * height);
    }
    Require(!constant, "a mesh of one point throughout");
    Require(inside, "a mesh that maps nothing into the image");
}

// full: also generate from a rig whose models and distance are finite (slow under the
// sanitizers: the cube is projected into every camera); otherwise only the generations that
// must be refused run.
void FuzzMeshLuts(float distance, const std::string &text, bool full)
{
    const std::string calibration = Path("rig.cal");
    std::ofstream(calibration, std::ios::binary) << text;
    std::unique_ptr<panocalib::cal> loaded;
    if (panocalib::load_cal_file(loaded, calibration.c_str(), true, 1.0f) != 0 || loaded->cam_count() > kMaxLutCameras)
        return;
    const auto &models = static_cast<const panocalib::helix360_cal_file &>(*loaded).camera_models();
    const bool finite = std::isfinite(distance) && distance > 0.0f && ModelsFinite(models, panocalib::C_0, panocalib::L);
    if (finite && !full)
        return;
    std::vector<std::string> masks;
    for (std::uint64_t camera = 0; camera < loaded->cam_count(); ++camera) {
        const int width = loaded->cam_width(camera), height = loaded->cam_height(camera);
        if (width < 1 || height < 1 || width > kMaxMaskSide || height > kMaxMaskSide)
            return;
        masks.push_back(Path(("mask_" + std::to_string(camera) + ".png").c_str()));
        if (!cv::imwrite(masks.back(), cv::Mat(height, width, CV_8U, cv::Scalar(255))))
            return;
    }
    std::vector<const char *> mask_paths;
    for (const std::string &mask : masks)
        mask_paths.push_back(mask.c_str());
    const std::string prefix = Path("mesh");
    for (std::size_t camera = 0; camera < masks.size(); ++camera)
        std::remove((prefix + "_" + std::to_string(camera) + ".bin").c_str());

    if (panocalib::write_mesh_luts(calibration.c_str(), mask_paths, prefix.c_str(), distance, panocalib::kSmallCubeFace,
                                   1) != 0)
        return;
    Require(finite, "a table from a distance or a camera model that is not finite");
    for (std::size_t camera = 0; camera < masks.size(); ++camera) {
        const std::string name = prefix + "_" + std::to_string(camera) + ".bin";
        Require(std::filesystem::file_size(name) == kMeshFileBytes, "a table file of another size");
        RequireUsableTable(name, loaded->cam_width(camera), loaded->cam_height(camera));
    }
}

void FuzzRegionMeshes(float distance, const std::string &text)
{
    // The generation reads no further than this; the reader here must see the same text.
    if (text.size() > stitchtune::kCalibrationTextLimit)
        return;
    const std::string calibration = Path("rig.cal");
    std::ofstream(calibration, std::ios::binary) << text;
    stitchcommon::helix360_cal_file_for_mesh reader(distance);
    if (reader.parse(text.data(), std::int32_t(text.size())) != 0)
        return;
    const int count = int(reader.camera_count());
    if (count < 2 || count > 4)
        return;

    stitch_lut_cfg cfg{};
    stitch_projection_cfg &p = cfg.stitch_projection_cfg;
    p.Camera_num = count;
    p.SrcWidth = reader.cam_width(0);
    p.SrcHeight = reader.cam_height(0);
    p.DstWidth = kRegionWidth * count;
    p.DstHeight = kOutputHeight;
    p.PrjMode = PROJECTION_EQUIRECTANGULAR;
    p.CenterX = p.DstWidth / 2;
    p.CenterY = p.DstHeight / 2;
    p.FOVX = 36000;
    p.FOVY = 18000;
    cfg.lut_input.enType = AVS_TYPE_AVSP;
    cfg.lut_input.cal_file = calibration.c_str();
    cfg.lut_input.stitch_distance = distance;
    std::vector<float> rays(std::size_t(p.DstWidth) * std::size_t(p.DstHeight) * 3);
    if (stitchcommon::generate_projection_rays(p, rays.data()) != 0)
        return;

    stitch_lut_points points{};
    for (int c = 0; c < count; ++c) {
        points.left_point[c].x = c == 0 ? 0 : kRegionWidth * c - kRegionOverlap;
        points.right_point[c].x = c + 1 == count ? p.DstWidth : kRegionWidth * (c + 1) + kRegionOverlap;
    }
    stitchtune::camera_mesh_set set(p, true);
    stitch_point overlap[4][2] = {};
    if (stitchtune::generate_camera_meshes(&cfg.lut_input, &points, rays.data(), set.meshes, overlap, count) != 0)
        return;

    Require(distance >= 0.5f && distance <= 10000.0f, "meshes from a distance outside its range");
    for (int c = 0; c < count; ++c) {
        const int region = points.right_point[c].x - points.left_point[c].x;
        RequireUsableMesh(set.meshes[c].data,
                          std::size_t(stitchtune::mesh_points(region, 16)) * std::size_t(set.meshes[c].rows), p.SrcWidth,
                          p.SrcHeight);
    }
    Require(ModelsFinite(reader.models(), stitchcommon::C_0, stitchcommon::L), "meshes from a model without finite parameters");
    // The region grids again: every point the meshes hold came from a position that is a number.
    std::vector<int> rows;
    for (int y = 0; y < p.DstHeight; y += 16)
        rows.push_back(y);
    rows.push_back(p.DstHeight - 1);
    for (int c = 0; c < count; ++c) {
        const int left = points.left_point[c].x, right = points.right_point[c].x;
        std::vector<int> columns;
        for (int x = left; x < right - 1; x += 16)
            columns.push_back(x);
        columns.push_back(right - 1);
        std::vector<stitchcommon::point_set> sets;
        for (int y : rows) {
            stitchcommon::point_set set_of_row(Eigen::Index(columns.size()), 3);
            for (std::size_t j = 0; j < columns.size(); ++j) {
                const float *ray = rays.data() + (std::size_t(y) * std::size_t(p.DstWidth) + std::size_t(columns[j])) * 3;
                set_of_row.row(Eigen::Index(j)) << ray[0], ray[1], ray[2];
            }
            sets.push_back(set_of_row);
        }
        std::vector<stitchcommon::image_point_set> projected;
        Require(reader.project_point_sets(sets, std::uint64_t(c), false, {}, projected) == 0, "a projection failed");
        for (const stitchcommon::image_point_set &row : projected)
            Require(!row.hasNaN(), "meshes from positions that are not numbers");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    float distance = 0.0f;
    std::memcpy(&distance, data + 1, sizeof distance);
    const std::string text(reinterpret_cast<const char *>(data + 5), size - 5);
    Folder();
    if (data[0] & 1)
        FuzzRegionMeshes(distance, text);
    else
        FuzzMeshLuts(distance, text, (data[0] & 2) != 0);
    return 0;
}
