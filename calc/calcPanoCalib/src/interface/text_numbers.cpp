#include "interface/text_numbers.h"

#include "file_paths.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace panocalib {

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t skip_digits(std::string_view text, std::size_t at)
{
    while (at < text.size() && is_digit(text[at]))
        ++at;
    return at;
}

// The extent of the number at the start of text, without a leading '+' (from_chars refuses
// it): [begin, end). end == begin when there is none.
struct NumberSpan {
    std::size_t begin = 0, end = 0;
    bool negative_exponent = false;
};

NumberSpan scan_number(std::string_view text, bool floating)
{
    NumberSpan span;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        if (text[at] == '+')
            span.begin = 1;
        ++at;
    }
    const std::size_t integral = skip_digits(text, at);
    bool digits = integral > at;
    at = integral;
    if (floating && at < text.size() && text[at] == '.') {
        const std::size_t fraction = skip_digits(text, at + 1);
        digits = digits || fraction > at + 1;
        at = fraction;
    }
    if (!digits)
        return {};
    if (floating && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        bool negative = false;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            negative = text[exponent] == '-';
            ++exponent;
        }
        const std::size_t end = skip_digits(text, exponent);
        if (end > exponent) {
            at = end;
            span.negative_exponent = negative;
        }
    }
    span.end = at;
    return span;
}

} // namespace

std::vector<std::string_view> split_tokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_space(line[at]))
            ++at;
        const std::size_t begin = at;
        while (at < line.size() && !is_space(line[at]))
            ++at;
        if (at > begin)
            tokens.push_back(line.substr(begin, at - begin));
    }
    return tokens;
}

double leading_double(std::string_view text)
{
    const NumberSpan span = scan_number(text, true);
    if (span.end == span.begin)
        return 0.0;
    const char *first = text.data() + span.begin, *last = text.data() + span.end;
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        const bool negative = *first == '-';
        value = span.negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
        return negative ? -value : value;
    }
    return value;
}

bool begins_with_number(std::string_view text)
{
    const NumberSpan span = scan_number(text, true);
    return span.end != span.begin;
}

int leading_int(std::string_view text)
{
    const NumberSpan span = scan_number(text, false);
    if (span.end == span.begin)
        return 0;
    const char *first = text.data() + span.begin, *last = text.data() + span.end;
    int value = 0;
    if (std::from_chars(first, last, value).ec == std::errc::result_out_of_range)
        return *first == '-' ? INT_MIN : INT_MAX;
    return value;
}

int truncate_to_int(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= double(INT_MIN))
        return INT_MIN;
    if (value >= double(INT_MAX))
        return INT_MAX;
    return int(value);
}

bool read_text_file(const std::string &path, std::string &bytes)
{
    const std::string native = calcfiles::native_path(path);
    std::error_code error;
    if (std::filesystem::is_directory(native, error))
        return false;
    std::ifstream in(native, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::vector<std::string> split_text_lines(std::string_view text)
{
    std::vector<std::string> lines;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t end = std::min(text.find('\n', position), text.size());
        std::string_view line = text.substr(position, end - position);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        position = end + 1;
    }
    return lines;
}

bool read_text_lines(const std::string &path, std::vector<std::string> &lines)
{
    std::string bytes;
    if (!read_text_file(path, bytes))
        return false;
    lines = split_text_lines(bytes);
    return true;
}

} // namespace panocalib
