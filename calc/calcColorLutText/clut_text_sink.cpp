/*
 * Prints through one stream until the first failed write, and counts packed words to place their
 * commas and line breaks.
 */
#include "clut_text_sink.h"

#include <cstdarg>

namespace clut {

namespace {

constexpr size_t kWordsPerLine = 9;

} // namespace

void TextSink::Print(const char *format, ...)
{
    if (failed_)
        return;
    va_list args;
    va_start(args, format);
    if (vfprintf(stream_, format, args) < 0)
        failed_ = true;
    va_end(args);
}

bool TextSink::Ok() const
{
    return !failed_ && !ferror(stream_);
}

void WordList::Add(uint32_t word)
{
    ++written_;
    // Right only if total_ equals the number of Add calls. 4913 words end eight into a line, so no
    // break follows.
    const bool last = written_ == total_;
    if (last && form_ == Form::SensorConfig) {
        sink_.Print("%11u", static_cast<unsigned int>(word));
        return;
    }
    sink_.Print("%11u,", static_cast<unsigned int>(word));
    if (written_ % kWordsPerLine == 0)
        sink_.Print("\n");
}

} // namespace clut
