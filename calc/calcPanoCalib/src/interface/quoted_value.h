#pragma once

// Quoted values of the calibration job configuration.

#include <cstddef>
#include <string>

namespace panocalib {

// Stores the text between the first two single quotes of line in value and its length in
// length, and returns 0. With fewer than two quotes it prints "Badly formed line: " and the line,
// leaves value and length unchanged and returns 5.
int parse_quoted_value(const std::string &line, std::string &value, std::size_t &length);

// The text between the first two single quotes of line, without a message; false (value
// unchanged) with fewer than two quotes.
bool quoted_text(const std::string &line, std::string &value);

// The same without the length.
int parse_quoted_value(const std::string &line, std::string &value);

} // namespace panocalib
