/*
 * Runs a grey-world calibration on the source record and delivers its result.
 */
#include "awb_calib.h"

#include "grey_world_calibration.h"

#include <stdexcept>

void awb_auto_calibrate(awb_calib_sou *source, awb_calib_res *result)
{
    if (source == nullptr || result == nullptr)
        throw std::invalid_argument("awb_auto_calibrate: the input or the result record is missing");
    greywb::GreyWorldCalibration calibration(*source);
    const awb_calib_res computed = calibration.Run();
    // Lowers the caller's own keys in place, so a second call with the same record starts from
    // keys one lower.
    for (int32_t &key : source->key_light)
        --key;
    *result = computed;
}
