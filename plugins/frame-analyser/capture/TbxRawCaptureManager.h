#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class CommRequest;
class TbxRegItem;

namespace TbxFrame {

class TbxCapRAWInst;

// The plug-in's one "Capture Raw" request (command 102 at 0xff093000): fills it from a capture
// instance, receives the frames one package at a time, stores them into the instance and tells it
// how the capture ended. Built when the plug-in loads; lives in the GUI thread.
class TbxRawCaptureManager : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned COMMAND = 102;
    static constexpr unsigned ADDRESS = 0xff093000u;
    static constexpr unsigned SEND_INTERVAL = 140000;

    TbxRawCaptureManager();
    ~TbxRawCaptureManager() override;

    static TbxRawCaptureManager *GetInstance();

    // Builds the request once and looks up the pipe item of the loaded table.
    bool Initialize();
    bool StartCapture(TbxCapRAWInst *inst);
    // Cancels a capture in flight and waits for its end, at most as long as the request can take.
    void Release();
    QString GetLastError() const { return m_lastError; }
    CommRequest *GetRequest() const { return m_request.get(); }

public slots:
    void OnCommRequestFinish();
    void OnSaveFinish();

private:
    void EndCapture(int result);

    int m_received = 0;
    bool m_captureFailed = false;
    QPointer<TbxCapRAWInst> m_inst;
    std::unique_ptr<CommRequest> m_request;
    QString m_lastError;
    TbxRegItem *m_pipeItem = nullptr;
};

} // namespace TbxFrame
