#pragma once

// The order of frame file names in folder listings.

#include <string>

namespace panocalib {

// Character by character from the front: non-digits order before digits, two non-digits compare
// by their upper-case forms, two digits by value, one digit at a time (so "x10" orders before
// "x9"); a name that is a proper beginning of the other orders first. Equal names are not less.
bool file_name_less(const std::string &x, const std::string &y);

} // namespace panocalib
