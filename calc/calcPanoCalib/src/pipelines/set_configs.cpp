/*
 * Turns the job reader's set records into working set configurations, one per set and in the same
 * order, each holding its own copy of the job's full camera list.
 */
#include "pipelines/set_configs.h"

namespace panocalib {

std::vector<CalibrationSetConfig> build_set_configs(const std::vector<CalibrationSetFiles> &sets,
                                                    const std::vector<CameraInfo> &cameras)
{
    std::vector<CalibrationSetConfig> configs;
    for (const CalibrationSetFiles &set : sets) {
        CalibrationSetConfig config;
        for (const CameraFrameList &list : set.cameras)
            config.camera_indices.push_back(std::uint64_t(std::uint32_t(list.id) - 1u));
        config.frame_lists = set.cameras;
        config.cameras = cameras;
        // Name and board shape are copied together, so a null set_name also leaves the shape at 0
        // x 0, while scale and save flag are taken either way.
        if (set.set_name) {
            config.name = set.set_name;
            config.board_shape[0] = set.board_shape[0];
            config.board_shape[1] = set.board_shape[1];
        }
        config.board_scale = double(set.board_scale);
        config.save_frames = set.save_frames;
        configs.push_back(std::move(config));
    }
    return configs;
}

} // namespace panocalib
