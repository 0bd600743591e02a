#pragma once

#include "comm/CommRequest.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace TbxGrab {

class TbxCapRAWInst;

// The process-wide request side of RAW capture: sends command 102 to 0xff093000 for a capture
// instance, receives its frames package by package (a large transfer), checks and unpacks each
// into the instance and lets the board send the next one only when the agent has saved the last
// (the read-enable hand-shake). Lives in the GUI thread; built and destroyed by a Scope.
class TbxRawCaptureManager : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned COMMAND = 102;
    static constexpr unsigned ADDRESS = 0xff093000u;

    // The manager while a Scope exists, else null.
    static TbxRawCaptureManager *GetInstance();

    // Builds the manager when the first scope opens and destroys it when the last one closes (the
    // component holds one for the plug-in's life, tests one for theirs). GUI thread.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };

    // Queues the request for the instance; false with the last error set when it is not queued.
    bool CaptureRaw(TbxCapRAWInst *inst);
    void Cancel();
    QString GetLastError() const;
    // The request, null before the first capture.
    CommRequest *GetRequest() const { return m_request.get(); }

public slots:
    void OnCommRequestFinish();
    void OnSaveFinish();

private:
    TbxRawCaptureManager();
    ~TbxRawCaptureManager() override;

    QPointer<TbxCapRAWInst> m_inst;
    std::unique_ptr<CommRequest> m_request;
    QString m_lastError;
    bool m_active = false; // a queued capture whose end has not been handed on yet
};

} // namespace TbxGrab
