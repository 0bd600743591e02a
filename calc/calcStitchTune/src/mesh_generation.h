#pragma once

// Per-camera warping meshes from a panorama calibration: the output rays of every mesh point
// projected into each camera's image.

#include "camera_mesh.h"
#include "stitch_tune.h"

#include "cal.h"

#include <cstdint>
#include <memory>
#include <string>

namespace stitchtune {

// Characters of a calibration file that are parsed.
constexpr std::size_t kCalibrationTextLimit = 22528;

// The first kCalibrationTextLimit characters of the file; a longer file ends at its last
// complete line inside the limit (with a console line). False when it cannot be opened.
bool read_calibration_text(const char *path, std::string &text);

// The reader of a calibration kind (0 key-value, 1 and 2 panorama project), null for another.
std::unique_ptr<stitchcommon::cal> make_calibration_reader(const lut_input &input);

// A reader or projection result 0..7 as the mesh generation's result (0, -1, 1..5).
int map_reader_result(int result);

// A source coordinate in 1/16 pixel: (v x 16 + 0.5) truncated toward zero, saturated.
std::int32_t to_fixed_point(double value);

// The checks of the calibration against the input: 0, or 5 with the text.
int check_lut_input(const stitchcommon::cal &reader, const lut_input &input);
int check_camera_sizes(const stitchcommon::cal &reader);
int check_adjust(int width, int height, int count, std::int32_t fine_tuning, const stitch_camera_adjust *adjust);

// Fills the meshes of count cameras from the calibration of input and the rays (3 floats per
// output pixel of the first mesh's size, row by row). Region meshes cover the columns of the
// camera's left to right point and set overlap[c] to them; full meshes cover the whole output
// and are also written to "./tmp/stitch_tuning_lut_<c>.bin". Writes the measured overlap
// lengths to "./tmp/src_overlap_length(for AWB).txt". 0, or 1, 5, 6, -1 ... with the text.
int generate_camera_meshes(const lut_input *input, const stitch_lut_points *points, const float *rays,
                           camera_mesh *meshes, stitch_point (*overlap)[2], int count);

} // namespace stitchtune
