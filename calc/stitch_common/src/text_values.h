#pragma once

// Numbers read from calibration texts as a classic-locale stream reads them: the longest
// leading number is taken and the rest ignored; a text that does not start with a number
// stores 0; an empty text stores nothing; an integer beyond its range stores the nearest limit.

#include <string>

namespace stitchcommon {

// True when text began with a number in the target's range (an empty text, one that holds no
// number and one beyond the range give false).
bool read_value(const std::string &text, double &target);
void read_value(const std::string &text, float &target);
void read_value(const std::string &text, int &target);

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

// Splits text at blanks, tabs, carriage returns, vertical tabs and form feeds.
template <typename Visit>
void for_each_token(const std::string &text, Visit visit)
{
    static const char *const kSpace = " \t\r\v\f";
    std::string::size_type start = text.find_first_not_of(kSpace);
    while (start != std::string::npos) {
        const std::string::size_type end = text.find_first_of(kSpace, start);
        if (!visit(text.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            return;
        start = end == std::string::npos ? end : text.find_first_not_of(kSpace, end);
    }
}

} // namespace stitchcommon
