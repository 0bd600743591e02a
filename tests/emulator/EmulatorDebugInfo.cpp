/*
 * Answers the start and stop packets of debug information recordings, one recording per known
 * address. The setters store what a stop will bring, and MakePlan reads it under the same mutex,
 * which the base holds while a plan is made. A start leaves its frame count behind for its
 * address, and a later stop there passes that count to the dump maker.
 */
#include "EmulatorDebugInfo.h"

namespace {

constexpr quint32 ADDRESSES[] = {0xff200000u, 0xff201000u, 0xff202000u, 0xff203000u};
constexpr int STATUS_FAILED = 0xE7;

bool Known(quint32 address)
{
    for (quint32 known : ADDRESSES) {
        if (known == address)
            return true;
    }
    return false;
}

} // namespace

void EmulatorDebugInfo::SetDump(quint32 address, const QByteArray &dump)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dumps.insert(address, dump);
}

void EmulatorDebugInfo::SetDumpMaker(DumpMaker maker)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_maker = std::move(maker);
}

void EmulatorDebugInfo::SetStopFails(bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopFails = fails;
}

EmulatorCaptureHandler::Plan EmulatorDebugInfo::MakePlan(const EmulatorPacket &packet) const
{
    Plan plan;
    if (!Known(packet.address)) {
        plan.status = STATUS_FAILED;
        return plan;
    }
    // The enable flag is the low byte of the word at offset 4; the upper three bytes are ignored,
    // so 0x00000100 is a stop.
    const bool start = (ParamU32(packet, 4) & 0xFF) != 0;
    if (!start && m_stopFails) {
        plan.status = STATUS_FAILED;
        return plan;
    }
    if (start)
        m_startFrames.insert(packet.address, ParamU32(packet, 8));
    const bool made = !start && m_maker;
    const QByteArray dump = made ? m_maker(packet.address, m_startFrames.value(packet.address, 1), packet.codeName)
                                 : m_dumps.value(packet.address);
    plan.make = [dump](quint32) { return dump; };
    // An empty dump set for the address still makes one package; contains() tells it from an
    // address with none set.
    if (!start && (made || m_dumps.contains(packet.address)))
        plan.count = 1;
    return plan;
}
