/*
 * Runs a printing callback on an in-memory stream and hands its bytes over only on success.
 */
#include "util/TbxMemoryStream.h"

#include <cstdlib>
#include <limits>

bool TbxMemoryStream::Capture(const std::function<bool(std::FILE *)> &print, QByteArray &bytes)
{
    char *buffer = nullptr;
    size_t size = 0;
    std::FILE *stream = open_memstream(&buffer, &size);
    if (!stream)
        return false;
    const bool printed = print(stream);
    // Closing flushes the stream and sets buffer and size finally, so both are read afterwards.
    const bool closed = std::fclose(stream) == 0;
    const bool ok = printed && closed && buffer && size <= size_t(std::numeric_limits<int>::max());
    if (ok)
        bytes = QByteArray(buffer, int(size));
    std::free(buffer);
    return ok;
}
