/*
 * Runs captures and stop commands as two reusable requests on the communicator. StartCapture
 * claims the idle flag, fills the request and queues it; each state change then comes back to
 * OnCommunicationEnd, which stores the packages and lets the worker read on, until Finish frees
 * the flag and reports the end. The worker waits for read permission between packages, so each
 * path that expects more must grant it. Waiting spins short event loops, because the completions
 * are delivered through this thread's queue.
 */
#include "agent/TbxSTREAMAgent.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace TbxDIS {

namespace {

// One local event loop of the waits.
void SpinOnce()
{
    // Runs events for about 10 ms, so queued completions are delivered while the caller waits
    // without a busy loop.
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

const QString kReceiveWarning = QStringLiteral(
    "An error occurred when trying to receive data. Maybe an out of memory exception occurred on the board. "
    "Please check and try agian.\r\n\r\nNow you can save the data already captured,click 'OK' to continue.");
const QString kUnexpected = QStringLiteral("Unexpected error has occurred.");

} // namespace

TbxSTREAMAgent::TbxSTREAMAgent(QWidget *parent)
    : QWidget(parent)
{
    // Queued and string-based connections can carry these enums only once they are registered
    // under the names used in the signal.
    qRegisterMetaType<TbxDIS::CapRawSavelocE>("TbxDIS::CapRawSavelocE");
    qRegisterMetaType<TbxDIS::CaptureResultE>("TbxDIS::CaptureResultE");
    m_capture = std::make_unique<CommRequest>(CommRequest::TYPE_READ, this, false, true);
    m_capture->SetCmdCode(CAPTURE_COMMAND);
    m_capture->SetDescription(QStringLiteral("Capture Stream"));
    m_capture->SetSendInterval(SEND_INTERVAL);
    m_stop = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, this, false, true);
    // Both blocks are taken once at full size; a new capture only resets their fill marks.
    m_buffers[0].Allocate(StreamBuffer::MAX_SIZE);
    m_buffers[1].Allocate(StreamBuffer::MAX_SIZE);
}

TbxSTREAMAgent::~TbxSTREAMAgent()
{
    // Cancelling alone is not enough: a worker waiting for read permission must be let go to
    // notice it. The request is deleted after the wait because the worker may still be using it.
    m_capture->SetCanceled(true);
    m_capture->SetReadEnable(true);
    WaitRequestIdle(*m_capture);
    m_capture.reset();
    WaitRequestIdle(*m_stop);
    m_stop.reset();
}

void TbxSTREAMAgent::WaitRequestIdle(CommRequest &request)
{
    QElapsedTimer clock;
    clock.start();
    const int limit = request.CompletionLimitMs();
    while (request.GetState() != CommRequest::STATE_IDLE && clock.elapsed() < limit)
        SpinOnce();
}

bool TbxSTREAMAgent::StartCapture(const StreamCaptureParam &param)
{
    bool idle = true;
    // Test and claim are one atomic step, so two starts cannot both get through. Each later exit
    // without a queued request has to set the flag back, or no capture could start again.
    if (!m_idle.compare_exchange_strong(idle, false))
        return true;
    Communicator *comm = Communicator::GetInstance();
    if (!comm) {
        m_idle = true;
        return false;
    }
    // Removes the link of an earlier capture first. Connecting again without this would call the
    // slot twice for each change and count packages twice.
    disconnect(m_capture.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationEnd()));
    m_remaining = 0;
    m_pendingFailure.clear();
    m_buffers[0].Reset();
    m_buffers[1].Reset();

    m_capture->SetDescription(QStringLiteral("Capture DIS Debug"));
    m_capture->SetAddress(STREAM_ADDRESS);
    m_capture->SetCmdCode(CAPTURE_COMMAND);
    m_capture->paramOffset = 0;
    // Each value is read once, so the frame count sent to the board and the one given to
    // SetFrameCnt agree even if param changes meanwhile. Words go out lowest byte first: interval
    // 100 becomes 64 00 00 00 in hexadecimal.
    const quint32 words[3] = {param.interval.load(), param.frameCount.load(), param.viPipe.load()};
    for (quint32 word : words) {
        const unsigned char bytes[4] = {uchar(word), uchar(word >> 8), uchar(word >> 16), uchar(word >> 24)};
        m_capture->AppendParameter(bytes, 4);
    }
    m_capture->SetFrameCnt(words[1]);
    m_capture->SetCanceled(false);
    m_capture->SetReadEnable(true);
    m_capture->SetBeLarge(true);

    connect(m_capture.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationEnd()));
    if (!comm->AddRequest(m_capture.get())) {
        disconnect(m_capture.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationEnd()));
        m_lastError = comm->GetLaseErrorMessage();
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("The capture request could not be queued.");
        m_idle = true;
        return false;
    }
    return true;
}

void TbxSTREAMAgent::Finish(CapRawSavelocE save, CaptureResultE result)
{
    // The flag is freed before the signal, so a slot connected directly can start the next capture
    // at once.
    m_idle = true;
    emit TbxStreamCaptureEnd(save, result);
}

void TbxSTREAMAgent::FinishBuffers(CaptureResultE result)
{
    // A noted failure outranks the result passed in. When the agent itself cancels a capture that
    // announced 3 packages, the request reports a cancel, but listeners get CAPTURE_FAILED with
    // the noted text.
    if (!m_pendingFailure.isEmpty()) {
        m_lastError = m_pendingFailure;
        result = CAPTURE_FAILED;
    }
    Finish(CAP_SAVE_BUFFERS, result);
}

void TbxSTREAMAgent::OnCommunicationEnd()
{
    // A capture whose end is reported already sends nothing more.
    if (m_idle)
        return;
    CommRequest &request = *m_capture;
    const quint32 announced = request.GetRecvFrameCnt();
    switch (request.GetLastResult()) {
    case CommRequest::RESULT_CANCELED:
        FinishBuffers(CAPTURE_CANCELED);
        return;
    case CommRequest::RESULT_FAILED:
        // With packages announced, the warning box explains the failure, so the error text is left
        // empty and what has arrived stays in the buffers. With none announced, only the error
        // text tells of it.
        if (announced != 0) {
            m_lastError.clear();
            if (!TbxWindowWork::IsWindowClosed(m_window))
                TbxMessageBox::Warning(QStringLiteral("Warning"), kReceiveWarning);
        } else {
            m_lastError = kUnexpected;
        }
        Finish(CAP_SAVE_BUFFERS, CAPTURE_FAILED);
        return;
    case CommRequest::RESULT_SUCCESS:
        if (announced == 0) {
            Finish(CAP_SAVE_NONE, CAPTURE_DONE);
            return;
        }
        if (announced > 2) {
            // Only two buffers: the capture is stopped and fails once the worker has seen that.
            m_pendingFailure = kUnexpected;
            // An idle request sends no further completion, so the capture must end here. Otherwise
            // the worker is cancelled and released, and its last completion ends the capture.
            if (request.GetState() == CommRequest::STATE_IDLE) {
                FinishBuffers(CAPTURE_FAILED);
            } else {
                request.SetCanceled(true);
                request.SetReadEnable(true);
            }
            return;
        }
        if (m_remaining == 0)
            m_remaining = announced;
        // With 2 announced, the first completion has 2 remaining and fills buffer 0, then the
        // count drops to 1 and reading goes on. The second fills buffer 1, the count reaches 0 and
        // the capture ends.
        SaveRecvPackages(announced - m_remaining);
        break;
    default:
        break;
    }
    if (m_remaining > 0)
        --m_remaining;
    if (m_remaining == 0 || request.IsCanceled()) {
        FinishBuffers(CAPTURE_DONE);
        return;
    }
    request.SetReadEnable(true);
}

void TbxSTREAMAgent::SaveRecvPackages(quint32 index)
{
    const unsigned count = m_capture->GetRecvPackageCount();
    for (unsigned i = 0; i < count; ++i) {
        OrbBuffer<unsigned char> *package = m_capture->GetRecvPackage(i);
        if (!package || (!package->data && package->count > 0)) {
            // The capture goes on and fails once, when its packages are through.
            m_pendingFailure = QStringLiteral("Cannot find the target buffer.");
            return;
        }
        // A package of a single zero byte carries no samples and is not stored.
        if (package->count == 1 && package->data[0] == 0)
            continue;
        GetBuffer(int(index)).Append(package->data, package->count);
    }
}

bool TbxSTREAMAgent::StopCapture()
{
    // As in StartCapture, the old link goes first, so that one stop is reported once.
    disconnect(m_stop.get(), SIGNAL(requestStateChanged()), this, SLOT(OnFlushEnd()));
    m_stop->SetDescription(QStringLiteral("Capture DIS Debug Stop"));
    m_stop->SetAddress(STREAM_ADDRESS);
    m_stop->SetCmdCode(STOP_COMMAND);
    m_stop->SetAutoChannel(false);
    m_stop->SetCanceled(false);
    connect(m_stop.get(), SIGNAL(requestStateChanged()), this, SLOT(OnFlushEnd()));
    Communicator *comm = Communicator::GetInstance();
    if (!comm || !comm->AddRequest(m_stop.get())) {
        // Nothing will answer: the stop ends here as failed.
        disconnect(m_stop.get(), SIGNAL(requestStateChanged()), this, SLOT(OnFlushEnd()));
        m_lastError = QStringLiteral("Failed to flush.");
        // Queued, so the listener hears of the failure only after StopCapture has returned, much
        // as with an answer from the board.
        QMetaObject::invokeMethod(this, "FlushRawFinish", Qt::QueuedConnection, Q_ARG(bool, false));
    }
    return true;
}

void TbxSTREAMAgent::OnFlushEnd()
{
    // The signal comes for each change of state, and only the return to idle carries the final
    // result.
    if (m_stop->GetState() != CommRequest::STATE_IDLE)
        return;
    const bool ok = m_stop->GetLastResult() == CommRequest::RESULT_SUCCESS;
    if (!ok)
        m_lastError = QStringLiteral("Failed to flush.");
    emit FlushRawFinish(ok);
}

bool TbxSTREAMAgent::WaitIdle()
{
    QElapsedTimer clock;
    clock.start();
    const int limit = m_capture->CompletionLimitMs();
    // Running out of time only logs and returns false. The capture is neither cancelled nor marked
    // idle, so it may still end later.
    while (!m_idle) {
        if (clock.elapsed() >= limit) {
            TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR,
                                             QStringLiteral("The stream capture did not end within %1 ms.\n").arg(limit));
            return false;
        }
        SpinOnce();
    }
    return true;
}

} // namespace TbxDIS
