/*
 * Gives the capture loop steady clock milliseconds and blocking thread sleeps.
 */
#include "view/TbxLoopClock.h"

#include <chrono>
#include <thread>

namespace TbxDIS {

qint64 TbxLoopClock::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TbxLoopClock::SleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::shared_ptr<TbxLoopClock> TbxLoopClock::System()
{
    // Built on the first call and shared afterwards; concurrent first calls still create only one.
    static const std::shared_ptr<TbxLoopClock> clock = std::make_shared<TbxLoopClock>();
    return clock;
}

} // namespace TbxDIS
