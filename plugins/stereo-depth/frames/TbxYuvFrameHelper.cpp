/*
 * Turns a caller's YUV bytes into the QImage of one slot. SetHead must come first, because
 * ConvertToImage takes the layout from the stored head. It copies the bytes into m_frame, dropping
 * row padding where needed, and keeps the matching layout in m_frameHead; UpdateImage then
 * converts that copy and replaces the slot's image. All callers share the single instance with its
 * head, frame and error text.
 */
#include "frames/TbxYuvFrameHelper.h"

#include "util/TbxAtomicWriter.h"

#include <QFile>

#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace TbxStereoDepth {

namespace {

TbxYuvFrameHelper instance;

const char INVALID_PARAMETER[] = "Invalid yuv parameter.";

quint32 ChromaRows(const TbxYUVData::YUVHead &h)
{
    switch (h.pixelFormat) {
    case 3:
        return h.height / 2;
    case 4:
        return 0;
    default:
        return h.height;
    }
}

// An 8-bit semi-planar 4:2:0 or luma-only frame whose rows are longer than the picture: its rows
// are taken one by one, so the frame becomes dense.
bool HasPaddedRows(const TbxYUVData::YUVHead &h)
{
    // Only these formats are repacked; others are copied as they come.
    if (h.bitDepth != 0 || h.compactMode != 0 || (h.pixelFormat != 3 && h.pixelFormat != 4))
        return false;
    const bool lumaPadded = h.lumaRowLength > h.width;
    const bool chromaPadded = h.pixelFormat == 3 && h.chromaRowLength > h.width;
    // A stride below the width is not accepted, as copying width bytes would run into the next
    // row. A chroma stride of 0 stands for the luma stride.
    return (lumaPadded || chromaPadded) && h.lumaRowLength >= h.width &&
           (h.pixelFormat == 4 || h.chromaRowLength >= h.width || h.chromaRowLength == 0);
}

quint64 PaddedBytes(const TbxYUVData::YUVHead &h)
{
    const quint64 chromaStride = h.chromaRowLength != 0 ? h.chromaRowLength : h.lumaRowLength;
    // Format 3 at 640 x 480 with strides of 704 needs 704 * 480 + 704 * 240 = 506880 bytes.
    return quint64(h.lumaRowLength) * h.height + chromaStride * ChromaRows(h);
}

// The target must hold width * (height + chroma rows) bytes, and the source at least PaddedBytes.
void CopyDenseRows(const TbxYUVData::YUVHead &h, const uchar *data, uchar *dense)
{
    const quint64 chromaStride = h.chromaRowLength != 0 ? h.chromaRowLength : h.lumaRowLength;
    const uchar *chroma = data + quint64(h.lumaRowLength) * h.height;
    for (quint32 y = 0; y < h.height; ++y)
        std::memcpy(dense + quint64(y) * h.width, data + quint64(y) * h.lumaRowLength, h.width);
    uchar *denseChroma = dense + quint64(h.width) * h.height;
    for (quint32 y = 0; y < ChromaRows(h); ++y)
        std::memcpy(denseChroma + quint64(y) * h.width, chroma + y * chromaStride, h.width);
}

} // namespace

TbxYuvFrameHelper *TbxYuvFrameHelper::getInstance() { return &instance; }

void TbxYuvFrameHelper::SetHead(const TbxYUVData::YUVHead &head) { m_head = head; }

const QImage *TbxYuvFrameHelper::GetImage(int slot) const
{
    return slot >= 0 && slot < SLOTS ? &m_images[slot] : nullptr;
}

bool TbxYuvFrameHelper::Fail(const char *error)
{
    m_lastError = QLatin1String(error);
    return false;
}

bool TbxYuvFrameHelper::ConvertToImage(const uchar *data, quint32 count, int slot)
{
    if (slot < 0 || slot >= SLOTS)
        return Fail(INVALID_PARAMETER);
    const quint32 size = TbxYUVData::CalcNonCompactFrameSize(&m_head);
    if (size == 0 || data == nullptr)
        return Fail(INVALID_PARAMETER);
    const bool padded = HasPaddedRows(m_head);
    // Padded input is longer than the dense frame, so it is measured by its own strides.
    if (count < (padded ? PaddedBytes(m_head) : quint64(size)))
        return Fail(INVALID_PARAMETER);
    if (m_frame.count != size && !m_frame.Alloc(size))
        return Fail("Allock memory for YUV buffer failed, please try again.");
    m_frameHead = m_head;
    if (padded) {
        CopyDenseRows(m_head, data, m_frame.data);
        // The copied rows are now width bytes apart, so the old strides would misread them.
        m_frameHead.lumaRowLength = m_head.width;
        m_frameHead.chromaRowLength = m_head.width;
    } else {
        std::memcpy(m_frame.data, data, size);
    }
    return UpdateImage(slot);
}

bool TbxYuvFrameHelper::UpdateImage(int slot)
{
    if (!m_frame.data)
        return Fail("Invalid operation.");
    const quint32 width = m_frameHead.width;
    const quint32 height = m_frameHead.height;
    // Four bytes a pixel always cover rows of three bytes a pixel rounded up to a multiple of 4.
    // The total is later passed as a quint32, hence the upper limit below.
    const quint64 rgbBytes = quint64(width) * height * 4;
    std::vector<uchar> rgb;
    if (rgbBytes == 0 || rgbBytes > 0xFFFFFFFFull)
        return Fail("Allock memory for RGB buffer failed, please try again.");
    try {
        rgb.assign(size_t(rgbBytes), 0);
    } catch (const std::bad_alloc &) {
        return Fail("Allock memory for RGB buffer failed, please try again.");
    }

    // A copy of the frame for inspection, whole or not at all; nothing reads it back.
    if (m_frame.count <= quint64(std::numeric_limits<int>::max()))
        TbxAtomicWriter::Write(ReadDataFileName(),
                               QByteArray::fromRawData(reinterpret_cast<const char *>(m_frame.data), int(m_frame.count)));

    // Frames of other formats stay black.
    TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT601, false, &m_frameHead, m_frame.data, rgb.data(),
                         m_frame.count, quint32(rgbBytes));

    QImage image(int(width), int(height), QImage::Format_RGB888);
    if (image.isNull())
        return Fail("Allock memory for RGB buffer failed, please try again.");
    // The converted rows are padded to 4 bytes: width 5 gives 15 bytes, rounded up to 16. QImage
    // has its own row length, so each target row comes from scanLine.
    const quint64 rowBytes = (quint64(width) * 3 + 3) / 4 * 4;
    for (quint32 y = 0; y < height; ++y) {
        const uchar *in = rgb.data() + y * rowBytes;
        uchar *out = image.scanLine(int(y));
        for (quint32 x = 0; x < width; ++x) {
            // Format_RGB888 stores red first, so the outer two bytes are swapped.
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    // Assigned only at the end, so a failed conversion leaves the slot's earlier image in place.
    m_images[slot] = image;
    return true;
}

} // namespace TbxStereoDepth
