#pragma once

// The grey image cv::cvtColor(..., COLOR_BGR2GRAY) gives of libjpeg's BGR output of a 4:2:0 JPEG,
// made straight from the decoded planes: the chroma upsampled as libjpeg's fancy upsampling does
// it (a triangle filter across rows and columns), converted with libjpeg's fixed-point YCbCr to
// RGB and weighed with OpenCV's fixed-point grey weights, so that the colour image is never made.

#include "tb_simd.h"

#include <cstdint>

namespace camgeom {

/* The chroma rows of one grey row: the row of its chroma samples and the next nearest one (the
 * row above for an even grey row, below for an odd one; the same row at the image's edges). */
struct ChromaRows {
    const uint8_t *cbNear;
    const uint8_t *cbFar;
    const uint8_t *crNear;
    const uint8_t *crFar;
};

/* The path YccGreyRow takes by default: AVX2 where the processor and TUNEBENCH_SIMD allow it. */
tb_simd::Path YccGreyPath();

/* One grey row of `width` pixels (at least 5) from its luma row and its chroma rows of
 * (width + 1) / 2 samples. */
void YccGreyRow(const uint8_t *luma, const ChromaRows &chroma, int width, uint8_t *grey,
                tb_simd::Path path = YccGreyPath());

} // namespace camgeom
