/*
 * Turns camera masks into blend-weight frames in two passes, so that no output is replaced while a
 * later mask can still fail to be read or weighed. mask_transform checks its arguments, then
 * stage_one takes each mask from image to grey to MaskWeights to a WeightFrame and writes that
 * frame to an open but uncommitted AtomicFile. The staged files wait in one vector until the
 * second pass commits them in order; the first non-zero result ends the call.
 */
#include "interface/mask_transform.h"

#include "interface/image_input.h"
#include "interface/mask_weights.h"

#include "alg_lib.h"
#include "atomic_file.h"
#include "file_paths.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

namespace panocalib {

namespace {

constexpr std::uint32_t kMaxMasks = 8;
constexpr std::size_t kMaxOutputPath = 1024;
// Passed to both the allocation and the write of a frame, and just wide enough for
// MaskWeights::kMaxWeight, 1023 = 2^10 - 1.
constexpr std::uint32_t kBitDepth = 10;

// The location block of the transform's own reports.
void report(const char *text, int line)
{
    std::cout << text << "\n  >File name: ../src/voz_izu_dirazezavur\n  >Function : rad_uvu_mask_transform\n"
              << "  >Line No. : " << line << "\n";
}

// A luma-only frame of the common image buffers, freed on every path.
class WeightFrame
{
public:
    WeightFrame() { std::memset(&frame_, 0, sizeof(frame_)); }
    ~WeightFrame()
    {
        // False after a failed allocate() or a call of free(), so a frame is released at most
        // once.
        if (allocated_)
            ALG_LIB_FreeYuvMem(&frame_);
    }
    // A copy would hold the same frame memory, and both destructors would release it.
    WeightFrame(const WeightFrame &) = delete;
    WeightFrame &operator=(const WeightFrame &) = delete;

    bool allocate(const MaskWeights &weights)
    {
        allocated_ = ALG_LIB_InitYuvMemEx(&frame_, std::uint32_t(weights.cols()), std::uint32_t(weights.rows()),
                                          PIXEL_FORMAT_YUV_PLANAR_400, kBitDepth) == 0;
        return allocated_;
    }

    void fill(const MaskWeights &weights)
    {
        // The stride indexes a 16-bit pointer, so it is used in samples, not bytes: row 2, column
        // 5 goes to luma[2 * stride + 5].
        auto *luma = static_cast<std::uint16_t *>(frame_.pVirAddr[Y_INDEX]);
        const std::size_t stride = frame_.u32Stride[Y_INDEX];
        for (int j = 0; j < weights.rows(); ++j)
            for (int k = 0; k < weights.cols(); ++k)
                luma[std::size_t(j) * stride + std::size_t(k)] = weights.weight(j, k);
    }

    bool write(std::FILE *stream) const { return ALG_LIB_WriteOneFrameEx(&frame_, kBitDepth, stream) == 0; }

    bool free()
    {
        // Cleared before the release, so that the destructor does not try again even when this one
        // fails. Callers use free() because a destructor could not report that failure.
        allocated_ = false;
        return ALG_LIB_FreeYuvMem(&frame_) == 0;
    }

private:
    algVIDEO_FRAME_S frame_;
    bool allocated_ = false;
};

// Writes the weight map of one mask into a staged output file, which replaces output_path only
// when committed.
int stage_one(const char *mask_path, const char *output_path, calcfiles::AtomicFile &file)
{
    const cv::Mat colour = read_colour_file(mask_path);
    if (colour.empty()) {
        std::cout << "Error opening image file " << mask_path << "\n";
        return 4;
    }
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    const MaskWeights weights(grey);
    const cv::Mat &binary = weights.binary();
    if (binary.data == nullptr || binary.rows == 0 || binary.cols == 0) {
        print_bad_image_data(mask_path, binary, binary.cols, binary.rows);
        return 2;
    }

    // Checked only after the mask has been weighed, so an unreadable mask gives 4 even when its
    // output path is bad too.
    const std::size_t length = std::strlen(output_path);
    if (length == 0 || length > kMaxOutputPath) {
        std::cout << "Output file name of mask " << mask_path << ": 1~1024 characters, current length:" << length
                  << "\n";
        return 3;
    }
    if (!file.open(output_path)) {
        report("\"Can't open output file\\n\"", 991);
        return 3;
    }
    WeightFrame frame;
    if (!frame.allocate(weights)) {
        report("\"Can't alloc memory\\n\"", 1003);
        return 3;
    }
    frame.fill(weights);
    if (!frame.write(file.stream())) {
        report("\"Can't write yuv mask\\n\"", 1020);
        return 2;
    }
    if (!frame.free()) {
        report("\"Can't free yuv mask\\n\"", 1029);
        return 4;
    }
    return 0;
}

} // namespace

int mask_transform(std::uint32_t count, const char *const *masks, const char *const *outputs)
{
    if (count < 1 || count > kMaxMasks) {
        std::cout << "count :1~8,current value:" << count << "\n";
        return 6;
    }
    // The arrays are tested before masks[i] is touched; count is at least 1 here, so a null array
    // is caught at i = 0.
    for (std::uint32_t i = 0; i < count; ++i)
        if (masks == nullptr || outputs == nullptr || masks[i] == nullptr || outputs[i] == nullptr) {
            std::cout << "Null argument: masks and outputs of mask " << i << "\n";
            return 6;
        }
    // Every map is staged before any output is replaced, so a failing mask leaves all of them as
    // they were.
    std::vector<std::unique_ptr<calcfiles::AtomicFile>> staged;
    for (std::uint32_t i = 0; i < count; ++i) {
        staged.push_back(std::make_unique<calcfiles::AtomicFile>());
        if (const int result = stage_one(masks[i], outputs[i], *staged.back()))
            return result;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        if (!staged[i]->commit()) {
            report("\"Can't write yuv mask\\n\"", 1020);
            return 2;
        }
    return 0;
}

} // namespace panocalib
