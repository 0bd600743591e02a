/*
 * Turns the caller's fixed-point configuration into the floating-point parameters of the drivers,
 * and decides whether such parameters can be run. The conversion refuses nothing, so a caller
 * converts first and then asks model_params_fault, where an empty string means no fault. That
 * check joins five independent tests and reports the first fault in the order counts, sizes,
 * gains, projection, second frame. The integer transform that the conversion reads can itself be
 * built from a projection transform by the last function.
 */
#include "model_config.h"

#include "projection_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stitchmodel {

void model_params_from_config(const stitch_model_config &config, stitch_model_params &params)
{
    // Clears whatever an earlier call left, so the slots past the camera count hold null pointers.
    // The pointers set below stay valid only as long as config keeps its frames and meshes.
    params = stitch_model_params();
    // Copied without the clamp of the loop bound: a count of 9 fills 8 slots here and is still
    // there for count_fault to report.
    params.num_cameras = config.num_cameras;
    const std::uint32_t used = std::min<std::uint32_t>(config.num_cameras, kCameraSlots);
    for (std::uint32_t c = 0; c < used; ++c) {
        params.frame[c] = config.frame[c].get();
        params.mesh[c] = config.mesh[c].get();
        // A raw gain of 24576 becomes 1.5. The largest, 65535, becomes about 3.99994, so a
        // converted gain stays below kGainLimit.
        params.gain[c] = static_cast<float>(config.gain[c] / kGainOne);
    }
    params.pyramid_levels = config.pyramid_levels;
    params.bit_depth = config.bit_depth;
    params.max_tile_width = config.max_tile_width;
    params.max_tile_height = config.max_tile_height;
    params.horz_tile_overlap = config.horz_tile_overlap;
    params.vert_tile_overlap = config.vert_tile_overlap;

    const transform_config &t = config.transform_config;
    params.mode = t.mode;
    params.width = t.width;
    params.height = t.height;
    params.focal_length_x = t.focal_length_x;
    params.focal_length_y = t.focal_length_y;
    params.inverse_focal_x = static_cast<float>(8192.0 / t.focal_length_x);
    params.inverse_focal_y = static_cast<float>(8192.0 / t.focal_length_y);
    // A raw centre of 65536 becomes 0.5 pixel.
    params.centre_x = static_cast<float>(t.centre.x / kCentreUnits);
    params.centre_y = static_cast<float>(t.centre.y / kCentreUnits);
    for (int k = 0; k < 9; ++k)
        params.rotation[k] = static_cast<float>(t.rotation[k] / kRotationOne);
    params.cube_offset = t.cube.offset;
    params.cube_focal = t.cube.focal;
    params.cube_centre = t.cube.centre;
    params.second_frame_shift = config.second_frame_shift;
    params.gain_mode = config.gain_mode;
    params.working_set_byte_count = config.working_set_byte_count;
}

namespace {

constexpr float kGainLimit = 4.0f; // Q2.14
constexpr double kRotationTolerance = 1e-3;
constexpr std::uint32_t kPaddingBlocks = 6; // the full model's margin: 3 blocks on every side

// Rounds size up to whole blocks of 2^levels, then adds the margin. With 5 levels the block is 32:
// a height of 1080 becomes 34 blocks, 1088, and 1088 + 6 x 32 = 1280 with the margin. The shift
// needs levels below 32, which size_fault ensures before calling.
std::uint32_t padded_size(std::uint32_t size, std::uint32_t levels, bool with_margin)
{
    const std::uint32_t block = 1u << levels;
    return (size + block - 1u) / block * block + (with_margin ? kPaddingBlocks * block : 0u);
}

// Cofactor expansion along the first row of a row-major 3 x 3 matrix. The products are taken in
// double so that float rounding does not eat into kRotationTolerance.
double determinant(const float *m)
{
    return double(m[0]) * (double(m[4]) * m[8] - double(m[5]) * m[7]) -
           double(m[1]) * (double(m[3]) * m[8] - double(m[5]) * m[6]) +
           double(m[2]) * (double(m[3]) * m[7] - double(m[4]) * m[6]);
}

// The counts a configuration can have: cameras for the slots, the levels of the cube transform's
// blocks, the bits the blend takes.
std::string count_fault(const stitch_model_params &p)
{
    const auto outside = [](const char *field, std::uint32_t value, std::uint32_t lowest, std::uint32_t highest) {
        return field + std::string(" ") + std::to_string(value) + " is outside " + std::to_string(lowest) + ".." +
               std::to_string(highest);
    };
    if (p.num_cameras < 1 || p.num_cameras > std::uint32_t(kCameraSlots))
        return outside("num_cameras", p.num_cameras, 1, kCameraSlots);
    if (p.pyramid_levels < kFewestLevels || p.pyramid_levels > kMostLevels)
        return outside("pyramid_levels", p.pyramid_levels, kFewestLevels, kMostLevels);
    if (p.bit_depth < 1 || p.bit_depth > kMostBitDepth)
        return outside("bit_depth", p.bit_depth, 1, kMostBitDepth);
    // The only gain mode: the gains come from gain.
    if (p.gain_mode != 0)
        return outside("gain_mode", p.gain_mode, 0, 0);
    return {};
}

std::string size_fault(const stitch_model_params &p, bool with_margin)
{
    constexpr std::uint32_t limit = std::numeric_limits<std::uint16_t>::max();
    if (p.width == 0 || p.height == 0)
        return "output size " + std::to_string(p.width) + " x " + std::to_string(p.height) + " is empty";
    // This runs even when count_fault has refused the level count, so the shift in padded_size
    // must stay defined. Nothing is reported here because count_fault already names the level as
    // the fault.
    if (p.pyramid_levels > 16)
        return {};
    const std::uint32_t w = padded_size(p.width, p.pyramid_levels, with_margin);
    const std::uint32_t h = padded_size(p.height, p.pyramid_levels, with_margin);
    // The padded size is compared, not the configured one: at 4 levels a width of 65535 rounds up
    // to 65536 and is refused even without the margin.
    if (w > limit || h > limit)
        return "output size " + std::to_string(p.width) + " x " + std::to_string(p.height) + " pads to " +
               std::to_string(w) + " x " + std::to_string(h) + ", above " + std::to_string(limit);
    return {};
}

std::string gain_fault(const stitch_model_params &p)
{
    // Clamped because the camera count may be one that count_fault refuses, and gain has only
    // kCameraSlots entries.
    const std::uint32_t used = std::min<std::uint32_t>(p.num_cameras, kCameraSlots);
    for (std::uint32_t c = 0; c < used; ++c)
        if (!(p.gain[c] >= 0.0f && p.gain[c] < kGainLimit)) // NaN included
            return "gain of camera " + std::to_string(c) + " is " + std::to_string(p.gain[c]) + ", not in [0, 4)";
    return {};
}

std::string projection_fault(const stitch_model_params &p)
{
    for (float r : p.rotation)
        if (!std::isfinite(r))
            return "rotation holds a value that is not a number";
    const double det = determinant(p.rotation);
    // A mirrored matrix has the determinant -1 and is refused. The tolerance leaves room for
    // fixed-point rounding: a uniform scale of 1.0003 gives about 1.0009 and passes, while 1.0005
    // gives about 1.0015 and does not.
    if (!(std::fabs(det - 1.0) <= kRotationTolerance))
        return "rotation has the determinant " + std::to_string(det) + ", not 1";
    if (p.focal_length_x <= 0 || p.focal_length_y <= 0)
        return "focal length " + std::to_string(p.focal_length_x) + " x " + std::to_string(p.focal_length_y) +
               " is not positive";
    // The transform works from the inverse focal lengths: a focal length of 0 is an infinite one.
    for (const float inverse : {p.inverse_focal_x, p.inverse_focal_y})
        if (!(inverse > 0.0f && std::isfinite(inverse)))
            return "inverse focal length " + std::to_string(p.inverse_focal_x) + " x " +
                   std::to_string(p.inverse_focal_y) + " is not a positive number";
    if (!(p.cube_focal > 0.0f && std::isfinite(p.cube_focal)) || !std::isfinite(p.cube_offset) ||
        !std::isfinite(p.cube_centre))
        return "cube focal length " + std::to_string(p.cube_focal) + " is not positive";
    return {};
}

std::string second_frame_fault(const stitch_model_params &p)
{
    const std::uint32_t s = p.second_frame_shift;
    // The bound on s is tested first, which keeps the shifts by s + 1 at 15 or less. For an output
    // of 1920 x 1080, s = 9 passes, since 1080 >> 10 is 1, and s = 10 is refused, since 1080 >> 11
    // is 0.
    if (s >= 15u || (p.width >> (s + 1u)) == 0 || (p.height >> (s + 1u)) == 0)
        return "second frame shift " + std::to_string(s) + " leaves nothing of the " + std::to_string(p.width) +
               " x " + std::to_string(p.height) + " output";
    return {};
}

} // namespace

std::string model_params_fault(const stitch_model_params &p, bool with_margin)
{
    // The braced list evaluates all five checks before the loop looks at the first result. Each
    // check must therefore cope with values that another one refuses; the order of the list only
    // decides which fault is reported.
    for (const std::string &fault :
         {count_fault(p), size_fault(p, with_margin), gain_fault(p), projection_fault(p), second_frame_fault(p)})
        if (!fault.empty())
            return fault;
    return {};
}

// Copies the fixed-point values without rescaling, so transform must already be in the units of
// transform_config; model_params_from_config does the scaling later. Of the cube constants only
// the focal length is the caller's choice.
transform_config transform_config_of(const stitchcommon::projection_transform &transform, std::uint32_t mode,
                                     std::uint16_t width, std::uint16_t height, std::uint16_t cube_focal)
{
    transform_config config;
    config.mode = mode;
    config.width = width;
    config.height = height;
    config.centre = {transform.centre.x, transform.centre.y};
    config.focal_length_x = transform.focal_length_x;
    config.focal_length_y = transform.focal_length_y;
    std::copy(transform.rotation, transform.rotation + 9, config.rotation);
    config.cube = {kCubeOffset, cube_focal, kCubeCentre};
    return config;
}

} // namespace stitchmodel
