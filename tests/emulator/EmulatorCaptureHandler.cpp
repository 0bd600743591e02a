/*
 * Turns a capture request into a status, a package count and a stream that produces the packages.
 * Answer takes a plan from the derived class, bends its count and timing by the configured faults,
 * and hands the maker function to the stream. Settings are read under the mutex, but the maker
 * runs later, so it must own everything it uses. The mutex is not recursive: MakePlan must not
 * call the setters, which lock it again.
 */
#include "EmulatorCaptureHandler.h"

#include "BoardEmulator.h"
#include "EmulatorPackageStream.h"

#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr char STATUS_PACKAGES = char(0xD0);

} // namespace

void EmulatorCaptureHandler::SetFaults(const EmulatorCaptureFaults &faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = faults;
}

void EmulatorCaptureHandler::SetPackagesPerFrame(quint32 count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_perFrame = count;
}

void EmulatorCaptureHandler::SetPackages(const QList<QByteArray> &packages)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_packages = packages;
}

// Reads m_packages without locking, so it belongs inside MakePlan, where Answer already holds the
// mutex.
EmulatorCaptureHandler::Plan EmulatorCaptureHandler::Cycle(quint32 count) const { return Cycle(count, m_packages); }

EmulatorCaptureHandler::Plan EmulatorCaptureHandler::Cycle(quint32 count, const QList<QByteArray> &packages)
{
    Plan plan;
    plan.count = packages.isEmpty() ? 0 : count;
    // The list is captured by value, so a later SetPackages doesn't alter an answer under way.
    // With two packages, indexes 0, 1, 2 give the first, the second and the first again.
    plan.make = [packages](quint32 index) { return packages.at(int(index % quint32(packages.size()))); };
    return plan;
}

quint32 EmulatorCaptureHandler::ParamU32(const EmulatorPacket &packet, int offset)
{
    if (offset < 0 || offset + 4 > packet.params.size())
        return 0;
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(packet.params.constData()) + offset);
}

EmulatorOutput EmulatorCaptureHandler::Answer(const EmulatorPacket &packet)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Plan plan = MakePlan(packet);
    EmulatorOutput output;
    // An error status goes out as a single byte, and the faults don't apply to it.
    if (plan.status >= 0) {
        output.bytes.append(char(quint8(plan.status)));
        return output;
    }
    const quint32 announced = m_faults.packageCount >= 0 ? quint32(m_faults.packageCount) : plan.count;
    output.bytes.append(STATUS_PACKAGES);
    BoardEmulator::AppendU32(output.bytes, announced);
    quint32 sent = announced;
    bool drop = false;
    // A limit equal to the count still drops, after the last package; a larger one has no effect.
    // The announced count stays as it was, so the host expects more than it gets.
    if (m_faults.failAfter >= 0 && quint32(m_faults.failAfter) <= sent) {
        sent = quint32(m_faults.failAfter);
        drop = true;
    }
    if (m_faults.stallAfter >= 0)
        sent = std::min(sent, quint32(m_faults.stallAfter));
    EmulatorPackageStream::Maker make = plan.make;
    if (m_faults.pauseBefore >= 0 && m_faults.pauseMs > 0) {
        const quint32 before = quint32(m_faults.pauseBefore);
        const int ms = m_faults.pauseMs;
        // The old maker is copied into the new one. The sleep happens when that package is made,
        // not while Answer holds the lock.
        make = [make, before, ms](quint32 index) {
            // Only the test's one connection is served meanwhile.
            if (index == before)
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return make(index);
        };
    }
    // A drop before the first package still needs a stream, because the stream carries the drop
    // flag.
    if (sent > 0 || drop)
        output.stream = std::make_shared<EmulatorPackageStream>(sent, make, drop, PackageSums());
    return output;
}
