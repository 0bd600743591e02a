/*
 * Sends the checked records of the job list to the board as one stream: a header packet with one
 * descriptor per pipe, then frame packets that take the pipes in turn. StartSend checks the list,
 * fills the request parameters and starts a worker task that fills the send buffer. The task's
 * answer comes back through a queued signal; the header then queues the stream, and a later packet
 * lets it write again. The request's state change leads to OnSendEnd, which prepares the next
 * packet until the count is reached. The flush request runs beside this with its own slot.
 */
#include "send/TbxRawSendComm.h"

#include "record/TbxRawFileInst.h"
#include "record/TbxRawManager.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "util/TbxLogger.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <cstring>

namespace RawTools {

namespace {

constexpr quint64 kMiB = 1024 * 1024;
// Fills the slots of pipeList behind pipeCount.
constexpr quint32 kNoPipe = 0xFFFFFFFFu;
// Ten 32-bit words make 40 bytes; PrepareHeader checks its field table against this at compile
// time.
constexpr quint32 kDescriptorFields = 40;

TbxRawSendComm g_sendComm;

QString Tr(const char *text) { return QCoreApplication::translate("TbxRawSendComm", text); }

bool Connected() { return Communicator::GetInstance()->GetState() == Communicator::STATE_CONNECTED; }

void PutU32(CommRequest &request, unsigned offset, quint32 value) { request.SetParameter(offset, &value, 4); }

void PutU8(CommRequest &request, unsigned offset, bool value)
{
    const quint8 byte = value ? 1 : 0;
    request.SetParameter(offset, &byte, 1);
}

} // namespace

TbxRawSendComm::TbxRawSendComm() { pipeList.fill(kNoPipe); }

TbxRawSendComm::~TbxRawSendComm() { Release(); }

TbxRawSendComm &TbxRawSendComm::GetInstance() { return g_sendComm; }

// Runs from Init and again after a cancel has retired the old request. The parameters are not set
// here, since StartSend writes them for each send.
void TbxRawSendComm::MakeSendRequest()
{
    sendRequest = std::make_unique<CommRequest>(CommRequest::TYPE_SEND, nullptr, false, true);
    sendRequest->SetCmdCode(kSendCommand);
    sendRequest->SetAddress(kAddress);
    sendRequest->SetDescription(QStringLiteral("Send RAW"));
    sendRequest->SetAutoChannel(false);
    connect(sendRequest.get(), SIGNAL(requestStateChanged()), this, SLOT(OnSendEnd()));
}

bool TbxRawSendComm::Init()
{
    // Further calls stop here. Connecting the signals a second time would run each slot twice per
    // signal.
    if (sendRequest)
        return true;
    MakeSendRequest();
    flushRequest = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, false, true);
    flushRequest->SetCmdCode(kFlushCommand);
    flushRequest->SetAddress(kAddress);
    flushRequest->SetDescription(QStringLiteral("Flush RAW"));
    flushRequest->SetAutoChannel(false);
    connect(flushRequest.get(), SIGNAL(requestStateChanged()), this, SLOT(OnFlushEnd()));
    // The signal is emitted on a worker thread. The queued connection moves the slot to this
    // object's thread, where the send state is handled.
    connect(this, SIGNAL(MsgPrepareFinish(bool)), this, SLOT(OnPrepareFinish(bool)), Qt::QueuedConnection);
    return true;
}

void TbxRawSendComm::WaitForTask()
{
    // A preparation reads one frame; it ends on its own.
    m_task.waitForFinished();
}

// Call this after WaitForTask: the task emits its answer before it finishes, so the answer is
// already posted when the wait returns. It has to run on this object's thread.
void TbxRawSendComm::DeliverEndedAnswers()
{
    // Answers queued for the slots by a send that has ended (a preparation that finished after a
    // cancel, the requests' last notifications) arrive now, while no send runs, so none of them
    // is taken for an answer of the next send.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TbxRawSendComm::Release()
{
    CancelRequests();
    WaitForTask();
    bool held = false;
    if (sendRequest && flushRequest) {
        // The communicator borrows a queued request until it ends: wait for that, with a deadline.
        QElapsedTimer clock;
        clock.start();
        // One deadline covers both requests and the retired ones, the longer of the two limits:
        // 3000 and 5000 give 5000.
        const int limit = std::max(sendRequest->CompletionLimitMs(), flushRequest->CompletionLimitMs());
        const auto busy = [this] {
            const auto running = [](const CommRequest *r) { return r->GetState() != CommRequest::STATE_IDLE; };
            return running(sendRequest.get()) || running(flushRequest.get()) || m_retired.AnyHeld();
        };
        // This blocks the calling thread and looks again every 5 ms, until nothing is held or the
        // deadline has passed.
        while (busy() && clock.elapsed() < limit)
            QThread::msleep(5);
        held = busy();
        if (held)
            TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("RAW send requests did not end within %1 ms.").arg(limit));
    }
    if (sendRequest)
        disconnect(sendRequest.get(), nullptr, this, nullptr);
    if (flushRequest)
        disconnect(flushRequest.get(), nullptr, this, nullptr);
    // Init connects this signal again after a release, so the old connection has to go or the slot
    // would run twice.
    disconnect(this, SIGNAL(MsgPrepareFinish(bool)), this, SLOT(OnPrepareFinish(bool)));
    m_retired.Abandon();
    if (held) {
        // Still held by the queue: keep them alive rather than free what the worker uses.
        sendRequest.release();
        flushRequest.release();
    }
    // Does nothing when the pointers were given up above; otherwise the requests are freed here.
    sendRequest.reset();
    flushRequest.reset();
    sendList.clear();
    m_busy = false;
    m_streamQueued = false;
    // The answers are delivered last: the slots now find no request and return without touching
    // the send state.
    DeliverEndedAnswers();
}

// Fills sendList with the checked records in table order and pipeList with their distinct pipes.
// Records on pipes 2, 0 and 2 give three list entries and the pipes 0 and 2. The list borrows its
// records, so they must stay in the job list while a send uses them.
bool TbxRawSendComm::CollectFiles()
{
    sendList.clear();
    pipeCount = 0;
    pipeList.fill(kNoPipe);
    currentPipe = 0;
    const TbxRawManager &list = TbxRawManager::GetInstance();
    for (int i = 0; i < list.GetCount(); ++i) {
        TbxRawFileInst *record = list.GetRawInst(i);
        if (!record || !record->checked)
            continue;
        const quint32 pipe = quint32(record->pipe);
        // The search covers just the used part of pipeList, so the fill value behind it is not
        // taken for a known pipe.
        if (std::find(pipeList.begin(), pipeList.begin() + pipeCount, pipe) == pipeList.begin() + pipeCount) {
            if (pipeCount == kMaxPipes) {
                errorText = Tr("Cannot send RAW files of more than 8 pipes.");
                return false;
            }
            pipeList[pipeCount++] = pipe;
        }
        sendList.push_back(record);
    }
    // The position in the sorted list is the pipe's turn. The descriptors, the pipe parameter and
    // PrepareFrame rely on this same order.
    std::sort(pipeList.begin(), pipeList.begin() + pipeCount);
    return true;
}

// The header carries one descriptor per pipe, made from the pipe's first record. The other records
// of that pipe must therefore match it in size, bit depth, Bayer order and mode.
bool TbxRawSendComm::CheckFiles()
{
    for (quint32 j = 0; j < pipeCount; ++j) {
        const TbxRawFileInst *reference = nullptr;
        for (const TbxRawFileInst *record : sendList) {
            if (quint32(record->pipe) != pipeList[j])
                continue;
            // Tested before the reference is chosen, so the first record of a pipe needs its
            // information too.
            if (ispInfo && !record->hasIspInfo) {
                errorText = Tr("IspInfo file : %1 is unexist.").arg(record->infoFilePath);
                return false;
            }
            if (!reference) {
                reference = record;
                continue;
            }
            if (record->basic.width != reference->basic.width || record->basic.height != reference->basic.height
                || record->basic.bitDepth != reference->basic.bitDepth || record->bayer != reference->bayer
                || record->wdrMode != reference->wdrMode) {
                errorText = Tr("the same pipeID raw files must have the same option (size, bits width, bayer "
                               "sequence, mode). ");
                return false;
            }
        }
    }
    return CheckAlternation();
}

bool TbxRawSendComm::CheckAlternation()
{
    // Frame packet i goes to pipe i mod n: every pipe must have a frame for each of its turns.
    quint64 total = 0;
    std::array<quint64, kMaxPipes> frames = {};
    for (const TbxRawFileInst *record : sendList) {
        // A record whose packet would be empty counts as having no frames, because PrepareFrame
        // refuses a size of 0.
        const quint64 count = record->GetPacketBytes(ispInfo) == 0 ? 0 : record->GetPacketCount();
        const quint32 j = quint32(std::find(pipeList.begin(), pipeList.begin() + pipeCount, quint32(record->pipe))
                                  - pipeList.begin());
        frames[j] += count;
        total += count;
    }
    for (quint32 j = 0; j < pipeCount; ++j) {
        // Counts the packets i below total with i mod pipeCount equal to j. For 5 frames on 2
        // pipes, pipe 0 has (5 - 0 - 1) / 2 + 1 = 3 turns and pipe 1 has (5 - 1 - 1) / 2 + 1 = 2,
        // so 3 and 2 frames pass while 4 and 1 fail. The test total > j keeps the unsigned
        // subtraction from wrapping.
        const quint64 turns = total > j ? (total - j - 1) / pipeCount + 1 : 0;
        // The test for 0 is needed on its own: with no frames at all there are no turns either,
        // and the first test would pass.
        if (frames[j] < turns || frames[j] == 0) {
            errorText = Tr("There is no data to send.");
            return false;
        }
    }
    return true;
}

// Returns true once the first preparation is started; the outcome of the send comes with
// MsgSendRawFinish. A false return leaves its reason in errorText and emits no finish signal.
bool TbxRawSendComm::StartSend(bool loop, quint32 rawSource)
{
    Init();
    if (m_busy) {
        errorText = Tr("The previous send has not ended yet.");
        return false;
    }
    WaitForTask();
    DeliverEndedAnswers();
    // EndSend clears m_busy without waiting for the request to become idle, so its state is tested
    // separately before its parameters and buffer are used again.
    if (sendRequest->GetState() != CommRequest::STATE_IDLE) {
        errorText = Tr("The previous send has not ended yet.");
        return false;
    }
    if (!CollectFiles())
        return false;
    if (sendList.empty()) {
        errorText = Tr("No raw files to be sent.");
        return false;
    }
    if (!Connected()) {
        errorText = Tr("Communication is not ready.");
        return false;
    }
    if (!CheckFiles())
        return false;
    // A prepared count of 0 makes PrepareTask build the header, and a total of 0 keeps PrepareNext
    // from ending the send at once.
    preparedPackets = 0;
    totalPackets = 0;
    CommRequest &request = *sendRequest;
    request.SetAddress(kAddress);
    // The word at offset 0 is the frame count, which PrepareHeader writes once it has added up the
    // records.
    PutU32(request, 4, sendList.front()->wdrMode);
    PutU8(request, 8, loop);
    PutU32(request, 12, rawSource);
    PutU32(request, 16, quint32(sendMode));
    PutU8(request, 20, ispInfo);
    PutU8(request, 24, snapMode);
    const quint8 pipes = quint8(pipeCount);
    request.SetParameter(28, &pipes, 1);
    // Four bytes per used pipe: 3 pipes write 12 bytes.
    request.SetParameter(32, pipeList.data(), 4 * pipeCount);
    // The flags are set before the first task starts, because the slots ignore answers while
    // m_busy is false.
    m_busy = true;
    m_streamQueued = false;
    m_prepareFailed = false;
    m_cancelRequested = false;
    m_endedCancelled = false;
    PrepareNext();
    return true;
}

void TbxRawSendComm::PrepareNext()
{
    // The total includes the header, so 10 frames end the send after 11 packets. The total stays 0
    // until the header is prepared.
    if (totalPackets != 0 && preparedPackets >= totalPackets) {
        EndSend(true);
        return;
    }
    m_task = QtConcurrent::run([this] { PrepareTask(); });
}

// Runs on a worker thread. The counters and errorText are written before the signal is emitted, so
// the slot finds them complete.
void TbxRawSendComm::PrepareTask()
{
    const bool result = preparedPackets == 0 ? PrepareHeader() : PrepareFrame();
    emit MsgPrepareFinish(result);
}

// Steps by whole 5 MiB: below 10 MiB the result is 0, 12 MiB gives 7 / 5 = 1 step or 60000, and
// 100 MiB gives 19 steps or 1140000. The division has to come before the multiplication to keep
// the steps, and the early return keeps mib - 5 from wrapping.
quint32 TbxRawSendComm::SendInterval(quint64 totalBytes)
{
    const quint64 mib = totalBytes / kMiB;
    if (mib < 5)
        return 0;
    return quint32((mib - 5) / 5 * 60000);
}

bool TbxRawSendComm::PrepareHeader()
{
    quint64 total = quint64(kDescriptorSize) * pipeCount;
    quint32 frames = 0;
    for (TbxRawFileInst *record : sendList) {
        // The cursor goes back to the start for each send; the last one left it behind the frames
        // it sent.
        record->ResetFrameCursor();
        total += record->GetSendBytes(ispInfo);
        frames += record->GetPacketCount();
    }
    // One more than the frames, for the header packet itself.
    totalPackets = frames + 1;
    sendRequest->SetTotalLength(total);
    sendRequest->SetSendInterval(SendInterval(total));
    if (!sendRequest->SetSendLength(kDescriptorSize * pipeCount)) {
        errorText = Tr("Error occurred when preparing sending: out of memory.");
        return false;
    }
    uchar *descriptors = sendRequest->GetSendBuffer();
    // Bytes of a descriptor behind its 40 bytes of fields go out as zeros.
    std::memset(descriptors, 0, kDescriptorSize * pipeCount);
    for (quint32 j = 0; j < pipeCount; ++j) {
        // The search finds a record for each pipe, since pipeList was built from this same list;
        // the result is therefore used without a test.
        const auto first = std::find_if(sendList.begin(), sendList.end(),
                                        [&](const TbxRawFileInst *r) { return quint32(r->pipe) == pipeList[j]; });
        const TbxRawFileInst &record = **first;
        // The stride is the one reading a frame uses, so that every send of a record carries the
        // same descriptor, the first one included.
        const quint32 fields[10] = {record.basic.width,    record.basic.height,  record.NonCompactRowLength(),
                                    record.basic.bitDepth, record.bayer,         record.wdrMode,
                                    record.blackLevel[0],  record.blackLevel[1], record.blackLevel[2],
                                    record.blackLevel[3]};
        static_assert(sizeof(fields) == kDescriptorFields, "descriptor fields");
        std::memcpy(descriptors + kDescriptorSize * j, fields, sizeof(fields));
    }
    PutU32(*sendRequest, 0, frames);
    sendRequest->SetFrameCnt(frames);
    // OnPrepareFinish tells the header from a frame by this type, and queues the stream for the
    // header.
    sendRequest->SetPktType(CommRequest::PKT_FIRST_FRAME);
    // Counted on success, which makes the next PrepareTask read a frame.
    ++preparedPackets;
    return true;
}

// Reads one frame set for the pipe whose turn it is. Records on the same pipe go out one after
// another in list order: the second starts when the first has passed its frameEnd.
bool TbxRawSendComm::PrepareFrame()
{
    const quint32 pipe = pipeList[currentPipe];
    TbxRawFileInst *record = nullptr;
    for (TbxRawFileInst *candidate : sendList) {
        if (quint32(candidate->pipe) == pipe && candidate->currentFrame <= candidate->frameEnd) {
            record = candidate;
            break;
        }
    }
    const quint64 size = record ? record->GetPacketBytes(ispInfo) : 0;
    if (size == 0) {
        errorText = Tr("There is no data to send.");
        return false;
    }
    // The size is 64-bit while the request takes an unsigned length, so a larger size is refused
    // before the cast could cut it.
    if (size > 0xFFFFFFFFu || !sendRequest->SetSendLength(unsigned(size))) {
        errorText = Tr("Error occurred when preparing sending: failed to alloc buffer.");
        return false;
    }
    if (!record->ReadFrameSet(sendRequest->GetSendBuffer(), size, ispInfo)) {
        errorText = Tr("Error occurred when preparing sending: failed to convert raw data.");
        return false;
    }
    sendRequest->SetPktType(CommRequest::PKT_RAW_FRAME);
    // With start 0, end 9 and step 4 the frames 0, 4 and 8 are sent, and 12 then marks the record
    // as done. A step of 0 counts as 1, or the same frame would be sent again. The cursor moves
    // after the read, which uses the current frame.
    record->currentFrame += std::max<quint32>(record->frameStep, 1);
    currentPipe = (currentPipe + 1) % pipeCount;
    ++preparedPackets;
    return true;
}

void TbxRawSendComm::OnPrepareFinish(bool ret)
{
    // Answers that arrive after the send has ended are dropped here.
    if (!m_busy || !sendRequest)
        return;
    if (!ret) {
        sendRequest->SetCanceled(true);
        if (m_streamQueued) {
            // The running stream ends as cancelled; its end reports the failure with this text.
            m_prepareFailed = true;
            return;
        }
        // No stream is queued yet, so no request notification would end the send; it is ended
        // here.
        EndSend(false);
        return;
    }
    if (sendRequest->GetPktType() == CommRequest::PKT_FIRST_FRAME) {
        emit MsgSendProgress(0, totalPackets);
        QueueStream();
        return;
    }
    sendRequest->SetWriteEnable(true);
}

void TbxRawSendComm::QueueStream()
{
    // This test must come before SetCanceled(false) below, which would otherwise undo a cancel
    // made during the preparation.
    if (m_cancelRequested) {
        // Cancelled while the header was prepared: the stream never starts.
        EndCancelled();
        return;
    }
    if (!Connected()) {
        errorText = Tr("Communication is not ready.");
        EndSend(false);
        return;
    }
    sendRequest->SetWriteEnable(true);
    // A failed preparation leaves the request marked as cancelled, so the mark is cleared before
    // it is queued again.
    sendRequest->SetCanceled(false);
    if (!Communicator::GetInstance()->AddRequest(sendRequest.get())) {
        errorText = Communicator::GetInstance()->GetLaseErrorMessage();
        EndSend(false);
        return;
    }
    // Set after the request is accepted. OnSendEnd reacts to the request, and Cancel retires it,
    // while this is set.
    m_streamQueued = true;
}

// Both flags are cleared before the signal, so a receiver called directly by it can start the next
// send.
void TbxRawSendComm::EndSend(bool result)
{
    m_streamQueued = false;
    m_busy = false;
    emit MsgSendRawFinish(result);
}

void TbxRawSendComm::OnSendEnd()
{
    // After a cancel the send has ended already, whatever the stream still reports.
    if (!m_busy || !sendRequest || !m_streamQueued || m_cancelRequested)
        return;
    if (sendRequest->GetLastResult() != CommRequest::RESULT_SUCCESS) {
        // After a failed preparation errorText already holds the real cause and must not be
        // replaced.
        if (!m_prepareFailed)
            errorText = Tr("Failed to send raw data. Communication interrupted.");
        EndSend(false);
        return;
    }
    if (sendRequest->GetState() == CommRequest::STATE_IDLE && preparedPackets < totalPackets) {
        // The board ended the stream before every frame went out.
        errorText = Tr("Failed to send raw data. Communication interrupted.");
        EndSend(false);
        return;
    }
    emit MsgSendProgress(preparedPackets, totalPackets);
    // The stream is still open or the last packet is out; PrepareNext tells the two apart by the
    // count.
    PrepareNext();
}

bool TbxRawSendComm::StartFlush()
{
    Init();
    if (!Connected()) {
        errorText = Tr("Communication is not ready.");
        return false;
    }
    flushRequest->SetAddress(kAddress);
    // Cancel marks the flush request too, even when no flush runs, so the mark is cleared for each
    // flush.
    flushRequest->SetCanceled(false);
    if (!Communicator::GetInstance()->AddRequest(flushRequest.get())) {
        errorText = Communicator::GetInstance()->GetLaseErrorMessage();
        return false;
    }
    return true;
}

void TbxRawSendComm::OnFlushEnd()
{
    if (!flushRequest)
        return;
    const bool ok = flushRequest->GetLastResult() == CommRequest::RESULT_SUCCESS;
    if (!ok)
        errorText = Tr("Failed to flush raw data. Communication interrupted.");
    emit MsgFlushRawFinish(ok);
}

// Ends a running send before it returns, with one finish signal. Without a running send it still
// marks both requests as cancelled; the next start clears the marks.
void TbxRawSendComm::Cancel()
{
    CancelRequests();
    if (!m_busy)
        return;
    // The packet being prepared is read whole; its answer and the requests' queued ones run now.
    WaitForTask();
    // A delivered answer can end the send itself, for example through QueueStream when the header
    // was being prepared. The second m_busy test keeps the finish signal from going out twice.
    DeliverEndedAnswers();
    if (!m_busy)
        return;
    if (m_streamQueued)
        RetireSendRequest();
    EndCancelled();
}

void TbxRawSendComm::EndCancelled()
{
    // The text and the flag are set before EndSend, whose signal can run its receivers at once.
    errorText = Tr("Sending raw data was cancelled.");
    m_endedCancelled = true;
    EndSend(false);
}

// The communicator may still use the cancelled request, so it is handed to m_retired and a new one
// takes its place for the next send. Disconnecting first keeps its late notifications from being
// taken for those of the new request.
void TbxRawSendComm::RetireSendRequest()
{
    disconnect(sendRequest.get(), nullptr, this, nullptr);
    m_retired.Take(sendRequest.release());
    MakeSendRequest();
}

void TbxRawSendComm::CancelRequests()
{
    // Set before the requests are marked, so that OnSendEnd already ignores a notification the
    // mark may cause.
    m_cancelRequested = true;
    if (sendRequest)
        sendRequest->SetCanceled(true);
    if (flushRequest)
        flushRequest->SetCanceled(true);
}

void TbxRawSendComm::ClearParameter()
{
    if (sendRequest)
        sendRequest->ClearParameter();
}

} // namespace RawTools
