/*
 * Builds statistics blocks in the board's layout and sends them through the AF manager by way of
 * an emulated link. SetUp opens the link, loads a chip table and prepares the manager; Poll puts a
 * block into the board's register, starts the read and waits for FocusDataFinish. The manager is a
 * single static instance that outlives each test, so SetUp has to clear what the test before left
 * in it.
 */
#include "FABoardTest.h"

#include "manager/TbxFAManager.h"

#include "FixtureTable.h"
#include "TestWait.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"

#include <QSignalSpy>

namespace {

TbxFAManager &Manager() { return *TbxFAManager::GetInstance(); }

} // namespace

// The callbacks get the record's position, which the manager reads as row x columns + column with
// the block's own columns, not 17. Records past rows x columns are filled too.
QByteArray FABlock(quint32 mode, quint16 rows, quint16 columns, const std::function<TbxFAZoneMetrics(int)> &zone,
                   const std::function<TbxFAZoneMetrics(int)> &second)
{
    TbxFAStatistics block{};
    block.mode = mode;
    block.rows = rows;
    block.columns = columns;
    for (int i = 0; i < 4 * FA_ZONES; ++i)
        block.first[i] = zone(i);
    for (int i = 0; i < FA_ZONES; ++i)
        block.second[i] = second ? second(i) : zone(i);
    return QByteArray(reinterpret_cast<const char *>(&block), sizeof(block));
}

TbxFAZoneMetrics FAZone(quint16 h1, quint16 v2, quint16 h2) { return TbxFAZoneMetrics{0, h1, v2, h2, 0, 0}; }

void FABoardTest::SetUpTestSuite() { EmulatorLink::Prepare(); }

void FABoardTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    CommProxy::getInstance()->Reset();
    ASSERT_TRUE(link.OpenNetwork());
    Load(QStringLiteral("KV530"));
    ASSERT_TRUE(Manager().Init());
    // Init zeroes the zones but leaves the recent averages, so they are cleared here.
    Manager().ResetFv();
}

void FABoardTest::TearDown()
{
    // Goes first, while the link is still open to finish a cancelled request.
    Manager().Release();
    link.Close();
    CommProxy::getInstance()->Reset();
    TbxDebugManager::getInstance()->Reset();
}

void FABoardTest::Load(const QString &chip)
{
    const QString path = dir.filePath(chip + QStringLiteral(".xml"));
    using M = FixtureTable::Member;
    FixtureTable table(chip);
    table.Struct(QStringLiteral("ISP_AF_CFG_S"), QStringLiteral("0xA000"),
                 {M{QStringLiteral("u32Enable"), QStringLiteral("OSAL_U32")}});
    table.Page({QStringLiteral("StatisticsConfig"), QString(), {QStringLiteral("ISP_AF_CFG_S")}, {}});
    ASSERT_TRUE(table.Write(path));
    TbxDebugManager::getInstance()->Reset();
    ASSERT_TRUE(TbxDebugManager::getInstance()->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX));
}

bool FABoardTest::Poll(const QByteArray &block)
{
    // A null block leaves the register as it is, so the last block is polled again.
    if (!block.isNull())
        link.board.SetRegister(1, TbxFAManager::ADDRESS, block);
    // Attached before the read is queued, so that an early signal is counted too.
    QSignalSpy finished(&Manager(), SIGNAL(FocusDataFinish(bool)));
    EXPECT_TRUE(Manager().GrabAfStatistics());
    EXPECT_TRUE(WaitUntil([&]() { return finished.count() > 0; }));
    return !finished.isEmpty() && finished.at(0).at(0).toBool();
}

QList<unsigned> FABoardTest::Recent(int set) const
{
    QList<unsigned> values;
    for (int i = 0; i < Manager().GetRecentCount(set); ++i)
        values << Manager().GetRecentValue(set, unsigned(i));
    return values;
}
