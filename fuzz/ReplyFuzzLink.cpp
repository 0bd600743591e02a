// An in-process connection back-end for the reply fuzz target: accepts every write and
// answers reads from the bytes handed to SetReply, at most a chunk per read, and with a
// chosen result once they are used up.

#include "comm/CommBackendApi.h"
#include "comm/TbxProtocol.h"

#include <QString>

#include <cstring>

#define LINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const unsigned char *g_bytes = nullptr;
qint64 g_size = 0;
qint64 g_position = 0;
int g_chunk = 0;
int g_endResult = 0;
bool g_serialName = false;

} // namespace

// The reply of the next connection. chunk 0 hands out as much as asked for; endResult is
// what a read returns after the last byte (0: nothing arrived, -1: a read error).
LINK_EXPORT void SetReply(const unsigned char *bytes, qint64 size, int chunk, int endResult, int serialName)
{
    g_bytes = bytes;
    g_size = size;
    g_position = 0;
    g_chunk = chunk;
    g_endResult = endResult;
    g_serialName = serialName != 0;
}

LINK_EXPORT QString GetName() { return g_serialName ? QString::fromLatin1(TbxProtocol::BACKEND_SERIAL_PORT) : QStringLiteral("Fuzz"); }

LINK_EXPORT int OpenWithParam(const QString &, unsigned int) { return 1; }

// The serial back-end's handle is always 1; others differ.
LINK_EXPORT quint64 CreateConnection(unsigned int) { return g_serialName ? 1 : 2; }

LINK_EXPORT int Read(quint64, unsigned char *buffer, qint64 length)
{
    if (!buffer || length <= 0)
        return 0;
    if (g_position >= g_size)
        return g_endResult;
    qint64 n = qMin(length, g_size - g_position);
    if (g_chunk > 0)
        n = qMin<qint64>(n, g_chunk);
    std::memcpy(buffer, g_bytes + g_position, size_t(n));
    g_position += n;
    return int(n);
}

LINK_EXPORT qint64 Write(quint64, const unsigned char *, qint64 length) { return length; }

LINK_EXPORT qint64 ReleaseConnection(quint64) { return 1; }

LINK_EXPORT int Close() { return 1; }

LINK_EXPORT QString GetConnectionString() { return QStringLiteral("fuzz"); }

LINK_EXPORT QString GetErrorString() { return QStringLiteral("No data."); }
