/*
 * Fetches JPEG pictures from the board in one transfer and writes them to files in a separate
 * step. CaptureJpeg notes the source, fills the reused request and queues it; OnCommunicationEnd
 * turns the final notice into a result signal without touching the pictures. SaveJpegFiles then
 * reads the packages the request still holds, so it has to be called before the next capture.
 * Stitch pictures are named by camera and a running index, those of the other sources by source
 * and time.
 */
#include "jpeg/TbxJPEGAgent.h"

#include "common/CaptureClock.h"
#include "common/CaptureFile.h"
#include "common/CaptureRequest.h"

#include "comm/Communicator.h"

#include <QtEndian>

#include <algorithm>

namespace TbxGrab {

namespace {

// Indexed by TbxJpegSourceE, as is kSourceNames, so both must keep the order of the enum.
const quint32 kAddresses[4] = {0xff093301u, 0xff093302u, 0xff093303u, 0xff093304u};
const char *const kSourceNames[4] = {"Stitch", "VI", "VPSS", "VENC"};

quint32 U32(const uchar *bytes, quint32 offset) { return qFromLittleEndian<quint32>(bytes + offset); }

bool WritePicture(const QString &path, const uchar *data, quint32 size)
{
    CaptureFile file;
    // Leaves out the 48-byte head: a package of 1048 bytes gives a file of 1000. size must be at
    // least HEAD_SIZE, which TakePackage checks, or the unsigned difference would wrap to a huge
    // length.
    return file.Open(path) && file.Write(data + TbxJPEGAgent::HEAD_SIZE, size - TbxJPEGAgent::HEAD_SIZE)
        && file.Close();
}

} // namespace

TbxJPEGAgent::TbxJPEGAgent() = default;

TbxJPEGAgent::~TbxJPEGAgent() { DisposeRequest(m_request); }

quint32 TbxJPEGAgent::Address(qint32 source) { return source >= 0 && source < 4 ? kAddresses[source] : 0; }

bool TbxJPEGAgent::CaptureJpeg(TbxJpegSourceE source, const void *params)
{
    // JpegSourceNone is refused here as well, since its value 4 lies outside the table and Address
    // gives 0.
    if (params == nullptr || Address(source) == 0) {
        m_error = QStringLiteral("Invalid input param.");
        return false;
    }
    if (!m_request)
        m_request = NewCaptureRequest(COMMAND, QStringLiteral("Capture JEPG"), this, SLOT(OnCommunicationEnd()));
    if (m_request->GetState() != CommRequest::STATE_IDLE) {
        m_error = QStringLiteral("The request being added is not in IDLE state.");
        return false;
    }
    m_source = source;
    PutParamU32(*m_request, 0, 1);
    m_request->SetAddress(Address(source));
    // The source alone decides how params is read; a pointer to the other structure would not be
    // noticed.
    if (source == JpegSourceStitch)
        SetStitchParam(*static_cast<const TbxJpegStitchParam *>(params));
    else
        SetChnParam(*static_cast<const TbxJpegChnParam *>(params));
    m_request->SetCanceled(false);
    Communicator *comm = Communicator::GetInstance();
    if (!comm->AddRequest(m_request.get())) {
        m_error = comm->GetLaseErrorMessage();
        return false;
    }
    m_canceled = false;
    m_running = true;
    return true;
}

void TbxJPEGAgent::SetStitchParam(const TbxJpegStitchParam &param)
{
    // Kept because SaveCameraJpegs needs the pipe flags after the transfer. On the wire the
    // sequence takes bytes 4 to 11 and the five numbers bytes 12 to 31.
    m_stitch = param;
    m_request->SetParameter(4, param.sequence, 8);
    PutParamU32(*m_request, 12, param.group);
    PutParamU32(*m_request, 16, param.allPipe);
    PutParamU32(*m_request, 20, param.pipe0);
    PutParamU32(*m_request, 24, param.pipe1);
    PutParamU32(*m_request, 28, param.trigger);
}

void TbxJPEGAgent::SetChnParam(const TbxJpegChnParam &param)
{
    PutParamU32(*m_request, 4, param.first);
    PutParamU32(*m_request, 8, param.second);
    PutParamU32(*m_request, 12, param.trigger);
}

void TbxJPEGAgent::CancelCapture()
{
    // Remembered apart from the request, because the transfer may still end with success; the next
    // queued capture clears it.
    m_canceled = true;
    if (m_request)
        m_request->SetCanceled(true);
}

void TbxJPEGAgent::OnCommunicationEnd()
{
    if (!m_request || !m_running || ClassifyNotice(*m_request) != RequestNotice::Final)
        return;
    m_running = false;
    switch (m_request->GetLastResult()) {
    case CommRequest::RESULT_SUCCESS:
        // A cancel that came too late to stop the transfer still ends the capture as canceled.
        emit SignalTbxJpegCaptureEnd(m_canceled ? CaptureCanceled : CaptureSucceeded);
        return;
    case CommRequest::RESULT_CANCELED:
        emit SignalTbxJpegCaptureEnd(CaptureCanceled);
        return;
    case CommRequest::RESULT_FAILED:
        m_error = QStringLiteral("Failed to get JPEG image files. Communication interrupted.");
        break;
    default:
        m_error = QStringLiteral("The JPEG capture ended without a result.");
        break;
    }
    emit SignalTbxJpegCaptureEnd(CaptureFailed);
}

bool TbxJPEGAgent::SaveJpegFiles(const QString &folder)
{
    // Nothing captured means nothing to save, which counts as success.
    if (m_source == JpegSourceNone || !m_request)
        return true;
    if (m_request->GetState() != CommRequest::STATE_IDLE)
        return false; // the pictures are only read once the transfer has ended
    if (m_source == JpegSourceStitch)
        return SaveCameraJpegs(folder);
    for (quint32 k = 0; k < m_request->GetRecvPackageCount(); ++k) {
        if (!SavePackageJpeg(k, folder))
            return false;
    }
    return true;
}

bool TbxJPEGAgent::TakePackage(quint32 index, const uchar *&data, quint32 &size) const
{
    OrbBuffer<unsigned char> *package = m_request->GetRecvPackage(index);
    if (package == nullptr || package->count < HEAD_SIZE)
        return false;
    // Points into the request's own buffer without a copy, so it must not be used once the request
    // runs again. On failure both outputs stay unchanged.
    data = package->data;
    size = quint32(package->count);
    return true;
}

bool TbxJPEGAgent::SavePackageJpeg(quint32 index, const QString &folder)
{
    const uchar *data = nullptr;
    quint32 size = 0;
    if (!TakePackage(index, data, size) || U32(data, 12) == 0)
        return false;
    // A single picture gets no number; three pictures end in _1, _2 and _3.
    const QString number = m_request->GetRecvPackageCount() == 1 ? QString() : QStringLiteral("_%1").arg(index + 1);
    const QString name = QStringLiteral("JPG_") + QLatin1String(kSourceNames[m_source]) + QLatin1Char('_')
                         + CaptureClock::Stamp() + number + QStringLiteral(".jpg");
    // Stamped names never replace a picture of the same second.
    const QString path = FreeFileName(JoinPath(folder, name));
    return !path.isEmpty() && WritePicture(path, data, size);
}

bool TbxJPEGAgent::SaveCameraJpegs(const QString &folder)
{
    const QString index = QStringLiteral("%1").arg(m_index, 2, 10, QLatin1Char('0'));
    for (quint32 k = 0; k < m_request->GetRecvPackageCount(); ++k) {
        // Tested apart from TakePackage, which answers false for a short package too: a missing
        // package fails the save, while a short one or one with 0 at byte 12 is skipped.
        if (m_request->GetRecvPackage(k) == nullptr)
            return false;
        const uchar *data = nullptr;
        quint32 size = 0;
        if (!TakePackage(k, data, size) || U32(data, 12) == 0)
            continue;
        if (k >= CAMERA_SLOTS)
            return false; // the head names the cameras of eight pictures only
        // The camera numbers stand in the head from byte 16, four bytes each; k = 7 reads bytes 44
        // to 47, the last of the 48.
        const quint32 camera = U32(data, 16 + 4 * k);
        QString name = QStringLiteral("camera%1_").arg(camera);
        if (m_stitch.pipe0 == 1 && m_stitch.pipe1 == 1 && !m_allPipe) {
            const quint32 a = U32(data, 16);
            const quint32 b = U32(data, 20);
            // The smaller number comes first, so cameras 1 and 0 give "01_" in either order; with
            // index 7 the first file would be camera1_01_07.jpg.
            name += QStringLiteral("%1%2_").arg(std::min(a, b)).arg(std::max(a, b));
        }
        name += index + QStringLiteral(".jpg");
        if (!WritePicture(JoinPath(folder, name), data, size))
            return false;
    }
    // Advances only when the whole set went through, so its pictures share one index and a retry
    // after a failure uses the same names.
    ++m_index;
    return true;
}

} // namespace TbxGrab
