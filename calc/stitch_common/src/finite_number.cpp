/*
 * Forwards each call to numbertext, which does the parsing. For the floating-point forms, any
 * outcome of read_decimal other than Reading::number becomes false, so callers cannot tell the
 * reasons for a refusal apart.
 */
#include "finite_number.h"

#include "number_text.h"

namespace stitchcommon {

std::size_t leading_number_length(std::string_view text, bool floating)
{
    return numbertext::leading_number_length(text, floating);
}

bool read_finite_number(std::string_view text, double &target)
{
    return numbertext::read_decimal(text, target) == numbertext::Reading::number;
}

bool read_finite_number(std::string_view text, float &target)
{
    return numbertext::read_decimal(text, target) == numbertext::Reading::number;
}

bool read_whole_number(std::string_view text, int &target)
{
    return numbertext::read_whole(text, target);
}

} // namespace stitchcommon
