/*
 * Keeps one fixed-size text per thread; setting, clearing and copying all act on the calling
 * thread's buffer, which needs no lock.
 */
#include "last_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace stitchcommon {

namespace {
thread_local char g_last_error[kLastErrorSize] = {};
}

void set_last_error(const char *format, ...)
{
    // Formatting into a local buffer lets an argument point at the current text, and a failed
    // format leaves that text unchanged.
    char text[kLastErrorSize];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (written < 0)
        return;
    std::memcpy(g_last_error, text, sizeof text);
}

void clear_last_error()
{
    g_last_error[0] = '\0';
}

const char *last_error()
{
    return g_last_error;
}

bool copy_last_error(char *buffer)
{
    if (!buffer)
        return false;
    std::memcpy(buffer, g_last_error, kLastErrorSize);
    return true;
}

} // namespace stitchcommon
