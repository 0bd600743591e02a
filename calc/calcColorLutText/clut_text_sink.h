#pragma once

/* Formatted output of the CLUT texts (internal): a stream that remembers a failed write, and
 * the run of "%11u" words of the packed layouts. */

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace clut {

class TextSink {
public:
    explicit TextSink(FILE *stream) : stream_(stream) {}

    /* Writes unless an earlier write failed. */
    void Print(const char *format, ...) __attribute__((format(printf, 2, 3)));
    /* True when every write succeeded and the stream reports no error. */
    bool Ok() const;

private:
    FILE *stream_;
    bool failed_ = false;
};

/* Nine words to a line, each followed by a comma. In the sensor-configuration form the last
 * word has neither comma nor line break. */
class WordList {
public:
    enum class Form { Plain, SensorConfig };

    WordList(TextSink &sink, size_t total, Form form) : sink_(sink), total_(total), form_(form) {}

    void Add(uint32_t word);

private:
    TextSink &sink_;
    const size_t total_;
    const Form form_;
    size_t written_ = 0;
};

/* A signed 16-bit gain widened to 32 bits, as "%11u" prints it. */
inline unsigned int WidenedGain(int16_t gain)
{
    return static_cast<unsigned int>(static_cast<int32_t>(gain));
}

} // namespace clut
