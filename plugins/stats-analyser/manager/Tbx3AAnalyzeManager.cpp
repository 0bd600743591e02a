/*
 * Runs one capture at a time against the board through a single CommRequest that is reused each
 * time. StartCapture blocks while the after-DRC switch is written and the device numbers are read,
 * then queues the picture request and the statistics reads and returns. The rest happens in
 * OnCommunicationEnd or OnPictureTimeout, whichever comes first; m_busy decides which of them
 * counts, as both return at once when it is false. A successful package goes through DecodeImage
 * to one of two loaders, which fill m_image and the reference size. The YUV loader and the
 * sensor-size fallback share the buffer m_pixels, which AllocPixels must size before CreateImage
 * reads it.
 */
#include "manager/Tbx3AAnalyzeManager.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "toolkit/TbxYUVData.h"
#include "util/PathManager.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxLogger.h"
#include "util/TbxWholeNumber.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <chrono>
#include <climits>
#include <cmath>
#include <new>
#include <thread>

namespace TUNEBENCH {

namespace {

constexpr unsigned CMD_JPEG = 133;
constexpr unsigned CMD_YUV = 101;
// The address also records which source was asked for: OnCommunicationEnd and DecodeImage compare
// it with these constants to name the source and pick the decoder, so the three values must stay
// distinct.
constexpr quint32 ADDRESS_VI = 0xff093302u;
constexpr quint32 ADDRESS_VPSS = 0xff093303u;
constexpr quint32 ADDRESS_VO = 0xff094000u;

const char *const TIMEOUT_TEXT = "Wait answer from board timeout.";
const char *const JPEG_INVALID_TEXT = "Invalid jpeg parameter.";
const char *const YUV_INVALID_TEXT = "Invalid yuv parameter.";

Tbx3AAnalyzeManager g_manager;

// Bytes of one RGB row, three per pixel, rounded up to a multiple of 4. Width 5 needs 15 bytes and
// gets 16; width 4 needs 12 and stays at 12.
quint64 RgbRowBytes(quint64 width) { return (width * 3 + 3) / 4 * 4; }

// Writes the value in little-endian order whatever the host's order is, so 1 becomes the bytes 01
// 00 00 00.
void PutU32(CommRequest &request, unsigned offset, quint32 value)
{
    uchar bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    request.SetParameter(offset, bytes, 4);
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Guards each use of a caller's mode as an index into m_zones.
bool ValidMode(int mode) { return mode >= 0 && mode < BaseParam::TBX_3A_MODE_NUM; }

} // namespace

Tbx3AAnalyzeManager::Tbx3AAnalyzeManager()
    : m_request(std::make_unique<CommRequest>())
{
    for (int mode = 0; mode < BaseParam::TBX_3A_MODE_NUM; ++mode) {
        // Modes from TBX_3A_DETAIL_AE on start at zone 0, 0. The earlier ones start at -1, -1, the
        // same pair that GetZoneSel returns for an invalid mode.
        const int start = mode >= BaseParam::TBX_3A_DETAIL_AE ? 0 : -1;
        m_zones[mode][0] = m_zones[mode][1] = start;
    }
    m_pictureTimer.setSingleShot(true);
    connect(&m_pictureTimer, SIGNAL(timeout()), this, SLOT(OnPictureTimeout()));
    // SIGNAL and SLOT match by text at run time, so renaming either end still compiles but leaves
    // the capture without its end notice.
    connect(m_request.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationEnd()));
}

Tbx3AAnalyzeManager::~Tbx3AAnalyzeManager() { Release(); }

Tbx3AAnalyzeManager *Tbx3AAnalyzeManager::GetInstance() { return &g_manager; }

void Tbx3AAnalyzeManager::GetZoneSel(int mode, int &row, int &column) const
{
    if (!ValidMode(mode)) {
        row = column = -1;
        return;
    }
    row = m_zones[mode][0];
    column = m_zones[mode][1];
}

// Row and column are stored without a range check. The signal carries only the mode, so receivers
// fetch the zone with GetZoneSel; that is why the store comes before the emit, which also happens
// when the zone is unchanged.
void Tbx3AAnalyzeManager::SetZoneSel(int mode, int row, int column)
{
    if (!ValidMode(mode))
        return;
    m_zones[mode][0] = row;
    m_zones[mode][1] = column;
    emit ZoneSelChange(mode);
}

void Tbx3AAnalyzeManager::SetWaitLimits(int groupPolls, int sensorPolls)
{
    // Zero or a negative count restores the default, so a wait cannot be switched off this way.
    m_groupPolls = groupPolls > 0 ? groupPolls : GROUP_POLLS;
    m_sensorPolls = sensorPolls > 0 ? sensorPolls : SENSOR_POLLS;
}

int Tbx3AAnalyzeManager::PictureTimeoutMs() const
{
    // A positive limit set by the caller wins. Otherwise the timer gets the request's own limit
    // plus 1000 ms, which lets the request report its own end first. After Release has given the
    // request up, m_request is null and only the 1000 ms remain.
    if (m_pictureTimeoutMs > 0)
        return m_pictureTimeoutMs;
    return m_request ? m_request->CompletionLimitMs() + 1000 : 1000;
}

QString Tbx3AAnalyzeManager::TempJpegPath()
{
    // The name is fixed, so each JPEG capture replaces the file of the one before.
    return PathManager::GetInstance()->GetTmpPath() + QStringLiteral("3AAnalyzerManageremp.jpeg");
}

// Capture

bool Tbx3AAnalyzeManager::StartCapture(int source)
{
    if (Communicator::GetInstance()->GetState() != Communicator::STATE_CONNECTED) {
        m_lastError = QStringLiteral("Communication is not ready.");
        return false;
    }
    if (!m_request) {
        m_lastError = QStringLiteral("The analyser has been released.");
        return false;
    }
    // Both steps wait for register transfers on the calling thread. The short circuit means no
    // picture is requested when the switch could not be written, and m_lastError then holds the
    // reason.
    if (!WriteAfterDrcEnable() || !RequestImage(source))
        return false;
    m_busy = true;
    m_pictureTimer.start(PictureTimeoutMs());
    // Queued after the picture request and not waited for here; WaitStatistics does that once the
    // picture has ended.
    ReadStatistics();
    return true;
}

bool Tbx3AAnalyzeManager::WriteAfterDrcEnable()
{
    TbxRegGroup *group = m_model.AfterDrcGroup();
    TbxRegItem *enable = group ? group->QueryItem(QStringLiteral("Enable")) : nullptr;
    // Two different failures share this branch: without the group the text names the missing
    // group, without the item it names "Enable".
    if (!enable) {
        m_lastError = group ? QStringLiteral("The group \"%1\" has no item \"Enable\" that the 3A analyser writes.")
                                  .arg(QString::fromLatin1(Tbx3AKeys::GROUP_AFTER_DRC))
                            : Tbx3AStatModel::MissingGroupText(Tbx3AKeys::PAGE_BIN, QString::fromLatin1(Tbx3AKeys::GROUP_AFTER_DRC));
        return false;
    }
    enable->SetValue(m_afterDrc ? 1 : 0, 0, false);
    group->WriteGroupWhenFree();
    // The image is requested only after this write has finished, so the switch is in place before
    // the picture is taken.
    return WaitGroup(group);
}

bool Tbx3AAnalyzeManager::WaitGroup(TbxRegGroup *group)
{
    CommProxy *proxy = CommProxy::getInstance();
    // Polls before it sleeps, so a finished transfer costs no delay. With the defaults, 2001 polls
    // of 10 ms give up after about 20 s.
    for (int i = 0; i < m_groupPolls; ++i) {
        if (proxy->IsFinish(*group))
            return true;
        Sleep(POLL_MS);
    }
    m_lastError = QString::fromLatin1(TIMEOUT_TEXT);
    return false;
}

bool Tbx3AAnalyzeManager::PutDeviceNumbers(TbxRegGroup *group, const char *first, const char *second,
                                           const QString &error)
{
    TbxRegItem *a = group->QueryItem(QString::fromLatin1(first));
    TbxRegItem *b = group->QueryItem(QString::fromLatin1(second));
    // Both items are checked before the first PutU32, so a missing one leaves the request's
    // parameters as they were.
    if (!a || !b) {
        m_lastError = error;
        return false;
    }
    // The value is reduced to its low 32 bits, so -1 is sent as 0xffffffff.
    PutU32(*m_request, 4, quint32(TbxWholeNumber::TruncWide(a->GetValue(0))));
    PutU32(*m_request, 8, quint32(TbxWholeNumber::TruncWide(b->GetValue(0))));
    PutU32(*m_request, 12, 0);
    return true;
}

bool Tbx3AAnalyzeManager::RequestImage(int source)
{
    // Also protects the addresses array below, which is indexed by source.
    if (source < SOURCE_VI || source > SOURCE_VO) {
        m_lastError = QStringLiteral("Invalid image source.");
        return false;
    }
    TbxRegGroup *numbers = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("Top"), QStringLiteral("ISP_DEV_NUMBER_S"));
    if (!numbers) {
        m_lastError = QStringLiteral("Read ISP_DEV_NUMBER_S failed.");
        return false;
    }
    // The items hold the board's current numbers only after this read has finished, hence the wait
    // before PutDeviceNumbers takes them.
    numbers->ReadGroup(false);
    if (!WaitGroup(numbers))
        return false;
    if (source == SOURCE_VI
        && !PutDeviceNumbers(numbers, "s32ViPipe", "s32ViChn", QStringLiteral("Read s32ViPipe or s32ViChn failed.")))
        return false;
    if (source == SOURCE_VPSS
        && !PutDeviceNumbers(numbers, "s32VpssGrp", "s32VpssChn",
                             QStringLiteral("Read s32VpssGrp or s32VpssChn failed.")))
        return false;
    if (source == SOURCE_VO)
        PutU32(*m_request, 0, 1);
    // The order must follow ImageSourceE: 0 is VI, 1 is VPSS, 2 is VO.
    const quint32 addresses[3] = {ADDRESS_VI, ADDRESS_VPSS, ADDRESS_VO};
    m_request->SetAddress(addresses[source]);
    m_request->SetCmdCode(source == SOURCE_VO ? CMD_YUV : CMD_JPEG);
    // The request is reused, and a timeout or Release may have left it marked as cancelled.
    m_request->SetCanceled(false);
    Communicator *comm = Communicator::GetInstance();
    // The link gets a raw pointer while m_request keeps ownership, so the request must not be
    // deleted until it is idle again; Release keeps to this.
    if (!comm->AddRequest(m_request.get())) {
        m_lastError = comm->GetLaseErrorMessage();
        return false;
    }
    return true;
}

// Leaves out the groups the loaded table lacks. ReadStatistics and WaitStatistics both use this
// list, so exactly the groups that were queued are waited for.
std::vector<TbxRegGroup *> Tbx3AAnalyzeManager::StatisticsGroups() const
{
    std::vector<TbxRegGroup *> groups;
    for (TbxRegGroup *group : {m_model.StatGroup(), m_model.WbAttrGroup(), m_model.MwbAttrGroup(),
                               m_model.AwbAttrGroup(), m_model.AwbAttrExGroup(), m_model.WbInfoGroup()}) {
        if (group)
            groups.push_back(group);
    }
    return groups;
}

bool Tbx3AAnalyzeManager::ReadStatistics()
{
    for (TbxRegGroup *group : StatisticsGroups())
        group->ReadGroup(false);
    return true;
}

// The statistics reads were queued behind the picture: resolve them once they have ended, within
// the limit of one group transfer (after it, with the values the groups hold).
void Tbx3AAnalyzeManager::WaitStatistics()
{
    CommProxy *proxy = CommProxy::getInstance();
    // One deadline covers all groups together: 2001 polls of 10 ms allow 20010 ms in total, not
    // per group. The product is formed in 64 bits because a caller may set a large poll count.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(qint64(m_groupPolls) * POLL_MS);
    for (TbxRegGroup *group : StatisticsGroups()) {
        while (!proxy->IsFinish(*group) && std::chrono::steady_clock::now() < deadline)
            Sleep(1);
    }
}

void Tbx3AAnalyzeManager::EndCapture(bool success) { emit MsgObtainEnd(success); }

void Tbx3AAnalyzeManager::OnCommunicationEnd()
{
    // A late end of a capture that has timed out, or a notice of a request that runs again.
    if (!m_busy || !m_request || m_request->GetState() != CommRequest::STATE_IDLE)
        return;
    m_pictureTimer.stop();
    const int result = m_request->GetLastResult();
    // Cleared before any MsgObtainEnd goes out, so a slot that asks IsBusy() finds the capture
    // over.
    m_busy = false;
    WaitStatistics();
    // The statistics are resolved before the picture's result is looked at, so a failed picture
    // still leaves an updated AWB graph.
    if (!m_model.UpdateAwbGraph()) {
        m_lastError = QStringLiteral("Failed resolve obtained data. Maybe the data is not compatible to the device.");
        EndCapture(false);
        return;
    }
    if (result != CommRequest::RESULT_SUCCESS) {
        m_lastError = QStringLiteral("Communication error.");
        // Without a picture, a black one of the sensor's size takes its place if that size can be
        // read. This may block for about 3 s more, and the capture still ends as failed.
        LoadSensorSize();
        EndCapture(false);
        return;
    }
    OrbBuffer<unsigned char> *package = m_request->GetRecvPackage(0);
    if (!package) {
        m_lastError = QStringLiteral("Failed to receive the data.");
        EndCapture(false);
        return;
    }
    const quint32 address = m_request->GetAddress();
    m_model.SetImageSource(address == ADDRESS_VI ? SOURCE_VI : address == ADDRESS_VPSS ? SOURCE_VPSS : SOURCE_VO);
    DecodeImage(package->data, quint32(package->count));
}

void Tbx3AAnalyzeManager::OnPictureTimeout()
{
    if (!m_busy)
        return;
    // m_request needs no null check here: Release clears m_busy before it can give the request up.
    // With m_busy cleared below, a late end of the cancelled request is ignored and MsgObtainEnd
    // is not sent twice.
    m_request->SetCanceled(true);
    m_busy = false;
    m_lastError = QString::fromLatin1(TIMEOUT_TEXT);
    TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("The 3A analyser's picture request did not end "
                                                                   "within %1 ms; it was cancelled.\n")
                                                        .arg(PictureTimeoutMs()));
    EndCapture(false);
}

void Tbx3AAnalyzeManager::DecodeImage(const uchar *data, quint32 size)
{
    const bool loaded = m_request->GetAddress() == ADDRESS_VO ? LoadYuvImage(data, size) : LoadJpegImage(data, size);
    if (!loaded) {
        EndCapture(false);
        return;
    }
    // CreateImage returns true with a null image when the buffer is too small, and this is where
    // that case becomes a failure.
    if (m_image.isNull()) {
        m_lastError = QStringLiteral("Faile to create bitmap");
        EndCapture(false);
        return;
    }
    EndCapture(true);
}

bool Tbx3AAnalyzeManager::LoadJpegImage(const uchar *data, quint32 size)
{
    if (!data)
        return false;
    // The picture follows the 48-byte head; a package without picture bytes is no picture.
    const quint16 width = size >= JPEG_HEAD_SIZE ? qFromLittleEndian<quint16>(data + 8) : 0;
    const quint16 height = size >= JPEG_HEAD_SIZE ? qFromLittleEndian<quint16>(data + 10) : 0;
    if (size <= JPEG_HEAD_SIZE || width == 0 || height == 0) {
        m_lastError = QString::fromLatin1(JPEG_INVALID_TEXT);
        return false;
    }
    const QString path = TempJpegPath();
    // fromRawData does not copy, so bytes is valid only as long as data is; it is used up before
    // this method returns.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data + JPEG_HEAD_SIZE),
                                                       int(size - JPEG_HEAD_SIZE));
    if (!TbxAtomicWriter::Write(path, bytes)) {
        m_lastError = QStringLiteral("Cannot create file : %1.").arg(path);
        return false;
    }
    // Loading into a local keeps the previous picture and reference size when the file cannot be
    // read.
    QImage picture;
    if (!picture.load(QFile::decodeName(QFile::encodeName(path)))) {
        m_lastError = QStringLiteral("Load jpeg file failed!");
        return false;
    }
    m_image = picture;
    // The reference size comes from the package head, not from the decoded picture.
    m_refWidth = width;
    m_refHeight = height;
    return true;
}

bool Tbx3AAnalyzeManager::LoadYuvImage(const uchar *data, quint32 size)
{
    if (!data || size < TbxYUVData::HEAD_SIZE) {
        m_lastError = QString::fromLatin1(YUV_INVALID_TEXT);
        return false;
    }
    TbxYUVData::YUVHead head;
    // Copied rather than cast, because data need not be aligned for the struct.
    memcpy(&head, data, sizeof head);
    if (head.width == 0 || head.height == 0 || head.lumaRowLength < head.width) {
        m_lastError = QString::fromLatin1(YUV_INVALID_TEXT);
        return false;
    }
    // Keeps width * height * 3 within an int without computing a product that could overflow. For
    // height 1080 the limit is 2147483647 / 1080 / 3 = 662803, so width 1920 passes.
    if (head.width > quint32(INT_MAX) / head.height / 3)
        return false;
    const quint64 rowBytes = RgbRowBytes(head.width);
    // Takes the larger of two layouts: three bytes per luma position, and padded RGB rows. For
    // width 5, height 2 and luma row 5 that is max(30, 32) = 32; with luma row 8 it is max(48, 32)
    // = 48.
    const quint64 bytes = std::max(quint64(std::max(head.lumaRowLength, head.width)) * head.height * 3,
                                   rowBytes * head.height);
    // Decides two things below: whether the buffer must be cleared first, and whether a failed
    // conversion is an error.
    const bool converted = (head.pixelFormat == 3 || head.pixelFormat == 4) && head.compactMode == 0;
    // What the conversion does not write (other formats) stays black.
    if (!AllocPixels(bytes, !converted))
        return false;
    // A frame of a format that is converted must be whole; other formats stay black.
    if (!TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT709, false, &head, data + TbxYUVData::HEAD_SIZE,
                              m_pixels.get(), size - TbxYUVData::HEAD_SIZE, quint32(std::min<quint64>(m_pixelBytes, UINT_MAX)))
        && converted) {
        m_lastError = QString::fromLatin1(YUV_INVALID_TEXT);
        return false;
    }
    return CreateImage(int(head.width), int(head.height));
}

bool Tbx3AAnalyzeManager::AllocPixels(quint64 bytes, bool zeroed)
{
    // The old buffer goes first, so two frames are never held at once. The size stays 0 until the
    // new buffer exists, which makes CreateImage refuse to read after a failed allocation.
    m_pixels.reset();
    m_pixelBytes = 0;
    m_pixels.reset(new (std::nothrow) uchar[bytes]);
    if (!m_pixels)
        return false;
    if (zeroed)
        memset(m_pixels.get(), 0, bytes);
    m_pixelBytes = bytes;
    return true;
}

bool Tbx3AAnalyzeManager::CreateImage(int width, int height)
{
    m_refWidth = width;
    m_refHeight = height;
    const quint64 stride = RgbRowBytes(quint64(width));
    // The QImage below reads the buffer without knowing its length, so this check is what keeps it
    // inside.
    if (width <= 0 || height <= 0 || m_pixelBytes < stride * quint64(height)) {
        m_image = QImage();
        return true;
    }
    // The buffer's B, G, R rows read as R, G, B and swapped into a picture of its own.
    const QImage rows(m_pixels.get(), width, height, int(stride), QImage::Format_RGB888);
    // rgbSwapped makes a copy, which m_image needs because the next AllocPixels frees the buffer
    // behind rows.
    QImage picture = rows.rgbSwapped();
    m_image = picture;
    return true;
}

// Replaces the picture with a black one of the sensor's size. Each failure returns quietly,
// keeping the old picture and m_lastError.
void Tbx3AAnalyzeManager::LoadSensorSize()
{
    TbxRegGroup *group = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"));
    if (!group)
        return;
    group->ReadGroup(false);
    CommProxy *proxy = CommProxy::getInstance();
    bool finished = false;
    for (int i = 0; i < m_sensorPolls && !finished; ++i) {
        finished = proxy->IsFinish(*group);
        if (!finished)
            Sleep(POLL_MS);
    }
    if (!finished)
        return;
    const TbxRegItem *w = group->QueryItem(QStringLiteral("stSnsSize.u32Width"));
    const TbxRegItem *h = group->QueryItem(QStringLiteral("stSnsSize.u32Height"));
    if (!w || !h)
        return;
    const qint64 width = TbxWholeNumber::TruncWide(w->GetValue(0));
    const qint64 height = TbxWholeNumber::TruncWide(h->GetValue(0));
    // The sign tests come first, so the division never meets a zero height.
    if (width <= 0 || height <= 0 || width > INT_MAX / height / 3)
        return;
    if (AllocPixels(RgbRowBytes(width) * height, true))
        CreateImage(int(width), int(height));
}

bool Tbx3AAnalyzeManager::ApplyZoneToGlobal()
{
    int row = -1, column = -1;
    GetZoneSel(BaseParam::TBX_3A_AWB, row, column);
    // The zone is the one selected for the AWB mode; the model turns it into manual gains or
    // refuses.
    if (!m_model.ApplyZoneToManualWb(row, column)) {
        m_lastError = QStringLiteral("Cannot get the expect AWB result for selected zone. (Average R gain, B gain and "
                                     "CountAll value cannot be 0)");
        return false;
    }
    // Neither write is waited for, so a true result does not mean that the transfers have ended.
    if (m_model.WbAttrGroup())
        m_model.WbAttrGroup()->WriteGroupWhenFree();
    if (m_model.MwbAttrGroup())
        m_model.MwbAttrGroup()->WriteGroupWhenFree();
    return true;
}

void Tbx3AAnalyzeManager::Release()
{
    m_pictureTimer.stop();
    // From here on both end slots return at once, so nothing is decoded during the shutdown.
    m_busy = false;
    // Makes a second call harmless, which matters because the destructor calls Release again.
    if (!m_request || m_request->GetState() == CommRequest::STATE_IDLE)
        return;
    m_request->SetCanceled(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_request->CompletionLimitMs());
    while (m_request->GetState() != CommRequest::STATE_IDLE && std::chrono::steady_clock::now() < deadline)
        Sleep(1);
    if (m_request->GetState() != CommRequest::STATE_IDLE) {
        // Still in the link's hands: left to the worker rather than deleted under it.
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("The 3A analyser's picture request did not end "
                                                                       "in time; it is left to the link.\n"));
        // The request outlives this object from here on, so it must no longer be able to reach its
        // slots.
        disconnect(m_request.get(), nullptr, this, nullptr);
        // Gives up ownership without deleting and leaves m_request null, the state that
        // StartCapture reports as released.
        m_request.release();
    }
}

} // namespace TUNEBENCH
