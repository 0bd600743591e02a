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

EmulatorCaptureHandler::Plan EmulatorDebugInfo::MakePlan(const EmulatorPacket &packet) const
{
    Plan plan;
    if (!Known(packet.address)) {
        plan.status = STATUS_FAILED;
        return plan;
    }
    const bool start = (ParamU32(packet, 4) & 0xFF) != 0;
    const auto found = m_dumps.constFind(packet.address);
    if (start || found == m_dumps.constEnd())
        return plan; // no package
    const QByteArray dump = found.value();
    plan.count = 1;
    plan.make = [dump](quint32) { return dump; };
    return plan;
}
