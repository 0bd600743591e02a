/*
 * Checks how curve values become text, how such text is read back, and how the user picks the text
 * type. Items filled through the CurvesTable fixture go to TbxCurveText::Build or WriteCurveText,
 * and the result is compared with exact strings. The reader cases run text through Compact and
 * then Parse, while DialogAnswers supplies the button pressed and records the boxes shown. The
 * dialog cases queue their clicks in a DialogScript before Run. Log lines are shared between
 * cases, so tests that count them drain the log first.
 */
#include "CurvesFixture.h"
#include "DialogScript.h"
#include "FullDisk.h"
#include "TestLog.h"

#include "curves/TbxCurveText.h"
#include "curves/TbxValueTextLayout.h"
#include "curves/TbxValueTextReader.h"
#include "curves/TextTypeDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class CurveText : public CurvesTable
{
protected:
    // A failed build is reported without ending the test, so the caller still compares whatever
    // text came back. The default range of 4095 matches the [0,4095] range of the au16 items, so
    // their highest value becomes 1.0 as a float.
    QString Text(const std::vector<TbxRegItem *> &items, int type, double range = 4095, bool gamma = false)
    {
        QString text;
        EXPECT_TRUE(TbxCurveText::Build(items, type, range, gamma, text));
        return text;
    }

    // These helpers look the item up on each call instead of keeping a pointer. Fill(S16Four(),
    // ...) followed by Text({S16Four()}) therefore relies on both lookups reaching the same stored
    // values.
    TbxRegItem *S8Four() { return Item(QStringLiteral("TEXT_S"), QStringLiteral("as8Four")); }
    TbxRegItem *S16Four() { return Item(QStringLiteral("TEXT_S"), QStringLiteral("as16Four")); }
    TbxRegItem *S16Twenty() { return Item(QStringLiteral("TEXT_S"), QStringLiteral("as16Twenty")); }
    TbxRegItem *U16Sixteen() { return Item(QStringLiteral("TEXT_S"), QStringLiteral("au16Sixteen")); }
    TbxRegItem *U16Many() { return Item(QStringLiteral("TEXT_S"), QStringLiteral("au16Many")); }
};

TEST_F(CurveText, ItemsAsGoldenText)
{
    Fill(S16Four(), {0, 100, 200, -1});
    // Four values fit on one line, which has no padding, and here a signed -1 stays "-1".
    EXPECT_EQ(Text({S16Four()}, TbxCurveText::SAVE_DEC), QStringLiteral("0,100,200,-1"));

    std::vector<double> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back(i * 10);
    // The same -1 as above, now in an item long enough for the padded layout, where it is written
    // as 65535.
    twenty[19] = -1;
    Fill(S16Twenty(), twenty);
    // Twenty values exceed the 16 of a single line, so the text breaks after the 16th value (150)
    // and each number is padded to five columns. The comma stays at the end of the broken row.
    EXPECT_EQ(Text({S16Twenty()}, TbxCurveText::SAVE_DEC),
              QStringLiteral("    0,   10,   20,   30,   40,   50,   60,   70,   80,   90,  100,  110,  120,  130,"
                             "  140,  150,\n  160,  170,  180,65535"));

    std::vector<double> sixteen(16, 7);
    sixteen[15] = 4095;
    Fill(U16Sixteen(), sixteen);
    EXPECT_EQ(Text({U16Sixteen()}, TbxCurveText::SAVE_DEC),
              QStringLiteral("7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,4095"));
    // Field 15 counts from zero, so this is the last of the sixteen values: 4095 / 4095 =
    // 1.000000.
    EXPECT_EQ(Text({U16Sixteen()}, TbxCurveText::SAVE_FLOAT).section(QLatin1Char(','), 15), QStringLiteral("1.000000"));
    // Two items are joined by a comma and a blank line. On one line a negative 16-bit value is
    // written in hex with 32 bits, so -1 gives 0xFFFFFFFF and not 0xFFFF.
    EXPECT_EQ(Text({S16Four(), U16Sixteen()}, TbxCurveText::SAVE_HEX),
              QStringLiteral("0x0,0x64,0xC8,0xFFFFFFFF,\n\n0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0xFFF"));

    Fill(S8Four(), {-5, 1, 2, 3});
    // The 8-bit value is widened to 32 bits as well: 2^32 - 5 is 0xFFFFFFFB.
    EXPECT_EQ(Text({S8Four()}, TbxCurveText::SAVE_HEX), QStringLiteral("0xFFFFFFFB,0x1,0x2,0x3"));
}

TEST_F(CurveText, LongItemsAndTheGammaChart)
{
    std::vector<double> many(1024);
    for (int i = 0; i < 1024; ++i)
        many[size_t(i)] = i;
    // Puts the top of the range near the front, where the padded, one-line and float checks below
    // can each see it among the first few values.
    many[1] = 4095;
    Fill(U16Many(), many);
    const QString lines = Text({U16Many()}, TbxCurveText::SAVE_DEC);
    const QStringList rows = lines.split(QLatin1Char('\n'));
    // From 1000 values on a row holds 32, so 1024 values give 1024 / 32 = 32 rows. This must stop
    // the test on failure, because rows[31] is indexed next.
    ASSERT_EQ(rows.size(), 32);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("    0, 4095,    2,")));
    EXPECT_EQ(rows[31].count(QLatin1Char(',')), 31) << "no comma after the last value";
    EXPECT_TRUE(rows[31].endsWith(QStringLiteral(" 1023")));

    // With the gamma flag the same 1024 values go on one line without padding, whatever their
    // count.
    const QString gamma = Text({U16Many()}, TbxCurveText::SAVE_DEC, 4095, true);
    EXPECT_FALSE(gamma.contains(QLatin1Char('\n')));
    EXPECT_TRUE(gamma.startsWith(QStringLiteral("0,4095,2,3,")));

    const QString floats = Text({U16Many()}, TbxCurveText::SAVE_FLOAT);
    // Padded floats are ten columns wide. The third value is 2 / 4095 = 0.000488.
    EXPECT_TRUE(floats.startsWith(QStringLiteral("  0.000000,  1.000000,  0.000488,"))) << floats.left(40).toStdString();
    // No quotient exists for a range of 0, so each value is left out without padding and just the
    // commas remain.
    const QString empty = Text({U16Many()}, TbxCurveText::SAVE_FLOAT, 0);
    EXPECT_TRUE(empty.startsWith(QStringLiteral(",,,"))) << "a y range of 0 writes empty values";
}

// One call of FormatCurveValue and the text it has to return, for a y range of 4095.
struct FormatCase
{
    double value;
    // True asks for the bare number, false for the fixed-width form used in rows.
    bool oneLine;
    TbxComm::TbxDataTypeE type;
    // 0 writes the share of the range, 1 decimal and 2 hex.
    int saveType;
    const char *text;
};

TEST(CurveTextFormat, ValuesByTypeAndLayout)
{
    // The rows pin the conversions that are easy to break. Halves round away from zero, so 2.5
    // gives 3 and -2.5 gives -3. A value too big for its type wraps: 300 as a BOOL is 300 - 256 =
    // 44. In the padded form a 16-bit -1 becomes 65535 or 0xFFFF, while an 8-bit -5 keeps its sign
    // in decimal and 32 bits in hex.
    const FormatCase cases[] = {
        {-5, true, TbxComm::TBX_TYPE_S8, 2, "0xFFFFFFFB"},
        {-5, false, TbxComm::TBX_TYPE_S8, 2, "0xFFFFFFFB"},
        {-5, false, TbxComm::TBX_TYPE_S8, 1, " -5"},
        {-1, false, TbxComm::TBX_TYPE_S16, 1, "65535"},
        {-1, false, TbxComm::TBX_TYPE_S16, 2, "0xFFFF"},
        {2.5, false, TbxComm::TBX_TYPE_U8, 1, "  3"},
        {-2.5, true, TbxComm::TBX_TYPE_S32, 1, "-3"},
        {4294967295.0, false, TbxComm::TBX_TYPE_U32, 2, "0xFFFFFFFF"},
        {300, false, TbxComm::TBX_TYPE_BOOL, 1, " 44"},
        {4095, true, TbxComm::TBX_TYPE_U16, 0, "1.000000"},
        {4095, false, TbxComm::TBX_TYPE_U16, 0, "  1.000000"},
    };
    // The value and expected text are added to the failure message, since the line number is the
    // same for each row.
    for (const FormatCase &c : cases)
        EXPECT_EQ(TbxCurveText::FormatCurveValue(c.value, 4095, c.oneLine, c.type, c.saveType), QLatin1String(c.text))
            << c.value << " " << c.text;
    // A zero range gives an empty string instead of a division by zero.
    EXPECT_EQ(TbxCurveText::FormatCurveValue(4095, 0, true, TbxComm::TBX_TYPE_U16, 0), QString());
    // These are the edges of the row rule: 16 values still fill a single row, 17 to 999 break into
    // rows of 16, and 1000 switches to rows of 32.
    EXPECT_EQ(TbxValueTextLayout::ValuesPerLine(16), 16);
    EXPECT_EQ(TbxValueTextLayout::ValuesPerLine(17), 16);
    EXPECT_EQ(TbxValueTextLayout::ValuesPerLine(999), 16);
    EXPECT_EQ(TbxValueTextLayout::ValuesPerLine(1000), 32);
}

// One case of the shared value-text reader.
struct ReadCase
{
    const char *text;
    // How many values the caller wants; a different number of pieces in the text raises the
    // question.
    int count;
    // Factor for pieces written as reals: "0.5" with 4095 gives 2047.5.
    double scale;
    // The button pressed if the question appears. It has no effect on cases that show no question.
    QMessageBox::StandardButton answer;
    bool accepted;
    // Expected output. For refused text it is empty, even where good pieces come before the bad
    // one, as in "1,,3" answered with No.
    std::vector<double> values;
    // The question, the invalid-string box, or no box.
    enum Box { NO_BOX, QUESTION, INVALID } box;
    // Number of "value is null" lines logged, one for each empty piece that is reached.
    int nullLogs;
};

TEST(ValueTextReader, CurveTextPieces)
{
    // Whole numbers must fit 32 bits: 0x100000000 is 2^32, one too many. Spaces, tabs, line ends
    // and one trailing comma do no harm. After Yes an empty piece counts as 0, but the result is
    // not forced to the wanted count: "1,2" for three values stays at two, and "1,2,3,4" ends in 0
    // instead of 4.
    const ReadCase cases[] = {
        {"0x1F", 1, 1, QMessageBox::No, true, {31}, ReadCase::NO_BOX, 0},
        {"7", 1, 1, QMessageBox::No, true, {7}, ReadCase::NO_BOX, 0},
        {"0.5", 1, 4095, QMessageBox::No, true, {2047.5}, ReadCase::NO_BOX, 0},
        {"1.000000,0", 2, 4095, QMessageBox::No, true, {4095, 0}, ReadCase::NO_BOX, 0},
        {"-3", 1, 1, QMessageBox::No, false, {}, ReadCase::INVALID, 0},
        {"1e3", 1, 1, QMessageBox::No, false, {}, ReadCase::INVALID, 0},
        // Pieces a pattern takes that are still no number the value can hold.
        {"-0x1F", 1, 1, QMessageBox::No, false, {}, ReadCase::INVALID, 0},
        {"0x1F+2", 1, 1, QMessageBox::No, false, {}, ReadCase::INVALID, 0},
        {"99999999999", 1, 1, QMessageBox::No, false, {}, ReadCase::INVALID, 0},
        {"0x100000000", 1, 1, QMessageBox::No, false, {}, ReadCase::INVALID, 0},
        {"abc", 1, 1, QMessageBox::No, false, {}, ReadCase::INVALID, 0},
        {"nan", 1, 1, QMessageBox::No, false, {}, ReadCase::INVALID, 0},
        {"inf", 1, 1, QMessageBox::No, false, {}, ReadCase::INVALID, 0},
        {"12abc", 1, 1, QMessageBox::No, false, {}, ReadCase::INVALID, 0},
        {"0x", 1, 1, QMessageBox::No, false, {}, ReadCase::INVALID, 0},
        {"0.5abc", 1, 1, QMessageBox::No, false, {}, ReadCase::INVALID, 0},
        {"1.5e999", 1, 1, QMessageBox::No, false, {}, ReadCase::INVALID, 0},
        {" 1,\r\n 2,\t3,", 3, 1, QMessageBox::No, true, {1, 2, 3}, ReadCase::NO_BOX, 0},
        {"1,,3", 3, 1, QMessageBox::Yes, true, {1, 0, 3}, ReadCase::QUESTION, 1},
        {"1,,3", 3, 1, QMessageBox::No, false, {}, ReadCase::QUESTION, 1},
        {"1,2,3,4", 3, 1, QMessageBox::Yes, true, {1, 2, 3, 0}, ReadCase::QUESTION, 0},
        {"1,2", 3, 1, QMessageBox::Yes, true, {1, 2}, ReadCase::QUESTION, 0},
        {" \r\n  \n", 2, 1, QMessageBox::Yes, true, {0, 0}, ReadCase::QUESTION, 2},
        {"  \n", 1, 1, QMessageBox::No, false, {}, ReadCase::QUESTION, 1},
    };
    for (const ReadCase &c : cases) {
        // Created anew for each case, so the box list compared below belongs to this text alone.
        DialogAnswers answers;
        answers.button = c.answer;
        // Drops lines logged by earlier cases, which would otherwise be counted at the end of this
        // one.
        DrainLog();
        TbxValueTextRules rules;
        // A local copy lets the lambda hold the number itself. Its index argument is ignored
        // because the values of one case share a scale.
        const double scale = c.scale;
        rules.scale = [scale](int) { return scale; };
        std::vector<double> out;
        // Compact has to come first: it removes the white space that texts such as " 1,\r\n
        // 2,\t3," carry between their pieces.
        const bool accepted = TbxValueTextReader::Parse(TbxValueTextReader::Compact(QLatin1String(c.text)), c.count,
                                                        rules, out);
        EXPECT_EQ(accepted, c.accepted) << c.text;
        EXPECT_EQ(out, c.values) << c.text;
        const QStringList boxes = answers.Messages();
        switch (c.box) {
        case ReadCase::NO_BOX:
            EXPECT_TRUE(boxes.isEmpty()) << c.text;
            break;
        case ReadCase::QUESTION:
            // Too few pieces, too many and empty ones lead to this same question.
            EXPECT_EQ(boxes, QStringList(QStringLiteral("ERROR: The imported file's number count is not match with "
                                                        "exported file, Do you want to continue?")))
                << c.text;
            // With No as the default, a stray Enter refuses the text instead of accepting zeros.
            EXPECT_EQ(answers.Boxes()[0].defaultButton, QMessageBox::No);
            break;
        case ReadCase::INVALID:
            // The box quotes the piece after compacting. It can be compared with the case's own
            // text because the invalid cases are single pieces without white space.
            EXPECT_EQ(boxes, QStringList(QStringLiteral("ERROR: The text file contains invalid string:%1 \n")
                                             .arg(QLatin1String(c.text))))
                << c.text;
            EXPECT_EQ(answers.Boxes()[0].icon, QMessageBox::Critical);
            break;
        }
        EXPECT_EQ(DrainLog().filter(QStringLiteral("value is null")).size(), c.nullLogs) << c.text;
    }
}

TEST(ValueTextReader, RulesOfOtherViews)
{
    DialogAnswers answers;
    DrainLog();
    TbxValueTextRules rules;
    // With reals switched off, "1" still passes and "0.5" is reported as invalid.
    rules.acceptReals = false;
    // The %1 of this text takes the refused piece, and the one in nullValueLog takes the position
    // of the empty value.
    rules.invalidText = QStringLiteral("Bad value %1");
    rules.nullValueLog = QStringLiteral("Empty value %1");
    // Called with the zero-based index of the value, so 0.5 becomes 5 in the first place and 50 in
    // the second.
    rules.scale = [](int index) { return index == 0 ? 10.0 : 100.0; };
    std::vector<double> out;
    EXPECT_FALSE(TbxValueTextReader::Parse(QStringLiteral("1,0.5"), 2, rules, out));
    EXPECT_EQ(answers.Messages(), QStringList(QStringLiteral("ERROR: Bad value 0.5")));
    rules.acceptReals = true;
    // Starts from an empty vector, so the comparison sees the values of the next call alone.
    out.clear();
    EXPECT_TRUE(TbxValueTextReader::Parse(QStringLiteral("0.5,0.5"), 2, rules, out));
    EXPECT_EQ(out, (std::vector<double>{5, 50})) << "each value has its own scale";
    // The empty first piece of ",1" raises the count question, and the parse succeeds only when it
    // is answered with Yes.
    answers.button = QMessageBox::Yes;
    out.clear();
    EXPECT_TRUE(TbxValueTextReader::Parse(QStringLiteral(",1"), 2, rules, out));
    // The position in the log counts from one: index 0 is written as 1. Comparing the whole list
    // also shows that the two parses before it logged nothing.
    EXPECT_EQ(DrainLog(), QStringList(QStringLiteral("Empty value 1")));

    QString piece;
    // Fields count from zero. The return value separates a field that is present but empty (index
    // 1, true) from one past the end (index 3, false).
    EXPECT_TRUE(TbxValueTextReader::SplitField(piece, QStringLiteral("a,,c"), 1, QLatin1Char(',')));
    EXPECT_TRUE(piece.isEmpty());
    EXPECT_TRUE(TbxValueTextReader::SplitField(piece, QStringLiteral("a,,c"), 2, QLatin1Char(',')));
    EXPECT_EQ(piece, QStringLiteral("c"));
    EXPECT_FALSE(TbxValueTextReader::SplitField(piece, QStringLiteral("a,,c"), 3, QLatin1Char(',')));
}

TEST_F(CurveText, WriteAndReadAFile)
{
    Fill(S16Four(), {0, 100, 200, 300});
    const QString path = dir.filePath(QStringLiteral("curve.txt"));
    {
        // The inner block destroys these answers before the DialogScript below is created, so the
        // two do not exist at the same time.
        DialogAnswers answers;
        ASSERT_TRUE(TbxCurveText::WriteCurveText(path, TbxCurveText::SAVE_DEC, {S16Four()}, 4095, false));
        EXPECT_TRUE(answers.Messages().isEmpty());
        EXPECT_FALSE(TbxCurveText::WriteCurveText(QString(), TbxCurveText::SAVE_DEC, {S16Four()}, 4095, false));
        EXPECT_TRUE(answers.Messages().isEmpty()) << "an empty path fails silently";
    }
    // The file holds exactly the built text, with no line end added.
    EXPECT_EQ(ReadFile(path), QByteArray("0,100,200,300"));

    DialogScript script;
    // Queues the path that the open dialog will return, so it must come before the import.
    script.File(path);
    std::vector<double> out;
    // Whole numbers are taken as they are: 100 comes back as 100 although the range is 4095. Only
    // reals are multiplied by the range.
    EXPECT_TRUE(TbxCurveText::ImportCurveText(4, 4095, out));
    EXPECT_EQ(out, (std::vector<double>{0, 100, 200, 300}));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Requests()[0].acceptMode, QFileDialog::AcceptOpen);
}

TEST_F(CurveText, FailedWritesKeepTheOldFile)
{
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    // Closing flushes "old" to disk, so the later comparison reads real file contents.
    old.close();

    DialogAnswers answers;
    // An item that was never loaded from a table has no definition. It stands second in the list,
    // so the export fails after a good item has already been handled.
    TbxRegItem undefined;
    EXPECT_FALSE(TbxCurveText::WriteCurveText(path, TbxCurveText::SAVE_DEC, {S16Four(), &undefined}, 4095, false));
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].title, QStringLiteral("ERROR"));
    EXPECT_TRUE(answers.Boxes()[0].text.contains(QStringLiteral("no definition")));
    EXPECT_EQ(ReadFile(path), QByteArray("old")) << "a stopped export leaves no partial file";

    // The folder "none" does not exist, so the file cannot be created there.
    EXPECT_FALSE(TbxCurveText::WriteCurveText(dir.filePath(QStringLiteral("none/x.txt")), 1, {S16Four()}, 4095, false));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("ERROR: Cannot save curve data to the selected file!"));

    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    // The file must be placed before Fill, which uses up the room it needs.
    const QString kept = disk.Place(QStringLiteral("c.txt"), "kept");
    ASSERT_TRUE(disk.Fill());
    // The 1024 padded values make about 6 KB of text, much more than the four bytes already in the
    // file.
    EXPECT_FALSE(TbxCurveText::WriteCurveText(kept, 1, {U16Many()}, 4095, false));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("ERROR: Cannot save curve data to the selected file!"));
    EXPECT_EQ(disk.Read(QStringLiteral("c.txt")), QByteArray("kept"));
}

TEST_F(CurveText, ReadFailures)
{
    DialogAnswers answers;
    std::vector<double> out;
    // An empty path stands for a cancelled file dialog.
    answers.File(QString());
    EXPECT_FALSE(TbxCurveText::ImportCurveText(3, 1, out));
    EXPECT_TRUE(answers.Messages().isEmpty()) << "a cancelled dialog ends silently";
    EXPECT_EQ(TbxDialogSeam::Requests()[0].filter, QStringLiteral("Text File (*.txt)"));

    answers.File(dir.filePath(QStringLiteral("missing.txt")));
    EXPECT_FALSE(TbxCurveText::ImportCurveText(3, 1, out));
    // The whole list is compared, so this also proves that the cancelled import before it added no
    // box.
    EXPECT_EQ(answers.Messages(),
              QStringList(QStringLiteral("ERROR: Cannot open the text file!\nFile: ") + dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_TRUE(out.empty());
}

// Works the save-type dialog: checks a choice (none: the default) and presses a button.
void Choose(QDialog *dialog, const char *choice, const char *button)
{
    // Without a choice the button that InitDialog checked stays selected. The names must match the
    // dialog's object names, as findChild returns null for an unknown one and the result is used
    // directly.
    if (choice)
        dialog->findChild<QRadioButton *>(QLatin1String(choice))->setChecked(true);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

// Walks the dialog through its three set-ups and its three ways of being refused. Options such as
// floatEnabled are set before InitDialog, which arranges the buttons from them.
TEST(TextTypeDialog, Choices)
{
    {
        TextTypeDlg dialog;
        dialog.InitDialog();
        EXPECT_EQ(dialog.objectName(), QStringLiteral("TextTypeDlg"));
        EXPECT_EQ(dialog.size(), QSize(260, 190));
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("rbFloat"))->isChecked());
        DialogScript script;
        // Queued before Run, because Run returns only once the dialog has been answered.
        script.Dialog([](QDialog *d) { Choose(d, nullptr, "btnOk"); });
        EXPECT_TRUE(dialog.Run());
        EXPECT_EQ(dialog.saveType, 0);
    }
    {
        TextTypeDlg dialog;
        dialog.floatEnabled = false;
        dialog.InitDialog();
        // The dialog is not on screen yet, so isVisible would be false for the other buttons too;
        // isHidden tells an explicit hide apart.
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("rbFloat"))->isHidden());
        // With the float choice gone the default moves to the next button, and OK then gives 1
        // instead of 0.
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("rbDecOrDebug"))->isChecked());
        DialogScript script;
        script.Dialog([](QDialog *d) { Choose(d, nullptr, "btnOk"); });
        EXPECT_TRUE(dialog.Run());
        EXPECT_EQ(dialog.saveType, 1);
    }
    {
        TextTypeDlg dialog;
        // This mode reuses the decimal and hex buttons under other names and hides the float one.
        // The numbers stay tied to the buttons, so the second name gives 2.
        dialog.is3DNRXMode = true;
        dialog.InitDialog();
        auto *debug = dialog.findChild<QRadioButton *>(QStringLiteral("rbDecOrDebug"));
        auto *structure = dialog.findChild<QRadioButton *>(QStringLiteral("rbHexOrStruct"));
        EXPECT_EQ(debug->text(), QStringLiteral("3DNRX_DEBUG_TYPE"));
        EXPECT_TRUE(debug->isChecked());
        EXPECT_EQ(structure->text(), QStringLiteral("3DNRX_STRUCT_TYPE"));
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("rbFloat"))->isHidden());
        DialogScript script;
        script.Dialog([](QDialog *d) { Choose(d, "rbHexOrStruct", "btnOk"); });
        EXPECT_TRUE(dialog.Run());
        EXPECT_EQ(dialog.saveType, 2);
    }
    // Each way out must make Run return false and leave saveType at -1. The cancel case checks a
    // button first, to show that a choice made before cancelling is dropped.
    for (const char *how : {"cancel", "escape", "close"}) {
        TextTypeDlg dialog;
        dialog.InitDialog();
        DialogScript script;
        script.Dialog([how](QDialog *d) {
            const QString kind = QLatin1String(how);
            if (kind == QLatin1String("cancel"))
                Choose(d, "rbHexOrStruct", "btnCancel");
            else if (kind == QLatin1String("escape"))
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
        });
        EXPECT_FALSE(dialog.Run()) << how;
        EXPECT_EQ(dialog.saveType, -1) << how;
    }
}

} // namespace
