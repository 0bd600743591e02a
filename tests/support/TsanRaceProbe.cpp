// Deliberate data races, for the ThreadSanitizer build: each TsanRaceProbe test races on purpose
// and passes; the sanitizer's report of the race, through the test main's ordering and
// suppressions, is what is checked (each test in its own process, see CMakeLists.txt). The
// workers signal the main thread through relaxed atomics, which order nothing. The
// TsanOrderedProbe tests hand memory over through Qt's thread pool, futures and semaphores, or
// make connections during emissions, and must stay clean.

#include "TestWait.h"
#include "TsanProbeObjects.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QString>
#include <QThreadPool>
#include <QVector>
#include <QtConcurrent/QtConcurrentRun>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

int sharedNumber = 0;
int readOnDestruction = 0;

namespace {

QString sharedText;

void AwaitRelaxed(const std::atomic<bool> &flag)
{
    while (!flag.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

} // namespace

TEST(TsanRaceProbe, QueuedSlot)
{
    ProbeReceiver reader;
    std::thread worker([&] {
        QMetaObject::invokeMethod(&reader, "ReadInQueuedSlot", Qt::QueuedConnection);
        sharedNumber = 1; // after the post, so nothing orders it before the slot's read
    });
    EXPECT_TRUE(WaitUntil([&] { return reader.ran.load(); }));
    worker.join();
}

TEST(TsanRaceProbe, WriteAfterQueuedSignal)
{
    ProbeReceiver reader;
    ProbeSender sender;
    QObject::connect(&sender, &ProbeSender::Ready, &reader, &ProbeReceiver::ReadInQueuedSlot, Qt::QueuedConnection);
    std::thread worker([&] {
        emit sender.Ready();
        sharedNumber = 2; // after the emission: nothing orders it before the slot's read
    });
    EXPECT_TRUE(WaitUntil([&] { return reader.ran.load(); }));
    worker.join();
}

// The writer emits a signal that reaches no one and the reader then receives an unrelated event:
// neither orders the write before the read.
TEST(TsanRaceProbe, WriteBesideUnrelatedEmission)
{
    std::atomic<bool> written{false};
    std::thread worker([&] {
        sharedNumber = 3;
        QObject unconnected;
        unconnected.setObjectName(QStringLiteral("unconnected"));
        written.store(true, std::memory_order_relaxed);
    });
    AwaitRelaxed(written);
    ProbeReceiver reader;
    QCoreApplication::postEvent(&reader, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&reader);
    EXPECT_TRUE(reader.ran.load());
    EXPECT_EQ(sharedNumber, 3);
    worker.join();
}

// A slot connected while another thread emits the signal, and which then reads what the
// connecting thread writes after the connection: Qt's own publication of the connection is left
// out, the write and the slot's read are not.
TEST(TsanRaceProbe, ConnectionDuringEmission)
{
    ProbeSender sender;
    std::atomic<bool> stop{false};
    std::atomic<bool> read{false};
    std::thread worker([&] {
        while (!stop.load(std::memory_order_relaxed))
            emit sender.Ready();
    });
    int taken = 0;
    QObject::connect(&sender, &ProbeSender::Ready, &sender, [&] {
        taken = sharedNumber;
        read.store(true, std::memory_order_relaxed);
    }, Qt::DirectConnection);
    sharedNumber = 4;
    AwaitRelaxed(read);
    stop.store(true, std::memory_order_relaxed);
    worker.join();
    EXPECT_GE(taken, 0);
}

TEST(TsanRaceProbe, QStringAssignment)
{
    std::atomic<bool> started{false};
    std::thread worker([&] {
        started = true;
        sharedText = QString::number(42);
    });
    while (!started) {
    }
    EXPECT_GE(sharedText.size(), 0);
    worker.join();
}

// The receiving thread destroys the copy of a queued argument (QMetaType::destroy) while the
// emitting thread writes what its destructor reads.
TEST(TsanRaceProbe, QueuedArgumentDestructor)
{
    ProbeReceiver reader;
    ProbeSender sender;
    QObject::connect(&sender, &ProbeSender::Carry, &reader, &ProbeReceiver::TakePayload, Qt::QueuedConnection);
    std::thread worker([&] {
        emit sender.Carry(ProbePayload());
        sharedNumber = 4;
    });
    EXPECT_TRUE(WaitUntil([&] { return reader.ran.load(); }));
    worker.join();
}

// The receiving thread destroys a queued functor with its captures (~QMetaCallEvent).
TEST(TsanRaceProbe, QueuedFunctorCapture)
{
    ProbeReceiver reader;
    std::thread worker([&] {
        {
            const ProbePayload capture;
            QMetaObject::invokeMethod(&reader, [capture, &reader] { reader.ran = true; }, Qt::QueuedConnection);
        }
        sharedNumber = 5;
    });
    EXPECT_TRUE(WaitUntil([&] { return reader.ran.load(); }));
    worker.join();
}

// The receiving thread deletes a posted event of ours after its delivery (sendPostedEvents).
TEST(TsanRaceProbe, PostedEventDestructor)
{
    ProbeReceiver reader;
    std::thread worker([&] {
        QCoreApplication::postEvent(&reader, new ProbeEvent);
        sharedNumber = 6;
    });
    EXPECT_TRUE(WaitUntil([&] { return reader.ran.load(); }));
    worker.join();
}

// Elements of our own vector and list, whose storage Qt's array and list code allocates.
TEST(TsanRaceProbe, VectorElement)
{
    QVector<int> vector(1, 0);
    std::atomic<bool> written{false};
    std::thread worker([&] {
        vector[0] = 8;
        written.store(true, std::memory_order_relaxed);
    });
    AwaitRelaxed(written);
    EXPECT_EQ(vector.at(0), 8);
    worker.join();
}

TEST(TsanRaceProbe, ListElement)
{
    QList<int> list;
    list.append(0);
    std::atomic<bool> written{false};
    std::thread worker([&] {
        list[0] = 7;
        written.store(true, std::memory_order_relaxed);
    });
    AwaitRelaxed(written);
    EXPECT_EQ(list.at(0), 7);
    worker.join();
}

// Our own list grown on one thread and read on another: the growth inside Qt's list code races
// with the read.
TEST(TsanRaceProbe, ListGrowth)
{
    QList<int> list;
    std::atomic<bool> grown{false};
    std::thread worker([&] {
        for (int i = 0; i < 64; ++i)
            list.append(i);
        grown.store(true, std::memory_order_relaxed);
    });
    AwaitRelaxed(grown);
    EXPECT_EQ(list.at(63), 63);
    worker.join();
}

// An image copied on one thread and read on another with nothing between them: Qt GUI's own
// copy of the pixels races with the read.
TEST(TsanRaceProbe, ImageHandedUnordered)
{
    QImage source(8, 8, QImage::Format_Grayscale8);
    source.fill(7);
    std::atomic<QImage *> handed{nullptr};
    std::thread worker([&] { handed.store(new QImage(source.copy()), std::memory_order_relaxed); });
    QImage *image = nullptr;
    while ((image = handed.load(std::memory_order_relaxed)) == nullptr)
        std::this_thread::yield();
    EXPECT_EQ(image->constBits()[0], 7);
    worker.join();
    delete image;
}

// Images handed to a pool task and back through the pool's queue and its waitForDone.
TEST(TsanOrderedProbe, PoolTask)
{
    QImage source(64, 64, QImage::Format_Grayscale8);
    source.fill(5);
    sharedNumber = 11;
    QImage made;
    int seen = 0;
    QThreadPool pool;
    pool.start([&] {
        seen = sharedNumber + source.constBits()[0];
        made = source.convertToFormat(QImage::Format_RGB32);
    });
    ASSERT_TRUE(pool.waitForDone());
    EXPECT_EQ(seen, 16);
    EXPECT_EQ(made.pixel(0, 0), qRgb(5, 5, 5));
    EXPECT_EQ(made.constBits()[0], 5);
}

// A future's result, and what its task wrote read in the watcher's slot, given the future both
// before and after the task has ended.
TEST(TsanOrderedProbe, FutureResult)
{
    sharedNumber = 12;
    QFuture<QImage> future = QtConcurrent::run([] {
        QImage image(64, 64, QImage::Format_Grayscale8);
        image.fill(uchar(sharedNumber));
        return image;
    });
    EXPECT_EQ(future.result().constBits()[0], 12);
}

TEST(TsanOrderedProbe, WatchedFuture)
{
    for (const bool ended : {false, true}) {
        int written = 0;
        int read = 0;
        QFutureWatcher<void> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, [&] { read = written; });
        QFuture<void> future = QtConcurrent::run([&] { written = 13; });
        if (ended)
            while (!future.isFinished())
                std::this_thread::yield();
        watcher.setFuture(future);
        EXPECT_TRUE(WaitUntil([&] { return read == 13; })) << ended;
    }
}

// Receivers made and connected in every form while another thread emits both signals: Qt's own
// relaxed publication of each new connection stays out of the reports, also once the connecting
// thread's older accesses have left the sanitizer's history.
TEST(TsanOrderedProbe, ConnectionsDuringEmission)
{
    ProbeSender sender;
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            emit sender.Ready();
            emit sender.Announce(3);
        }
    });
    const auto direct = Qt::DirectConnection;
    const std::vector<std::function<void(ProbeReceiver &)>> connections = {
        [&](ProbeReceiver &r) { QObject::connect(&sender, &ProbeSender::Ready, &r, &ProbeReceiver::Ignore, direct); },
        [&](ProbeReceiver &r) { QObject::connect(&sender, SIGNAL(Ready()), &r, SLOT(Ignore()), direct); },
        [&](ProbeReceiver &r) {
            QObject::connect(&sender, &ProbeSender::Announce, &r, &ProbeReceiver::IgnoreValue, direct);
        },
        [&](ProbeReceiver &r) { QObject::connect(&sender, &ProbeSender::Announce, &r, [](int) {}, direct); },
        [&](ProbeReceiver &r) { QObject::connect(&sender, SIGNAL(Announce(int)), &r, SLOT(IgnoreValue(int)), direct); },
        [&](ProbeReceiver &r) {
            QObject::connect(&sender, &ProbeSender::Announce, &r, &ProbeReceiver::IgnoreValue, Qt::QueuedConnection);
        },
    };
    std::vector<std::unique_ptr<ProbeReceiver>> receivers;
    std::vector<int> history(1 << 16);
    for (int round = 0; round < 20; ++round) {
        for (const auto &connect : connections) {
            receivers.push_back(std::make_unique<ProbeReceiver>());
            connect(*receivers.back());
        }
        for (int &entry : history)
            ++entry;
    }
    stop.store(true, std::memory_order_relaxed);
    worker.join();
    EXPECT_EQ(history[0], 20);
}

// Qt GUI converts a large image in bands on the global pool and waits for them on a semaphore.
TEST(TsanOrderedProbe, ImageConvertedInBands)
{
    QImage source(512, 512, QImage::Format_RGB32);
    source.fill(qRgb(1, 2, 3));
    const QImage converted = source.convertToFormat(QImage::Format_RGB888);
    const uchar *last = converted.constScanLine(511) + 3 * 511;
    EXPECT_EQ(last[0] + last[1] * 10 + last[2] * 100, 321);
}

// Another thread writes the shared number; this one then runs the action, which reads it, with
// nothing ordering the write before the read.
void ReadAfterUnorderedWrite(int value, const std::function<void()> &read)
{
    std::atomic<bool> written{false};
    std::thread worker([&] {
        sharedNumber = value;
        written.store(true, std::memory_order_relaxed);
    });
    AwaitRelaxed(written);
    read();
    worker.join();
}

// Arguments read by the code moc generates and by Qt's slot-object templates, on the emitting
// thread, while another thread writes them: emits the shared number to a reader connected directly.
void AnnounceWhileWritten(ProbeSender &sender, ProbeReceiver &reader, int value)
{
    ReadAfterUnorderedWrite(value, [&] { emit sender.Announce(sharedNumber); });
    EXPECT_EQ(reader.taken, value);
}

TEST(TsanRaceProbe, ArgumentReadByMocCode)
{
    ProbeReceiver reader;
    ProbeSender sender;
    QObject::connect(&sender, SIGNAL(Announce(int)), &reader, SLOT(Take(int)), Qt::DirectConnection);
    AnnounceWhileWritten(sender, reader, 9);
}

TEST(TsanRaceProbe, ArgumentReadBySlotObject)
{
    ProbeReceiver reader;
    ProbeSender sender;
    QObject::connect(&sender, &ProbeSender::Announce, &reader, &ProbeReceiver::Take, Qt::DirectConnection);
    AnnounceWhileWritten(sender, reader, 10);
}

// A connectNotify override of ours, which Qt calls from inside its connect functions, reads what
// another thread wrote.
TEST(TsanRaceProbe, ConnectNotifyOnFunctorConnection)
{
    ProbeNotifiedSender sender;
    QObject receiver;
    ReadAfterUnorderedWrite(14, [&] { QObject::connect(&sender, &ProbeNotifiedSender::Ready, &receiver, [] {}); });
    EXPECT_EQ(sender.notified, 14);
}

TEST(TsanRaceProbe, ConnectNotifyOnNamedConnection)
{
    ProbeNotifiedSender sender;
    ProbeReceiver receiver;
    ReadAfterUnorderedWrite(15, [&] { QObject::connect(&sender, SIGNAL(Ready()), &receiver, SLOT(Ignore())); });
    EXPECT_EQ(sender.notified, 15);
}

// Qt's own type, only pointed to.
class QThreadData;

// A holder made on one thread and handed to another through a relaxed pointer; the other loads
// the holder's atomic pointer, which races with its initialisation, as an emission's load of a
// new connection's receiver does.
template <typename Pointee>
void LoadAtomicPointerOfUnorderedHolder()
{
    struct Holder {
        std::atomic<Pointee *> pointer{nullptr};
    };
    std::atomic<Holder *> handed{nullptr};
    std::thread worker([&] { handed.store(new Holder, std::memory_order_relaxed); });
    Holder *holder = nullptr;
    while ((holder = handed.load(std::memory_order_relaxed)) == nullptr)
        std::this_thread::yield();
    EXPECT_EQ(holder->pointer.load(std::memory_order_relaxed), nullptr);
    worker.join();
    delete holder;
}

TEST(TsanRaceProbe, AtomicObjectPointer)
{
    LoadAtomicPointerOfUnorderedHolder<QObject>();
}

TEST(TsanRaceProbe, AtomicThreadDataPointer)
{
    LoadAtomicPointerOfUnorderedHolder<QThreadData>();
}

// The same hand-over through Qt's atomic pointer to a QObject, the type of a connection's receiver.
TEST(TsanRaceProbe, QAtomicObjectPointer)
{
    struct Holder {
        QAtomicPointer<QObject> pointer{nullptr};
    };
    std::atomic<Holder *> handed{nullptr};
    std::thread worker([&] { handed.store(new Holder, std::memory_order_relaxed); });
    Holder *holder = nullptr;
    while ((holder = handed.load(std::memory_order_relaxed)) == nullptr)
        std::this_thread::yield();
    EXPECT_EQ(holder->pointer.loadRelaxed(), nullptr);
    worker.join();
    delete holder;
}

// A sender's signals blocked on one thread while another thread emits them: the emission reads the
// flag that blockSignals writes, with nothing between them.
TEST(TsanRaceProbe, BlockSignalsDuringEmission)
{
    ProbeSender sender;
    std::atomic<bool> stop{false};
    std::atomic<bool> emitting{false};
    std::thread worker([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            emit sender.Ready();
            emitting.store(true, std::memory_order_relaxed);
        }
    });
    AwaitRelaxed(emitting);
    sender.blockSignals(true);
    sender.blockSignals(false);
    stop.store(true, std::memory_order_relaxed);
    worker.join();
    EXPECT_FALSE(sender.signalsBlocked());
}

// Two locks of ours taken in both orders, one after the other: a potential deadlock, reported
// beside the rule on GDAL's own lock order.
TEST(TsanRaceProbe, LockOrderInversion)
{
    std::mutex first;
    std::mutex second;
    {
        std::lock_guard<std::mutex> a(first);
        std::lock_guard<std::mutex> b(second);
    }
    std::thread worker([&] {
        std::lock_guard<std::mutex> b(second);
        std::lock_guard<std::mutex> a(first);
    });
    worker.join();
    SUCCEED();
}

// Runs two stripes of one OpenCV loop on two of its threads at once, each doing work.
void RunTwoStripesTogether(const std::function<void(const cv::Range &)> &work)
{
    std::atomic<int> entered{0};
    cv::parallel_for_(
        cv::Range(0, 2),
        [&](const cv::Range &range) {
            entered.fetch_add(1, std::memory_order_relaxed);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (entered.load(std::memory_order_relaxed) < 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            work(range);
        },
        2);
    EXPECT_EQ(entered.load(), 2);
}

// The two stripes write the same number.
TEST(TsanRaceProbe, ParallelStripes)
{
    RunTwoStripesTogether([](const cv::Range &range) { sharedNumber += range.start + 1; });
}

// The two stripes copy into the same buffer through the C library, whose calls made by TBB's own
// code are left out.
TEST(TsanRaceProbe, ParallelStripesCopy)
{
    std::vector<char> target(64);
    const std::vector<char> source(target.size(), 1);
    RunTwoStripesTogether([&](const cv::Range &) { std::memcpy(target.data(), source.data(), target.size()); });
    EXPECT_EQ(target[0], 1);
}

// A lock cycle through a mutex of ours and one of GDAL's: GDAL's taken under ours, then ours under
// GDAL's on another thread; reported beside the rule on GDAL's own lock order. GDAL comes into the
// process with OpenCV's image codecs, whose first use registers its drivers (GDALAllRegister, which
// takes GDAL's own mutexes in both orders); its mutex functions are looked up there.
TEST(TsanRaceProbe, LockCycleThroughGdal)
{
    std::vector<uchar> png;
    ASSERT_TRUE(cv::imencode(".png", cv::Mat(1, 1, CV_8UC1, cv::Scalar(0)), png));
    const auto create = reinterpret_cast<void *(*)()>(dlsym(RTLD_DEFAULT, "CPLCreateMutex"));
    const auto acquire = reinterpret_cast<int (*)(void *, double)>(dlsym(RTLD_DEFAULT, "CPLAcquireMutex"));
    const auto release = reinterpret_cast<void (*)(void *)>(dlsym(RTLD_DEFAULT, "CPLReleaseMutex"));
    const auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(RTLD_DEFAULT, "CPLDestroyMutex"));
    if (create == nullptr || acquire == nullptr || release == nullptr || destroy == nullptr)
        GTEST_SKIP() << "OpenCV's image codecs bring no GDAL into the process";
    void *gdal = create(); // created held
    ASSERT_NE(gdal, nullptr);
    release(gdal);
    std::mutex ours;
    {
        std::lock_guard<std::mutex> first(ours);
        ASSERT_TRUE(acquire(gdal, 10.0));
        release(gdal);
    }
    std::thread worker([&] {
        if (!acquire(gdal, 10.0))
            return;
        { std::lock_guard<std::mutex> second(ours); }
        release(gdal);
    });
    worker.join();
    destroy(gdal);
}
