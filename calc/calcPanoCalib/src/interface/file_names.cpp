/*
 * Orders two file names in a single pass that the first differing character decides, with letter
 * case ignored.
 */
#include "interface/file_names.h"

#include <cctype>

namespace panocalib {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

int upper(char c)
{
    // The cast keeps bytes above 127 from reaching toupper as negative values, which is undefined
    // behaviour.
    return std::toupper(static_cast<unsigned char>(c));
}

} // namespace

bool file_name_less(const std::string &x, const std::string &y)
{
    std::size_t i = 0;
    for (;; ++i) {
        // Both ended together means equal, hence false, as a strict ordering for sorting requires.
        if (i == x.size())
            return i != y.size();
        if (i == y.size())
            return false;
        const char p = x[i], q = y[i];
        if (!is_digit(p)) {
            if (is_digit(q))
                return true;
            if (upper(p) != upper(q))
                return upper(p) < upper(q);
        } else {
            if (!is_digit(q))
                return false;
            if (p != q)
                return p < q;
        }
    }
}

} // namespace panocalib
