/*
 * Gives a test an open link to the emulated board and puts the shared singletons back afterwards.
 * SetUp resets the communication proxy before it opens the link; TearDown closes the link before
 * it resets the proxy and drops the kept references. The test calls Load itself, because the
 * platform decides the item names: Load writes a register table to the temporary directory, loads
 * it and sets the manager's platform. Group and Image then give the test a loaded group and its
 * bytes.
 */
#include "AFBoardTest.h"

#include "FixtureTable.h"
#include "TbxAFManager.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"

void AFBoardTest::SetUpTestSuite() { EmulatorLink::Prepare(); }

void AFBoardTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    CommProxy::getInstance()->Reset();
    ASSERT_TRUE(link.OpenNetwork());
}

void AFBoardTest::TearDown()
{
    link.Close();
    CommProxy::getInstance()->Reset();
    TbxDebugManager::getInstance()->Reset();
    TbxAFManager::GetInstance()->ClearIIRRefs();
    TbxAFManager::GetInstance()->ClearFIRRefs();
}

void AFBoardTest::Load(int platform)
{
    using M = FixtureTable::Member;
    FixtureTable table(QStringLiteral("KV530"), platform == 1 ? QStringLiteral("V8") : QString());
    // The table and the tests' checks both take their names from ItemName, so they agree on either
    // platform.
    auto name = [platform](TbxAFManager::ItemKind kind) { return TbxAFManager::ItemName(kind, platform); };
    table.Struct(QStringLiteral("ISP_AF_H0_PARAM_S"), QStringLiteral("0xA000"),
                 {M{name(TbxAFManager::NARROW_BAND), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,1]")},
                  M{name(TbxAFManager::IIR_GAIN), QStringLiteral("OSAL_S16"), {7}, QStringLiteral("[-512,511]")},
                  M{name(TbxAFManager::IIR_SHIFT_LUT), QStringLiteral("OSAL_U16"), {4}, QStringLiteral("[0,15]")},
                  M{name(TbxAFManager::IIR_ENABLE), QStringLiteral("OSAL_U8"), {3}, QStringLiteral("[0,1]")},
                  M{name(TbxAFManager::IIR_SHIFT), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,63]")},
                  M{QStringLiteral("u16Other"), QStringLiteral("OSAL_U16")}});
    table.Struct(QStringLiteral("ISP_AF_V0_PARAM_S"), QStringLiteral("0xA100"),
                 {M{name(TbxAFManager::FIR_TAPS), QStringLiteral("OSAL_S16"), {5}, QStringLiteral("[-32,31]")},
                  M{QStringLiteral("u16Other"), QStringLiteral("OSAL_U16")}});
    table.Page({QStringLiteral("StatisticsConfig"), QString(),
                {QStringLiteral("ISP_AF_H0_PARAM_S"), QStringLiteral("ISP_AF_V0_PARAM_S")}, {}});
    const QString path = dir.filePath(QStringLiteral("af.xml"));
    // A failed assertion ends Load alone, not the test that called it.
    ASSERT_TRUE(table.Write(path));
    TbxDebugManager::getInstance()->Reset();
    ASSERT_TRUE(TbxDebugManager::getInstance()->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX));
    TbxAFManager::GetInstance()->SetPlatform(platform);
}

TbxRegGroup *AFBoardTest::Group(const char *id)
{
    return TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("StatisticsConfig"), QLatin1String(id));
}

QByteArray AFBoardTest::Image(TbxRegGroup &group)
{
    // Zero filled and sized by the group, so the result can be compared with the board's registers
    // byte for byte.
    QByteArray image(int(group.GetByteSize()), 0);
    group.ToBuffer(reinterpret_cast<unsigned char *>(image.data()), size_t(image.size()));
    return image;
}
