#include "jpeg_frame.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <jpeglib.h>

namespace camgeom {

namespace {

/* Start-of-frame markers: 0xC0 to 0xCF but the Huffman (C4), arithmetic-coding (CC) and JPG (C8)
 * table markers. */
bool IsFrameMarker(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

/* Markers that stand alone, without a length. */
bool StandsAlone(int marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

int BigEndian16(const unsigned char *bytes)
{
    return (bytes[0] << 8) | bytes[1];
}

constexpr int kApp1 = 0xE1;
constexpr char kExifName[] = "Exif\0"; // with the string's terminator, the block's two zero bytes
constexpr size_t kExifNameBytes = sizeof(kExifName);
constexpr double kMostGreyPixels = 64.0 * 1024 * 1024;
constexpr int kStripRows = 16;

bool IsExif(const unsigned char *data, size_t bytes)
{
    return bytes >= kExifNameBytes && std::memcmp(data, kExifName, kExifNameBytes) == 0;
}

/* The decoder's errors end the decoding at its setjmp; its warnings are counted, not printed. */
struct DecodeFailure {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void ExitDecoding(j_common_ptr info)
{
    longjmp(reinterpret_cast<DecodeFailure *>(info->err)->jump, 1);
}

void CountWarning(j_common_ptr info, int level)
{
    if (level < 0)
        ++info->err->num_warnings;
}

/* The frame checked and the decoding started with the settings cv::imdecode takes for a colour
 * image; false on a frame DecodeJpegGrey refuses or a decoder error. */
bool StartDecoding(jpeg_decompress_struct &info, DecodeFailure &failure, const std::vector<uchar> &bytes)
{
    if (setjmp(failure.jump))
        return false;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, kApp1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next)
        if (m->marker == kApp1 && IsExif(m->data, m->data_length))
            return false;
    if (info.num_components != 3 || info.data_precision != 8
        || double(info.image_width) * double(info.image_height) > kMostGreyPixels)
        return false;
    info.out_color_space = JCS_EXT_BGR;
    info.out_color_components = 3;
    jpeg_start_decompress(&info);
    return info.output_components == 3 && failure.manager.num_warnings == 0;
}

/* The rows decoded into `strip` and converted into grey; false on a decoder error or warning. */
bool DecodeRows(jpeg_decompress_struct &info, DecodeFailure &failure, cv::Mat &strip, cv::Mat &grey)
{
    if (setjmp(failure.jump))
        return false;
    JSAMPROW rows[kStripRows];
    while (info.output_scanline < info.output_height) {
        const int first = static_cast<int>(info.output_scanline);
        const int wanted = std::min(kStripRows, static_cast<int>(info.output_height) - first);
        for (int r = 0; r < wanted; ++r)
            rows[r] = strip.ptr<uchar>(r);
        const int read = static_cast<int>(jpeg_read_scanlines(&info, rows, JDIMENSION(wanted)));
        if (read <= 0 || failure.manager.num_warnings != 0)
            return false;
        cv::Mat greyRows = grey.rowRange(first, first + read);
        cv::cvtColor(strip.rowRange(0, read), greyRows, cv::COLOR_BGR2GRAY);
    }
    jpeg_finish_decompress(&info);
    return failure.manager.num_warnings == 0;
}

} // namespace

JpegFrame ReadJpegFrame(const std::string &path)
{
    JpegFrame frame;
    std::ifstream file(path, std::ios::binary);
    unsigned char bytes[kExifNameBytes];
    if (!file.read(reinterpret_cast<char *>(bytes), 2) || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return frame;
    for (;;) {
        if (file.get() != 0xFF)
            return frame;
        int marker = 0xFF;
        while (marker == 0xFF) // fill bytes before the marker's code
            marker = file.get();
        if (marker == std::char_traits<char>::eof() || !file)
            return frame;
        if (StandsAlone(marker))
            continue;
        if (!file.read(reinterpret_cast<char *>(bytes), 2))
            return frame;
        const int length = BigEndian16(bytes);
        if (length < 2 || marker == 0xD9 || marker == 0xDA) // no frame before the image data
            return frame;
        const std::streamoff body = length - 2;
        if (IsFrameMarker(marker)) {
            // Precision, height, width, components.
            if (length < 8 || !file.read(reinterpret_cast<char *>(bytes), 6))
                return frame;
            const int height = BigEndian16(bytes + 1);
            const int width = BigEndian16(bytes + 3);
            if (width > 0 && height > 0) {
                frame.size = cv::Size(width, height);
                frame.precision = bytes[0];
                frame.components = bytes[5];
            }
            return frame;
        }
        std::streamoff skipped = 0;
        if (marker == kApp1 && body >= std::streamoff(kExifNameBytes)) {
            if (!file.read(reinterpret_cast<char *>(bytes), kExifNameBytes))
                return frame;
            frame.exif = frame.exif || IsExif(bytes, kExifNameBytes);
            skipped = std::streamoff(kExifNameBytes);
        }
        if (!file.seekg(body - skipped, std::ios::cur))
            return frame;
    }
}

cv::Size JpegFrameSize(const std::string &path)
{
    return ReadJpegFrame(path).size;
}

bool DecodesGreyInRows(const JpegFrame &frame)
{
    return !frame.size.empty() && frame.precision == 8 && frame.components == 3 && !frame.exif
           && double(frame.size.width) * double(frame.size.height) <= kMostGreyPixels;
}

bool DecodeJpegGrey(const std::vector<uchar> &bytes, cv::Mat &grey)
{
    jpeg_decompress_struct info;
    DecodeFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = ExitDecoding;
    failure.manager.emit_message = CountWarning;
    jpeg_create_decompress(&info);
    bool decoded = StartDecoding(info, failure, bytes);
    if (decoded) {
        cv::Mat strip(kStripRows, static_cast<int>(info.output_width), CV_8UC3);
        cv::Mat out;
        out.allocator = grey.allocator;
        out.create(static_cast<int>(info.output_height), static_cast<int>(info.output_width), CV_8UC1);
        decoded = DecodeRows(info, failure, strip, out);
        if (decoded)
            grey = out;
    }
    jpeg_destroy_decompress(&info);
    return decoded;
}

} // namespace camgeom
