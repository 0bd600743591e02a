/*
 * Works out a frame's geometry from a file name, reads that frame's bytes at its offset and
 * converts them into a QImage. ParseFileName fills only m_pending. LoadFrame works on a local copy
 * of the pending or the open description and stores it, with the bytes, path and counts, after the
 * read has succeeded. ConvertToRgb then needs only the stored bytes, so it can run again when the
 * video standard or the range changes. Fail leaves the text of a failure in m_lastError for the
 * caller to fetch.
 */
#include "yuv/TbxYuvFrameReader.h"

#include "yuv/CopyRgbToImage.h"

#include "agent/FrameFile.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxWholeFrames.h"

#include <QFile>
#include <QStringList>

#include <utility>

namespace TbxFrame {

namespace {

TbxYuvFrameReader g_reader;

const char *const NAME_TEXT = "Invalid yuv name.";
constexpr quint32 MIN_SIZE = 120;
constexpr quint32 MAX_SIZE = 8192;

// Both sides must be even and within the limits: 1080 passes, 1081 and 118 do not.
bool ValidSize(quint32 value) { return value >= MIN_SIZE && value <= MAX_SIZE && value % 2 == 0; }

// The strides of a frame without line padding: the width in bytes for every plane.
void SetStrides(TbxYUVData::YUVHead &head)
{
    // bitDepth is a code, not a number of bits: 1 stands for 10-bit samples of two bytes, so a
    // width of 1920 gives 3840 bytes.
    const quint32 bytes = head.bitDepth == 1 ? head.width * 2 : head.width;
    head.lumaRowLength = bytes;
    head.chromaRowLength = bytes;
    head.reserved = bytes;
}

} // namespace

TbxYuvFrameReader::TbxYuvFrameReader() = default;

TbxYuvFrameReader::~TbxYuvFrameReader() = default;

TbxYuvFrameReader *TbxYuvFrameReader::GetInstance() { return &g_reader; }

void TbxYuvFrameReader::Reset()
{
    m_image = QImage();
    m_counts[0] = m_counts[1] = 0;
    m_lastError.clear();
    m_head = {};
    m_pending = OpeningHead();
    m_videoStandard = 0;
    m_limitedRange = false;
    m_filePath.clear();
    m_frame.Free();
}

TbxYUVData::YUVHead TbxYuvFrameReader::OpeningHead()
{
    TbxYUVData::YUVHead head{};
    head.width = 1920;
    head.height = 1080;
    head.pixelFormat = 3;
    head.compactMode = 0;
    return head;
}

// Returns false so that a caller can store the text and leave in one statement.
bool TbxYuvFrameReader::Fail(const QString &text)
{
    m_lastError = text;
    return false;
}

bool TbxYuvFrameReader::ParseFileName(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = slash >= 0 ? path.mid(slash + 1) : path;
    // "a_1920x1080_8bits_420sp_linear.yuv" gives five fields; the first is not looked at, and the
    // fifth still carries the extension.
    const QStringList fields = name.split(QLatin1Char('_'));
    if (fields.size() < 5 || !ParseNameFields(fields))
        return Fail(QString::fromLatin1(NAME_TEXT));
    return true;
}

bool TbxYuvFrameReader::ParseResolution(const QStringList &fields)
{
    const QString &size = fields.at(1);
    const int cross = size.indexOf(QLatin1Char('x'));
    if (cross < 0)
        return false;
    const QString width = size.left(cross);
    const QString height = size.mid(cross + 1);
    if (width.isEmpty() || height.isEmpty())
        return false;
    // A size that is no number makes the name no description of the frames.
    qint64 side = 0;
    // Takes the number reader's own message, which is dropped because ParseFileName reports one
    // text for every bad name.
    QString unused;
    if (!TbxFiniteNumber::ReadWholeIn(width, 0, 0xFFFFFFFFLL, {}, side, unused))
        return false;
    m_pending.width = quint32(side);
    if (!TbxFiniteNumber::ReadWholeIn(height, 0, 0xFFFFFFFFLL, {}, side, unused))
        return false;
    m_pending.height = quint32(side);
    return ValidSize(m_pending.width) && ValidSize(m_pending.height);
}

bool TbxYuvFrameReader::ParseNameFields(const QStringList &fields)
{
    if (!ParseResolution(fields))
        return false;
    static const QStringList depths = {QStringLiteral("8bits"), QStringLiteral("10bits")};
    // The position in the list is the stored code: "8bits" gives 0, "10bits" gives 1, and a field
    // not listed gives -1. The order of this list and of the pixel formats below must therefore
    // stay as it is.
    const int depth = depths.indexOf(fields.at(2));
    if (depth < 0)
        return false;
    m_pending.bitDepth = quint32(depth);
    static const QStringList pixels = {QStringLiteral("422p"), QStringLiteral("420p"), QStringLiteral("422sp"),
                                       QStringLiteral("420sp"), QStringLiteral("400")};
    const int pixel = pixels.indexOf(fields.at(3));
    if (pixel < 0)
        return false;
    m_pending.pixelFormat = quint32(pixel);
    static const char *const videos[] = {"linear", "64x16", "16x8", "linearDis"};
    for (quint32 v = 0; v < 4; ++v) {
        if (fields.at(4).contains(QLatin1String(videos[v]))) {
            m_pending.compactMode = v;
            return true;
        }
    }
    return false;
}

bool TbxYuvFrameReader::LoadFrame(quint32 frame, const QString &path)
{
    // A new file is read with the pending description, which becomes the open file's only when
    // its frame loads; the open file keeps its own.
    const bool opening = !path.isEmpty();
    TbxYUVData::YUVHead head = opening ? m_pending : m_head;
    const QString filePath = opening ? path : m_filePath;
    // Strides are derived again on each load, so values left in the description by an edit of its
    // width or depth do not matter.
    SetStrides(head);
    QFile file(filePath);
    QString error;
    if (!OpenFrameFile(file, error))
        return Fail(error);
    const quint32 frameSize = TbxYUVData::CalcNonCompactFrameSize(&head);
    if (frameSize == 0)
        return Fail(QStringLiteral("Invalid yuv parameter."));
    // With frames of 3110400 bytes, frame 3 starts at 6220800. Frame 0 gives a negative position
    // and is refused. The 64-bit product lets files pass 4 GB.
    const qint64 position = (qint64(frame) - 1) * frameSize;
    if (position < 0 || !file.seek(position) || file.pos() != position)
        return Fail(QStringLiteral("Error occurred when seeking the frame position."));
    // Counts whole frames only: 7000000 bytes with frames of 3110400 hold 2. Seeking past the end
    // can succeed, so the number is checked here as well.
    const quint64 count = quint64(file.size()) / frameSize;
    if (frame > count)
        return Fail(FrameBeyondText(frame, filePath, count));
    OrbBuffer<unsigned char> bytes;
    if (!bytes.Alloc(frameSize) || bytes.count != frameSize)
        return Fail(QStringLiteral("Allock memory for YUV buffer failed, please try again."));
    // A frame cut short by the end of the file is no frame.
    if (file.read(reinterpret_cast<char *>(bytes.data), frameSize) != qint64(frameSize))
        return Fail(QStringLiteral("File read failed, please try again."));
    if (opening)
        m_sizeRemark = TbxWholeFrames::Remark(filePath, quint64(file.size()), frameSize,
                                              QStringLiteral("%1 x %2, %3 bits").arg(head.width).arg(head.height)
                                                  .arg(head.bitDepth == 1 ? 10 : 8));
    // Nothing of the open file is touched before this point, so a failed read leaves it usable. A
    // conversion that fails afterwards returns false with the new file already taken over.
    m_frame = std::move(bytes);
    m_head = head;
    m_filePath = filePath;
    m_counts[0] = quint32(count);
    m_counts[1] = frame;
    return ConvertToRgb();
}

bool TbxYuvFrameReader::ConvertToRgb()
{
    if (!m_frame.data)
        return Fail(QStringLiteral("Invalid operation."));
    // Four bytes a pixel, the size CopyRgbToImage insists on: 1920 x 1080 needs 8294400. The
    // product is formed in 64 bits because the buffer's count has to fit in 32.
    const quint64 bytes = quint64(m_head.width) * m_head.height * 4;
    OrbBuffer<unsigned char> rgb;
    if (bytes == 0 || bytes > 0xffffffffull || !rgb.Alloc(quint32(bytes)) || rgb.count != bytes)
        return Fail(QStringLiteral("Allock memory for RGB buffer failed, please try again."));
    TbxYUVData::YUVtoRGB(static_cast<TbxYUVData::VideoStandard>(m_videoStandard), m_limitedRange, &m_head, m_frame.data,
                         rgb.data, m_frame.count, rgb.count);
    m_image = QImage(int(m_head.width), int(m_head.height), QImage::Format_RGB888);
    return CopyRgbToImage(rgb, m_image);
}

} // namespace TbxFrame
