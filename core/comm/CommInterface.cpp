/*
 * Binds a connection library at run time and passes calls on to its nine entry points.
 * LoadInterface has to succeed first; until then the forwarding calls return an empty string or 0.
 * ReadData and WriteData repeat the library's partial transfers until the whole length is done or
 * the link stays silent. AddCommLog labels its lines with the bound connection's name and string.
 */
#include "comm/CommInterface.h"

#include "comm/CommRequest.h"
#include "util/TbxLogger.h"
#include "xml/TbxBitCodec.h"

#include <QElapsedTimer>
#include <QLibrary>

#include <cstdio>

namespace {

// Level names of the communication log, indexed by OrbLogLevel.
const char *const LEVEL_NAMES[4] = {"INFO", "INFO", "WARNING", "ERROR"};

// A transfer gives up after this long without progress.
constexpr qint64 NO_PROGRESS_LIMIT_MS = 29999;
// Empty reads after which ReadData gives up.
constexpr int EMPTY_READ_LIMIT = 4;

} // namespace

CommInterface::CommInterface(const QString &dllPath)
    : m_dllPath(dllPath)
{
}

CommInterface::CommInterface(const CommInterface &other) = default;
CommInterface &CommInterface::operator=(const CommInterface &other) = default;
CommInterface::~CommInterface() = default;

bool CommInterface::LoadInterface()
{
    QLibrary library(m_dllPath);
    if (!library.load()) {
        m_loaded = false;
        return false;
    }
    m_loaded = library.isLoaded();
    m_getName = reinterpret_cast<CommBackendApi::GetNameFn>(library.resolve("GetName"));
    m_openWithParam = reinterpret_cast<CommBackendApi::OpenWithParamFn>(library.resolve("OpenWithParam"));
    m_getConnectionString =
        reinterpret_cast<CommBackendApi::GetConnectionStringFn>(library.resolve("GetConnectionString"));
    m_getErrorString = reinterpret_cast<CommBackendApi::GetErrorStringFn>(library.resolve("GetErrorString"));
    m_createConnection = reinterpret_cast<CommBackendApi::CreateConnectionFn>(library.resolve("CreateConnection"));
    m_read = reinterpret_cast<CommBackendApi::ReadFn>(library.resolve("Read"));
    m_write = reinterpret_cast<CommBackendApi::WriteFn>(library.resolve("Write"));
    m_releaseConnection =
        reinterpret_cast<CommBackendApi::ReleaseConnectionFn>(library.resolve("ReleaseConnection"));
    m_close = reinterpret_cast<CommBackendApi::CloseFn>(library.resolve("Close"));
    // Binding is all or nothing: one missing name clears all nine pointers, so the forwarding
    // calls can test just their own pointer.
    if (!m_getName || !m_openWithParam || !m_getConnectionString || !m_getErrorString || !m_createConnection
        || !m_read || !m_write || !m_releaseConnection || !m_close) {
        m_getName = nullptr;
        m_openWithParam = nullptr;
        m_getConnectionString = nullptr;
        m_getErrorString = nullptr;
        m_createConnection = nullptr;
        m_read = nullptr;
        m_write = nullptr;
        m_releaseConnection = nullptr;
        m_close = nullptr;
        library.unload();
        m_loaded = false;
        return false;
    }
    // The loader object goes away without unloading: the library stays bound.
    return true;
}

bool CommInterface::IsLoaded() const { return m_loaded; }
QString CommInterface::GetDllPath() const { return m_dllPath; }

QString CommInterface::GetName() const { return m_getName ? m_getName() : QString(); }
QString CommInterface::GetConnectionString() const
{
    return m_getConnectionString ? m_getConnectionString() : QString();
}
QString CommInterface::GetErrorString() const { return m_getErrorString ? m_getErrorString() : QString(); }

int CommInterface::InitInterface(const QString &text, unsigned number)
{
    return m_openWithParam ? m_openWithParam(text, number) : 0;
}

quint64 CommInterface::CreateConnection(unsigned allowance)
{
    return m_createConnection ? m_createConnection(allowance) : 0;
}

qint64 CommInterface::ReadData(quint64 handle, unsigned char *buffer, qint64 length)
{
    // Summing is off by default, so this form spends no time on a checksum.
    ReadProgress progress;
    return ReadData(handle, buffer, length, progress);
}

qint64 CommInterface::ReadData(quint64 handle, unsigned char *buffer, qint64 length, ReadProgress &progress)
{
    // Cleared before the argument checks, so a refused call reports no bytes; summing is the
    // caller's choice and stays.
    progress.bytes = 0;
    progress.sum = 0;
    if (!m_read || !buffer || length <= 0)
        return 0;
    QElapsedTimer clock;
    clock.start();
    qint64 total = 0;
    int emptyReads = 0;
    while (total < length) {
        // Checked between reads only, so it cannot interrupt one that is waiting. Each arrival
        // restarts the clock, which limits the silence and not the whole transfer.
        if (clock.elapsed() > NO_PROGRESS_LIMIT_MS)
            return total;
        const int got = m_read(handle, buffer + total, length - total);
        if (got > 0) {
            // Summed while the bytes are still in the cache.
            if (progress.summing)
                progress.sum += TbxBitCodec::CalcCheckSum(buffer + total, quint32(got));
            total += got;
            // Updated with each portion, so the caller knows what the buffer holds even if a later
            // read fails.
            progress.bytes = total;
            clock.restart();
            continue;
        }
        // The count runs over the whole call and is not reset by arriving bytes. The result is
        // then the last read's 0 or negative value, even if data came earlier; progress.bytes
        // tells how much.
        if (++emptyReads >= EMPTY_READ_LIMIT) {
            std::printf("ReadData:nRecvThisTime %d\n", got);
            std::fflush(stdout);
            return got;
        }
    }
    return total;
}

qint64 CommInterface::WriteData(quint64 handle, const unsigned char *bytes, qint64 length)
{
    if (!m_write || !bytes || length <= 0)
        return 0;
    QElapsedTimer clock;
    clock.start();
    qint64 total = 0;
    while (total < length) {
        if (clock.elapsed() > NO_PROGRESS_LIMIT_MS)
            return total;
        // Continues after what was accepted: if 4 of 10 bytes went out, the next call offers the
        // remaining 6.
        const qint64 sent = m_write(handle, bytes + total, length - total);
        if (sent == -1)
            return total;
        // A failure is reported only as a short count, so the caller has to compare the result
        // with length.
        if (sent < 0)
            return total;
        total += sent;
        // Accepting 0 bytes is no failure: the write is tried again at once, and the clock runs on
        // towards the limit.
        if (sent != 0)
            clock.restart();
    }
    return total;
}

qint64 CommInterface::ReleaseConnection(quint64 handle)
{
    return m_releaseConnection ? m_releaseConnection(handle) : 0;
}

int CommInterface::ReleaseInterface() { return m_close ? m_close() : 0; }

void CommInterface::AddCommLog(CommRequest &request, const QString &text, OrbLogLevel level)
{
    // A level outside the known range is labelled ERROR, which keeps the index inside the table;
    // the logger still gets the level as passed.
    const int index = (level >= ORB_LOG_LOWEST && level <= ORB_LOG_ERROR) ? int(level) : int(ORB_LOG_ERROR);
    // One arg call with all the strings replaces the markers in a single pass, so a %1 inside the
    // text is printed as it is.
    const QString line = QStringLiteral("[%1 %2] [%3] [%4] %5\n")
                             .arg(GetName(), GetConnectionString(), request.GetDescription(),
                                  QLatin1String(LEVEL_NAMES[index]), text);
    TbxLogger::getInstance()->AddLog(level, line);
}

bool CommInterface::operator==(const CommInterface &other) const
{
    // Only the connection string counts, not the library path; two unbound interfaces both give an
    // empty string and are equal.
    return GetConnectionString() == other.GetConnectionString();
}
