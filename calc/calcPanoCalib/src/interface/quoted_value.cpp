#include "interface/quoted_value.h"

#include <iostream>

namespace panocalib {

int parse_quoted_value(const std::string &line, std::string &value, std::size_t &length)
{
    const std::size_t open = line.find('\'');
    const std::size_t close = open == std::string::npos ? std::string::npos : line.find('\'', open + 1);
    if (close == std::string::npos) {
        std::cout << "Badly formed line: " << line << "\n";
        return 5;
    }
    value = line.substr(open + 1, close - open - 1);
    length = value.size();
    return 0;
}

int parse_quoted_value(const std::string &line, std::string &value)
{
    std::size_t length = 0;
    return parse_quoted_value(line, value, length);
}

} // namespace panocalib
