/*
 * Holds one RAW frame, from a file or from a board capture, and turns it into samples and grey
 * pictures. A description first lands in m_pending, with m_basic derived from it for the size
 * calculations; LoadFrame or OnRawCaptureNotify then passes the samples to CacheRAWImage, which
 * makes m_pending the current description once the pictures exist. File loads therefore need
 * SetRawInfo or ParseFileName before them, unless another frame of the open file is wanted.
 * Failures on the file path leave their text in m_lastError, while captures report their end by
 * signal.
 */
#include "agent/TbxRAWAgent.h"

#include "agent/FrameFile.h"

#include "capture/TbxRawCaptureManager.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxWholeFrames.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>
#include <QDebug>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>

namespace TbxFrame {

namespace {

// Constructed when the library is loaded and destroyed when it is unloaded, so a fresh state in
// between comes from Reset, not from a new object.
TbxRAWAgent g_agent;

// Indexed by Bayer order, then by phase. Order 1 (GRBG) at an even row and odd column is phase 1,
// and kChannels[1][1] gives 0, red.
constexpr int kChannels[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};

// The depth as an index, 8, 10, 12, 16 bits to 0..3; any other depth counts as 16 bits.
// OnRawCaptureNotify maps the other way with kBits.
quint32 DepthCode(unsigned int bits)
{
    switch (bits) {
    case 8:
        return 0;
    case 10:
        return 1;
    case 12:
        return 2;
    default:
        return 3;
    }
}

// Samples take whole bytes, so 10 and 12 bits need 2. Zero marks a depth above 32 bits, which
// callers must refuse before they size a buffer with it.
int BytesPerSample(unsigned int bits) { return bits <= 8 ? 1 : bits <= 16 ? 2 : bits <= 32 ? 4 : 0; }

// Reads a little-endian sample from its highest byte down: the bytes 0x34 0x12 give 0x12 and then
// 0x1234. Working by bytes also avoids any alignment demand on the buffer.
quint32 SampleAt(const char *samples, qint64 index, int bytes)
{
    const uchar *p = reinterpret_cast<const uchar *>(samples) + index * bytes;
    quint32 value = 0;
    for (int b = bytes - 1; b >= 0; --b)
        value = (value << 8) | p[b];
    return value;
}

// Sides must be even so that the frame consists of whole 2x2 Bayer cells.
bool ValidSize(int value) { return value >= TbxRAWAgent::MIN_SIZE && value <= TbxRAWAgent::MAX_SIZE && value % 2 == 0; }

// A grey RGB32 picture of width x height from the bytes of the buffer, or a null one.
QImage GreyImage(const std::unique_ptr<uchar[]> &pixels, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The byte count must match exactly, because the copy below takes that many bytes from a
    // buffer of width * height * 4.
    if (image.isNull() || image.sizeInBytes() != qsizetype(width) * height * 4)
        return QImage();
    std::memcpy(image.bits(), pixels.get(), size_t(image.sizeInBytes()));
    return image;
}

} // namespace

int BayerChannel(unsigned int bayer, int column, int row)
{
    const int phase = 2 * (row & 1) + (column & 1);
    // An order outside 0..3 is read as RGGB, where phase and channel are the same number. A
    // captured frame can bring such a value, since its head is not range checked.
    return bayer < 4 ? kChannels[bayer][phase] : phase;
}

TbxRAWAgent::TbxRAWAgent()
{
    // Registered by name so that the enums can travel as arguments of queued signals.
    qRegisterMetaType<TbxFrame::RawResultE>("TbxFrame::RawResultE");
    qRegisterMetaType<TbxFrame::TbxCapResultE>("TbxFrame::TbxCapResultE");
    connect(&m_capture, &TbxCapRAWInst::MsgRawCapNotify, this, &TbxRAWAgent::OnRawCaptureNotify);
    connect(&m_capture, &TbxCapRAWInst::MsgRawSaveNotify, TbxRawCaptureManager::GetInstance(),
            &TbxRawCaptureManager::OnSaveFinish);
    m_coefTimer.setInterval(20);
    connect(&m_coefTimer, &QTimer::timeout, this, &TbxRAWAgent::OnCoefficientPoll);
}

TbxRAWAgent::~TbxRAWAgent() = default;

TbxRAWAgent *TbxRAWAgent::GetInstance() { return &g_agent; }

void TbxRAWAgent::Reset()
{
    // Stopped because the group that a poll would work on is cleared below.
    m_coefTimer.stop();
    m_current = RawFrameInfoS();
    m_rawImage = QImage();
    m_componentImage = QImage();
    m_debugImage = QImage();
    m_debugMode = false;
    m_pending = RawFrameInfoS();
    m_frameCount = 0;
    m_currentFrame = 0;
    m_path.clear();
    m_openInfo = RawFrameInfoS();
    m_samples.reset();
    m_sampleBytes = 0;
    m_lastError.clear();
    m_basic = {0, 0, 0, 0};
    m_capture.Reset();
    m_online = false;
    m_capturing = false;
    for (KeptFrame &kept : m_kept)
        kept = KeptFrame();
    std::fill(std::begin(m_coefficients), std::end(m_coefficients), 0.0);
    m_slope = 0;
    m_intercept = 0;
    m_digitalGain = 1.0;
    m_coefReady = false;
    m_minValidMean = 25;
    m_roiResults.clear();
    m_coefStep = CoefStep::Idle;
    m_coefGroup = nullptr;
    m_coefTimeoutMs = 30000;
}

// Stores the text and returns false, so that a check can refuse and leave its method in one
// statement.
bool TbxRAWAgent::Fail(const QString &text)
{
    m_lastError = text;
    return false;
}

// Brings m_basic in line with m_pending. LoadFrame and ReadFrame take their frame sizes from
// m_basic, so this must follow a change of size or depth before a file is read. Negative sides
// become 0 before the unsigned cast, and the row length comes last because CalcStride reads the
// other fields.
void TbxRAWAgent::UpdateBasicInfo()
{
    m_basic.width = quint32(qMax(m_pending.width, 0));
    m_basic.height = quint32(qMax(m_pending.height, 0));
    m_basic.bitDepth = DepthCode(m_pending.bits);
    m_basic.rowLength = TbxRawData::CalcStride(&m_basic);
}

bool TbxRAWAgent::SetRawInfo(const RawFrameInfoS &info)
{
    // Cleared before the checks: a refused description leaves a width of 0, which LoadFrame then
    // rejects for a newly named file.
    m_pending = RawFrameInfoS();
    const QString range = QStringLiteral("(%1 ~ %2).").arg(MIN_SIZE).arg(MAX_SIZE);
    if (info.width < MIN_SIZE || info.width > MAX_SIZE)
        return Fail(QStringLiteral("The width of the image is out of range ") + range);
    if (info.width % 2 != 0)
        return Fail(QStringLiteral("The width of the image must an even number."));
    if (info.height < MIN_SIZE || info.height > MAX_SIZE)
        return Fail(QStringLiteral("The height of the image is out of range ") + range);
    if (info.height % 2 != 0)
        return Fail(QStringLiteral("The height of the image must an even number."));
    // Copied field by field so that iso and blackLevel, which belong to captured frames, stay 0.
    m_pending.width = info.width;
    m_pending.height = info.height;
    m_pending.bits = info.bits;
    m_pending.bayer = info.bayer;
    m_pending.offset = info.offset;
    m_pending.compact = info.compact;
    UpdateBasicInfo();
    return true;
}

// Expects size, depth and order as neighbouring parts. "a_1920x1080_10bits_RGGB_0.raw" splits into
// five parts with the size at index 1, giving 1920, 1080, 10 bits and order 0. Offset and compact
// keep their pending values. A false return can leave some fields of m_pending already changed, so
// SetRawInfo has to supply the description before a new file is loaded.
bool TbxRAWAgent::ParseFileName(const QString &path)
{
    // The base name only: a folder such as "box_data" says nothing about the frame.
    const QStringList parts = QFileInfo(path).fileName().split(QLatin1Char('_'));
    if (parts.size() < 5)
        return false;
    int size = -1;
    // The first part with a lowercase x is taken as the size; if it does not parse, later parts
    // are not tried.
    for (int i = 0; i < parts.size() && size < 0; ++i) {
        if (parts.at(i).contains(QLatin1Char('x')))
            size = i;
    }
    // Depth and order must still follow the size.
    if (size < 0 || size + 2 >= parts.size())
        return false;
    const QString &dimensions = parts.at(size);
    const int cross = dimensions.indexOf(QLatin1Char('x'));
    const QString width = dimensions.left(cross);
    const QString height = dimensions.mid(cross + 1);
    if (width.isEmpty() || height.isEmpty())
        return false;
    // A size that is no number makes the name no description of the frames.
    QString unused;
    int side = 0;
    if (!TbxFiniteNumber::ReadIntIn(width, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), {}, side,
                                    unused))
        return false;
    m_pending.width = side;
    if (!TbxFiniteNumber::ReadIntIn(height, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), {}, side,
                                    unused))
        return false;
    m_pending.height = side;
    if (!ValidSize(m_pending.width) || !ValidSize(m_pending.height))
        return false;
    static const QStringList depths = {QStringLiteral("8bits"), QStringLiteral("10bits"), QStringLiteral("12bits"),
                                       QStringLiteral("16bits")};
    const unsigned int bits[4] = {8, 10, 12, 16};
    // An exact match, and its index selects the number: "10bits" is 1, hence 10.
    const int depth = depths.indexOf(parts.at(size + 1));
    if (depth < 0)
        return false;
    m_pending.bits = bits[depth];
    QString order = parts.at(size + 2);
    // Drops a suffix in brackets, so "GRBG(1)" reads as "GRBG". The remaining text must match an
    // order in full, apart from case; "RGGB.raw" as the last part does not.
    if (order.contains(QLatin1Char('(')) && order.contains(QLatin1Char(')')))
        order = order.left(order.indexOf(QLatin1Char('(')));
    static const QStringList orders = {QStringLiteral("RGGB"), QStringLiteral("GRBG"), QStringLiteral("GBRG"),
                                       QStringLiteral("BGGR")};
    const int bayer = orders.indexOf(order.toUpper());
    if (bayer < 0)
        return false;
    m_pending.bayer = unsigned(bayer);
    UpdateBasicInfo();
    return true;
}

bool TbxRAWAgent::LoadFrame(quint32 frame, const QString &path)
{
    // The path, the frame number and the count become the agent's only once the frame is held. A
    // description given for a file that did not open leaves the open file's own.
    const QString filePath = path.isEmpty() ? m_path : path;
    if (path.isEmpty() && !m_path.isEmpty()) {
        // Another frame of the open file is read with that file's own description, so a pending
        // one meant for a different file must not leak in.
        m_pending = m_openInfo;
        UpdateBasicInfo();
    }
    QFile file(filePath);
    QString error;
    if (!OpenFrameFile(file, error))
        return Fail(error);
    const quint64 length = quint64(file.size());
    if (m_pending.bits > 32)
        return Fail(QStringLiteral("error, please check file format."));
    if (length == 0)
        return Fail(QStringLiteral("error, file content is empty."));
    if (m_pending.width == 0 || m_pending.height == 0)
        return Fail(QStringLiteral("error, please check file format."));
    // The size of a frame as it lies in the file. ReadFrame works out the size in memory
    // separately, since the two can differ for compact frames.
    const quint64 frameSize = m_pending.compact ? TbxRawData::CalcCompactFrameSize(&m_basic)
                                                : TbxRawData::CalcNonCompactFrameSize(&m_basic);
    if (frameSize == 0)
        return Fail(QStringLiteral("Frame size calculation error!"));
    const quint64 offset = quint64(qMax(m_pending.offset, 0));
    // Also guarantees that length - offset below cannot wrap around, as both are unsigned.
    if (offset + frameSize > length)
        return Fail(QStringLiteral("The input file (%1 quint8s) is not large enough for even a single frame (%2 "
                                   "quint8s at least).")
                        .arg(length)
                        .arg(offset + frameSize));
    // Frames are numbered from 1; frame 0 reads as frame 1's position minus one frame, which no
    // file holds.
    const qint64 position = (qint64(frame) - 1) * qint64(frameSize) + qint64(offset);
    if (position < 0 || !file.seek(position) || file.pos() != position)
        return Fail(QStringLiteral("Error occurred when seeking the frame position."));
    // Only whole frames count: 2516 bytes with an offset of 16 and frames of 1000 give 2, so frame
    // 3 is refused although its start lies inside the file.
    const quint64 count = (length - offset) / frameSize;
    if (frame > count)
        return Fail(FrameBeyondText(frame, filePath, count));
    std::unique_ptr<char[]> samples;
    quint64 bytes = 0;
    // ReadFrame has already set the error text; CacheRAWImage sets none, so the next check
    // supplies one.
    if (!ReadFrame(file, frameSize, samples, bytes))
        return false;
    if (!CacheRAWImage(samples.get(), qint64(bytes)))
        return Fail(QStringLiteral("CacheRAWImage error, please try again."));
    if (!path.isEmpty())
        m_sizeRemark = TbxWholeFrames::Remark(filePath, length - offset, frameSize,
                                              QStringLiteral("%1 x %2, %3 bits%4")
                                                  .arg(m_pending.width)
                                                  .arg(m_pending.height)
                                                  .arg(m_pending.bits)
                                                  .arg(m_pending.compact ? QStringLiteral(", compact") : QString()));
    // The file's identity is committed only here, after the last step that can fail, so a refused
    // load keeps the previous path, count and frame number.
    m_path = filePath;
    m_openInfo = m_pending;
    m_currentFrame = frame;
    m_frameCount = quint32(count);
    return true;
}

// Expects the file to stand at the start of the frame. A plain frame is read straight into
// samples; a compact one goes through a second buffer and is spread out by AlignBuffer. In both
// cases bytes is the size in memory, while frameSize is the size in the file.
bool TbxRAWAgent::ReadFrame(QFile &file, quint64 frameSize, std::unique_ptr<char[]> &samples, quint64 &bytes)
{
    bytes = TbxRawData::CalcNonCompactFrameSize(&m_basic);
    if (bytes != 0)
        samples.reset(new (std::nothrow) char[bytes]);
    if (bytes == 0 || !samples)
        return Fail(QStringLiteral("Allocate failed, please try again."));
    if (!m_pending.compact) {
        // A short read and the -1 of a failed one both differ from bytes after the cast, so one
        // comparison covers them.
        if (quint64(file.read(samples.get(), qint64(bytes))) != bytes)
            return Fail(QStringLiteral("File read failed, please try again."));
        return true;
    }
    std::unique_ptr<char[]> packed(new (std::nothrow) char[frameSize]);
    if (!packed)
        return Fail(QStringLiteral("Allocate failed, please try again."));
    if (quint64(file.read(packed.get(), qint64(frameSize))) != frameSize)
        return Fail(QStringLiteral("File read failed, please try again."));
    if (!TbxRawData::AlignBuffer(&m_basic, reinterpret_cast<const uchar *>(packed.get()),
                                 reinterpret_cast<uchar *>(samples.get()), quint32(frameSize), quint32(bytes)))
        return Fail(QStringLiteral("File read failed, please try again."));
    return true;
}

// Builds the sample copy and both pictures in local buffers and adopts them only when all three
// exist. If memory or a picture fails, the held samples are dropped, so GetPixel gives nothing,
// while the earlier pictures and m_current stay. Input that is too short or has an unusable
// description is refused before anything changes.
bool TbxRAWAgent::CacheRAWImage(const char *samples, qint64 bytes)
{
    const int b = BytesPerSample(m_pending.bits);
    const int width = m_pending.width;
    const int height = m_pending.height;
    const qint64 count = qint64(width) * height;
    if (b == 0 || width <= 0 || height <= 0 || !samples || bytes < count * b)
        return false;
    std::unique_ptr<char[]> held(new (std::nothrow) char[size_t(count * b)]);
    std::unique_ptr<uchar[]> straight(new (std::nothrow) uchar[size_t(count * 4)]);
    std::unique_ptr<uchar[]> components(new (std::nothrow) uchar[size_t(count * 4)]);
    if (!held || !straight || !components) {
        m_samples.reset();
        m_sampleBytes = 0;
        return false;
    }
    // Bytes beyond width * height samples are ignored.
    std::memcpy(held.get(), samples, size_t(count * b));
    // Keeps the top 8 bits of the depth: at 10 bits the shift is 2, so 1023 becomes 255 and 512
    // becomes 128.
    const int shift = b == 1 ? 0 : int(m_pending.bits) - 8;
    for (qint64 j = 0; j < count; ++j) {
        const quint32 sample = SampleAt(held.get(), j, b);
        const uchar g = uchar((shift > 0 ? sample >> shift : sample) & 0xff);
        const int r = int(j / width);
        const int k = int(j % width);
        uchar *s = straight.get() + j * 4;
        // Equal colour bytes make grey whatever their order; the fourth byte of RGB32 has to be
        // 255.
        s[0] = s[1] = s[2] = g;
        s[3] = 255;
        // Even rows and columns go to the first half and odd ones to the second, which sorts the
        // four phases into quadrants. In a 1920 x 1080 frame, row 3 and column 5 move to row 1 +
        // 540 = 541 and column 2 + 960 = 962.
        const qint64 row = r / 2 + (r & 1 ? height / 2 : 0);
        const qint64 column = k / 2 + (k & 1 ? width / 2 : 0);
        uchar *c = components.get() + (row * width + column) * 4;
        c[0] = c[1] = c[2] = g;
        c[3] = 255;
    }
    QImage raw = GreyImage(straight, width, height);
    QImage component = GreyImage(components, width, height);
    if (raw.isNull() || component.isNull()) {
        m_samples.reset();
        m_sampleBytes = 0;
        return false;
    }
    m_samples = std::move(held);
    m_sampleBytes = count * b;
    m_rawImage = raw;
    m_componentImage = component;
    // The two images share their pixels until one is modified; Qt then detaches it, so drawing on
    // the debug picture leaves the raw one as it is.
    if (m_debugMode)
        m_debugImage = raw;
    // From here on the description matches the held samples; pixel queries read m_current because
    // m_pending may already describe another frame.
    m_current = m_pending;
    return true;
}

void TbxRAWAgent::GetPixel(int column, int row, int &value, int &channel) const
{
    if (!m_samples || column < 0 || row < 0 || column >= m_current.width || row >= m_current.height)
        return;
    const int b = BytesPerSample(m_current.bits);
    if (b == 0)
        return;
    // Samples are indexed without row padding: at width 1920, row 2 and column 3 are sample 3843,
    // which starts at byte 7686 for 10 bits.
    value = int(SampleAt(m_samples.get(), qint64(row) * m_current.width + column, b));
    channel = BayerChannel(m_current.bayer, column, row);
}

// The settings go into the capture object before the manager gets it. True only means that the
// capture was accepted. The agent must be online when the result arrives, or no end signal
// follows.
bool TbxRAWAgent::StartCapture(int depthIndex, int frameCount)
{
    m_capture.SetFrameCount(frameCount);
    m_capture.SetDepthIndex(depthIndex);
    m_capture.SetWdrMode(0);
    m_capture.SetCapOption(0);
    m_capture.SetCapFlag(false);
    TbxRawCaptureManager *manager = TbxRawCaptureManager::GetInstance();
    if (!manager->StartCapture(&m_capture))
        return Fail(manager->GetLastError());
    m_capturing = true;
    return true;
}

void TbxRAWAgent::EndCapture(RawResultE result)
{
    // Cleared before the signal, so that a receiver already sees the capture as over.
    m_capturing = false;
    emit Tbx_RAW_CAPTURE_END(result);
}

void TbxRAWAgent::OnRawCaptureNotify(TbxCapResultE result)
{
    // When offline the result is dropped without a signal; only the capturing flag is cleared.
    if (!m_online) {
        m_capturing = false;
        return;
    }
    if (result == CAP_RESULT_FAIL)
        return EndCapture(RAW_RESULT_FAIL);
    const std::vector<CapFrameS> &frames = m_capture.GetFrames();
    if (frames.empty()) {
        qDebug() << "m_capture verctor size error!";
        return EndCapture(RAW_RESULT_FAIL);
    }
    // Only the first frame of a dump is shown; the second matters to KeepDebugFrames alone.
    const CapFrameS &first = frames.front();
    const uchar *head = first.data.get();
    static const unsigned int kBits[4] = {8, 10, 12, 16};
    m_pending.width = int(qFromLittleEndian<quint32>(head));
    m_pending.height = int(qFromLittleEndian<quint32>(head + 4));
    // The mask keeps the depth code inside the table: code 1 gives 10 bits, and 5 would be read as
    // 1.
    m_pending.bits = kBits[qFromLittleEndian<quint32>(head + 12) & 3];
    m_pending.bayer = qFromLittleEndian<quint32>(head + 16);
    m_pending.blackLevel = qFromLittleEndian<quint32>(head + 24);
    m_pending.iso = qFromLittleEndian<quint32>(head + 40);
    m_pending.offset = 0;
    const char *samples = reinterpret_cast<const char *>(head + TbxCapRAWInst::HEAD_SIZE);
    // The size passed excludes the head, so a frame with too few samples for its stated dimensions
    // is refused by CacheRAWImage.
    if (!CacheRAWImage(samples, qint64(first.size) - TbxCapRAWInst::HEAD_SIZE))
        return EndCapture(RAW_RESULT_FAIL);
    // Runs after CacheRAWImage because the kept frames take their description from m_current,
    // which that call has just updated.
    if (m_debugMode && !KeepDebugFrames())
        return EndCapture(RAW_RESULT_FAIL);
    EndCapture(RAW_RESULT_SUCCESS);
}

bool TbxRAWAgent::KeepDebugFrames()
{
    const std::vector<CapFrameS> &frames = m_capture.GetFrames();
    // The statistics need both frames of one dump: a pair is kept whole or not at all.
    for (KeptFrame &kept : m_kept) {
        kept.data.reset();
        kept.bytes = 0;
    }
    // No pair is not a failure: the capture still succeeds, but the old pair is gone and
    // HasDebugFrames returns false.
    if (frames.size() < 2 || frames[1].size != frames[0].size)
        return true;
    const qint64 bytes = qint64(frames[0].size) - TbxCapRAWInst::HEAD_SIZE;
    for (int i = 0; i < 2; ++i) {
        m_kept[i].data.reset(new (std::nothrow) unsigned char[size_t(bytes)]);
        if (!m_kept[i].data) {
            // If the second allocation fails, the first copy goes too, so that half a pair is
            // never left behind.
            m_kept[0].data.reset();
            return false;
        }
        std::memcpy(m_kept[i].data.get(), frames[size_t(i)].data.get() + TbxCapRAWInst::HEAD_SIZE, size_t(bytes));
        m_kept[i].bytes = bytes;
        m_kept[i].info = m_current;
    }
    return true;
}

} // namespace TbxFrame
