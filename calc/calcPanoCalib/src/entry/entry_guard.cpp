/*
 * Squeezes an exception's text onto one line of standard output from inside a catch handler, where
 * a second exception must not escape.
 */
#include "entry/entry_guard.h"

#include <cstdio>
#include <string>

namespace panocalib {

void report_exception(const char *entry, const char *what) noexcept
{
    try {
        std::string line = std::string(entry) + ": " + (what != nullptr ? what : "");
        // Trailing breaks go before inner ones become blanks: "bad\nfile\n" prints as "bad file".
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        for (char &c : line)
            if (c == '\n' || c == '\r')
                c = ' ';
        std::printf("%s\n", line.c_str());
    } catch (...) {
        std::printf("%s: exception\n", entry);
    }
    std::fflush(stdout);
}

} // namespace panocalib
