/*
 * Picks the calibration class for a file format, loads the file and accepts 1 to 8 cameras. Index
 * checks shared by the classes rest on their own cam_count().
 */
#include "interface/cal.h"

#include "interface/helix360_cal_file.h"
#include "interface/pt_cal.h"

#include <iostream>

namespace panocalib {

namespace {

constexpr std::uint64_t kMaxCameras = 8;

} // namespace

bool cal::has_camera(std::uint64_t camera, const char *invalid_message) const
{
    // The index is unsigned, so a negative value converted by a caller becomes huge and fails this
    // single test.
    if (camera < cam_count())
        return true;
    std::cout << invalid_message << camera << "\n";
    return false;
}

int load_cal_file(std::unique_ptr<cal> &out, const char *path, bool key_value_format, float convergence_distance)
{
    // Whatever out held before is destroyed here, even if the load then fails.
    if (key_value_format)
        out = std::make_unique<helix360_cal_file>(convergence_distance);
    else
        out = std::make_unique<pt_cal>();

    const int result = out->load(path);
    if (result != 0) {
        std::cout << "Loading Calibration data failed: " << (path ? path : "") << "\n";
        return result;
    }
    const std::uint64_t count = out->cam_count();
    if (count == 0 || count > kMaxCameras) {
        std::cout << "Number of cameras must be in range 1..8, got: " << count << ", in " << path << "\n";
        // A 7 from load itself leaves the object in place, so callers should test the result, not
        // the pointer.
        out.reset();
        return 7;
    }
    return 0;
}

} // namespace panocalib
