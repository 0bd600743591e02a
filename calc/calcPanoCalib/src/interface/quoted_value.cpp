/*
 * Finds the text between the first two single quotes of a configuration line; the parse functions
 * add a console message and error code 5 when there is none.
 */
#include "interface/quoted_value.h"

#include <iostream>

namespace panocalib {

bool quoted_text(const std::string &line, std::string &value)
{
    const std::size_t open = line.find('\'');
    const std::size_t close = open == std::string::npos ? std::string::npos : line.find('\'', open + 1);
    if (close == std::string::npos)
        return false;
    // For a='xy' open is 2 and close is 5, so two characters are taken; '' succeeds with an empty
    // value.
    value = line.substr(open + 1, close - open - 1);
    return true;
}

int parse_quoted_value(const std::string &line, std::string &value, std::size_t &length)
{
    if (!quoted_text(line, value)) {
        std::cout << "Badly formed line: " << line << "\n";
        return 5;
    }
    length = value.size();
    return 0;
}

int parse_quoted_value(const std::string &line, std::string &value)
{
    std::size_t length = 0;
    return parse_quoted_value(line, value, length);
}

} // namespace panocalib
