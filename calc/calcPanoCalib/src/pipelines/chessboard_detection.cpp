#include "pipelines/chessboard_detection.h"

#include "interface/chessboard.h"
#include "interface/image_input.h"

#include "atomic_image.h"
#include "file_paths.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <mutex>

namespace panocalib {

namespace {

constexpr int kNoFiles = 5;
// The pixels of the images a search worker takes at least (about six frames of 800 x 600): a
// walk of fewer runs its searches on the calling thread, a larger one on one worker for each
// share (at most one a thread of OpenCV's pool). The images are read one after the other, so
// that the workers beyond the work of a small walk only wait for the reader.
constexpr double kPixelsPerWorker = 3.0e6;

// Debug images are written where the folder exists; a failed write is not an error.
void write_debug_image(const std::string &name, const cv::Mat &image)
{
    calcfiles::write_image_atomically(name, image);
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

// The walk over the frames of one set or of several in turn, one image at a time: each set's
// frame lists are read in lockstep, frame by frame, until the shortest runs out.
class FrameWalk
{
public:
    // The walk's result after it stopped.
    enum Step { kImage, kDone, kFailed };

    // The sets in order; open(s) gives the detections of set s when the walk first reaches it.
    FrameWalk(std::vector<CalibrationSetConfig *> configs, std::function<SetDetections &(std::size_t)> open)
        : configs_(std::move(configs)), open_(std::move(open))
    {
    }

    // Reads the next image of the walk into image (kImage); kDone at the end; kFailed with the
    // result in result() (a camera without files, or the image reader's result).
    Step next(PendingImage &image)
    {
        while (set_ < configs_.size()) {
            CalibrationSetConfig &config = *configs_[set_];
            if (detections_ == nullptr)
                detections_ = &open_(set_);
            SetDetections &detections = *detections_;
            if (!in_frame_) {
                if (config.camera_cursor != 0)
                    ++config.frame_cursor;
                config.camera_cursor = 0;
                if (config.finished) {
                    next_set();
                    continue;
                }
                slot_ = detections.size();
                detections.emplace_back();
                position_ = 0;
                in_frame_ = true;
            }
            if (config.camera_cursor < config.frame_lists.size()) {
                const CameraFrameList &list = config.frame_lists[config.camera_cursor];
                if (list.files.empty()) {
                    detections.pop_back();
                    no_files_ = true;
                    return fail(kNoFiles);
                }
                if (list.files.size() <= std::size_t(config.frame_cursor) + 1)
                    config.finished = true;
                if (list.files.size() > config.frame_cursor && list.id >= 1
                    && std::size_t(list.id) <= config.cameras.size()) {
                    const CameraInfo &camera = config.cameras[std::size_t(list.id) - 1];
                    image = PendingImage{cv::Mat(), &config, &detections, slot_, position_, frame_};
                    const int read = read_image_grey(image.grey, list.files[config.frame_cursor],
                                                     std::uint32_t(list.file_type), camera.width, camera.height);
                    ++config.camera_cursor;
                    if (read != 0) {
                        detections.pop_back();
                        return fail(read);
                    }
                    detections.back().emplace_back();
                    ++position_;
                    return kImage;
                }
            }
            in_frame_ = false;
            if (config.camera_cursor == 0) // nothing read: the frame lists cannot advance
                next_set();
            else
                ++frame_;
        }
        return kDone;
    }

    int result() const { return result_; }
    // The pixels of the images still to walk, as their cameras give them (the lockstep walk of
    // each set up to its shortest frame list).
    double pixels_left() const
    {
        double pixels = 0.0;
        for (std::size_t s = set_; s < configs_.size(); ++s) {
            const CalibrationSetConfig &config = *configs_[s];
            if (config.finished || config.frame_lists.empty())
                continue;
            std::size_t frames = SIZE_MAX;
            double frame_pixels = 0.0;
            for (const CameraFrameList &list : config.frame_lists) {
                frames = std::min(frames, list.files.size());
                if (list.id >= 1 && std::size_t(list.id) <= config.cameras.size()) {
                    const CameraInfo &camera = config.cameras[std::size_t(list.id) - 1];
                    frame_pixels += double(camera.width) * double(camera.height);
                }
            }
            frames -= std::min<std::size_t>(frames, config.frame_cursor);
            pixels += double(frames) * frame_pixels;
        }
        return pixels;
    }
    // "No files in set" is due once the searches of the images read before are reported.
    bool no_files() const { return no_files_; }

private:
    void next_set()
    {
        ++set_;
        detections_ = nullptr;
        in_frame_ = false;
        frame_ = 0;
    }

    Step fail(int result)
    {
        result_ = result;
        set_ = configs_.size();
        return kFailed;
    }

    std::vector<CalibrationSetConfig *> configs_;
    std::function<SetDetections &(std::size_t)> open_;
    std::size_t set_ = 0;
    SetDetections *detections_ = nullptr;
    bool in_frame_ = false;
    std::size_t slot_ = 0;
    std::size_t position_ = 0;
    std::size_t frame_ = 0;
    int result_ = 0;
    bool no_files_ = false;
};

// Set while a thread reads the walk's next image: OpenCV's pool may run another search task on
// that thread from inside the reader, which must not take the walk again.
thread_local bool t_reading = false;

// The searches of a walk on OpenCV's thread pool: every thread reads the walk's next image (the
// images are read one after the other, in walk order) and searches it; no image waits for
// another. The detections and the console lines land in reading order once the walk is over, so
// neither depends on the thread count; the lines follow whatever the image reader printed.
class BoardSearches
{
public:
    explicit BoardSearches(FrameWalk &walk) : walk_(walk) {}

    // The result of the walk.
    int run()
    {
        const int workers = worker_count();
        if (workers == 1) {
            search_until_done();
        } else {
            cv::parallel_for_(
                cv::Range(0, workers),
                [&](const cv::Range &range) {
                    for (int w = range.start; w < range.end; ++w)
                        search_until_done();
                },
                workers);
        }
        for (Searched &searched : searched_) {
            if (!searched.outcome.line.empty())
                std::cout << searched.outcome.line << std::endl;
            SetDetections &detections = *searched.detections;
            // A frame whose next image could not be read was dropped with its detections.
            if (searched.frame_slot < detections.size() && searched.position < detections[searched.frame_slot].size())
                detections[searched.frame_slot][searched.position] = std::move(searched.outcome.detection);
        }
        if (walk_.no_files())
            std::cout << "No files in set" << std::endl;
        return walk_.result();
    }

private:
    // One worker for each kPixelsPerWorker of the walk, at least one, at most the pool's threads.
    int worker_count() const
    {
        const double shares = walk_.pixels_left() / kPixelsPerWorker;
        const int threads = std::max(1, cv::getNumThreads());
        return shares >= double(threads) ? threads : std::max(1, int(shares));
    }

    struct Searched {
        SetDetections *detections = nullptr;
        std::size_t frame_slot = 0;
        std::size_t position = 0;
        SearchOutcome outcome;
    };

    void search_until_done()
    {
        if (t_reading)
            return;
        for (;;) {
            PendingImage image;
            std::size_t index = 0;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (over_)
                    return;
                t_reading = true;
                const FrameWalk::Step step = walk_.next(image);
                t_reading = false;
                if (step != FrameWalk::kImage) {
                    over_ = true;
                    return;
                }
                index = searched_.size();
                searched_.push_back({image.detections, image.frame_slot, image.position, {}});
            }
            SearchOutcome outcome = search_board(image, *image.config);
            image.grey.release();
            const std::lock_guard<std::mutex> lock(mutex_);
            searched_[index].outcome = std::move(outcome);
        }
    }

    FrameWalk &walk_;
    std::mutex mutex_;
    bool over_ = false;
    std::vector<Searched> searched_;
};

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
    FrameWalk walk({&config}, [&](std::size_t) -> SetDetections & { return detections; });
    return BoardSearches(walk).run();
}

int detect_chessboards(std::vector<CalibrationSetConfig> &configs, std::vector<SetDetections> &detections)
{
    // The searched images point into the detections of their sets: no reallocation while they wait.
    detections.reserve(detections.size() + configs.size());
    std::vector<CalibrationSetConfig *> sets;
    for (CalibrationSetConfig &config : configs)
        sets.push_back(&config);
    FrameWalk walk(std::move(sets), [&](std::size_t) -> SetDetections & { return detections.emplace_back(); });
    return BoardSearches(walk).run();
}

} // namespace panocalib
