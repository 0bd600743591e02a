#pragma once

#include "EmulatorCaptureHandler.h"

#include <QByteArray>
#include <QList>

#include <functional>

// Command 148 at 0xff093305: the sensor stream of one interval. The parameter block holds the
// interval (ms, offset 0), the frame count (offset 4) and the pipe (offset 8); the answer is the
// packages the test's maker gives (normally two: gyroscope blocks, then accelerometer blocks).
// Command 149 at the same address stops the stream: success, or the injected failure.
class EmulatorSensorStream : public EmulatorCaptureHandler
{
public:
    static constexpr quint32 COMMAND = 148;
    static constexpr quint32 STOP_COMMAND = 149;
    static constexpr quint32 ADDRESS = 0xff093305u;

    struct Request {
        quint32 interval = 0;
        quint32 frameCount = 0;
        quint32 pipe = 0;
    };
    // The packages of capture number index (counted from 0).
    using Maker = std::function<QList<QByteArray>(const Request &request, quint32 index)>;

    void SetMaker(Maker maker);
    void SetStopFails(bool fails);
    // Called on the transport's thread as each capture request arrives.
    void SetOnRequest(std::function<void(const Request &)> callback);

    QList<Request> Requests() const;
    int Stops() const;

protected:
    Plan MakePlan(const EmulatorPacket &packet) const override;

private:
    Maker m_maker;
    bool m_stopFails = false;
    std::function<void(const Request &)> m_onRequest;
    mutable QList<Request> m_requests;
    mutable int m_stops = 0;
};
