#include "interface/image_input.h"

#include "file_paths.h"
#include "image_file.h"
#include "regular_file.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace panocalib {

namespace {

constexpr std::uint32_t kLastFormat = 8;
constexpr std::uint8_t kNeutralChroma = 128;

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The layout of a raw format at one size.
struct RawLayout {
    std::size_t sample_bytes;
    std::size_t luma_samples;
    std::size_t chroma_rows;
    std::size_t chroma_width; // samples per chroma row (U, V pairs for semi-planar)
    bool semi_planar;

    RawLayout(std::uint32_t format, int width, int height)
        : sample_bytes(format >= 5 ? 2 : 1),
          luma_samples(std::size_t(width) * std::size_t(height)),
          chroma_rows(std::size_t(height) / 2),
          chroma_width((format - 1) % 4 < 2 ? std::size_t(width) / 2 : std::size_t(width)),
          semi_planar(format % 2 == 0)
    {
    }

    std::size_t chroma_plane() const { return chroma_rows * chroma_width; }
};

// Bytes in the file, or -1 when that is not known beforehand (not a regular file).
long long file_bytes(std::FILE *file)
{
    struct stat info;
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return info.st_size;
}

// Reads the samples of a raw frame from the start of its file, 8 bits each.
class RawFrameReader
{
public:
    RawFrameReader(std::FILE *file, std::uint32_t format, int width, int height)
        : file_(file), format_(format), width_(width), height_(height), layout_(format, width, height)
    {
    }

    // The Y plane; false after the message for a file that ends too early.
    bool read_luma(cv::Mat &luma)
    {
        return whole_in_file(layout_.luma_samples) && read_plane(luma, height_, width_, 1, 0);
    }

    // The Y plane and the U and V planes at their own size; false after the message for a
    // file that ends too early.
    bool read_frame(cv::Mat &luma, cv::Mat &u, cv::Mat &v)
    {
        const std::size_t plane = layout_.chroma_plane();
        const int rows = int(layout_.chroma_rows), cols = int(layout_.chroma_width);
        if (!whole_in_file(layout_.luma_samples + 2 * plane) || !read_plane(luma, height_, width_, 1, 0))
            return false;
        if (!layout_.semi_planar)
            return read_plane(u, rows, cols, 1, layout_.luma_samples) &&
                   read_plane(v, rows, cols, 1, layout_.luma_samples + plane);
        cv::Mat pairs;
        if (!read_plane(pairs, rows, cols, 2, layout_.luma_samples))
            return false;
        u.create(rows, cols, CV_8U);
        v.create(rows, cols, CV_8U);
        if (plane > 0) {
            cv::Mat planes[] = {u, v};
            cv::split(pairs, planes);
        }
        return true;
    }

private:
    // Whether the file holds count samples, when its size is known: a short file is reported
    // before any plane is allocated.
    bool whole_in_file(std::size_t count) const
    {
        const long long bytes = file_bytes(file_);
        if (bytes >= 0 && std::size_t(bytes) / layout_.sample_bytes < count) {
            report_end(std::size_t(bytes) / layout_.sample_bytes);
            return false;
        }
        return true;
    }

    // The next rows x cols x channels samples into plane, 8 bits each; before is the number
    // of samples of the frame ahead of them.
    bool read_plane(cv::Mat &plane, int rows, int cols, int channels, std::size_t before)
    {
        plane.create(rows, cols, CV_8UC(channels));
        const std::size_t count = plane.total() * std::size_t(channels);
        if (count == 0)
            return true;
        std::size_t got = 0;
        if (layout_.sample_bytes == 1) {
            got = std::fread(plane.data, 1, count, file_);
        } else {
            cv::Mat words(rows, cols, CV_8UC(2 * channels));
            got = std::fread(words.data, 1, 2 * count, file_) / 2;
            for (std::size_t k = 0; k < got; ++k) {
                const unsigned word = unsigned(words.data[2 * k]) | (unsigned(words.data[2 * k + 1]) << 8);
                plane.data[k] = std::uint8_t((word >> 2) & 0xFF);
            }
        }
        if (got < count) {
            report_end(before + got);
            return false;
        }
        return true;
    }

    // The message for a file that holds only the first present samples of the frame: the
    // plane and the row and column (pair for semi-planar chroma) of the first missing sample.
    void report_end(std::size_t present) const
    {
        const char *kind = "";
        std::size_t at = present, row_length = std::size_t(width_);
        if (present >= layout_.luma_samples) {
            at = present - layout_.luma_samples;
            row_length = layout_.chroma_width;
            if (layout_.semi_planar) {
                kind = "SemiPlanar ";
                at /= 2;
            } else {
                kind = "Planar ";
                at %= layout_.chroma_plane();
            }
        }
        std::cout << kind << "File read ended too early (j=" << at / row_length << ", i=" << at % row_length
                  << ", filetype=" << format_ << ")\n";
    }

    std::FILE *file_;
    std::uint32_t format_;
    int width_, height_;
    RawLayout layout_;
};

// Checks shared by both readers; result 0 to go on.
int check_arguments(const char *path, int width, int height)
{
    if (path == nullptr) {
        std::cout << "No filename was given\n";
        return 7;
    }
    if (width < 1 || height < 1) {
        std::cout << "Width (" << width << ") and height (" << height
                  << ") must be greater than zero for file: " << path << "\n";
        return 7;
    }
    return 0;
}

// Format 0: the file in colour; result 0, or 5 after the message.
int read_image_file(cv::Mat &bgr, const char *path)
{
    bgr = read_colour_file(path);
    if (bgr.empty()) {
        std::cout << "Error opening image file " << path << "\n";
        return 5;
    }
    return 0;
}

int check_image_size(const cv::Mat &image, const char *path, int width, int height)
{
    if (image.data != nullptr && image.rows == height && image.cols == width)
        return 0;
    print_bad_image_data(path, image, width, height);
    return 3;
}

// Opens a raw frame; result 0, or 5 / 7 after the message.
int open_raw(File &file, const char *path, std::uint32_t format)
{
    std::FILE *opened = nullptr;
    calcfiles::open_regular_file(path, calcfiles::kAnySize, opened);
    file.reset(opened);
    if (!file) {
        std::cout << "Error opening file " << path << "\n";
        return 5;
    }
    if (format > kLastFormat) {
        std::cout << "Filetype " << format << " not recognised\n";
        return 7;
    }
    return 0;
}

cv::Mat full_size_chroma(const cv::Mat &plane, int width, int height)
{
    if (plane.empty())
        return cv::Mat(height, width, CV_8U, cv::Scalar(kNeutralChroma));
    cv::Mat full;
    cv::resize(plane, full, cv::Size(width, height), 0.0, 0.0, cv::INTER_NEAREST);
    return full;
}

} // namespace

void print_bad_image_data(const char *path, const cv::Mat &image, int width, int height)
{
    std::cout << "Bad or no Image Data for file " << path << " (data=" << static_cast<const void *>(image.data)
              << ", rows=" << image.rows << ", cols=" << image.cols << ", width=" << width << ", height=" << height
              << ")\n";
}

int read_image_colour(cv::Mat &out, const char *path, std::uint32_t image_format, int width, int height)
{
    if (const int result = check_arguments(path, width, height))
        return result;
    if (image_format == 0) {
        if (const int result = read_image_file(out, path))
            return result;
        return check_image_size(out, path, width, height);
    }
    File file;
    if (const int result = open_raw(file, path, image_format))
        return result;
    cv::Mat y, u, v;
    if (!RawFrameReader(file.get(), image_format, width, height).read_frame(y, u, v))
        return 5;
    file.reset();
    cv::Mat ycrcb;
    cv::merge(std::vector<cv::Mat>{y, full_size_chroma(v, width, height), full_size_chroma(u, width, height)}, ycrcb);
    cv::cvtColor(ycrcb, out, cv::COLOR_YCrCb2BGR);
    return 0;
}

int read_image_grey(cv::Mat &out, const char *path, std::uint32_t image_format, int width, int height)
{
    if (const int result = check_arguments(path, width, height))
        return result;
    if (image_format == 0) {
        cv::Mat bgr;
        if (const int result = read_image_file(bgr, path))
            return result;
        cv::cvtColor(bgr, out, cv::COLOR_BGR2GRAY);
        return check_image_size(out, path, width, height);
    }
    File file;
    if (const int result = open_raw(file, path, image_format))
        return result;
    return RawFrameReader(file.get(), image_format, width, height).read_luma(out) ? 0 : 5;
}

cv::Mat read_colour_file(const std::string &path)
{
    std::string reason;
    const calcfiles::FileCheck check = calcfiles::check_image_file(path, &reason);
    if (check != calcfiles::FileCheck::Ok) {
        if (check == calcfiles::FileCheck::ReadFailed) // cut short, or an error while reading
            std::cout << reason << "\n";
        return cv::Mat();
    }
    try {
        return cv::imread(calcfiles::native_path(path), cv::IMREAD_COLOR);
    } catch (const cv::Exception &) {
        return cv::Mat();
    }
}

} // namespace panocalib
