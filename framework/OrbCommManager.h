#pragma once

#include "OrbCommInterface.h"
#include "OrbExport.h"

#include <QAtomicInteger>
#include <QAtomicPointer>
#include <QFuture>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>

class OrbCommRequest;

// Drives one communication interface through start, request processing and stop.
class ORB_FRAMEWORK_EXPORT OrbCommManager : public QObject
{
    Q_OBJECT

public:
    enum State : qint32 {
        STATE_STOPPED = 0,
        STATE_STARTING = 1,
        STATE_RUNNING = 2,
        STATE_STOPPING = 3,
    };

    OrbCommManager();
    ~OrbCommManager() override;

    static OrbCommManager *getInstance();

    // Stores a changed state and emits CommStateChanged(old, new).
    void SetState(State newState);
    int GetCurrentChip() const;
    void SetCurrentChipType(int chip);
    // Makes the registered interface at index the current one.
    void SetCurrentIntferface(int index);
    // Appends the interface unless it, or one of the same name, is registered,
    // and only when it agrees (CanRegister).
    void RegisterInterface(OrbCommInterface *commInterface);

    // Opens the current interface on the global thread pool (state 0 only).
    // The state moves to 1 before Start returns, so a second Start is ignored.
    void Start();
    // Closes the current interface on the global thread pool (state 2 only);
    // likewise moves the state to 3 before it returns.
    void Stop();

    // Hands requests to the running interface; otherwise logs (when log is set)
    // "Communication is not ready." and leaves them untouched.
    void ProcessRequest(OrbCommRequest *request, bool log) const;
    void ProcessRequests(QList<OrbCommRequest *> *requests, bool log) const;

signals:
    void InterfaceRegistered(OrbCommInterface *commInterface, bool first);
    void CommStateChanged(OrbCommManager::State oldState, OrbCommManager::State newState);

private:
    ORB_FRAMEWORK_HIDDEN void StartImpl();
    ORB_FRAMEWORK_HIDDEN void StopImpl();
    ORB_FRAMEWORK_HIDDEN void RunWorker(void (OrbCommManager::*job)());
    ORB_FRAMEWORK_HIDDEN bool IsReady() const;
    ORB_FRAMEWORK_HIDDEN void LogNotReady() const;

    QAtomicInteger<qint32> state {STATE_STOPPED};
    QList<OrbCommInterface *> interfaces;
    QAtomicPointer<OrbCommInterface> currentInterface {nullptr};
    int currentChipType = 0;
    // The start and stop workers not yet seen finished: the manager waits for them before it
    // goes, since they emit its signals until their last line.
    QMutex workersLock;
    QList<QFuture<void>> workers;
};

Q_DECLARE_METATYPE(OrbCommManager::State)
Q_DECLARE_METATYPE(OrbCommInterface *)
