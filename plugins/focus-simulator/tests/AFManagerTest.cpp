/*
 * Drives the AF manager through its two jobs: calculating the response of a current filter, and
 * applying a kept reference to the emulated board. A calculation ends with a finish signal, so the
 * tests wait in the event loop and then compare the response with one taken directly from
 * AF_calibration. An apply uses the snapshot made by AddIIRRef or AddFIRRef, reads the group from
 * the board, writes it back with the snapshot's values and reports in a message box, which a
 * DialogScript expects and answers. The manager is one shared instance, so references must be
 * cleared between tests.
 */
#include "TbxAFManager.h"

#include "AFBoardTest.h"
#include "DialogScript.h"
#include "TemplateTable.h"
#include "TestWait.h"

#include "af_calib.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "widgets/TbxWindowWork.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// In the order of the table entries: seven gains, four shifts, three enables. The values lie
// within the ranges SetParam clamps to, so they are stored unchanged.
const int BAND[14] = {173, 215, -81, 432, -401, 18, -232, 4, 1, 0, 1, 1, 1, 1};

void SetIIR(TbxAFIIRFilter &filter, const int *params)
{
    for (int i = 0; i < 14; ++i)
        filter.SetParam(i, params[i]);
}

// The response the manager should arrive at, for 14 IIR parameters in mode 0 or 5 taps in mode 1.
// Parameters beyond count stay 0.
std::vector<float> Expected(int mode, const int *params, int count, int *shift = nullptr)
{
    af_calib_config config{mode};
    af_calib_params values{};
    std::copy(params, params + count, values.param);
    std::vector<double> response(AF_RESPONSE_POINTS);
    int out = 0;
    EXPECT_EQ(AF_calibration(&config, &values, response.data(), &out), 0);
    if (shift)
        *shift = out;
    // The library calculates in double and the filters hold float; narrowing here in the same way
    // lets the tests compare for equality.
    return std::vector<float>(response.begin(), response.end());
}

TEST(AFManager, ReferencesAreSnapshots)
{
    TbxAFManager &manager = *TbxAFManager::GetInstance();
    EXPECT_EQ(manager.GetIIRRef(0), nullptr);
    EXPECT_EQ(manager.GetFIRRef(-1), nullptr);
    SetIIR(*manager.GetIIRFilter(), BAND);
    // Copying a filter starts the copy with shift 0, so finding 17 in the reference shows that
    // AddIIRRef carries the shift over itself.
    manager.GetIIRFilter()->SetIIRShift(17);
    manager.GetIIRFilter()->response.fill(-3.0f);
    TbxAFIIRFilter *snapshot = manager.AddIIRRef();
    ASSERT_EQ(manager.GetIIRRefCount(), 1);
    EXPECT_EQ(manager.GetIIRRef(0), snapshot);
    EXPECT_EQ(manager.GetIIRRef(1), nullptr);
    EXPECT_EQ(snapshot->GetIIRShift(), 17);
    EXPECT_EQ(snapshot->params, manager.GetIIRFilter()->params);
    EXPECT_EQ(snapshot->response[9], -3.0f);
    manager.GetFIRFilter()->SetParam(1, 9);
    EXPECT_EQ(manager.AddFIRRef()->GetParam(1), 9);
    manager.ClearIIRRefs();
    manager.ClearFIRRefs();
    EXPECT_EQ(manager.GetIIRRefCount(), 0);
    EXPECT_EQ(manager.GetFIRRefCount(), 0);
    EXPECT_EQ(manager.GetIIRFilter()->GetIIRShift(), 17) << "the current filter stays";
}

TEST(AFManager, CalculationsFillTheNewestResponse)
{
    TbxAFManager &manager = *TbxAFManager::GetInstance();
    QSignalSpy starts(&manager, SIGNAL(CalcResHorStart()));
    QSignalSpy horizontal(&manager, SIGNAL(CalcResHorFinish(bool)));
    QSignalSpy vertical(&manager, SIGNAL(CalcResVerFinish(bool)));
    // A burst of edits: only the newest result is applied.
    for (int g0 = 100; g0 <= 160; g0 += 20) {
        int params[14];
        std::copy(BAND, BAND + 14, params);
        // The four runs store 200, 220, 240 and 260 in parameter 1, so their responses differ and
        // the one for 260 must win.
        params[1] = g0 + 100;
        SetIIR(*manager.GetIIRFilter(), params);
        manager.CalcHorRes();
    }
    ASSERT_TRUE(WaitUntil([&]() { return horizontal.count() >= 1; }));
    // Gives the results of the three overtaken runs time to arrive; if one were reported, the
    // count would pass 1.
    QTest::qWait(50);
    EXPECT_EQ(horizontal.count(), 1);
    EXPECT_TRUE(horizontal.at(0).at(0).toBool());
    int shift = 0;
    const std::vector<float> expected = Expected(0, manager.GetIIRFilter()->GetParams(), 14, &shift);
    EXPECT_EQ(std::vector<float>(manager.GetIIRFilter()->response.begin(), manager.GetIIRFilter()->response.end()),
              expected);
    EXPECT_EQ(manager.GetIIRFilter()->GetIIRShift(), shift);

    // No peak: the error and the old response stay.
    manager.GetIIRFilter()->SetParam(0, 0);
    // With parameter 0 at 0 the calculation fails. The finish signal still comes, carrying false,
    // so a waiting caller is not left hanging.
    manager.CalcHorRes();
    ASSERT_TRUE(WaitUntil([&]() { return horizontal.count() >= 2; }));
    EXPECT_FALSE(horizontal.at(1).at(0).toBool());
    EXPECT_EQ(manager.GetLastError(), QStringLiteral("Algorithm error"));
    EXPECT_EQ(manager.GetIIRFilter()->response[100], expected[100]);

    const int taps[5] = {11, 23, -23, -23, 11};
    for (int i = 0; i < 5; ++i)
        manager.GetFIRFilter()->SetParam(i, taps[i]);
    manager.CalcVerRes();
    ASSERT_TRUE(WaitUntil([&]() { return vertical.count() >= 1; }));
    EXPECT_TRUE(vertical.at(0).at(0).toBool());
    EXPECT_EQ(manager.GetFIRFilter()->response[2000], Expected(1, taps, 5)[2000]);
    // Four starts from the burst, one from the failed run and one vertical: 4 + 1 + 1 = 6.
    EXPECT_EQ(starts.count(), 6) << "every start, of either kind";
}

using AFApplyTest = AFBoardTest;

TEST_F(AFApplyTest, ReadsThenWritesTheSnapshotUnderThePlatformsNames)
{
    for (int platform : {0, 1}) {
        SCOPED_TRACE(platform);
        Load(platform);
        TbxRegGroup *group = Group("ISP_AF_H0_PARAM_S");
        ASSERT_NE(group, nullptr);
        // The board's own value of the other member comes back with the read.
        QByteArray board(int(group->GetByteSize()), 0);
        // The last member is a 16-bit value stored low byte first, so its low byte is the last but
        // one of the image. An apply that wrote without reading first would lose this 0x34.
        board[board.size() - 2] = char(0x34);
        link.board.SetRegister(1, 0xA000, board);
        // Forgets earlier traffic, so that Commands lists this apply's requests alone.
        link.board.ClearPackets();

        TbxAFManager &manager = *TbxAFManager::GetInstance();
        SetIIR(*manager.GetIIRFilter(), BAND);
        // The board item is the opposite of this flag: not wide is written as 1.
        manager.GetIIRFilter()->SetWideBand(false);
        manager.GetIIRFilter()->SetIIRShift(12);
        manager.AddIIRRef();
        DialogScript script;
        script.Box(QStringLiteral("Successfully applied AFIIR parameters to the board"), QMessageBox::Ok);
        // An apply takes the index of a reference, not the current filter, and the newest
        // reference is the last one.
        manager.ApplyIIRToBoard(manager.GetIIRRefCount() - 1, 0);
        ASSERT_TRUE(WaitUntil([&]() { return script.Done(); })) << script.BoxTexts().join('|').toStdString();
        // Command 10 is the read and 11 the write, in that order.
        EXPECT_EQ(Commands(), (QList<quint32>{10, 11}));
        EXPECT_FALSE(manager.IsWritePending());
        EXPECT_EQ(group->QueryItem(TbxAFManager::ItemName(TbxAFManager::NARROW_BAND, platform))->GetValue(0), 1);
        EXPECT_EQ(group->QueryItem(TbxAFManager::ItemName(TbxAFManager::IIR_GAIN, platform))->GetValue(3), 432);
        EXPECT_EQ(group->QueryItem(TbxAFManager::ItemName(TbxAFManager::IIR_SHIFT, platform))->GetValue(0), 12);
        EXPECT_EQ(group->QueryItem(QStringLiteral("u16Other"))->GetValue(0), 0x34);
        // The board must hold the whole group as the model has it, members the filter does not
        // touch included.
        EXPECT_EQ(link.board.Register(1, 0xA000, int(group->GetByteSize())), Image(*group));

        // The FIR snapshot into its own group.
        const int taps[5] = {16, 0, -31, 0, 16};
        for (int i = 0; i < 5; ++i)
            manager.GetFIRFilter()->SetParam(i, taps[i]);
        manager.AddFIRRef();
        DialogScript fir;
        fir.Box(QStringLiteral("Successfully applied"), QMessageBox::Ok);
        manager.ApplyFIRToBoard(0, 0);
        ASSERT_TRUE(WaitUntil([&]() { return fir.Done(); }));
        TbxRegGroup *vertical = Group("ISP_AF_V0_PARAM_S");
        EXPECT_EQ(vertical->QueryItem(TbxAFManager::ItemName(TbxAFManager::FIR_TAPS, platform))->GetValue(2), -31);
        EXPECT_EQ(link.board.Register(1, 0xA100, int(vertical->GetByteSize())), Image(*vertical));
        // Clearing inside the loop makes index 0 of the next pass that pass's own FIR snapshot.
        manager.ClearIIRRefs();
        manager.ClearFIRRefs();
    }
}

// The bundled template names the four filter groups of both channels as the V8 boards do.
TEST_F(AFApplyTest, TheBundledTemplatesFilterGroupsTakeBothChannels)
{
    ASSERT_TRUE(TemplateTable::Load(QStringLiteral("KV530")));
    TbxAFManager &manager = *TbxAFManager::GetInstance();
    // Here the platform comes from the loaded template and is not chosen by the test; it must be
    // set before an apply looks up the item names.
    manager.SetPlatform(TbxDebugManager::getInstance()->GetDevicePlatform());
    SetIIR(*manager.GetIIRFilter(), BAND);
    manager.GetIIRFilter()->SetIIRShift(12);
    manager.AddIIRRef();
    const int taps[5] = {16, 0, -31, 0, 16};
    for (int i = 0; i < 5; ++i)
        manager.GetFIRFilter()->SetParam(i, taps[i]);
    manager.AddFIRRef();
    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        DialogScript script;
        script.Box(QStringLiteral("Successfully applied"), QMessageBox::Ok).Box(QStringLiteral("Successfully applied"),
                                                                                  QMessageBox::Ok);
        manager.ApplyIIRToBoard(0, channel);
        // The FIR apply must wait until the IIR write has ended, since an apply during a pending
        // write is refused. The script cannot be done yet, as its second box belongs to the FIR
        // apply.
        ASSERT_TRUE(WaitUntil([&]() { return script.Requests().size() >= 1 && !manager.IsWritePending(); }));
        manager.ApplyFIRToBoard(0, channel);
        ASSERT_TRUE(WaitUntil([&]() { return script.Done() && !manager.IsWritePending(); }))
            << script.BoxTexts().join('|').toStdString();
        TbxRegGroup *horizontal = TemplateTable::Group(QStringLiteral("StatisticsConfig"), TbxAFManager::HorizontalGroupId(channel));
        TbxRegGroup *vertical = TemplateTable::Group(QStringLiteral("StatisticsConfig"), TbxAFManager::VerticalGroupId(channel));
        ASSERT_TRUE(horizontal && vertical);
        EXPECT_EQ(horizontal->QueryItem(QStringLiteral("iir_gain"))->GetValue(3), 432);
        EXPECT_EQ(horizontal->QueryItem(QStringLiteral("iir_shift"))->GetValue(0), 12);
        EXPECT_EQ(vertical->QueryItem(QStringLiteral("fir_gain"))->GetValue(2), -31);
        EXPECT_EQ(TemplateTable::BoardImage(link.board, *horizontal), TemplateTable::ModelImage(*horizontal));
        EXPECT_EQ(TemplateTable::BoardImage(link.board, *vertical), TemplateTable::ModelImage(*vertical));
    }
}

TEST_F(AFApplyTest, FailedReadsAndWritesSaySo)
{
    Load(0);
    TbxAFManager &manager = *TbxAFManager::GetInstance();
    SetIIR(*manager.GetIIRFilter(), BAND);
    manager.AddIIRRef();
    manager.SetReadDeadline(2000);

    // A read the board refuses writes nothing.
    link.board.ClearPackets();
    link.board.QueueReply(EmulatorReply::Status(0xE3));
    {
        DialogScript script;
        script.Box(QStringLiteral("Failed to read the AF filter group from the board!"), QMessageBox::Ok);
        manager.ApplyIIRToBoard(0, 0);
        // Checked without waiting: the read is finished, and its failure shown, before
        // ApplyIIRToBoard returns.
        EXPECT_TRUE(script.Done()) << script.BoxTexts().join('|').toStdString();
    }
    // A write that was sent in spite of the failed read would reach the board in this time.
    QTest::qWait(100);
    EXPECT_FALSE(Commands().contains(11u)) << "nothing is written";
    EXPECT_FALSE(manager.IsWritePending());

    // A write the board refuses: the error box.
    link.board.ClearPackets();
    // Replies are used in order: the plain one lets the read succeed, the status then refuses the
    // write.
    link.board.QueueReply(EmulatorReply());
    link.board.QueueReply(EmulatorReply::Status(0xE3));
    {
        DialogScript script;
        script.Box(QStringLiteral("Failed to apply the AFIIR parameters to the board!"), QMessageBox::Ok);
        manager.ApplyIIRToBoard(0, 0);
        ASSERT_TRUE(WaitUntil([&]() { return script.Done(); })) << script.BoxTexts().join('|').toStdString();
    }
    EXPECT_EQ(Commands(), (QList<quint32>{10, 11}));

    // Two quick applies: the second is refused while the first write is pending; a later one
    // makes its own request.
    link.board.ClearPackets();
    {
        DialogScript script;
        script.Box(QStringLiteral("still being applied"), QMessageBox::Ok);
        manager.ApplyIIRToBoard(0, 0);
        // The call returns after the read with the write still under way, and this state makes the
        // next apply refuse.
        EXPECT_TRUE(manager.IsWritePending());
        manager.ApplyIIRToBoard(0, 0);
        // Scripted after the refusal because that box appears within the second call, while the
        // success box needs the event loop of the wait below.
        script.Box(QStringLiteral("Successfully applied"), QMessageBox::Ok);
        ASSERT_TRUE(WaitUntil([&]() { return script.Done(); })) << script.BoxTexts().join('|').toStdString();
    }
    EXPECT_FALSE(manager.IsWritePending());
    DialogScript again;
    again.Box(QStringLiteral("Successfully applied"), QMessageBox::Ok);
    manager.ApplyIIRToBoard(0, 0);
    ASSERT_TRUE(WaitUntil([&]() { return again.Done(); }));

    // Without the page's group nothing is read or shown.
    link.board.ClearPackets();
    // Load describes the groups of channel 0 alone, so channel 1 finds no group. Index 5 in the
    // next call lies beyond the one reference.
    manager.ApplyIIRToBoard(0, 1);
    manager.ApplyIIRToBoard(5, 0);
    QTest::qWait(50);
    EXPECT_TRUE(Commands().isEmpty());
}

} // namespace

// An apply whose window is closed before the board has taken the write tells nothing of its end;
// shown again, the window hears of the next apply.
TEST_F(AFApplyTest, AWriteThatEndsAfterTheWindowClosedShowsNoBox)
{
    Load(0);
    TbxAFManager &manager = *TbxAFManager::GetInstance();
    SetIIR(*manager.GetIIRFilter(), BAND);
    manager.AddIIRRef();
    QWidget window;
    new TbxWindowWork(&window, nullptr, nullptr);
    manager.SetWindow(&window);
    window.show();
    {
        DialogScript script;
        manager.ApplyIIRToBoard(0, 0);
        ASSERT_TRUE(manager.IsWritePending());
        // Closed before the event loop runs again, so the end of the write cannot have been
        // reported yet.
        window.close();
        ASSERT_TRUE(WaitUntil([&]() { return !manager.IsWritePending(); }));
        // Leaves time for a box that comes late.
        QTest::qWait(50);
        EXPECT_EQ(script.BoxTexts(), QStringList());
    }
    window.show();
    DialogScript script;
    script.Box(QStringLiteral("Successfully applied"), QMessageBox::Ok);
    manager.ApplyIIRToBoard(0, 0);
    ASSERT_TRUE(WaitUntil([&]() { return script.Done(); })) << script.BoxTexts().join('|').toStdString();
    // The window is a local object and the manager outlives it, so the manager must let go of it
    // before the test returns.
    manager.SetWindow(nullptr);
    manager.ClearIIRRefs();
}
