// Deliberate data races, for the ThreadSanitizer build: each test races on purpose and passes;
// the sanitizer's report of the race, through the test main's suppressions, is what is checked.

#include "TestWait.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

int sharedNumber = 0;
QString sharedText;

// Reads the shared number in a slot that a worker thread queues.
class QueuedReader : public QObject
{
    Q_OBJECT
public:
    std::atomic<bool> ran{false};
public slots:
    void ReadInQueuedSlot()
    {
        EXPECT_GE(sharedNumber, 0);
        ran = true;
    }
};

} // namespace

TEST(TsanRaceProbe, QueuedSlot)
{
    QueuedReader reader;
    std::thread worker([&] {
        QMetaObject::invokeMethod(&reader, "ReadInQueuedSlot", Qt::QueuedConnection);
        sharedNumber = 1; // after the post, so nothing orders it before the slot's read
    });
    EXPECT_TRUE(WaitUntil([&] { return reader.ran.load(); }));
    worker.join();
}

// Emits a signal queued to the reader's slot, then writes what the slot reads.
class QueuedSender : public QObject
{
    Q_OBJECT
signals:
    void Ready();
};

TEST(TsanRaceProbe, WriteAfterQueuedSignal)
{
    QueuedReader reader;
    QueuedSender sender;
    QObject::connect(&sender, &QueuedSender::Ready, &reader, &QueuedReader::ReadInQueuedSlot, Qt::QueuedConnection);
    std::thread worker([&] {
        emit sender.Ready();
        sharedNumber = 2; // after the emission: nothing orders it before the slot's read
    });
    EXPECT_TRUE(WaitUntil([&] { return reader.ran.load(); }));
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

#include "TsanRaceProbe.moc"
