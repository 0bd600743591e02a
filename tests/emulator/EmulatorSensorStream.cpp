/*
 * Plans the answers to the sensor stream's capture and stop commands. A capture is recorded,
 * reported to the callback and then answered with whatever packages the maker returns; a stop is
 * counted and answered by status alone. The setters and getters take the mutex around the state
 * that MakePlan uses.
 */
#include "EmulatorSensorStream.h"

namespace {

constexpr int STATUS_SUCCESS = 0xB0;
constexpr int STATUS_FAILED = 0xE7;

} // namespace

void EmulatorSensorStream::SetMaker(Maker maker)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_maker = std::move(maker);
}

void EmulatorSensorStream::SetStopFails(bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopFails = fails;
}

void EmulatorSensorStream::SetOnRequest(std::function<void(const Request &)> callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_onRequest = std::move(callback);
}

QList<EmulatorSensorStream::Request> EmulatorSensorStream::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int EmulatorSensorStream::Stops() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stops;
}

EmulatorCaptureHandler::Plan EmulatorSensorStream::MakePlan(const EmulatorPacket &packet) const
{
    Plan plan;
    // Checked first, so a request at a wrong address is neither recorded nor counted as a stop.
    if (packet.address != ADDRESS) {
        plan.status = STATUS_FAILED;
        return plan;
    }
    if (packet.command == STOP_COMMAND) {
        ++m_stops;
        plan.status = m_stopFails ? STATUS_FAILED : STATUS_SUCCESS;
        return plan;
    }
    Request request;
    request.interval = ParamU32(packet, 0);
    request.frameCount = ParamU32(packet, 4);
    request.pipe = ParamU32(packet, 8);
    // Taken before the request is appended, so the first capture has index 0.
    const quint32 index = quint32(m_requests.size());
    m_requests << request;
    if (m_onRequest)
        m_onRequest(request);
    const QList<QByteArray> packages = m_maker ? m_maker(request, index) : QList<QByteArray>();
    plan.count = quint32(packages.size());
    // Holds its own copy of the packages, so it does not depend on this call's locals. The index
    // wraps around: with two packages, 3 picks the second one. Without a maker the count is 0.
    plan.make = [packages](quint32 k) { return packages.isEmpty() ? QByteArray() : packages.at(int(k % quint32(packages.size()))); };
    return plan;
}
