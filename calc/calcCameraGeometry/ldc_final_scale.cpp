/*
 * Rescales the correction's fixed-point terms on 64-bit copies and writes them back to fw on
 * failure as well, so a caller must discard fw after -1.
 */
#include "ldc_final_scale.h"

#include "fixed_point.h"

#include <cstdio>

namespace camgeom {

namespace {

constexpr int64_t kInvFocalMax = 0xfffff;
constexpr int64_t kOffsetMin = -0x1fffffff;
constexpr int kFewestFractionBits = 13;

// One-sided checks suffice for inverse focal lengths of 0 or above and offsets of 0 or below,
// scaled by positive factors.
bool OutOfRange(const int64_t inv[2], const int64_t offset[2])
{
    return inv[0] > kInvFocalMax || inv[1] > kInvFocalMax || offset[0] < kOffsetMin || offset[1] < kOffsetMin;
}

} // namespace

int ApplyFinalScale(gdc_fw_ldc_exp_param &fw, float final_x, float final_y)
{
    const float scale[2] = {final_x, final_y};
    int64_t inv[2];
    int64_t offset[2];
    for (int i = 0; i < 2; ++i) {
        inv[i] = TruncToI64(static_cast<float>(fw.inv_focal[i]) * scale[i]);
        offset[i] = TruncToI64(scale[i] * static_cast<float>(fw.offset[i]));
    }
    int result = 0;
    // All four share kinv_dec_bits, so they halve together: an inverse focal length of 1572864 at
    // 26 bits becomes 786432 at 25.
    while (OutOfRange(inv, offset)) {
        for (int i = 0; i < 2; ++i) {
            inv[i] /= 2;
            offset[i] /= 2;
        }
        --fw.kinv_dec_bits;
        if (fw.kinv_dec_bits < kFewestFractionBits) {
            printf("The focal length of the lens is too small and exceed the designed spec...\n");
            result = -1;
            break;
        }
    }
    // After the break values may still exceed 32 bits, hence the clamp before narrowing.
    for (int i = 0; i < 2; ++i) {
        fw.inv_focal[i] = static_cast<int32_t>(Clamp(inv[i], INT32_MIN, INT32_MAX));
        fw.offset[i] = static_cast<int32_t>(Clamp(offset[i], INT32_MIN, INT32_MAX));
    }
    return result;
}

} // namespace camgeom
