#include "OrbCommInterface.h"
#include "OrbCommManager.h"
#include "OrbCommRequest.h"
#include "OrbLogger.h"
#include "OrbLoggingManager.h"

#include <QMutex>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kDeadlineMs = 5000;

class TestRequest : public OrbCommRequest
{
public:
    void OnPrepare() override {}
    qint32 OnEncode() override { return 0; }
    qint32 OnDecode() override { return 0; }
    qint32 OnSend() override { return 0; }
    qint32 OnReceive() override { return 0; }

    State CurrentState() const { return state; }
};

class TestInterface : public OrbCommInterface
{
public:
    explicit TestInterface(const char *interfaceName, bool opens = true, bool registers = true)
        : opens(opens)
        , registers(registers)
    {
        name = QString::fromLatin1(interfaceName);
    }

    bool CanRegister() override { return registers; }
    bool Prepare() override
    {
        ++prepared;
        return true;
    }
    bool Open() override
    {
        ++opened;
        return opens;
    }
    void Execute(OrbCommRequest *request) override { executed.push_back(request); }
    void Close() override { ++closed; }
    void Cancel() override {}

    bool opens;
    bool registers;
    std::atomic<int> prepared {0};
    std::atomic<int> opened {0};
    std::atomic<int> closed {0};
    std::vector<OrbCommRequest *> executed;
};

// Receives the state signals through queued connections in the test's thread.
class StateRecorder : public QObject
{
    Q_OBJECT

public slots:
    void OnStateChanged(OrbCommManager::State oldState, OrbCommManager::State newState)
    {
        changes.push_back({oldState, newState});
    }

public:
    std::vector<std::pair<int, int>> changes;
};

using Changes = std::vector<std::pair<int, int>>;

void RecordStates(OrbCommManager &manager, StateRecorder &recorder)
{
    QObject::connect(&manager, SIGNAL(CommStateChanged(OrbCommManager::State, OrbCommManager::State)),
                     &recorder, SLOT(OnStateChanged(OrbCommManager::State, OrbCommManager::State)));
}

bool WaitForChanges(const StateRecorder &recorder, size_t count)
{
    return QTest::qWaitFor([&] { return recorder.changes.size() >= count; }, kDeadlineMs);
}

} // namespace

TEST(OrbCommRequest, SetStateSignalsOnlyChanges)
{
    TestRequest request;
    QSignalSpy spy(&request, SIGNAL(requestStateChanged()));
    request.SetState(OrbCommRequest::STATE_IDLE);
    EXPECT_EQ(spy.size(), 0);
    request.SetState(OrbCommRequest::STATE_QUEUED);
    EXPECT_EQ(spy.size(), 1);
    request.SetState(OrbCommRequest::STATE_QUEUED);
    EXPECT_EQ(spy.size(), 1);
    EXPECT_EQ(request.CurrentState(), OrbCommRequest::STATE_QUEUED);
}

TEST(OrbCommManager, SetStateSignalsOldAndNewStateOnChangesOnly)
{
    OrbCommManager manager;
    QSignalSpy spy(&manager, SIGNAL(CommStateChanged(OrbCommManager::State, OrbCommManager::State)));
    manager.SetState(OrbCommManager::STATE_STOPPED);
    EXPECT_EQ(spy.size(), 0);
    manager.SetState(OrbCommManager::STATE_RUNNING);
    manager.SetState(OrbCommManager::STATE_RUNNING);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<OrbCommManager::State>(), OrbCommManager::STATE_STOPPED);
    EXPECT_EQ(spy.at(0).at(1).value<OrbCommManager::State>(), OrbCommManager::STATE_RUNNING);

    manager.SetCurrentChipType(9);
    EXPECT_EQ(manager.GetCurrentChip(), 9);
}

TEST(OrbCommManager, RegisterInterfaceAddsAgreeingInterfacesWithDistinctNames)
{
    OrbCommManager manager;
    QSignalSpy spy(&manager, SIGNAL(InterfaceRegistered(OrbCommInterface *, bool)));
    TestInterface serial("serial");
    TestInterface network("network");
    TestInterface sameName("serial");
    TestInterface refusing("usb", true, false);

    manager.RegisterInterface(&serial);
    manager.RegisterInterface(&network);
    manager.RegisterInterface(&sameName);
    manager.RegisterInterface(&serial);
    manager.RegisterInterface(&refusing);
    manager.RegisterInterface(nullptr);

    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<OrbCommInterface *>(), &serial);
    EXPECT_TRUE(spy.at(0).at(1).toBool());
    EXPECT_EQ(spy.at(1).at(0).value<OrbCommInterface *>(), &network);
    EXPECT_FALSE(spy.at(1).at(1).toBool());
}

TEST(OrbCommManager, StartAndStopRunOnThePoolAndProcessRequestsWhileRunning)
{
    OrbCommManager manager;
    StateRecorder recorder;
    RecordStates(manager, recorder);
    TestInterface channel("channel");
    manager.RegisterInterface(&channel);

    // Without a current interface a start does nothing.
    manager.Start();
    EXPECT_EQ(channel.prepared, 0);

    manager.SetCurrentIntferface(0);
    manager.Stop(); // state 0: ignored
    manager.Start();
    ASSERT_TRUE(WaitForChanges(recorder, 2));
    EXPECT_EQ(recorder.changes, Changes({{0, 1}, {1, 2}}));
    EXPECT_EQ(channel.prepared, 1);
    EXPECT_EQ(channel.opened, 1);

    manager.Start(); // state 2: ignored
    EXPECT_EQ(channel.prepared, 1);

    TestRequest single;
    TestRequest first;
    TestRequest second;
    QSignalSpy singleSpy(&single, SIGNAL(requestStateChanged()));
    manager.ProcessRequest(&single, true);
    QList<OrbCommRequest *> batch {&first, &second};
    manager.ProcessRequests(&batch, true);
    EXPECT_EQ(single.CurrentState(), OrbCommRequest::STATE_QUEUED);
    EXPECT_EQ(singleSpy.size(), 1);
    EXPECT_EQ(second.CurrentState(), OrbCommRequest::STATE_QUEUED);
    EXPECT_EQ(channel.executed, std::vector<OrbCommRequest *>({&single, &first, &second}));

    manager.Stop();
    ASSERT_TRUE(WaitForChanges(recorder, 4));
    EXPECT_EQ(recorder.changes, Changes({{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
    EXPECT_EQ(channel.closed, 1);

    // The current interface stays after a stop.
    manager.Start();
    ASSERT_TRUE(WaitForChanges(recorder, 6));
    EXPECT_EQ(channel.opened, 2);
    manager.Stop();
    ASSERT_TRUE(WaitForChanges(recorder, 8));
}

// Open and Close wait until the test lets them go.
class GatedInterface : public TestInterface
{
public:
    using TestInterface::TestInterface;

    bool Open() override
    {
        WaitForGate();
        return TestInterface::Open();
    }
    void Close() override
    {
        WaitForGate();
        TestInterface::Close();
    }

    std::atomic<bool> gate {false};

private:
    void WaitForGate()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
        while (!gate.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

TEST(OrbCommManager, ASecondStartOrStopBeforeTheWorkerRunsIsIgnored)
{
    OrbCommManager manager;
    StateRecorder recorder;
    RecordStates(manager, recorder);
    GatedInterface channel("gated");
    manager.RegisterInterface(&channel);
    manager.SetCurrentIntferface(0);

    manager.Start();
    manager.Start();
    channel.gate = true;
    ASSERT_TRUE(WaitForChanges(recorder, 2));
    EXPECT_EQ(channel.prepared, 1);
    EXPECT_EQ(channel.opened, 1);

    channel.gate = false;
    manager.Stop();
    manager.Stop();
    channel.gate = true;
    ASSERT_TRUE(WaitForChanges(recorder, 4));
    EXPECT_EQ(channel.closed, 1);
    QTest::qWait(50);
    EXPECT_EQ(recorder.changes, Changes({{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
}

// A manager destroyed while its start worker still opens the link waits for that worker, which
// goes on using the manager until its last signal.
TEST(OrbCommManager, DestroyingTheManagerWaitsForItsWorker)
{
    GatedInterface channel("gated");
    auto manager = std::make_unique<OrbCommManager>();
    manager->RegisterInterface(&channel);
    manager->SetCurrentIntferface(0);
    manager->Start();
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        channel.gate = true;
    });
    manager.reset();
    EXPECT_EQ(channel.opened, 1);
    opener.join();
}

TEST(OrbCommManager, AFailedOpenReturnsToStoppedAndForgetsTheInterface)
{
    OrbCommManager manager;
    StateRecorder recorder;
    RecordStates(manager, recorder);
    TestInterface broken("broken", false);
    manager.RegisterInterface(&broken);
    manager.SetCurrentIntferface(0);

    manager.Start();
    ASSERT_TRUE(WaitForChanges(recorder, 2));
    EXPECT_EQ(recorder.changes, Changes({{0, 1}, {1, 0}}));

    manager.Start();
    EXPECT_EQ(broken.prepared, 1);
}

TEST(OrbCommManager, RequestsWhileStoppedAreLeftAloneAndLoggedOnRequest)
{
    OrbCommManager manager;
    TestInterface channel("channel");
    manager.RegisterInterface(&channel);
    manager.SetCurrentIntferface(0);
    QSignalSpy log(OrbLoggingManager::getInstance()->GetLogger(QStringLiteral("Communication")),
                   SIGNAL(NewLogReceived(OrbLogLevel, QString)));

    struct Case
    {
        bool log;
        bool batch;
        int lines;
    };
    const Case cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 0}, {true, true, 1}};
    for (const Case &c : cases) {
        log.clear();
        TestRequest request;
        QList<OrbCommRequest *> batch {&request, &request};
        if (c.batch)
            manager.ProcessRequests(&batch, c.log);
        else
            manager.ProcessRequest(&request, c.log);
        EXPECT_EQ(request.CurrentState(), OrbCommRequest::STATE_IDLE);
        ASSERT_EQ(log.size(), c.lines) << c.log << c.batch;
        if (c.lines) {
            EXPECT_EQ(log.at(0).at(0).value<OrbLogLevel>(), ORB_LOG_ERROR);
            EXPECT_TRUE(log.at(0).at(1).toString().endsWith("[E] Communication is not ready.\n"));
        }
    }
    EXPECT_TRUE(channel.executed.empty());
}

#include "OrbCommManagerTest.moc"
