/* The public header as a C program sees it: the record layouts a C caller binds to. */

#include "pano_calib.h"

#include <stddef.h>

size_t c_record_layout(int which)
{
    switch (which) {
    case 0: return sizeof(avs_lut_from_calibration_param);
    case 1: return offsetof(avs_lut_from_calibration_param, is_ptgui);
    case 2: return sizeof(avs_calibration_param);
    case 3: return offsetof(avs_calibration_param, image_files);
    case 4: return sizeof(avs_calibration_result);
    case 5: return sizeof(avs_model_calibration_result);
    default: return 0;
    }
}
