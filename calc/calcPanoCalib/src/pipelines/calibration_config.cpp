/*
 * Turns a parsed calibration job into camera records, sets with their frame files and console
 * output, doing the file work that the parse leaves out. read_calibration_config loads and parses
 * the text, then prepare_calibration_job goes through base folders, sets, board preparation and
 * summary in that order. Working copies must be on disk before their folder is listed, and the
 * base listing must exist before the sets pick frames from it. A failure of the text travels
 * inside the job and is printed once the preparation has caught up with it. The first nonzero
 * result ends the work and is handed up unchanged.
 */
#include "pipelines/calibration_config.h"

#include "interface/text_numbers.h"
#include "pipelines/frame_files.h"
#include "pipelines/preparation_texts.h"

#include <algorithm>
#include <iostream>

namespace panocalib {

namespace {

constexpr int kCannotOpen = 3;
constexpr int kFormatError = 5;
constexpr int kOutOfRange = 7;
// Shared by the summary, which accepts 1 to 8 cameras, and by entry_camera_count_valid, which asks
// for at least 2.
constexpr std::size_t kMaxCameras = 8;

namespace text = preparation_text;

// The sorted listing of folder; 5 when it cannot be listed or holds nothing.
int list_sorted(const std::string &folder, std::vector<std::string> &names)
{
    if (list_directory(folder, names) != 0)
        return kFormatError;
    if (names.empty()) {
        std::cout << "No files found in: " << folder << std::endl;
        return kFormatError;
    }
    sort_listing(names);
    return 0;
}

cv::Mat read_camera_image(const std::string &base, int camera)
{
    // Nothing is put between base and the name, so base has to end in its separator: "D:\job\" and
    // camera 2 give "D:\job\camera2.jpg", while an empty base gives a relative name. The caller
    // tests the returned image for being empty.
    return read_colour(base + "camera" + std::to_string(camera) + ".jpg");
}

// Every camera image of every neighbouring pair written once per board of the pair.
int copy_camera_images(const JobBaseDirectory &base)
{
    // Pair i is made of cameras i and i + 1, so three pairs need the images camera0 to camera3,
    // and an inner camera is read once for each of its two pairs.
    for (int i = 0; i < base.pair_count; ++i) {
        const cv::Mat images[2] = {read_camera_image(base.folder, i), read_camera_image(base.folder, i + 1)};
        // Both images are checked before a copy of this pair is written; copies of earlier pairs
        // stay on disk when a later pair fails.
        if (images[0].empty() || images[1].empty()) {
            std::cout << text::kInsufficientInput << std::endl;
            return kCannotOpen;
        }
        for (int k = 0; k < base.chessboard_count; ++k)
            for (int side = 0; side < 2; ++side) {
                // The name holds the camera, the pair and the board: pair 1, side 1, board 0 gives
                // "camera2_12_0.jpg", the copy of camera 2 for the pair of cameras 1 and 2.
                const std::string copy = base.folder + "camera" + std::to_string(i + side) + "_" + std::to_string(i) +
                                         std::to_string(i + 1) + "_" + std::to_string(k) + ".jpg";
                if (!write_image(copy, images[side])) {
                    std::cout << text::kInsufficientInput << std::endl;
                    return kCannotOpen;
                }
            }
    }
    std::cout << text::kCopyCompleted << std::endl;
    return 0;
}

// The end of a prepared job: the copies cut by the masks or replaced by the found boards.
int prepare_boards(const CalibrationJob &job, PreparedBoardOutputs &prepared)
{
    // The automatic branch below takes front() of both lists, which needs them filled; the check
    // holds for the mask branch as well.
    if (job.cameras.empty() || job.sets.empty()) {
        std::cout << text::kNoCamerasOrSets << std::endl << std::endl;
        return kCannotOpen;
    }
    const PreparedJobValues &values = job.values;
    const std::string &base = job.paths.base_directory;
    // 0 cuts the copies by the mask rectangles and 1 searches for the boards. Another value
    // prepares nothing and still succeeds.
    if (values.auto_version == 0) {
        // One rectangle per side, pair and board: 3 pairs with 2 boards need 2 * 3 * 2 = 12.
        // Negative counts are raised to 0 first, because the conversion to std::size_t would turn
        // them into huge numbers.
        const std::size_t expected = 2 * std::size_t(std::max(values.pair_count(), 0)) *
                                     std::size_t(std::max(values.chessboard_count, 0));
        if (prepared.mask_rects.size() != expected) {
            std::cout << std::endl << text::kUnmatchedMask << std::endl;
            return kCannotOpen;
        }
        if (!crop_chessboards_by_mask(prepared.mask_rects, base, values.pair_count(), values.chessboard_count,
                                      prepared.crop_origins))
            return kCannotOpen;
        std::cout << text::kMaskCorrect << std::endl << text::kCropCompleted << std::endl;
    } else if (values.auto_version == 1) {
        // The first set's board shape and the first camera's image size stand for the whole job
        // here.
        const JobSet &first = job.sets.front();
        if (!match_chessboards(values.pair_count(), values.chessboard_count, job.cameras.front().width,
                               job.cameras.front().height, base, values.min_chessboard_count, values.long_edge,
                               values.rotate_180, prepared.match_status, first.board_shape[0], first.board_shape[1]))
            return kCannotOpen;
    }
    return 0;
}

// false after the message for a camera of the set without frames.
bool print_set_summary(std::size_t index, const CalibrationSetFiles &set)
{
    // set_name is null for a set whose name was not read, and streaming a null character pointer
    // is undefined, so an empty text takes its place.
    std::cout << "   " << index << std::endl
              << "    - set_prefix: " << (set.set_name ? set.set_name : "") << std::endl
              << "    - board shape: " << set.board_shape[0] << ", " << set.board_shape[1] << std::endl
              << "    - board scale: " << set.board_scale << std::endl
              << "    - save frames: " << (set.save_frames ? "true" : "false") << std::endl
              << "    - cameras (" << set.cameras.size() << "):" << std::endl;
    for (const CameraFrameList &camera : set.cameras) {
        std::cout << "     + id: " << camera.id << std::endl
                  << "     + file_type: " << camera.file_type << std::endl
                  << "     + files (" << camera.files.size() << "):" << std::endl;
        // The heading of the camera is already printed at this point. For the first camera the
        // test cannot hold, as print_summary skips such sets before calling.
        if (camera.files.empty()) {
            std::cout << std::endl << "Error: zero files in set not allowed" << std::endl;
            return false;
        }
        for (const char *file : camera.files)
            std::cout << "       - " << file << std::endl;
    }
    return true;
}

int print_summary(const std::vector<CameraInfo> &cameras, const std::vector<CalibrationSetFiles> &sets,
                  const CalibrationJobPaths &paths)
{
    // The count covers the caller's whole list, including cameras that were in it before this job
    // was read.
    if (cameras.empty() || cameras.size() > kMaxCameras) {
        std::cout << "Invalid number of camera details supplied: " << cameras.size() << ", should be in  1..8"
                  << std::endl;
        return kFormatError;
    }
    std::cout << "Starting calibration with the following parameters..." << std::endl
              << " Input file: " << paths.input_filename << std::endl
              << " Output file: " << paths.output_filename << std::endl
              << " Camera parameters (" << cameras.size() << "):" << std::endl;
    for (std::size_t k = 0; k < cameras.size(); ++k) {
        const CameraInfo &c = cameras[k];
        std::cout << "   " << k << " - width: " << c.width << ", height: " << c.height << ", hfov: " << c.hfov
                  << ", lens: " << c.lens << std::endl;
    }
    std::cout << " Calibration sets (" << sets.size() << "):" << std::endl;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const CalibrationSetFiles &set = sets[k];
        // A set whose first camera has no frames is passed over without an error, whereas a later
        // camera without frames ends the summary with 5. The printed index is the position in
        // sets, so it may have gaps.
        if (set.cameras.empty() || set.cameras[0].files.empty())
            continue;
        if (!print_set_summary(k, set))
            return kFormatError;
    }
    std::cout << std::endl;
    return 0;
}

void print_failure(const JobFailure &failure)
{
    // The message brings its own line breaks and may be empty, as for a board dimension that is
    // too small, so only a flush is added.
    std::cout << failure.message << std::flush;
}

// The job file a failure stands in, and the line of a failure of its text.
void print_job_location(const CalibrationJob &job, bool text_failure)
{
    // The parse counts every line it reads, also when it succeeds, so failure.line is set even if
    // the fault lies with a folder or an image. text_failure keeps that unrelated number out of
    // the output.
    std::cout << "Calibration job " << job.source;
    if (text_failure && job.failure.line > 0)
        std::cout << ", line " << job.failure.line;
    std::cout << std::endl;
}

// The base folders listed (after the working copies of a prepared job), the job's echoes among
// them in file order; the listing of the last one in base_listing.
int prepare_base_directories(const CalibrationJob &job, std::vector<std::string> &base_listing)
{
    // Number of echoes printed so far. With three echoes before a base folder, echoes_before is 3:
    // those three are printed, then come the lines of the copies and the listing, and later echoes
    // wait for their turn.
    std::size_t echoed = 0;
    const auto echo_up_to = [&](std::size_t end) {
        for (; echoed < end && echoed < job.echoes.size(); ++echoed)
            std::cout << job.echoes[echoed] << std::endl;
    };
    for (const JobBaseDirectory &base : job.base_directories) {
        echo_up_to(base.echoes_before);
        // Cleared for each folder, so that after the loop the listing holds the names of the last
        // one alone.
        base_listing.clear();
        // The copies go into the folder that is listed next, which lets the frame patterns find
        // them. Listing first would leave new copies out.
        if (base.copies)
            if (const int result = copy_camera_images(base))
                return result;
        if (const int result = list_sorted(base.folder, base_listing))
            return result;
    }
    // Echoes that follow the last base folder, or all of them when the job names no folder.
    echo_up_to(job.echoes.size());
    return 0;
}

// Appends the set with its frames, selected pattern by pattern; the first failure of a listing or
// of the selection ends it.
int prepare_set(const JobSet &job_set, const std::vector<std::string> &base_listing, std::vector<CalibrationSetFiles> &sets,
                StringPool &pool, std::int32_t file_type, bool save_frames)
{
    CalibrationSetFiles set;
    if (job_set.set_name) {
        // The record keeps a bare pointer to the pooled text. The pool must therefore outlive the
        // sets and must not move its strings while it grows.
        pool.push_back(*job_set.set_name);
        set.set_name = pool.back().c_str();
    }
    for (const std::int32_t id : job_set.cameras)
        set.cameras.push_back({id, {}, file_type});
    set.board_shape[0] = job_set.board_shape[0];
    set.board_shape[1] = job_set.board_shape[1];
    set.board_scale = job_set.board_scale;
    set.save_frames = save_frames;
    // Appended before its frames are selected, so a failure below leaves the set in the list with
    // the frames found until then. set is moved from here on, hence sets.back() in the loop.
    sets.push_back(std::move(set));
    for (const JobFramePattern &frames : job_set.patterns) {
        std::vector<std::string> own_listing;
        if (frames.own_listing)
            if (const int result = list_sorted(frames.folder, own_listing))
                return result;
        // Both choices are existing lists, so a reference is bound and no listing is copied.
        // base_listing belongs to the last base folder of the job.
        const std::vector<std::string> &listing = frames.own_listing ? own_listing : base_listing;
        // frames.camera is a valid index: the parser records a pattern only while its number is
        // below the set's camera count, and that list only grows afterwards.
        if (const int result = select_matching_files(frames.pattern, frames.folder, listing,
                                                     sets.back().cameras[frames.camera].files, pool))
            return result;
    }
    return 0;
}

// The job's records and frames; text_failure tells whether the failure is one of its text.
int prepare_job_records(const CalibrationJob &job, std::vector<CameraInfo> &cameras,
                        std::vector<CalibrationSetFiles> &sets, CalibrationJobPaths &paths, StringPool &pool,
                        std::int32_t file_type, bool save_frames, PreparedBoardOutputs *prepared, bool &text_failure)
{
    // The paths are replaced as a whole, while cameras and sets are appended to what the caller
    // already holds.
    paths = job.paths;
    std::vector<std::string> base_listing;
    if (const int result = prepare_base_directories(job, base_listing))
        return result;
    cameras.insert(cameras.end(), job.cameras.begin(), job.cameras.end());
    for (const JobSet &set : job.sets)
        if (const int result = prepare_set(set, base_listing, sets, pool, file_type, save_frames))
            return result;
    const bool prepared_job = job.variant == kPreparedChessboardJob && prepared != nullptr;
    if (prepared_job)
        prepared->mask_rects.insert(prepared->mask_rects.end(), job.mask_rects.begin(), job.mask_rects.end());
    // A failure in the middle of the text is reported only now, after the folders and frames of
    // everything parsed before it, and it keeps the board preparation from running.
    if (job.failure.result != 0 && !job.failure.at_end) {
        print_failure(job.failure);
        text_failure = true;
        return job.failure.result;
    }
    if (prepared_job)
        if (const int result = prepare_boards(job, *prepared))
            return result;
    // Only an incomplete last set can still be pending here; its failure is marked at_end and
    // comes after the board preparation.
    if (job.failure.result != 0) {
        print_failure(job.failure);
        text_failure = true;
        return job.failure.result;
    }
    return print_summary(cameras, sets, paths);
}

} // namespace

int prepare_calibration_job(const CalibrationJob &job, std::vector<CameraInfo> &cameras,
                            std::vector<CalibrationSetFiles> &sets, CalibrationJobPaths &paths, StringPool &pool,
                            std::int32_t file_type, bool save_frames, PreparedBoardOutputs *prepared)
{
    bool text_failure = false;
    const int result =
        prepare_job_records(job, cameras, sets, paths, pool, file_type, save_frames, prepared, text_failure);
    // A job parsed from text without a source name gets no location line; its failure message has
    // been printed all the same.
    if (result != 0 && !job.source.empty())
        print_job_location(job, text_failure);
    return result;
}

int read_calibration_config(std::vector<CameraInfo> &cameras, std::vector<CalibrationSetFiles> &sets,
                            CalibrationJobPaths &paths, StringPool &pool, const std::string &path,
                            std::int32_t file_type, bool save_frames, PreparedBoardOutputs &prepared, int variant)
{
    // Tested before the file is opened, so an unknown variant gives 7 even when the path is wrong.
    if (!known_job_variant(variant)) {
        std::cout << "Unsupported configuration variant: " << variant << std::endl;
        return kOutOfRange;
    }
    std::string job_text;
    if (!read_text_file(path, job_text)) {
        std::cout << "Couldn't open: " << path << std::endl;
        return kCannotOpen;
    }
    CalibrationJob job = parse_calibration_job(job_text, variant);
    // The parser sees only text, so the path is added afterwards; it is what makes a failure print
    // its location.
    job.source = path;
    return prepare_calibration_job(job, cameras, sets, paths, pool, file_type, save_frames, &prepared);
}

int read_calibration_config(std::vector<CameraInfo> &cameras, std::vector<CalibrationSetFiles> &sets,
                            CalibrationJobPaths &paths, StringPool &pool, const std::string &path,
                            std::int32_t file_type, bool save_frames, int variant)
{
    // Takes the place of the extra outputs and is dropped on return. A prepared job read this way
    // still writes its copies and runs its board preparation.
    PreparedBoardOutputs unused;
    return read_calibration_config(cameras, sets, paths, pool, path, file_type, save_frames, unused, variant);
}

bool entry_camera_count_valid(const std::vector<CameraInfo> &cameras)
{
    return cameras.size() >= 2 && cameras.size() <= kMaxCameras;
}

void drop_sets_without_frames(std::vector<CalibrationSetFiles> &sets)
{
    // Only the first camera decides, the same test by which the summary skips a set. The empty()
    // test has to come first, as cameras[0] needs an element.
    sets.erase(std::remove_if(sets.begin(), sets.end(),
                              [](const CalibrationSetFiles &set) {
                                  return set.cameras.empty() || set.cameras[0].files.empty();
                              }),
               sets.end());
}

} // namespace panocalib
