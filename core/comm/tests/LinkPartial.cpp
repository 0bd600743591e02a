// Eight of the nine back-end functions ("Close" is missing).

#include <QString>
#include <QtGlobal>

#define PARTIAL_EXPORT extern "C" __attribute__((visibility("default")))

PARTIAL_EXPORT QString GetName() { return QStringLiteral("Partial"); }
PARTIAL_EXPORT int OpenWithParam(const QString &, unsigned int) { return 1; }
PARTIAL_EXPORT quint64 CreateConnection(unsigned int) { return 1; }
PARTIAL_EXPORT int Read(quint64, unsigned char *, qint64) { return 0; }
PARTIAL_EXPORT qint64 Write(quint64, const unsigned char *, qint64 length) { return length; }
PARTIAL_EXPORT qint64 ReleaseConnection(quint64) { return 1; }
PARTIAL_EXPORT QString GetConnectionString() { return QString(); }
PARTIAL_EXPORT QString GetErrorString() { return QString(); }
