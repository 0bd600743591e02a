/*
 * Turns numbered input files into YUV frames and frames back into images. read_input_frames builds
 * each name, opens all the sources first and only then reads one frame from each, so a file that
 * cannot be opened fails the call before a frame is touched. Raw files go straight into the
 * planes; stills and videos both pass through cv::VideoCapture, are converted from BGR and have
 * their chroma halved. yuv_frame_to_bgr runs the same steps backwards for write_frame_image.
 * Failures while reading input are recorded through set_last_error with the index of the input.
 */
#include "input_frames.h"

#include "atomic_image.h"
#include "file_paths.h"
#include "last_error.h"
#include "image_file.h"
#include "regular_file.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace stitchtune {

using stitchcommon::set_last_error;

namespace {

struct file_closer {
    // unique_ptr does not call its deleter for a null pointer, so fclose is not reached when the
    // open gave no file.
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

// One opened input: a raw file or a capture.
struct input_source {
    // Only one member is in use per input: raw for type 0, capture for the other types.
    file_handle raw;
    cv::VideoCapture capture;
};

// Opens the regular file name; reason names it when it cannot be opened.
bool open_input(const std::string &name, int input_type, input_source &source, std::string &reason)
{
    if (input_type == 0) {
        std::error_code error;
        const std::string absolute = std::filesystem::absolute(calcfiles::native_path(name), error).string();
        // The error code has to be looked at as well as the length, because this overload of
        // absolute reports a failure through it instead of throwing.
        if (error || absolute.size() >= PATH_MAX) {
            reason = name + " has no usable absolute path";
            return false;
        }
        std::FILE *file = nullptr;
        calcfiles::open_regular_file(absolute, calcfiles::kAnySize, file, &reason);
        // Ownership passes to source at once; the handle itself then tells success from failure,
        // and reason already holds the text of the open.
        source.raw.reset(file);
        return source.raw != nullptr;
    }
    // An image cut short would decode with grey rows; a video is its decoder's to judge.
    if ((input_type == 4 ? calcfiles::check_regular_file(name, calcfiles::kAnySize, &reason)
                         : calcfiles::check_image_file(name, &reason)) != calcfiles::FileCheck::Ok)
        return false;
    // Set before the attempt, so that a plain false and a caught exception both leave a text for
    // the caller to print.
    reason = "cannot decode " + name;
    // A video may use whichever backend OpenCV finds; stills are bound to its image sequence
    // reader.
    const int api = input_type == 4 ? cv::CAP_ANY : cv::CAP_IMAGES;
    try {
        return source.capture.open(calcfiles::native_path(name), api) && source.capture.isOpened();
    } catch (const cv::Exception &) {
        return false;
    }
}

bool read_plane(std::FILE *file, std::uint8_t *plane, std::size_t bytes)
{
    // A short read counts as a failure, even though the bytes that did arrive stay in the plane.
    return std::fread(plane, 1, bytes, file) == bytes;
}

int read_raw_frame(std::FILE *file, yuv_frame &frame, int index)
{
    // Each chroma plane holds a quarter of the luma bytes: 1920 x 1080 gives 2073600 for plane 0
    // and 518400 each for planes 1 and 2, read in that order. Only the first frame of the file is
    // consumed.
    const std::size_t luma = std::size_t(frame.width()) * std::size_t(frame.height());
    if (!read_plane(file, frame.plane(0), luma) || !read_plane(file, frame.plane(1), luma / 4)
        || !read_plane(file, frame.plane(2), luma / 4)) {
        set_last_error("Error reading input video %d: the file is shorter than a frame\n", index);
        return -1;
    }
    return 0;
}

// Copies row by row because the plane's stride may exceed its width. Taking the smaller of both
// sizes keeps the copy inside the source and the plane.
void copy_into_plane(const cv::Mat &source, std::uint8_t *plane, int stride, int width, int height)
{
    for (int r = 0; r < std::min(height, source.rows); ++r)
        std::memcpy(plane + std::size_t(r) * std::size_t(stride), source.ptr<std::uint8_t>(r),
                    std::size_t(std::min(width, source.cols)));
}

int read_captured_frame(cv::VideoCapture &capture, yuv_frame &frame, int index)
{
    cv::Mat bgr;
    bool decoded = false;
    try {
        // A decoder may report a failure by returning false, by an empty image or by an exception;
        // all three end in the same error.
        decoded = capture.read(bgr) && !bgr.empty();
    } catch (const cv::Exception &) {
        decoded = false;
    }
    if (!decoded) {
        set_last_error("Error reading input video %d: no frame could be decoded\n", index);
        return -1;
    }
    // Nothing is scaled here: the size must match the frame exactly, and the three 8-bit channels
    // are what the conversion and the split into planes below rely on.
    if (bgr.cols != frame.width() || bgr.rows != frame.height() || bgr.type() != CV_8UC3) {
        set_last_error("Error reading input video %d: the frame is %dx%d, the camera %dx%d\n", index, bgr.cols,
                       bgr.rows, frame.width(), frame.height());
        return -1;
    }
    cv::Mat yuv;
    cv::cvtColor(bgr, yuv, cv::COLOR_BGR2YUV);
    std::vector<cv::Mat> planes;
    cv::split(yuv, planes);
    copy_into_plane(planes[0], frame.plane(0), frame.stride(0), frame.width(), frame.height());
    for (int p = 1; p <= 2; ++p) {
        cv::Mat reduced;
        // The conversion leaves chroma at full size, so it is smoothed and halved here, for
        // example from 1920 x 1080 to 960 x 540. The size is passed explicitly so that it follows
        // the frame's own chroma planes.
        cv::pyrDown(planes[std::size_t(p)], reduced, cv::Size(frame.chroma_width(), frame.chroma_height()));
        copy_into_plane(reduced, frame.plane(p), frame.stride(p), frame.chroma_width(), frame.chroma_height());
    }
    return 0;
}

} // namespace

std::string input_file_name(const char *prefix, int input_type, int index)
{
    static const char *const kExtensions[] = {".yuv", ".bmp", ".jpg", ".png", ".avi"};
    // The range check also guards the table index below. Callers recognise a refusal by the empty
    // name.
    if (!prefix || input_type < 0 || input_type > 4)
        return std::string();
    return std::string(prefix) + std::to_string(index) + kExtensions[input_type];
}

int read_input_frames(const char *prefix, int input_type, int count, yuv_frame *frames)
{
    // A negative count is treated as zero: no source is made, both loops are skipped and the
    // result is 0.
    std::vector<input_source> sources(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const std::string name = input_file_name(prefix, input_type, i);
        // This text survives only when the name is empty; otherwise open_input replaces it with
        // its own.
        std::string reason = "no input file name";
        if (name.empty() || !open_input(name, input_type, sources[std::size_t(i)], reason)) {
            // The detailed reason goes to standard output only; the recorded error carries just
            // the index.
            std::printf("%s\n", reason.c_str());
            set_last_error("Error opening input video %d, exit\n", i);
            return -1;
        }
    }
    for (int i = 0; i < count; ++i) {
        // Checked per frame as its turn comes, so earlier frames may already be filled when a
        // later one fails.
        if (!frames[i].valid()) {
            set_last_error("Error reading input video %d: no frame buffer\n", i);
            return -1;
        }
        input_source &source = sources[std::size_t(i)];
        const int result = input_type == 0 ? read_raw_frame(source.raw.get(), frames[i], i)
                                           : read_captured_frame(source.capture, frames[i], i);
        if (result != 0)
            return -1;
        // Closes whichever source was used as soon as its frame is read; after an early return the
        // vector closes the rest.
        source.raw.reset();
        source.capture.release();
    }
    return 0;
}

void yuv_frame_to_bgr(const yuv_frame &frame, cv::Mat &image)
{
    // Wraps the frame's own memory, with its stride, instead of copying it.
    const cv::Mat y(frame.height(), frame.width(), CV_8UC1, frame.plane(0), std::size_t(frame.stride(0)));
    std::vector<cv::Mat> planes{y.clone()};
    for (int p = 1; p <= 2; ++p) {
        const cv::Mat chroma(frame.chroma_height(), frame.chroma_width(), CV_8UC1, frame.plane(p),
                             std::size_t(frame.stride(p)));
        cv::Mat enlarged;
        // merge needs planes of equal size, so chroma is brought up to the luma size first.
        cv::pyrUp(chroma, enlarged, cv::Size(frame.width(), frame.height()));
        planes.push_back(enlarged);
    }
    cv::Mat yuv;
    cv::merge(planes, yuv);
    cv::cvtColor(yuv, image, cv::COLOR_YUV2BGR);
}

bool write_frame_image(const yuv_frame &frame, const std::string &path)
{
    cv::Mat image;
    yuv_frame_to_bgr(frame, image);
    return calcfiles::write_image_atomically(path, image);
}

} // namespace stitchtune
