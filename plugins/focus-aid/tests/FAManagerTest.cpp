// The AF statistics read and the configuration write against the emulated board over TCP: a table
// of statistics blocks, the zone arrays by chip and mode word, the recent averages and the
// configuration record found in the board's memory.
#include "config/TbxFAConfigManager.h"
#include "manager/TbxFAManager.h"

#include "FABoardTest.h"
#include "TestWait.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

TbxFAManager &Manager() { return *TbxFAManager::GetInstance(); }

using FAManager = FABoardTest;

TEST_F(FAManager, InitPreparesTheGridAndTheInterval)
{
    EXPECT_EQ(Manager().GetInterval(), 100u);
    EXPECT_EQ(Manager().GetStatistics().rows, 15);
    EXPECT_EQ(Manager().GetStatistics().columns, 17);
    // The interval is held within 50 to 1000 ms. unsigned(-1) is the largest unsigned value and so
    // ends at the upper bound.
    const struct {
        unsigned ms, stored;
    } cases[] = {{49, 50}, {50, 50}, {1000, 1000}, {1001, 1000}, {unsigned(-1), 1000}, {0, 50}};
    for (const auto &c : cases) {
        Manager().SetInterval(c.ms);
        EXPECT_EQ(Manager().GetInterval(), c.stored) << c.ms;
    }
    // The lists are numbered 0 and 1; an index outside them gives 0 and no error.
    EXPECT_EQ(Manager().GetRecentValue(2, 0), 0u);
    EXPECT_EQ(Manager().GetRecentCount(-1), 0);
}

TEST_F(FAManager, SelectedZonesAreAveraged)
{
    Manager().SelectAllZones();
    ASSERT_TRUE(Poll(FABlock(1, 15, 17, [](int) { return FAZone(100, 64, 128); })));
    // A reference to the manager's own block, so the later checks see each new poll without
    // fetching it again.
    const TbxFAZoneBlock &zones = *Manager().GetZoneBlock();
    EXPECT_EQ(zones.fv1[0], 100u);
    EXPECT_EQ(zones.fv2[254], 118u);
    EXPECT_EQ(zones.average1, 100u);
    EXPECT_EQ(zones.average2, 118u);
    EXPECT_EQ(Recent(0), (QList<unsigned>{100}));
    EXPECT_EQ(Recent(1), (QList<unsigned>{118}));

    // A lower frame keeps the maxima; the selection decides the average.
    Manager().ClearZoneSelection();
    // Zones are stored row by row with 17 to a row, so these are indexes 55 and 254. The next
    // block gives zone i the value i, and the average of the two is 309 / 2 = 154 in whole
    // numbers.
    Manager().GetZoneBlock()->selected[3 * 17 + 4] = 1;
    Manager().GetZoneBlock()->selected[14 * 17 + 16] = 1;
    ASSERT_TRUE(Poll(FABlock(1, 15, 17, [](int i) { return FAZone(quint16(i), 0, 64); })));
    EXPECT_EQ(zones.fv1[3 * 17 + 4], 55u);
    EXPECT_EQ(zones.max1[3 * 17 + 4], 100u);
    EXPECT_EQ(zones.fv2[0], 54u);
    EXPECT_EQ(zones.average1, (55u + 254u) / 2);
    EXPECT_EQ(Recent(0), (QList<unsigned>{100, 154}));

    // Deselecting keeps the FV set and the values.
    Manager().SetFvSet(1);
    Manager().ClearZoneSelection();
    EXPECT_EQ(zones.fvSet, 1);
    EXPECT_EQ(zones.fv1[3 * 17 + 4], 55u);
    EXPECT_EQ(zones.selected[3 * 17 + 4], 0);
    // A poll without a selection still succeeds and appends an entry, so the recent list keeps one
    // value per successful poll.
    ASSERT_TRUE(Poll());
    EXPECT_EQ(Recent(1).last(), 0u) << "no zone selected";

    // Clears the recent lists and the maxima but leaves the chosen FV set as it was.
    Manager().ResetFv();
    EXPECT_EQ(Manager().GetRecentCount(0), 0);
    EXPECT_EQ(zones.max1[3 * 17 + 4], 0u);
    EXPECT_EQ(zones.fvSet, 1);
}

TEST_F(FAManager, BadBlocksAreRefusedWithTheirText)
{
    Manager().SelectAllZones();
    ASSERT_TRUE(Poll(FABlock(1, 15, 17, [](int) { return FAZone(100, 64, 128); })));
    // The value differs from the 100 of the first poll, so a refused block that was decoded all
    // the same would show up in the list or in the zone.
    auto seven = [](int) { return FAZone(7, 0, 0); };
    const QByteArray good = FABlock(1, 15, 17, seven);
    auto onBoard = [&](const QByteArray &block) { link.board.SetRegister(1, TbxFAManager::ADDRESS, block); };
    auto reply = [&](const EmulatorReply &answer) { link.board.QueueReply(answer); };
    const struct {
        const char *name;
        // The table holds actions and not their effects: each one runs just before its own poll,
        // so a reply queued for one case cannot answer another.
        std::function<void()> serve;
        const char *error;
    } cases[] = {
        {"16 rows", [&]() { onBoard(FABlock(1, 16, 17, seven)); },
         "The AF statistics data is incorrect, row: 16, col: 17!"},
        {"18 columns", [&]() { onBoard(FABlock(1, 1, 18, seven)); },
         "The AF statistics data is incorrect, row: 1, col: 18!"},
        {"a short package", [&]() { reply(EmulatorReply::Packages({good.left(15307)})); },
         "AF statistics data: failure in GetAllocSize!"},
        {"two packages", [&]() { reply(EmulatorReply::Packages({good, good})); },
         "AF statistics data: failure in GetRecvPackageCount!"},
        {"no package", [&]() { reply(EmulatorReply::Packages({})); },
         "AF statistics data: failure in GetRecvPackageCount!"},
        {"an error status", [&]() { reply(EmulatorReply::Status(0xE3)); }, "Failed to grab AF statistics!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.serve();
        EXPECT_FALSE(Poll());
        EXPECT_EQ(Manager().GetLastError(), QLatin1String(c.error));
        EXPECT_EQ(Recent(0), (QList<unsigned>{100})) << "nothing appended";
        EXPECT_EQ(Manager().GetZoneBlock()->fv1[0], 100u);
    }

    // A package of the block's size is decoded; rows 0 computes no zone. (The link refuses a
    // package longer than the read asks for before it reaches the manager.)
    link.board.QueueReply(EmulatorReply::Packages({good}));
    EXPECT_TRUE(Poll()) << Manager().GetLastError().toStdString();
    EXPECT_EQ(Recent(0).last(), 7u);
    EXPECT_TRUE(Poll(FABlock(1, 0, 17, [](int) { return FAZone(9, 0, 0); })));
    EXPECT_EQ(Recent(0).last(), 0u);
    // With no rows the average appended is 0, while the zones keep the 7 of the previous block and
    // do not take the 9.
    EXPECT_EQ(Manager().GetZoneBlock()->fv1[0], 7u);
}

TEST_F(FAManager, ModeWordZeroTakesTheFirstArrayOnChipsThatHaveIt)
{
    Manager().SelectAllZones();
    auto ten = [](int) { return FAZone(10, 0, 0); };
    auto twenty = [](int) { return FAZone(20, 0, 0); };
    // The two arrays carry different values, so the average tells which one was read: 10 for the
    // first, 20 for the second.
    const QByteArray block = FABlock(0, 15, 17, ten, twenty);
    ASSERT_TRUE(Poll(block));
    EXPECT_EQ(Manager().GetZoneBlock()->average1, 10u) << "KV530: the first array";
    ASSERT_TRUE(Poll(FABlock(2, 15, 17, ten, twenty)));
    EXPECT_EQ(Manager().GetZoneBlock()->average1, 20u) << "another mode word: the second";
    Load(QStringLiteral("CHIP3"));
    ASSERT_TRUE(Poll(block));
    EXPECT_EQ(Manager().GetZoneBlock()->average1, 20u) << "CHIP3: the second array";
}

TEST_F(FAManager, TheRecentListsKeepTheNewestThirty)
{
    Manager().SelectAllZones();
    // Poll n carries the value n, so after 31 polls the list must have dropped the 1 and run from
    // 2 to 31, oldest first.
    for (quint16 poll = 1; poll <= 31; ++poll)
        ASSERT_TRUE(Poll(FABlock(1, 15, 17, [poll](int) { return FAZone(poll, 0, 0); })));
    const QList<unsigned> recent = Recent(0);
    ASSERT_EQ(recent.size(), 30);
    EXPECT_EQ(recent.first(), 2u);
    EXPECT_EQ(recent.last(), 31u);
}

TEST_F(FAManager, TheConfigurationRecordReachesTheBoard)
{
    const QString ini = dir.filePath(QStringLiteral("af.ini"));
    {
        // The inner scope closes the file, so its text is written out before LoadFile opens it.
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 513 is 0x0201, which gives the last two bytes of the record the distinct values 1 and 2,
        // at 274 and 275; a swapped byte order or a record cut short would differ.
        file.write("[ISP_AF_CFG_S]\r\nstConfig.bEnable=1\r\nstConfig.u16Hwnd=0x11\r\n"
                   "[ISP_AF_FV_PARAM_S]\r\nstFVParam.u16HlCntShift=513\r\n");
    }
    ASSERT_TRUE(TbxFAConfigManager::GetInstance()->LoadFile(ini));
    QByteArray expected(TbxFAConfig::SIZE, 0);
    TbxFAConfigManager::GetInstance()->GetConfig(expected.data());
    // Makes sure the record is not all zeros, as otherwise the comparison with the board's memory
    // could pass without a write.
    ASSERT_EQ(expected[4], char(0x11));

    // The spy must exist before the request, or an early signal would be missed. ApplyAfConfig
    // returning true only means that the request was started; its outcome arrives with the signal.
    QSignalSpy finished(&Manager(), SIGNAL(FocusAfCfgFinish(bool)));
    ASSERT_TRUE(Manager().ApplyAfConfig());
    ASSERT_TRUE(WaitUntil([&]() { return finished.count() > 0; }));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(link.Commands(), (QList<quint32>{11}));
    EXPECT_EQ(link.board.Register(1, TbxFAManager::ADDRESS), expected);

    link.board.QueueReply(EmulatorReply::Status(0xE3));
    ASSERT_TRUE(Manager().ApplyAfConfig());
    // The spy keeps the first signal, so the second outcome is waited for as a count above 1 and
    // read at index 1.
    ASSERT_TRUE(WaitUntil([&]() { return finished.count() > 1; }));
    EXPECT_FALSE(finished.at(1).at(0).toBool());
    EXPECT_EQ(Manager().GetLastError(), QStringLiteral("Failed to apply AF config to the device!"));

    // With the link down neither request goes.
    link.Close();
    EXPECT_FALSE(Manager().ApplyAfConfig());
    EXPECT_EQ(Manager().GetLastError(), QStringLiteral("Communication is not ready."));
    EXPECT_FALSE(Manager().GrabAfStatistics());
    EXPECT_EQ(Manager().GetLastError(), QStringLiteral("Communication is not ready."));
}

} // namespace
