/*
 * Requests one YUV frame from the connected board, stores the reply in a temporary file and turns
 * it into a QImage. CaptureYuv queues the request, OnCommunicationEnd checks the reply, and
 * SaveAndLoad with LoadYuvFile writes, rereads and converts it. The outcome arrives through the
 * YuvCaptureEnd signal, while path, image and error text stay in the agent. One request object
 * serves successive captures.
 */
#include "agent/TbxYUVAgent.h"

#include "request/TbxFARequestEnd.h"

#include "boundscheck.h"
#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "util/QFileEx.h"
#include "util/TbxAtomicWriter.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <limits>
#include <new>
#include <vector>

namespace TbxFocusAid {

namespace {

// Indexed by the argument of CaptureYuv; its range check of 0 to 2 has to follow the length of
// this array.
constexpr quint32 CAPTURE_ADDRESSES[] = {0xff091000u, 0xff092000u, 0xff094000u};
constexpr quint32 COMPACT_TILE16X8 = 2;
const char ALLOCATION_FAILED[] = "YUV buffer allocation failed!";
const char READ_FAILED[] = "Read temp file error!";

TbxYUVAgent instance;

bool SideOk(quint32 side) { return side >= 1 && side <= TbxYUVAgent::MAX_SIDE; }

// Bytes of the frame the head describes: its luma rows, then its chroma rows at their stride.
quint64 FrameBytes(const TbxYUVData::YUVHead &head)
{
    // Format 1 at 1920x1080 with both strides 1920 gives 1920 * 1080 + 1920 * 540 = 3110400 bytes.
    // An odd height rounds its chroma rows up, and unknown formats count luma alone.
    const quint64 height = head.height;
    quint64 chromaRows = 0;
    switch (head.pixelFormat) {
    case 0:
    case 2:
        chromaRows = height;
        break;
    case 1:
    case 3:
        chromaRows = (height + 1) / 2;
        break;
    default:
        break;
    }
    return quint64(head.lumaRowLength) * height + quint64(head.chromaRowLength) * chromaRows;
}

// A zeroed buffer of n bytes; false when it cannot be had.
bool Allocate(std::vector<unsigned char> &buffer, quint64 n)
{
    // Sizes are later passed on as quint32, so larger buffers are refused here instead of being
    // cut short there.
    if (n == 0 || n > std::numeric_limits<quint32>::max())
        return false;
    try {
        buffer.assign(size_t(n), 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool WriteWhole(const QString &path, const unsigned char *bytes, unsigned size)
{
    // fromRawData does not copy, so the bytes must stay valid until the write returns. It takes an
    // int length, hence the check before the cast.
    return size <= unsigned(std::numeric_limits<int>::max()) &&
           TbxAtomicWriter::Write(path, QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), int(size)));
}

} // namespace

const char TbxYUVAgent::TEMP_FILE[] = "fecalib_temp.yuv";

TbxYUVAgent *TbxYUVAgent::GetInstance() { return &instance; }

TbxYUVAgent::TbxYUVAgent() = default;

TbxYUVAgent::~TbxYUVAgent() { Release(); }

void TbxYUVAgent::Release() { EndRequest(m_request, this); }

bool TbxYUVAgent::CaptureYuv(int index)
{
    Communicator *communicator = Communicator::GetInstance();
    // False means that nothing was queued; after true, the result follows by signal.
    if (communicator->GetState() != Communicator::STATE_CONNECTED || index < 0 || index > 2)
        return false;
    // Created once and reused, so the slot is connected once and runs once per state change.
    if (!m_request) {
        m_request = std::make_unique<CommRequest>(CommRequest::TYPE_READ, nullptr, false, true);
        // Connected before the first request is queued, so that no completion comes before it.
        connect(m_request.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationEnd()));
    }
    m_request->SetDescription(QStringLiteral("Focus Assistant"));
    unsigned char one[4];
    qToLittleEndian<quint32>(1, one);
    m_request->SetParameter(0, one, sizeof(one));
    m_request->SetAddress(CAPTURE_ADDRESSES[index]);
    m_request->SetCmdCode(COMMAND);
    return communicator->AddRequest(m_request.get());
}

void TbxYUVAgent::OnCommunicationEnd()
{
    // The signal reports state changes in general; the reply is read when the request is idle
    // again.
    if (!m_request || m_request->GetState() != CommRequest::STATE_IDLE)
        return;
    const OrbBuffer<unsigned char> *package =
        m_request->GetRecvPackageCount() == 1 ? m_request->GetRecvPackage(0) : nullptr;
    TbxYUVData::YUVHead head{};
    // A package holding nothing beyond the head is refused too. Copying the head out avoids
    // reading it through a possibly misaligned pointer.
    if (m_request->GetLastResult() != CommRequest::RESULT_SUCCESS || !package || !package->data ||
        package->count <= TbxYUVData::HEAD_SIZE ||
        memcpy_s(&head, sizeof(head), package->data, TbxYUVData::HEAD_SIZE) != 0) {
        emit YuvCaptureEnd(false);
        return;
    }
    // Refused before anything is written, so the temporary file keeps its earlier content.
    if (head.compactMode == COMPACT_TILE16X8) {
        m_lastError = QStringLiteral("Not support display tile16x8 yuv at this time.");
        emit YuvCaptureEnd(false);
        return;
    }
    emit YuvCaptureEnd(SaveAndLoad(package->data, package->count, head));
}

bool TbxYUVAgent::SaveAndLoad(const unsigned char *package, unsigned size, const TbxYUVData::YUVHead &head)
{
    const QString path = QString::fromLatin1(TEMP_FILE);
    // The whole package is saved, head included, which is why the loader skips HEAD_SIZE bytes
    // before converting.
    if (!WriteWhole(path, package, size)) {
        m_lastError = QStringLiteral("NFailed to write data into the specified file!");
        return false;
    }
    if (!LoadYuvFile(path, head))
        return false;
    m_path = path;
    return true;
}

bool TbxYUVAgent::LoadYuvFile(const QString &path, const TbxYUVData::YUVHead &head)
{
    m_path = path;
    const quint32 width = head.width;
    const quint32 height = head.height;
    QFileEx file;
    if (!file.Open(path, 1) || !file.GetFile()) {
        m_lastError = QStringLiteral("Failed to load the YUV image file!");
        return false;
    }
    const qint64 size = file.GetFile()->size();
    // Sizes in 64 bits and sides the board can have, so that no product wraps.
    const quint64 rgbBytes = quint64(width) * height * 4;
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> rgb;
    // The order matters: the sides are checked before a buffer is sized from them.
    if (size <= 0 || !SideOk(width) || !SideOk(height) || !Allocate(bytes, quint64(size)) || !Allocate(rgb, rgbBytes)) {
        m_lastError = QLatin1String(ALLOCATION_FAILED);
        return false;
    }
    // The file has to hold the head and the full frame it describes before the converter is given
    // the planes.
    if (file.Read(bytes.data(), quint32(bytes.size())) != qint64(bytes.size()) ||
        bytes.size() < TbxYUVData::HEAD_SIZE + FrameBytes(head)) {
        m_lastError = QLatin1String(READ_FAILED);
        return false;
    }
    file.Close();
    // Formats the converter does not handle leave the buffer zero: a black image.
    TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT709, false, &head, bytes.data() + TbxYUVData::HEAD_SIZE,
                         rgb.data(), quint32(bytes.size() - TbxYUVData::HEAD_SIZE), quint32(rgb.size()));
    auto image = std::make_unique<QImage>(int(width), int(height), QImage::Format_RGB888);
    if (image->isNull()) {
        m_lastError = QLatin1String(ALLOCATION_FAILED);
        return false;
    }
    // Rows are padded to a multiple of four: width 5 needs 15 bytes and takes 16. The buffer's
    // four bytes per pixel, 20 here, cover that.
    FillImage(*image, rgb.data(), (quint64(width) * 3 + 3) & ~quint64(3));
    // Replaced after the last check, so a failed load keeps the previous image.
    m_image = std::move(image);
    return true;
}

void TbxYUVAgent::FillImage(QImage &image, const unsigned char *rgb, quint64 rowBytes) const
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const unsigned char *source = rgb + quint64(y) * rowBytes;
        unsigned char *line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // Swaps the first and third byte, as Format_RGB888 stores red first. Rows go through
            // scanLine because QImage pads its lines itself.
            line[3 * x] = source[3 * x + 2];
            line[3 * x + 1] = source[3 * x + 1];
            line[3 * x + 2] = source[3 * x];
        }
    }
}

} // namespace TbxFocusAid
