#include "finite_number.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

namespace stitchcommon {

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::size_t skip_digits(std::string_view text, std::size_t at)
{
    while (at < text.size() && is_digit(text[at]))
        ++at;
    return at;
}

// The number without a leading '+' (from_chars refuses it), or an empty view when text is
// not one number in the plain decimal form.
std::string_view decimal_form(std::string_view text, bool floating)
{
    text = trimmed(text);
    if (text.empty() || leading_number_length(text, floating) != text.size())
        return {};
    return text.front() == '+' ? text.substr(1) : text;
}

} // namespace

std::size_t leading_number_length(std::string_view text, bool floating)
{
    std::size_t at = !text.empty() && (text.front() == '+' || text.front() == '-') ? 1 : 0;
    const std::size_t integral = skip_digits(text, at);
    bool digits = integral > at;
    at = integral;
    if (floating && at < text.size() && text[at] == '.') {
        const std::size_t fraction = skip_digits(text, at + 1);
        digits = digits || fraction > at + 1;
        at = fraction;
    }
    if (!digits)
        return 0;
    if (floating && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const std::size_t end = skip_digits(text, exponent);
        if (end > exponent)
            at = end;
    }
    return at;
}

bool read_finite_number(std::string_view text, double &target)
{
    const std::string_view number = decimal_form(text, true);
    if (number.empty())
        return false;
    double value = 0.0;
    const std::from_chars_result read =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (read.ec != std::errc() || read.ptr != number.data() + number.size() || !std::isfinite(value))
        return false;
    target = value;
    return true;
}

bool read_finite_number(std::string_view text, float &target)
{
    double value = 0.0;
    if (!read_finite_number(text, value) || std::fabs(value) > double(FLT_MAX))
        return false;
    target = float(value);
    return true;
}

bool read_whole_number(std::string_view text, int &target)
{
    const std::string_view number = decimal_form(text, false);
    if (number.empty())
        return false;
    long long value = 0;
    const std::from_chars_result read = std::from_chars(number.data(), number.data() + number.size(), value);
    if (read.ec != std::errc() || read.ptr != number.data() + number.size() || value < INT_MIN || value > INT_MAX)
        return false;
    target = int(value);
    return true;
}

} // namespace stitchcommon
