#include "agent/TbxYUVAgent.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "util/PathManager.h"
#include "util/QFileEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxFiniteNumber.h"

#include <QFile>
#include <QStringList>

#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace TbxFishEye {

namespace {

constexpr quint32 SOURCE_ADDRESSES[] = {0xff091000u, 0xff092000u, 0xff094000u};
constexpr quint32 MIN_NAMED_SIDE = 120;
const char *const PIXEL_TOKENS[] = {"422p", "420p", "422sp", "420sp", "400"};
const char *const COMPACT_TOKENS[] = {"linear", "64x16", "16x8"};
const char FILE_ERROR[] = "The file does not exist, or it is opened by another program in a way that writes.";
const char ALLOC_ERROR[] = "Allock memory for YUV buffer failed, please try again.";
const char INVALID_DATA[] = "The YUV data is invalid.";

TbxYUVAgent instance;

bool NamedSideOk(quint32 v) { return v >= MIN_NAMED_SIDE && v <= TbxYUVAgent::MAX_SIDE && v % 2 == 0; }

// Rows of chroma the board sends for a pixel format.
quint64 ChromaRows(const TbxYUVData::YUVHead &h)
{
    switch (h.pixelFormat) {
    case 0:
    case 2:
        return h.height;
    case 4:
        return 0;
    default:
        return h.height / 2;
    }
}

// A package holds its head and the frame at the head's strides, of a sane size.
bool PackageHoldsFrame(const TbxYUVData::YUVHead &h, quint64 packageBytes)
{
    if (h.width < 1 || h.width > TbxYUVAgent::MAX_SIDE || h.height < 1 || h.height > TbxYUVAgent::MAX_SIDE)
        return false;
    quint64 frame = 0;
    if (h.compactMode == 2)
        frame = quint64(h.lumaRowLength) * h.height;
    else
        frame = quint64(h.lumaRowLength) * h.height + quint64(h.chromaRowLength) * ChromaRows(h);
    return frame > 0 && packageBytes >= TbxYUVData::HEAD_SIZE + frame;
}

bool WriteWhole(const QString &path, const std::vector<uchar> &bytes)
{
    return bytes.size() <= size_t(std::numeric_limits<int>::max()) &&
           TbxAtomicWriter::Write(path, QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())));
}

} // namespace

TbxYUVAgent::TbxYUVAgent() = default;

TbxYUVAgent::~TbxYUVAgent() = default;

TbxYUVAgent *TbxYUVAgent::getInstance() { return &instance; }

QString TbxYUVAgent::CaptureFilePath() { return PathManager::GetInstance()->GetTmpPath() + QStringLiteral("fecalib_temp.yuv"); }

bool TbxYUVAgent::ParseYuvFileName(const QString &path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QStringList fields = name.split(QLatin1Char('_'));
    if (fields.size() < 5)
        return false;

    const QString &size = fields[1];
    const int x = size.indexOf(QLatin1Char('x'));
    if (x <= 0 || x == size.size() - 1)
        return false;
    // A size that is no number makes the name no description of the frame.
    qint64 width = 0;
    qint64 height = 0;
    QString unused;
    if (!TbxFiniteNumber::ReadWholeIn(size.left(x), 0, 0xFFFFFFFFLL, {}, width, unused)
        || !TbxFiniteNumber::ReadWholeIn(size.mid(x + 1), 0, 0xFFFFFFFFLL, {}, height, unused))
        return false;
    frameHead.width = quint32(width);
    frameHead.height = quint32(height);
    if (!NamedSideOk(frameHead.width) || !NamedSideOk(frameHead.height))
        return false;

    if (fields[2] == QLatin1String("8bits"))
        frameHead.bitDepth = 0;
    else if (fields[2] == QLatin1String("10bits"))
        frameHead.bitDepth = 1;
    else
        return false;
    const quint32 stride = frameHead.bitDepth == 0 ? frameHead.width : 2 * frameHead.width;
    frameHead.lumaRowLength = stride;
    frameHead.chromaRowLength = stride;
    frameHead.reserved = stride;

    int format = -1;
    for (int i = 0; i < 5 && format < 0; ++i) {
        if (fields[3] == QLatin1String(PIXEL_TOKENS[i]))
            format = i;
    }
    if (format < 0)
        return false;
    frameHead.pixelFormat = quint32(format);

    int compact = -1;
    for (int i = 0; i < 3 && compact < 0; ++i) {
        if (fields[4].contains(QLatin1String(COMPACT_TOKENS[i])))
            compact = i;
    }
    if (compact < 0)
        return false;
    frameHead.compactMode = quint32(compact);
    filePath = path;
    return true;
}

void TbxYUVAgent::SetYuvFile(const QString &path, const TbxYUVData::YUVHead &head)
{
    filePath = path;
    frameHead = head;
}

bool TbxYUVAgent::ConvertTo8bit(const QString &path)
{
    QFileEx file;
    if (!file.Open(path, 3)) {
        lastError = QLatin1String(FILE_ERROR);
        return false;
    }
    const quint32 size = TbxYUVData::CalcNonCompactFrameSize(&frameHead);
    std::vector<uchar> frame;
    if (size == 0 || (frameHead.bitDepth == 1 && size / 2 == 0)) {
        lastError = QLatin1String(ALLOC_ERROR);
        return false;
    }
    try {
        frame.resize(size);
    } catch (const std::bad_alloc &) {
        lastError = QLatin1String(ALLOC_ERROR);
        return false;
    }
    const qint64 got = file.Read(frame.data(), size);
    file.Close();
    if (got != qint64(size)) {
        lastError = QStringLiteral("Failed to read yuv DATA.");
        return false;
    }
    std::vector<uchar> bytes;
    if (frameHead.bitDepth == 1) {
        bytes.resize(size / 2);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uchar((quint32(frame[2 * i]) | (quint32(frame[2 * i + 1]) << 8)) >> 2);
    } else {
        bytes.swap(frame);
    }
    if (!WriteWhole(path, bytes)) {
        lastError = QLatin1String(FILE_ERROR);
        return false;
    }
    frameHead.bitDepth = 0;
    frameHead.pixelFormat = 3;
    frameHead.lumaRowLength = frameHead.width;
    frameHead.chromaRowLength = frameHead.width;
    frameHead.reserved = frameHead.width;
    return true;
}

void TbxYUVAgent::InitRequest()
{
    frameHead = TbxYUVData::YUVHead{};
    if (m_request)
        return;
    m_request = std::make_unique<CommRequest>(CommRequest::TYPE_READ, nullptr, false, true);
    m_request->SetCmdCode(COMMAND);
    m_request->SetDescription(QStringLiteral("YUV Capture"));
    m_request->SetSendInterval(140000);
    m_request->SetFrameCnt(1);
    const quint32 one = 1;
    m_request->SetParameter(0, &one, sizeof(one));
    connect(m_request.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationEnd()), Qt::UniqueConnection);
}

bool TbxYUVAgent::CaptureYuv(int source)
{
    Communicator *comm = Communicator::GetInstance();
    if (comm->GetState() != Communicator::STATE_CONNECTED) {
        lastError = QStringLiteral("Communication is not ready.");
        return false;
    }
    if (!m_request)
        InitRequest();
    if (source < 0 || source > 2) {
        lastError = QStringLiteral("Unknown capture source %1.").arg(source);
        return false;
    }
    m_request->SetFrameCnt(1);
    const quint32 one = 1;
    m_request->SetParameter(0, &one, sizeof(one));
    m_request->SetAddress(SOURCE_ADDRESSES[source]);
    if (!comm->AddRequest(m_request.get())) {
        lastError = comm->GetLaseErrorMessage();
        return false;
    }
    return true;
}

void TbxYUVAgent::OnCommunicationEnd()
{
    if (!m_request || sender() != m_request.get())
        return;
    const CommRequest::Result result = m_request->GetLastResult();
    if (result == CommRequest::RESULT_FAILED || result == CommRequest::RESULT_CANCELED) {
        emit YuvCaptureEnd(false);
        return;
    }
    if (result != CommRequest::RESULT_SUCCESS)
        return;
    emit YuvCaptureEnd(SaveFrame());
}

bool TbxYUVAgent::SaveFrame()
{
    OrbBuffer<unsigned char> *package = m_request->GetRecvPackage(0);
    if (!package || !package->data) {
        lastError = QStringLiteral("Cannot find the target buffer.");
        return false;
    }
    const quint32 n = package->count;
    const uchar *bytes = package->data;
    TbxYUVData::YUVHead head{};
    if (n < TbxYUVData::HEAD_SIZE) {
        lastError = QLatin1String(INVALID_DATA);
        return false;
    }
    std::memcpy(&head, bytes, sizeof(head));
    if (!PackageHoldsFrame(head, n)) {
        lastError = QLatin1String(INVALID_DATA);
        return false;
    }
    const QString path = CaptureFilePath();
    QByteArray frame;
    if (!TbxYUVData::BufferToBytes(bytes, n, frame)) {
        lastError = QLatin1String(INVALID_DATA);
        return false;
    }
    if (!TbxAtomicWriter::Write(path, frame)) {
        lastError = QStringLiteral("Cannot open the target file.");
        return false;
    }
    frameHead = head;
    if (frameHead.bitDepth != 0 && !ConvertTo8bit(path))
        return false;
    filePath = path;
    return true;
}

} // namespace TbxFishEye
