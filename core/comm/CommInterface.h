#pragma once

#include "TbxCoreExport.h"

#include "OrbLogLevel.h"
#include "comm/CommBackendApi.h"

#include <QString>

class CommRequest;

// One bound connection back-end: the nine entry points of one library.
class TBXCORE_EXPORT CommInterface
{
public:
    explicit CommInterface(const QString &dllPath);
    // A copy refers to the same library and the same bound entry points.
    CommInterface(const CommInterface &other);
    CommInterface &operator=(const CommInterface &other);
    virtual ~CommInterface();

    bool LoadInterface();
    bool IsLoaded() const;
    QString GetDllPath() const;

    QString GetName() const;
    QString GetConnectionString() const;
    QString GetErrorString() const;

    int InitInterface(const QString &text, unsigned number);
    quint64 CreateConnection(unsigned allowance);
    // Reads exactly length bytes unless the link stays silent: returns the
    // bytes read, or the back-end's result (0 or negative) after four empty reads.
    qint64 ReadData(quint64 handle, unsigned char *buffer, qint64 length);
    // What a read has put into the buffer, also when it gave up: the bytes from the buffer's
    // start and, when asked for, their byte sum, added up as they arrive.
    struct ReadProgress {
        bool summing = false;
        qint64 bytes = 0;
        quint32 sum = 0;
    };
    qint64 ReadData(quint64 handle, unsigned char *buffer, qint64 length, ReadProgress &progress);
    // Writes length bytes; returns the bytes written.
    qint64 WriteData(quint64 handle, const unsigned char *bytes, qint64 length);
    qint64 ReleaseConnection(quint64 handle);
    int ReleaseInterface();

    // One line of the communication log: "[name connection] [request] [LEVEL] text\n".
    void AddCommLog(CommRequest &request, const QString &text, OrbLogLevel level);

    bool operator==(const CommInterface &other) const;

private:
    QString m_dllPath;
    bool m_loaded = false;
    CommBackendApi::GetNameFn m_getName = nullptr;
    CommBackendApi::OpenWithParamFn m_openWithParam = nullptr;
    CommBackendApi::CreateConnectionFn m_createConnection = nullptr;
    CommBackendApi::ReadFn m_read = nullptr;
    CommBackendApi::WriteFn m_write = nullptr;
    CommBackendApi::ReleaseConnectionFn m_releaseConnection = nullptr;
    CommBackendApi::CloseFn m_close = nullptr;
    CommBackendApi::GetConnectionStringFn m_getConnectionString = nullptr;
    CommBackendApi::GetErrorStringFn m_getErrorString = nullptr;
};
