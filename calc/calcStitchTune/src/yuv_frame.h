#pragma once

// A planar YUV 4:2:0 frame of 8-bit samples owned by this object (set up and freed through the
// common picture buffers).

#include "alg_lib.h"

#include <cstdint>

namespace stitchtune {

class yuv_frame
{
public:
    yuv_frame() = default;
    ~yuv_frame();
    yuv_frame(const yuv_frame &) = delete;
    yuv_frame &operator=(const yuv_frame &) = delete;

    // Frees what the frame holds and sets it up for width x height; false when that fails.
    bool init(int width, int height);
    bool valid() const { return frame_.pVirAddr[0] != nullptr; }

    algVIDEO_FRAME_S *get() { return &frame_; }
    const algVIDEO_FRAME_S *get() const { return &frame_; }
    int width() const { return int(frame_.u32Width); }
    int height() const { return int(frame_.u32Height); }
    std::uint8_t *plane(int index) const { return static_cast<std::uint8_t *>(frame_.pVirAddr[index]); }
    int stride(int index) const { return int(frame_.u32Stride[index]); }
    // Chroma planes hold (width + 1) / 2 x (height + 1) / 2 samples.
    int chroma_width() const { return (width() + 1) / 2; }
    int chroma_height() const { return (height() + 1) / 2; }

private:
    algVIDEO_FRAME_S frame_{};
};

} // namespace stitchtune
