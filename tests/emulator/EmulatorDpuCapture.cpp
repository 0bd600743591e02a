/*
 * Builds the packages of one depth unit run from formulas of slot, x and y, so that a reader's
 * result can be compared sample by sample, and answers captures at the unit's address. Packages()
 * keeps a fixed order: four luma frames, disparity, then confidence and depth when chip14 is set.
 * SetPackages stores their number, from which MakePlan makes its cycle.
 */
#include "EmulatorDpuCapture.h"

#include "EmulatorYuvCapture.h"

#include <QtEndian>

namespace {

constexpr int STATUS_FAILED = 0xE7;

EmulatorYuvFrame BlockFrame(int width, int height, int stride, const QByteArray &block)
{
    EmulatorYuvFrame f;
    f.width = quint32(width);
    f.height = quint32(height);
    f.lumaStride = quint32(stride);
    f.chromaStride = quint32(stride);
    f.pixelFormat = 4;
    f.compactMode = 2;
    f.block = block;
    return f;
}

// Codes lie row after row with no padding, hence the stride of 2 * width given with them; they are
// little-endian whatever the host's byte order.
QByteArray Samples16(int width, int height, quint16 (*code)(int, int))
{
    QByteArray bytes(2 * width * height, '\0');
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            qToLittleEndian<quint16>(code(x, y), out + 2 * (y * width + x));
    }
    return bytes;
}

} // namespace

QList<QByteArray> EmulatorDpuFrames::Packages() const
{
    QList<QByteArray> packages;
    for (int slot = 0; slot < 4; ++slot) {
        const int w = slot < 2 ? beforeWidth : width;
        const int h = slot < 2 ? beforeHeight : height;
        EmulatorYuvFrame f;
        f.width = quint32(w);
        f.height = quint32(h);
        f.pixelFormat = 4;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                f.luma.push_back(Luma(slot, x, y));
        }
        packages.append(f.Package());
    }
    packages.append(BlockFrame(width, height, 2 * width, Samples16(width, height, Disparity)).Package());
    if (!chip14)
        return packages;
    const int stride = ConfidenceStride();
    QByteArray confidence(stride * height, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int shift = (x % 2) * 4;
            // Two samples share a byte, the even x in the low four bits and the odd x in the high
            // four: in row 0, samples 2 and 3 give 0x32. The OR keeps the half written before, so
            // the buffer has to start zeroed.
            confidence[y * stride + x / 2] = char(quint8(confidence[y * stride + x / 2]) | (Confidence(x, y) << shift));
        }
    }
    packages.append(BlockFrame(width, height, stride, confidence).Package());
    packages.append(BlockFrame(width, height, 2 * width, Samples16(width, height, Depth)).Package());
    return packages;
}

void EmulatorDpuCapture::SetPackages(const QList<QByteArray> &packages)
{
    EmulatorCaptureHandler::SetPackages(packages);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_count = quint32(packages.size());
}

EmulatorCaptureHandler::Plan EmulatorDpuCapture::MakePlan(const EmulatorPacket &packet) const
{
    if (packet.address != ADDRESS) {
        Plan refused;
        refused.status = STATUS_FAILED;
        return refused;
    }
    return Cycle(m_count);
}
