/*
 * Bundles everything one call of rad_uvu_lut_generate needs: the constructor builds a valid input
 * for a rig, a test then changes single fields, and run() makes the call and keeps what it
 * printed. It can be run again after further changes.
 */
#pragma once

// An input record of rad_uvu_lut_generate over a rig's calibration, with its mask and LUT
// buffers.

#include "pano_lut.h"

#include <rigrender/RigRender.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace panoluttest {

// input, mask and out hold raw pointers into this object's own members, so a copy would still
// refer to the buffers of the first object.
struct LutCall {
    std::vector<char> text;
    avs_lut_mask mask{};
    avs_lut_input input{};
    std::vector<std::uint16_t> mask_samples;
    std::vector<std::vector<std::uint64_t>> buffers;
    std::uint64_t *out[8] = {};
    std::string console;

    // The rig's calibration at distance metres, a rectangle over the whole image drawn for every camera.
    LutCall(const rigrender::Rig &rig, float distance)
    {
        set_calibration(rigrender::calibrationFileText(rig));
        input.enType = AVS_TYPE_AVSP;
        input.lut_mask = &mask;
        input.stitch_distance = distance;
        input.lut_accuracy = AVS_LUT_ACCURACY_HIGH;
        const int w = rig.cameras[0].width(), h = rig.cameras[0].height();
        mask_samples.assign(std::size_t(w) * h, 0);
        // One sample buffer is enough while the masks are drawn from shapes; with
        // input_yuv_mask_flag set and same_mask clear the call asks for one per camera.
        mask.mask_vir_addr[0] = mask_samples.data();
        for (avs_mask_shape &shape : mask.shape)
            shape = {AVS_MASK_SHAPE_RECT, 0, 0, std::uint32_t(w / 2), std::uint32_t(h / 2)};
        buffers.assign(std::size_t(rig.size()), std::vector<std::uint64_t>(AVS_LUT_BUFFER_BYTES / 8, 0));
        for (int k = 0; k < rig.size(); ++k)
            out[k] = buffers[std::size_t(k)].data();
    }

    void set_calibration(const std::string &calibration)
    {
        // Zeroing the whole buffer leaves nothing of a longer earlier text, and copying at most
        // one byte less than its size keeps a zero at the end.
        text.assign(AVS_LUT_CALIBRATION_TEXT_SIZE, '\0');
        std::copy(calibration.begin(), calibration.begin() + std::min(calibration.size(), text.size() - 1), text.begin());
        input.file_input_vir_addr = text.data();
    }

    int run()
    {
        // The capture covers this call alone, and fetching the text ends it, so each run()
        // replaces console with its own output.
        testing::internal::CaptureStdout();
        const int result = rad_uvu_lut_generate(&input, out);
        console = testing::internal::GetCapturedStdout();
        return result;
    }
};

} // namespace panoluttest
