// Rows of calcParallel: the thread pool of the calculation libraries. Its user input is the
// range a loop is given: the item count, the chunk size and the thread limit.
#include "sweep.h"

#include "tb_parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

constexpr const char *kAnyThreads =
    "a cap on the threads, the caller's among them: 1 or less runs on the caller, more than the pool has the pool's";

// Every item of 0 ... items - 1 visited exactly once, none beyond (each item is counted up to
// 4096 items, the total beyond).
template <typename Run>
sweep::Outcome VisitsEachItemOnce(const sweep::Args &a, sweep::Call &c, const Run &run)
{
    // The cast cuts a swept value to 32 bits, and the checks below use the cut number, the same
    // one the loop gets: 2^32 becomes 0 items and UINT_MAX becomes -1, both an empty range.
    const int32_t items = int32_t(a.whole("items"));
    const bool counted = items <= 4096;
    // The size is set in the constructor because atomics can be neither copied nor moved, which
    // rules out growing the vector later. It stays empty for a count of 0 or less and for one
    // above 4096.
    std::vector<std::atomic<int>> visits(std::size_t(counted && items > 0 ? items : 0));
    // The body may run on several threads at once, so whatever it writes is atomic.
    std::atomic<bool> outside{false};
    std::atomic<long long> total{0};
    // The body holds references to this function's locals, so run must not return before the last
    // chunk has ended; the checks after it rely on that too.
    run(items, int32_t(a.whole("chunk")), [&](int32_t begin, int32_t end) {
        // This test comes before the counting because begin and end index visits there: with 1000
        // items, a chunk 960 to 1024 would write past the vector. Once set, the flag stops the
        // counting for later chunks as well.
        if (begin < 0 || end > items || begin > end)
            outside = true;
        // The sum is the only measure of coverage above 4096 items. It shows a lost or an extra
        // chunk, but not one skipped while another of the same length ran twice.
        total += end - begin;
        if (counted && !outside)
            for (int32_t i = begin; i < end; ++i)
                ++visits[std::size_t(i)];
    });
    c.expect(!outside, "no item outside the range");
    c.expect(total == (items > 0 ? items : 0), "as many items as asked");
    bool once = true;
    // With no counters the loop leaves once true, so this check passes for empty and for large
    // ranges.
    for (const std::atomic<int> &v : visits)
        once = once && v == 1;
    c.expect(once, "each item once");
    return c.accepted();
}

// Both loop rows take their parameters from here, and their calls read them back by these names,
// so a renamed parameter must change there too.
void AddRange(sweep::Row &row)
{
    // A loop's bounds: every value gives a range the pool runs, with the same items whatever the
    // chunk and the threads.
    row.whole("items", sweep::Kind::Count, 1000).field({"items"})
        .anyValue("the range 0 to items - 1: a count of 0 or less is empty");
    row.whole("chunk", sweep::Kind::Count, 64).field({"chunk"})
        .anyValue("the chunk only tunes the hand-out of the items: 1 or less hands out single items");
    row.whole("threads", sweep::Kind::Count, 4).field({"threads"}).anyValue(kAnyThreads);
}

} // namespace

SWEEP_ROW(calcParallel, "tb_parallel::ParallelFor")
{
    AddRange(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const int32_t threads = int32_t(a.whole("threads"));
        return VisitsEachItemOnce(a, c, [&](int32_t items, int32_t chunk, const std::function<void(int32_t, int32_t)> &body) {
            tb_parallel::ParallelFor(items, chunk, body, threads);
        });
    };
}

SWEEP_ROW(calcParallel, "tb_parallel::Pool::Run")
{
    AddRange(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        tb_parallel::Pool pool(4);
        const int32_t threads = int32_t(a.whole("threads"));
        // The pool keeps its 4 threads; the swept number is only the limit of this one run.
        return VisitsEachItemOnce(a, c, [&](int32_t items, int32_t chunk, const std::function<void(int32_t, int32_t)> &body) {
            pool.Run(items, chunk, body, threads);
        });
    };
}

SWEEP_ROW(calcParallel, "tb_parallel::Pool::Pool")
{
    row.whole("threads", sweep::Kind::Count, 4).field({"threads"}).anyValue(kAnyThreads);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const int32_t threads = int32_t(a.whole("threads"));
        tb_parallel::Pool pool(threads);
        // The upper bound follows the request but never falls below 1: for 0 or -1 threads exactly
        // 1 is accepted, for 4 at most 4. Fewer threads than asked also pass.
        c.within(pool.Threads(), 1, std::max(1, std::min(threads, tb_parallel::Pool::kMostThreads)), "threads of the pool");
        std::atomic<int> sum{0};
        // 100 is no multiple of 7, so full chunks of 7 reach 98 and the last 2 items must be
        // handed out as well.
        pool.Run(100, 7, [&](int32_t begin, int32_t end) { sum += end - begin; });
        c.expect(sum == 100, "a range runs on it");
        return c.accepted();
    };
}

SWEEP_ROW(calcParallel, "tb_parallel::Pool::~Pool")
{
    row.noUserData = "stops and joins the pool's own workers";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        { tb_parallel::Pool pool(3); }
        // Reached only when the destructor at the end of the inner block has returned; a worker
        // that never joins would keep the call from getting here.
        c.expect(true, "the pool ended");
        return c.accepted();
    };
}

SWEEP_ROW(calcParallel, "tb_parallel::UsableProcessors")
{
    row.noUserData = "the processors of the process's CPU mask";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        c.within(tb_parallel::UsableProcessors(), 1, INT32_MAX, "usable processors");
        return c.accepted();
    };
}

SWEEP_ROW(calcParallel, "tb_parallel::DefaultThreads")
{
    row.noUserData = "the usable processors' thread count";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        c.within(tb_parallel::DefaultThreads(), 1, 16, "default threads");
        return c.accepted();
    };
}

SWEEP_ROW(calcParallel, "tb_parallel::UsableProcessors")
{
    row.noUserData = "the processors of the process's CPU mask";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        c.within(tb_parallel::UsableProcessors(), 1, CPU_SETSIZE, "usable processors");
        return c.accepted();
    };
}

SWEEP_ROW(calcParallel, "tb_parallel::SharedThreads")
{
    row.noUserData = "the threads of the process's one pool";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        c.within(tb_parallel::SharedThreads(), 1, 16, "shared threads");
        return c.accepted();
    };
}

// The private members run only inside Run: the pool's workers and the range it hands them.
SWEEP_ROW(calcParallel, "tb_parallel::Pool::Serve") { row.notCalled = "a private member: a worker's loop, run by the pool itself"; }
SWEEP_ROW(calcParallel, "tb_parallel::Pool::Claim") { row.notCalled = "a private member: takes the next chunk of the pool's own range"; }
SWEEP_ROW(calcParallel, "tb_parallel::Pool::Execute") { row.notCalled = "a private member: runs a claimed chunk of the pool's own range"; }
