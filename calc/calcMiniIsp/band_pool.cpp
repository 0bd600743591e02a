/*
 * Runs a loop by publishing it under m_mutex and letting the caller and the woken helpers draw
 * chunk numbers from one atomic cursor. Run publishes, wakes, works itself, then waits for the
 * finished count to reach the chunk count. Helpers sleep in Serve until an unseen loop number
 * appears, then share Work and Claim with the caller.
 */
#include "band_pool.h"

BandPool &BandPool::Instance()
{
    static BandPool pool;
    return pool;
}

BandPool::~BandPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void BandPool::Grow(int helpers)
{
    // Run holds m_mutex here, so a new helper blocks in Serve until the loop is fully published.
    while (static_cast<int>(m_threads.size()) < helpers) {
        try {
            m_threads.emplace_back([this] { Serve(); });
        } catch (...) {
            return; // fewer helpers: the caller takes their share
        }
    }
}

void BandPool::Run(uint32_t chunks, int helpers, const std::function<void(uint32_t)> &chunk)
{
    std::unique_lock<std::mutex> running(m_running, std::try_to_lock);
    if (!running.owns_lock() || helpers <= 0 || chunks < 2) {
        for (uint32_t k = 0; k < chunks; ++k)
            chunk(k);
        return;
    }
    uint32_t job = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Grow(helpers);
        // Wrap-around skips 0, because a new helper starts with seen at 0 and would sleep through
        // that loop.
        job = ++m_job == 0 ? ++m_job : m_job;
        m_chunk = &chunk;
        m_seats = helpers;
        m_chunks.store(chunks, std::memory_order_relaxed);
        m_finished.store(0, std::memory_order_relaxed);
        // The release makes both relaxed stores above visible to a Claim that reads this value.
        // Loop 3 starts at 0x300000000, and a claim adds 1 to the low half.
        m_cursor.store(uint64_t{job} << 32, std::memory_order_release);
    }
    m_wake.notify_all();
    Work(job, &chunk);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return m_finished.load(std::memory_order_acquire) == chunks; });
    m_chunk = nullptr;
}

bool BandPool::Claim(uint32_t job, uint32_t &k)
{
    uint64_t cursor = m_cursor.load(std::memory_order_acquire);
    for (;;) {
        if (static_cast<uint32_t>(cursor >> 32) != job)
            return false;
        const uint32_t next = static_cast<uint32_t>(cursor);
        if (next >= m_chunks.load(std::memory_order_relaxed))
            return false;
        // A failed exchange reloads cursor, so loop number and range are tested again.
        if (m_cursor.compare_exchange_weak(cursor, cursor + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
            k = next;
            return true;
        }
    }
}

void BandPool::Work(uint32_t job, const std::function<void(uint32_t)> *chunk)
{
    uint32_t k = 0;
    while (Claim(job, k)) {
        (*chunk)(k);
        if (m_finished.fetch_add(1, std::memory_order_acq_rel) + 1 == m_chunks.load(std::memory_order_relaxed)) {
            // Under the lock, so that the caller cannot miss the wake between its test and its wait.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done.notify_all();
        }
    }
}

void BandPool::Serve()
{
    uint32_t seen = 0;
    for (;;) {
        const std::function<void(uint32_t)> *chunk = nullptr;
        uint32_t job = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || (m_job != seen && m_chunk != nullptr); });
            if (m_stopping)
                return;
            // Noted before the seat test, so a helper without a seat sleeps until the next loop.
            // Seats can run out because earlier loops may have started more threads than this one
            // allows.
            seen = m_job;
            if (m_seats <= 0)
                continue;
            --m_seats;
            job = m_job;
            chunk = m_chunk;
        }
        // The loop's chunk stays valid while any of its chunks is unfinished: Work calls it only
        // for a chunk claimed from this loop, and a claimed chunk holds the caller in Run.
        Work(job, chunk);
    }
}
