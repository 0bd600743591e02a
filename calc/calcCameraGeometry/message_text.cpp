/*
 * Formats printf-style text into a caller's fixed-size buffer, cutting what does not fit. Write
 * empties the buffer first, while Append continues at the existing terminator. Both pass their
 * arguments to AppendFormatted, which returns true only when the whole text went in.
 */
#include "message_text.h"

#include "boundscheck.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace camgeom {

MessageText::MessageText(char *buffer, size_t size) : m_buffer(buffer), m_size(size) {}

bool MessageText::Write(const char *format, ...)
{
    if (m_buffer == nullptr || m_size == 0)
        return false;
    m_buffer[0] = '\0';
    va_list args;
    va_start(args, format);
    const bool fitted = AppendFormatted(format, args);
    va_end(args);
    return fitted;
}

bool MessageText::Append(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const bool fitted = AppendFormatted(format, args);
    va_end(args);
    return fitted;
}

bool MessageText::AppendFormatted(const char *format, va_list args)
{
    if (m_buffer == nullptr || m_size == 0)
        return false;
    size_t used = strnlen(m_buffer, m_size);
    if (used == m_size) { // no terminator inside the field: keep what fits
        used = m_size - 1;
        m_buffer[used] = '\0';
    }
    // The measuring pass consumes its va_list, so it gets a copy and args stays valid for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    const int needed = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0)
        return false;
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    vsnprintf(&text[0], text.size(), format, args);
    // One byte stays reserved for the terminator: with m_size 8 and used 5, room is 2, so a
    // 4-character text is cut to 2 and the result is false.
    const size_t room = m_size - 1 - used;
    const size_t count = static_cast<size_t>(needed) < room ? static_cast<size_t>(needed) : room;
    if (count > 0 && memcpy_s(m_buffer + used, m_size - used, text.data(), count) != 0)
        return false;
    m_buffer[used + count] = '\0';
    return count == static_cast<size_t>(needed);
}

} // namespace camgeom
