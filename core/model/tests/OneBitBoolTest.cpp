// One-bit BOOL fields: a saved or typed -1 and 1 both set the flag, 0 clears it, in the items, the
// group image, the bytes the board receives, a saved table and the links.
#include "CommLinkFixture.h"

#include "model/TbxRegPageValues.h"

#include <QFile>

namespace {

// The fixture table with a gamma page, whose structure holds four one-bit flags in its first
// word beside a wider signed BOOL field, and a one-bit BOOL register; and a switch page.
std::string FlagTable(const std::string &saves, const std::string &links = std::string())
{
    const std::string structs = R"(
      <STRUCT ID="GAMMA_S" ADDRESS="0x800">
        <MEMBER ID="bEnable" TYPE="OSAL_BOOL" BITS="1" ACCESS="RW"/>
        <MEMBER ID="bUserLutEnable" TYPE="OSAL_BOOL" BITS="1" ACCESS="RW"/>
        <MEMBER ID="bFlip" TYPE="OSAL_BOOL" BITS="1" ACCESS="RW"/>
        <MEMBER ID="bMirror" TYPE="OSAL_BOOL" BITS="1" ACCESS="RW"/>
        <MEMBER ID="s32Rest" TYPE="OSAL_BOOL" BITS="28" ACCESS="RW"/>
        <MEMBER ID="u16Level" TYPE="OSAL_U16" ACCESS="RW"/>
      </STRUCT>
      <STRUCT ID="SWITCH_S" ADDRESS="0x900">
        <MEMBER ID="s32Switch" TYPE="OSAL_S32" ACCESS="RW"/>
      </STRUCT>
    )";
    const std::string regs = R"(
      <GROUP ID="GAMMA_REGS">
        <REGISTER ID="bRegFlag" ADDRESS="0x4100" TYPE="OSAL_BOOL" LSB="3" MSB="3" ACCESS="RW"/>
      </GROUP>)";
    const std::string functions = R"(
    <FUNCTION ID="Gamma" TYPE="REG_API_MPI">
      <CONTENTS><CONTENT>GAMMA_S</CONTENT><CONTENT>GAMMA_REGS</CONTENT></CONTENTS>
      <PARAMETERS/>
    </FUNCTION>
    <FUNCTION ID="Switch" TYPE="REG_API_MPI">
      <CONTENTS><CONTENT>SWITCH_S</CONTENT></CONTENTS>
      <PARAMETERS/>
    </FUNCTION>)";
    return FixtureTable(links, saves, "KV530", functions, structs, regs);
}

// Set, clear, set (as 1), set (as -1); the wide field -2; the register set as -1.
const std::string kSaves = Save("GAMMA_S.bEnable", "-1") + Save("GAMMA_S.bUserLutEnable", "0")
    + Save("GAMMA_S.bFlip", "1") + Save("GAMMA_S.bMirror", "-1") + Save("GAMMA_S.s32Rest", "-2")
    + Save("GAMMA_S.u16Level", "300") + Save("GAMMA_REGS.bRegFlag", "-1");
// Bits 0, 2 and 3 of the flags, -2 in bits 4..31, then 300.
const QByteArray kImage = QByteArray::fromHex("edffffff2c01");

class OneBitBool : public TableBoardLink
{
protected:
    TbxRegItem *Item(const char *name) { return manager->QueryItem(QStringLiteral("Gamma.GAMMA_S.") + name); }

    // The loaded table's flags, image and the bytes a page write gives the board.
    void ExpectFlagsEverywhere()
    {
        const std::pair<const char *, double> flags[] = {
            {"bEnable", 1}, {"bUserLutEnable", 0}, {"bFlip", 1}, {"bMirror", 1}, {"s32Rest", -2}};
        for (const auto &flag : flags)
            EXPECT_EQ(Item(flag.first)->GetValue(0), flag.second) << flag.first;
        TbxRegItem *reg = manager->QueryItem(QStringLiteral("Gamma.GAMMA_REGS.bRegFlag"));
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(reg->GetValue(0), 1.0);

        TbxRegGroup *group = manager->QueryGroup(QStringLiteral("GAMMA_S"));
        ASSERT_NE(group, nullptr);
        QByteArray image(int(group->GetByteSize()), '\0');
        group->ToBuffer(reinterpret_cast<unsigned char *>(image.data()), size_t(image.size()));
        EXPECT_EQ(image.left(kImage.size()).toHex(), kImage.toHex());

        board.ClearPackets();
        Communicator::GetInstance()->SetAsyncProcLimit(1);
        manager->QueryPage(QStringLiteral("Gamma"))->WritePage(true);
        Communicator *comm = Communicator::GetInstance();
        ASSERT_TRUE(WaitUntil([this, comm]() { return board.PacketCount() >= 2 && comm->IsReadFinished(); }));
        EXPECT_EQ(board.Register(1, 0x800, kImage.size()).toHex(), kImage.toHex());
        EXPECT_EQ(board.Register(1, 0x4100, 4).toHex(), QByteArray("08000000"));
    }
};

TEST_F(OneBitBool, SavedMinusOneAndOneBothSetTheFlagAndSurviveSaving)
{
    ASSERT_TRUE(files.Load(FlagTable(kSaves))) << qPrintable(manager->lastError);
    ExpectFlagsEverywhere();

    // Saved as -1, the set state of a one-bit signed field, which loads as set again.
    EXPECT_EQ(TbxRegPageValues::SaveValueText(*Item("bFlip")), QStringLiteral("-1"));
    EXPECT_EQ(TbxRegPageValues::SaveValueText(*Item("bUserLutEnable")), QStringLiteral("0"));
    const QString path = files.dir.filePath(QStringLiteral("saved.xml"));
    ASSERT_TRUE(manager->SaveToFile(path, TbxComm::XML_TYPE_TBX)) << qPrintable(manager->lastError);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(text.contains("PATH=\"GAMMA_S.bFlip\" VALUE=\"-1\"")) << text.toStdString();
    manager->Reset();
    ASSERT_TRUE(manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX)) << qPrintable(manager->lastError);
    ExpectFlagsEverywhere();
}

TEST_F(OneBitBool, TypedValuesAndTheBoardsBitsSetOrClearTheFlag)
{
    ASSERT_TRUE(files.Load(FlagTable(std::string())));
    TbxRegItem *flag = Item("bUserLutEnable");
    const std::pair<double, double> typed[] = {{-1, 1}, {1, 1}, {0, 0}, {2, 1}, {-7, 1}, {0.4, 0}};
    for (const auto &t : typed) {
        flag->SetValue(t.first, 0, true);
        EXPECT_EQ(flag->GetValue(0), t.second) << t.first;
    }
    ASSERT_TRUE(flag->FromValueString(QStringLiteral("-1")));
    EXPECT_EQ(flag->GetValue(0), 1.0);

    // A read sets exactly the flags whose bits the board holds.
    board.SetRegister(1, 0x800, QByteArray::fromHex("0a0000000000"));
    manager->QueryGroup(QStringLiteral("GAMMA_S"))->ReadGroup(true);
    Communicator *comm = Communicator::GetInstance();
    ASSERT_TRUE(WaitUntil([this, comm]() { return board.PacketCount() >= 1 && comm->IsReadFinished(); }));
    ASSERT_TRUE(WaitUntil([this]() { return Item("bFlip")->GetValue(0) == 0.0; }));
    EXPECT_EQ(ValuesOf(*Item("bEnable")), std::vector<double>{0});
    EXPECT_EQ(ValuesOf(*Item("bUserLutEnable")), std::vector<double>{1});
    EXPECT_EQ(ValuesOf(*Item("bMirror")), std::vector<double>{1});
}

// A link on a flag decides alike whether the flag, or the value it is compared with, is -1 or 1.
TEST_F(OneBitBool, LinkConditionsTakeMinusOneAndOneAlike)
{
    const std::string links = Link("GAMMA_S.bEnable", "CONDITION_TYPE_EQUAL", "SWITCH_S.s32Switch",
                                   "ACTION_TYPE_DISENABLE")
        + Link("GAMMA_S.bFlip", "CONDITION_TYPE_ANY", "GAMMA_S.bMirror", "ACTION_TYPE_VAL_CHANGE_EQUAL", "-1,0,1");
    struct Case {
        double typed;
        const char *other;
        bool fires; // the values differ, so the switch is turned off
    };
    const Case cases[] = {{-1, "-1", false}, {1, "-1", false}, {-1, "1", false},
                          {1, "1", false},   {0, "1", true},   {1, "0", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " against " << c.other);
        ASSERT_TRUE(files.Load(FlagTable(std::string(), links))) << qPrintable(manager->lastError);
        TbxRegItem *other = manager->QueryItem(QStringLiteral("Switch.SWITCH_S.s32Switch"));
        ASSERT_TRUE(other->FromValueString(QString::fromLatin1(c.other)));
        TbxRegItem *flag = Item("bEnable");
        flag->SetValue(c.typed, 0, true);
        flag->OnValueChange(false, nullptr);
        EXPECT_EQ(other->GetValue(0), c.fires ? 0.0 : QString::fromLatin1(c.other).toDouble());
    }

    // A parameter -1 names the set flag as 1 does: the set mirror clears the flip.
    for (const char *mirror : {"-1", "1"}) {
        ASSERT_TRUE(files.Load(FlagTable(std::string(), links)));
        ASSERT_TRUE(Item("bMirror")->FromValueString(QString::fromLatin1(mirror)));
        TbxRegItem *flip = Item("bFlip");
        flip->SetValue(1, 0, true);
        flip->OnValueChange(false, nullptr);
        EXPECT_EQ(flip->GetValue(0), 0.0) << mirror;
    }
}

} // namespace
