/*
 * Turns RAW frames into byte packages and plans which of them answer a capture request. The
 * packages are built when the frames are set, so requests reuse finished bytes. MakePlan prefers
 * the packages set for the requested depth and otherwise falls back on those of SetFrames.
 */
#include "EmulatorRawCapture.h"

#include "BoardEmulator.h"
#include "EmulatorRowPacking.h"

#include <QtEndian>

namespace {

constexpr quint64 MAX_ROWS_BYTES = 256ull * 1024 * 1024;
constexpr int STATUS_FAILED = 0xE7;

void Put32(QByteArray &head, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, reinterpret_cast<uchar *>(head.data()) + offset);
}

void PutAll(QByteArray &head, int offset, const quint32 *values, int n)
{
    for (int i = 0; i < n; ++i)
        Put32(head, offset + 4 * i, values[i]);
}

} // namespace

int EmulatorRawFrame::Bits(quint32 depthCode)
{
    static const int bits[4] = {8, 10, 12, 16};
    return depthCode < 4 ? bits[depthCode] : 16;
}

quint32 EmulatorRawFrame::Stride() const
{
    return stride != 0 ? stride : quint32(EmulatorRowPacking::RowBytes(width, Bits(depthCode)));
}

QByteArray EmulatorRawFrame::Head() const
{
    // Zeros fill what no field covers, such as bytes 140 to 143. The offsets are fixed: black
    // takes 24 to 39, so iso follows at 40, and the eight bytes of pts at 144 end the head at 152.
    QByteArray head(HEAD_SIZE, '\0');
    Put32(head, 0, width);
    Put32(head, 4, height);
    Put32(head, 8, Stride());
    Put32(head, 12, depthCode);
    Put32(head, 16, bayer);
    Put32(head, 20, wdrMode);
    PutAll(head, 24, black, 4);
    Put32(head, 40, iso);
    PutAll(head, 44, exposure, 4);
    PutAll(head, 60, ispDGain, 4);
    PutAll(head, 76, aGain, 4);
    PutAll(head, 92, dGain, 4);
    PutAll(head, 108, ratio, 3);
    Put32(head, 120, nrStrength);
    Put32(head, 124, fNumber);
    Put32(head, 128, sensorId);
    Put32(head, 132, sensorMode);
    Put32(head, 136, vcNumber);
    qToLittleEndian<quint64>(pts, reinterpret_cast<uchar *>(head.data()) + 144);
    return head;
}

QByteArray EmulatorRawFrame::Package() const
{
    QByteArray package = Head();
    // Multiplied in 64 bits, as 65536 x 65536 would wrap to 0 in 32 bits and slip under the limit.
    const quint64 rowsBytes = quint64(Stride()) * height;
    if (rowsBytes <= MAX_ROWS_BYTES)
        package.append(EmulatorRowPacking::PackRows(samples, width, height, Stride(), Bits(depthCode)));
    package.append(extra);
    // Comes last so that the cut can fall anywhere, even inside the head; 0 leaves an empty
    // package, and a cut beyond the end changes nothing.
    if (cut >= 0)
        package.truncate(cut);
    return package;
}

QList<QByteArray> EmulatorRawCapture::Packages(const QList<EmulatorRawFrame> &frames)
{
    QList<QByteArray> packages;
    for (const EmulatorRawFrame &frame : frames)
        packages.append(frame.Package());
    return packages;
}

void EmulatorRawCapture::SetFrames(const QList<EmulatorRawFrame> &frames) { SetPackages(Packages(frames)); }

void EmulatorRawCapture::SetDepthFrames(quint32 depthCode, const QList<EmulatorRawFrame> &frames)
{
    if (depthCode >= quint32(DEPTHS))
        return;
    // Packed before the lock is taken, which is then held only for the assignment. An empty list
    // brings back the fallback to the frames of SetFrames.
    const QList<QByteArray> packages = Packages(frames);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_depthPackages[depthCode] = packages;
}

EmulatorCaptureHandler::Plan EmulatorRawCapture::MakePlan(const EmulatorPacket &packet) const
{
    if (packet.address != ADDRESS) {
        Plan refused;
        refused.status = STATUS_FAILED;
        return refused;
    }
    // Several pipes (capture type 2 at offset 12) send each frame once per pipe (count at offset 20).
    const quint32 pipes = ParamU32(packet, 12) == 2 ? ParamU32(packet, 20) : 1;
    // Three frames from two pipes with one package per frame make 6; for any other capture type
    // the pipe count is ignored.
    const quint32 count = ParamU32(packet, 0) * pipes * m_perFrame;
    const quint32 depth = ParamU32(packet, 4);
    // The range is tested first because the depth comes from the request and is used as an array
    // index.
    if (depth < quint32(DEPTHS) && !m_depthPackages[depth].isEmpty())
        return Cycle(count, m_depthPackages[depth]);
    return Cycle(count);
}
