#include "calibration_fault.h"

#include "key_value_cal.h"
#include "pt_cal.h"

namespace stitchcommon {

std::string calibration_fault(const cal &calibration)
{
    if (const auto *file = dynamic_cast<const helix360_cal_file_for_mesh *>(&calibration))
        return file->projection_parameter_fault();
    if (const auto *project = dynamic_cast<const pt_cal *>(&calibration))
        return project->projection_parameter_fault();
    return std::string();
}

} // namespace stitchcommon
