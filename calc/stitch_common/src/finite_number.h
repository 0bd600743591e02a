#pragma once

// Numbers that a user's file or field gives, each read as a whole text: blanks around the
// number, an optional sign and decimal digits (with a decimal point and an exponent for the
// floating-point forms). Every other text is refused: an empty text, "nan", "inf", "infinity"
// and their other spellings, hexadecimal forms, a number followed by other characters, and a
// number beyond the range of its type. Independent of the process's locale. A refused text
// leaves the target as it was.

#include <cstddef>
#include <string_view>

namespace stitchcommon {

// The length of the decimal number at the very start of text (no blanks before it): an optional
// sign and digits, with a decimal point and an exponent for the floating-point form; an exponent
// without digits is not part of it. 0 when text does not begin with one.
std::size_t leading_number_length(std::string_view text, bool floating);

bool read_finite_number(std::string_view text, double &target);
// As for double; beyond the range of a float is refused.
bool read_finite_number(std::string_view text, float &target);
// Decimal digits only, within the range of int.
bool read_whole_number(std::string_view text, int &target);

} // namespace stitchcommon
