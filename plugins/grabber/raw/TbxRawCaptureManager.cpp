/*
 * Turns a capture instance's settings into one board request, queues it on the Communicator and
 * hands the received packages back to the instance. CaptureRaw fills the request and remembers the
 * instance; OnCommRequestFinish then runs on the request's notices, appends the packages and tells
 * the instance the result. OnSaveFinish re-enables reading for the next package, while Cancel just
 * marks the request. The single request object is reused, so a new capture needs it idle, and
 * m_active separates a running capture from late notices.
 */
#include "raw/TbxRawCaptureManager.h"

#include "common/CaptureRequest.h"
#include "raw/TbxCapRAWInst.h"

#include "comm/Communicator.h"


namespace TbxGrab {

namespace {

TbxRawCaptureManager *g_manager = nullptr;
int g_scopes = 0;

// Frames a capture of the sensor mode gives: 2, 3 and 4 for WDR 2in1, 3in1 and 4in1.
quint32 FramesPerCapture(quint32 mode)
{
    // Mode 6 gives 6 - 3 = 3 frames; a mode outside 5 to 7 gives 1.
    return mode >= 5 && mode <= 7 ? mode - 3 : 1;
}

} // namespace

TbxRawCaptureManager *TbxRawCaptureManager::GetInstance() { return g_manager; }

TbxRawCaptureManager::Scope::Scope()
{
    // Scopes may nest: just the step from 0 to 1 builds the manager, and later scopes share it.
    if (g_scopes++ == 0)
        g_manager = new TbxRawCaptureManager();
}

TbxRawCaptureManager::Scope::~Scope()
{
    if (--g_scopes == 0) {
        delete g_manager;
        g_manager = nullptr;
    }
}

TbxRawCaptureManager::TbxRawCaptureManager() = default;

TbxRawCaptureManager::~TbxRawCaptureManager() { DisposeRequest(m_request); }

bool TbxRawCaptureManager::CaptureRaw(TbxCapRAWInst *inst)
{
    m_lastError.clear();
    Communicator *comm = Communicator::GetInstance();
    if (comm->GetState() != Communicator::STATE_CONNECTED) {
        m_lastError = QStringLiteral("Communication is not ready.");
        return false;
    }
    if (inst == nullptr)
        return false;
    if (m_request && m_request->GetState() != CommRequest::STATE_IDLE) {
        m_lastError = QStringLiteral("The request being added is not in IDLE state.");
        return false;
    }
    inst->ClearFrames();
    // The request is built once and kept, with the finish slot connected by name, so
    // OnCommRequestFinish must stay a slot of that signature.
    if (!m_request)
        m_request = NewCaptureRequest(COMMAND, QStringLiteral("Capture Raw"), this, SLOT(OnCommRequestFinish()));
    CommRequest &request = *m_request;
    request.SetSendInterval(CaptureSendInterval());
    request.SetAddress(ADDRESS);

    // Two capture times in mode 6 ask for 2 * 3 = 6 frames.
    const quint32 frameCount = inst->GetCapTimes() * FramesPerCapture(inst->GetMode());
    quint32 pipeCount = 0;
    quint32 pipes[TbxCapRAWInst::MAX_PIPES] = {};
    inst->GetPipes(pipeCount, pipes);
    PutParamU32(request, 0, frameCount);
    PutParamU32(request, 4, inst->GetBits());
    PutParamU32(request, 8, inst->GetMode());
    PutParamU32(request, 12, inst->GetCaptureType());
    const uchar trigger = inst->GetTrigger() ? 1 : 0;
    request.SetParameter(16, &trigger, 1);
    PutParamU32(request, 20, pipeCount);
    for (quint32 i = 0; i < pipeCount; ++i)
        PutParamU32(request, 24 + 4 * i, pipes[i]);
    // The capture point follows the last pipe, so its offset moves: 28 with one pipe, 32 with two.
    PutParamU32(request, 24 + 4 * pipeCount, inst->GetCapturePoint());

    request.SetFrameCnt(frameCount);
    request.SetCanceled(false);
    request.SetReadEnable(true);
    request.SetBeLarge(true);
    if (!comm->AddRequest(&request)) {
        m_lastError = comm->GetLaseErrorMessage();
        return false;
    }
    // Stored after the queue has accepted the request, so a refused one leaves m_inst and m_active
    // as they were.
    m_inst = inst;
    m_active = true;
    m_lastError.clear();
    return true;
}

void TbxRawCaptureManager::Cancel()
{
    if (m_request)
        m_request->SetCanceled(true);
}

QString TbxRawCaptureManager::GetLastError() const { return m_lastError; }

void TbxRawCaptureManager::OnCommRequestFinish()
{
    if (!m_request || !m_active)
        return;
    CommRequest &request = *m_request;
    const RequestNotice notice = ClassifyNotice(request);
    if (notice == RequestNotice::Stale)
        return;
    // Cleared before NotifyCaptured, so that a capture started from that notification keeps its
    // own m_active.
    if (notice == RequestNotice::Final)
        m_active = false;
    if (m_inst.isNull()) {
        // The agent went away: nothing takes the packages any more.
        request.SetCanceled(true);
        m_active = false;
        return;
    }
    TbxCapRAWInst &inst = *m_inst;
    const CommRequest::Result r = request.GetLastResult();
    TbxCapResultE result = CapReceived;
    if (r == CommRequest::RESULT_CANCELED) {
        result = CapCanceled;
    } else if (r != CommRequest::RESULT_SUCCESS) {
        result = CapFailed;
    } else {
        inst.SetRecvFrameCnt(request.GetRecvFrameCnt());
        for (unsigned i = 0; i < request.GetRecvPackageCount(); ++i) {
            OrbBuffer<unsigned char> *package = request.GetRecvPackage(i);
            if (package == nullptr) {
                m_lastError = QStringLiteral("Cannot find the target buffer.");
                result = CapFailed;
                break;
            }
            if (!inst.AppendFrame(package->data, quint32(package->count))) {
                m_lastError = QStringLiteral("Invalid raw option.");
                result = CapFailed;
                break;
            }
        }
        const unsigned asked = request.GetFramrCnt();
        // Whole division: 12 frames received for 4 asked give 3; with none asked, 0 avoids
        // dividing by zero.
        inst.SetPackagesPerFrame(asked == 0 ? 0 : request.GetRecvFrameCnt() / asked);
        // A transfer whose package is refused stops here rather than waiting for read-enable.
        if (result == CapFailed && notice == RequestNotice::Intermediate)
            request.SetCanceled(true);
    }
    inst.NotifyCaptured(result);
}

void TbxRawCaptureManager::OnSaveFinish()
{
    if (m_request)
        m_request->SetReadEnable(true);
}

} // namespace TbxGrab
