#include <QApplication>
#include <gtest/gtest.h>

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
           // QThreadPool hands its tasks and their queue over under its own lock.
           "race:QRunnable::create\n"
           "race:QThreadPoolPrivate::enqueueTask\n"
           "race:QThreadPoolPrivate::reset\n"
           // The growth of Qt's lists inside Qt (the pool's queue, the posted events); a race on
           // one of our lists is still reported at the list's inline accesses in our code.
           "race:QListData::realloc_grow\n"
           "race:QListData::detach_grow\n"
           "race:QListData::append\n"
           // Qt GUI's own memory operations (images and their caches handed between threads);
           // it holds no waits of its own.
           "called_from_lib:libQt5Gui.so.5\n"
           // OpenCV runs its parallel loops on TBB, which is not built with the sanitizer either.
           "called_from_lib:libtbb.so.12\n"
           // GDAL's own lock order, inside the mask conversion.
           "deadlock:CPLAcquireMutex\n";
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
