#include <QApplication>
#include <gtest/gtest.h>

#ifdef __SANITIZE_THREAD__
#include <QFutureInterfaceBase>
#include <QFutureWatcherBase>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

// The test executable exports its cv::parallel_for_ (below), which OpenCV declares without a
// visibility of its own.
#pragma GCC visibility push(default)
#include <opencv2/core/utility.hpp>
#pragma GCC visibility pop
#include <sanitizer/tsan_interface.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <iterator>
#include <sched.h>
#include <utility>

// The spy hooks QtCore calls on every signal emission (what QtTest's signal dumper uses).
struct QSignalSpyCallbackSet {
    using BeginCallback = void (*)(QObject *caller, int signalOrMethodIndex, void **argv);
    using EndCallback = void (*)(QObject *caller, int signalOrMethodIndex);
    BeginCallback signal_begin_callback;
    BeginCallback slot_begin_callback;
    EndCallback signal_end_callback;
    EndCallback slot_end_callback;
};
void qt_register_signal_spy_callbacks(QSignalSpyCallbackSet *callbackSet);

extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *, size_t),
                                                         void (*freeHook)(const volatile void *));

// Qt's event queue orders the post of an event before its delivery through a lock the sanitizer
// cannot see, and Qt posts a queued call from inside its own code, where nothing can be hooked.
// Each posted event therefore gets a token of its own, its address. While a thread emits a signal
// or queues a call through QMetaObject, what it allocates is marked as an open event; the thread
// releases the marked addresses once the event and the copies of its arguments are complete (when
// Qt wakes the receiving thread after the post, before a direct slot runs and at the end of the
// emission). Delivering an event acquires its address, after waiting for that release if the
// event is still open. Beyond that and the hand-overs further down (OpenCV's loops, the thread
// pool, futures, semaphores), nothing is ordered: a write beside an unrelated emission or event,
// or after the post, stays a race (TsanReportsRace.*). The bookkeeping below is not instrumented,
// so that it orders nothing itself.
#define TB_NOT_INSTRUMENTED __attribute__((no_sanitize_thread, noinline))

namespace {

constexpr int kOpenBits = 16;
constexpr int kOpenSlots = 1 << kOpenBits;
constexpr int kProbes = 16;
// Tags added to a marked address: its token is being released, or has been.
constexpr std::uintptr_t kReleasing = 1;
constexpr std::uintptr_t kReleased = 2;
constexpr std::uintptr_t kTags = kReleasing | kReleased;
std::uintptr_t g_openEvents[kOpenSlots]; // the marked addresses, until they are freed
int g_openCount;

TB_NOT_INSTRUMENTED int FirstSlot(std::uintptr_t address)
{
    return int(((address >> 4) * 0x9E3779B97F4A7C15ull) >> (64 - kOpenBits));
}

TB_NOT_INSTRUMENTED bool TakeSlot(std::uintptr_t *slot, std::uintptr_t from, std::uintptr_t to)
{
    return __atomic_compare_exchange_n(slot, &from, to, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
}

TB_NOT_INSTRUMENTED bool MarkOpen(std::uintptr_t address)
{
    const int first = FirstSlot(address);
    for (int i = 0; i < kProbes; ++i) {
        if (TakeSlot(&g_openEvents[(first + i) % kOpenSlots], 0, address)) {
            __atomic_add_fetch(&g_openCount, 1, __ATOMIC_RELAXED);
            return true;
        }
    }
    return false;
}

// The slot of a marked address (open, being released or released), or nullptr.
TB_NOT_INSTRUMENTED std::uintptr_t *FindMarked(std::uintptr_t address)
{
    if (__atomic_load_n(&g_openCount, __ATOMIC_RELAXED) == 0)
        return nullptr;
    const int first = FirstSlot(address);
    for (int i = 0; i < kProbes; ++i) {
        std::uintptr_t *slot = &g_openEvents[(first + i) % kOpenSlots];
        if ((__atomic_load_n(slot, __ATOMIC_RELAXED) & ~kTags) == address)
            return slot;
    }
    return nullptr;
}

// Releases the token of an open event, unless the event has been freed meanwhile. The address
// stays marked as released until it is freed.
TB_NOT_INSTRUMENTED void ReleaseEvent(std::uintptr_t address)
{
    std::uintptr_t *slot = FindMarked(address);
    if (slot == nullptr || !TakeSlot(slot, address, address | kReleasing))
        return;
    __tsan_release(reinterpret_cast<void *>(address));
    __atomic_store_n(slot, address | kReleased, __ATOMIC_RELAXED);
}

// Free hook. Qt frees an event (and the copies of its arguments) after its delivery or, when its
// receiver goes first, undelivered, in both cases after the post: the free acquires a released
// token. An open event is forgotten (one being released is waited for), so that no token
// outlives its memory.
TB_NOT_INSTRUMENTED void ForgetEvent(const volatile void *memory)
{
    const auto address = reinterpret_cast<std::uintptr_t>(memory);
    std::uintptr_t *slot = FindMarked(address);
    if (slot == nullptr)
        return;
    while (__atomic_load_n(slot, __ATOMIC_RELAXED) == (address | kReleasing))
        sched_yield();
    if (TakeSlot(slot, address | kReleased, 0)) {
        __tsan_acquire(const_cast<void *>(memory));
        __atomic_sub_fetch(&g_openCount, 1, __ATOMIC_RELAXED);
    } else if (TakeSlot(slot, address, 0)) {
        __atomic_sub_fetch(&g_openCount, 1, __ATOMIC_RELAXED);
    }
}

enum class Marking : unsigned char { None, Open, ReleaseAtOnce };

// What the current thread marks, the states of the enclosing emissions and slots (two bits
// each) and the events it has marked and not yet released.
struct PostWindow {
    Marking marking;
    std::uint64_t enclosing;
    int count;
    std::uintptr_t pending[64];
};
thread_local PostWindow t_window;

TB_NOT_INSTRUMENTED void ReleasePending()
{
    PostWindow &window = t_window;
    for (int i = 0; i < window.count; ++i)
        ReleaseEvent(window.pending[i]);
    window.count = 0;
}

TB_NOT_INSTRUMENTED void EnterWindow(Marking marking)
{
    PostWindow &window = t_window;
    window.enclosing = window.enclosing << 2 | std::uint64_t(window.marking);
    window.marking = marking;
}

TB_NOT_INSTRUMENTED void LeaveWindow()
{
    PostWindow &window = t_window;
    window.marking = Marking(window.enclosing & 3);
    window.enclosing >>= 2;
}

// Malloc hook.
TB_NOT_INSTRUMENTED void MarkAllocation(const volatile void *memory, size_t)
{
    PostWindow &window = t_window;
    if (window.marking == Marking::None)
        return;
    const auto address = reinterpret_cast<std::uintptr_t>(memory);
    if (window.marking == Marking::Open && window.count == int(std::size(window.pending)))
        ReleasePending();
    if (window.marking == Marking::Open && MarkOpen(address))
        window.pending[window.count++] = address;
    else
        __tsan_release(const_cast<void *>(memory)); // a blocking call copies no arguments
}

TB_NOT_INSTRUMENTED bool PendingHere(std::uintptr_t address)
{
    const PostWindow &window = t_window;
    for (int i = 0; i < window.count; ++i) {
        if (window.pending[i] == address)
            return true;
    }
    return false;
}

TB_NOT_INSTRUMENTED bool IsOpen(std::uintptr_t event)
{
    const std::uintptr_t *slot = FindMarked(event);
    return slot != nullptr && (__atomic_load_n(slot, __ATOMIC_RELAXED) & kReleased) == 0;
}

TB_NOT_INSTRUMENTED void AwaitRelease(std::uintptr_t event)
{
    if (!IsOpen(event))
        return;
    if (PendingHere(event)) { // posted and delivered by this thread
        ReleasePending();
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (IsOpen(event)) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "thread sanitizer test main: event %p delivered before its post completed\n",
                         reinterpret_cast<void *>(event));
            return;
        }
        sched_yield();
    }
}

// A pool thread between two tasks runs only the pool's code, which takes the next task and
// files the thread among the waiting or expired ones in lists the pool guards with its own lock.
// Its reads and writes are left out there, until the next task starts or the thread, on its way
// out, emits or delivers anything, which may reach our code.
thread_local bool t_inPoolCode;

TB_NOT_INSTRUMENTED void EnterPoolCode()
{
    t_inPoolCode = true;
    __tsan_ignore_thread_begin();
}

TB_NOT_INSTRUMENTED void LeavePoolCode()
{
    if (t_inPoolCode) {
        t_inPoolCode = false;
        __tsan_ignore_thread_end();
    }
}

TB_NOT_INSTRUMENTED void EnterEmission(QObject *, int, void **)
{
    LeavePoolCode();
    EnterWindow(Marking::Open);
}

TB_NOT_INSTRUMENTED void LeaveEmission(QObject *, int)
{
    ReleasePending();
    LeaveWindow();
}

TB_NOT_INSTRUMENTED void EnterDirectSlot(QObject *, int, void **)
{
    ReleasePending();
    EnterWindow(Marking::None);
}

TB_NOT_INSTRUMENTED void LeaveDirectSlot(QObject *, int) { LeaveWindow(); }

TB_NOT_INSTRUMENTED bool AcquireBeforeEvent(void **data)
{
    LeavePoolCode();
    AwaitRelease(reinterpret_cast<std::uintptr_t>(data[1]));
    __tsan_acquire(data[1]);
    return false; // the event goes on to its receiver
}

template <typename Function>
Function NextDefinition(const char *name)
{
    const auto function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    if (function == nullptr) {
        std::fprintf(stderr, "thread sanitizer test main: %s not found\n", name);
        std::abort();
    }
    return function;
}

// A call queued by QMetaObject (no signal) marks what Qt allocates for it, as an emission does.
template <typename Call>
bool QueueInWindow(Qt::ConnectionType type, Call call)
{
    EnterWindow(type == Qt::BlockingQueuedConnection ? Marking::ReleaseAtOnce : Marking::Open);
    const bool invoked = call();
    ReleasePending();
    LeaveWindow();
    return invoked;
}

using InvokeMethodImpl = bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *);
using InvokeMethod = bool (*)(QObject *, const char *, Qt::ConnectionType, QGenericReturnArgument, QGenericArgument,
                              QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                              QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                              QGenericArgument);
using PostEvent = void (*)(QObject *, QEvent *, int);
using WakeUpContext = void (*)(void *);
using ParallelFor = void (*)(const cv::Range &, const cv::ParallelLoopBody &, double);
using PoolStart = void (*)(QThreadPool *, QRunnable *, int);
using PoolTryStart = bool (*)(QThreadPool *, QRunnable *);
using PoolWait = bool (*)(QThreadPool *, int);
using FutureSetRunnable = void (*)(QFutureInterfaceBase *, QRunnable *);
using FutureReport = void (*)(QFutureInterfaceBase *);
using FutureReportResults = void (*)(QFutureInterfaceBase *, int, int);
using FutureWaitResult = void (*)(QFutureInterfaceBase *, int);
using FutureQuery = bool (*)(const QFutureInterfaceBase *);
using WatcherConnect = void (*)(QFutureWatcherBase *);
using SemaphoreCount = void (*)(QSemaphore *, int);
using SemaphoreTry = bool (*)(QSemaphore *, int);
using SemaphoreTryFor = bool (*)(QSemaphore *, int, int);

} // namespace

// The functions below stand in front of Qt's, OpenCV's and GLib's for every caller outside the
// library that defines them (the test executable exports them).
bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                   void *ret)
{
    static const auto qt = NextDefinition<InvokeMethodImpl>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    return QueueInWindow(type, [&] { return qt(object, slot, type, ret); });
}

bool QMetaObject::invokeMethod(QObject *object, const char *member, Qt::ConnectionType type,
                               QGenericReturnArgument ret, QGenericArgument a0, QGenericArgument a1,
                               QGenericArgument a2, QGenericArgument a3, QGenericArgument a4, QGenericArgument a5,
                               QGenericArgument a6, QGenericArgument a7, QGenericArgument a8, QGenericArgument a9)
{
    static const auto qt = NextDefinition<InvokeMethod>("_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14Connection"
                                                        "TypeE22QGenericReturnArgument16QGenericArgumentS7_S7_S7_S7_"
                                                        "S7_S7_S7_S7_S7_");
    return QueueInWindow(type, [&] { return qt(object, member, type, ret, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9); });
}

// An event our code posts is complete when it is posted.
void QCoreApplication::postEvent(QObject *receiver, QEvent *event, int priority)
{
    static const auto qt = NextDefinition<PostEvent>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    __tsan_release(event);
    qt(receiver, event, priority);
}

// Qt wakes the receiving thread's GLib context after each post: what this thread marked is
// complete.
extern "C" __attribute__((visibility("default"))) void g_main_context_wakeup(void *context)
{
    static const auto glib = NextDefinition<WakeUpContext>("g_main_context_wakeup");
    ReleasePending();
    glib(context);
}

namespace {

// OpenCV hands a loop's stripes to its threads, and their end back, through TBB, whose
// synchronisation the sanitizer cannot see: the caller's writes are ordered before each stripe
// and each stripe before the caller goes on, as OpenCV guarantees. The stripes stay unordered
// among themselves.
class OrderedLoopBody : public cv::ParallelLoopBody
{
public:
    explicit OrderedLoopBody(const cv::ParallelLoopBody &body) : body_(body) {}

    void operator()(const cv::Range &range) const override
    {
        __tsan_acquire(const_cast<char *>(&start_));
        body_(range);
        __tsan_release(const_cast<char *>(&end_));
    }

    void Start() { __tsan_release(&start_); }
    void End() { __tsan_acquire(&end_); }

private:
    const cv::ParallelLoopBody &body_;
    char start_ = 0;
    char end_ = 0;
};

} // namespace

void cv::parallel_for_(const cv::Range &range, const cv::ParallelLoopBody &body, double nstripes)
{
    static const auto opencv = NextDefinition<ParallelFor>("_ZN2cv13parallel_for_ERKNS_5RangeERKNS_16ParallelLoopBodyEd");
    OrderedLoopBody ordered(body);
    ordered.Start();
    opencv(range, ordered, nstripes);
    ordered.End();
}

namespace {

// A future's task, as QtConcurrent names it to the future just before starting it: the future
// is told the task's wrapper instead (below), so that a wait for it can still take the task out
// of the queue and run it on the waiting thread.
struct NamedRunnable {
    QFutureInterfaceBase *future;
    QRunnable *task;
};
thread_local NamedRunnable t_namedRunnable;

void NameRunnable(QFutureInterfaceBase *future, QRunnable *task)
{
    static const auto qt =
        NextDefinition<FutureSetRunnable>("_ZN20QFutureInterfaceBase11setRunnableEP9QRunnable");
    qt(future, task);
}

// QThreadPool hands a task to its thread, and tells its end, under a lock the sanitizer cannot
// see. Each task therefore runs inside one of these: the submitting thread's writes are ordered
// before the task, the task and its deletion before what later takes the pool's lock (a start,
// waitForDone). The task of a future orders its results and its end itself (below).
class OrderedRunnable : public QRunnable
{
public:
    OrderedRunnable(QRunnable *task, QThreadPool *pool) : task_(task), pool_(pool), ownsTask_(task->autoDelete()) {}
    OrderedRunnable(const OrderedRunnable &) = delete;
    OrderedRunnable &operator=(const OrderedRunnable &) = delete;
    // The pool deletes a task it cleared from its queue unrun.
    ~OrderedRunnable() override
    {
        if (ownsTask_)
            delete task_;
    }

    void run() override
    {
        LeavePoolCode();
        __tsan_acquire(this);
        task_->run();
        if (ownsTask_)
            delete task_;
        ownsTask_ = false;
        __tsan_release(pool_);
        if (pool_->contains(QThread::currentThread())) // not a waiting thread that took the task
            EnterPoolCode();
    }

    // Called by the submitting thread just before the pool takes the task.
    void Submit() { __tsan_release(this); }
    // A pool that refused the task leaves it with its caller.
    void Refused()
    {
        ownsTask_ = false;
        if (future_ != nullptr)
            NameRunnable(future_, task_);
    }
    void NameFor(QFutureInterfaceBase *future)
    {
        future_ = future;
        NameRunnable(future, this);
    }

private:
    QRunnable *task_;
    QThreadPool *pool_;
    bool ownsTask_;
    QFutureInterfaceBase *future_ = nullptr;
};

// The pool's calls hold its lock: they are ordered among themselves and after the ends of its
// earlier tasks.
void LockPool(QThreadPool *pool) { __tsan_acquire(pool); }
void UnlockPool(QThreadPool *pool) { __tsan_release(pool); }

OrderedRunnable *Ordered(QThreadPool *pool, QRunnable *task)
{
    auto *ordered = new OrderedRunnable(task, pool);
    const NamedRunnable named = std::exchange(t_namedRunnable, NamedRunnable{});
    if (named.task == task)
        ordered->NameFor(named.future);
    ordered->Submit();
    return ordered;
}

// A future's results and end are reported on the task's thread; Qt posts what a watcher
// receives from inside the report, where the emission's marking (above) covers it.
template <typename Report>
void ReportInWindow(const QFutureInterfaceBase *future, Report report)
{
    __tsan_release(future->mutex());
    QueueInWindow(Qt::QueuedConnection, [&] {
        report();
        return true;
    });
}

} // namespace

void QThreadPool::start(QRunnable *runnable, int priority)
{
    static const auto qt = NextDefinition<PoolStart>("_ZN11QThreadPool5startEP9QRunnablei");
    if (runnable == nullptr)
        return;
    OrderedRunnable *ordered = Ordered(this, runnable);
    LockPool(this);
    qt(this, ordered, priority);
    UnlockPool(this);
}

bool QThreadPool::tryStart(QRunnable *runnable)
{
    static const auto qt = NextDefinition<PoolTryStart>("_ZN11QThreadPool8tryStartEP9QRunnable");
    if (runnable == nullptr)
        return false;
    OrderedRunnable *ordered = Ordered(this, runnable);
    LockPool(this);
    const bool started = qt(this, ordered);
    UnlockPool(this);
    if (started)
        return true;
    ordered->Refused();
    delete ordered;
    return false;
}

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    if (functionToRun)
        start(QRunnable::create(std::move(functionToRun)), priority);
}

bool QThreadPool::tryStart(std::function<void()> functionToRun)
{
    if (!functionToRun)
        return false;
    QRunnable *task = QRunnable::create(std::move(functionToRun));
    if (tryStart(task))
        return true;
    delete task;
    return false;
}

bool QThreadPool::waitForDone(int msecs)
{
    static const auto qt = NextDefinition<PoolWait>("_ZN11QThreadPool11waitForDoneEi");
    LockPool(this);
    const bool done = qt(this, msecs);
    LockPool(this);
    UnlockPool(this);
    return done;
}

void QFutureInterfaceBase::setRunnable(QRunnable *runnable)
{
    t_namedRunnable = {this, runnable};
    NameRunnable(this, runnable);
}

void QFutureInterfaceBase::reportResultsReady(int beginIndex, int endIndex)
{
    static const auto qt = NextDefinition<FutureReportResults>("_ZN20QFutureInterfaceBase18reportResultsReadyEii");
    ReportInWindow(this, [&] { qt(this, beginIndex, endIndex); });
}

void QFutureInterfaceBase::reportFinished()
{
    static const auto qt = NextDefinition<FutureReport>("_ZN20QFutureInterfaceBase14reportFinishedEv");
    ReportInWindow(this, [&] { qt(this); });
}

void QFutureInterfaceBase::waitForFinished()
{
    static const auto qt = NextDefinition<FutureReport>("_ZN20QFutureInterfaceBase15waitForFinishedEv");
    qt(this);
    __tsan_acquire(mutex());
}

void QFutureInterfaceBase::waitForResult(int resultIndex)
{
    static const auto qt = NextDefinition<FutureWaitResult>("_ZN20QFutureInterfaceBase13waitForResultEi");
    qt(this, resultIndex);
    __tsan_acquire(mutex());
}

bool QFutureInterfaceBase::isFinished() const
{
    static const auto qt = NextDefinition<FutureQuery>("_ZNK20QFutureInterfaceBase10isFinishedEv");
    const bool finished = qt(this);
    if (finished)
        __tsan_acquire(mutex());
    return finished;
}

// The last holder of a future's results deletes them: each holder's use of them is ordered
// before, as by an atomic reference count.
bool QFutureInterfaceBase::derefT() const
{
    static const auto qt = NextDefinition<FutureQuery>("_ZNK20QFutureInterfaceBase6derefTEv");
    __tsan_release(mutex());
    const bool others = qt(this);
    if (!others)
        __tsan_acquire(mutex());
    return others;
}

// A watcher given a future that has already reported gets the reports again, posted by the
// watcher's thread itself.
void QFutureWatcherBase::connectOutputInterface()
{
    static const auto qt = NextDefinition<WatcherConnect>("_ZN18QFutureWatcherBase22connectOutputInterfaceEv");
    qt(this);
    __tsan_acquire(futureInterface().mutex());
}

// Qt GUI hands the bands of an image's conversion to the pool and waits for their end on a
// semaphore, a futex the sanitizer cannot see.
void QSemaphore::release(int n)
{
    static const auto qt = NextDefinition<SemaphoreCount>("_ZN10QSemaphore7releaseEi");
    __tsan_release(this);
    qt(this, n);
}

void QSemaphore::acquire(int n)
{
    static const auto qt = NextDefinition<SemaphoreCount>("_ZN10QSemaphore7acquireEi");
    qt(this, n);
    __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n)
{
    static const auto qt = NextDefinition<SemaphoreTry>("_ZN10QSemaphore10tryAcquireEi");
    const bool acquired = qt(this, n);
    if (acquired)
        __tsan_acquire(this);
    return acquired;
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
    static const auto qt = NextDefinition<SemaphoreTryFor>("_ZN10QSemaphore10tryAcquireEii");
    const bool acquired = qt(this, n, timeout);
    if (acquired)
        __tsan_acquire(this);
    return acquired;
}

namespace {

void OrderPostedEvents()
{
    static QSignalSpyCallbackSet hooks = {EnterEmission, EnterDirectSlot, LeaveEmission, LeaveDirectSlot};
    qt_register_signal_spy_callbacks(&hooks);
    QInternal::registerCallback(QInternal::EventNotifyCallback, AcquireBeforeEvent);
    __sanitizer_install_malloc_and_free_hooks(MarkAllocation, ForgetEvent);
}

} // namespace
#endif

// Qt's offscreen platform keeps its screen objects until the process ends; LeakSanitizer
// (sanitizer builds) would report them in every test executable. The same holds for the
// Python interpreter that calcColorMatrix embeds: its objects, those of the distribution's
// extension modules it imports (numpy, scipy, the standard library's) and of the OpenSSL
// that its hash module loads live until the process ends; their stacks often end inside
// those uninstrumented libraries. Leaks of our own objects are still reported: their
// allocation stacks start in our code.
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QObject::QObject\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           "leak:libpython3.11.so\n"
           "leak:/usr/lib/python3/dist-packages/\n"
           "leak:/usr/lib/python3.11/lib-dynload/\n"
           "leak:libcrypto.so.3\n";
}

// Qt 5 as the distribution ships it is not built with ThreadSanitizer (thread sanitizer
// builds): its mutexes are futexes the sanitizer cannot see, and of its code the sanitizer sees
// only the calls it makes to the allocator, to memcpy and to pthreads, each reported with the
// Qt function that made it. The rules below name such functions that never call into our code,
// so that a race in our code (a queued slot, a QString) is still reported; the tests
// TsanReportsRace.* check that. Qt's waits (QWaitCondition over pthreads) stay visible.
extern "C" __attribute__((visibility("default"))) const char *__tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n" // destroyed after the last wake, which it cannot see
           // The vectors of posted events, which each posting thread grows under its queue's
           // lock, from Qt code without symbols of its own; only the allocation names them. A
           // race with the fresh storage of one of our vectors or strings is hidden with them;
           // their elements, later copies and the growth of our lists stay checked
           // (TsanReportsRace.VectorElement, ListGrowth).
           "race:QArrayData::allocate\n"
           // TBB's own calls into the C library (its allocations, its memcmp), which it orders
           // through atomics of its own. Only calls made by TBB's code are left out: the stripes
           // of our loops that it runs, and their calls into the C library, stay checked
           // (TsanReportsRace.ParallelStripes, ParallelStripesCopy).
           "called_from_lib:libtbb.so.12\n"
           // GDAL's own lock order, inside the mask conversion.
           "deadlock:CPLAcquireMutex\n";
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef __SANITIZE_THREAD__
    // OpenCV's loops run on four threads of its pool (the hand-over is ordered above).
    cv::setNumThreads(std::min(4, cv::getNumberOfCPUs()));
    OrderPostedEvents();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef __SANITIZE_THREAD__
    // The application's end waits for the global pool as well, from inside Qt.
    QThreadPool::globalInstance()->waitForDone();
#endif
    return result;
}
