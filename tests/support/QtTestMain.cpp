#include <QApplication>
#include <gtest/gtest.h>

#ifdef __SANITIZE_THREAD__
#include <opencv2/core/utility.hpp>
#include <sanitizer/tsan_interface.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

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

namespace {

// Qt orders a queued signal's delivery after its emission through the event queue's lock, which
// the sanitizer cannot see. Every emission releases this token (before the connections are
// served and again after the post) and every delivered event acquires it, so that what a thread
// wrote before it emitted is ordered before the slots the signal reaches. What it writes after
// the emission stays unordered (TsanReportsRace.WriteAfterQueuedSignal). A functor queued with
// QMetaObject::invokeMethod releases it too.
char g_emissionToken;

void ReleaseOnEmission(QObject *, int, void **) { __tsan_release(&g_emissionToken); }
void ReleaseAfterEmission(QObject *, int) { __tsan_release(&g_emissionToken); }
void NoSlotBegin(QObject *, int, void **) {}
void NoSlotEnd(QObject *, int) {}

bool AcquireBeforeEvent(void **)
{
    __tsan_acquire(&g_emissionToken);
    return false; // the event goes on to its receiver
}

using InvokeMethodImpl = bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *);

} // namespace

// A functor queued with QMetaObject::invokeMethod posts no signal: the same token is released
// before the post. Calls from our code reach Qt's function through this one.
bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                   void *ret)
{
    static const auto qt = reinterpret_cast<InvokeMethodImpl>(
        dlsym(RTLD_NEXT, "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv"));
    if (qt == nullptr) {
        std::fprintf(stderr, "thread sanitizer test main: Qt's QMetaObject::invokeMethodImpl not found\n");
        std::abort();
    }
    __tsan_release(&g_emissionToken);
    return qt(object, slot, type, ret);
}

namespace {

void OrderQueuedSignals()
{
    static QSignalSpyCallbackSet hooks = {ReleaseOnEmission, NoSlotBegin, ReleaseAfterEmission, NoSlotEnd};
    qt_register_signal_spy_callbacks(&hooks);
    QInternal::registerCallback(QInternal::EventNotifyCallback, AcquireBeforeEvent);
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
           // A posted event (a queued call with the copies of its arguments) is made by the
           // posting thread and deleted by the receiving one, after delivery or with its receiver,
           // all under the event queue's lock.
           "race:QCoreApplicationPrivate::sendPostedEvents\n"
           "race:QCoreApplication::removePostedEvents\n"
           "race:QMetaType::destroy\n"
           "race:QObjectPrivate::Connection::~Connection\n" // the argument types the first post made
           // The code moc generates and Qt's slot-object templates read a queued call's arguments
           // out of the event the posting thread made; a slot's own accesses have the slot's
           // frame on top and stay reported.
           "race_top:/moc_*.cpp\n"
           "race_top:QtCore/qobjectdefs_impl.h\n"
           "race_top:QSignalSpy::appendArgs\n"
           // A queued call made by QMetaObject::invokeMethod (no signal) and its storage, deleted
           // by the receiving thread after delivery.
           "race:QMetaCallEvent::~QMetaCallEvent\n"
           // QThreadPool hands its tasks and their queue over under its own lock.
           "race:QRunnable::create\n"
           "race:QThreadPoolPrivate::enqueueTask\n"
           "race:QThreadPoolPrivate::reset\n"
           // The growth of Qt's lists inside Qt (the pool's queue, the posted events); a race on
           // one of our lists is still reported at the list's inline accesses in our code.
           "race:QListData::realloc_grow\n"
           "race:QListData::detach_grow\n"
           "race:QListData::append\n"
           "race:QListData::remove\n" // the pool threads' own queues of waiting and expired threads
           "race:QArrayData::allocate\n" // the posted events' vector, grown by each posting thread
           // Qt GUI's own memory operations (images and their caches handed between threads);
           // it holds no waits of its own.
           "called_from_lib:libQt5Gui.so.5\n"
           // OpenCV runs the loops of a test that gives it threads of its own on TBB, which is
           // not built with the sanitizer either (main below gives it one).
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
    // OpenCV's parallel loops run on TBB, which is not built with the sanitizer and whose
    // hand-offs it cannot see: one thread runs each loop on the calling thread.
    cv::setNumThreads(1);
    OrderQueuedSignals();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
