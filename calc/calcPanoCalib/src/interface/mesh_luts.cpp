/*
 * Builds one lookup table per camera by projecting a fixed set of cube directions through the
 * calibration and packing each image position with its mask weight into a 64-bit cell.
 * write_mesh_luts drives the work: it checks the arguments and the calibration, makes the
 * directions once, has make_camera_mesh project, check and pack every camera's table in memory,
 * and hands the finished tables to write_camera_meshes. mesh_luts_from_calibration only derives
 * the mask names from the camera count and then calls it.
 */
#include "interface/mesh_luts.h"

#include "interface/helix360_cal_file.h"
#include "interface/image_input.h"
#include "interface/mask_weights.h"
#include "interface/pt_cal.h"
#include "interface/text_numbers.h"

#include "atomic_file.h"
#include "calibration_fault.h"
#include "lut_check.h"
#include "mesh_layout.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

namespace panocalib {

namespace {

constexpr double kPositionScale = 8192.0; // units per pixel
// The limits keep a scaled position within 27 signed bits: -8192 * 8192 is -2^26, and 8191 * 8192
// = 67,100,672 stays below 2^26.
constexpr double kLowestPosition = -8192.0;
constexpr double kHighestPosition = 8191.0;
constexpr int kXShift = 37;
constexpr int kYShift = 10;
constexpr std::uint64_t kYField = 0x1FFFFFFC00ull; // bits 10..36

// The face's direction of the grid point with face coordinates (a, b) = (u_c, u_r).
Eigen::RowVector3d face_direction(int face, double a, double b)
{
    switch (face) {
    case 0: return {1.0, a, b};
    case 1: return {-1.0, a, b};
    case 2: return {a, 1.0, b};
    case 3: return {a, -1.0, b};
    case 4: return {a, b, 1.0};
    default: return {a, b, -1.0};
    }
}

std::int64_t fixed_position(double value)
{
    // A value that is not a number would pass through both comparisons of the clamp and reach the
    // integer cast, where the result is undefined. Infinities need no such case, as the clamp
    // catches them.
    if (std::isnan(value))
        return 0;
    const double clamped = std::min(std::max(value, kLowestPosition), kHighestPosition);
    // For example 100.25 becomes 821,248 units.
    return static_cast<std::int64_t>(clamped * kPositionScale + 0.5);
}

// The mask pixel index of a coordinate, or -1 when trunc(value) lies outside 0..size - 1.
int pixel_index(double value, int size)
{
    // Written as a negated range so that a value that is not a number also gives -1. The lower
    // bound is -1 because truncation goes towards zero: -0.5 is still pixel 0, and 1919.9 of 1920
    // is pixel 1919.
    if (!(value > -1.0 && value < double(size)))
        return -1;
    return static_cast<int>(value);
}

void store_cell(std::string &bytes, long long index, std::uint64_t cell)
{
    // index counts cells, not bytes, and the string must already reach past the cell. Shifting the
    // bytes out one at a time gives little-endian order on any host.
    const std::size_t at = std::size_t(index) * sizeof(std::uint64_t);
    for (std::size_t k = 0; k < sizeof(std::uint64_t); ++k)
        bytes[at + k] = static_cast<char>((cell >> (8 * k)) & 0xFF);
}

std::string numbered_name(const char *prefix, std::uint64_t camera, const char *suffix)
{
    return std::string(prefix) + "_" + std::to_string(camera) + suffix;
}

// 0 when the calibration text passes the check that every stitching library makes of the
// calibrations it reads, else 5 (with the fault on the console).
int check_calibration_text(const char *cal_path, bool key_value_format)
{
    std::string text;
    if (!read_text_file(cal_path, text)) {
        std::cout << "Couldn't open: " << cal_path << "\n";
        return 5;
    }
    const std::string fault = stitchcommon::calibration_text_fault(text, key_value_format);
    if (fault.empty())
        return 0;
    std::cout << "Loading Calibration data failed: " << fault << ", in " << cal_path << "\n";
    return 5;
}

// Projects and weighs the table of one camera and checks it; result 0 (with bytes filled) or
// the failing step's. Nothing is written here.
int make_camera_mesh(const cal &calibration, const PointBlocks &directions, std::uint64_t camera,
                     const char *mask_path, std::string &bytes)
{
    PointBlocks projected;
    if (const int result = calibration.world_to_image(directions, camera, projected))
        return result;
    // The calibration's own image size is what the mask must match, so that mesh_cell can look up
    // weights at projected positions without scaling.
    const int width = calibration.cam_width(camera), height = calibration.cam_height(camera);
    cv::Mat mask;
    if (const int result = read_image_grey(mask, mask_path, 0, width, height))
        return result;
    const std::string fault = mesh_table_fault(projected, width, height);
    if (!fault.empty()) {
        std::cout << "The lookup table of camera " << camera << " cannot serve: " << fault << "\n";
        return 5;
    }
    bytes = mesh_file_bytes(projected, MaskWeights(mask));
    return 0;
}

// Writes every camera's table to a temporary file and only then renames them all into place,
// so that a failing write leaves every table file as it was. Result 0 or 4.
int write_camera_meshes(const std::vector<std::string> &tables, const char *output_prefix)
{
    std::vector<std::unique_ptr<calcfiles::AtomicFile>> files;
    for (std::uint64_t camera = 0; camera < tables.size(); ++camera) {
        const std::string name = numbered_name(output_prefix, camera, ".bin");
        files.push_back(std::make_unique<calcfiles::AtomicFile>());
        if (!files.back()->open(name)) {
            std::cout << "Error opening output file: " << name << "\n";
            return 4;
        }
        if (!files.back()->write(tables[camera])) {
            std::cout << "Error writing output file: " << name << "\n";
            return 4;
        }
    }
    for (std::uint64_t camera = 0; camera < files.size(); ++camera)
        if (!files[camera]->commit()) {
            std::cout << "Error writing output file: " << numbered_name(output_prefix, camera, ".bin") << "\n";
            return 4;
        }
    return 0;
}

} // namespace

PointBlocks cube_face_directions(int face_size)
{
    // 64 for face size 129 and 126 for 253; a size below 3 would make it 0 and the division below
    // meaningless.
    const double s = (face_size - 1) / 2;
    std::vector<double> u(kFaceSamples);
    // This is (k - 128) / s. For size 129, k = 64 gives -1024 / 1024 = -1 and k = 192 gives 1,
    // while k = 0 gives -2, so the grid runs on past the face's edges.
    for (int k = 0; k < kFaceSamples; ++k)
        u[std::size_t(k)] = (-2048.0 + 16.0 * k) / (16.0 * s);

    PointBlocks blocks(kCubeFaces);
    for (int face = 0; face < kCubeFaces; ++face)
        for (int r = 0; r < kFaceSamples; ++r) {
            Eigen::MatrixXd &points = blocks[std::size_t(face)][std::size_t(r)];
            points.resize(kFaceSamples, 3);
            for (int c = 0; c < kFaceSamples; ++c)
                points.row(c) = face_direction(face, u[std::size_t(c)], u[std::size_t(r)]);
        }
    return blocks;
}

std::string mesh_table_fault(const PointBlocks &projected, int width, int height)
{
    stitchcommon::lut_coverage coverage(width, height, false);
    for (const PointBlock &block : projected)
        for (const Eigen::MatrixXd &points : block) {
            // Each matrix is one grid row. Column 255 of a row and column 0 of the next are not
            // neighbours, so a new run begins here.
            coverage.next_run();
            for (Eigen::Index i = 0; points.cols() >= 2 && i < points.rows(); ++i)
                coverage.add(points(i, 0), points(i, 1));
        }
    return coverage.fault();
}

std::uint64_t mesh_cell(double x, double y, const MaskWeights &weights)
{
    const int col = pixel_index(x, weights.cols());
    const int row = pixel_index(y, weights.rows());
    // Both indices must be valid, because weight() reads the distance matrix without a range check
    // of its own here.
    const std::uint64_t weight = (col >= 0 && row >= 0) ? weights.weight(row, col) : 0;
    const auto X = static_cast<std::uint64_t>(fixed_position(x));
    const auto Y = static_cast<std::uint64_t>(fixed_position(y));
    // Shifting X by 37 pushes its surplus sign bits out of the word, but those of a negative Y
    // would land in X's field, hence the mask. The weight is at most 1023 and stays below bit 10.
    // For x = 1, y = 2 and weight 1023 the cell is 2^50 + 2^24 + 1023.
    return (X << kXShift) | ((Y << kYShift) & kYField) | weight;
}

std::string mesh_file_bytes(const PointBlocks &projected, const MaskWeights &weights)
{
    // Starts as zeros, so grid cells that no face point reaches, such as columns 768 to 1023, stay
    // 0.
    std::string bytes(meshlayout::kMeshBytes, '\0');
    const std::size_t faces = std::min<std::size_t>(projected.size(), kCubeFaces);
    for (std::size_t face = 0; face < faces; ++face) {
        // Three faces side by side, two rows of them: face 4 starts at row 256, column 256, so its
        // point r = 10, c = 20 goes to grid cell (266, 276).
        const int top = int(face / 3) * kFaceSamples;
        const int left = int(face % 3) * kFaceSamples;
        for (int r = 0; r < kFaceSamples; ++r) {
            const Eigen::MatrixXd &points = projected[face][std::size_t(r)];
            const int count = std::min<int>(kFaceSamples, int(points.rows()));
            if (points.cols() < 2)
                continue;
            for (int c = 0; c < count; ++c)
                store_cell(bytes, meshlayout::mesh_index(top + r, left + c), mesh_cell(points(c, 0), points(c, 1), weights));
        }
    }
    return bytes;
}

int write_mesh_luts(const char *cal_path, const std::vector<const char *> &mask_paths, const char *output_prefix,
                    float convergence_distance, int face_size, int key_value_format)
{
    if (face_size != kSmallCubeFace && face_size != kLargeCubeFace) {
        std::cout << "Cube face size must be 129 or 253, got: " << face_size << "\n";
        return 7;
    }
    // Negating the whole condition also rejects a distance that is not a number. The distance is
    // not checked for a PTGui project.
    if (key_value_format != 0 && !(std::isfinite(convergence_distance) && convergence_distance > 0.0f)) {
        std::cout << "Convergence distance must be a positive finite number, got: " << convergence_distance << "\n";
        return 7;
    }
    std::unique_ptr<cal> calibration;
    if (const int result = load_cal_file(calibration, cal_path, key_value_format != 0, convergence_distance))
        return result;
    const std::uint64_t cameras = calibration->cam_count();
    // Must come before the camera loop, which indexes mask_paths by camera number.
    if (cameras != mask_paths.size()) {
        std::cout << "Number of cameras in cal file (" << cameras << ") doesn't match the number of masks ("
                  << mask_paths.size() << ")\n";
        return 7;
    }
    if (output_prefix == nullptr)
        return 7;
    if (const int result = check_calibration_text(cal_path, key_value_format != 0))
        return result;

    // The directions depend on the face size alone, so all cameras share them.
    const PointBlocks directions = cube_face_directions(face_size);
    std::vector<std::string> tables(cameras);
    for (std::uint64_t camera = 0; camera < cameras; ++camera)
        if (const int result = make_camera_mesh(*calibration, directions, camera, mask_paths[camera], tables[camera]))
            return result;
    return write_camera_meshes(tables, output_prefix);
}

int mesh_luts_from_calibration(const char *cal_path, const char *mask_prefix, const char *output_prefix,
                               float convergence_distance, int face_size, int key_value_format)
{
    std::unique_ptr<cal> calibration;
    if (const int result = load_cal_file(calibration, cal_path, key_value_format != 0, convergence_distance))
        return result;
    if (mask_prefix == nullptr)
        return 7;
    std::vector<std::string> names;
    for (std::uint64_t camera = 0; camera < calibration->cam_count(); ++camera)
        names.push_back(numbered_name(mask_prefix, camera, ".png"));
    // Loaded only to count the cameras; write_mesh_luts loads the file again, so this copy is
    // dropped first.
    calibration.reset();

    // Pointers are taken only once names is complete, since a growing vector may move its strings
    // and leave earlier pointers dangling. names must also outlive the call below.
    std::vector<const char *> mask_paths;
    for (const std::string &name : names)
        mask_paths.push_back(name.c_str());
    return write_mesh_luts(cal_path, mask_paths, output_prefix, convergence_distance, face_size, key_value_format);
}

} // namespace panocalib
