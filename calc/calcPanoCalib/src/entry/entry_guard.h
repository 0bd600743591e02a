#pragma once

// The exported entry points let no exception out: whatever a call throws (OpenCV's errors, a
// missing map key, memory) ends it with -1 after one line on standard output.

#include <exception>

namespace panocalib {

// Prints "<entry>: <what>" as one line (line breaks of what become blanks).
void report_exception(const char *entry, const char *what) noexcept;

template <typename Body>
int run_guarded(const char *entry, Body &&body) noexcept
{
    try {
        return body();
    } catch (const std::exception &error) {
        report_exception(entry, error.what());
    } catch (...) {
        report_exception(entry, "unknown exception");
    }
    return -1;
}

} // namespace panocalib
