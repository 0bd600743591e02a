/*
 * Hands each read_value overload to the finite-number or whole-number reader, and finds a zero
 * byte that has text after it.
 */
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

std::string zero_byte_fault(const std::string &text)
{
    const std::string::size_type zero = text.find('\0');
    // Zero bytes that run to the end are padding: "ab\0\0" passes, while "ab\0c" is a fault at
    // offset 2.
    if (zero == std::string::npos || text.find_first_not_of('\0', zero) == std::string::npos)
        return std::string();
    return "the calibration text holds a zero byte at offset " + std::to_string(zero) +
           ", inside the text: a text holds none before its end";
}

} // namespace stitchcommon
