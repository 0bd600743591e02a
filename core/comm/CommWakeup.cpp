#include "comm/CommWakeup.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

struct WakeState {
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<quint64> generation{0};
    std::atomic<int> waiters{0};
};

// Never destroyed: the communicator's own destructor runs at exit and still wakes its worker.
WakeState &State()
{
    static WakeState *const state = new WakeState;
    return *state;
}

} // namespace

quint64 CommWakeup::Generation() { return State().generation.load(std::memory_order_acquire); }

void CommWakeup::Notify()
{
    WakeState &state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.generation.fetch_add(1, std::memory_order_acq_rel);
    }
    if (state.waiters.load(std::memory_order_acquire) > 0)
        state.changed.notify_all();
}

void CommWakeup::WaitAfter(quint64 seen, std::chrono::microseconds period)
{
    WakeState &state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    state.waiters.fetch_add(1, std::memory_order_acq_rel);
    state.changed.wait_for(lock, period, [&state, seen]() { return state.generation.load() != seen; });
    state.waiters.fetch_sub(1, std::memory_order_acq_rel);
}
