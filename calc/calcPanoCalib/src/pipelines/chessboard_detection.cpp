#include "pipelines/chessboard_detection.h"

#include "interface/chessboard.h"
#include "interface/image_input.h"

#include "file_paths.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <iostream>

namespace panocalib {

namespace {

constexpr int kNoFiles = 5;
// Images read ahead of their search, at most, and their bytes.
constexpr int kMostImagesAhead = 64;
constexpr std::size_t kMostBytesAhead = std::size_t(256) << 20;

// Debug images are written where the folder exists; a failed write is not an error.
void write_debug_image(const std::string &name, const cv::Mat &image)
{
    try {
        cv::imwrite(calcfiles::native_path(name), image);
    } catch (const cv::Exception &) {
    }
}

// One camera image of a frame, read and waiting for its board search.
struct PendingImage {
    cv::Mat grey;
    const CalibrationSetConfig *config = nullptr;
    SetDetections *detections = nullptr;
    std::size_t frame_slot = 0; // position of the frame in the set's detections
    std::size_t position = 0;   // camera position in the frame
    std::size_t frame = 0;      // frame number
};

struct SearchOutcome {
    BoardDetection detection;
    std::string line; // console line, printed in frame order
};

SearchOutcome search_board(const PendingImage &image, const CalibrationSetConfig &config)
{
    const cv::Mat &grey = image.grey;
    const BoardShape shape{config.board_shape[0], config.board_shape[1]};
    const cv::Size pattern(shape.across, shape.down);
    std::vector<cv::Point2f> corners;
    if (shape.across > 0 && shape.down > 0)
        corners.reserve(std::size_t(shape.across) * std::size_t(shape.down));
    const std::string name = detection_image_name(config.name, image.position, image.frame, false);
    SearchOutcome outcome;
    BoardDetection &detection = outcome.detection;
    if (find_chessboard_checked(grey, shape, corners)) {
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
            outcome.line = "detect " + name + " chessboard successfully";
        }
    } else {
        cv::Mat drawn = grey.clone();
        if (!corners.empty() && pattern.width > 0 && pattern.height > 0)
            cv::drawChessboardCorners(drawn, pattern, corners, false);
        write_debug_image(detection_image_name(config.name, image.position, image.frame, true), drawn);
        outcome.line = "detect " + name + " chessboard failed";
    }
    return outcome;
}

// Images read ahead of their search, of one set or of several in turn; their searches run
// together on OpenCV's thread pool, and their results land in their sets' detections (and on the
// console) in reading order. At most four images per thread, and kMostBytesAhead of them, wait.
class BoardSearches
{
public:
    BoardSearches() : limit_(std::size_t(std::clamp(4 * cv::getNumThreads(), 2, kMostImagesAhead))) {}

    // Queues the image of the set's camera position in detections slot frame_slot.
    void add(PendingImage image)
    {
        bytes_ += image.grey.total() * image.grey.elemSize();
        pending_.push_back(std::move(image));
        if (pending_.size() >= limit_ || bytes_ >= kMostBytesAhead)
            finish();
    }

    // Runs every queued search and stores the results.
    void finish()
    {
        std::vector<SearchOutcome> outcomes(pending_.size());
        cv::parallel_for_(cv::Range(0, int(pending_.size())), [&](const cv::Range &range) {
            for (int i = range.start; i < range.end; ++i)
                outcomes[std::size_t(i)] = search_board(pending_[std::size_t(i)], *pending_[std::size_t(i)].config);
        });
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            if (!outcomes[i].line.empty())
                std::cout << outcomes[i].line << std::endl;
            (*pending_[i].detections)[pending_[i].frame_slot][pending_[i].position] = std::move(outcomes[i].detection);
        }
        pending_.clear();
        bytes_ = 0;
    }

private:
    const std::size_t limit_;
    std::vector<PendingImage> pending_;
    std::size_t bytes_ = 0;
};

// The frames of one set, read in lockstep and queued for their searches; searches already queued
// are finished before a result other than 0 is returned.
int queue_set_searches(CalibrationSetConfig &config, SetDetections &detections, BoardSearches &searches)
{
    for (std::size_t f = 0;; ++f) {
        if (config.camera_cursor != 0)
            ++config.frame_cursor;
        config.camera_cursor = 0;
        if (config.finished)
            break;
        const std::size_t slot = detections.size();
        detections.emplace_back();
        for (std::size_t p = 0; config.camera_cursor < config.frame_lists.size(); ++p) {
            const CameraFrameList &list = config.frame_lists[config.camera_cursor];
            if (list.files.empty()) {
                searches.finish();
                detections.pop_back();
                std::cout << "No files in set" << std::endl;
                return kNoFiles;
            }
            if (list.files.size() <= std::size_t(config.frame_cursor) + 1)
                config.finished = true;
            if (list.files.size() <= config.frame_cursor || list.id < 1 || std::size_t(list.id) > config.cameras.size())
                break;
            const CameraInfo &camera = config.cameras[std::size_t(list.id) - 1];
            PendingImage image{cv::Mat(), &config, &detections, slot, p, f};
            const int result = read_image_grey(image.grey, list.files[config.frame_cursor],
                                               std::uint32_t(list.file_type), camera.width, camera.height);
            ++config.camera_cursor;
            // The images read before are still searched (their lines follow the reader's message).
            if (result != 0) {
                searches.finish();
                detections.pop_back();
                return result;
            }
            detections.back().emplace_back();
            searches.add(std::move(image));
        }
        if (config.camera_cursor == 0) // nothing read: the frame lists cannot advance
            break;
    }
    return 0;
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
    BoardSearches searches;
    const int result = queue_set_searches(config, detections, searches);
    searches.finish();
    return result;
}

int detect_chessboards(std::vector<CalibrationSetConfig> &configs, std::vector<SetDetections> &detections)
{
    // The queued searches point into the detections of their sets: no reallocation while they wait.
    detections.reserve(detections.size() + configs.size());
    BoardSearches searches;
    for (CalibrationSetConfig &config : configs) {
        detections.emplace_back();
        const int result = queue_set_searches(config, detections.back(), searches);
        if (result != 0)
            return result;
    }
    searches.finish();
    return 0;
}

} // namespace panocalib
