#include "pipelines/chessboard_detection.h"

#include "interface/chessboard.h"
#include "interface/image_input.h"

#include "file_paths.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <iostream>

namespace panocalib {

namespace {

constexpr int kNoFiles = 5;

// Debug images are written where the folder exists; a failed write is not an error.
void write_debug_image(const std::string &name, const cv::Mat &image)
{
    try {
        cv::imwrite(calcfiles::native_path(name), image);
    } catch (const cv::Exception &) {
    }
}

BoardDetection detect_board(const cv::Mat &grey, const CalibrationSetConfig &config, std::size_t position,
                            std::size_t frame)
{
    const BoardShape shape{config.board_shape[0], config.board_shape[1]};
    const cv::Size pattern(shape.across, shape.down);
    std::vector<cv::Point2f> corners;
    if (shape.across > 0 && shape.down > 0)
        corners.reserve(std::size_t(shape.across) * std::size_t(shape.down));
    const std::string name = detection_image_name(config.name, position, frame, false);
    BoardDetection detection;
    if (find_chessboard(grey, shape, corners)) {
        cv::cornerSubPix(grey, corners, cv::Size(3, 3), cv::Size(-1, -1),
                         cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 1000, 0.001));
        detection.found = true;
        detection.corners.resize(Eigen::Index(corners.size()), 2);
        for (std::size_t i = 0; i < corners.size(); ++i)
            detection.corners.row(Eigen::Index(i)) << corners[i].x, corners[i].y;
        if (config.save_frames) {
            cv::Mat colour;
            cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
            cv::drawChessboardCorners(colour, pattern, corners, true);
            write_debug_image(name, colour);
            std::cout << "detect " << name << " chessboard successfully" << std::endl;
        }
    } else {
        cv::Mat drawn = grey.clone();
        if (!corners.empty() && pattern.width > 0 && pattern.height > 0)
            cv::drawChessboardCorners(drawn, pattern, corners, false);
        write_debug_image(detection_image_name(config.name, position, frame, true), drawn);
        std::cout << "detect " << name << " chessboard failed" << std::endl;
    }
    return detection;
}

} // namespace

std::string detection_image_name(const std::string &set_name, std::size_t position, std::size_t frame, bool failed)
{
    return "./tmp/" + set_name + "_vid_" + std::to_string(position) + "_" + std::to_string(frame) +
           (failed ? "_failed.jpg" : ".jpg");
}

bool set_camera_numbers_valid(const CalibrationSetConfig &config)
{
    for (const CameraFrameList &list : config.frame_lists) {
        if (list.id < 1 || std::size_t(list.id) > config.cameras.size()) {
            std::cout << "Camera number out of range in set " << config.name << std::endl;
            return false;
        }
    }
    return true;
}

int detect_set_chessboards(CalibrationSetConfig &config, SetDetections &detections)
{
    for (std::size_t f = 0;; ++f) {
        if (config.camera_cursor != 0)
            ++config.frame_cursor;
        config.camera_cursor = 0;
        if (config.finished)
            return 0;
        std::vector<BoardDetection> frame;
        for (std::size_t p = 0; config.camera_cursor < config.frame_lists.size(); ++p) {
            const CameraFrameList &list = config.frame_lists[config.camera_cursor];
            if (list.files.empty()) {
                std::cout << "No files in set" << std::endl;
                return kNoFiles;
            }
            if (list.files.size() <= std::size_t(config.frame_cursor) + 1)
                config.finished = true;
            if (list.files.size() <= config.frame_cursor || list.id < 1 || std::size_t(list.id) > config.cameras.size())
                break;
            const CameraInfo &camera = config.cameras[std::size_t(list.id) - 1];
            cv::Mat grey;
            const int result = read_image_grey(grey, list.files[config.frame_cursor], std::uint32_t(list.file_type),
                                               camera.width, camera.height);
            ++config.camera_cursor;
            if (result != 0)
                return result;
            frame.push_back(detect_board(grey, config, p, f));
        }
        detections.push_back(std::move(frame));
        if (config.camera_cursor == 0) // nothing read: the frame lists cannot advance
            return 0;
    }
}

int detect_chessboards(std::vector<CalibrationSetConfig> &configs, std::vector<SetDetections> &detections)
{
    for (CalibrationSetConfig &config : configs) {
        detections.emplace_back();
        const int result = detect_set_chessboards(config, detections.back());
        if (result != 0)
            return result;
    }
    return 0;
}

} // namespace panocalib
