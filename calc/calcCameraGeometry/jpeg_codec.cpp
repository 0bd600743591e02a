#include "jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace camgeom {

namespace {

// cv::imencode's default quality.
constexpr int kOpenCvJpegQuality = 95;
// cv::imdecode's default limit on the pixels of an image.
constexpr unsigned long long kOpenCvMaxPixels = 1ull << 30;

/* libjpeg's errors end the call through a jump; warnings are counted, nothing is printed. */
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int warnings = 0;
};

[[noreturn]] void JumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors *>(info->err)->jump, 1);
}

void CountWarning(j_common_ptr info, int level)
{
    if (level < 0)
        ++reinterpret_cast<JpegErrors *>(info->err)->warnings;
}

void PrintNothing(j_common_ptr) {}

void Attach(JpegErrors &errors, jpeg_common_struct &info)
{
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpOnError;
    errors.manager.emit_message = CountWarning;
    errors.manager.output_message = PrintNothing;
}

/* OpenCV's limits on decoded sizes can be changed through its environment. */
bool OpenCvLimitsChanged()
{
    return std::getenv("OPENCV_IO_MAX_IMAGE_PIXELS") || std::getenv("OPENCV_IO_MAX_IMAGE_WIDTH")
           || std::getenv("OPENCV_IO_MAX_IMAGE_HEIGHT");
}

bool HasExif(const jpeg_decompress_struct &info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 4 && std::memcmp(marker->data, "Exif", 4) == 0)
            return true;
    return false;
}

bool Covered(const jpeg_decompress_struct &info)
{
    return info.num_components == 3 && info.jpeg_color_space == JCS_YCbCr && info.data_precision == 8
           && !HasExif(info)
           && static_cast<unsigned long long>(info.image_width) * info.image_height <= kOpenCvMaxPixels;
}

/* Locals changed after the jump point live in the caller's objects only. */
bool DecodeRows(jpeg_decompress_struct &info, JpegErrors &errors, const std::vector<uchar> &bytes, cv::Mat &decoded)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || errors.warnings > 0 || !Covered(info))
        return false;
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    if (info.output_components != 3)
        return false;
    decoded.create(static_cast<int>(info.output_height), static_cast<int>(info.output_width), CV_8UC3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoded.ptr<uchar>(static_cast<int>(info.output_scanline));
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&info);
    return errors.warnings == 0;
}

bool EncodeRows(jpeg_compress_struct &info, JpegErrors &errors, const cv::Mat &image, unsigned char **out,
                unsigned long *size)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(image.cols);
    info.image_height = static_cast<JDIMENSION>(image.rows);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    info.restart_interval = 0;
    jpeg_set_quality(&info, kOpenCvJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < image.rows; ++y) {
        JSAMPROW row = const_cast<uchar *>(image.ptr<uchar>(y));
        if (jpeg_write_scanlines(&info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_compress(&info);
    return errors.warnings == 0;
}

} // namespace

bool DecodeJpegBgr(const std::vector<uchar> &bytes, cv::Mat &image)
{
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8 || OpenCvLimitsChanged())
        return false;
    cv::Mat decoded;
    decoded.allocator = image.allocator;
    jpeg_decompress_struct info;
    JpegErrors errors;
    Attach(errors, *reinterpret_cast<jpeg_common_struct *>(&info));
    jpeg_create_decompress(&info);
    bool done = false;
    try {
        done = DecodeRows(info, errors, bytes, decoded);
    } catch (const cv::Exception &) {
        done = false;
    }
    jpeg_destroy_decompress(&info);
    if (!done)
        return false;
    image = decoded;
    return true;
}

bool EncodeJpegBgr(const cv::Mat &image, std::vector<uchar> &bytes)
{
    if (image.type() != CV_8UC3 || image.dims != 2 || image.empty())
        return false;
    jpeg_compress_struct info;
    JpegErrors errors;
    Attach(errors, *reinterpret_cast<jpeg_common_struct *>(&info));
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    const bool done = EncodeRows(info, errors, image, &out, &size);
    jpeg_destroy_compress(&info);
    const std::unique_ptr<unsigned char, void (*)(void *)> owned(out, std::free);
    if (done)
        bytes.assign(out, out + size);
    return done;
}

} // namespace camgeom
