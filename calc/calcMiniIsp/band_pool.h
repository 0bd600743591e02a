#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/* Helper threads for the frame loops of the model. Run hands a loop's chunks to the caller and
 * up to a given number of helpers; each takes the next chunk nobody has taken. Between loops
 * the helpers sleep on a condition variable: they never spin, so on a busy machine they take no
 * core from the program that holds it, and the loop waits only for chunks that have been taken,
 * never for a helper that is yet to wake. One loop at a time: a caller that finds the pool busy
 * runs its loop alone. */
class BandPool
{
public:
    static BandPool &Instance();
    ~BandPool();
    BandPool(const BandPool &) = delete;
    BandPool &operator=(const BandPool &) = delete;

    /* chunk(k) for k = 0 ... chunks - 1, on the calling thread and at most helpers others;
     * returns when every call has returned. chunk must not throw. */
    void Run(uint32_t chunks, int helpers, const std::function<void(uint32_t)> &chunk);

private:
    BandPool() = default;
    void Grow(int helpers);
    void Serve();
    bool Claim(uint32_t job, uint32_t &k);
    void Work(uint32_t job, const std::function<void(uint32_t)> *chunk);

    std::mutex m_running; // held by the loop that has the pool
    std::mutex m_mutex;   // guards the members up to m_stopping
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;
    const std::function<void(uint32_t)> *m_chunk = nullptr;
    uint32_t m_job = 0; // the current loop's number; 0 before the first
    int m_seats = 0;    // helpers that may still join m_job
    bool m_stopping = false;
    /* The loop's number (high half) and its next chunk (low half), taken together, so that a
     * chunk is only ever taken from the loop it belongs to. */
    std::atomic<uint64_t> m_cursor{0};
    std::atomic<uint32_t> m_chunks{0};
    std::atomic<uint32_t> m_finished{0};
};
