/*
 * Puts a driver between a configuration and fixed-point gains: the parameters are derived, the
 * driver fills float gains, and these are scaled back whatever result it returned.
 */
#include "model_run.h"

namespace stitchmodel {

model_result result_of(model_status status)
{
    switch (status) {
    case model_status::ok:
        return kModelOk;
    case model_status::transform_failed:
    case model_status::invalid_argument:
        return kModelRejected;
    default:
        return kModelInternalError;
    }
}

int model_run_with(model_driver driver, const stitch_model_config &config, stitch_frame *output,
                   stitch_frame *second_output, std::uint16_t *gains_out, stitch_debug_table *debug,
                   float *fetch_ratio)
{
    if (gains_out == nullptr)
        return kModelRejected;
    // Zeroed first, so a gain the driver leaves unset comes out as 0.
    float gains[kCameraSlots] = {};
    stitch_model_params params;
    model_params_from_config(config, params);
    const int result = driver(params, output, second_output, gains, debug, fetch_ratio);
    // A gain of 1.0 becomes 16384, 1.5 becomes 24576.
    for (int c = 0; c < kCameraSlots; ++c)
        gains_out[c] = static_cast<std::uint16_t>(static_cast<std::int32_t>(gains[c] * 16384.0f));
    return result;
}

} // namespace stitchmodel
