#pragma once

#include <cstdarg>
#include <cstddef>

namespace camgeom {

/* The user's message field of a result record: a NUL-terminated text in a fixed buffer. Texts
 * that do not fit are cut at the buffer's last character and the write reports the cut. */
class MessageText
{
public:
    MessageText(char *buffer, size_t size);

    /* Replaces the text; false when the new text was cut. */
    bool Write(const char *format, ...) __attribute__((format(printf, 2, 3)));
    /* Adds to the text; false when the addition was cut. */
    bool Append(const char *format, ...) __attribute__((format(printf, 2, 3)));

private:
    bool AppendFormatted(const char *format, va_list args);

    char *m_buffer;
    size_t m_size;
};

} // namespace camgeom
