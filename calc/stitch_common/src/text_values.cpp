#include "text_values.h"

#include <locale>
#include <sstream>

namespace stitchcommon {

namespace {

template <typename T>
bool read_number(const std::string &text, T &target)
{
    if (text.empty())
        return false;
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    T value{};
    stream >> value; // a failed read leaves 0, an overflow the nearest limit
    target = value;
    return !stream.fail();
}

} // namespace

bool read_value(const std::string &text, double &target)
{
    return read_number(text, target);
}

void read_value(const std::string &text, float &target)
{
    read_number(text, target);
}

void read_value(const std::string &text, int &target)
{
    read_number(text, target);
}

} // namespace stitchcommon
