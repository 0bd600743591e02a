/*
 * Sends the checked files of the shared file list to the board as one stream and reports progress
 * and end by signals. SendYuv checks the selection and starts a pool task, which fills the send
 * request with the first packet, the route heads. The GUI thread then queues that request on the
 * communicator; each finished packet starts the task for the next frame until preparedPackets
 * reaches totalPackets. The task and the GUI thread share the request and the counters and work on
 * them in turn. EndSend is the one place that clears m_busy.
 */
#include "transfer/TbxYuvSendComm.h"

#include "file/TbxYuvFile.h"
#include "file/TbxYuvFileList.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "util/TbxAtomicWriter.h"

#include <QDateTime>
#include <QDir>
#include <QtConcurrent>

#include <algorithm>
#include <cstring>

namespace TbxYuv {

namespace {

constexpr quint32 kSendCommand = 145;
constexpr quint32 kFlushCommand = 146;
constexpr quint32 kFlushAddress = 0xff095000;
// Indexed by SendYuv's target, so the order must match kSendTargets in the dialog. The addresses
// do not ascend: target 1 takes 0xff095004 and target 2 takes 0xff095003.
constexpr quint32 kTargetAddresses[] = {0xff095002, 0xff095004, 0xff095003, 0xff095005, 0xff095006};
constexpr quint32 kHeadSize = sizeof(TbxYUVData::YUVHead);
constexpr int kJpegHeadSize = 48;
constexpr quint8 kFreeSlot = 0xFF;
constexpr quint64 kMiB = 1024 * 1024;

// Built when the library loads, so the constructor only fills tables and leaves the requests to
// Init.
TbxYuvSendComm g_sendComm;

QString Tr(const char *text) { return QCoreApplication::translate("TbxYuvSendComm", text); }

bool SameFormat(const TbxYUVData::YUVHead &a, const TbxYUVData::YUVHead &b)
{
    return a.width == b.width && a.height == b.height && a.bitDepth == b.bitDepth && a.pixelFormat == b.pixelFormat
        && a.compactMode == b.compactMode;
}

bool Connected() { return Communicator::GetInstance()->GetState() == Communicator::STATE_CONNECTED; }

} // namespace

TbxYuvSendComm::TbxYuvSendComm()
{
    for (Route &route : routes)
        route = {kFreeSlot, kFreeSlot};
    routeHeads = {};
}

TbxYuvSendComm::~TbxYuvSendComm() { Release(); }

TbxYuvSendComm &TbxYuvSendComm::GetInstance() { return g_sendComm; }

void TbxYuvSendComm::MakeSendRequest()
{
    sendRequest = std::make_unique<CommRequest>(CommRequest::TYPE_SEND, nullptr, false, true);
    sendRequest->SetDescription(QStringLiteral("Send Yuv"));
    sendRequest->SetCmdCode(kSendCommand);
    connect(sendRequest.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommSendRequestFinish()));
}

void TbxYuvSendComm::Init()
{
    if (sendRequest)
        return;
    MakeSendRequest();
    flushRequest = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, false, true);
    flushRequest->SetCmdCode(kFlushCommand);
    flushRequest->SetAddress(kFlushAddress);
    flushRequest->SetDescription(QStringLiteral("Flush Yuv"));
    connect(flushRequest.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommFlushRequestFinish()));
}

// Waits for the pool task before looking at the requests, because the task writes into the send
// request. Without a call of Init there are no requests and it returns early. The wait polls every
// 5 ms and gives up at the limit.
void TbxYuvSendComm::Release()
{
    if (sendRequest)
        sendRequest->SetCanceled(true);
    m_task.waitForFinished();
    if (!sendRequest || !flushRequest)
        return;
    // The communicator borrows a queued request until it ends: wait for that, with a deadline.
    QElapsedTimer clock;
    clock.start();
    const int limit = sendRequest->CompletionLimitMs();
    const auto held = [this] {
        const auto busy = [](const CommRequest *request) { return request->GetState() != CommRequest::STATE_IDLE; };
        return busy(sendRequest.get()) || busy(flushRequest.get()) || m_retired.AnyHeld();
    };
    while (held() && clock.elapsed() < limit)
        QThread::msleep(5);
    m_retired.Abandon();
}

int TbxYuvSendComm::FindRoute(quint32 pipe, quint32 chn) const
{
    for (quint32 r = 0; r < routeCount; ++r) {
        if (routes[r][0] == pipe && routes[r][1] == chn)
            return int(r);
    }
    return -1;
}

bool TbxYuvSendComm::CheckRouteFormat(const TbxYuvFile &file, quint32 route)
{
    if (SameFormat(*file.GetHead(), routeHeads[route]))
        return true;
    lastError = Tr("The same Route slecet files must have the same format.");
    return false;
}

// PrepareFrame gives the routes strict turns, so each must supply the same number of frames. Files
// of one route add up: 10 and 20 frames match a single file of 30 on another route. BuildRoutes
// has already limited pipe and channel to 0 to 7, which keeps the indexes inside the table.
bool TbxYuvSendComm::CheckRouteTotals()
{
    quint64 totals[kMaxRoutes][kMaxRoutes] = {};
    for (const TbxYuvFile *file : sendList)
        totals[file->GetPipe()][file->GetChn()] += file->GetSendFrameCount();
    const quint64 first = totals[sendList.front()->GetPipe()][sendList.front()->GetChn()];
    for (const TbxYuvFile *file : sendList) {
        if (totals[file->GetPipe()][file->GetChn()] != first) {
            lastError = Tr("The total num of every Route should be equal\uFF01");
            return false;
        }
    }
    return true;
}

// Gives each new pipe and channel pair among the checked files one route. sendList borrows the
// file pointers, so the files must stay in the list until the transfer has ended.
bool TbxYuvSendComm::BuildRoutes()
{
    sendList.clear();
    for (Route &route : routes)
        route = {kFreeSlot, kFreeSlot};
    routeCount = 0;
    const TbxYuvFileList &list = TbxYuvFileList::GetInstance();
    for (quint32 i = 0; i < list.Count(); ++i) {
        TbxYuvFile *file = list.At(i);
        if (!file || file->GetCheckState() == 0)
            continue;
        sendList.push_back(file);
        const int found = FindRoute(file->GetPipe(), file->GetChn());
        if (found >= 0) {
            if (!CheckRouteFormat(*file, quint32(found)))
                return false;
            continue;
        }
        if (file->GetPipe() >= kMaxRoutes || file->GetChn() >= kMaxRoutes || routeCount == kMaxRoutes) {
            lastError = Tr("Route numbers must be 0 to 7, at most 8 routes.");
            return false;
        }
        routes[routeCount] = {quint8(file->GetPipe()), quint8(file->GetChn())};
        routeHeads[routeCount] = *file->GetHead();
        ++routeCount;
    }
    if (routeCount > 1 && !CheckRouteTotals())
        return false;
    // Sorting by pipe, then channel, fixes the order of heads, route table and turns. routeHeads
    // is not sorted along: it served the format check above, and PrepareHeader finds the heads
    // through FirstFileOf.
    std::sort(routes.begin(), routes.begin() + routeCount);
    return true;
}

bool TbxYuvSendComm::SendYuv(quint32 target, quint32 stitch, bool loop, bool snap)
{
    Init();
    // Lets the task of an ended transfer return and runs its late queued calls now, while m_busy
    // is still false and OnCommSendRequestFinish ignores them. Later they could be taken for the
    // new transfer's.
    if (!m_busy) {
        m_task.waitForFinished();
        DeliverPosted();
    }
    if (m_busy || sendRequest->GetState() != CommRequest::STATE_IDLE) {
        lastError = Tr("The previous transfer has not ended yet.");
        return false;
    }
    if (!BuildRoutes())
        return false;
    quint64 frames = 0;
    for (const TbxYuvFile *file : sendList)
        frames += file->IsValid() ? file->GetSendFrameCount() : 0;
    if (sendList.empty() || frames == 0) {
        lastError = Tr("No yuv files to be sent.");
        return false;
    }
    if (!Connected()) {
        lastError = Tr("Communication is not ready.");
        return false;
    }
    sendMethod = target;
    parameterWords[1] = stitch;
    parameterWords[2] = loop ? 1 : 0;
    parameterWords[3] = snap ? 1 : 0;
    if (target >= std::size(kTargetAddresses)) {
        lastError = Tr("Invalid method.");
        return false;
    }
    sendRequest->SetAddress(kTargetAddresses[target]);
    preparedPackets = 0;
    totalPackets = 0;
    routeIndex = 0;
    DiscardJpegData();
    m_busy = true;
    m_streamQueued = false;
    m_prepareFailed = false;
    m_cancelRequested = false;
    m_endedCancelled = false;
    StartPrepare();
    return true;
}

void TbxYuvSendComm::StartPrepare()
{
    m_task = QtConcurrent::run([this] { PrepareTask(); });
}

// Runs on the pool. preparedPackets is 0 only until the head packet is done, so it picks the kind
// of packet.
void TbxYuvSendComm::PrepareTask()
{
    const bool result = preparedPackets == 0 ? PrepareHeader() : PrepareFrame();
    OnPrepareFinish(result);
}

const TbxYuvFile *TbxYuvSendComm::FirstFileOf(const Route &route) const
{
    for (const TbxYuvFile *file : sendList) {
        if (file->GetPipe() == route[0] && file->GetChn() == route[1])
            return file;
    }
    return nullptr;
}

// Counts 60000 for each whole 5 MiB beyond the first 5, with both divisions rounding down: 9 MiB
// gives 0, 10 MiB gives 60000, and 23 MiB gives 18 / 5 = 3 steps, or 180000.
quint32 TbxYuvSendComm::SendInterval(quint64 totalBytes)
{
    const quint64 mib = totalBytes / kMiB;
    if (mib < 5)
        return 0;
    return quint32((mib - 5) / 5 * 60000);
}

// Builds the first packet, one head per route in sorted order, and fixes the sizes of the whole
// stream. Two routes of 10 frames each give 20 frames and 21 packets, the head packet included.
bool TbxYuvSendComm::PrepareHeader()
{
    quint64 total = quint64(kHeadSize) * routeCount;
    quint32 frames = 0;
    for (TbxYuvFile *file : sendList) {
        file->ResetCurFrame();
        if (!file->IsValid())
            continue; // without a whole frame it has nothing to send
        total += file->GetSendBytes();
        frames += file->GetSendFrameCount();
    }
    sendRequest->SetTotalLength(total);
    sendRequest->SetSendInterval(SendInterval(total));
    if (!sendRequest->SetSendLength(kHeadSize * routeCount)) {
        lastError = Tr("Error occurred when preparing sending: out of memory.");
        return false;
    }
    uchar *records = sendRequest->GetSendBuffer();
    std::memset(records, 0, kHeadSize * routeCount);
    for (quint32 r = 0; r < routeCount; ++r) {
        if (const TbxYuvFile *file = FirstFileOf(routes[r]))
            std::memcpy(records + kHeadSize * r, file->GetHead(), kHeadSize);
    }
    parameterWords[0] = frames;
    sendRequest->SetFrameCnt(frames);
    totalPackets = frames + 1;
    sendRequest->SetPktType(CommRequest::PKT_FIRST_FRAME);
    ++preparedPackets;
    return true;
}

// Takes the next frame of the route whose turn it is, from the first file in list order that still
// has one. The position moves on by the gop: with frames 0 to 9 and gop 3 a file gives 0, 3, 6 and
// 9, then 12 is past the end and the route's next file takes over.
bool TbxYuvSendComm::PrepareFrame()
{
    const Route &route = routes[routeIndex];
    TbxYuvFile *file = nullptr;
    for (TbxYuvFile *candidate : sendList) {
        if (candidate->GetPipe() == route[0] && candidate->GetChn() == route[1] && candidate->IsValid()
            && candidate->GetCurFrame() <= candidate->GetEndFrame()) {
            file = candidate;
            break;
        }
    }
    const quint32 frameSize = file ? file->GetCompactFrameSize() : 0;
    if (frameSize == 0) {
        lastError = Tr("There is no data to send.");
        return false;
    }
    if (!sendRequest->SetSendLength(frameSize)) {
        lastError = Tr("Error occurred when preparing sending: out of memory.");
        return false;
    }
    if (!file->ReadCurFrame(sendRequest->GetSendBuffer(), frameSize)) {
        lastError = Tr("Error occurred when preparing sending: failed to convert yuv data.");
        return false;
    }
    sendRequest->SetPktType(CommRequest::PKT_RAW_FRAME);
    file->SetCurFrame(file->GetCurFrame() + file->GetGop());
    ++preparedPackets;
    routeIndex = (routeIndex + 1) % routeCount;
    return true;
}

// Called directly by the task, so it runs on the pool thread. Steps that emit signals or queue the
// stream are posted to this object's thread; a later packet only needs its write enabled on the
// request already queued.
void TbxYuvSendComm::OnPrepareFinish(bool bRet)
{
    if (!bRet) {
        if (m_streamQueued) {
            // The running stream ends as cancelled; its end notification reports the failure.
            m_prepareFailed = true;
            sendRequest->SetCanceled(true);
            return;
        }
        QMetaObject::invokeMethod(this, [this] { EndSend(false); }, Qt::QueuedConnection);
        return;
    }
    if (sendRequest->GetPktType() == CommRequest::PKT_FIRST_FRAME) {
        QMetaObject::invokeMethod(this, [this] {
            emit MsgSendProgress(0, totalPackets);
            QueueStream();
        }, Qt::QueuedConnection);
        return;
    }
    sendRequest->SetWriteEnable(true);
}

void TbxYuvSendComm::QueueStream()
{
    if (m_cancelRequested) {
        // Cancelled while the first packet was prepared: the stream never starts.
        EndCancelled();
        return;
    }
    if (!Connected()) {
        lastError = Tr("Communication is not ready.");
        EndSend(false);
        return;
    }
    sendRequest->SetWriteEnable(true);
    // Parameter layout in bytes: four words at 0 (frames, stitch, loop, snap), the route count at
    // 16, then a pipe byte and a channel byte per route from 20. Three routes fill bytes 20 to 25.
    sendRequest->SetParameter(0, parameterWords.data(), sizeof(parameterWords));
    sendRequest->SetParameter(16, &routeCount, sizeof(routeCount));
    sendRequest->SetParameter(20, routes.data(), 2 * routeCount);
    // Clears a cancel left from an earlier transfer. It would wipe out one meant for this transfer
    // too, which is why m_cancelRequested is tested first.
    sendRequest->SetCanceled(false);
    if (!Communicator::GetInstance()->AddRequest(sendRequest.get())) {
        lastError = Communicator::GetInstance()->GetLaseErrorMessage();
        EndSend(false);
        return;
    }
    m_streamQueued = true;
}

// The flags fall before the signal, so a slot that asks IsBusy or starts the next transfer finds
// this one ended.
void TbxYuvSendComm::EndSend(bool result)
{
    m_streamQueued = false;
    m_busy = false;
    emit MsgSendYuvFinish(result);
}

// Handles the report of each packet; the request is not added again between packets. A success
// ends the transfer or starts the next packet, a failure drops the pictures collected so far.
void TbxYuvSendComm::OnCommSendRequestFinish()
{
    // After a cancel the transfer has ended already, whatever the stream still reports.
    if (!m_busy || !m_streamQueued || m_cancelRequested)
        return;
    if (sendRequest->GetLastResult() != CommRequest::RESULT_SUCCESS) {
        sendRequest->RemoveAllPackages();
        jpegPackages.clear();
        if (!m_prepareFailed)
            lastError = Tr("Failed to send yuv data. Communication interrupted.");
        EndSend(false);
        return;
    }
    CollectPackages();
    emit MsgSendProgress(preparedPackets, totalPackets);
    if (totalPackets != 0 && preparedPackets >= totalPackets) {
        EndSend(true);
        return;
    }
    StartPrepare();
}

void TbxYuvSendComm::CollectPackages()
{
    for (quint32 k = 0; k < sendRequest->GetRecvPackageCount(); ++k) {
        const OrbBuffer<unsigned char> *package = sendRequest->GetRecvPackage(k);
        if (package && package->data)
            jpegPackages.emplace_back(reinterpret_cast<const char *>(package->data), int(package->count));
    }
    sendRequest->RemoveAllPackages();
}

void TbxYuvSendComm::DiscardJpegData()
{
    jpegPackages.clear();
    if (sendRequest)
        sendRequest->RemoveAllPackages();
}

// True means only that the request was queued; the outcome follows in MsgFlushYuvFinish.
bool TbxYuvSendComm::FlushYuv()
{
    Init();
    if (!Connected()) {
        lastError = Tr("Communication is not ready.");
        return false;
    }
    if (!Communicator::GetInstance()->AddRequest(flushRequest.get())) {
        lastError = Communicator::GetInstance()->GetLaseErrorMessage();
        return false;
    }
    return true;
}

void TbxYuvSendComm::OnCommFlushRequestFinish()
{
    const bool ok = flushRequest->GetLastResult() == CommRequest::RESULT_SUCCESS;
    if (!ok)
        lastError = Tr("Failed to flush yuv data. Communication interrupted.");
    emit MsgFlushYuvFinish(ok);
}

// Waiting for the task makes sure that nothing on the pool still touches the send request.
// Delivering its queued calls may already end the transfer, through QueueStream or EndSend, hence
// the second test of m_busy. Otherwise the end is reported here, before the communicator lets the
// request go.
void TbxYuvSendComm::Cancel()
{
    m_cancelRequested = true;
    if (sendRequest)
        sendRequest->SetCanceled(true);
    if (!m_busy)
        return;
    // The packet being prepared is read whole; what its task queued for this object runs now.
    m_task.waitForFinished();
    DeliverPosted();
    if (!m_busy)
        return;
    if (m_streamQueued)
        RetireSendRequest();
    EndCancelled();
}

void TbxYuvSendComm::EndCancelled()
{
    lastError = Tr("Sending yuv data was cancelled.");
    m_endedCancelled = true;
    EndSend(false);
}

void TbxYuvSendComm::DeliverPosted()
{
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// Disconnecting first keeps the old stream's last reports away from this object. Ownership passes
// to m_retired, and the fresh request lets SendYuv start again without waiting for the old one.
void TbxYuvSendComm::RetireSendRequest()
{
    disconnect(sendRequest.get(), nullptr, this, nullptr);
    m_retired.Take(sendRequest.release());
    MakeSendRequest();
}

// The number counts packages, not files: if the first is only a head and the second holds a
// picture, the one file written ends in _2. After a failed write the packages are kept; full
// success discards them.
bool TbxYuvSendComm::SaveJpegFiles(const QString &folder)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    int number = 0;
    for (const QByteArray &package : jpegPackages) {
        ++number;
        if (package.size() <= kJpegHeadSize)
            continue; // a head without a picture
        const QString path = QDir(folder).filePath(QStringLiteral("JPEG_%1_%2.jpg").arg(stamp).arg(number));
        if (!TbxAtomicWriter::Write(path, package.mid(kJpegHeadSize))) {
            lastError = Tr("Cannot create or modify file: %1").arg(path);
            return false;
        }
    }
    DiscardJpegData();
    return true;
}

} // namespace TbxYuv
