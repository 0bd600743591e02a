/*
 * Turns YUV frames into the byte packages that a capture command answers with, and works out how
 * many of them one request gets. SetFrames() serialises each frame at once through Package(), so a
 * frame changed afterwards has no effect until it is set again. MakePlan() looks only at the
 * packet's address and parameters, not at the frames' contents.
 */
#include "EmulatorYuvCapture.h"

#include "EmulatorRowPacking.h"

#include <QtEndian>

namespace {

constexpr quint32 ADDRESS_VI = 0xff091000u;
constexpr quint32 ADDRESS_VPSS = 0xff092000u;
constexpr quint32 ADDRESS_VO = 0xff094000u;
constexpr quint32 ADDRESS_MCF = 0xff096000u;
constexpr int STATUS_FAILED = 0xE7;

} // namespace

quint32 EmulatorYuvFrame::ChromaRows() const
{
    // 4:2:2 keeps a chroma row for each luma row, 4:0:0 has none, and any other value, unknown
    // ones included, counts as 4:2:0: 1080 luma rows give 540.
    switch (pixelFormat) {
    case 0:
    case 2:
        return height;
    case 4:
        return 0;
    default:
        return height / 2;
    }
}

quint32 EmulatorYuvFrame::LumaStride() const
{
    return lumaStride != 0 ? lumaStride : quint32(EmulatorRowPacking::RowBytes(width, bitFlag == 0 ? 8 : 10));
}

quint32 EmulatorYuvFrame::ChromaStride() const { return chromaStride != 0 ? chromaStride : LumaStride(); }

QByteArray EmulatorYuvFrame::Head() const
{
    // Bytes 16 to 19 are not written below and stay zero.
    QByteArray head(HEAD_SIZE, '\0');
    auto *h = reinterpret_cast<uchar *>(head.data());
    qToLittleEndian<quint32>(width, h);
    qToLittleEndian<quint32>(height, h + 4);
    qToLittleEndian<quint32>(LumaStride(), h + 8);
    qToLittleEndian<quint32>(ChromaStride(), h + 12);
    qToLittleEndian<quint32>(bitFlag, h + 20);
    qToLittleEndian<quint32>(pixelFormat, h + 24);
    qToLittleEndian<quint32>(compactMode, h + 28);
    return head;
}

QByteArray EmulatorYuvFrame::Package() const
{
    QByteArray package = Head();
    if (compactMode == 2) {
        package.append(block);
    } else {
        const int bits = bitFlag == 0 ? 8 : 10;
        package.append(EmulatorRowPacking::PackRows(luma, width, height, LumaStride(), bits));
        package.append(EmulatorRowPacking::PackRows(chroma, width, ChromaRows(), ChromaStride(), bits));
    }
    // The cut counts from the start of the head, so a value below 32 shortens the head too; one
    // beyond the end changes nothing.
    if (cut >= 0)
        package.truncate(cut);
    return package;
}

void EmulatorYuvCapture::SetFrames(const QList<EmulatorYuvFrame> &frames)
{
    QList<QByteArray> packages;
    for (const EmulatorYuvFrame &frame : frames)
        packages.append(frame.Package());
    SetPackages(packages);
}

EmulatorCaptureHandler::Plan EmulatorYuvCapture::MakePlan(const EmulatorPacket &packet) const
{
    const quint32 a = packet.address;
    if (a != ADDRESS_VI && a != ADDRESS_VPSS && a != ADDRESS_VO && a != ADDRESS_MCF) {
        Plan refused;
        refused.status = STATUS_FAILED;
        return refused;
    }
    const quint32 frames = ParamU32(packet, 0);
    const quint32 mode = ParamU32(packet, 4);
    // MCF is tested first, so the mode is ignored there. Elsewhere 2 frames in mode 2 with 3
    // routes give 6 packages.
    quint32 count = frames;
    if (a == ADDRESS_MCF)
        count = frames * 2;
    else if (mode == 2)
        count = frames * ParamU32(packet, 12);
    else if (mode == 1)
        count = frames * m_perFrame;
    return Cycle(count);
}
