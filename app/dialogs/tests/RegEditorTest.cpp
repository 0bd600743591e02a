// The raw register editor against the emulated board, and its bit-field view.

#include "DialogTestSupport.h"
#include "TextFit.h"

#include "dialogs/TbxRegEditor.h"
#include "dialogs/TbxRegEditorPart.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QtEndian>

namespace {

// Gives the bytes in the order the board's registers hold them: 0x12345678 becomes 78 56 34 12.
QByteArray Le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Operates the editor like a user, by typed texts, clicks and sliders, and compares its fields
// with the emulated board's registers and packets. Tests of plain arithmetic or text handling
// never connect, since the editor computes without a link. Those that transfer call Connect() or
// ConnectSerialAndKeepBusy() first.
class RegEditorTest : public DialogShellTest
{
protected:
    // The editor is built on a running shell and has no parent, so TearDown() deletes it, before
    // the shell goes.
    void SetUp() override
    {
        DialogShellTest::SetUp();
        editor = new TbxRegEditor(nullptr);
    }
    void TearDown() override
    {
        delete editor;
        DialogShellTest::TearDown();
    }

    // A name that is not found records a failure and returns null. The helpers below dereference
    // the result at once, so they need names that exist.
    template <typename T>
    T *Child(const QString &name)
    {
        T *widget = editor->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QLineEdit *Edit(const char *name) { return Child<QLineEdit>(QLatin1String(name)); }
    void Click(const char *name) { QTest::mouseClick(Child<QPushButton>(QLatin1String(name)), Qt::LeftButton); }
    // setText() does not emit editingFinished, so the signal is sent by hand to make the editor
    // check and reformat the text as after Enter.
    void Finish(const char *name, const QString &text)
    {
        Edit(name)->setText(text);
        emit Edit(name)->editingFinished();
    }
    // Selects the field lsb .. msb.
    void Field(int lsb, int msb, bool isSigned)
    {
        Child<QSlider>(QStringLiteral("sliderMsb"))->setValue(msb);
        Child<QSlider>(QStringLiteral("sliderLsb"))->setValue(lsb);
        Child<QSlider>(QStringLiteral("sliderMsb"))->setValue(msb);
        auto *box = Child<QCheckBox>(QStringLiteral("cbSigned"));
        // A click toggles the box, so it is made only when the state differs.
        if (box->isChecked() != isSigned)
            QTest::mouseClick(box, Qt::LeftButton);
    }

    TbxRegEditor *editor = nullptr;
};

// Follows one register through a read, a write of a typed value and a write caused by a single bit
// box, checking the editor and the board at each stage.
TEST_F(RegEditorTest, ReadsAndWritesARegisterOfTheBoard)
{
    ASSERT_TRUE(Connect());
    // The first argument is the address type: 0 matches the read packet below, 1 is used once
    // rbVir is checked.
    board.SetRegister(0, 0x100, Le32(0x12345678));

    Finish("editAddr", QStringLiteral("0x100"));
    EXPECT_EQ(Edit("editAddr")->text(), QStringLiteral("0x00000100"));
    Click("btnRead");
    // The reply has not been handled yet, and the button stays locked while the read is pending.
    EXPECT_FALSE(Child<QPushButton>(QStringLiteral("btnRead"))->isEnabled());
    ASSERT_TRUE(WaitUntil([this]() { return Edit("editVal")->text() == QLatin1String("0x12345678"); }));
    EXPECT_TRUE(Child<QPushButton>(QStringLiteral("btnRead"))->isEnabled());
    // The low byte 0x78 is 0111 1000 in binary: bit 3 is set and bit 0 is clear.
    EXPECT_TRUE(Child<QCheckBox>(QStringLiteral("regVal3"))->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(QStringLiteral("regVal0"))->isChecked());

    ASSERT_EQ(board.Packets().size(), 1);
    const EmulatorPacket read = board.Packets().front();
    EXPECT_EQ(read.command, 0u);
    EXPECT_EQ(read.addressType, 0);
    EXPECT_EQ(read.address, 0x100u);
    EXPECT_EQ(read.length, 4u);
    EXPECT_EQ(read.params.left(8), Le32(0) + Le32(31));

    // Writing the typed value; then a bit click writes at once, on the virtual address.
    Finish("editVal", QStringLiteral("cafebabe"));
    EXPECT_EQ(Edit("editVal")->text(), QStringLiteral("0xCAFEBABE"));
    Click("btnWrite");
    ASSERT_TRUE(WaitUntil([this]() { return board.Register(0, 0x100, 4) == Le32(0xCAFEBABE); }));
    // The board's register changes before the editor has handled the reply. Until then the bit
    // boxes are disabled, and the click below would be lost.
    ASSERT_TRUE(WaitUntil([this]() { return Child<QCheckBox>(QStringLiteral("regVal0"))->isEnabled(); }));
    EXPECT_EQ(board.Packets().last().command, 1u);

    Child<QRadioButton>(QStringLiteral("rbVir"))->setChecked(true);
    QTest::mouseClick(Child<QCheckBox>(QStringLiteral("regVal0")), Qt::LeftButton);
    // Setting bit 0 turns the last digit from E (1110) into F (1111).
    EXPECT_EQ(Edit("editVal")->text(), QStringLiteral("0xCAFEBABF"));
    // Same address 0x100 but address type 1, written without a click on btnWrite.
    ASSERT_TRUE(WaitUntil([this]() { return board.Register(1, 0x100, 4) == Le32(0xCAFEBABF); }));
}

// Covers, in turn, no connection, a misaligned address, and reads and a write that the board
// fails.
TEST_F(RegEditorTest, RefusalsAndFailuresShowTheirMessages)
{
    // Not connected: nothing happens at all.
    {
        DialogAnswers script;
        Click("btnRead");
        Click("btnWrite");
        EXPECT_TRUE(script.Messages(" | ").isEmpty());
    }
    ASSERT_TRUE(Connect());
    {
        DialogAnswers script;
        // The button steps by 1, not by 4, so from the initial 0 the address becomes 1 and is
        // misaligned.
        Click("btnUpAddr");
        EXPECT_EQ(Edit("editAddr")->text(), QStringLiteral("0x00000001"));
        Click("btnRead");
        Click("btnWrite");
        EXPECT_EQ(script.Messages(" | "), (QStringList{QStringLiteral("Warning | The address must be 4 bytes aligned."), QStringLiteral("Warning | The address must be 4 bytes aligned.")}));
        EXPECT_EQ(board.PacketCount(), 0);
    }

    // Every outcome other than success is reported, and a failed read keeps the value.
    Finish("editAddr", QStringLiteral("0x200"));
    // Gives the field a known value; a failed read that overwrote it would show up below.
    Finish("editVal", QStringLiteral("0x11"));
    // An error status, a text message and a damaged package must all lead to the same box.
    const EmulatorReply replies[] = {EmulatorReply::Status(0xE3), EmulatorReply::Message("busy"),
                                     EmulatorReply::BadPackage(EmulatorReply::PACKAGE_BAD_CHECKSUM)};
    for (const EmulatorReply &reply : replies) {
        board.QueueReply(reply);
        DialogAnswers script;
        Click("btnRead");
        ASSERT_TRUE(WaitUntil([&script]() { return !script.Messages(" | ").isEmpty(); }));
        EXPECT_EQ(script.Messages(" | "), QStringList{QStringLiteral("Error | Failed to operate on register: 0x00000200.")});
        EXPECT_EQ(Edit("editVal")->text(), QStringLiteral("0x00000011"));
        EXPECT_TRUE(Edit("editVal")->isEnabled());
    }
    board.QueueReply(EmulatorReply::Status(0xE1));
    DialogAnswers script;
    Click("btnWrite");
    ASSERT_TRUE(WaitUntil([&script]() { return !script.Messages(" | ").isEmpty(); }));
    EXPECT_EQ(script.Messages(" | "), QStringList{QStringLiteral("Error | Failed to operate on register: 0x00000200.")});
}

// While the unanswered read holds the serial line, both transfers are refused during the click, so
// the boxes are read without waiting.
TEST_F(RegEditorTest, TransfersRefusedByABusySerialLineAreReported)
{
    ASSERT_TRUE(ConnectSerialAndKeepBusy());
    Finish("editAddr", QStringLiteral("0x200"));
    DialogAnswers script;
    Click("btnRead");
    Click("btnWrite");
    const QString failed = QStringLiteral("Error | Failed to operate on register: 0x00000200.");
    EXPECT_EQ(script.Messages(" | "), (QStringList{failed, failed}));
    // A refused read must not leave the button locked as a pending one does.
    EXPECT_TRUE(Child<QPushButton>(QStringLiteral("btnRead"))->isEnabled());
    EXPECT_EQ(board.PacketCount(), 1);
}

// Checks how typed texts are parsed, how the step buttons wrap and how the two sliders limit each
// other, all without a link.
TEST_F(RegEditorTest, TextFieldsAndSteps)
{
    // Digits alone are decimal: 1000 is 0x3E8.
    Finish("editAddr", QStringLiteral("1000"));
    EXPECT_EQ(Edit("editAddr")->text(), QStringLiteral("0x000003E8"));
    {
        // A text that is no 32-bit number is refused with a warning naming the field; the last
        // number stays.
        DialogAnswers script;
        Finish("editAddr", QStringLiteral("nonsense"));
        EXPECT_EQ(Edit("editAddr")->text(), QStringLiteral("0x000003E8"));
        // This is 2 to the power of 32, one more than the largest value accepted.
        Finish("editAddr", QStringLiteral("0x100000000"));
        EXPECT_EQ(Edit("editAddr")->text(), QStringLiteral("0x000003E8"));
        Finish("editVal", QStringLiteral("zz"));
        // The value field has not been set in this test, so the number kept is its initial 0.
        EXPECT_EQ(Edit("editVal")->text(), QStringLiteral("0x00000000"));
        EXPECT_EQ(script.Messages(" | "),
                  (QStringList{QStringLiteral("Warning | Address: \"nonsense\" is not a whole number from 0 to 4294967295."),
                               QStringLiteral("Warning | Address: \"0x100000000\" is not a whole number from 0 to "
                                              "4294967295."),
                               QStringLiteral("Warning | Value: \"zz\" is not a whole number from 0 to 4294967295.")}));
    }
    Finish("editAddr", QStringLiteral("0"));
    EXPECT_EQ(Edit("editAddr")->text(), QStringLiteral("0x00000000"));
    // Stepping down from 0 wraps modulo 2^32 instead of stopping.
    Click("btnDownAddr");
    EXPECT_EQ(Edit("editAddr")->text(), QStringLiteral("0xFFFFFFFF"));
    Click("btnDownVal");
    EXPECT_EQ(Edit("editVal")->text(), QStringLiteral("0xFFFFFFFF"));
    // The bit boxes follow a step as well, up to the highest bit.
    EXPECT_TRUE(Child<QCheckBox>(QStringLiteral("regVal31"))->isChecked());
    Click("btnUpVal");
    EXPECT_EQ(Edit("editVal")->text(), QStringLiteral("0x00000000"));

    // The low slider drags the high one up, the high one the low one down.
    Child<QSlider>(QStringLiteral("sliderLsb"))->setValue(10);
    EXPECT_EQ(Child<QSlider>(QStringLiteral("sliderMsb"))->value(), 10);
    EXPECT_EQ(Edit("editMsb")->text(), QStringLiteral("10"));
    Child<QSlider>(QStringLiteral("sliderMsb"))->setValue(4);
    EXPECT_EQ(Child<QSlider>(QStringLiteral("sliderLsb"))->value(), 4);
    // A number beyond the last bit is limited to 31 without a warning, unlike a text that is no
    // number.
    Finish("editMsb", QStringLiteral("40"));
    EXPECT_EQ(Child<QSlider>(QStringLiteral("sliderMsb"))->value(), 31);
    EXPECT_EQ(Edit("editMsb")->text(), QStringLiteral("31"));
}

// One row of the arithmetic table: a field, the register's content and what is expected. Both
// steps start from value, not from each other's result.
struct FieldCase {
    int lsb;
    int msb;
    bool isSigned;
    quint32 value;
    const char *shown;   // the field's text for value
    quint32 afterUp;     // the register after one step up
    quint32 afterDown;   // the register after one step down from value
};

// Also run under each font set of the window tests.
TEST_F(RegEditorTest, TextsOfTheDialogsHaveTheRoomTheyNeed)
{
    // Applies to the whole application and is set before the dialog is built. The fixture's own
    // editor already exists by then, so a second one is created.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    TbxRegEditor fitted(nullptr);
    fitted.show();
    // Lets the pending show and layout events run, so that the widgets have their final sizes when
    // measured.
    QApplication::processEvents();
    // Joining the list makes a failure print each fault found; no faults give an empty text.
    EXPECT_EQ(TextFit::FormFaults(fitted).join(QLatin1Char('\n')).toStdString(), "");
}

// A step adds or subtracts 1 inside the field, wraps at its ends and leaves the other bits alone.
// For bits 3 .. 5 signed, 0x18 holds 011, which is 3; one step up gives 100, shown as -4, and the
// register becomes 0x20.
TEST_F(RegEditorTest, FieldArithmetic)
{
    // Mostly range ends. In 4 .. 7 unsigned, 0xF0 holds 15 and steps up to 0 without a carry into
    // bit 8. In a one-bit field up and down both flip the bit, so the two results are equal.
    const FieldCase cases[] = {
        {0, 31, false, 0x89ABCDEF, "2309737967", 0x89ABCDF0, 0x89ABCDEE},
        {0, 31, false, 0xFFFFFFFF, "4294967295", 0x00000000, 0xFFFFFFFE},
        {0, 31, false, 0x00000000, "0", 0x00000001, 0xFFFFFFFF},
        {0, 31, true, 0x80000000, "-2147483648", 0x80000001, 0x7FFFFFFF},
        {0, 31, true, 0x7FFFFFFF, "2147483647", 0x80000000, 0x7FFFFFFE},
        {4, 7, true, 0x000000F0, "-1", 0x00000000, 0x000000E0},
        {4, 7, false, 0x000000F0, "15", 0x00000000, 0x000000E0},
        {4, 7, false, 0x00000000, "0", 0x00000010, 0x000000F0},
        {4, 7, false, 0xA5A5A5A5, "10", 0xA5A5A5B5, 0xA5A5A595},
        {3, 5, true, 0x00000018, "3", 0x00000020, 0x00000010},
        {3, 5, true, 0x00000020, "-4", 0x00000028, 0x00000018},
        {8, 8, true, 0x00000100, "-1", 0x00000000, 0x00000000},
        {8, 8, false, 0xFFFFFEFF, "0", 0xFFFFFFFF, 0xFFFFFFFF},
        {31, 31, true, 0x80000000, "-1", 0x00000000, 0x00000000},
    };
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lsb << ".." << c.msb << (c.isSigned ? " signed " : " unsigned ")
                                        << std::hex << c.value);
        Field(c.lsb, c.msb, c.isSigned);
        const QString start = TbxRegEditor::HexText(c.value);
        // Only setText() here: the field's text must follow the register without editingFinished.
        Edit("editVal")->setText(start);
        EXPECT_EQ(Edit("editValue")->text(), QLatin1String(c.shown));
        Click("btnUp");
        EXPECT_EQ(Edit("editVal")->text(), TbxRegEditor::HexText(c.afterUp));
        // The step up has changed the register, so the start value is put back first.
        Edit("editVal")->setText(start);
        Click("btnDown");
        EXPECT_EQ(Edit("editVal")->text(), TbxRegEditor::HexText(c.afterDown));
    }

    // A typed field value is wrapped and applied without writing.
    Field(4, 7, true);
    Edit("editVal")->setText(QStringLiteral("0x0"));
    // -3 in four bits is 1101, which is D in bits 4 .. 7.
    Finish("editValue", QStringLiteral("-3"));
    EXPECT_EQ(Edit("editVal")->text(), QStringLiteral("0x000000D0"));
    // A signed four-bit field ends at 7. A number above the range becomes the lowest value, -8,
    // and is not reduced modulo 16, which would give -7.
    Finish("editValue", QStringLiteral("9"));
    EXPECT_EQ(Edit("editValue")->text(), QStringLiteral("-8"));
    EXPECT_EQ(Edit("editVal")->text(), QStringLiteral("0x00000080"));

    // In an unsigned field a typed negative number lies below the range: it wraps to the top.
    Field(4, 7, false);
    Finish("editValue", QStringLiteral("-3"));
    // 15 is the top of the range; reduction modulo 16 would have given 13.
    EXPECT_EQ(Edit("editValue")->text(), QStringLiteral("15"));
    EXPECT_EQ(Edit("editVal")->text(), QStringLiteral("0x000000F0"));
    Field(0, 31, false);
    Finish("editValue", QStringLiteral("-1"));
    EXPECT_EQ(Edit("editVal")->text(), QStringLiteral("0xFFFFFFFF"));

    // A field value or bit that is no whole number is refused naming its field; the register
    // and the bits stay.
    DialogAnswers script;
    // The field still shows the 4294967295 left by the -1 above. The last text has 20 digits and
    // does not fit in 64 bits; the empty one is refused too.
    for (const char *text : {"abc", "1.5", "", "99999999999999999999"}) {
        Finish("editValue", QString::fromLatin1(text));
        EXPECT_EQ(Edit("editValue")->text(), QStringLiteral("4294967295")) << text;
    }
    Finish("editLsb", QStringLiteral("x"));
    // Refused for its decimal point, although its value is whole.
    Finish("editMsb", QStringLiteral("31.0"));
    EXPECT_EQ(Edit("editLsb")->text(), QStringLiteral("0"));
    EXPECT_EQ(Edit("editMsb")->text(), QStringLiteral("31"));
    EXPECT_EQ(Edit("editVal")->text(), QStringLiteral("0xFFFFFFFF"));
    EXPECT_EQ(script.Messages(" | "),
              (QStringList{QStringLiteral("Warning | Field value: \"abc\" is not a whole number."),
                           QStringLiteral("Warning | Field value: \"1.5\" is not a whole number."),
                           QStringLiteral("Warning | Field value: \"\" is not a whole number."),
                           QStringLiteral("Warning | Field value: \"99999999999999999999\" is not a whole number."),
                           QStringLiteral("Warning | LSB: \"x\" is not a whole number."),
                           QStringLiteral("Warning | MSB: \"31.0\" is not a whole number.")}));
}

// Uses no fixture, since the part is created here without the shell.
TEST(RegEditorPartTest, PartCreatesTheEditorDockedAtTheTop)
{
    TbxRegEditorPart part;
    EXPECT_EQ(part.name, QStringLiteral("com.orb.app.regeditor"));
    EXPECT_EQ(part.title, QStringLiteral("Register Bar"));
    EXPECT_EQ(part.dockArea, 1);
    // Must come before the checks below, which use the widget it creates.
    ASSERT_TRUE(part.CreateWidget());
    EXPECT_NE(qobject_cast<TbxRegEditor *>(part.widget), nullptr);
    // Equal minimum and maximum fix the height, so docking cannot stretch the bar.
    EXPECT_EQ(part.widget->minimumHeight(), 120);
    EXPECT_EQ(part.widget->maximumHeight(), 120);
}

} // namespace
