/*
 * Runs a view's capture loop against an emulated board, in time that the test controls. SetUp
 * registers one stream object for both commands, installs a generator of two packages and opens
 * the link; the view fixture then gives its view the virtual clock and counts its capture ends. A
 * test sets a hold, starts the loop with a click, waits on captureEnds and stops the loop. Stop
 * and TearDown release the clock first, since a loop held in its sleep doesn't go on before a
 * deadline.
 */
#include "StreamSupport.h"

#include "view/TbxDISStream.h"
#include "view/TbxDISStreamForm.h"

#include "FixtureTable.h"
#include "TestLog.h"
#include "TestWait.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <QAbstractButton>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QtEndian>

#include <chrono>
#include <thread>

// Time moves on only after the wait, so NowMs shows the old time while a sleep is held.
void VirtualClock::SleepMs(int ms)
{
    // The deadline is in real time: a hold that nobody lifts delays the loop by 20 seconds at most
    // and can't hang the test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A sleep that ends exactly at the hold passes. With a hold at 200, a sleep of 100 from 100
    // goes through, and the next one, which would end at 300, waits. The hold is read anew each
    // round, so a test can move it meanwhile.
    while (m_holdAt >= 0 && m_now + ms > m_holdAt && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_now += ms;
    // The short real pause keeps a loop without a hold from spinning at full speed.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void StreamBoardTest::SetUpTestSuite() { EmulatorLink::Prepare(); }

void StreamBoardTest::SetUp()
{
    ASSERT_TRUE(work.IsValid());
    // The handlers and the generator are in place before the link opens. The log is emptied last,
    // so a test finds no messages of the connection in it.
    link.board.SetHandler(EmulatorSensorStream::COMMAND, stream);
    link.board.SetHandler(EmulatorSensorStream::STOP_COMMAND, stream);
    UseGenerator(EmulatorSensorBlocks::Settings());
    ASSERT_TRUE(link.OpenNetwork());
    DrainLog();
}

void StreamBoardTest::TearDown()
{
    // The release comes before the link closes, so a held loop can go on. The manager is shared by
    // the whole process; its reset keeps a loaded table out of the next test.
    clock->Release();
    link.Close();
    TbxDebugManager::getInstance()->Reset();
}

void StreamViewBoardTest::SetUp()
{
    StreamBoardTest::SetUp();
    // The clock is set before InitView, and the ends are counted from a connection made after it.
    view.SetClock(clock);
    ASSERT_TRUE(view.InitView());
    Track(view);
}

void StreamBoardTest::UseGenerator(const EmulatorSensorBlocks::Settings &settings)
{
    // The settings are copied into the maker, so a caller that changes its own has to call this
    // again. The gyroscope package comes first, the accelerometer second, as the buffers expect.
    stream->SetMaker([settings](const EmulatorSensorStream::Request &request, quint32 index) {
        return QList<QByteArray>{
            EmulatorSensorBlocks::Package(EmulatorSensorBlocks::Gyro(settings, index, request.interval),
                                          settings.blockSamples),
            EmulatorSensorBlocks::Package(EmulatorSensorBlocks::Acc(settings, index, request.interval),
                                          settings.blockSamples)};
    });
}

void StreamBoardTest::LoadSensorTable(quint32 odr, quint32 fsr, quint32 width)
{
    using Member = FixtureTable::Member;
    FixtureTable table;
    std::vector<Member> members;
    // Each sensor takes 4 + 4 + 1 + 11 = 20 bytes; the reserved bytes put the second one at offset
    // 20 and make the 40 bytes checked below.
    for (const char *sensor : {"gyro", "acc"}) {
        const QString prefix = QString::fromLatin1(sensor);
        members.emplace_back(prefix + QStringLiteral("_odr"), QStringLiteral("OSAL_U32"));
        members.emplace_back(prefix + QStringLiteral("_fsr"), QStringLiteral("OSAL_U32"));
        members.emplace_back(prefix + QStringLiteral("_data_width"), QStringLiteral("OSAL_U8"));
        members.emplace_back(prefix + QStringLiteral("_reserved"), QStringLiteral("OSAL_U8"), std::vector<quint32>{11});
    }
    table.Struct(QStringLiteral("msensor_param"), QStringLiteral("0x2a000"), members);
    table.Page({QStringLiteral("MotionFusion"), QString(), {QStringLiteral("msensor_param")}, {}});
    const QString path = QDir(work.Path()).filePath(QStringLiteral("sensor.xml"));
    ASSERT_TRUE(table.Write(path));
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    manager->Reset();
    ASSERT_TRUE(manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX));
    TbxRegGroup *group = manager->QueryGroup(QStringLiteral("MotionFusion"), QStringLiteral("msensor_param"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetByteSize(), 40u);
    QByteArray bytes(40, '\0');
    for (int s = 0; s < 2; ++s) {
        qToLittleEndian<quint32>(odr, bytes.data() + 20 * s);
        // The accelerometer gets twice the given fsr: 2000 becomes 2000 and 4000. A test can thus
        // tell whether the two were mixed up.
        qToLittleEndian<quint32>(fsr * quint32(s + 1), bytes.data() + 20 * s + 4);
        bytes[20 * s + 8] = char(width);
    }
    const int addressType = group->GetItems().empty() ? 1 : group->GetItems().front()->GetAddressType();
    link.board.SetRegister(addressType, group->GetReadAddr(), bytes);
}

void StreamBoardTest::Track(TbxDIS::TbxDISStream &view)
{
    // Qt calls slots in the order they were connected, so the count rises after any direct slot
    // that the view connected earlier. The view is the context object, so the connection ends with
    // it.
    QObject::connect(&view.Agent(), &TbxDIS::TbxSTREAMAgent::TbxStreamCaptureEnd, &view,
                     [this](TbxDIS::CapRawSavelocE, TbxDIS::CaptureResultE) { ++captureEnds; });
}

bool StreamBoardTest::Start(TbxDIS::TbxDISStream &view)
{
    // The click runs the start handler before it returns, so the state can be read at once.
    Click(view.Form().btnStart);
    return view.IsRunning();
}

bool StreamBoardTest::Stop(TbxDIS::TbxDISStream &view)
{
    // A loop held in its sleep would not notice the stop before the deadline, so the clock is
    // released before the click.
    clock->Release();
    Click(view.Form().btnStop);
    return WaitUntil([&view]() { return view.Form().btnStart->isEnabled(); });
}

bool StreamBoardTest::WaitCaptures(int count)
{
    // The count runs over the whole test and is never set back. A second wait needs the earlier
    // count added, and captures beyond the number asked for do no harm.
    return WaitUntil([this, count]() { return captureEnds >= count; });
}

void StreamBoardTest::Click(QAbstractButton *button)
{
    // The view reacts to the release.
    button->click();
}

double StreamBoardTest::Cell(const QTableWidget *table, int row, int column)
{
    // An empty cell or a text that is no number fails the test but returns 0, so the caller goes
    // on and reports its other cells too.
    const QTableWidgetItem *item = table->item(row, column);
    bool ok = false;
    const double value = item ? item->text().toDouble(&ok) : 0.0;
    EXPECT_TRUE(ok) << "cell " << row << "," << column << " reads '" << (item ? item->text().toStdString() : "") << "'";
    return value;
}
