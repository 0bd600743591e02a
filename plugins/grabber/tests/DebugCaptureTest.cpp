// Debug-information capture end to end against the emulated board over TCP: the start and stop
// commands, the temporary dump, the save dialog and the decoder of the loaded chip.

#include "GrabberTestSupport.h"

#include "EmulatorDebugInfo.h"
#include "FixtureTable.h"
#include "TestWait.h"

#include "common/CaptureClock.h"
#include "debug/DebugDumpDecoder.h"
#include "debug/TbxDBIAgent.h"

#include "model/TbxDebugManager.h"
#include "util/PathManager.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QtEndian>

using namespace TbxGrab;

namespace {

// Indexed by DebugTypeE in the order AE, AWB, dehaze, BLC. The first test casts 0 to 3 to the
// type, so this order has to match the enum and that test's list of names.
constexpr quint32 ADDRESS[4] = {0xFF201000u, 0xFF202000u, 0xFF203000u, 0xFF200000u};
constexpr quint32 BLC_GROUP_ADDRESS = 0x3000;
constexpr quint32 ME_GROUP_ADDRESS = 0x3100;

QByteArray Le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, reinterpret_cast<uchar *>(b.data()));
    return b;
}

// A small valid dump of each kind: the fixed part and one record.
QByteArray DumpOf(DebugTypeE type, int awbZones = 4096)
{
    switch (type) {
    case DEBUG_TYPE_AE:
        // 1104 bytes of fixed part, then a record of 4 + 76 = 80 bytes with frame number 9.
        return QByteArray(1104, '\2') + Le32(9) + QByteArray(76, '\0');
    case DEBUG_TYPE_AWB: {
        // A record is 1080 bytes and 24 more for each zone: 1080 + 24 * 4096 = 99384, or 25656 for
        // 1024 zones. The frame number 3 stands at both ends, which a decoder needs to write the
        // record.
        const int record = 1080 + 24 * awbZones;
        return QByteArray(84, '\0') + Le32(3) + QByteArray(record - 8, '\1') + Le32(3);
    }
    case DEBUG_TYPE_DEHAZE:
        // A grid of 2 by 1 in an image 480 high and 640 wide, then one record of the 1024-block
        // layout: 368 + 14 * 1024 = 14704 bytes.
        return Le32(2) + Le32(1) + Le32(480) + Le32(640) + QByteArray(14704, '\3');
    case DEBUG_TYPE_BLC:
        // The agent puts a 100-byte attribute block in front, so the leading word completes the
        // 104 bytes of fixed part; the 72-byte record carries frame 5 at both ends.
        return Le32(0) + Le32(5) + QByteArray(64, '\4') + Le32(5);
    }
    return QByteArray();
}

// One agent with a log of its signals. The lists only grow, so to wait for another signal a caller
// asks for the earlier size plus one; a wait gives up with false after four test steps.
struct DebugRun {
    TbxDBIAgent agent;
    std::vector<DebugTypeE> starts;
    std::vector<TbxCaptureResultE> ends;

    DebugRun()
    {
        QObject::connect(&agent, &TbxDBIAgent::SignalTbxDbiCaptureStart, [this](DebugTypeE t) { starts.push_back(t); });
        QObject::connect(&agent, &TbxDBIAgent::SignalTbxDbiCaptureEnd, [this](TbxCaptureResultE r) { ends.push_back(r); });
    }
    bool WaitStarts(size_t n = 1)
    {
        return WaitUntil([this, n]() { return starts.size() >= n; }, 4 * int(TEST_STEP_MS));
    }
    bool WaitEnds(size_t n = 1) { return WaitUntil([this, n]() { return ends.size() >= n; }, 4 * int(TEST_STEP_MS)); }
};

class DebugCapture : public CaptureBoard
{
protected:
    void SetUp() override
    {
        CaptureBoard::SetUp();
        TbxDBIAgent::SetTempFolder(work.FilePath(QStringLiteral("tmp/")));
        link.board.SetHandler(EmulatorDebugInfo::COMMAND, dbi);
    }
    void TearDown() override
    {
        CaptureBoard::TearDown();
        // The table and the temporary folder are process-wide and outlive the fixture, so both are
        // put back for the next test.
        TbxDebugManager::getInstance()->Reset();
        TbxDBIAgent::SetTempFolder(QString());
    }

    void LoadTable(const FixtureTable &table)
    {
        const QString path = work.FilePath(QStringLiteral("table.xml"));
        ASSERT_TRUE(table.Write(path));
        TbxDebugManager *manager = TbxDebugManager::getInstance();
        // Reset first, since a test may load a second table in a loop and must not see what the
        // first one defined.
        manager->Reset();
        ASSERT_TRUE(manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX)) << qPrintable(manager->lastError);
    }

    // Start, the board's confirmation, then Stop; the save dialog is answered with target.
    void Capture(DebugRun &run, DebugTypeE type, const QString &target, int frames = 5)
    {
        // The answer has to be queued before the stop, after which the save dialog opens.
        answers.File(target);
        ASSERT_TRUE(run.agent.RequestDebugInfo(type, 0, 1, frames)) << qPrintable(run.agent.GetLastError());
        // The count is read after the request, so the confirmation has to come later, through the
        // event loop. A failed ASSERT leaves this helper only, so callers still check run.ends.
        ASSERT_TRUE(run.WaitStarts(run.starts.size() + 1));
        EXPECT_EQ(run.starts.back(), type);
        Settle();
        // Read before the stop, so an end signalled during the call itself counts too.
        const size_t ends = run.ends.size();
        ASSERT_TRUE(run.agent.RequestDebugInfo(type, 0, 0, 0)) << qPrintable(run.agent.GetLastError());
        ASSERT_TRUE(run.WaitEnds(ends + 1));
    }

    QList<EmulatorPacket> DebugPackets() const
    {
        QList<EmulatorPacket> packets;
        for (const EmulatorPacket &p : link.board.Packets()) {
            if (p.command == EmulatorDebugInfo::COMMAND)
                packets.append(p);
        }
        return packets;
    }

    std::shared_ptr<EmulatorDebugInfo> dbi = std::make_shared<EmulatorDebugInfo>();
};

quint32 ParamU32(const EmulatorPacket &p, int offset)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(p.params.constData()) + offset);
}

TEST_F(DebugCapture, EachKindIsRecordedBetweenStartAndStopAndDecoded)
{
    const char *const names[4] = {"AEDebug_", "AWBDebug_", "DehazeDebug_", "BLCDebug_"};
    for (int t = 0; t < 4; ++t) {
        const DebugTypeE type = DebugTypeE(t);
        SCOPED_TRACE(names[t]);
        // The board is shared by the four rounds, so its log is emptied to count this round's
        // packets alone.
        link.board.ClearPackets();
        dbi->SetDump(ADDRESS[t], DumpOf(type));
        DebugRun run;
        const QString target = work.FilePath(QLatin1String(names[t]) + QStringLiteral("out.txt"));
        Capture(run, type, target, 7);
        ASSERT_EQ(run.ends, std::vector<TbxCaptureResultE>{CaptureSucceeded});

        const QList<EmulatorPacket> packets = DebugPackets();
        // Exactly one start and one stop: the word at 4 is the on flag and the word at 8 the frame
        // count, 7 and then 0.
        ASSERT_EQ(packets.size(), 2);
        EXPECT_EQ(packets[0].address, ADDRESS[t]);
        EXPECT_EQ(ParamU32(packets[0], 0), 0u);
        EXPECT_EQ(ParamU32(packets[0], 4), 1u);
        EXPECT_EQ(ParamU32(packets[0], 8), 7u);
        EXPECT_EQ(ParamU32(packets[1], 4), 0u);
        EXPECT_EQ(ParamU32(packets[1], 8), 0u);

        // The dump as received (a BLC dump behind a block of zeros: no table is loaded).
        const QString temp = run.agent.TempFilePath();
        EXPECT_EQ(QFileInfo(temp).fileName(), QStringLiteral("dbi_temp.tmp"));
        const QByteArray expected = type == DEBUG_TYPE_BLC ? QByteArray(100, '\0') + DumpOf(type) : DumpOf(type);
        EXPECT_EQ(ReadFile(temp), expected);

        // The text is the decoder's of the temporary file.
        const QString again = work.FilePath(QStringLiteral("again.txt"));
        ASSERT_TRUE(TbxDBIAgent::DecodeDebugFile(temp, again, type));
        EXPECT_EQ(ReadFile(target), ReadFile(again));
        // Two empty files would be equal as well, so the text is checked to hold something.
        EXPECT_FALSE(ReadFile(target).isEmpty());

        // The save dialog proposed the kind's name of the capture's time.
        const TbxDialogSeam::Request &save = TbxDialogSeam::Requests().back();
        EXPECT_EQ(save.kind, TbxDialogSeam::SaveFileName);
        EXPECT_EQ(save.title, QStringLiteral("Export File"));
        EXPECT_EQ(save.filter, QStringLiteral(".txt"));
        EXPECT_EQ(QFileInfo(save.startPath).fileName(), QLatin1String(names[t]) + QLatin1String(TEST_STAMP) + QStringLiteral(".txt"));
        EXPECT_TRUE(answers.Messages().isEmpty()) << qPrintable(answers.Messages().join('|'));
    }
}

TEST_F(DebugCapture, TheDefaultNameCarriesTheClocksTime)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    // Set before the capture, as the proposed name is made from this clock; one-digit parts are
    // padded, so 14:07:09 gives 140709.
    CaptureClock::Set([when]() { return when; });
    QString name;
    EXPECT_TRUE(TbxDBIAgent::MakeDefaultFileName(when, DEBUG_TYPE_DEHAZE, name));
    EXPECT_EQ(name, QStringLiteral("DehazeDebug_20240305140709.txt"));
    dbi->SetDump(ADDRESS[DEBUG_TYPE_DEHAZE], DumpOf(DEBUG_TYPE_DEHAZE));
    DebugRun run;
    Capture(run, DEBUG_TYPE_DEHAZE, work.FilePath(QStringLiteral("d.txt")));
    EXPECT_EQ(QFileInfo(TbxDialogSeam::Requests().back().startPath).fileName(),
              QStringLiteral("DehazeDebug_20240305140709.txt"));
}

// The black-level table: the group's members in the block's own layout, and the digital gain.
FixtureTable BlackLevelTable(const QString &chip)
{
    using M = FixtureTable::Member;
    // The members fall at fixed offsets that the test below counts on: ob_area 4 to 19, offset 24
    // to 55, separate_en 59, calibration_black_level 60 to 91, filter_thr 92, 94 bytes in all.
    // Changing a type or the order moves the members behind it.
    FixtureTable table(chip);
    table.Struct(QStringLiteral("OB_AREA_S"), QString(),
                 {M(QStringLiteral("s32X"), QStringLiteral("OSAL_S32")), M(QStringLiteral("s32Y"), QStringLiteral("OSAL_S32")),
                  M(QStringLiteral("u32Width"), QStringLiteral("OSAL_U32")),
                  M(QStringLiteral("u32Height"), QStringLiteral("OSAL_U32"))});
    table.Struct(QStringLiteral("BLC_DYNAMIC_S"), QString(),
                 {M(QStringLiteral("pattern"), QStringLiteral("OSAL_S32")),
                  M(QStringLiteral("ob_area"), QStringLiteral("OB_AREA_S")),
                  M(QStringLiteral("low_threshold"), QStringLiteral("OSAL_U16")),
                  M(QStringLiteral("high_threshold"), QStringLiteral("OSAL_U16")),
                  M(QStringLiteral("offset"), QStringLiteral("OSAL_S16"), {16}),
                  M(QStringLiteral("tolerance"), QStringLiteral("OSAL_U16")),
                  M(QStringLiteral("filter_strength"), QStringLiteral("OSAL_U8")),
                  M(QStringLiteral("separate_en"), QStringLiteral("OSAL_U8")),
                  M(QStringLiteral("calibration_black_level"), QStringLiteral("OSAL_U16"), {16}),
                  M(QStringLiteral("filter_thr"), QStringLiteral("OSAL_U16"))});
    table.Struct(QStringLiteral("isp_black_level_attr"), QStringLiteral("0x%1").arg(BLC_GROUP_ADDRESS, 0, 16),
                 {M(QStringLiteral("dynamic_attr"), QStringLiteral("BLC_DYNAMIC_S"))});
    table.Struct(QStringLiteral("isp_me_attr"), QStringLiteral("0x%1").arg(ME_GROUP_ADDRESS, 0, 16),
                 {M(QStringLiteral("a_gain"), QStringLiteral("OSAL_U32")), M(QStringLiteral("d_gain"), QStringLiteral("OSAL_U32"))});
    table.Page({QStringLiteral("BLC"), QString(), {QStringLiteral("isp_black_level_attr"), QStringLiteral("isp_me_attr")}, {}});
    return table;
}

TEST_F(DebugCapture, ABlcDumpFollowsTheBlackLevelsTheBoardReports)
{
    LoadTable(BlackLevelTable(QStringLiteral("KV530")));
    // The group's bytes: each field counts up from its offset; separate_en 5 becomes 1 in the block.
    QByteArray group(96, '\0');
    for (int i = 0; i < 94; ++i)
        group[i] = char(i + 1);
    // A value other than 0 and 1 is needed here, since 1 could not show the change to 1.
    group[59] = 5;
    link.board.SetRegister(1, BLC_GROUP_ADDRESS, group);
    // The gain that counts is the second word, d_gain; the 11 in a_gain must not turn up in the
    // block.
    link.board.SetRegister(1, ME_GROUP_ADDRESS, Le32(11) + Le32(0x4321));
    dbi->SetDump(ADDRESS[DEBUG_TYPE_BLC], DumpOf(DEBUG_TYPE_BLC));
    DebugRun run;
    Capture(run, DEBUG_TYPE_BLC, work.FilePath(QStringLiteral("blc.txt")));
    ASSERT_EQ(run.ends, std::vector<TbxCaptureResultE>{CaptureSucceeded});

    QByteArray block = group;
    block[59] = 1;
    // The group has 94 bytes; two of padding bring the gain to offset 96 and the block to 100
    // bytes.
    block[94] = 0;
    block[95] = 0;
    block += Le32(0x4321);
    EXPECT_EQ(ReadFile(run.agent.TempFilePath()).toHex(), (block + DumpOf(DEBUG_TYPE_BLC)).toHex());
    const QByteArray text = ReadFile(work.FilePath(QStringLiteral("blc.txt")));
    // 0x4321 is 17185 in decimal, read back from the end of the block.
    EXPECT_TRUE(text.contains("dgain                               17185\r\n")) << text.left(400).constData();
    EXPECT_TRUE(text.contains("==================== Frame 5-5 ===================="));
}

TEST_F(DebugCapture, TheChipChoosesTheAwbLayout)
{
    struct Case {
        const char *chip;
        int zones;
    };
    for (const Case &c : {Case{"CHIP2", 4096}, Case{"CHIP14", 1024}}) {
        SCOPED_TRACE(c.chip);
        LoadTable(FixtureTable(QLatin1String(c.chip)).Page({QStringLiteral("Empty"), QString(), {}, {}}));
        dbi->SetDump(ADDRESS[DEBUG_TYPE_AWB], DumpOf(DEBUG_TYPE_AWB, c.zones));
        DebugRun run;
        const QString target = work.FilePath(QLatin1String(c.chip) + QStringLiteral(".txt"));
        Capture(run, DEBUG_TYPE_AWB, target);
        ASSERT_EQ(run.ends, std::vector<TbxCaptureResultE>{CaptureSucceeded});
        const QByteArray text = ReadFile(target);
        // Cut at the other layout's size, no record would have 3 at both ends, and this heading
        // would be missing.
        EXPECT_TRUE(text.contains("Frame 3-3"));
        // Zone 4095 is row 4095 / 32 = 127, column 31, and exists in the large layout alone; 1024
        // zones end at [31, 31].
        EXPECT_EQ(text.contains("[127, 31]: "), c.zones == 4096);
        EXPECT_TRUE(text.contains("[31, 31]: "));
    }
}

TEST_F(DebugCapture, ACancelledSaveDialogKeepsTheTemporaryFile)
{
    dbi->SetDump(ADDRESS[DEBUG_TYPE_AE], DumpOf(DEBUG_TYPE_AE));
    DebugRun run;
    Capture(run, DEBUG_TYPE_AE, QString());
    EXPECT_EQ(run.ends, std::vector<TbxCaptureResultE>{CaptureCanceled});
    // A cancelled save is an end of its own, not a failure, and the dump stays while the agent
    // lives.
    EXPECT_EQ(ReadFile(run.agent.TempFilePath()), DumpOf(DEBUG_TYPE_AE));
    const QString temp = run.agent.TempFilePath();
    { DebugRun gone; }
    // A second agent that recorded nothing has just gone away and must leave the first agent's
    // file alone.
    EXPECT_TRUE(QFileInfo::exists(temp));
}

TEST_F(DebugCapture, TheAgentRemovesItsTemporaryFile)
{
    dbi->SetDump(ADDRESS[DEBUG_TYPE_AE], DumpOf(DEBUG_TYPE_AE));
    QString temp;
    {
        DebugRun run;
        Capture(run, DEBUG_TYPE_AE, QString());
        temp = run.agent.TempFilePath();
        EXPECT_TRUE(QFileInfo::exists(temp));
    }
    EXPECT_FALSE(QFileInfo::exists(temp));
}

TEST_F(DebugCapture, AStopWithoutDataFailsWithoutADialog)
{
    // No dump is set here: the start is still confirmed, but the stop finds nothing received, and
    // the queued dialog answer goes unused.
    DebugRun run;
    Capture(run, DEBUG_TYPE_AWB, work.FilePath(QStringLiteral("never.txt")));
    EXPECT_EQ(run.ends, std::vector<TbxCaptureResultE>{CaptureFailed});
    EXPECT_EQ(run.agent.GetLastError(), QStringLiteral("The board sent no debug information."));
    EXPECT_EQ(answers.FileDialogs(), 0);
}

TEST_F(DebugCapture, ADecoderFailureFailsTheCapture)
{
    // Just the fixed part of an AE dump, so data arrives but the decoder finds no record.
    dbi->SetDump(ADDRESS[DEBUG_TYPE_AE], QByteArray(1104, '\0'));
    DebugRun run;
    const QString target = work.FilePath(QStringLiteral("ae.txt"));
    Capture(run, DEBUG_TYPE_AE, target);
    EXPECT_EQ(run.ends, std::vector<TbxCaptureResultE>{CaptureFailed});
    EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("ERROR: Allocated memory is zero!")});
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(DebugCapture, ARefusedCommandIsReportedAtOnce)
{
    link.Close();
    DebugRun run;
    EXPECT_FALSE(run.agent.RequestDebugInfo(DEBUG_TYPE_AE, 0, 1, 5));
    EXPECT_FALSE(run.agent.GetLastError().isEmpty());
    // Gives the event loop time to deliver a queued signal, so the empty lists mean that none was
    // sent.
    QTest::qWait(50);
    EXPECT_TRUE(run.starts.empty());
    EXPECT_TRUE(run.ends.empty());
}

TEST_F(DebugCapture, TheBlockWithoutATableIsZero)
{
    EXPECT_EQ(TbxDBIAgent::BlcAttributeBlock(), QByteArray(100, '\0'));
}

TEST_F(DebugCapture, TheDumpGoesToThePathManagersTemporaryFolder)
{
    // Drops the folder that SetUp put in place.
    TbxDBIAgent::SetTempFolder(QString());
    EXPECT_EQ(TbxDBIAgent::TempFolder(), PathManager::GetInstance()->GetTmpPath());
}

} // namespace
