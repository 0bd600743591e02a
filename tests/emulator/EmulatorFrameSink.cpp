/*
 * Counts the packets of one stream and notes their sizes, collects their bytes if asked, and hands
 * the tally to the owner's callback when the stream ends.
 */
#include "EmulatorFrameSink.h"

#include <utility>

EmulatorFrameSink::EmulatorFrameSink(std::vector<quint64> sizes, bool keepData, int stallAfter, Done done)
    : m_sizes(std::move(sizes))
    , m_keepData(keepData)
    , m_stallAfter(stallAfter)
    , m_done(std::move(done))
{
}

bool EmulatorFrameSink::Take(const QByteArray &frame)
{
    // With stallAfter 2 the third packet is refused and not counted; 0 refuses the first.
    if (m_stallAfter >= 0 && m_received.frames >= quint32(m_stallAfter))
        return false;
    ++m_received.frames;
    m_received.sizes.append(quint64(frame.size()));
    if (m_keepData)
        m_received.data.append(frame);
    return true;
}

void EmulatorFrameSink::End(bool checksumOk)
{
    m_received.checksumOk = checksumOk;
    if (m_done)
        m_done(m_received);
}
