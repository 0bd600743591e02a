#include "ThreadSignalSpy.h"

ThreadSignalSpy::ThreadSignalSpy(const QObject *sender, const char *signal) : QSignalSpy(sender, signal)
{
    if (!isValid())
        return;
    // QSignalSpy records through its first own method, connected directly; connect it anew so
    // that Qt queues the call when the emitting thread is not this one.
    const int signalIndex = sender->metaObject()->indexOfMethod(this->signal().constData());
    const int recordIndex = QObject::staticMetaObject.methodCount();
    QMetaObject::disconnect(sender, signalIndex, this, recordIndex);
    QMetaObject::connect(sender, signalIndex, this, recordIndex, Qt::AutoConnection, nullptr);
}
