/*
 * Moves frames and meshes between raw files, OpenCV images and the model's planes, and writes the
 * debug images of the transform stage. Frames hold 16-bit samples with chroma at half the luma
 * size in both directions; images are 8-bit BGR, so conversions scale by 4 and resample the
 * chroma. Both kinds of frame reach BGR through the same plane conversion. The debug functions
 * share a table and a flag word: entries are allocated, filled elsewhere, dumped and then freed,
 * and without the transform flag each of these calls does nothing.
 */
#include "model_files.h"

#include "boundscheck.h"
#include "atomic_image.h"
#include "regular_file.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "frame and mesh files are read as host words");

namespace stitchmodel {

namespace {

// Level 255 becomes 1020, not 1023. The shift by 2 in luma_image undoes the scaling exactly: 200
// is stored as 800 and comes back as 200.
constexpr int kSampleScale = 4; // 8-bit image levels to 10-bit samples

bool read_plane(std::FILE *stream, std::uint16_t *plane, std::size_t count)
{
    return std::fread(plane, sizeof(std::uint16_t), count, stream) == count;
}

cv::Mat luma_image(const std::uint16_t *plane, int width, int height)
{
    cv::Mat out(height, width, CV_8UC1);
    for (int r = 0; r < height; ++r) {
        const std::uint16_t *row = plane + std::size_t(r) * std::size_t(width);
        std::uint8_t *to = out.ptr<std::uint8_t>(r);
        // Saturation matters only for samples above 10 bits: 1023 >> 2 is 255, while 2000 >> 2 is
        // 500 and is held at 255.
        for (int c = 0; c < width; ++c)
            to[c] = cv::saturate_cast<std::uint8_t>(row[c] >> 2);
    }
    return out;
}

// Narrows the half-size plane to 8 bits first and then doubles it with pyrUp, so the interpolation
// works on 8-bit levels.
cv::Mat chroma_image(const std::uint16_t *plane, int width, int height)
{
    cv::Mat enlarged;
    cv::pyrUp(luma_image(plane, width / 2, height / 2), enlarged, cv::Size(width, height), cv::BORDER_REFLECT_101);
    return enlarged;
}

model_status planes_to_bgr(const std::uint16_t *y, const std::uint16_t *u, const std::uint16_t *v, int width,
                           int height, cv::Mat &image)
{
    // The weighted frames arrive here with only their plane pointers checked, so the size is
    // tested here. Even sizes make the half-size chroma planes double back to exactly width x
    // height.
    if ((width & 1) || (height & 1) || width == 0 || height == 0)
        return model_status::invalid_argument;
    const std::vector<cv::Mat> planes = {luma_image(y, width, height), chroma_image(u, width, height),
                                         chroma_image(v, width, height)};
    cv::Mat yuv;
    cv::merge(planes, yuv);
    cv::cvtColor(yuv, image, cv::COLOR_YUV2BGR);
    return model_status::ok;
}

// Takes the top left width x height samples of plane, which may be larger but not smaller, and
// packs them without row padding.
void store_scaled(const cv::Mat &plane, int width, int height, std::uint16_t *to)
{
    for (int r = 0; r < height; ++r) {
        const std::uint8_t *row = plane.ptr<std::uint8_t>(r);
        for (int c = 0; c < width; ++c)
            to[std::size_t(r) * std::size_t(width) + std::size_t(c)] = std::uint16_t(row[c] * kSampleScale);
    }
}

// Whether the table's entries of this kind are in use: "Null Pointer!\n" for a null table.
bool transform_entries(std::uint32_t flags, const stitch_debug_table *table)
{
    // The flag comes before the pointer, so a null table is reported only when the transform
    // entries are wanted.
    if (!(flags & kDebugTransform))
        return false;
    if (!table)
        std::printf("Null Pointer!\n");
    return table != nullptr;
}

} // namespace

// Reads Y, U and V from the current position of the stream and leaves it behind them, so repeated
// calls read consecutive frames. On a short read the result is -1 and the planes may already be
// partly overwritten.
int frame_read_planes(std::FILE *stream, stitch_frame *frame)
{
    if (!stream || !frame_is_valid(frame))
        return -1;
    const std::size_t luma = luma_samples(frame->width, frame->height);
    const std::size_t chroma = chroma_samples(frame->width, frame->height);
    if (!read_plane(stream, frame->y.get(), luma) || !read_plane(stream, frame->u.get(), chroma) ||
        !read_plane(stream, frame->v.get(), chroma))
        return -1;
    return 0;
}

model_status mesh_read(const char *name, stitch_mesh *mesh)
{
    if (!name || !mesh)
        return model_status::invalid_argument;
    std::FILE *file = nullptr;
    if (calcfiles::open_regular_file(name, calcfiles::kAnySize, file) != calcfiles::FileCheck::Ok) {
        std::printf("Mesh file not found (%s)\n", name);
        return model_status::file_missing;
    }
    std::vector<std::uint64_t> words(kMeshEntries);
    const std::size_t read = std::fread(words.data(), sizeof(std::uint64_t), kMeshEntries, file);
    std::fclose(file);
    // Whole words read before a short end are still copied: a file of 20 bytes sets two entries,
    // leaves the others as they were and returns file_short. Anything after the first kMeshEntries
    // words is not read.
    std::copy(words.begin(), words.begin() + std::ptrdiff_t(read), mesh->entries);
    if (read < kMeshEntries) {
        std::printf("Error reading file %s\n", name);
        return model_status::file_short;
    }
    return model_status::ok;
}

model_status frame_from_bgr(const cv::Mat &image, stitch_frame *frame)
{
    if (!frame_is_valid(frame))
        return model_status::invalid_argument;
    const int width = frame->width;
    const int height = frame->height;
    // A larger image is accepted and its top left part used. The type is tested before cvtColor,
    // which needs the three channels.
    if (image.type() != CV_8UC3 || image.cols < width || image.rows < height) {
        std::printf("Input image of %d x %d is smaller than the frame of %d x %d or not 8-bit BGR\n", image.cols,
                    image.rows, width, height);
        return model_status::image_too_small;
    }
    cv::Mat yuv;
    cv::cvtColor(image, yuv, cv::COLOR_BGR2YUV);
    std::vector<cv::Mat> planes;
    cv::split(yuv, planes);
    store_scaled(planes[0], width, height, frame->y.get());
    for (int k = 1; k <= 2; ++k) {
        cv::Mat reduced;
        // Reduces the whole image before store_scaled crops it, so chroma at the right and bottom
        // edges of the frame also draws on pixels beyond them.
        cv::pyrDown(planes[std::size_t(k)], reduced, cv::Size(), cv::BORDER_REFLECT_101);
        store_scaled(reduced, width / 2, height / 2, k == 1 ? frame->u.get() : frame->v.get());
    }
    return model_status::ok;
}

model_status frame_to_bgr(const stitch_frame &frame, cv::Mat &image)
{
    if (!frame_is_valid(&frame))
        return model_status::invalid_argument;
    return planes_to_bgr(frame.y.get(), frame.u.get(), frame.v.get(), frame.width, frame.height, image);
}

model_status wframe_to_bgr(const stitch_weighted_frame &frame, cv::Mat &image)
{
    if (!frame.y || !frame.u || !frame.v)
        return model_status::invalid_argument;
    return planes_to_bgr(frame.y.get(), frame.u.get(), frame.v.get(), frame.width, frame.height, image);
}

model_status debug_table_alloc(std::uint32_t flags, stitch_debug_table *table, int cameras)
{
    // A false result has two meanings, told apart by testing the flag again: flag clear is a
    // success with nothing to do, flag set means the table was null.
    if (!transform_entries(flags, table))
        return (flags & kDebugTransform) ? model_status::invalid_argument : model_status::ok;
    // As many cameras as a model run takes: 1 to the table's slots.
    if (cameras < 1 || cameras > kDebugSlots) {
        std::printf("debug_table_alloc: cameras %d is outside 1..%d\n", cameras, kDebugSlots);
        return model_status::invalid_argument;
    }
    for (int c = 0; c < cameras; ++c) {
        // Replaces any earlier entry of the slot. If an allocation fails, the entries made before
        // it stay in the table until debug_table_free.
        table->entry[c].reset(new (std::nothrow) stitch_weighted_frame());
        if (!table->entry[c]) {
            std::printf("Null Pointer!\n");
            return model_status::invalid_argument;
        }
    }
    return model_status::ok;
}

void debug_table_free(std::uint32_t flags, stitch_debug_table *table, int cameras)
{
    if (!transform_entries(flags, table))
        return;
    // Unlike the allocation, an excessive count is clamped here instead of refused, and one of
    // zero or less runs no iteration. Freed slots become null, so a later dump skips them.
    const int slots = std::min(cameras, kDebugSlots);
    for (int c = 0; c < slots; ++c)
        table->entry[c].reset();
}

void debug_dump(std::uint32_t flags, const stitch_debug_table *table, int cameras)
{
    if (!transform_entries(flags, table))
        return;
    const int slots = std::min(cameras, kDebugSlots);
    for (int c = 0; c < slots; ++c) {
        const stitch_weighted_frame *entry = table->entry[c].get();
        cv::Mat image;
        // One camera without an entry, planes or a usable size does not stop the dump of the
        // others.
        if (!entry || wframe_to_bgr(*entry, image) != model_status::ok)
            continue;
        char name[kNameSize];
        if (format_name(name, kTransformDumpName, c) < 0)
            continue;
        // A folder that cannot take the file: the dump is skipped.
        calcfiles::write_image_atomically(name, image);
    }
}

// The size of buffer is not passed, so it must hold at least kNameSize characters, as the array in
// debug_dump does. A negative result means that no usable name was formed.
int format_name(char *buffer, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = vsnprintf_s(buffer, kNameSize, kNameSize, format, args);
    va_end(args);
    return result;
}

} // namespace stitchmodel
