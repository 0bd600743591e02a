// Deliberate data races, for the ThreadSanitizer build: each test races on purpose and passes;
// the sanitizer's report of the race, through the test main's ordering and suppressions, is what
// is checked (each test in its own process, see CMakeLists.txt). The workers signal the main
// thread through relaxed atomics, which order nothing.

#include "TestWait.h"
#include "TsanProbeObjects.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVector>

#include <opencv2/core/utility.hpp>

#include <atomic>
#include <chrono>
#include <thread>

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

// Arguments read by the code moc generates and by Qt's slot-object templates, on the emitting
// thread, while another thread writes them: emits the shared number to a reader connected directly.
void AnnounceWhileWritten(ProbeSender &sender, ProbeReceiver &reader, int value)
{
    std::atomic<bool> written{false};
    std::thread worker([&] {
        sharedNumber = value;
        written.store(true, std::memory_order_relaxed);
    });
    AwaitRelaxed(written);
    emit sender.Announce(sharedNumber);
    EXPECT_EQ(reader.taken, value);
    worker.join();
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

// Two stripes of one OpenCV loop, on two of its threads, write the same number.
TEST(TsanRaceProbe, ParallelStripes)
{
    std::atomic<int> entered{0};
    cv::parallel_for_(
        cv::Range(0, 2),
        [&](const cv::Range &range) {
            entered.fetch_add(1, std::memory_order_relaxed);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (entered.load(std::memory_order_relaxed) < 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            sharedNumber += range.start + 1;
        },
        2);
    EXPECT_EQ(entered.load(), 2);
}
