/*
 * Counts heap use by replacing the global new and delete operators. The new forms go through Take
 * and the delete forms through Give, which share three atomic counters. Reset starts a fresh
 * measurement.
 */
#include "AllocationTracker.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_largestRequest{0};
std::atomic<std::size_t> g_liveBytes{0};
std::atomic<std::size_t> g_peakLiveBytes{0};

void RaiseTo(std::atomic<std::size_t> &mark, std::size_t value)
{
    std::size_t seen = mark.load();
    // A failed exchange reloads seen, so the loop ends once another thread has stored an equal or
    // higher mark.
    while (value > seen && !mark.compare_exchange_weak(seen, value)) {
    }
}

void *Take(std::size_t size)
{
    RaiseTo(g_largestRequest, size);
    void *p = std::malloc(size ? size : 1);
    if (p)
        RaiseTo(g_peakLiveBytes, g_liveBytes += malloc_usable_size(p));
    return p;
}

void Give(void *p)
{
    if (!p)
        return;
    // The size must be read before the block is freed; Take added this same usable size, not the
    // requested one.
    g_liveBytes -= malloc_usable_size(p);
    std::free(p);
}

} // namespace

namespace AllocationTracker {

void Reset()
{
    g_largestRequest = 0;
    // Blocks still alive will be subtracted later, so the live count is kept.
    g_peakLiveBytes = g_liveBytes.load();
}

std::size_t LargestRequest()
{
    return g_largestRequest;
}

std::size_t PeakLiveBytes()
{
    return g_peakLiveBytes;
}

} // namespace AllocationTracker

void *operator new(std::size_t size)
{
    if (void *p = Take(size))
        return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size)
{
    return operator new(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return Take(size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return Take(size);
}
void operator delete(void *p) noexcept
{
    Give(p);
}
void operator delete[](void *p) noexcept
{
    Give(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    Give(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    Give(p);
}
