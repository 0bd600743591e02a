#include "text_values.h"

#include "finite_number.h"

namespace stitchcommon {

bool read_value(const std::string &text, double &target)
{
    return read_finite_number(text, target);
}

bool read_value(const std::string &text, float &target)
{
    return read_finite_number(text, target);
}

bool read_value(const std::string &text, int &target)
{
    return read_whole_number(text, target);
}

} // namespace stitchcommon
