/*
 * Creates, classifies and ends the read requests of the captures. A request comes from
 * NewCaptureRequest and is ended through DisposeRequest, which relies on CancelAndWait to learn
 * whether deleting it is possible. The send interval is the state shared here, kept in an atomic
 * so that threads can read and set it without a lock.
 */
#include "common/CaptureRequest.h"

#include "util/TbxLogger.h"

#include <QtEndian>

#include <atomic>

namespace TbxGrab {

namespace {

constexpr unsigned DEFAULT_SEND_INTERVAL_MS = 140000;

std::atomic<unsigned> g_sendInterval{DEFAULT_SEND_INTERVAL_MS};

} // namespace

RequestNotice ClassifyNotice(const CommRequest &request)
{
    // Idle is tested first, so an ended request is Final whatever its read-enable flag says; Stale
    // remains for one that is busy with read-enable on.
    if (request.GetState() == CommRequest::STATE_IDLE)
        return RequestNotice::Final;
    if (!request.IsReadEnable())
        return RequestNotice::Intermediate;
    return RequestNotice::Stale;
}

unsigned CaptureSendInterval() { return g_sendInterval.load(); }

// 0 brings back the default of 140000 ms.
void SetCaptureSendInterval(unsigned ms) { g_sendInterval.store(ms == 0 ? DEFAULT_SEND_INTERVAL_MS : ms); }

std::unique_ptr<CommRequest> NewCaptureRequest(unsigned command, const QString &description, QObject *receiver,
                                               const char *slot)
{
    auto request = std::make_unique<CommRequest>(CommRequest::TYPE_READ, nullptr, false, true);
    request->SetCmdCode(command);
    request->SetDescription(description);
    QObject::connect(request.get(), SIGNAL(requestStateChanged()), receiver, slot);
    return request;
}

void PutParamU32(CommRequest &request, unsigned offset, quint32 value)
{
    uchar bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    request.SetParameter(offset, bytes, 4);
}

bool CancelAndWait(CommRequest &request)
{
    if (request.GetState() == CommRequest::STATE_IDLE)
        return true;
    request.SetCanceled(true);
    return request.WaitIdle();
}

void DisposeRequest(std::unique_ptr<CommRequest> &request)
{
    if (!request)
        return;
    if (CancelAndWait(*request)) {
        request.reset();
        return;
    }
    TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("The capture request \"%1\" did not end in time; "
                                                                   "it is left to the link.\n")
                                                        .arg(request->GetDescription()));
    // Gives up ownership without deleting, so the caller's pointer is null on this path too; the
    // description had to be read before.
    request.release();
}

} // namespace TbxGrab
