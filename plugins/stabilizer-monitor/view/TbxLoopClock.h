#pragma once

#include <QtGlobal>

#include <memory>

namespace TbxDIS {

// The time source and sleeps of the capture loop; tests put a clock of their own in its place.
class TbxLoopClock
{
public:
    virtual ~TbxLoopClock() = default;
    // Monotonic milliseconds.
    virtual qint64 NowMs();
    virtual void SleepMs(int ms);

    static std::shared_ptr<TbxLoopClock> System();
};

} // namespace TbxDIS
