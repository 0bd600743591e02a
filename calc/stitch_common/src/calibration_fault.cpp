/*
 * Finds the reader type behind a cal by dynamic_cast and returns that reader's own
 * projection_parameter_fault. The text form builds the reader that key_value selects, parses the
 * text with it and passes the reader to the same check.
 */
#include "calibration_fault.h"

#include "key_value_cal.h"
#include "pt_cal.h"

#include <limits>
#include <memory>

namespace stitchcommon {

std::string calibration_fault(const cal &calibration)
{
    if (const auto *file = dynamic_cast<const helix360_cal_file_for_mesh *>(&calibration))
        return file->projection_parameter_fault();
    if (const auto *project = dynamic_cast<const pt_cal *>(&calibration))
        return project->projection_parameter_fault();
    // A cal of neither type gets an empty text, the same answer as one without a fault.
    return std::string();
}

std::string calibration_text_fault(const std::string &text, bool key_value)
{
    // parse takes a 32-bit length, so a longer text is refused before the cast below could change
    // its size.
    if (text.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
        return "the calibration text is longer than " + std::to_string(std::numeric_limits<std::int32_t>::max()) +
               " bytes";
    // The stitch distance scales only the projection, which the check does not make.
    std::unique_ptr<cal> reader;
    if (key_value)
        reader = std::make_unique<helix360_cal_file_for_mesh>(1.0f);
    else
        reader = std::make_unique<pt_cal>();
    if (const int status = reader->parse(text.data(), std::int32_t(text.size())))
        return "the calibration reader refuses the text (status " + std::to_string(status) + ")";
    return calibration_fault(*reader);
}

} // namespace stitchcommon
