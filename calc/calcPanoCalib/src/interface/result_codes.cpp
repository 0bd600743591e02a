/*
 * Translates values that cross the library's interface, replacing those outside the known ranges
 * with a fixed fallback. The two copy functions apply these conversions to copies, so the caller's
 * records keep their own values.
 */
#include "interface/result_codes.h"

#include <array>

namespace panocalib {

namespace {

const char *pooled(const char *text, StringPool &pool)
{
    if (text == nullptr)
        return nullptr;
    pool.emplace_back(text);
    // The pointer refers to the pool's own string, so the pool must outlive the copies and must
    // not move its elements as it grows.
    return pool.back().c_str();
}

} // namespace

int map_result_code(int status)
{
    // From status 3 on the exported code is one lower, so kOutputNotCreated (4) leaves as 3.
    static constexpr std::array<int, 8> codes = {0, 1, -1, 2, 3, 4, 5, 6};
    if (status < 0 || status >= int(codes.size()))
        return -1;
    return codes[std::size_t(status)];
}

std::int32_t map_file_type(std::int32_t file_type)
{
    return (file_type >= 1 && file_type <= 8) ? file_type : 0;
}

std::int32_t map_lens_type(std::int32_t lens)
{
    return (lens >= 0 && lens <= 2) ? lens : -1;
}

std::vector<CalibrationSetFiles> copy_calibration_sets(const std::vector<CalibrationSetFiles> &sets, StringPool &pool)
{
    // This copy still shares the caller's character pointers until the loop replaces them with
    // pooled ones.
    std::vector<CalibrationSetFiles> copies = sets;
    for (CalibrationSetFiles &set : copies) {
        set.set_name = pooled(set.set_name, pool);
        for (CameraFrameList &camera : set.cameras) {
            camera.file_type = map_file_type(camera.file_type);
            for (const char *&file : camera.files)
                file = pooled(file, pool);
        }
    }
    return copies;
}

std::vector<CameraInfo> copy_camera_infos(const std::vector<CameraInfo> &cameras)
{
    std::vector<CameraInfo> copies = cameras;
    for (CameraInfo &camera : copies)
        camera.lens = map_lens_type(camera.lens);
    return copies;
}

} // namespace panocalib
