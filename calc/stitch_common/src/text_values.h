#pragma once

// Numbers read from calibration texts, each value text whole: blanks around an optional sign and
// decimal digits (a decimal point and an exponent for the floating-point forms). A text with
// anything else (a number followed by junk, "nan", "inf", hexadecimal, a thousands separator), an
// empty text and a number beyond the target's range are refused and leave the target as it was.

#include <string>

namespace stitchcommon {

// True when text is a number in the target's range.
bool read_value(const std::string &text, double &target);
bool read_value(const std::string &text, float &target);
bool read_value(const std::string &text, int &target);

// The fault of a zero byte inside a calibration text, empty when it holds none: zero bytes may
// only follow the text, as the padding of a text buffer.
std::string zero_byte_fault(const std::string &text);

// Calls visit with every line of text, split at line feeds (a last line without one is a
// line, a line feed at the very end adds none); stops when visit returns false.
template <typename Visit>
void for_each_line(const std::string &text, Visit visit)
{
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (!visit(text.substr(start, end - start)))
            return;
        start = end + 1;
    }
}

// Splits text at blanks, tabs, carriage returns, vertical tabs, form feeds and zero bytes (the
// padding of a text buffer).
template <typename Visit>
void for_each_token(const std::string &text, Visit visit)
{
    static const std::string kSpace(" \t\r\v\f\0", 6);
    std::string::size_type start = text.find_first_not_of(kSpace);
    while (start != std::string::npos) {
        const std::string::size_type end = text.find_first_of(kSpace, start);
        if (!visit(text.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            return;
        start = end == std::string::npos ? end : text.find_first_not_of(kSpace, end);
    }
}

} // namespace stitchcommon
