#pragma once

// The one reader of numbers in text, for the core and the calculation libraries alike (no Qt,
// independent of the process's locale). A number is taken only as a whole text in its plain
// form, blanks around it allowed: an optional sign and decimal digits, with a decimal point and
// an exponent for the decimal forms; hexadecimal digits, with or without "0x", for the whole
// numbers of base 16. Everything else is refused: an empty text, every spelling of a value that
// is not finite ("nan", "-nan", "NaN(0x1)", "inf", "infinity", "1.#INF"), hexadecimal floats, a
// number followed by other characters, and a number beyond the range asked for. A refused text
// leaves the target as it was.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace numbertext {

enum class Reading { number, not_a_number, not_finite };
// hexadecimal takes its digits with or without "0x"; prefixed is hexadecimal after "0x", else decimal.
enum class Base { decimal = 10, hexadecimal = 16, prefixed = 0 };

// Where a number comes from, for the message: the field's name, and for a number of a file the
// file's path and its line (from 1; 0 for none).
struct Field
{
    Field(std::string_view fieldName = {}, std::string_view filePath = {}, int fileLine = 0)
        : name(fieldName), file(filePath), line(fileLine)
    {
    }
    std::string_view name;
    std::string_view file;
    int line;
};

// The text without the blanks (space, tab, CR, LF, VT, FF) around it.
std::string_view trimmed(std::string_view text);

// The length of the decimal number at the very start of text (no blanks before it): an optional
// sign and digits, with a decimal point and an exponent for the decimal form; an exponent without
// digits is not part of it. 0 when text does not begin with one.
std::size_t leading_number_length(std::string_view text, bool decimal);

// A decimal: value gets the number for Reading::number and is left as it was otherwise. A value
// beyond the type's range, and every spelling of one that is not finite, is not_finite; a decimal
// too small for the type reads as 0, its nearest value.
Reading read_decimal(std::string_view text, double &value);
Reading read_decimal(std::string_view text, float &value);

// A whole number in min..max, its range checked on the full number before it is converted.
bool read_signed(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t &value,
                 Base base = Base::decimal);
bool read_unsigned(std::string_view text, std::uint64_t min, std::uint64_t max, std::uint64_t &value,
                   Base base = Base::decimal);

// The number at the start of text as a C scan ("%d", "%lf") takes it: blanks before it skipped,
// the text after it left. The length of the blanks and the number, or 0, value as it was, when
// text does not begin with a decimal number within min..max (a finite one for scan_decimal).
std::size_t scan_signed(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t &value);
std::size_t scan_decimal(std::string_view text, double &value);

// A whole number of the full range of T (any integral type but bool).
template <typename T>
bool read_whole(std::string_view text, T &value, Base base = Base::decimal)
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "a whole number of an integral type");
    using Limits = std::numeric_limits<T>;
    if constexpr (std::is_signed_v<T>) {
        std::int64_t read = 0;
        if (!read_signed(text, Limits::min(), Limits::max(), read, base))
            return false;
        value = T(read);
    } else {
        std::uint64_t read = 0;
        if (!read_unsigned(text, 0, Limits::max(), read, base))
            return false;
        value = T(read);
    }
    return true;
}

// The ranged forms: true with the value when text is a number within min..max; otherwise false,
// value as it was, and error holds the message naming the field, its file and line, the text and
// the range ("<file>, line <n>, <field>: \"<text>\" is not a number from <min> to <max>.").
bool read_decimal_in(std::string_view text, double min, double max, const Field &field, double &value,
                     std::string &error);
bool read_decimal_in(std::string_view text, float min, float max, const Field &field, float &value,
                     std::string &error);
bool read_signed_in(std::string_view text, std::int64_t min, std::int64_t max, const Field &field,
                    std::int64_t &value, std::string &error, Base base = Base::decimal);
bool read_unsigned_in(std::string_view text, std::uint64_t min, std::uint64_t max, const Field &field,
                      std::uint64_t &value, std::string &error, Base base = Base::decimal);

} // namespace numbertext
