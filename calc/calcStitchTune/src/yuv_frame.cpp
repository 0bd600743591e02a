/*
 * Sets up and frees the picture buffer behind a frame, taking a non-null first plane as the sign
 * that there is something to free, in the destructor and in a repeated init alike.
 */
#include "yuv_frame.h"

namespace stitchtune {

yuv_frame::~yuv_frame()
{
    if (valid())
        ALG_LIB_FreeYuvMem(&frame_);
}

bool yuv_frame::init(int width, int height)
{
    if (valid())
        ALG_LIB_FreeYuvMem(&frame_);
    // Cleared before the size check, so that a refused size leaves no freed pointer for the
    // destructor.
    frame_ = algVIDEO_FRAME_S{};
    if (width < 1 || height < 1)
        return false;
    if (ALG_LIB_InitYuvMemEx(&frame_, std::uint32_t(width), std::uint32_t(height), PIXEL_FORMAT_YUV_PLANAR_420, 8) != 0) {
        frame_ = algVIDEO_FRAME_S{};
        return false;
    }
    return valid();
}

} // namespace stitchtune
