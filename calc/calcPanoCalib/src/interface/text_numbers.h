#pragma once

// Tokens and leading numbers of the calibration texts.

#include <string>
#include <string_view>
#include <vector>

namespace panocalib {

// The whitespace-separated tokens of line (blanks, tabs, carriage returns and the other
// characters of isspace in the C locale).
std::vector<std::string_view> split_tokens(std::string_view line);

// The decimal number at the start of text: an optional sign and digits, with a decimal point
// and an exponent for the floating-point form; the rest of text is ignored. Text that does not
// begin with a number reads as 0. Independent of the process's locale. A floating-point value
// too large for a double reads as infinity, an integer outside int as the nearest int.
double leading_double(std::string_view text);
int leading_int(std::string_view text);
// text as one finite decimal number (stitchcommon::read_finite_number). A text that begins with
// a number but is not one ("800abc", "0x40", "1,400.5", "1e999") reads as not-a-number, so that
// a finiteness check refuses it; a text without a leading number reads as leading_double does.
double whole_number_or_nan(std::string_view text);
// True when text begins with a decimal number that leading_double reads.
bool begins_with_number(std::string_view text);

// value truncated toward zero, held within int's range (not-a-number gives 0).
int truncate_to_int(double value);

// The lines of a text file, without their line feeds and without the carriage return of a
// CR LF line end. Returns false when the file cannot be opened.
bool read_text_lines(const std::string &path, std::vector<std::string> &lines);

// The bytes of a file; false when it cannot be opened, is no regular file (a folder, a pipe, a
// device) or holds more than 64 MiB.
bool read_text_file(const std::string &path, std::string &bytes);
// The lines of text as read_text_lines gives those of a file.
std::vector<std::string> split_text_lines(std::string_view text);

} // namespace panocalib
