/*
 * Measures the brightness of one Bayer channel in a window and turns such levels into gain codes.
 * PointWindow collects the samples in the caller's scratch vector and TrimmedMeanAndSpread sorts
 * them there, which leaves them in the ascending order ClippedBeyondTrim needs. GainCode and
 * FirstGainBeyondRange share UnclampedCode, so the clamp and the range report follow the same
 * formula.
 */
#include "radial_profile.h"

#include <algorithm>
#include <cmath>

namespace radialprofile {

uint32_t TrimmedMean(uint32_t *values, size_t count)
{
    return TrimmedMeanAndSpread(values, count).mean;
}

TrimmedLevel TrimmedMeanAndSpread(uint32_t *values, size_t count)
{
    std::sort(values, values + count);
    // For 25 values indices 2..21 are kept. For two values only the smaller is kept, with spread
    // 0.
    const size_t low = count / 10;
    const size_t high = 9 * count / 10;
    if (low >= high)
        return {0, 0};
    uint64_t sum = 0;
    for (size_t i = low; i < high; ++i)
        sum += values[i];
    return {static_cast<uint32_t>(sum / (high - low)), values[high - 1] - values[low]};
}

bool ClippedBeyondTrim(const uint32_t *sorted, size_t count, uint32_t white)
{
    const size_t clipped = static_cast<size_t>(sorted + count - std::lower_bound(sorted, sorted + count, white));
    // Exactly a tenth still passes: of 20 samples 2 clipped give false, 3 give true.
    return 10 * clipped > count;
}

namespace {

/* dx^2 + dy^2 <= r2 without overflow for any centre. */
bool WithinRadius(int64_t dx, int64_t dy, uint64_t r2)
{
    constexpr uint64_t kSide = uint64_t(1) << 32;
    const uint64_t ax = static_cast<uint64_t>(dx < 0 ? -dx : dx);
    const uint64_t ay = static_cast<uint64_t>(dy < 0 ? -dy : dy);
    // A side of 2^32 or more has a square beyond any 64-bit r2, so it is outside, and the squares
    // below cannot overflow.
    if (ax >= kSide || ay >= kSide)
        return false;
    const uint64_t x2 = ax * ax;
    // x2 <= r2 has to be tested first, or the unsigned r2 - x2 would wrap.
    return x2 <= r2 && ay * ay <= r2 - x2;
}

} // namespace

uint32_t PointLevel(const ProfileFrame &frame, int64_t x, int64_t y, int64_t window, uint32_t channel, uint32_t black,
                    std::vector<uint32_t> &scratch)
{
    return PointWindow(frame, x, y, window, channel, black, scratch).trimmed.mean;
}

WindowLevel PointWindow(const ProfileFrame &frame, int64_t x, int64_t y, int64_t window, uint32_t channel,
                        uint32_t black, std::vector<uint32_t> &scratch)
{
    // This return comes before scratch is cleared, so scratch keeps its earlier contents for a
    // point outside the frame.
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height)
        return {{0, 0}, false};
    // A window wider than the frame samples the same cells as the frame itself.
    const int64_t half = std::min(window / 2, std::max(frame.width, frame.height));
    const int64_t rowBegin = std::max<int64_t>(y - half, 0);
    const int64_t rowEnd = std::min(y + half, frame.height - 1);
    const int64_t colBegin = std::max<int64_t>(x - half, 0);
    const int64_t colEnd = std::min(x + half, frame.width - 1);
    // The XOR gives the channel's place in the cell: bayer 1 and channel 3 give code 2, second
    // row, first column.
    const uint32_t code = (frame.bayer & 3) ^ (channel & 3);
    const int64_t rowOffset = (code >> 1) & 1;
    const int64_t colOffset = code & 1;
    scratch.clear();
    // Starting on an even row and stopping before height - 1 keeps row + 1 inside the frame;
    // columns work alike.
    for (int64_t row = rowBegin + (rowBegin & 1); row < rowEnd; row += 2) {
        for (int64_t col = colBegin + (colBegin & 1); col < colEnd; col += 2) {
            // The cell's corner is tested, not the sample's own pixel, so every channel uses the
            // same cells.
            if (!WithinRadius(col - frame.centreX, row - frame.centreY, frame.radiusSquared))
                continue;
            const int64_t sample =
                static_cast<int64_t>(frame.data[(row + rowOffset) * frame.stride + col + colOffset]) - black;
            scratch.push_back(static_cast<uint32_t>(std::clamp<int64_t>(sample, 0, 65535)));
        }
    }
    // Has to match the low < high test in TrimmedMeanAndSpread, so that measured is false just
    // when no mean was formed.
    const bool measured = scratch.size() / 10 < 9 * scratch.size() / 10;
    return {TrimmedMeanAndSpread(scratch.data(), scratch.size()), measured};
}

namespace {

/* The gain code before the 16-bit clamp. */
float UnclampedCode(uint32_t level, uint32_t largest, uint32_t scale)
{
    const float gain = level == 0 ? static_cast<float>(largest) : static_cast<float>(largest) / static_cast<float>(level);
    // Formats far beyond 13 scale to 0; the exponent is kept in range so that no scale overflows it.
    const int exponent = static_cast<int>(std::max<int64_t>((scale <= 6 ? 15 : 23) - int64_t(scale), -200));
    // A gain of 1.5 gives 768 at scale 6 (1.5 x 2^9) and 512 at scale 13 (0.5 x 2^10).
    return scale <= 6 ? std::trunc(gain * std::ldexp(1.0f, exponent)) : std::trunc((gain - 1.0f) * std::ldexp(1.0f, exponent));
}

} // namespace

uint32_t GainCode(uint32_t level, uint32_t largest, uint32_t scale)
{
    const float code = UnclampedCode(level, largest, scale);
    // Above scale 6 a level over largest gives a negative code, which must not reach the unsigned
    // conversion.
    if (!(code > 0.0f))
        return 0;
    return code > 65535.0f ? 65535u : static_cast<uint32_t>(code);
}

int FirstGainBeyondRange(const uint32_t *levels, size_t count, uint32_t largest, uint32_t scale)
{
    for (size_t i = 0; i < count; ++i)
        if (levels[i] > 0 && !(UnclampedCode(levels[i], largest, scale) <= 65535.0f))
            return static_cast<int>(i);
    return -1;
}

} // namespace radialprofile
