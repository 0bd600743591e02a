/*
 * Captures one video frame from the board while some processing modules are bypassed, and turns
 * frames into pictures and mean colours. Start blocks while it reads, saves and changes the module
 * switches, then queues the frame request and returns; the outcome arrives later in
 * OnRequestStateChanged, which checks the data through TakeFrame. Once the switches have been
 * changed, a failed Start and a finished request both go through Restore, which writes the saved
 * values back before a failure is reported. One request and one saved buffer serve all captures,
 * so two cannot overlap.
 */
#include "paramviews/TbxFrameCapture.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include "boundscheck.h"

#include <QImage>
#include <QRect>
#include <QtEndian>
#include <QWidget>

#include <algorithm>

namespace {

const QString TOP_PAGE = QStringLiteral("Top");
const QString MODULE_GROUP = QStringLiteral("isp_module_ctrl");
// Start sets these to 1 and skips a name the group does not have; Restore brings the old values
// back from the saved buffer.
const char *const BYPASS_ITEMS[] = {"bit_bypass_dehaze", "bit_bypass_ca", "bit_bypass_sharpen", "bit_bypass_ldci",
                                    "bit_bypass_clut"};
constexpr unsigned long POLL_MICROSECONDS = 1;

} // namespace

bool TbxFrameCapture::WaitForGroup(TbxRegGroup &group, QString &error)
{
    CommProxy *proxy = CommProxy::getInstance();
    bool done = proxy->WaitFinish(group, POLL_MICROSECONDS)
                && (group.IsRegGroup() || proxy->GetLastResult(group) == CommProxy::TRANSFER_DONE);
    // A register group has no result of its own checked above; its registers are judged one by
    // one. The first missing, late or failed register ends the check, because the && chain no
    // longer waits for the rest.
    if (done && group.IsRegGroup()) {
        for (TbxRegItem *item : group.GetItems())
            done = done && item && proxy->WaitFinish(*item, POLL_MICROSECONDS)
                   && proxy->GetLastResult(*item) == CommProxy::TRANSFER_DONE;
    }
    if (!done) {
        const QString reason = proxy->GetLastError();
        error = reason.isEmpty() ? QStringLiteral("The board did not answer for %1.").arg(group.GetID()) : reason;
    }
    return done;
}

TbxFrameCapture::TbxFrameCapture(QWidget *owner, QObject *parent)
    : QObject(parent)
    , m_request(std::make_unique<CommRequest>(CommRequest::TYPE_READ, owner, false, true))
{
    m_request->SetCmdCode(COMMAND);
    m_request->SetSpReceive();
    m_request->SetAutoChannel(false);
}

TbxFrameCapture::~TbxFrameCapture()
{
    disconnect(m_request.get(), nullptr, this, nullptr);
    if (m_request->GetState() == CommRequest::STATE_IDLE)
        return;
    // Still with the link: it goes once the link is done with it.
    CommRequest *request = m_request.release();
    request->SetCanceled(true);
    connect(request, &CommRequest::requestStateChanged, request, [request]() {
        if (request->GetState() == CommRequest::STATE_IDLE)
            request->deleteLater();
    });
    // Checked again after the connect: a request that became idle just before it would send no
    // further signal and never be deleted. A second deleteLater has no further effect.
    if (request->GetState() == CommRequest::STATE_IDLE)
        request->deleteLater();
}

const QString &TbxFrameCapture::ModuleGroupName()
{
    return MODULE_GROUP;
}

TbxRegGroup *TbxFrameCapture::ModuleGroup()
{
    return TbxDebugManager::getInstance()->QueryGroup(TOP_PAGE, MODULE_GROUP);
}

void TbxFrameCapture::SetTimeLimit(unsigned ms)
{
    m_request->SetSendInterval(ms);
}

TbxFrameCapture::StartResult TbxFrameCapture::Start()
{
    // The request can already be idle while its queued notification still waits, so m_capturing is
    // tested too. This return calls no hook.
    if (m_capturing || m_request->GetState() != CommRequest::STATE_IDLE)
        return NOT_STARTED;
    TbxRegGroup *group = ModuleGroup();
    if (!group)
        return NO_MODULE_GROUP;

    QString error;
    group->ReadGroup(true);
    if (!WaitForGroup(*group, error)) {
        // Fail is enough up to the end of the save, since no switch has been changed yet; from the
        // bypass loop on, Restore is needed.
        Fail(error);
        return NOT_STARTED;
    }
    const quint32 size = group->GetByteSize();
    if (size != 0 && !m_savedModuleCtrl.Alloc(size)) {
        Fail(QStringLiteral("alloc error."));
        return NOT_STARTED;
    }
    if (m_savedModuleCtrl.count == size && size != 0)
        group->ToBuffer(m_savedModuleCtrl.data, m_savedModuleCtrl.count);

    for (const char *name : BYPASS_ITEMS) {
        if (TbxRegItem *item = group->QueryItem(QLatin1String(name)))
            item->SetValue(1, 0, false);
    }
    if (!group->WriteGroup()) {
        Restore(false, Communicator::GetInstance()->GetLaseErrorMessage());
        return NOT_STARTED;
    }
    if (m_hooks.bypass && !m_hooks.bypass(error)) {
        Restore(false, error);
        return NOT_STARTED;
    }
    // The frame is requested only after the bypass has been written, otherwise it could still show
    // the modules' effect.
    if (!WaitForGroup(*group, error)) {
        Restore(false, error);
        return NOT_STARTED;
    }

    // Every capture connects anew below; dropping old connections first keeps the handler from
    // running twice per change.
    disconnect(m_request.get(), nullptr, this, nullptr);
    m_request->SetFrameCnt(1);
    m_request->ClearParameter();
    uchar frames[4];
    // The frame count goes out as the bytes 01 00 00 00 whatever the byte order of the host.
    qToLittleEndian<quint32>(1, frames);
    m_request->SetParameter(0, frames, sizeof frames);
    m_request->SetAddress(ADDRESS);
    m_request->SetCanceled(false);
    m_request->SetReadEnable(true);
    m_request->SetRecvFrameCnt(0);
    // Connected before the request can end.
    connect(m_request.get(), SIGNAL(requestStateChanged()), this, SLOT(OnRequestStateChanged()), Qt::QueuedConnection);
    // Set before the request is handed over, because OnRequestStateChanged ignores notifications
    // while the flag is false; a refused request clears it again.
    m_capturing = true;
    if (!Communicator::GetInstance()->AddRequest(m_request.get())) {
        m_capturing = false;
        disconnect(m_request.get(), nullptr, this, nullptr);
        Restore(false, Communicator::GetInstance()->GetLaseErrorMessage());
        return NOT_STARTED;
    }
    if (m_hooks.started)
        m_hooks.started();
    return STARTED;
}

void TbxFrameCapture::OnRequestStateChanged()
{
    // The signal reports every state change, and only the idle state ends the capture. Clearing
    // the flag below makes further queued notifications return here.
    if (!m_capturing || m_request->GetState() != CommRequest::STATE_IDLE)
        return;
    m_capturing = false;
    disconnect(m_request.get(), nullptr, this, nullptr);
    const int result = m_request->GetLastResult();
    QString error;
    if (result == CommRequest::RESULT_FAILED || result == CommRequest::RESULT_CANCELED) {
        Restore(false, QString());
    } else if (result != CommRequest::RESULT_SUCCESS) {
        Restore(false, QStringLiteral("The capture request ended with result %1.").arg(result));
    } else if (!TakeFrame(error)) {
        Restore(false, error);
    } else {
        Restore(true, QString());
    }
    // Packages are dropped last, since TakeFrame reads the frame directly from the request's first
    // package.
    m_request->RemoveAllPackages();
}

bool TbxFrameCapture::TakeFrame(QString &error)
{
    const OrbBuffer<unsigned char> *package =
        m_request->GetRecvPackageCount() > 0 ? m_request->GetRecvPackage(0) : nullptr;
    if (!package || !package->data) {
        error = QStringLiteral("Cannot find the target buffer.");
        return false;
    }
    const quint64 available = package->count;
    if (available < TbxYUVData::HEAD_SIZE) {
        error = QStringLiteral("The YUV data is invalid.");
        return false;
    }
    TbxYUVData::YUVHead head{};
    if (memcpy_s(&head, sizeof head, package->data, TbxYUVData::HEAD_SIZE) != EOK) {
        error = QStringLiteral("Memcpy error.");
        return false;
    }
    // In 64 bits: a header whose sizes wrap 32 bits must not pass as a small frame.
    const quint64 size = quint64(head.lumaRowLength) * head.height;
    // 4:2:0 chroma takes half the luma size: rows of 1920 bytes and a height of 1080 need 2073600
    // + 1036800 bytes after the header. A header of 65536 by 65536 would wrap to 0 in 32 bits, but
    // here it stays 2^32 and is compared in full.
    if (available < TbxYUVData::HEAD_SIZE + size + size / 2) {
        error = QStringLiteral("The YUV data is invalid.");
        return false;
    }
    OrbBuffer<uchar> luma;
    OrbBuffer<uchar> chroma;
    // A size of 0 or 1 would leave a plane empty, so it ends with the same error as a failed
    // allocation.
    if (size == 0 || size / 2 == 0 || !luma.Alloc(quint32(size)) || !chroma.Alloc(quint32(size / 2))) {
        error = QStringLiteral("alloc error.");
        return false;
    }
    const uchar *planes = package->data + TbxYUVData::HEAD_SIZE;
    if (memcpy_s(luma.data, luma.count, planes, luma.count) != EOK
        || memcpy_s(chroma.data, chroma.count, planes + luma.count, chroma.count) != EOK) {
        error = QStringLiteral("Memcpy error.");
        return false;
    }
    // Both planes are locals that end with this call; a hook that needs them later has to keep its
    // own data.
    if (m_hooks.frame)
        m_hooks.frame(head, luma, chroma);
    return true;
}

void TbxFrameCapture::Restore(bool ok, const QString &text)
{
    if (TbxRegGroup *group = ModuleGroup()) {
        // Nothing is written back when no values were saved or when the group's size no longer
        // matches them.
        if (m_savedModuleCtrl.data && m_savedModuleCtrl.count == group->GetByteSize()) {
            group->FromBuffer(m_savedModuleCtrl.data, m_savedModuleCtrl.count, true);
            group->WriteGroupWhenFree();
        }
    }
    if (m_hooks.restore)
        m_hooks.restore();
    if (!ok)
        Fail(text);
}

void TbxFrameCapture::Fail(const QString &text)
{
    if (m_hooks.failed)
        m_hooks.failed(text);
}

std::unique_ptr<QImage> PictureOfFrame(const QString &fileName, TbxYUVData::YUVHead &head, OrbBuffer<uchar> &luma,
                                       OrbBuffer<uchar> &chroma, QString &writeError)
{
    // Cleared first so that an empty text after a null result means the bitmap was written but not
    // loaded.
    writeError.clear();
    const QString path = TbxYUVData::CreateBmpFromYCbCr(fileName, head, luma, chroma);
    if (path.isEmpty()) {
        writeError = TbxYUVData::GetLastError();
        return nullptr;
    }
    auto picture = std::make_unique<QImage>();
    if (!picture->load(path, "bmp"))
        return nullptr;
    return picture;
}

TUNEBENCH::rgb MeanColorOfRect(const QImage &picture, const QRect &rect)
{
    if (rect.right() < rect.left() || rect.bottom() < rect.top())
        return TUNEBENCH::rgb{0, 0, 0};
    // The area counts the whole rect, including parts outside the picture. Widening to 64 bits
    // before subtracting keeps extreme edges from overflowing int.
    const quint64 count = quint64(qint64(rect.right()) - rect.left() + 1) * quint64(qint64(rect.bottom()) - rect.top() + 1);
    // The loop reads each pixel as a 32-bit QRgb, so other formats are converted first.
    const QImage image = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    // A rect entirely outside the picture leaves an empty range, so the sums stay 0 and the result
    // is black.
    const int left = std::max(rect.left(), 0);
    const int right = std::min(rect.right(), image.width() - 1);
    const int top = std::max(rect.top(), 0);
    const int bottom = std::min(rect.bottom(), image.height() - 1);
    quint64 sums[3] = {0, 0, 0};
    for (int y = top; y <= bottom; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // A line's sums fit 32 bits (a picture line is at most 32767 pixels of 255).
        quint32 r = 0, g = 0, b = 0;
        for (int x = left; x <= right; ++x) {
            const QRgb p = line[x];
            r += (p >> 16) & 0xFF;
            g += (p >> 8) & 0xFF;
            b += p & 0xFF;
        }
        sums[0] += r;
        sums[1] += g;
        sums[2] += b;
    }
    // Dividing by 255 times the area gives 0..1. For left -5, width 10 and height 10 on a white
    // picture, 50 of 100 pixels lie inside: 50 * 255 / (255 * 100) = 0.5.
    const double scale = 255.0 * double(count);
    return TUNEBENCH::rgb{sums[0] / scale, sums[1] / scale, sums[2] / scale};
}
