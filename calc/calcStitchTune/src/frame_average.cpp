/*
 * Mixes warped frames into one picture, pixel by pixel. The Y values decide which frames take
 * part, and the same weights then mix Y, U and V. Weights are in 1/1024, which the closing shift
 * by 10 removes. Chroma is addressed by halved row and column, so the pixels of a 2 x 2 block
 * write the same U and V sample in turn.
 */
#include "frame_average.h"

#include <array>
#include <cstdint>

namespace stitchtune {

namespace {

std::uint8_t &luma(const yuv_frame &f, int r, int c)
{
    return f.plane(0)[std::size_t(r) * std::size_t(f.stride(0)) + std::size_t(c)];
}

std::size_t chroma_index(const yuv_frame &f, int r, int c)
{
    return std::size_t(r / 2) * std::size_t(f.stride(1)) + std::size_t(c / 2);
}

// The weights (sum 1024 at most) of the frames that show pixel (r, c), i.e. whose Y is not 0;
// camera 0 alone where none does.
std::array<std::uint32_t, 4> average_weights(const std::vector<yuv_frame> &frames, int r, int c)
{
    std::array<std::uint32_t, 4> weight{};
    unsigned taking_part = 0;
    for (std::size_t k = 0; k < frames.size(); ++k)
        taking_part += luma(frames[k], r, c) != 0;
    if (taking_part == 0) {
        // Every Y is 0 here, so this weight only carries the U and V of frame 0 through.
        weight[0] = 1024;
        return weight;
    }
    // With three frames each weighs 341, 1023 together, so three Y values of 255 give 260865 >> 10
    // = 254.
    for (std::size_t k = 0; k < frames.size(); ++k)
        weight[k] = luma(frames[k], r, c) != 0 ? 1024u / taking_part : 0u;
    return weight;
}

} // namespace

void average_frames(const std::vector<yuv_frame> &frames, yuv_frame &average)
{
    for (int r = 0; r < average.height(); ++r)
        for (int c = 0; c < average.width(); ++c) {
            const std::array<std::uint32_t, 4> weight = average_weights(frames, r, c);
            std::uint32_t sum[3] = {};
            for (std::size_t k = 0; k < frames.size(); ++k) {
                const yuv_frame &f = frames[k];
                const std::size_t chroma = chroma_index(f, r, c);
                sum[0] += weight[k] * luma(f, r, c);
                sum[1] += weight[k] * f.plane(1)[chroma];
                sum[2] += weight[k] * f.plane(2)[chroma];
            }
            const std::size_t chroma = chroma_index(average, r, c);
            luma(average, r, c) = std::uint8_t(sum[0] >> 10);
            average.plane(1)[chroma] = std::uint8_t(sum[1] >> 10);
            average.plane(2)[chroma] = std::uint8_t(sum[2] >> 10);
        }
}

} // namespace stitchtune
