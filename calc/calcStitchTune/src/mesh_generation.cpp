/*
 * Works out, for each camera, which source pixel every mesh point of the output looks at.
 * generate_camera_meshes reads and parses the calibration, checks it against the input, then has
 * fill_camera_mesh project the rays of a grid of output pixels and store the results as
 * fixed-point pairs. A region mesh covers only the camera's columns and also yields seam lengths;
 * a full mesh covers the whole output and is saved to its own file. Files of meshes are written
 * after the loop over all cameras has succeeded. The check functions return 0 or a result code,
 * with the text left in set_last_error.
 */
#include "mesh_generation.h"

#include "lut_file.h"

#include "atomic_file.h"
#include "file_paths.h"
#include "calibration_fault.h"
#include "key_value_cal.h"
#include "last_error.h"
#include "lut_check.h"
#include "pt_cal.h"
#include "regular_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace stitchtune {

using stitchcommon::set_last_error;

namespace {

constexpr int kMaxCameras = 4;
constexpr const char *kOverlapLengthFile = "./tmp/src_overlap_length(for AWB).txt";

// The output pixels that the points of one mesh stand for: columns and rows.
struct mesh_grid {
    // Both lists hold pixel indices into the output, so they can address the ray buffer directly.
    std::vector<int> columns;
    std::vector<int> rows;
};

// count positions first, first + cell, ... with the last one at last.
std::vector<int> grid_positions(int first, int last, int cell, int count)
{
    std::vector<int> positions(std::size_t(std::max(count, 0)));
    for (int k = 0; k < count; ++k)
        positions[std::size_t(k)] = k == count - 1 ? last : std::min(first + k * cell, last);
    return positions;
}

// One set of directions per mesh row, the rays of its points.
std::vector<stitchcommon::point_set> ray_sets(const float *rays, int width, const mesh_grid &grid)
{
    std::vector<stitchcommon::point_set> sets(grid.rows.size());
    for (std::size_t i = 0; i < grid.rows.size(); ++i) {
        stitchcommon::point_set &set = sets[i];
        set.resize(Eigen::Index(grid.columns.size()), 3);
        for (std::size_t j = 0; j < grid.columns.size(); ++j) {
            // width must be that of the whole output even for a region mesh, because the rays are
            // laid out for the full picture.
            const float *ray = rays + (std::size_t(grid.rows[i]) * std::size_t(width) + std::size_t(grid.columns[j])) * 3;
            set.row(Eigen::Index(j)) << ray[0], ray[1], ray[2];
        }
    }
    return sets;
}

// Writes x then y for each point, row after row without gaps. data must have room for two words
// per point; fill_camera_mesh checks the column count against the mesh beforehand.
void store_points(const std::vector<stitchcommon::image_point_set> &projected, std::int32_t *data)
{
    std::size_t at = 0;
    for (const stitchcommon::image_point_set &row : projected)
        for (Eigen::Index j = 0; j < row.rows(); ++j) {
            data[at++] = to_fixed_point(row(j, 0));
            data[at++] = to_fixed_point(row(j, 1));
        }
}

std::vector<double> adjustment_of(const stitch_camera_adjust &adjust)
{
    // The input holds hundredths, so a yaw of 250 becomes -2.5 and an offset_x of 150 becomes 1.5.
    // The three angles change sign, the offsets do not, and pitch comes before yaw;
    // project_point_sets receives the values in this order.
    return {-adjust.pitch / 100.0, -adjust.yaw / 100.0, -adjust.roll / 100.0, adjust.offset_x / 100.0,
            adjust.offset_y / 100.0};
}

// The overlap lengths of every seam, in source pixels: [k][0] measured in camera k, [k][1] in
// camera k + 1.
using overlap_lengths = std::array<std::array<int, 2>, kMaxCameras>;

int truncated(double value)
{
    // The negated comparison also catches NaN, which then yields the minimum because NaN > 0 is
    // false. Converting such values to int directly would be undefined.
    if (!(std::fabs(value) < 2147483647.0))
        return value > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The lengths of the seams on both sides of region camera c from its projected mesh columns.
void measure_overlaps(const std::vector<stitchcommon::image_point_set> &projected, const stitch_lut_points &points,
                      const camera_mesh &mesh, int c, int count, overlap_lengths &lengths)
{
    const int left = points.left_point[c].x;
    const int cell = mesh.cell_width;
    // Turns a distance in output pixels into a mesh column: with cell 16, an offset of 1800 gives
    // column 112. The clamp keeps it on an existing column, and an empty projection gives 0.
    const auto column_of = [&](int offset) {
        const int k = offset / cell;
        const Eigen::Index columns = projected.empty() ? 0 : projected.front().rows();
        return std::clamp<Eigen::Index>(k, 0, std::max<Eigen::Index>(columns - 1, 0));
    };
    if (c < count - 1) {
        // The next camera's left end marks where the seam begins inside this camera.
        const int offset = points.left_point[c + 1].x - left;
        if (offset != 0) {
            const Eigen::Index k = column_of(offset);
            // The largest x over all rows is the point nearest the right border of the source, so
            // the length is the shortest distance left over. With a source width of 1920 and a
            // largest x of 1700 it is 220. Starting at 0 keeps the result from exceeding the
            // source width.
            int largest = 0;
            for (const stitchcommon::image_point_set &row : projected)
                if (k < row.rows())
                    largest = std::max(largest, truncated(row(k, 0)));
            lengths[std::size_t(c)][0] = mesh.src_width - largest;
        }
    }
    if (c > 0) {
        // The mirror case: the seam ends where the previous camera's region ends, and its length
        // is counted from the left border, so the smallest x is itself the answer. An offset of 0
        // leaves the length at its initial 0.
        const int offset = points.right_point[c - 1].x - left;
        if (offset != 0) {
            const Eigen::Index k = column_of(offset);
            int smallest = mesh.src_width;
            for (const stitchcommon::image_point_set &row : projected)
                if (k < row.rows())
                    smallest = std::min(smallest, truncated(row(k, 0)));
            lengths[std::size_t(c - 1)][1] = smallest;
        }
    }
}

// "./tmp/stitch_tuning_lut_<c>.bin" for a full mesh; the mesh data are already filled.
void save_full_mesh(const camera_mesh &mesh, int c, const point_file_header &header)
{
    char name[kPathLimit];
    const int length = std::snprintf(name, sizeof name, "./tmp/stitch_tuning_lut_%d.bin", c);
    std::string absolute;
    // snprintf returns the length it would have needed, so a value at or above the buffer size
    // means that the name was cut.
    if (length < 0 || std::size_t(length) >= sizeof name || !absolute_file_name(name, absolute)) {
        std::printf("Error mesh file name!\n");
        return;
    }
    // A failure is recorded but not returned, so it does not change the result of
    // generate_camera_meshes.
    if (!write_mesh_file(absolute, header, mesh.data)) {
        std::printf("Can not open file!\n");
        set_last_error("Can not open file!\n");
        return;
    }
    std::printf("mesh width = %d, mesh height =%d \n", header.points_per_row, header.rows);
    std::printf("saved mesh file: %s  successed ! \n", name);
}

// The checks of the calibration against the input and the configuration, in their order; a
// fault of the calibration's cameras names its file.
int check_calibration(const stitchcommon::cal &reader, const lut_input &input, int count)
{
    // Comes first because the later checks read cameras by index and need the count to be known.
    const std::uint64_t cameras = reader.camera_count();
    if (cameras < 2 || cameras > std::uint64_t(kMaxCameras)) {
        set_last_error("Number of cameras must be in range 2..4, got: %llu, in %s",
                       static_cast<unsigned long long>(cameras), input.cal_file);
        return 5;
    }
    if (cameras != std::uint64_t(count)) {
        set_last_error("Camera_num is not equal to cal parameter_size. (Camera_num %d, %llu cameras in %s)", count,
                       static_cast<unsigned long long>(cameras), input.cal_file);
        return 5;
    }
    if (int result = check_lut_input(reader, input))
        return result;
    if (int result = check_camera_sizes(reader)) {
        // Copied into a string first, since the next call replaces the recorded text that it is
        // built from.
        const std::string text = stitchcommon::last_error();
        set_last_error("%s, in %s", text.c_str(), input.cal_file);
        return result;
    }
    // Camera 0 can stand for all of them, as check_camera_sizes has just required equal sizes.
    return check_adjust(reader.cam_width(0), reader.cam_height(0), count, input.FineTuningEn, input.adjust);
}

// Fills mesh c: the grid of its mode projected into camera c. 0; 5 for a mesh that cannot hold
// the grid (with the text); the reader's own result, with projection_failed set, when the
// projection fails.
int fill_camera_mesh(const stitchcommon::cal &reader, const lut_input &input, const stitch_lut_points *points,
                     const float *rays, camera_mesh &mesh, int c, stitch_point (*overlap)[2], int count,
                     overlap_lengths &lengths, bool &projection_failed)
{
    // Both switches must be 1; the adjustment values are passed on in any case, together with this
    // flag.
    const bool adjust = input.FineTuningEn == 1 && input.adjust[c].adjust_enable == 1;
    const std::vector<double> adjustment = adjustment_of(input.adjust[c]);
    const int width = mesh.width, height = mesh.height;
    const int cw = mesh.cell_width, ch = mesh.cell_height;

    mesh_grid grid;
    if (mesh.region) {
        // Clamping leaves at least one column inside the output, whatever the points say: right is
        // at least left + 1.
        const int left = std::clamp(points->left_point[c].x, 0, width - 1);
        const int right = std::clamp(points->right_point[c].x, left + 1, width);
        // The number of started cells plus one closing point. A region of 2000 columns with cell
        // 16 gives (16 + 2000 - 1) / 16 + 1 = 126 points, at 0, 16, ... 1984 and 1999 from its
        // left end.
        const int per_row = int((unsigned(cw) + unsigned(right - left) - 1u) / unsigned(cw) + 1u);
        if (per_row > mesh.points_per_row) {
            set_last_error("the region of camera %d is wider than its mesh", c);
            return 5;
        }
        grid.columns = grid_positions(left, right - 1, cw, per_row);
        grid.rows = grid_positions(0, height - 1, ch, mesh.rows);
    } else {
        grid.columns = grid_positions(0, width - 1, cw, mesh_points(width, cw));
        grid.rows = grid_positions(0, height - 1, ch, mesh_points(height, ch));
        // The mesh buffer was sized by someone else, so the grid has to fit before anything is
        // stored in it.
        if (int(grid.columns.size()) > mesh.points_per_row || int(grid.rows.size()) > mesh.rows) {
            set_last_error("the mesh of camera %d is smaller than the output", c);
            return 5;
        }
    }

    std::vector<stitchcommon::image_point_set> projected;
    // The flag tells the caller that this code is the reader's own and still has to be mapped,
    // unlike the 5 used for other failures here.
    const int result = reader.project_point_sets(ray_sets(rays, width, grid), std::uint64_t(c), adjust, adjustment,
                                                 projected);
    if (result != 0) {
        projection_failed = true;
        return result;
    }
    if (projected.size() != grid.rows.size()) {
        set_last_error("the calibration gave no points for camera %d", c);
        return 5;
    }
    // One undefined position rejects the whole mesh, and the message names the first row that has
    // one.
    for (std::size_t i = 0; i < projected.size(); ++i)
        if (projected[i].hasNaN()) {
            set_last_error("the calibration gives camera %d no position for mesh row %zu", c, i);
            return 5;
        }
    stitchcommon::lut_coverage coverage(mesh.src_width, mesh.src_height, true);
    coverage.add(projected);
    const std::string fault = coverage.fault();
    if (!fault.empty()) {
        set_last_error("the mesh of camera %d cannot serve: %s", c, fault.c_str());
        return 5;
    }
    // Stored only after all the checks, so a rejected mesh keeps its former contents.
    store_points(projected, mesh.data);

    if (mesh.region) {
        // These are the columns as given, not the clamped ones; measure_overlaps also works from
        // the points directly.
        overlap[c][0].x = points->left_point[c].x;
        overlap[c][1].x = points->right_point[c].x;
        measure_overlaps(projected, *points, mesh, c, count, lengths);
    }
    return 0;
}

// The mesh files of the full meshes, once every camera's mesh has been filled and checked.
void save_full_meshes(const camera_mesh *meshes, int count, std::int32_t fine_tuning,
                      const stitch_camera_adjust *adjust)
{
    for (int c = 0; c < count; ++c) {
        const camera_mesh &mesh = meshes[c];
        // Region meshes are left out, and so are the cameras that the filling loop bypassed, whose
        // data were not computed in this run.
        if (mesh.region || (fine_tuning != 0 && adjust[c].adjust_enable == 0))
            continue;
        // Uses the same point counts as the full grid in fill_camera_mesh, so the header matches
        // the packed rows in mesh.data.
        const point_file_header header{std::uint32_t(mesh_points(mesh.width, mesh.cell_width)),
                                       std::uint32_t(mesh_points(mesh.height, mesh.cell_height)),
                                       std::uint32_t(cell_index_from_length(mesh.cell_width)),
                                       std::uint32_t(cell_index_from_length(mesh.cell_height)),
                                       std::uint32_t(mesh.width), std::uint32_t(mesh.height)};
        save_full_mesh(mesh, c, header);
    }
}

void write_overlap_lengths(const camera_mesh *meshes, int count, const overlap_lengths &lengths)
{
    std::string text;
    for (int k = 0; k + 1 < count; ++k) {
        if (!meshes[k].region)
            continue;
        const auto &seam = lengths[std::size_t(k)];
        std::printf("overlap_length[%d][0] = %d, overlap_length[%d][1] = %d\n", k, seam[0], k, seam[1]);
        // The file gets one value per seam, the larger of its two sides: 220 and 180 are written
        // as 220.
        text += "src_overlap_length[" + std::to_string(k) + "] = " + std::to_string(std::max(seam[0], seam[1])) +
                "\r\n";
    }
    // Without region meshes the text is empty, and the file is then written empty.
    calcfiles::write_file_atomically(kOverlapLengthFile, text);
}

} // namespace

// Gives false only when the file cannot be opened; an empty file gives true with an empty text.
// The file is closed before the text is trimmed.
bool read_calibration_text(const char *path, std::string &text)
{
    std::FILE *file = nullptr;
    if (!path || calcfiles::open_regular_file(path, calcfiles::kAnySize, file) != calcfiles::FileCheck::Ok)
        return false;
    // One character more than the limit is asked for, so that a file of exactly the limit can be
    // told from a longer one.
    text.assign(kCalibrationTextLimit + 1, '\0');
    const std::size_t read = std::fread(&text[0], 1, text.size(), file);
    std::fclose(file);
    text.resize(read);
    if (read <= kCalibrationTextLimit)
        return true;
    // Drops the line that the limit cut in two, so that the parser does not take half a number for
    // a whole one. A text with no line end at all is kept up to the limit.
    text.resize(kCalibrationTextLimit);
    const std::size_t last_line_end = text.rfind('\n');
    if (last_line_end != std::string::npos)
        text.resize(last_line_end + 1);
    std::printf("calibration file is longer than %zu characters: read up to its last complete line (%zu "
                "characters)\n",
                kCalibrationTextLimit, text.size());
    return true;
}

// Null stands for an unknown type, which generate_camera_meshes reports as 5. Only the AVSP reader
// is given the stitch distance, which is why check_lut_input tests the distance for that type
// alone.
std::unique_ptr<stitchcommon::cal> make_calibration_reader(const lut_input &input)
{
    switch (input.enType) {
    case AVS_TYPE_AVSP:
        return std::make_unique<stitchcommon::helix360_cal_file_for_mesh>(input.stitch_distance);
    case AVS_TYPE_PTGUI:
    case AVS_TYPE_HUGIN:
        return std::make_unique<stitchcommon::pt_cal>();
    default:
        return nullptr;
    }
}

// Translates the reader's codes 0 to 7 into the results of the entry points: 3 to 7 move down by
// two, so 5 becomes 3, while 1, 2 and anything outside the table become -1.
int map_reader_result(int result)
{
    static const int kMapped[8] = {0, -1, -1, 1, 2, 3, 4, 5};
    return result >= 0 && result <= 7 ? kMapped[result] : -1;
}

// Positions are stored in sixteenths of a pixel. For a positive value the added half makes the
// truncation round to the nearest step: 10.3 gives 164.8 + 0.5 = 165.3, stored as 165.
std::int32_t to_fixed_point(double value)
{
    const double scaled = value * 16.0 + 0.5;
    // Tested before the limits because NaN fails both comparisons and would reach the cast, which
    // is undefined for it. Values beyond the 32-bit range are held at its ends for the same
    // reason.
    if (std::isnan(scaled))
        return std::numeric_limits<std::int32_t>::min();
    if (scaled >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (scaled <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

int check_lut_input(const stitchcommon::cal &reader, const lut_input &input)
{
    // Written so that a distance that is not a number fails too.
    if (input.enType == AVS_TYPE_AVSP && !(input.stitch_distance >= 0.5f && input.stitch_distance <= 10000.0f)) {
        set_last_error("stitch_distance must be [0.5, 10000], got: %f", double(input.stitch_distance));
        return 5;
    }
    const std::uint64_t cameras = reader.camera_count();
    if (cameras > std::uint64_t(kMaxCameras) || cameras < 2) {
        set_last_error("the camera number must be [2, %d], got: %llu", kMaxCameras,
                       static_cast<unsigned long long>(cameras));
        return 5;
    }
    return 0;
}

// Expects at least one camera, since camera 0 is read unconditionally after the loop;
// check_calibration has established two to four by then.
int check_camera_sizes(const stitchcommon::cal &reader)
{
    const std::uint64_t cameras = reader.camera_count();
    // Comparing neighbours is enough to prove all sizes equal. Writing i + 1 < cameras avoids the
    // wrap that cameras - 1 would have for an unsigned zero.
    for (std::uint64_t i = 0; i + 1 < cameras; ++i) {
        if (reader.cam_height(i) != reader.cam_height(i + 1)) {
            set_last_error("all the camera height size must be same, got: %d != %d", reader.cam_height(i),
                           reader.cam_height(i + 1));
            return 5;
        }
        if (reader.cam_width(i) != reader.cam_width(i + 1)) {
            set_last_error("all the camera width size must be same, got: %d != %d", reader.cam_width(i),
                           reader.cam_width(i + 1));
            return 5;
        }
    }
    const int height = reader.cam_height(0), width = reader.cam_width(0);
    if (height < 540 || height > 8192) {
        set_last_error("height size must be [540, 8192], got: %d", height);
        return 5;
    }
    if (width < 720 || width > 8192) {
        set_last_error("width size must be [720, 8192], got: %d", width);
        return 5;
    }
    return 0;
}

// Returns before reading adjust when fine tuning is off. Cameras whose own switch is 0 have their
// values ignored, so out-of-range numbers there are accepted.
int check_adjust(int width, int height, int count, std::int32_t fine_tuning, const stitch_camera_adjust *adjust)
{
    if (fine_tuning != 0 && fine_tuning != 1) {
        set_last_error("FineTuningEn should be TRUE or FALSE, which got: %d", fine_tuning);
        return 5;
    }
    if (fine_tuning == 0)
        return 0;
    // The bound is 64-bit, so scaling half the size by 100 cannot overflow and its negation is
    // exact.
    const auto outside = [](std::int32_t value, std::int64_t bound) { return value < -bound || value > bound; };
    const std::int64_t half_width = width / 2, half_height = height / 2;
    for (int i = 0; i < std::min(count, kMaxCameras); ++i) {
        const stitch_camera_adjust &a = adjust[i];
        const unsigned long id = static_cast<unsigned long>(i);
        if (a.adjust_enable != 0 && a.adjust_enable != 1) {
            set_last_error("adjust[%lu].adjust_enable should be TRUE or FALSE, which got: %d", id, a.adjust_enable);
            return 5;
        }
        if (a.adjust_enable != 1)
            continue;
        // Offsets are in hundredths of a pixel, so the bound is scaled too: a width of 1920 allows
        // -96000 to 96000.
        if (outside(a.offset_x, half_width * 100)) {
            set_last_error("adjust[%lu].offset_x should be [-width/2(%f), width/2(%f)], which got: %f", id,
                           double(half_width), double(half_width), a.offset_x / 100.0);
            return 5;
        }
        if (outside(a.offset_y, half_height * 100)) {
            set_last_error("adjust[%lu].offset_y should be [-height/2(%f), height / g_double(%f)], got: %f", id,
                           double(half_height), double(half_height), a.offset_y / 100.0);
            return 5;
        }
        const std::pair<const char *, std::int32_t> angles[3] = {{"yaw", a.yaw}, {"pitch", a.pitch}, {"roll", a.roll}};
        // 18000 is 180.00 once adjustment_of has divided it by 100; both ends are allowed.
        for (const auto &angle : angles)
            if (outside(angle.second, 18000)) {
                set_last_error("adjust[%lu].%s should be [-18000, 18000], got: %d", id, angle.first, angle.second);
                return 5;
            }
    }
    return 0;
}

// Returns 0 on success, 6 for a missing argument, 1 for an unreadable calibration, 5 for values
// that fail a check, and otherwise a mapped code of the reader. The order matters: parsing comes
// before the checks, and these come before a mesh is touched.
int generate_camera_meshes(const lut_input *input, const stitch_lut_points *points, const float *rays,
                           camera_mesh *meshes, stitch_point (*overlap)[2], int count)
{
    if (!input) {
        set_last_error("lut_input should not be NULL ");
        return 6;
    }
    std::string text;
    // Only for the messages; the open below still gets the original pointer.
    const char *const file = input->cal_file ? input->cal_file : "(none)";
    if (!read_calibration_text(input->cal_file, text)) {
        set_last_error("fail to open .cal file: %s", file);
        return 1;
    }
    std::unique_ptr<stitchcommon::cal> reader = make_calibration_reader(*input);
    if (!reader) {
        set_last_error("type must be AVS_TYPE_AVSP, got: %d", input->enType);
        return 5;
    }
    const int parsed = map_reader_result(reader->parse(text.data(), std::int32_t(text.size())));
    if (parsed != 0) {
        set_last_error("Loading Calibration data failed: %s", file);
        return parsed;
    }
    // A calibration can parse and still be unusable; a non-empty text is the sign of it. The
    // result goes through the table as 5 and so comes out as 3, like a parse that returned 5.
    const std::string fault = stitchcommon::calibration_fault(*reader);
    if (!fault.empty()) {
        set_last_error("Loading Calibration data failed: %s, in %s", fault.c_str(), file);
        return map_reader_result(5);
    }
    if (int result = check_calibration(*reader, *input, count))
        return result;
    // points and overlap may be null as long as no mesh is a region, since only the region branch
    // of fill_camera_mesh uses them. count equals the camera count by now, so the scan covers two
    // to four meshes.
    if (!rays || !meshes || (!points && std::any_of(meshes, meshes + count, [](const camera_mesh &m) { return m.region; }))
        || (!overlap && std::any_of(meshes, meshes + count, [](const camera_mesh &m) { return m.region; }))) {
        set_last_error("lut_input should not be NULL ");
        return 6;
    }

    // Zeroed, because seams with a zero offset or a bypassed camera are not measured and are still
    // reported.
    overlap_lengths lengths{};
    int failure = 0;
    for (int c = 0; c < count; ++c) {
        // The mesh data and the overlap entry of a bypassed camera keep whatever they held before
        // the call.
        if (input->FineTuningEn != 0 && input->adjust[c].adjust_enable == 0) {
            std::cout << "Bypass lut generation and fine tuning for camera: " << c << std::endl;
            continue;
        }
        camera_mesh &mesh = meshes[c];
        // All meshes share one ray buffer that is indexed by the mesh width, so each must have the
        // same output size as mesh 0.
        if (!mesh.data || mesh.width < 1 || mesh.height < 1 || mesh.width != meshes[0].width
            || mesh.height != meshes[0].height) {
            set_last_error("the mesh of camera %d has no buffer or another size", c);
            return 5;
        }
        // The cell sizes are divisors in the grid and seam calculations.
        if (mesh.cell_width <= 0 || mesh.cell_height <= 0) {
            set_last_error("Error cell_size, cell_size = 0 !");
            return 5;
        }
        bool projection_failed = false;
        const int result =
            fill_camera_mesh(*reader, *input, points, rays, mesh, c, overlap, count, lengths, projection_failed);
        // Checks that fail inside fill_camera_mesh already carry a final code and leave at once;
        // mapping their 5 would turn it into 3.
        if (result != 0 && !projection_failed)
            return result;
        // A failed projection leaves the loop instead of returning, so that the lengths file is
        // still reset below.
        if (result != 0) {
            failure = result;
            break;
        }
    }
    if (failure != 0) {
        // The lengths file is emptied all the same; the meshes of earlier cameras stay filled.
        calcfiles::write_file_atomically(kOverlapLengthFile, std::string());
        return map_reader_result(failure);
    }
    save_full_meshes(meshes, count, input->FineTuningEn, input->adjust);
    write_overlap_lengths(meshes, count, lengths);
    return 0;
}

} // namespace stitchtune
