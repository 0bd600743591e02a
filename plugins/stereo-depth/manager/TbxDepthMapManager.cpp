/*
 * Runs one board capture at a time and keeps the received frames and their heads by slot.
 * RequestCapture prepares a reusable request and queues it; OnCommunicationEnd then handles its
 * state changes, stores a package through StorePackage and enables reading for the next one.
 * EndRun reports the outcome by signal. Two flags track a run: m_running lasts until its outcome
 * is known, m_awaitingFinal until the request has been seen idle, which can be later.
 */
#include "manager/TbxDepthMapManager.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <cstring>

namespace TbxStereoDepth {

namespace {

constexpr unsigned SEND_INTERVAL = 140000;
constexpr quint32 MAX_SIDE = 8192;
const char INVALID_DATA[] = "The YUV data is invalid.";

TbxDepthMapManager instance;

bool ValidSlot(int slot) { return slot >= 0 && slot < TbxDepthMapManager::SLOTS; }

// Formats 0 and 2 have as many chroma rows as luma rows, 1 and 3 half as many; any other value
// counts as luma only.
quint64 ChromaRows(const TbxYUVData::YUVHead &h)
{
    switch (h.pixelFormat) {
    case 0:
    case 2:
        return h.height;
    case 1:
    case 3:
        return h.height / 2;
    default:
        return 0;
    }
}

} // namespace

TbxDepthMapManager::TbxDepthMapManager() = default;

TbxDepthMapManager::~TbxDepthMapManager()
{
    if (!m_request || m_request->GetState() == CommRequest::STATE_IDLE)
        return;
    // A run still in flight when the library goes: it is canceled, and a request that stays busy
    // beyond its deadline is left to the worker that still uses it rather than deleted under it.
    m_request->SetCanceled(true);
    m_request->SetReadEnable(true);
    // Disconnected before the wait, so that state changes during it no longer reach this object
    // while it is being destroyed.
    disconnect(m_request.get(), nullptr, this, nullptr);
    if (!m_request->WaitIdle())
        m_request.release();
}

TbxDepthMapManager *TbxDepthMapManager::getInstance() { return &instance; }

quint64 TbxDepthMapManager::FrameBytes(const TbxYUVData::YUVHead &head)
{
    // In this mode only the luma size counts and the chroma row length is ignored.
    if (head.compactMode == 2)
        return quint64(head.lumaRowLength) * head.height;
    return quint64(head.lumaRowLength) * head.height + quint64(head.chromaRowLength) * ChromaRows(head);
}

// Called once, at the first capture; later captures reuse the object and set its per-run values
// again.
void TbxDepthMapManager::CreateRequest()
{
    m_request = std::make_unique<CommRequest>(CommRequest::TYPE_READ, nullptr, false, true);
    m_request->SetCmdCode(COMMAND);
    m_request->SetDescription(QStringLiteral("Capture Yuv"));
    m_request->SetSendInterval(SEND_INTERVAL);
    connect(m_request.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationEnd()));
}

bool TbxDepthMapManager::RequestCapture(int count)
{
    m_busy = true;
    if (!m_request)
        CreateRequest();
    // The state alone is not enough: the request may already be idle while its last signal is
    // still unhandled. Starting then would let that old signal be taken for one of the new run.
    if (m_awaitingFinal || m_request->GetState() != CommRequest::STATE_IDLE) {
        m_lastError = QStringLiteral("The previous capture has not ended yet.");
        m_busy = false;
        return false;
    }
    // A text of an earlier run must not stand for this one.
    m_lastError.clear();
    m_request->SetAddress(ADDRESS);
    // These four words fill 16 bytes, which is why the routes are set at 16.
    const quint32 words[4] = {1, 4, 0, 1};
    m_request->SetParameter(0, words, sizeof(words));
    const uchar routes[2] = {1, 0};
    m_request->SetParameter(16, routes, sizeof(routes));
    m_request->SetFrameCnt(1);
    m_request->SetCanceled(false);
    m_request->SetReadEnable(true);
    m_request->SetBeLarge(true);
    m_request->SetRecvFrameCnt(0);
    m_request->SetNeedCheckSum(false);
    // m_remaining counts down as frames are stored, while m_requested stays fixed for the
    // comparison with the board's own count.
    m_remaining = count;
    m_requested = count;
    Communicator *comm = Communicator::GetInstance();
    if (!comm->AddRequest(m_request.get())) {
        m_lastError = comm->GetLaseErrorMessage();
        m_busy = false;
        return false;
    }
    // Set only once the request is accepted; after a refusal, m_awaitingFinal would otherwise
    // block later captures.
    m_running = true;
    m_awaitingFinal = true;
    return true;
}

const uchar *TbxDepthMapManager::GetFrameData(int slot) const { return ValidSlot(slot) ? m_frames[slot].data : nullptr; }

uchar *TbxDepthMapManager::GetFrameData(int slot) { return ValidSlot(slot) ? m_frames[slot].data : nullptr; }

quint32 TbxDepthMapManager::GetFrameSize(int slot) const { return ValidSlot(slot) ? m_frames[slot].count : 0; }

TbxYUVData::YUVHead TbxDepthMapManager::GetFrameHead(int slot) const
{
    return ValidSlot(slot) ? m_heads[slot] : TbxYUVData::YUVHead{};
}

void TbxDepthMapManager::SetFrameHead(int slot, const TbxYUVData::YUVHead &head)
{
    if (ValidSlot(slot))
        m_heads[slot] = head;
}

bool TbxDepthMapManager::SetFrameData(int slot, const uchar *data, quint32 count)
{
    if (!ValidSlot(slot))
        return false;
    OrbBuffer<uchar> &frame = m_frames[slot];
    if (!frame.Alloc(count))
        return false;
    // With null data the buffer is allocated but nothing is copied into it.
    if (count > 0 && data)
        std::memcpy(frame.data, data, count);
    return true;
}

// Hands the buffer over without copying. The slot's head is left as it was and has to be set
// separately; with an invalid slot the caller keeps its buffer.
void TbxDepthMapManager::TakeFrameData(int slot, OrbBuffer<uchar> &data)
{
    if (ValidSlot(slot))
        m_frames[slot] = std::move(data);
}

void TbxDepthMapManager::Fail(const QString &error)
{
    m_lastError = error;
    EndRun(false);
}

void TbxDepthMapManager::EndRun(bool ok)
{
    // Cleared before the signal: a handler may start the next capture directly, and clearing
    // afterwards would wipe that new run's flag.
    m_running = false;
    emit SignalCaptureEnd(ok);
}

bool TbxDepthMapManager::StorePackage()
{
    const unsigned received = m_request->GetRecvFrameCnt();
    if (received != unsigned(m_requested)) {
        m_lastError = QStringLiteral("The board sends %1 frames; %2 were asked for.").arg(received).arg(m_requested);
        return false;
    }
    OrbBuffer<unsigned char> *package = m_request->GetRecvPackageCount() > 0 ? m_request->GetRecvPackage(0) : nullptr;
    if (!package || !package->data) {
        m_lastError = QStringLiteral("Cannot find the target buffer.");
        return false;
    }
    // The slot follows from the frames still due: with 3 requested, m_remaining goes 3, 2, 1 and
    // the slots are 0, 1, 2. The caller must therefore lower m_remaining only after this method
    // has returned.
    const int slot = int(received) - m_remaining;
    if (!ValidSlot(slot)) {
        m_lastError = QStringLiteral("The board sends more frames than the tool keeps.");
        return false;
    }
    // Checked before the head is copied, and it also keeps the subtraction below from wrapping.
    if (package->count < TbxYUVData::HEAD_SIZE) {
        m_lastError = QLatin1String(INVALID_DATA);
        return false;
    }
    TbxYUVData::YUVHead head{};
    std::memcpy(&head, package->data, sizeof(head));
    const quint32 bytes = package->count - TbxYUVData::HEAD_SIZE;
    // The sizes come from the board, so the planes they describe must fit in the bytes that
    // arrived. Extra bytes are accepted and stored with the frame.
    if (head.width > MAX_SIDE || head.height > MAX_SIDE || FrameBytes(head) > bytes) {
        m_lastError = QLatin1String(INVALID_DATA);
        return false;
    }
    if (!SetFrameData(slot, package->data + TbxYUVData::HEAD_SIZE, bytes)) {
        m_lastError = QStringLiteral("Allock memory for YUV buffer failed, please try again.");
        return false;
    }
    // The head is replaced only once the frame's bytes are in place.
    m_heads[slot] = head;
    return true;
}

void TbxDepthMapManager::OnCommunicationEnd()
{
    if (!m_request || sender() != m_request.get())
        return;
    // An idle request means the last notification of a run; in another state a package has arrived
    // and more may follow. Below, the paths that are not final end by enabling reading again, so
    // the request can go on to idle and m_awaitingFinal can clear.
    const bool final = m_request->GetState() == CommRequest::STATE_IDLE;
    if (final)
        m_awaitingFinal = false;
    if (!m_running) {
        // A run that has already ended: its remaining packages are dropped.
        if (!final)
            m_request->SetReadEnable(true);
        return;
    }
    const CommRequest::Result result = m_request->GetLastResult();
    // A cancel is no error, so the text stays empty as RequestCapture left it.
    if (final && result == CommRequest::RESULT_CANCELED) {
        EndRun(false);
        return;
    }
    if (final && result == CommRequest::RESULT_FAILED) {
        if (m_request->GetRecvFrameCnt() != 0) {
            // The frames stored so far remain usable. The message box takes the place of the error
            // text and is skipped when the window has already closed.
            m_lastError.clear();
            if (!TbxWindowWork::IsWindowClosed(m_window))
                TbxMessageBox::Information(
                    QStringLiteral("Warning"),
                    QStringLiteral("An error occurred when trying to receive data. Maybe an out of memory exception "
                                   "occurred on the board. Please check and try agian.\r\n\r\nNow you can save the "
                                   "data already captured,click 'OK' to continue."));
        } else {
            m_lastError = QStringLiteral("Unexpected error has occurred.");
        }
        EndRun(false);
        return;
    }
    if (final && result != CommRequest::RESULT_SUCCESS) {
        Fail(QStringLiteral("Unexpected error has occurred."));
        return;
    }
    // Tested before StorePackage, which would report this as a mismatch of frame counts.
    if (final && m_request->GetRecvFrameCnt() == 0) {
        m_lastError = QStringLiteral("The board sent no frame.");
        EndRun(false);
        return;
    }
    if (!StorePackage()) {
        EndRun(false);
        if (!final)
            m_request->SetReadEnable(true);
        return;
    }
    --m_remaining;
    // The run succeeds as soon as the last requested frame is stored, without waiting for the idle
    // state. Later notifications then take the branch for a run that has ended.
    if (m_remaining == 0) {
        EndRun(true);
        if (!final)
            m_request->SetReadEnable(true);
        return;
    }
    // The request is idle but frames are still due, so no further package can complete the run.
    if (final) {
        Fail(QStringLiteral("The board sent fewer frames than it announced."));
        return;
    }
    m_request->SetReadEnable(true);
}

} // namespace TbxStereoDepth
