/*
 * Runs each capture through one reusable board request and turns the packages it delivers into YUV
 * files. CaptureYuv validates m_param, fills the request and queues it; each later notice enters
 * OnCommRequestFinish, which picks a file index, lets SaveFrameData append the frame and enables
 * reading for the next one. m_remaining starts at 0, takes the announced frame count when the
 * first file opens and then counts down, so it steers both the file index and the end. A running
 * capture finishes through End, which closes the files before it emits the signal.
 */
#include "yuv/TbxYUVAgent.h"

#include "common/CaptureClock.h"
#include "common/CaptureRequest.h"

#include "comm/Communicator.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"


#include <cstring>

namespace TbxGrab {

namespace {

// The tables are indexed directly, by capture point or by fields of the frame head, so the order
// of their entries carries meaning. The bounds come from CheckParam and HoldsFrame.
const char *const kPointNames[4] = {"vi_pipe", "vpss_grp", "vo_layer", "mcf_grp"};
const quint32 kAddresses[4] = {0xff091000u, 0xff092000u, 0xff094000u, 0xff096000u};
const char *const kFormats[5] = {"422p", "420p", "422sp", "420sp", "400"};
const char *const kCompactModes[4] = {"linear", "64x16", "16x8", "linearDis"};
const char *const kMcfKinds[2] = {"color", "mono"};

const char OPEN_FAILED[] = "Cannot open the target file.";
const char SAVE_FAILED[] = "Failed to save YUV data file.";
const char INVALID_DATA[] = "Invalid yuv data.";

// Whether the package holds its head and the frame the head describes: known format and compact
// mode, rows at least as long as a line and every row inside the package (64-bit sizes).
bool HoldsFrame(const TbxYUVData::YUVHead &h, quint64 frameBytes)
{
    // These bounds also protect MakeFileName, which indexes kFormats and kCompactModes with the
    // same fields without checking them again.
    if (h.pixelFormat > 4 || h.compactMode > 3)
        return false;
    if (h.compactMode == 2)
        return true;
    // A 10-bit line is packed and rounded up to whole bytes: 1920 pixels take (19200 + 7) / 8 =
    // 2400 bytes, against 1920 at 8 bits.
    const quint64 line = h.bitDepth == 0 ? quint64(h.width) : (quint64(h.width) * 10 + 7) / 8;
    // Format 400 has no chroma, the 422 layouts have as many chroma rows as luma rows, the 420
    // layouts half. A 1920x1080 420sp frame with rows of 1920 bytes needs 1920 * 1080 + 1920 * 540
    // = 3110400 bytes.
    const quint64 chromaRows = h.pixelFormat == 4 ? 0 : (h.pixelFormat == 0 || h.pixelFormat == 2 ? h.height : h.height / 2);
    if (h.height > 0 && h.lumaRowLength < line)
        return false;
    if (chromaRows > 0 && h.chromaRowLength < line)
        return false;
    const quint64 need = quint64(h.lumaRowLength) * h.height + quint64(h.chromaRowLength) * chromaRows;
    return frameBytes >= need;
}

} // namespace

TbxYUVAgent::TbxYUVAgent() = default;

TbxYUVAgent::~TbxYUVAgent() { DisposeRequest(m_request); }

quint32 TbxYUVAgent::Address(qint32 capturePoint)
{
    // CheckParam takes 0 as "no such point", which covers YuvCapFromNone (-1) too.
    return capturePoint >= 0 && capturePoint < 4 ? kAddresses[capturePoint] : 0;
}

bool TbxYUVAgent::CheckParam()
{
    if (Address(m_param.capturePoint) == 0) {
        m_error = QStringLiteral("Invalid capture point.");
        return false;
    }
    if (m_param.frameCount == 0 || m_param.frameCount > MAX_FRAMES) {
        m_error = QStringLiteral("The frame count must be 1 to 5000.");
        return false;
    }
    // MCF writes two files a route.
    const quint32 most = m_param.capturePoint == YuvCapFromMcf ? FILES / 2 : TbxYuvCaptureParam::MAX_ROUTES;
    // The limit is 16 / 2 = 8 routes for MCF and 16 elsewhere, the length of the routes array.
    if (m_param.routeCount == 0 || m_param.routeCount > most) {
        m_error = QStringLiteral("The route count must be 1 to %1.").arg(most);
        return false;
    }
    return true;
}

bool TbxYUVAgent::CaptureYuv(const QString &folder)
{
    if (!CheckParam())
        return false;
    // SLOT looks the method up by its name at run time, so renaming OnCommRequestFinish would
    // still compile but lose the notices.
    if (!m_request)
        m_request = NewCaptureRequest(COMMAND, QStringLiteral("Capture Yuv"), this, SLOT(OnCommRequestFinish()));
    Communicator *comm = Communicator::GetInstance();
    CommRequest &request = *m_request;
    // Tested before the request is touched: one still queued or running must not have its
    // parameters changed under it.
    if (request.GetState() != CommRequest::STATE_IDLE) {
        m_error = QStringLiteral("The request being added is not in IDLE state.");
        return false;
    }
    request.SetSendInterval(CaptureSendInterval());
    m_folder = folder;
    m_frameCount = m_param.frameCount;
    // Zero means that the number of frames is not known yet; SaveFrameData fills it in.
    m_remaining = 0;
    for (bool &opened : m_opened)
        opened = false;
    request.SetAddress(Address(m_param.capturePoint));
    // The block holds the frame count at offset 0, the mode at 4, the trigger at 8, the route
    // count at 12 and two bytes a route from 16 on, so route 3 lies at 22.
    PutParamU32(request, 0, m_param.frameCount);
    PutParamU32(request, 4, quint32(m_param.mode));
    PutParamU32(request, 8, m_param.trigger ? 1 : 0);
    PutParamU32(request, 12, m_param.routeCount);
    for (quint32 i = 0; i < m_param.routeCount; ++i) {
        const qint8 route[2] = {m_param.routes[i].device, m_param.routes[i].channel};
        request.SetParameter(16 + 2 * i, route, 2);
    }
    request.SetFrameCnt(m_param.frameCount);
    request.SetCanceled(false);
    request.SetReadEnable(true);
    request.SetBeLarge(true);
    request.SetRecvFrameCnt(0);
    if (!comm->AddRequest(&request)) {
        m_error = comm->GetLaseErrorMessage();
        return false;
    }
    m_canceled = false;
    m_running = true;
    return true;
}

void TbxYUVAgent::CancelCapture()
{
    m_canceled = true;
    if (m_request)
        m_request->SetCanceled(true);
}

void TbxYUVAgent::OnCommRequestFinish()
{
    // Without m_running, a notice that arrives after End would end the same capture twice.
    if (!m_request || !m_running || ClassifyNotice(*m_request) == RequestNotice::Stale)
        return;
    CommRequest &request = *m_request;
    const CommRequest::Result result = request.GetLastResult();
    if (result == CommRequest::RESULT_CANCELED) {
        End(SaveLocPc, CaptureCanceled);
        return;
    }
    if (result != CommRequest::RESULT_SUCCESS) {
        if (request.GetRecvFrameCnt() != 0) {
            m_error.clear();
            if (!TbxWindowWork::IsWindowClosed(m_window))
                TbxMessageBox::Warning(
                    QStringLiteral("Warning"),
                    QStringLiteral("An error occurred when trying to receive data. Maybe an out of memory exception "
                                   "occurred on the board. Please check and try agian.\r\n\r\nNow you can save the "
                                   "data already captured,click 'OK' to continue."));
        } else {
            m_error = QStringLiteral("Unexpected error has occurred.");
        }
        End(SaveLocPc, CaptureFailed);
        return;
    }
    // Success without a received frame means there is nothing to write here, so the location
    // reported is the device.
    if (request.GetRecvFrameCnt() == 0) {
        End(SaveLocDevice, CaptureSucceeded);
        return;
    }
    // With two frames of three routes, 6 announced, m_remaining runs 0, 5, 4, 3 and the index 0,
    // 1, 2, 0. For MCF with 4 announced, 0, 3, 2, 1 gives 0, 1, 0, 1.
    quint32 index = 0;
    if (m_param.capturePoint == YuvCapFromMcf)
        index = m_remaining & 1u; // colour and mono frames in turn
    else if (m_param.mode == YuvCapModeMultiple)
        index = (m_frameCount * m_param.routeCount - m_remaining) % m_param.routeCount;
    if (!SaveFrameData(index)) {
        End(SaveLocPc, CaptureFailed);
        return;
    }
    if (m_remaining > 0)
        --m_remaining;
    if (m_remaining == 0 || m_canceled || request.IsCanceled()) {
        End(SaveLocPc, CaptureSucceeded);
        return;
    }
    // Reached only when the frame is written and more are due.
    request.SetReadEnable(true);
}

bool TbxYUVAgent::SaveFrameData(quint32 index)
{
    CommRequest &request = *m_request;
    if (index >= FILES) {
        m_error = QLatin1String(OPEN_FAILED);
        return false;
    }
    for (unsigned k = 0; k < request.GetRecvPackageCount(); ++k) {
        OrbBuffer<unsigned char> *package = request.GetRecvPackage(k);
        if (package == nullptr) {
            m_error = QStringLiteral("Cannot find the target buffer.");
            return false;
        }
        TbxYUVData::YUVHead head {};
        // Must precede the subtraction of HEAD_SIZE below, which counts on a package at least that
        // long.
        if (package->count < TbxYUVData::HEAD_SIZE) {
            m_error = QLatin1String(INVALID_DATA);
            return false;
        }
        // Copied out because a byte buffer need not be aligned for the structure.
        std::memcpy(&head, package->data, sizeof(head));
        if (!HoldsFrame(head, package->count - TbxYUVData::HEAD_SIZE)) {
            m_error = QLatin1String(INVALID_DATA);
            return false;
        }
        CaptureFile &file = m_files[index];
        if (!m_opened[index]) {
            if (!MakeFileName(head, m_fileName, index)) {
                m_error = QLatin1String(OPEN_FAILED);
                return false;
            }
            if (!file.Open(m_fileName)) {
                m_error = QLatin1String(OPEN_FAILED);
                return false;
            }
            // Only the first file sets the count. Files opened later for other routes find it
            // above zero and must not restart the countdown.
            if (m_remaining == 0)
                m_remaining = request.GetRecvFrameCnt();
            m_opened[index] = true;
        }
        // Formats that the writer does not store leave the file as it is.
        const bool written = TbxYUVData::BufferToFile(file.Wrapper(), package->data, quint32(package->count), false);
        // For these combinations a false from the writer is a failure; for others, such as linear
        // 8-bit 422p, it is ignored.
        const bool stored = head.compactMode == 2
                            || (head.bitDepth == 0 && (head.pixelFormat == 1 || head.pixelFormat == 3 || head.pixelFormat == 4))
                            || (head.bitDepth == 1 && head.pixelFormat == 3);
        if ((stored && !written) || !file.Flush()) {
            m_error = QLatin1String(SAVE_FAILED);
            return false;
        }
    }
    return true;
}

bool TbxYUVAgent::MakeFileName(const TbxYUVData::YUVHead &head, QString &name, quint32 index)
{
    // An 8-bit 1920x1080 frame of format 3 and compact mode 0 gives
    // "YUV_1920x1080_8bits_420sp_linear".
    const QString lead = QStringLiteral("YUV_%1x%2_%3bits_%4_%5")
                             .arg(head.width)
                             .arg(head.height)
                             .arg(head.bitDepth == 0 ? 8 : 10)
                             .arg(QLatin1String(kFormats[head.pixelFormat]), QLatin1String(kCompactModes[head.compactMode]));
    const QString stamp = CaptureClock::Stamp();
    QString file;
    if (m_param.mode == YuvCapModeStitch) {
        // With 8 frames received for 2 asked the name gets "_4x2_". Fewer received than asked
        // divides to 0 and is refused.
        const quint32 asked = m_request->GetFramrCnt();
        const quint32 perFrame = asked == 0 ? 0 : m_request->GetRecvFrameCnt() / asked;
        if (perFrame < 1)
            return false;
        file = lead + QStringLiteral("_%1x%2_").arg(perFrame).arg(asked) + stamp;
    } else if (m_param.mode == YuvCapModeMultiple) {
        if (index >= m_param.routeCount)
            return false;
        const TbxYuvRoute &route = m_param.routes[index];
        file = lead + QStringLiteral("_%1%2_chn%3_")
                          .arg(QLatin1String(kPointNames[m_param.capturePoint]))
                          .arg(int(route.device))
                          .arg(int(route.channel))
            + stamp;
    } else if (m_param.capturePoint == YuvCapFromMcf) {
        file = lead + QStringLiteral("_mcf_grp_%1_").arg(QLatin1String(kMcfKinds[index & 1u])) + stamp;
    } else {
        file = lead + QLatin1Char('_') + stamp;
    }
    // Stamped names never replace a file of the same second.
    name = FreeFileName(JoinPath(m_folder, file + QStringLiteral(".yuv")));
    return !name.isEmpty();
}

void TbxYUVAgent::End(TbxCapRawSaveLocE location, TbxCaptureResultE result)
{
    // A transfer that still runs would wait for a package that is never taken.
    if (m_request->GetState() != CommRequest::STATE_IDLE)
        m_request->SetCanceled(true);
    // Close stands before the && so that the remaining files are still closed after one has
    // failed.
    bool saved = true;
    for (CaptureFile &file : m_files)
        saved = file.Close() && saved;
    if (!saved && result == CaptureSucceeded) {
        m_error = QLatin1String(SAVE_FAILED);
        result = CaptureFailed;
    }
    // Cleared before the signal, so a slot connected to it already sees the capture as over.
    m_running = false;
    emit SignalTbxYuvCaptureEnd(location, result);
}

} // namespace TbxGrab
