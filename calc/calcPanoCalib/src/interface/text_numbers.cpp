/*
 * Turns calibration text into lines, tokens and numbers. The number readers first measure how much
 * of the text is a number, then convert just that part, and fall back to a limit value when the
 * conversion fails. File reading goes through one bounded loader, whose bytes are then cut into
 * lines. Tokens are views into the caller's line, so that line must outlive them.
 */
#include "interface/text_numbers.h"

#include "file_paths.h"
#include "finite_number.h"
#include "regular_file.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <iterator>
#include <limits>

namespace panocalib {

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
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
        // Trailing whitespace leaves at equal to begin, and no empty token is stored.
        if (at > begin)
            tokens.push_back(line.substr(begin, at - begin));
    }
    return tokens;
}

double leading_double(std::string_view text)
{
    const std::string_view number = text.substr(0, stitchcommon::leading_number_length(text, true));
    if (number.empty())
        return 0.0;
    double value = 0.0;
    if (stitchcommon::read_finite_number(number, value))
        return value;
    // Beyond a double's range: infinity, or zero for a magnitude below its smallest.
    const std::size_t exponent = number.find_first_of("eE");
    // The sign of the exponent tells the two cases apart: 1e-999 becomes 0, while -1e999 becomes
    // minus infinity.
    const bool tiny = exponent != std::string_view::npos && number[exponent + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    return number.front() == '-' ? -value : value;
}

double whole_number_or_nan(std::string_view text)
{
    double value = 0.0;
    if (stitchcommon::read_finite_number(text, value))
        return value;
    // Text such as "abc" has no leading number and gives 0, which passes a finiteness check.
    return begins_with_number(text) ? std::numeric_limits<double>::quiet_NaN() : leading_double(text);
}

bool begins_with_number(std::string_view text)
{
    return stitchcommon::leading_number_length(text, true) > 0;
}

int leading_int(std::string_view text)
{
    const std::string_view number = text.substr(0, stitchcommon::leading_number_length(text, false));
    if (number.empty())
        return 0;
    int value = 0;
    if (stitchcommon::read_whole_number(number, value))
        return value;
    // The text is known to be an integer here, so a failed read is taken as out of range and its
    // sign picks the limit.
    return number.front() == '-' ? INT_MIN : INT_MAX;
}

int truncate_to_int(double value)
{
    // Not-a-number has to be caught first: it fails both comparisons below and would reach the
    // cast, which is undefined for it.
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
    constexpr std::uint64_t kTextBound = std::uint64_t(64) << 20;
    // Reading into a local string leaves bytes unchanged when the read or the zero-byte check
    // fails.
    std::string read;
    if (calcfiles::read_regular_file(path, kTextBound, read) != calcfiles::FileCheck::Ok)
        return false;
    // A text file holds no zero byte: one would end the text where a reader of C strings stops.
    if (const std::size_t zero = read.find('\0'); zero != std::string::npos) {
        std::cout << "The text file " << path << " holds a zero byte at offset " << zero << "\n";
        return false;
    }
    bytes = std::move(read);
    return true;
}

std::vector<std::string> split_text_lines(std::string_view text)
{
    std::vector<std::string> lines;
    for (std::size_t position = 0; position < text.size();) {
        // A last line without a line feed ends at the text's size. "a\r\nb" gives "a" and "b"; a
        // final line feed adds no empty line, but blank lines in between are kept.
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
