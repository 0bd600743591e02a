#pragma once

#include "OrbExport.h"

#include <QObject>

// Base of every board request.
class ORB_FRAMEWORK_EXPORT OrbCommRequest : public QObject
{
    Q_OBJECT

public:
    // 0: new request; 1: handed to a communication interface. Further values
    // belong to the deriving request class.
    enum State : qint32 {
        STATE_IDLE = 0,
        STATE_QUEUED = 1,
    };

    OrbCommRequest();
    ~OrbCommRequest() override;

    // Stores a changed state and emits requestStateChanged in the caller's thread.
    void SetState(State newState);

    // Hooks of a request class; the framework itself calls none of them.
    virtual void OnPrepare() = 0;
    virtual qint32 OnEncode() = 0;
    virtual qint32 OnDecode() = 0;
    virtual qint32 OnSend() = 0;
    virtual qint32 OnReceive() = 0;

signals:
    void requestStateChanged();

protected:
    State state = STATE_IDLE;
};
