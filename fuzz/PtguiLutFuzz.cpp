// PTGui and Hugin project texts fed to the project readers and the LUT generations from them:
// calcPanoCalib's reader and mesh lookup tables, write_mesh_luts (first byte even), and
// stitch_common's reader and calcPanoLut's LUTs, rad_uvu_lut_generate (first byte odd; bit 1
// the Hugin kind, bits 3-4 the mask: a drawn rectangle, ellipse or circle, or the caller's).
// Bit 2 picks the small cube. The rest is the project text.
//
// Each camera the reader takes is first projected on a coarse grid of the cube faces (every
// eighth row and column of the tables' 256 x 256) and that grid's table checked as the
// generations check theirs; then the generation runs on the whole cube, writing its files into
// a RAM folder or its LUTs into buffers kept for the process. A project the reader takes and
// its check passes must hold finite values and fields of view in (0, 360] degrees; a generation
// that succeeds must have been given such a project and its tables must be usable (not one
// value throughout, all zero included, and mapping some points into the camera's frame) and
// agree with the coarse grid's positions; a generation that fails must leave no file and the
// buffers as they were. Anything else aborts.

#include "interface/cal.h"
#include "interface/mask_weights.h"
#include "interface/mesh_luts.h"
#include "interface/pt_cal.h"

#include "calibration_fault.h"
#include "cube_lut.h"
#include "lut_check.h"
#include "mesh_layout.h"
#include "pano_lut.h"
#include "pt_cal.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kGridStep = 8;        // every eighth row and column of a face's 256 x 256
constexpr int kMaxMaskSide = 256;   // the mesh cells weigh a mask of the camera's size
constexpr int kMaxCameraSide = 8192;
constexpr std::uint64_t kMaxCameras = AVS_LUT_CAMERAS;
constexpr std::int64_t kMaxLutMaskSamples = std::int64_t(2048) * 2048; // the drawn or caller's mask
constexpr std::size_t kTableWords = meshlayout::kMeshEntries;
constexpr std::uint64_t kUntouched = 0xA5A5A5A5A5A5A5A5ull; // the LUT buffers between calls
constexpr double kPi = 3.141592653589793;
const char *const kProjectName = "rig.pts";
const char *const kMeshPrefix = "mesh";

QString FolderTemplate()
{
    const QFileInfo ram("/dev/shm");
    const QString root = ram.isDir() && ram.isWritable() ? ram.filePath() : QDir::tempPath();
    return QDir(root).filePath("tbx_ptgui_fuzz-XXXXXX");
}

// The scratch folder, in RAM where the system has one, made once for the process and removed
// when it ends or a check fails.
QTemporaryDir &Folder()
{
    static QTemporaryDir folder(FolderTemplate());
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
    Folder().remove();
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

// A table word's position (64 bits: x in bits 37..63 and y in 10..36, 1/8192 pixel).
std::int64_t WordX(std::uint64_t word)
{
    return std::int64_t(word) >> 37;
}

std::int64_t WordY(std::uint64_t word)
{
    return std::int64_t(word << 27) >> 37;
}

// The table words are not all one value and some of them lie in the width x height frame.
void RequireUsableTable(const std::uint64_t *words, std::size_t count, int width, int height)
{
    const std::uint64_t *end = words + count;
    Require(std::any_of(words, end, [&](std::uint64_t w) { return w != words[0]; }),
            "a table of one value throughout (all zero included)");
    const auto inside = [&](std::uint64_t word) {
        const double x = double(WordX(word)) / 8192.0, y = double(WordY(word)) / 8192.0;
        return x > -1.0 && x < width && y > -1.0 && y < height;
    };
    Require(std::any_of(words, end, inside), "a table that maps nothing into the frame");
}

// The coarse grid's words at their places in a whole table: each generation packs a point's
// position as the coarse grid's projection does, to within the rounding of the last unit.
struct GridWord {
    std::size_t index;
    std::uint64_t word;
};

void RequireGridAgrees(const std::vector<GridWord> &grid, const std::uint64_t *table)
{
    for (const GridWord &point : grid) {
        const std::uint64_t word = table[point.index];
        Require(std::llabs(WordX(word) - WordX(point.word)) <= 1 && std::llabs(WordY(word) - WordY(point.word)) <= 1,
                "a table position that differs from the coarse grid's projection");
    }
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

// The place of coarse grid point (row r, column c of face f) in a mesh file.
std::size_t MeshIndex(std::size_t face, int r, Eigen::Index c)
{
    const int top = int(face / 3) * panocalib::kFaceSamples, left = int(face % 3) * panocalib::kFaceSamples;
    return std::size_t(meshlayout::mesh_index(top + r * kGridStep, left + int(c) * kGridStep));
}

// calcPanoLut's cube grid of a face size on the coarse grid, one set per grid row, face after
// face.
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

// The place of the coarse grid's set s, point c in a camera's LUT buffer.
std::size_t LutIndex(std::size_t set, Eigen::Index c)
{
    constexpr std::size_t kSetsPerFace = panolut::kGridSize / kGridStep;
    return panolut::lut_index(int(set / kSetsPerFace), int(set % kSetsPerFace) * kGridStep, int(c) * kGridStep);
}

// The mask weights of a full mask of the camera's size, kept for the next camera of that size.
const panocalib::MaskWeights &FullMask(int width, int height)
{
    static std::unique_ptr<panocalib::MaskWeights> weights;
    if (!weights || weights->cols() != width || weights->rows() != height)
        weights = std::make_unique<panocalib::MaskWeights>(cv::Mat(height, width, CV_8U, cv::Scalar(255)));
    return *weights;
}

// A full mask image of the camera's size for each camera slot, written again only when the
// slot's size changes; empty when it cannot be written.
std::string MaskFile(std::uint64_t camera, int width, int height)
{
    static std::array<std::pair<int, int>, kMaxCameras> written{};
    const std::string path = Path("mask_" + std::to_string(camera) + ".png");
    if (written[camera] != std::make_pair(width, height)) {
        written[camera] = {0, 0};
        if (!cv::imwrite(path, cv::Mat(height, width, CV_8U, cv::Scalar(255))))
            return {};
        written[camera] = {width, height};
    }
    return path;
}

// The folder holds nothing but the project and the masks: no table, no temporary file.
void RequireNoOutput()
{
    const QStringList names = QDir(Folder().path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        Require(name == kProjectName || (name.startsWith("mask_") && name.endsWith(".png")),
                "a file left by a failing generation");
}

// The coarse grid's words of one camera of calcPanoCalib's reader, or none when the camera is
// too large for a mask or its grid's table would not serve.
std::optional<std::vector<GridWord>> MeshGridWords(const panocalib::pt_cal &loaded, std::uint64_t camera,
                                                   const panocalib::PointBlocks &grid)
{
    const int width = loaded.cam_width(camera), height = loaded.cam_height(camera);
    panocalib::PointBlocks projected;
    if (!CameraSizeUsable(width, height, kMaxMaskSide) || loaded.world_to_image(grid, camera, projected) != 0 ||
        !panocalib::mesh_table_fault(projected, width, height).empty())
        return std::nullopt;
    const panocalib::MaskWeights &weights = FullMask(width, height);
    std::vector<GridWord> words;
    std::vector<std::uint64_t> cells;
    for (std::size_t face = 0; face < projected.size(); ++face)
        for (int r = 0; r < int(projected[face].size()); ++r) {
            const Eigen::MatrixXd &points = projected[face][std::size_t(r)];
            for (Eigen::Index c = 0; points.cols() >= 2 && c < points.rows(); ++c) {
                cells.push_back(panocalib::mesh_cell(points(c, 0), points(c, 1), weights));
                words.push_back({MeshIndex(face, r, c), cells.back()});
            }
        }
    RequireUsableTable(cells.data(), cells.size(), width, height);
    return words;
}

// Checks each written mesh file against the camera's coarse grid and removes it.
void CheckMeshFiles(const panocalib::pt_cal &loaded, const std::vector<std::optional<std::vector<GridWord>>> &grids)
{
    static std::vector<std::uint64_t> table(kTableWords);
    for (std::uint64_t camera = 0; camera < loaded.cam_count(); ++camera) {
        const std::string name = Path(std::string(kMeshPrefix) + "_" + std::to_string(camera) + ".bin");
        {
            std::ifstream in(name, std::ios::binary);
            in.read(reinterpret_cast<char *>(table.data()), std::streamsize(kTableWords * sizeof(std::uint64_t)));
            Require(bool(in) && in.peek() == EOF, "a table file of another size");
        }
        RequireUsableTable(table.data(), table.size(), loaded.cam_width(camera), loaded.cam_height(camera));
        if (grids[camera])
            RequireGridAgrees(*grids[camera], table.data());
        std::remove(name.c_str());
    }
}

void FuzzMeshLuts(const std::string &text, bool small_cube)
{
    const std::string project = Path(kProjectName);
    std::ofstream(project, std::ios::binary | std::ios::trunc) << text;
    const int face_size = small_cube ? panocalib::kSmallCubeFace : panocalib::kLargeCubeFace;
    panocalib::pt_cal loaded;
    const bool read = loaded.load(project.c_str()) == 0;
    const bool checked = read && stitchcommon::calibration_text_fault(text, false).empty();
    const std::uint64_t cameras = read ? loaded.cam_count() : 0;
    if (cameras > kMaxCameras)
        return;
    std::vector<std::optional<std::vector<GridWord>>> grids(cameras);
    std::vector<std::string> masks;
    bool masked = true; // a mask larger than kMaxMaskSide would take longer than the tables
    for (std::uint64_t camera = 0; camera < cameras; ++camera) {
        const panocalib::pt_image &image = loaded.images()[camera];
        const int width = loaded.cam_width(camera), height = loaded.cam_height(camera);
        if (checked) {
            Require(image.size.allFinite() && image.radial.allFinite() && image.shift.allFinite() &&
                        std::isfinite(image.yaw) && std::isfinite(image.pitch) && std::isfinite(image.roll),
                    "a checked project value that is not finite");
            Require(FieldOfViewUsable(image.hfov), "a checked field of view outside (0, 360]");
            grids[camera] = MeshGridWords(loaded, camera, MeshGrid(face_size));
        }
        masked = masked && CameraSizeUsable(width, height, kMaxMaskSide);
        if (masked)
            masks.push_back(MaskFile(camera, width, height));
        masked = masked && !masks.back().empty();
    }
    if (!masked)
        return;
    std::vector<const char *> mask_paths;
    for (const std::string &mask : masks)
        mask_paths.push_back(mask.c_str());
    const std::string prefix = Path(kMeshPrefix);
    if (panocalib::write_mesh_luts(project.c_str(), mask_paths, prefix.c_str(), 1.0f, face_size, 0) != 0) {
        RequireNoOutput();
        return;
    }
    Require(checked && cameras > 0, "tables from a project the reader refuses or whose check fails");
    CheckMeshFiles(loaded, grids);
}

// The coarse grid's words of one camera of stitch_common's reader, or none when its grid's
// table would not serve.
std::optional<std::vector<GridWord>> LutGridWords(const stitchcommon::pt_cal &reader, std::uint64_t camera,
                                                  const std::vector<stitchcommon::point_set> &grid)
{
    const int width = reader.cam_width(camera), height = reader.cam_height(camera);
    std::vector<stitchcommon::image_point_set> projected;
    if (!CameraSizeUsable(width, height, kMaxCameraSide) ||
        reader.project_point_sets(grid, camera, false, {}, projected) != 0)
        return std::nullopt;
    stitchcommon::lut_coverage coverage(width, height, false);
    coverage.add(projected);
    if (!coverage.fault().empty())
        return std::nullopt;
    std::vector<GridWord> words;
    std::vector<std::uint64_t> plain;
    for (std::size_t set = 0; set < projected.size(); ++set)
        for (Eigen::Index c = 0; c < projected[set].rows(); ++c) {
            plain.push_back(panolut::lut_word(projected[set](c, 0), projected[set](c, 1), 1023));
            words.push_back({LutIndex(set, c), plain.back()});
        }
    RequireUsableTable(plain.data(), plain.size(), width, height);
    return words;
}

// The process's LUT buffers, one per camera, untouched between calls, and the mask buffers: the
// one the generation draws into and the caller's mask of ones.
struct LutBuffers {
    std::vector<std::vector<std::uint64_t>> luts{kMaxCameras, std::vector<std::uint64_t>(kTableWords, kUntouched)};
    std::vector<std::uint16_t> drawn = std::vector<std::uint16_t>(std::size_t(kMaxLutMaskSamples));
    const std::vector<std::uint16_t> ones = std::vector<std::uint16_t>(std::size_t(kMaxLutMaskSamples), 1);
    std::uint64_t *out[AVS_LUT_CAMERAS] = {};

    LutBuffers()
    {
        for (std::size_t k = 0; k < kMaxCameras; ++k)
            out[k] = luts[k].data();
    }
    // Compared and refilled as blocks: a loop of the target's own, instrumented, would call the
    // comparison hooks for every word.
    bool Untouched(std::size_t camera) const
    {
        return std::memcmp(luts[camera].data(), Pattern().data(), kTableWords * sizeof(std::uint64_t)) == 0;
    }
    void Reset(std::size_t camera)
    {
        std::memcpy(luts[camera].data(), Pattern().data(), kTableWords * sizeof(std::uint64_t));
    }
    static const std::vector<std::uint64_t> &Pattern()
    {
        static const std::vector<std::uint64_t> pattern(kTableWords, kUntouched);
        return pattern;
    }
};

LutBuffers &Buffers()
{
    static LutBuffers buffers;
    return buffers;
}

// The mask of option 0..3: a drawn rectangle, ellipse or circle about the centre of every
// camera, or the caller's mask of ones for every camera.
avs_lut_mask LutMask(int option, int width, int height)
{
    avs_lut_mask mask{};
    LutBuffers &buffers = Buffers();
    const std::uint32_t a = std::uint32_t(std::max(width, 0) / 4), b = std::uint32_t(std::max(height, 0) / 4);
    for (avs_mask_shape &shape : mask.shape)
        shape = {option == 0 ? AVS_MASK_SHAPE_RECT : AVS_MASK_SHAPE_ELLIPSE, 0, 0, a, option == 2 ? a : b};
    mask.same_mask = option == 3;
    mask.input_yuv_mask_flag = option == 3;
    if (option == 3)
        std::fill(std::begin(mask.mask_vir_addr), std::end(mask.mask_vir_addr),
                  const_cast<std::uint16_t *>(buffers.ones.data())); // only read
    else
        mask.mask_vir_addr[0] = buffers.drawn.data();
    return mask;
}

void FuzzPanoLuts(const std::string &text, bool hugin, bool small_cube, int mask_option)
{
    if (text.size() >= AVS_LUT_CALIBRATION_TEXT_SIZE)
        return;
    // The generation reads the text zero-padded to the buffer's size; so does the reader here.
    static std::vector<char> buffer(AVS_LUT_CALIBRATION_TEXT_SIZE);
    std::fill(std::copy(text.begin(), text.end(), buffer.begin()), buffer.end(), '\0');
    stitchcommon::pt_cal reader;
    const bool read = reader.parse(buffer.data(), std::int32_t(buffer.size())) == 0;
    const bool checked = read && reader.projection_parameter_fault().empty();
    const std::uint64_t cameras = read ? reader.camera_count() : 0;
    const int width = cameras > 0 ? reader.cam_width(0) : 0, height = cameras > 0 ? reader.cam_height(0) : 0;
    const int face_size = small_cube ? 129 : 253;
    std::vector<std::optional<std::vector<GridWord>>> grids(std::min(cameras, kMaxCameras));
    for (std::uint64_t camera = 0; checked && camera < grids.size(); ++camera) {
        const stitchcommon::pt_camera &c = reader.cameras()[camera];
        Require(c.image_size.allFinite() && c.radial.allFinite() && c.lens_shift.allFinite() && std::isfinite(c.yaw) &&
                    std::isfinite(c.pitch) && std::isfinite(c.roll),
                "a checked project value that is not finite");
        Require(FieldOfViewUsable(c.hfov), "a checked field of view outside (0, 360]");
        grids[camera] = LutGridWords(reader, camera, LutGrid(face_size));
    }

    if (std::int64_t(width) * height > kMaxLutMaskSamples)
        return;
    avs_lut_mask mask = LutMask(mask_option, width, height);
    avs_lut_input input{};
    input.enType = hugin ? AVS_TYPE_HUGIN : AVS_TYPE_PTGUI;
    input.file_input_vir_addr = buffer.data();
    input.lut_mask = &mask;
    input.stitch_distance = 2.0f;
    input.lut_accuracy = small_cube ? AVS_LUT_ACCURACY_LOW : AVS_LUT_ACCURACY_HIGH;
    LutBuffers &buffers = Buffers();
    if (rad_uvu_lut_generate(&input, buffers.out) != 0) {
        // The buffers of the project's cameras (the first one when it names none).
        for (std::size_t k = 0; k < std::max<std::size_t>(grids.size(), 1); ++k)
            Require(buffers.Untouched(k), "a LUT buffer written by a failing generation");
        return;
    }
    Require(checked && cameras > 0, "LUTs from a project the reader refuses or whose check fails");
    for (std::size_t k = 0; k < grids.size(); ++k) {
        RequireUsableTable(buffers.out[k], kTableWords, width, height);
        if (grids[k])
            RequireGridAgrees(*grids[k], buffers.out[k]);
        buffers.Reset(k);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    const bool small_cube = (data[0] & 4) != 0;
    Require(Folder().isValid(), "no scratch folder");
    if (data[0] & 1)
        FuzzPanoLuts(text, (data[0] & 2) != 0, small_cube, (data[0] >> 3) & 3);
    else
        FuzzMeshLuts(text, small_cube);
    return 0;
}
