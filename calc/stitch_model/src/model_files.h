#pragma once

// Frames and meshes between files and memory, 8-bit BGR images to and from frames, and the
// table of intermediate frames of one model run with its JPEG dumps.
//
// Raw frame file: the luma, Cb and Cr planes of one frame, 16-bit little-endian samples, rows
// top to bottom, no header. Mesh file: one camera's mesh (mesh_word.h) stored raw.

#include "mesh_word.h"
#include "model_status.h"
#include "stitch_frame.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace stitchmodel {

constexpr int kDebugSlots = 8;
constexpr std::uint32_t kDebugTransform = 0x1; // the transform output of every camera
constexpr std::size_t kNameSize = 1024;
constexpr const char *kTransformDumpName = "./tmp/transform_%d.jpg";

struct stitch_debug_table {
    std::unique_ptr<stitch_weighted_frame> entry[kDebugSlots];
};

// Reads one raw frame into an allocated frame, each plane in one read; -1 when the frame is
// not valid or a plane comes up short, else 0.
int frame_read_planes(std::FILE *stream, stitch_frame *frame);

// Reads up to 0x80000 words of the file into the mesh. file_missing ("Mesh file not found
// (%s)\n", mesh untouched) or file_short ("Error reading file %s\n": the complete words read
// are kept, the others keep their contents).
model_status mesh_read(const char *name, stitch_mesh *mesh);

// Fills a valid frame from an 8-bit BGR image: luma x 4, chroma reduced by the Gaussian
// pyramid, x 4. image_too_small (with a message) for an image smaller than the frame or not of
// three 8-bit channels; the frame is then untouched.
model_status frame_from_bgr(const cv::Mat &image, stitch_frame *frame);
// An 8-bit BGR image of a valid frame of even size (samples shifted right by 2, chroma enlarged
// by the Gaussian pyramid); invalid_argument otherwise.
model_status frame_to_bgr(const stitch_frame &frame, cv::Mat &image);
model_status wframe_to_bgr(const stitch_weighted_frame &frame, cv::Mat &image);

// With kDebugTransform: an empty record (no planes) in the entry of every camera below
// cameras, 1 to kDebugSlots (another count gives invalid_argument). An allocation failure prints
// "Null Pointer!\n" and gives invalid_argument.
model_status debug_table_alloc(std::uint32_t flags, stitch_debug_table *table, int cameras);
// With kDebugTransform: releases every entry's planes and record. "Null Pointer!\n" for a null table.
void debug_table_free(std::uint32_t flags, stitch_debug_table *table, int cameras);
// With kDebugTransform: writes the filled entry of every camera c below cameras as
// "./tmp/transform_<c>.jpg". A missing folder fails the writes silently.
void debug_dump(std::uint32_t flags, const stitch_debug_table *table, int cameras);

// printf into a kNameSize buffer with the bounds-checked formatter; its result (-1 when the
// name does not fit, the buffer then empty).
int format_name(char *buffer, const char *format, ...) __attribute__((format(printf, 2, 3)));

} // namespace stitchmodel
