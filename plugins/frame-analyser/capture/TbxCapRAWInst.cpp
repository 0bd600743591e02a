/*
 * Turns packages from the board into stored frames of unpacked samples and passes on the outcome
 * of a capture. AddFrame reads the header, checks it against the package's real size, and only
 * then allocates and unpacks. Frames pile up in arrival order until they are cleared, while the
 * settings stay until they are changed or reset.
 */
#include "capture/TbxCapRAWInst.h"

#include "toolkit/TbxRawData.h"

#include <QtEndian>

#include <new>

namespace TbxFrame {

namespace {

constexpr quint32 MAX_SIDE = 8192;

// Bytes of one packed line of width samples at the depth code.
quint64 PackedRow(quint32 width, quint32 depthCode)
{
    static const quint64 bits[4] = {8, 10, 12, 16};
    // Rounds up to whole bytes: five samples of 10 bits are 50 bits and take 7 bytes. The code
    // indexes the table, so it must be at most 3.
    return (quint64(width) * bits[depthCode] + 7) / 8;
}

} // namespace

TbxCapRAWInst::TbxCapRAWInst() = default;

TbxCapRAWInst::~TbxCapRAWInst() = default;

void TbxCapRAWInst::ClearFrames()
{
    m_frames.clear();
    m_recvFrameCount = 0;
}

void TbxCapRAWInst::Reset()
{
    ClearFrames();
    m_depthIndex = 0;
    m_wdrMode = 0;
    m_frameCount = 1;
    m_capOption = 0;
    m_capFlag = false;
}

bool TbxCapRAWInst::AddFrame(const unsigned char *package, quint32 size)
{
    if (package == nullptr || size < HEAD_SIZE)
        return false;
    TbxRawData::BasicInfo info;
    info.width = qFromLittleEndian<quint32>(package);
    info.height = qFromLittleEndian<quint32>(package + 4);
    info.rowLength = qFromLittleEndian<quint32>(package + 8);
    info.bitDepth = qFromLittleEndian<quint32>(package + 12);
    const quint32 bayer = qFromLittleEndian<quint32>(package + 16);
    if (info.width == 0 || info.width > MAX_SIDE || info.height == 0 || info.height > MAX_SIDE || info.bitDepth > 3
        || bayer > 3)
        return false;
    if (info.rowLength < PackedRow(info.width, info.bitDepth))
        return false;
    // Calculated in 64 bits, because a large rowLength from the header times the height could wrap
    // in 32 bits and pass the test.
    if (quint64(size) < HEAD_SIZE + quint64(info.rowLength) * info.height)
        return false;
    const quint32 samples = TbxRawData::CalcNonCompactFrameSize(&info);
    CapFrameS frame;
    frame.size = HEAD_SIZE + samples;
    frame.data.reset(new (std::nothrow) unsigned char[frame.size]);
    if (!frame.data)
        return false;
    if (!TbxRawData::AlignBuffer(package, size, frame.data.get(), frame.size))
        return false;
    m_frames.push_back(std::move(frame));
    return true;
}

void TbxCapRAWInst::NotifyCapResult(TbxCapResultE result) { emit MsgRawCapNotify(result); }

} // namespace TbxFrame
