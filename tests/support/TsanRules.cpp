// The ThreadSanitizer rules and options of every test program and of the sweep's programs
// (tb_tsan_rules), and in the sanitizer's build the order of OpenCV's loops.

#ifdef __SANITIZE_THREAD__
// The program exports its cv::parallel_for_ (below), which OpenCV declares without a visibility
// of its own.
#pragma GCC visibility push(default)
#include <opencv2/core/utility.hpp>
#pragma GCC visibility pop
#include <sanitizer/tsan_interface.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

// OpenCV hands a loop's stripes to its threads, and their end back, through TBB, which is not
// built with the sanitizer: the caller's writes are ordered before each stripe and each stripe
// before the caller goes on, as OpenCV guarantees. The stripes stay unordered among themselves.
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

using ParallelFor = void (*)(const cv::Range &, const cv::ParallelLoopBody &, double);

} // namespace

// Every loop of the program's libraries comes here first (the program exports it), then goes to
// OpenCV's own.
void cv::parallel_for_(const cv::Range &range, const cv::ParallelLoopBody &body, double nstripes)
{
    static const auto opencv = reinterpret_cast<ParallelFor>(
        dlsym(RTLD_NEXT, "_ZN2cv13parallel_for_ERKNS_5RangeERKNS_16ParallelLoopBodyEd"));
    if (opencv == nullptr) {
        std::fprintf(stderr, "thread sanitizer rules: cv::parallel_for_ not found\n");
        std::abort();
    }
    OrderedLoopBody ordered(body);
    ordered.Start();
    opencv(range, ordered, nstripes);
    ordered.End();
}
#endif

// Qt's own code is built with the sanitizer too; TBB and GDAL are not. Each rule names one frame of
// such a library: the function that makes the access itself (the top frame), or a Qt atomic
// operation that calls nothing, so that no race in code of ours below or above Qt's frames is left
// out; the tests TsanReportsRace.* check that races of ours beside them are still reported.
extern "C" __attribute__((visibility("default"))) const char *__tsan_default_suppressions()
{
    // TBB's own calls into the C library (its allocations, its memcmp), which it orders through
    // atomics of its own. Only calls made by TBB's code are left out: the stripes of our loops
    // that it runs, and their calls into the C library, stay checked
    // (TsanReportsRace.ParallelStripes, ParallelStripesCopy).
    return "called_from_lib:libtbb.so.12\n"
           // Qt links a new connection into the sender's lists with relaxed stores, which an
           // emission on another thread reads with relaxed loads. Left out: the connect's own
           // writes of the connection, its lists and its signal vector...
           "race_top:QObjectPrivate::connectImpl\n"
           "race_top:QMetaObjectPrivate::connect\n"
           "race_top:QObjectPrivate::addConnection\n"
           "race_top:QObjectPrivate::ConnectionData::resizeSignalVector\n"
           // ... and the emission's reads of the signal vector, also when the connecting thread's
           // stack is no longer in the history. The emission's other reads stay checked: its read
           // of the sender's blocked flag against a blockSignals on another thread, and its load of
           // a connection's receiver, which a QAtomicPointer<QObject> of ours shares
           // (TsanReportsRace.AtomicObjectPointer); so do a connectNotify override
           // (ConnectNotifyOnFunctorConnection, ConnectNotifyOnNamedConnection) and a slot's reads
           // and writes (ConnectionDuringEmission).
           "race_top:QObjectPrivate::SignalVector::count\n"
           "race_top:std::__atomic_base<QObjectPrivate::SignalVector*>::load\n"
           // The top frame of Qt's relaxed load through QAtomicPointer<QThreadData> is the C++
           // library's std::__atomic_base<T*>::load, which a std::atomic of ours shares: this rule
           // names the Qt function three frames below it (through QAtomicOps and std::atomic). It
           // calls nothing but that load, so that it stands in no other stack: a report is hidden
           // only where one of its accesses is such a load. Our code holds no QAtomicPointer of
           // that type; a std::atomic of ours stays checked (TsanReportsRace.AtomicThreadDataPointer).
           "race:QBasicAtomicPointer<QThreadData>::loadRelaxed\n"
           // The emission's load of a new connection's receiver (doActivate), against the
           // connect's relaxed store once the connecting thread's stack has left the history: its
           // function names are those of a QAtomicPointer<QObject> load of ours, its file is not.
           // QtCore's own code reaches its atomic operations through its build tree's forwarding
           // headers (QtCore/../../src/corelib/thread/), ours through the installed headers, so
           // that this rule names the frame of an atomic operation compiled into QtCore: such
           // operations of ours stay checked (TsanReportsRace.QAtomicObjectPointer,
           // AtomicObjectPointer), and so do the emission's plain reads (BlockSignalsDuringEmission).
           "race:QtCore/../../src/corelib/thread/qbasicatomic.h\n"
           // GDAL's own lock order, when OpenCV's image codecs first register its drivers
           // (GDALAllRegister): two of its mutexes in both orders, one of them taken inside
           // CPLCreateOrAcquireMutexEx (which makes or takes GDAL's lazily made mutexes). A
           // deadlock rule matches a frame of any stack of the report: this one hides a cycle in
           // which a mutex is taken inside that function, not one through a mutex of ours and one
           // GDAL takes with CPLAcquireMutex (TsanReportsRace.LockCycleThroughGdal).
           "deadlock:CPLCreateOrAcquireMutexEx\n";
}

// What the link asks for, so that this object, and with it the rule functions above and below and
// the order of OpenCV's loops, is part of every program that links the rules (the sanitizer's
// runtime has weak forms of the rule functions).
extern "C" __attribute__((visibility("default"))) const int tb_tsan_rules_anchor = 0;

// A longer history of each thread's accesses than the default (2), so that the earlier access of a
// report keeps its stack: Qt's connect beside an emission is left out by that stack's top frame
// above. Four keeps it to some megabytes a thread.
extern "C" __attribute__((visibility("default"))) const char *__tsan_default_options()
{
    return "history_size=4";
}
