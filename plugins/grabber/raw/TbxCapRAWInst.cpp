/*
 * Keeps the pipe list and turns each accepted package into a frame record: header first, then the
 * unpacked rows, then the package's trailing bytes. A record is built apart and joins the list as
 * the last step, so a refusal on the way leaves the list as it was. The Notify methods just emit
 * the signals.
 */
#include "raw/TbxCapRAWInst.h"

#include "raw/RawFrameHead.h"

#include "toolkit/TbxRawData.h"

#include "boundscheck.h"

#include <algorithm>
#include <new>

namespace TbxGrab {

void TbxCapRAWInst::SetPipes(quint32 count, const quint32 *pipes)
{
    m_pipeCount = std::min(count, MAX_PIPES);
    // With a null list the new count is taken and the old pipe numbers stay.
    for (quint32 i = 0; i < m_pipeCount && pipes != nullptr; ++i)
        m_pipes[i] = pipes[i];
}

void TbxCapRAWInst::GetPipes(quint32 &count, quint32 *pipes) const
{
    count = m_pipeCount;
    if (pipes == nullptr)
        return;
    for (quint32 i = 0; i < m_pipeCount; ++i)
        pipes[i] = m_pipes[i];
}

quint32 TbxCapRAWInst::GetPipe(quint32 index) const { return index < MAX_PIPES ? m_pipes[index] : 0; }

bool TbxCapRAWInst::AppendFrame(const uchar *package, quint32 size)
{
    if (package == nullptr || size < RawFrameHead::SIZE)
        return false;
    const RawFrameHead head = RawFrameHead::Read(package);
    if (!head.FitsPackage(size))
        return false;
    const quint64 packed = head.PackedBytes();
    // FitsPackage() has ensured that this cannot wrap. A 16x2 frame of 12 bits with stride 24 in a
    // 204-byte package: packed 48, extra 4, samples 64, total 220.
    const quint64 extra = size - RawFrameHead::SIZE - packed;
    const quint64 samples = head.UnpackedBytes();
    const quint64 total = RawFrameHead::SIZE + samples + extra;
    // A record's size is 32-bit, and unpacking can make the data larger than the package was.
    if (total > 0xFFFFFFFFull)
        return false;
    RawFrameRecord record;
    record.buffer.reset(new (std::nothrow) uchar[total]());
    if (!record.buffer)
        return false;
    record.size = quint32(total);
    // The unpacker reads exactly the header and the packed rows.
    if (!TbxRawData::AlignBuffer(package, quint32(RawFrameHead::SIZE + packed), record.buffer.get(),
                                 quint32(RawFrameHead::SIZE + samples)))
        return false;
    if (extra > 0
        && memcpy_s(record.buffer.get() + RawFrameHead::SIZE + samples, size_t(extra),
                    package + RawFrameHead::SIZE + packed, size_t(extra)) != EOK)
        return false;
    m_frames.push_back(std::move(record));
    return true;
}

void TbxCapRAWInst::ClearFrames()
{
    m_recvFrameCnt = 0;
    ReleaseFrames();
}

void TbxCapRAWInst::ReleaseFrames() { m_frames.clear(); }

void TbxCapRAWInst::NotifyCaptured(TbxCapResultE result) { emit SignalMsgRawCapNotify(result); }

void TbxCapRAWInst::NotifySaved() { emit SignalMsgRawSaveNotify(); }

} // namespace TbxGrab
