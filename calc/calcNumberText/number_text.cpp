/*
 * Reads numbers from text strictly and words the message when a text does not fit. Decimals pass
 * through read_plain, which wants the whole trimmed text to have a number's form before from_chars
 * converts it. Whole numbers pass through read_magnitude, which keeps the sign apart from a 64-bit
 * magnitude until the range has been checked. The scan functions apply the same readers to the
 * start of a longer text and return the characters used, while the functions ending in _in add an
 * error that names the place and the permitted range. A value is written on success only, so a
 * caller's default survives a failure.
 */
#include "number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <system_error>

namespace numbertext {

namespace {

// In bytes, without the dots that shown() appends.
constexpr std::size_t kShownLength = 40;

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_sign(char c)
{
    return c == '+' || c == '-';
}

char lower(char c)
{
    // Changes ASCII letters only, whatever the locale; other bytes pass through as they are.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The value of c as a digit of base, or -1.
int digit_value(char c, Base base)
{
    if (is_digit(c))
        return c - '0';
    // In decimal the letters fall through to -1, so "1f" is refused there but gives 1 and 15 in
    // hexadecimal.
    const char l = lower(c);
    if (base == Base::hexadecimal && l >= 'a' && l <= 'f')
        return l - 'a' + 10;
    return -1;
}

std::size_t leading_blanks(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && is_blank(text[at]))
        ++at;
    return at;
}

std::size_t skip_digits(std::string_view text, std::size_t at)
{
    while (at < text.size() && is_digit(text[at]))
        ++at;
    return at;
}

bool equals_ignoring_case(std::string_view text, std::string_view word)
{
    // Only text is lowered, so word must be given in lower case.
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lower(text[i]) != word[i])
            return false;
    }
    return true;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view word)
{
    return text.size() >= word.size() && equals_ignoring_case(text.substr(0, word.size()), word);
}

bool is_nan_payload(std::string_view text)
{
    // The length test comes first because front() and back() need a character to look at. An empty
    // payload, "()", is accepted.
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
        return false;
    for (char c : text.substr(1, text.size() - 2)) {
        const char l = lower(c);
        if (!is_digit(c) && !(l >= 'a' && l <= 'z') && c != '_')
            return false;
    }
    return true;
}

// The spellings C libraries and printf give a NaN or an infinity: "nan", "-nan", "NaN(0x1)",
// "inf", "infinity", and the older Windows forms "1.#INF00", "-1.#IND", "1.#QNAN".
bool spells_non_finite(std::string_view text)
{
    if (!text.empty() && is_sign(text.front()))
        text.remove_prefix(1);
    if (equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "infinity") || equals_ignoring_case(text, "nan"))
        return true;
    if (starts_with_ignoring_case(text, "nan"))
        return is_nan_payload(text.substr(3));
    if (text.substr(0, 3) != "1.#")
        return false;
    const std::string_view rest = text.substr(3);
    for (std::string_view word : {"inf", "ind", "qnan", "snan"}) {
        // After the word only digits may follow, as in "1.#INF00"; "1.#INFx" is refused.
        if (starts_with_ignoring_case(rest, word))
            return skip_digits(rest, word.size()) == rest.size();
    }
    return false;
}

// The exponent digits from at, saturated far beyond every floating-point range.
long long exponent_of(std::string_view text, std::size_t at)
{
    // Capping at each step keeps exponent * 10 far from overflow however many digits follow. The
    // characters must already be known to be digits, which leading_number_length ensures for
    // read_plain.
    constexpr long long kSaturated = 1000000;
    bool negative = false;
    if (at < text.size() && is_sign(text[at]))
        negative = text[at++] == '-';
    long long exponent = 0;
    for (; at < text.size(); ++at)
        exponent = std::min(kSaturated, exponent * 10 + (text[at] - '0'));
    return negative ? -exponent : exponent;
}

// For a plain decimal beyond the range of double: true when it lies below 1 in magnitude (too
// small for a double), false when above.
bool is_below_one(std::string_view number)
{
    std::size_t at = !number.empty() && is_sign(number.front()) ? 1 : 0;
    long long magnitude = 0; // the power of ten of the first significant digit, plus one
    bool significant = false;
    // Leading zeros do not count: "0012" reaches magnitude 2, the same as "12".
    for (; at < number.size() && is_digit(number[at]); ++at) {
        significant = significant || number[at] != '0';
        magnitude += significant ? 1 : 0;
    }
    if (at < number.size() && number[at] == '.') {
        // Zeros directly after the point lower the magnitude while no significant digit has been
        // seen: "0.001" gives -2, and "0.1" gives 0.
        for (++at; at < number.size() && is_digit(number[at]); ++at) {
            if (significant)
                continue;
            if (number[at] != '0')
                significant = true;
            else
                --magnitude;
        }
    }
    // at stands on the 'e' here, hence the + 1. For "0.001e-400" the sum is -2 - 400 = -402, so
    // the number is too small; "12e400" gives 402, so it is too large.
    if (at < number.size())
        magnitude += exponent_of(number, at + 1);
    return magnitude <= 0;
}

Reading read_plain(std::string_view text, double &value)
{
    const std::string_view number = trimmed(text);
    // The form is checked before the conversion, so trailing characters as in "1.5x" are refused.
    // What has no number's form is then sorted into spelled infinities and NaNs, and plain
    // non-numbers, which include empty text.
    if (number.empty() || leading_number_length(number, true) != number.size())
        return spells_non_finite(number) ? Reading::not_finite : Reading::not_a_number;
    // from_chars takes a leading minus but no plus. The form check has already refused "+-5", so
    // removing the plus cannot let a second sign through.
    const std::string_view digits = number.front() == '+' ? number.substr(1) : number;
    double read = 0.0;
    const std::from_chars_result result =
        std::from_chars(digits.data(), digits.data() + digits.size(), read, std::chars_format::general);
    // from_chars reports the same error for too large and too small, and leaves read alone. Too
    // small counts as a valid zero, so "1e-400" reads as 0, while "1e400" is not finite.
    if (result.ec == std::errc::result_out_of_range && is_below_one(digits))
        read = 0.0;
    else if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || !std::isfinite(read))
        return Reading::not_finite;
    value = read;
    return Reading::number;
}

// The magnitude of [+-] [0x] digits in base; false for a base that is none of the three, when
// text has another form or the magnitude exceeds 64 bits.
bool read_magnitude(std::string_view text, Base base, bool &negative, std::uint64_t &magnitude)
{
    if (base != Base::decimal && base != Base::hexadecimal && base != Base::prefixed)
        return false;
    text = trimmed(text);
    // The sign is taken before the prefix, so "-0x10" is read, while "0x-10" fails at its '-'.
    negative = !text.empty() && text.front() == '-';
    if (!text.empty() && is_sign(text.front()))
        text.remove_prefix(1);
    const bool prefixed = starts_with_ignoring_case(text, "0x");
    // Without 0x the text is decimal even with leading zeros: "010" is ten, not octal eight.
    if (base == Base::prefixed)
        base = prefixed ? Base::hexadecimal : Base::decimal;
    if (base == Base::hexadecimal && prefixed)
        text.remove_prefix(2);
    // Catches a lone sign and a bare "0x" as well as empty text.
    if (text.empty())
        return false;
    // The enumerator's value is the radix, so decimal and hexadecimal must stay 10 and 16. By now
    // prefixed has been replaced by one of them.
    const std::uint64_t radix = std::uint64_t(base);
    std::uint64_t read = 0;
    for (char c : text) {
        const int digit = digit_value(c, base);
        // Tested before multiplying, as the product could wrap. With 1844674407370955161 read so
        // far, a digit 5 gives exactly the 64-bit maximum and passes; a 6 is refused.
        if (digit < 0 || read > (std::numeric_limits<std::uint64_t>::max() - std::uint64_t(digit)) / radix)
            return false;
        read = read * radix + std::uint64_t(digit);
    }
    magnitude = read;
    return true;
}

std::string shown(std::string_view text)
{
    if (text.size() <= kShownLength)
        return std::string(text);
    std::size_t cut = kShownLength;
    // UTF-8 continuation bytes have the form 10xxxxxx. If a two-byte character occupies bytes 39
    // and 40, the cut moves back to 39 and the character is left out whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // not inside a character of several bytes
    return std::string(text.substr(0, cut)) + "...";
}

std::string where(const Field &field)
{
    std::string place;
    const auto append = [&place](std::string_view part) {
        if (!place.empty())
            place += ", ";
        place += part;
    };
    if (!field.file.empty())
        append(field.file);
    // Lines count from 1; zero or less means no line and is left out, like an empty file or name.
    if (field.line > 0)
        append("line " + std::to_string(field.line));
    if (!field.name.empty())
        append(field.name);
    return place;
}

std::string message(std::string_view text, const Field &field, const std::string &wanted)
{
    const std::string place = where(field);
    const std::string fault = "\"" + shown(text) + "\" is not " + wanted + ".";
    return place.empty() ? fault : place + ": " + fault;
}

std::string limit(double value)
{
    char buffer[64];
    // Ten significant digits without trailing zeros, so 0.5 is shown as 0.5; the result is not
    // terminated, hence the end pointer.
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
    return std::string(buffer, result.ptr);
}

std::string wanted_decimal(double min, double max, double lowest, double highest)
{
    // A bound at or beyond the type's own limit restricts nothing and is not mentioned: 0 to the
    // largest double gives "a number of at least 0".
    const bool below = !(min <= lowest), above = !(max >= highest); // a bound that is no number is shown
    if (below && above)
        return "a number from " + limit(min) + " to " + limit(max);
    if (below)
        return "a number of at least " + limit(min);
    if (above)
        return "a number of at most " + limit(max);
    return "a finite number";
}

template <typename Whole>
std::string wanted_whole(Whole min, Whole max)
{
    return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

template <typename Decimal>
bool read_decimal_within(std::string_view text, Decimal min, Decimal max, const Field &field, Decimal &value,
                         std::string &error)
{
    Decimal read = 0;
    // Written as a negated conjunction so that a NaN bound refuses every number instead of letting
    // it pass.
    if (read_decimal(text, read) != Reading::number || !(read >= min && read <= max)) {
        using Limits = std::numeric_limits<Decimal>;
        // The limits are those of Decimal, not of double, so a float field with the full float
        // range is described as "a finite number".
        error = message(text, field, wanted_decimal(double(min), double(max), double(Limits::lowest()), double(Limits::max())));
        return false;
    }
    value = read;
    return true;
}

} // namespace

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::size_t leading_number_length(std::string_view text, bool decimal)
{
    // Accepts "5.", ".5" and "-3", but not a lone sign or point, since a digit is needed before or
    // after the point.
    std::size_t at = !text.empty() && is_sign(text.front()) ? 1 : 0;
    const std::size_t integral = skip_digits(text, at);
    bool digits = integral > at;
    at = integral;
    if (decimal && at < text.size() && text[at] == '.') {
        const std::size_t fraction = skip_digits(text, at + 1);
        digits = digits || fraction > at + 1;
        at = fraction;
    }
    if (!digits)
        return 0;
    if (decimal && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && is_sign(text[exponent]))
            ++exponent;
        const std::size_t end = skip_digits(text, exponent);
        // An exponent without digits is not part of the number: "2em" has length 1 and "1e+5" has
        // length 4.
        if (end > exponent)
            at = end;
    }
    return at;
}

Reading read_decimal(std::string_view text, double &value)
{
    return read_plain(text, value);
}

std::size_t scan_signed(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t &value)
{
    const std::size_t start = leading_blanks(text);
    // Without decimals the scan stops at a point: " 12.5" yields 12 and returns 3, blank included.
    // Zero means failure, as a success uses at least one digit.
    const std::size_t length = leading_number_length(text.substr(start), false);
    if (length == 0 || !read_signed(text.substr(start, length), min, max, value))
        return 0;
    return start + length;
}

std::size_t scan_decimal(std::string_view text, double &value)
{
    const std::size_t start = leading_blanks(text);
    const std::size_t length = leading_number_length(text.substr(start), true);
    // A number's form is not enough: "1e400" is recognised but not finite, so this returns 0 and
    // leaves value alone.
    if (length == 0 || read_decimal(text.substr(start, length), value) != Reading::number)
        return 0;
    return start + length;
}

Reading read_decimal(std::string_view text, float &value)
{
    double read = 0.0;
    const Reading reading = read_plain(text, read);
    if (reading != Reading::number)
        return reading;
    // Checked in double, before the conversion, because a value beyond float's range cannot be
    // narrowed meaningfully. Values too small for a float pass and may become 0.
    if (std::fabs(read) > double(FLT_MAX))
        return Reading::not_finite;
    value = float(read);
    return Reading::number;
}

bool read_signed(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t &value, Base base)
{
    constexpr std::uint64_t kHighest = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    bool negative = false;
    std::uint64_t magnitude = 0;
    // The negative side reaches one further: 9223372036854775808 is accepted with a minus and
    // refused without. That one magnitude has no positive int64_t, so it is mapped to the minimum
    // directly below instead of being negated.
    if (!read_magnitude(text, base, negative, magnitude) || magnitude > kHighest + (negative ? 1u : 0u))
        return false;
    // The range is checked on the full number; only then is it converted.
    const std::int64_t read = !negative ? std::int64_t(magnitude)
                              : magnitude == kHighest + 1u ? std::numeric_limits<std::int64_t>::min()
                                                           : -std::int64_t(magnitude);
    if (read < min || read > max)
        return false;
    value = read;
    return true;
}

bool read_unsigned(std::string_view text, std::uint64_t min, std::uint64_t max, std::uint64_t &value, Base base)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    // "-0" is accepted as zero; other negative numbers are refused rather than wrapped to large
    // values.
    if (!read_magnitude(text, base, negative, magnitude) || (negative && magnitude != 0) || magnitude < min
        || magnitude > max)
        return false;
    value = magnitude;
    return true;
}

bool read_decimal_in(std::string_view text, double min, double max, const Field &field, double &value,
                     std::string &error)
{
    return read_decimal_within(text, min, max, field, value, error);
}

bool read_decimal_in(std::string_view text, float min, float max, const Field &field, float &value,
                     std::string &error)
{
    return read_decimal_within(text, min, max, field, value, error);
}

bool read_signed_in(std::string_view text, std::int64_t min, std::int64_t max, const Field &field,
                    std::int64_t &value, std::string &error, Base base)
{
    // error is touched only on failure. The message gives the range alike for malformed text and
    // for a number outside it.
    if (read_signed(text, min, max, value, base))
        return true;
    error = message(text, field, wanted_whole(min, max));
    return false;
}

bool read_unsigned_in(std::string_view text, std::uint64_t min, std::uint64_t max, const Field &field,
                      std::uint64_t &value, std::string &error, Base base)
{
    if (read_unsigned(text, min, max, value, base))
        return true;
    // The range is worded in decimal even when base is hexadecimal.
    error = message(text, field, wanted_whole(min, max));
    return false;
}

} // namespace numbertext
