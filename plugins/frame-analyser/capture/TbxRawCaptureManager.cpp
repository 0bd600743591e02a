/*
 * Requests RAW frames from the board and hands the packages received to a capture instance.
 * Initialize must succeed first, as it creates the request and finds the pipe item that
 * StartCapture needs. StartCapture then fills the parameter block and queues the request, and
 * OnCommRequestFinish collects packages until the expected number has come. The instance hears of
 * the end through EndCapture. One request object serves all captures.
 */
#include "capture/TbxRawCaptureManager.h"

#include "capture/TbxCapRAWInst.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/TbxLogger.h"
#include "util/TbxWholeNumber.h"

#include <QtEndian>

#include <cmath>
#include <new>

namespace TbxFrame {

namespace {

void AppendU32(CommRequest &request, quint32 value)
{
    unsigned char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    request.AppendParameter(bytes, 4);
}

} // namespace

TbxRawCaptureManager::TbxRawCaptureManager() = default;

TbxRawCaptureManager::~TbxRawCaptureManager()
{
    Release();
    // A request the worker still holds after its deadline is left to it, never deleted under it.
    if (m_request && m_request->GetState() != CommRequest::STATE_IDLE)
        m_request.release();
}

TbxRawCaptureManager *TbxRawCaptureManager::GetInstance()
{
    static TbxRawCaptureManager manager;
    return &manager;
}

bool TbxRawCaptureManager::Initialize()
{
    if (!m_request) {
        m_request.reset(new (std::nothrow) CommRequest(CommRequest::TYPE_READ, nullptr, false, true));
        if (!m_request)
            return false;
        m_request->SetDescription(QStringLiteral("Capture Raw"));
        m_request->SetSendInterval(SEND_INTERVAL);
        m_request->SetCmdCode(COMMAND);
        m_request->SetAddress(ADDRESS);
        // Connected only when the request is created, so calling Initialize again does not make
        // the slot run twice for one change.
        connect(m_request.get(), &OrbCommRequest::requestStateChanged, this, &TbxRawCaptureManager::OnCommRequestFinish);
    }
    // Cleared before the lookup, so that after a failed one StartCapture refuses instead of using
    // an item found earlier.
    m_pipeItem = nullptr;
    TbxRegGroup *group = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("Top"), QStringLiteral("ISP_DEV_NUMBER_S"));
    if (group == nullptr) {
        m_lastError = QStringLiteral("Can not mode handle.");
        return false;
    }
    m_pipeItem = group->QueryItem(QStringLiteral("s32ViPipe"));
    if (m_pipeItem == nullptr) {
        m_lastError = QStringLiteral("Can not find vi pipe.");
        return false;
    }
    return true;
}

bool TbxRawCaptureManager::StartCapture(TbxCapRAWInst *inst)
{
    m_lastError.clear();
    if (m_pipeItem == nullptr || !m_request) {
        m_lastError = QStringLiteral("Can not find ViPipe.");
        return false;
    }
    Communicator *comm = Communicator::GetInstance();
    if (comm->GetState() != Communicator::STATE_CONNECTED) {
        m_lastError = QStringLiteral("Communication is not ready.");
        return false;
    }
    if (inst == nullptr)
        return false;
    inst->ClearFrames();
    // WDR modes 5, 6 and 7 take two, three and four exposures for each frame asked for. A count of
    // 2 in mode 6 therefore requests 6 frames.
    int frames = inst->GetFrameCount();
    switch (inst->GetWdrMode()) {
    case 5:
        frames *= 2;
        break;
    case 6:
        frames *= 3;
        break;
    case 7:
        frames *= 4;
        break;
    default:
        break;
    }
    CommRequest &request = *m_request;
    // The block is rewritten from its start at every capture.
    request.ClearParameter();
    request.paramOffset = 0;
    // The block is seven little-endian words, 28 bytes, told apart by position alone. Changing the
    // order or leaving one out would shift the meaning of those after it.
    AppendU32(request, quint32(frames));
    AppendU32(request, quint32(inst->GetDepthIndex()));
    AppendU32(request, quint32(inst->GetWdrMode()));
    AppendU32(request, quint32(inst->GetCapOption()));
    AppendU32(request, 0);
    AppendU32(request, 1);
    AppendU32(request, quint32(TbxWholeNumber::TruncWide(m_pipeItem->GetValue(0))));
    request.SetFrameCnt(unsigned(frames));
    request.SetCanceled(false);
    request.SetReadEnable(true);
    request.SetBeLarge(true);
    if (!comm->AddRequest(&request)) {
        m_lastError = comm->GetLaseErrorMessage();
        return false;
    }
    // Set only once the request is queued, so a refused one leaves the previous instance and
    // counters as they were.
    m_inst = inst;
    m_received = 0;
    m_captureFailed = false;
    return true;
}

// Cancels a request still in progress and waits for it to become idle. When the wait fails it only
// logs, so the caller must check the state again, as the destructor does.
void TbxRawCaptureManager::Release()
{
    if (!m_request || m_request->GetState() == CommRequest::STATE_IDLE)
        return;
    m_request->SetCanceled(true);
    if (!m_request->WaitIdle())
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR,
                                         QStringLiteral("The request \"Capture Raw\" did not end in time.\n"));
}

// The counters are reset before the instance is told, so a capture started directly from its
// signal does not have its own counters cleared afterwards. If the instance is gone, the result is
// dropped.
void TbxRawCaptureManager::EndCapture(int result)
{
    m_received = 0;
    m_captureFailed = false;
    if (!m_inst.isNull())
        m_inst->NotifyCapResult(TbxCapResultE(result));
}

// Can run several times in one capture, each time taking the packages that have arrived so far.
void TbxRawCaptureManager::OnCommRequestFinish()
{
    if (!m_request)
        return;
    CommRequest &request = *m_request;
    const CommRequest::Result result = request.GetLastResult();
    if (result != CommRequest::RESULT_SUCCESS) {
        EndCapture(result == CommRequest::RESULT_CANCELED ? CAP_RESULT_CANCELED : CAP_RESULT_FAIL);
        return;
    }
    if (!m_inst.isNull())
        m_inst->SetRecvFrameCount(int(request.GetRecvFrameCnt()));
    for (unsigned i = 0; i < request.GetRecvPackageCount(); ++i) {
        OrbBuffer<unsigned char> *package = request.GetRecvPackage(i);
        if (package == nullptr) {
            m_lastError = QStringLiteral("Cannot find the target buffer.");
            m_captureFailed = true;
        } else if (m_inst.isNull() || !m_inst->AddFrame(package->data, quint32(package->count))) {
            m_lastError = QStringLiteral("Invalid raw option.");
            m_captureFailed = true;
        }
        // A bad package counts too. Otherwise the total would never reach the expected number, and
        // the capture would go on waiting instead of ending as failed.
        ++m_received;
    }
    // With 6 frames expected and 4 taken, reading is enabled again and the capture stays open. The
    // call that brings the total to 6 goes on to end it.
    if (unsigned(m_received) != request.GetRecvFrameCnt()) {
        request.SetReadEnable(true);
        return;
    }
    EndCapture(m_captureFailed ? CAP_RESULT_FAIL : CAP_RESULT_SUCCESS);
}

void TbxRawCaptureManager::OnSaveFinish()
{
    if (m_request)
        m_request->SetReadEnable(true);
}

} // namespace TbxFrame
