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
// builds): the synchronisation inside a few of its out-of-line functions cannot be seen.
// Reports that come from there alone are left out; everything else stands.
extern "C" __attribute__((visibility("default"))) const char *__tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n" // QThread's own wait and wake at thread end
           "race:QString::operator=\n"             // reference count of shared text data
           // A signal queued from a worker thread travels as an event that the worker allocates
           // and posts under Qt's event-queue lock and the GUI thread delivers or drops under
           // the same lock; the lock cannot be seen, so the event's memory looks shared.
           "race:QCoreApplicationPrivate::sendPostedEvents\n"
           "race:QCoreApplication::removePostedEvents\n"
           "race:QObject::event\n"
           "race:QMetaType::destroy\n" // the event's copy of a queued argument
           // Qt's own copies and moves inside its containers (the posted-event list among them)
           // are made under those unseen locks too.
           "called_from_lib:libQt5Core.so.5\n";
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
