/*
 * Checks how data sets are exported to and imported from the two text forms, and how a layout is
 * turned into a C initialiser. Tests write a text, import it through a model of the loaded layout
 * and compare the items, the error text and any dialogs raised. A data set number picks one set,
 * while -1 stands for a whole file with header, count and sections. A recurring rule is that a
 * refused import leaves the model as it was and a failed export leaves the old file. Two expected
 * texts come from data files, so a change of the format has to be made there too.
 */
#include "FullDisk.h"
#include "NgFixture.h"

#include "regview/TbxRegViewDefs.h"

#include <string>

namespace {

class NgText : public NgTable
{
protected:
    // The table has to exist before the layout is loaded, since the layout's models bind to its
    // groups.
    void SetUp() override
    {
        NgTable::SetUp();
        ASSERT_TRUE(LoadLayout()) << layout->errorText.toStdString();
        TbxDialogSeam::SetResponder(AnswerAll(QString()));
    }

    QString File(const QString &name) const { return dir.filePath(name); }

    // The worked example: data set 0 with threshold 100, u8X 1, u8Y 2, au8Z 7, 8, 9.
    void WorkedExample()
    {
        SetCount(2);
        SetDataSet(0, 100, 1, 2, {7, 8, 9});
        SetDataSet(1, 200, 3, 0, {4, 5, 6});
    }

    // Filled by imports and exports and kept between calls, so a test that compares it after a
    // success has to clear it first.
    QString error;
};

TEST_F(NgText, OneDataSetIsWrittenByteForByteAndReadBack)
{
    WorkedExample();
    struct Golden {
        // kind goes into the export, while recognised is what the import has to find out from the
        // text alone, as it is not told the form.
        int kind;
        const char *file;
        TbxNgTextKind recognised;
    };
    for (const Golden &g : {Golden{1, "dataset0_debug.txt", TBX_NG_TEXT_IQ_DEBUG},
                            Golden{2, "dataset0_struct.txt", TBX_NG_TEXT_STRUCT}}) {
        const QString path = File(QString::fromLatin1(g.file));
        ASSERT_TRUE(Auto()->ExportFile(path, error, 0, g.kind)) << error.toStdString();
        // Compared as bytes, so line ends and padding count too.
        EXPECT_EQ(NgReadFile(path), NgReadFile(NgDataPath(QString::fromLatin1(g.file)))) << g.file;

        // Back into data set 0 and into data set 1, from the LF and from the CR LF form.
        QByteArray crlf = NgReadFile(path);
        // The text can hold both kinds of line end, so all become LF first. Replacing LF at once
        // would turn an existing CR LF into CR CR LF.
        crlf.replace("\r\n", "\n").replace("\n", "\r\n");
        ASSERT_TRUE(NgWriteFile(File(QStringLiteral("crlf.txt")), crlf));
        for (const QString &source : {path, File(QStringLiteral("crlf.txt"))}) {
            // The values are cleared but the thresholds stay 100 and 200, so what is found
            // afterwards must be the file's values and the model's own thresholds.
            SetDataSet(0, 100, 0, 0, {0, 0, 0});
            SetDataSet(1, 200, 0, 0, {0, 0, 0});
            ASSERT_TRUE(Auto()->ImportFile(source, error, 0)) << g.file << error.toStdString();
            EXPECT_EQ(Auto()->textKind, g.recognised);
            // The file was exported from data set 0; the argument, not the text, decides where it
            // goes.
            ASSERT_TRUE(Auto()->ImportFile(source, error, 1)) << g.file << error.toStdString();
            for (int n = 0; n < 2; ++n) {
                const QString set = QStringLiteral("astP[%1].").arg(n);
                EXPECT_EQ(Item("G", set + "stA.u8X")->GetValue(0), 1.0) << g.file << n;
                EXPECT_EQ(Item("G", set + "stA.u8Y")->GetValue(0), 2.0) << g.file << n;
                EXPECT_EQ(NgValues(Item("G", set + "stB.au8Z")), (std::vector<double>{7, 8, 9})) << g.file << n;
            }
            EXPECT_EQ(Isos(2), (std::vector<double>{100, 200})) << "a one-data-set import keeps the thresholds";
        }
    }
}

// The round-trip page: a model of up to 8 data sets with a signed, a float and an unsigned member.
class NgRoundTrip : public NgText
{
protected:
    // Calls the table's SetUp and skips NgText's, which would load the layout of the default page
    // instead of the round-trip page.
    void SetUp() override
    {
        NgTable::SetUp();
        rtPage = manager->QueryPage(QStringLiteral("3DNRX Round Trip"));
        ASSERT_NE(rtPage, nullptr);
        ASSERT_TRUE(LoadLayout(rtPage)) << layout->errorText.toStdString();
        TbxDialogSeam::SetResponder(AnswerAll(QString()));
    }

    TbxRegItem *Rt(const QString &name) const { return rtPage->GetGroup(QStringLiteral("RG"))->QueryItem(name); }

    // One data set: iso is element n of the shared array au32ISO, the other three are the members
    // s32Big, fGain and u32Big of astQ[n].
    struct Row {
        double iso, big, gain, ubig;
    };

    // Sets the count to the number of rows and then the rows themselves. Data sets past the last
    // row keep their old values, so a test that needs them cleared has to pass rows for them.
    void Fill(const std::vector<Row> &rows)
    {
        Rt(QStringLiteral("u32ParamNum"))->SetValue(double(rows.size()), 0, false);
        for (size_t n = 0; n < rows.size(); ++n) {
            const QString set = QStringLiteral("astQ[%1].").arg(n);
            Rt(QStringLiteral("au32ISO"))->SetValue(rows[n].iso, int(n), false);
            Rt(set + "s32Big")->SetValue(rows[n].big, 0, false);
            Rt(set + "fGain")->SetValue(rows[n].gain, 0, false);
            Rt(set + "u32Big")->SetValue(rows[n].ubig, 0, false);
        }
    }

    // The caller gives the number of rows; the model's own count is not consulted and has to be
    // checked apart.
    std::vector<Row> Read(int count) const
    {
        std::vector<Row> rows;
        for (int n = 0; n < count; ++n) {
            const QString set = QStringLiteral("astQ[%1].").arg(n);
            rows.push_back({Rt(QStringLiteral("au32ISO"))->GetValue(quint32(n)), Rt(set + "s32Big")->GetValue(0),
                            Rt(set + "fGain")->GetValue(0), Rt(set + "u32Big")->GetValue(0)});
        }
        return rows;
    }

    // A size mismatch leaves only this helper, before the loop could run past the shorter vector;
    // the calling test goes on.
    void ExpectRows(const std::vector<Row> &actual, const std::vector<Row> &expected, const char *what)
    {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (size_t n = 0; n < actual.size(); ++n) {
            EXPECT_EQ(actual[n].iso, expected[n].iso) << what << n;
            EXPECT_EQ(actual[n].big, expected[n].big) << what << n;
            EXPECT_EQ(actual[n].gain, expected[n].gain) << what << n;
            EXPECT_EQ(actual[n].ubig, expected[n].ubig) << what << n;
        }
    }

    TbxRegPage *rtPage = nullptr;
    // Picked to strain the text form: the smallest signed and largest unsigned 32-bit values, a
    // threshold of 0, and fractions that are compared exactly, so 0.1 and -2.5e-7 must survive
    // with enough digits.
    const std::vector<Row> rows = {{0, -2147483648.0, 0.1, 4294967295.0},
                                   {100, 1234567, -2.5e-7, 1000000},
                                   {3276800, -3, 123456.789, 0}};
};

TEST_F(NgRoundTrip, ExportThenImportChangesNothing)
{
    for (int kind : {1, 2}) {
        Fill(rows);
        const QString path = File(QStringLiteral("all%1.txt").arg(kind));
        ASSERT_TRUE(layout->GetModel(0)->ExportFile(path, error, -1, kind)) << error.toStdString();
        const QByteArray text = NgReadFile(path);
        EXPECT_TRUE(text.contains(";ISO 0\n")) << "a threshold 0 keeps its own section";
        // Looks for the plain digits; a six-digit notation would give 1.23457e+06 and lose the
        // last one.
        EXPECT_TRUE(text.contains("1234567")) << text.toStdString();
        EXPECT_TRUE(text.contains("4294967295")) << text.toStdString();

        // One row more than the file holds and no value in common, so the import has to bring the
        // count down from 4 to 3 as well as fill in the values.
        Fill({{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}});
        ASSERT_TRUE(layout->GetModel(0)->ImportFile(path, error, -1)) << kind << error.toStdString();
        EXPECT_EQ(layout->GetModel(0)->GetDataSetCount(), 3);
        ExpectRows(Read(3), rows, kind == 1 ? "iq debug" : "struct");

        // One data set, whose labels hold "ISO", "Manual" and "3DNR".
        const QString one = File(QStringLiteral("one%1.txt").arg(kind));
        ASSERT_TRUE(layout->GetModel(0)->ExportFile(one, error, 1, kind)) << error.toStdString();
        // Only the members of data set 1 are cleared. Its threshold stays at 100, because
        // importing a single data set does not restore it.
        Fill({rows[0], {100, 0, 0, 0}, rows[2]});
        ASSERT_TRUE(layout->GetModel(0)->ImportFile(one, error, 1)) << kind << error.toStdString();
        ExpectRows(Read(3), rows, "one data set");
    }
}

TEST_F(NgRoundTrip, StructValuesReadHexadecimalAndFractions)
{
    // Gives data set 2 the values -3 and 123456.789, so that 31 and 1.5 can only come from the
    // text.
    Fill(rows);
    // The block names astQ[0] but is imported into data set 2; 0x1F has to arrive as 31.
    ASSERT_TRUE(NgWriteFile(File(QStringLiteral("v.txt")),
                            ".astQ[0] = {\n    .s32Big = 0x1F, .fGain = 1.5, .u32Big = -7}\n}\n"));
    ASSERT_TRUE(layout->GetModel(0)->ImportFile(File(QStringLiteral("v.txt")), error, 2)) << error.toStdString();
    EXPECT_EQ(Rt(QStringLiteral("astQ[2].s32Big"))->GetValue(0), 31.0);
    EXPECT_EQ(Rt(QStringLiteral("astQ[2].fGain"))->GetValue(0), 1.5);
}

TEST_F(NgText, WholeFileImportsCheckHeaderCountAndSections)
{
    // One complete section that fits the model: threshold 300, u8X 5, u8Y 1 and the three table
    // values. It mixes LF and CR LF on purpose, as both have to be read.
    const QByteArray section = ";ISO 300\n3DnrParam_ISO_0th = \\\nStrength |5    |Mode |1    |\r\n"
                               "Table    |1    |2    |3    |\r\n";
    // error is the first line of the message only, and count is looked at only when ok is true.
    struct Case {
        const char *name;
        QByteArray text;
        bool ok;
        const char *error;
        int count;
    };
    // The announced count must be a number from 0 to 16 and acts as a lower bound. Two announced
    // with one section present is refused; one announced with two present is accepted and gives
    // two data sets. That accepted case also shows that the header is matched without regard to
    // case. The text of the last case stops after an opening quote, which is how an export without
    // data sets ends.
    const std::vector<Case> cases = {
        {"empty", "", false, "The file format error.", 0},
        {"other kind", "[static_threednr_other]\n", false, "The file format error.", 0},
        {"no count line", "[static_threednr_iq_debug_type]\n", false, "Read 'ThreeDNRCount' error.", 0},
        {"count 17", "[static_threednr_iq_debug_type]\nThreeDNRCount            = \"17\"\n", false,
         "ThreeDNRCount out of range[0-16]", 0},
        {"negative count", "[static_threednr_iq_debug_type]\nThreeDNRCount = \"-1\"\n", false,
         "ThreeDNRCount out of range[0-16]", 0},
        {"count no number", "[static_threednr_iq_debug_type]\nThreeDNRCount = \"x\"\n", false,
         "ThreeDNRCount out of range[0-16]", 0},
        {"fewer sections", "[static_threednr_iq_debug_type]\nThreeDNRCount=\"2\"\n" + section, false,
         "Resolve ISO failed.", 0},
        {"no 3DnrParam line", "[static_threednr_iq_debug_type]\nThreeDNRCount=\"1\"\n;ISO 5\n", false,
         "The file format error.", 0},
        {"more sections", "[STATIC_THREEDNR_IQ_DEBUG_TYPE]\r\nThreeDNRCount = \"1\"\r\n" + section + section, true, "",
         2},
        {"table that does not fit", "[static_threednr_iq_debug_type]\nThreeDNRCount=\"1\"\n;ISO 1\nx\nStrength |5\n",
         false, "The file format isn't matched with the UI.", 0},
        {"no data sets", "[static_threednr_struct_type]\nThreeDNRCount            = \"0\"\nIsoThresh                = \"",
         true, "", 0},
    };
    for (const Case &c : cases) {
        // None of the accepted cases yields 7, so a count of 0 or 2 afterwards must have been set
        // by the import.
        SetCount(7);
        // An accepted import is expected to leave this empty, so the message of the previous case
        // must not linger.
        error.clear();
        ASSERT_TRUE(NgWriteFile(File(QStringLiteral("w.txt")), c.text));
        EXPECT_EQ(Auto()->ImportFile(File(QStringLiteral("w.txt")), error, -1), c.ok) << c.name;
        // A refusal names the file.
        EXPECT_EQ(error, c.ok ? QString() : QString::fromLatin1(c.error) + QStringLiteral("\nFile: ") + File(QStringLiteral("w.txt")))
            << c.name;
        if (c.ok) {
            EXPECT_EQ(Auto()->GetDataSetCount(), c.count) << c.name;
        }
    }
    // Both values stem from the one accepted file with two sections. The refused table after it
    // did not touch them, and the import of zero data sets changed the count alone.
    EXPECT_EQ(XValues(2), (std::vector<double>{5, 5}));

    // Exporting nothing has to give the very text that the last case above reads back.
    SetCount(0);
    ASSERT_TRUE(Auto()->ExportFile(File(QStringLiteral("none.txt")), error, -1, 2));
    EXPECT_EQ(NgReadFile(File(QStringLiteral("none.txt"))),
              QByteArray("[static_threednr_struct_type]\nThreeDNRCount            = \"0\"\nIsoThresh                = \""));
}

TEST_F(NgText, FilesThatDoNotFitChangeNothing)
{
    WorkedExample();
    const QByteArray table = "Strength |5    |Mode |1    |\r\nTable    |1    |2    |3    |\r\n";
    // Leaves out two of the three table values, while its Strength of 6 would be easy to spot if
    // it were taken over.
    const QByteArray shortTable = "Strength |6    |Mode |1    |\r\nTable    |1    |\r\n";
    const QByteArray structText = ".astP[0] = {\n    .stA = {.u8X = 5, .u8Y = 1},\n    .stB = {\n        .au8Z = {1, 2, 3}\n}\n";
    struct Case {
        const char *name;
        QByteArray text;
        int dataSet;
    };
    // In the whole-file cases the first section is good and the second is not. Applying sections
    // one by one would leave threshold 300 and u8X 5 in data set 0, so a file has to be checked to
    // its end before anything is stored. The text with the NUL needs its length of 60, 30 bytes
    // for each of the two lines, because a plain literal would end at the NUL.
    const std::vector<Case> cases = {
        {"second table short", "[static_threednr_iq_debug_type]\nThreeDNRCount = \"2\"\n;ISO 300\n3DnrParam_ISO_0th = \\\n"
                                   + table + ";ISO 400\n3DnrParam_ISO_1th = \\\n" + shortTable,
         -1},
        {"second struct short", "[static_threednr_struct_type]\nThreeDNRCount = \"2\"\n;ISO 300\n3DnrParam_ISO_0th = \\\n"
                                    + structText + ";ISO 400\n3DnrParam_ISO_1th = \\\n.astP[1] = {\n    .stA = {.u8X = 5}\n",
         -1},
        {"one short table", shortTable, 0},
        // A number followed by a NUL is no number.
        {"a NUL after a number", QByteArray("Strength |5\0   |Mode |1    |\r\nTable    |1    |2    |3    |\r\n", 60), 0},
        // A value that is no number, in the second data set: nothing is taken.
        {"second table no number", "[static_threednr_iq_debug_type]\nThreeDNRCount = \"2\"\n;ISO 300\n3DnrParam_ISO_0th = \\\n"
                                       + table + ";ISO 400\n3DnrParam_ISO_1th = \\\n"
                                       + "Strength |5    |Mode |1x   |\r\nTable    |1    |2    |3    |\r\n",
         -1},
        {"second struct no number", "[static_threednr_struct_type]\nThreeDNRCount = \"2\"\n;ISO 300\n3DnrParam_ISO_0th = \\\n"
                                        + structText + ";ISO 400\n3DnrParam_ISO_1th = \\\n"
                                        + ".astP[1] = {\n    .stA = {.u8X = 5, .u8Y = inf},\n    .stB = {\n        .au8Z = {1, 2, 3}\n}\n",
         -1},
    };
    for (const Case &c : cases) {
        // Answers Yes to any question, so that a refusal cannot be put down to the dialog having
        // been declined.
        TbxDialogSeam::SetResponder(AnswerAll(QString(), QMessageBox::Yes));
        ASSERT_TRUE(NgWriteFile(File(QStringLiteral("short.txt")), c.text));
        EXPECT_FALSE(Auto()->ImportFile(File(QStringLiteral("short.txt")), error, c.dataSet)) << c.name;
        EXPECT_EQ(error, QStringLiteral("The file format isn't matched with the UI.\nFile: ") + File(QStringLiteral("short.txt")))
            << c.name;
        // Thresholds, values and count are checked apart, since each could be changed without the
        // others.
        EXPECT_EQ(Isos(2), (std::vector<double>{100, 200})) << c.name;
        EXPECT_EQ(XValues(2), (std::vector<double>{1, 3})) << c.name;
        EXPECT_EQ(NgValues(Item("G", "astP[0].stB.au8Z")), (std::vector<double>{7, 8, 9})) << c.name;
        EXPECT_EQ(Auto()->GetDataSetCount(), 2) << c.name;
    }

    // A file too large to be a data-set file is refused before it is read.
    QFile huge(File(QStringLiteral("huge.txt")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Sets the length without writing content; one byte over the limit is the smallest size that
    // must be refused.
    ASSERT_TRUE(huge.resize(TBX_MAX_TEXT_FILE_BYTES + 1));
    huge.close();
    EXPECT_FALSE(Auto()->ImportFile(huge.fileName(), error, -1));
    EXPECT_EQ(error, QStringLiteral("The file is too large: %1").arg(huge.fileName()));

    // So is a large file below that, which holds more than a file of the model can; a
    // device that never ends is no file to open.
    ASSERT_TRUE(huge.resize(150 * 1024 * 1024));
    const QString endless = File(QStringLiteral("endless.txt"));
    // Needs a system that has /dev/zero. Reading it would never reach an end, so the refusal has
    // to come from the kind of file and not from its size, and the message differs accordingly.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), endless));
    for (const QString &path : {huge.fileName(), endless}) {
        EXPECT_FALSE(Auto()->ImportFile(path, error, -1));
        const QString refusal = path == endless ? QStringLiteral("Failed to open file: %1")
                                                : QStringLiteral("The file is too large: %1");
        EXPECT_EQ(error, refusal.arg(path));
    }
}

TEST_F(NgText, StructBlocksThatDoNotFitAskAndFail)
{
    WorkedExample();
    struct Case {
        const char *name;
        QByteArray text;
        // A value that cannot be read is reported as Critical; a wrong number of values is put as
        // a Question.
        QMessageBox::Icon icon;
        const char *message;
    };
    // A data set of this model has five values: u8X, u8Y and three in au8Z. The "too few" text
    // carries two and the "too many" text six. Values are named in the message together with their
    // member, except inside an array, where the element alone is quoted.
    const std::vector<Case> cases = {
        {"empty value", ".astP[0] = {\n    .stA = {.u8Y = 2, .u8X = , },\n    .stB = {\n        .au8Z = {7, 8, 9}\n}\n",
         QMessageBox::Critical, "The value of .u8X= cannot be empty."},
        {"no number", ".astP[0] = {\n    .stA = {.u8Y = 2, .u8X = abc, },\n    .stB = {\n        .au8Z = {7, 8, 9}\n}\n",
         QMessageBox::Critical, "The value of .u8X=abc is not a number."},
        {"no element number", ".astP[0] = {\n    .stA = {.u8Y = 2, .u8X = 1, },\n    .stB = {\n        .au8Z = {7, 8x, nan}\n}\n",
         QMessageBox::Critical, "The value of 8x is not a number."},
        {"too few", "    .stA = {.u8X = 1, .u8Y = 2},\n", QMessageBox::Question,
         "The imported file's number count is not match with exported file, Please confirm the data is correct."},
        {"too many", "    .stA = {.u8X = 1, .u8Y = 2, .u8W = 3},\n  .au8Z = {7, 8, 9}\n", QMessageBox::Question,
         "The imported file's number count is not match with exported file, Please confirm the data is correct."},
    };
    for (const Case &c : cases) {
        // The answer to the question is Yes, and the import still has to fail: confirming does not
        // make a wrong count fit.
        TbxDialogSeam::SetResponder(AnswerAll(QString(), QMessageBox::Yes));
        ASSERT_TRUE(NgWriteFile(File(QStringLiteral("s.txt")), c.text));
        EXPECT_FALSE(Auto()->ImportFile(File(QStringLiteral("s.txt")), error, 0)) << c.name;
        EXPECT_EQ(error, QStringLiteral("The file format isn't matched with the UI.\nFile: ") + File(QStringLiteral("s.txt")))
            << c.name;
        // Exactly one dialog per file, even where a text holds two bad elements, as in "8x, nan";
        // the first one ends the check.
        ASSERT_EQ(TbxDialogSeam::Requests().size(), 1u) << c.name;
        EXPECT_EQ(TbxDialogSeam::Requests()[0].title, QStringLiteral("ERROR")) << c.name;
        EXPECT_EQ(TbxDialogSeam::Requests()[0].icon, c.icon) << c.name;
        EXPECT_EQ(TbxDialogSeam::Requests()[0].text.toStdString(), std::string(c.message)) << c.name;
    }
    EXPECT_EQ(Item("G", "astP[0].stA.u8X")->GetValue(0), 1.0);
}

TEST_F(NgText, FailedFilesNameThePathAndLeaveTheOldFile)
{
    WorkedExample();
    // The directories do not exist either, so both opening for writing and opening for reading
    // must fail, each with its own message.
    const QString missing = File(QStringLiteral("no/such/dir/x.txt"));
    EXPECT_FALSE(Auto()->ExportFile(missing, error, 0, 1));
    EXPECT_EQ(error, QStringLiteral("Failed to open or create file: %1").arg(missing));
    EXPECT_FALSE(Auto()->ImportFile(missing, error, 0));
    EXPECT_EQ(error, QStringLiteral("Failed to open file: %1").arg(missing));

    const QString kept = File(QStringLiteral("kept.txt"));
    ASSERT_TRUE(NgWriteFile(kept, "old"));
    // The data sets are numbered from 0 to 15. The request must fail without emptying or replacing
    // the file that is already there.
    EXPECT_FALSE(Auto()->ExportFile(kept, error, 16, 1)) << "data set 16 has no items";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(NgReadFile(kept), QByteArray("old"));
}

TEST_F(NgText, AnExportOnAFullDiskFailsAndKeepsTheOldFile)
{
    WorkedExample();
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    // The old file is placed while there is still room; only then is the disk filled.
    const QString kept = disk.Place(QStringLiteral("kept.txt"), "old");
    ASSERT_TRUE(disk.Fill());
    EXPECT_FALSE(Auto()->ExportFile(kept, error, -1, 1));
    EXPECT_EQ(error, QStringLiteral("Failed to write file: %1").arg(kept));
    EXPECT_EQ(disk.Read(QStringLiteral("kept.txt")), QByteArray("old"));
    // The old content survives only if the new text is not written over it in place, and this list
    // shows that no partial file is left beside it.
    EXPECT_EQ(disk.Entries(), QStringList{QStringLiteral("kept.txt")});
}

TEST_F(NgText, StructInitialiserOfAllModels)
{
    WorkedExample();
    // The values of the second model. Together with the two data sets of the worked example they
    // give each number in the expected text a known source.
    Item("M", "stM.stA.u8X")->SetValue(10, 0, false);
    Item("M", "stM.stA.u8Y")->SetValue(1, 0, false);
    for (int i = 0; i < 3; ++i)
        Item("M", "stM.stB.au8Z")->SetValue(11 + i, i, false);
    EXPECT_TRUE(layout->HasExportStruct());
    EXPECT_EQ(layout->Struct2Str().toUtf8(), NgReadFile(NgDataPath(QStringLiteral("struct_init.txt"))));

    // Seven digits are one more than a default six-digit format keeps, which would print
    // 1.23457e+06.
    Item("G", "au32ISO")->SetValue(1234567, 0, false);
    EXPECT_TRUE(layout->Struct2Str().startsWith(QStringLiteral("nr_auto_iso = {1234567,200};\n"))) << "written exactly";
}

TEST_F(NgText, ParametersWithoutValuesAreLeftOut)
{
    // Points the tool at the temporary directory, so that LoadLayout picks up the layout written
    // next instead of the fixture's own.
    tool.folder = dir.path();
    // Three labelled rows: "Lost" has one cell bound to a name that no item has, "Pair" has two
    // such cells, and "Kept" has a cell bound to a real item. Only the last can supply a value.
    ASSERT_TRUE(NgWriteFile(dir.filePath(QStringLiteral("3DNR/ng_layout.xml")),
                            "<L><MODELS><MODEL ID=\"Man\" MAX_DATASET=\"1\" GROUP=\"M\"/>"
                            "<MODEL ID=\"Other\" MAX_DATASET=\"1\" GROUP=\"M\"/></MODELS><LAYOUT>"
                            "<CONTROL TYPE=\"Label\" LOCATION=\"0,0\" STRING=\"Lost\"/>"
                            "<CONTROL TYPE=\"Edit\" LOCATION=\"0,1\" BIND=\"nope\"/>"
                            "<CONTROL TYPE=\"Label\" LOCATION=\"1,0\" STRING=\"Pair\"/>"
                            "<CONTROL TYPE=\"Edit\" LOCATION=\"1,1\" BIND=\"nope\"/>"
                            "<CONTROL TYPE=\"Edit\" LOCATION=\"1,2\" BIND=\"nope2\"/>"
                            "<CONTROL TYPE=\"Label\" LOCATION=\"2,0\" STRING=\"Kept\"/>"
                            "<CONTROL TYPE=\"Edit\" LOCATION=\"2,1\" BIND=\"stA.u8X\"/>"
                            "</LAYOUT><PARAS NAME=\"nr\"><PARA NAME=\"P\" REGIONS=\"0,1,2,2\"/></PARAS></L>"));
    ASSERT_TRUE(LoadLayout()) << layout->errorText.toStdString();
    Item("M", "stM.stA.u8X")->SetValue(4, 0, false);
    const QString text = layout->Struct2Str();
    // A label written without any value would leave an equals sign at the end of a line, which is
    // no valid initialiser.
    EXPECT_FALSE(text.contains(QStringLiteral("= \n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Lost"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Pair"))) << text.toStdString();
    // The block must close right after the single member: 4 is the value set in group M, and no
    // trace of the other two rows stands before or after it.
    EXPECT_TRUE(text.contains(QStringLiteral("    .pParam = {\n        .Kept = 4\n    }\n};\n"))) << text.toStdString();
}

TEST_F(NgText, OnlyLayoutsWithBlocksAndTwoModelsExport)
{
    tool.folder = dir.path();
    // Has a PARAS block but only one model, and a layout without controls.
    ASSERT_TRUE(NgWriteFile(dir.filePath(QStringLiteral("3DNR/ng_layout.xml")),
                            "<L><MODELS><MODEL ID=\"Man\" MAX_DATASET=\"1\" GROUP=\"M\"/></MODELS><LAYOUT/>"
                            "<PARAS NAME=\"nr\"><PARA NAME=\"P\" REGIONS=\"0,0,0,0\"/></PARAS></L>"));
    ASSERT_TRUE(LoadLayout());
    EXPECT_FALSE(layout->HasExportStruct());
    // Struct2Str does not depend on HasExportStruct: it still returns a frame, here with an empty
    // block, so the question whether to offer the export has to be asked separately.
    EXPECT_EQ(layout->Struct2Str(), QStringLiteral("// Manual 3DNR\nnr = {\n    // P Para\n    .pParam = {\n    }\n};\n"));
}

} // namespace
