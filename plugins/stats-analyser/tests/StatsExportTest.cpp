// The statistics texts of the model against golden files of 2 x 2 fixtures, and the export
// procedure of the dialogs (save dialog, checked writer, result boxes).
#include "StatsTestSupport.h"

#include "DialogAnswers.h"
#include "FullDisk.h"

#include "export/Tbx3AStatExport.h"
#include "model/Tbx3AStatModel.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace TUNEBENCH;

namespace {

// Golden files spell a run of n lines "0, 0, 0, 0, 0, 0, 0, 0" as "@zeros n".
const QByteArray ZERO_LINE = "0, 0, 0, 0, 0, 0, 0, 0\r\n";

// Inverse of Collapse. Each piece of the split gets its '\n' back and keeps its own '\r', so one
// '\n' too many is left at the end and is chopped. "a\r\n@zeros 2\r\n" splits into "a\r", "@zeros
// 2\r" and an empty piece, which gives "a\r\n", two zero lines and the surplus '\n'. A marker must
// itself end in a line break, or the chop would cut into the last zero line.
QByteArray Expand(const QByteArray &golden)
{
    QByteArray text;
    for (const QByteArray &line : golden.split('\n')) {
        if (line.startsWith("@zeros ")) {
            const int count = line.mid(7).trimmed().toInt();
            for (int i = 0; i < count; ++i)
                text += ZERO_LINE;
        } else {
            text += line + '\n';
        }
    }
    text.chop(1);
    return text;
}

// Makes golden text from exported text by counting consecutive zero lines and writing the count
// once another line or the end of the text is reached. A single zero line becomes "@zeros 1", so
// Expand needs no special case.
QByteArray Collapse(const QByteArray &text)
{
    QByteArray golden;
    int zeros = 0;
    int from = 0;
    while (from < text.size()) {
        int end = text.indexOf('\n', from);
        // A last line without '\n' runs to the end of the text. Otherwise end moves past the '\n',
        // so that the piece carries its CR LF and can equal ZERO_LINE.
        end = end < 0 ? text.size() : end + 1;
        const QByteArray line = text.mid(from, end - from);
        from = end;
        if (line == ZERO_LINE) {
            ++zeros;
            continue;
        }
        // The pending run has to be written before the line that ended it, or the order of the
        // golden text would change.
        if (zeros > 0)
            golden += "@zeros " + QByteArray::number(zeros) + "\r\n";
        zeros = 0;
        golden += line;
    }
    // A run that reaches the end of the text has no following line to flush it.
    if (zeros > 0)
        golden += "@zeros " + QByteArray::number(zeros) + "\r\n";
    return golden;
}

// Compares with the golden file; with TB_WRITE_GOLDEN set, writes it instead.
void ExpectGolden(const QByteArray &text, const char *name)
{
    // STATS_GOLDEN_DIR has to be a string literal, since it is joined with "/" at compile time.
    const QString path = QStringLiteral(STATS_GOLDEN_DIR "/") + QLatin1String(name);
    // Any value of the variable counts, even an empty one. This branch returns before the
    // comparisons, so a run that writes golden files does not check the texts against them.
    if (qEnvironmentVariableIsSet("TB_WRITE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Collapse(text));
        return;
    }
    QFile file(path);
    // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
    // statement.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray expected = Expand(file.readAll());
    // Latin-1 maps one byte to one character, so this is still a byte for byte comparison.
    EXPECT_EQ(QString::fromLatin1(text), QString::fromLatin1(expected)) << name;
    // Equal counts mean that no '\n' stands without a '\r' before it. A text without line breaks
    // passes.
    EXPECT_FALSE(text.contains("\n") && text.count('\n') != text.count("\r\n")) << name << ": every line ends in CR LF";
}

// Common ground of the export tests: a loaded 2 x 2 table, a model bound to it, and helpers that
// fill the table and catch the exported bytes. Tests call Load first, then set values, then
// export.
class StatsExport : public ::testing::Test
{
protected:
    // The manager is shared by the whole process, so the table has to go before the next test
    // starts.
    void TearDown() override { TbxDebugManager::getInstance()->Reset(); }

    // Takes the spec by value because it overwrites the grid sizes; the caller's copy keeps its
    // own. Fields such as the chip name, the platform and the estimate switch pass through
    // unchanged.
    void Load(StatsFixtureSpec spec)
    {
        spec.aeRows = spec.aeColumns = 2;
        spec.afRows = spec.afColumns = 2;
        spec.awbRows = spec.awbColumns = 2;
        // The model must look names up in the spelling in which the fixture writes them, so both
        // take it from the same field, and the style is set before Bind.
        model.SetKeyStyle(spec.platform);
        ASSERT_TRUE(LoadStatsFixture(spec, dir.path()));
        ASSERT_TRUE(model.Bind());
        // The grid in use is also a value in the table. It is set last because LoadStatsFixture
        // resets the manager and brings in a new table.
        SetStat(QStringLiteral("u16AeRow"), 2);
        SetStat(QStringLiteral("u16AeColumn"), 2);
        SetStat(QStringLiteral("u16AfRow"), 2);
        SetStat(QStringLiteral("u16AfColumn"), 2);
        SetStat(QStringLiteral("u16AwbRow"), 2);
        SetStat(QStringLiteral("u16AwbColumn"), 2);
        SetStat(QStringLiteral("u16AwbBin"), 2);
    }

    // Gives the arrays different start values, so that a section printed from the wrong array
    // shows in the text: zones start at 100 for FE, 500 for BE and 600 after DRC. The two prefixes
    // choose between the plain and the stitched structs, while stMgStat serves both.
    void FillAe(const QString &prefix, const QString &drcPrefix, bool estimate)
    {
        FillStat(prefix + QStringLiteral(".au16FEGlobalAvg"), [](int i) { return 10 + i; });
        FillStat(prefix + QStringLiteral(".au16BEGlobalAvg"), [](int i) { return 20 + i; });
        FillStat(drcPrefix + QStringLiteral(".au16BEGlobalAvg"), [](int i) { return 30 + i; });
        FillStat(prefix + QStringLiteral(".au16FEZoneAvg"), [](int i) { return 100 + i; });
        FillStat(prefix + QStringLiteral(".au16BEZoneAvg"), [](int i) { return 500 + i; });
        FillStat(drcPrefix + QStringLiteral(".au16BEZoneAvg"), [](int i) { return 600 + i; });
        // The first eight bins of a 1024 block are filled and the rest stay zero: block 0 starts 1
        // to 8, block 1 starts 11 to 18 (i = 1025 gives 10 + 1 + 1 = 12). Bin 1023 holds 1500000,
        // which has seven digits and is expected as 1.5e+06.
        FillStat(prefix + QStringLiteral(".au32FEHist1024Value"), [](int i) {
            if (i == 1023)
                return 1500000.0;
            return i % 1024 < 8 ? double(i / 1024 * 10 + i % 1024 + 1) : 0.0;
        });
        // Callers pass false when the struct behind the prefix has no estimate array.
        if (estimate)
            FillStat(prefix + QStringLiteral(".au32EstBEHist1024Value"), [](int i) { return i == 0 ? 7 : 0; });
        // Index 8 opens the second line of eight, so the golden file has one zero line, the 5,
        // then 126 zero lines. Index 1016 = 127 * 8 opens the last line and leaves 127 zero lines
        // before it.
        FillStat(prefix + QStringLiteral(".au32BEHist1024Value"), [](int i) { return i == 8 ? 5 : 0; });
        FillStat(drcPrefix + QStringLiteral(".au32BEHist1024Value"), [](int i) { return i == 1016 ? 1234567 : 0; });
        FillStat(QStringLiteral("stMgStat.au16ZoneAvg"), [](int i) { return i == 0 ? 1023 : 700 + i; });
    }

    // Runs one export method against memory and returns what it wrote. The bool result is dropped,
    // so a test that needs it calls the method itself.
    QByteArray Text(bool (Tbx3AStatModel::*exporter)(QIODevice *))
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        (model.*exporter)(&buffer);
        return bytes;
    }

    // Holds the fixture XML and the files the procedure tests save; it is deleted together with
    // the test object.
    QTemporaryDir dir;
    Tbx3AStatModel model;
};

TEST_F(StatsExport, AePlainWithAndWithoutTheEstimate)
{
    // The second pass loads a table without the estimate array into the same model, so the section
    // must also disappear after it was once present.
    for (bool estimate : {true, false}) {
        StatsFixtureSpec spec;
        spec.estHist = estimate;
        Load(spec);
        FillAe(QStringLiteral("stAeStat"), QStringLiteral("stAeStatAfterDrc"), estimate);
        const QByteArray text = Text(&Tbx3AStatModel::ExportAe);
        ExpectGolden(text, estimate ? "ae_plain.txt" : "ae_plain_no_estimate.txt");
        EXPECT_TRUE(text.contains("BE After DRC:\r\n               R     GR     GB      B\r\n(0, 0) : 600"));
        EXPECT_EQ(text.contains("EstBE:\r\n7, 0, 0"), estimate);
        EXPECT_TRUE(text.contains("0, 0, 0, 0, 0, 0, 0, 1.5e+06\r\n"));
        EXPECT_TRUE(text.contains("(0, 0) : 1023, 701, 702, 703\r\n"));
    }
}

TEST_F(StatsExport, AeStitched)
{
    Load(StatsFixtureSpec());
    FillAe(QStringLiteral("stAeStitchStat"), QStringLiteral("stAeStitchStatAfterDrc"), false);
    // Fills the estimate of the plain struct on purpose. A stitched export that still read
    // stAeStat would print an EstBE section of nines.
    FillStat(QStringLiteral("stAeStat.au32EstBEHist1024Value"), [](int) { return 9; });
    model.AeInfo().stitch = true;
    const QByteArray text = Text(&Tbx3AStatModel::ExportAe);
    ExpectGolden(text, "ae_stitched.txt");
    EXPECT_FALSE(text.contains("EstBE"));
    EXPECT_TRUE(text.contains("PIPE 1 FE 3:\r\n"));
}

TEST_F(StatsExport, AfWithAndWithoutFrontEndStatistics)
{
    // The same data is loaded under two chip names; the FE section is expected for CHIP6 and not
    // for CHIP3.
    for (const char *chip : {"CHIP6", "CHIP3"}) {
        StatsFixtureSpec spec;
        spec.codeName = QString::fromLatin1(chip);
        Load(spec);
        FillStat(QStringLiteral("stAfStat.stFEAFStat.stZoneMetrics"), [](int i) { return 1000 + i; });
        // 3000000000 is above the signed 32-bit limit of 2147483647 but fits U32, so a signed
        // conversion on the way would change the text.
        FillStat(QStringLiteral("stAfStat.stBEAFStat.stZoneMetrics"), [](int i) { return i == 0 ? 3000000000.0 : 2000 + i; });
        const bool fe = QLatin1String(chip) == QLatin1String("CHIP6");
        const QByteArray text = Text(&Tbx3AStatModel::ExportAf);
        ExpectGolden(text, fe ? "af_fe.txt" : "af_be.txt");
        EXPECT_EQ(text.contains("FE(VC0):"), fe);
    }
}

TEST_F(StatsExport, AwbPlainStitchedAndWithoutBins)
{
    // The three exports share one Load and build on each other's values, so their order matters.
    StatsFixtureSpec spec;
    Load(spec);
    SetStat(QStringLiteral("stWbStat.u16GlobalR"), 11);
    SetStat(QStringLiteral("stWbStat.u16GlobalG"), 12);
    SetStat(QStringLiteral("stWbStat.u16GlobalB"), 13);
    SetStat(QStringLiteral("stWbStat.u16CountAll"), 14);
    FillStat(QStringLiteral("stWbStat.au16ZoneAvgR"), [](int i) { return 100 + i; });
    FillStat(QStringLiteral("stWbStat.au16ZoneAvgG"), [](int i) { return 200 + i; });
    FillStat(QStringLiteral("stWbStat.au16ZoneAvgB"), [](int i) { return 300 + i; });
    FillStat(QStringLiteral("stWbStat.au16ZoneCountAll"), [](int i) { return 400 + i; });
    ExpectGolden(Text(&Tbx3AStatModel::ExportAwb), "awb_plain.txt");

    // Stitched values lie 1000 above the plain ones, so a zone read from stWbStat would show as
    // 100 instead of 1100.
    FillStat(QStringLiteral("stWbStitchStat.au16ZoneAvgR"), [](int i) { return 1100 + i; });
    FillStat(QStringLiteral("stWbStitchStat.au16ZoneAvgG"), [](int i) { return 1200 + i; });
    FillStat(QStringLiteral("stWbStitchStat.au16ZoneAvgB"), [](int i) { return 1300 + i; });
    FillStat(QStringLiteral("stWbStitchStat.au16ZoneCountAll"), [](int i) { return 1400 + i; });
    SetStat(QStringLiteral("u16AwbBin"), 1);
    SetStat(QStringLiteral("u32PipeNum"), 2);
    SetStat(QStringLiteral("u32BindNum"), 2);
    // Two pipes of two columns side by side make the stitched grid 2 x 4.
    SetStat(QStringLiteral("stWbStitchStat.u16ZoneRow"), 2);
    SetStat(QStringLiteral("stWbStitchStat.u16ZoneCol"), 4);
    // The pipes are listed as 1, 0. With the order 0, 1, an export that ignored au8Pipe could give
    // the same text.
    SetStat(QStringLiteral("au8Pipe"), 1, 0);
    SetStat(QStringLiteral("au8Pipe"), 0, 1);
    model.AwbInfo().stitch = true;
    model.SetImageSource(2);
    ExpectGolden(Text(&Tbx3AStatModel::ExportAwb), "awb_stitched.txt");

    // The stitch flag stays on from the step before; the image source goes back to 0. With zero
    // bins the zone title must be followed by blank lines and no rows.
    model.SetImageSource(0);
    SetStat(QStringLiteral("u16AwbBin"), 0);
    const QByteArray text = Text(&Tbx3AStatModel::ExportAwb);
    EXPECT_TRUE(text.endsWith("// White balance bayer (Zone)\r\n\r\n\r\n"));
    ExpectGolden(text, "awb_zero_bins.txt");
}

TEST_F(StatsExport, DetailAeAndAwb)
{
    StatsFixtureSpec spec;
    spec.platform = 1;
    Load(spec);
    // Rows and columns differ, so swapping them would change the text.
    SetStat(QStringLiteral("detailStatsCfg.row"), 2);
    SetStat(QStringLiteral("detailStatsCfg.col"), 1);
    // 4294967295 is the largest U32 value. It must appear with all its digits, unlike the large
    // histogram counts, which are expected in exponent form.
    FillStat(QStringLiteral("detailStats.ae_stats.be_zone_avg"), [](int i) { return i == 1 ? 4294967295.0 : 10 + i; });
    FillStat(QStringLiteral("detailStats.awb_stats.zone_avg_r"), [](int i) { return 100 + i; });
    FillStat(QStringLiteral("detailStats.awb_stats.zone_avg_g"), [](int i) { return 200 + i; });
    FillStat(QStringLiteral("detailStats.awb_stats.zone_avg_b"), [](int i) { return 300 + i; });
    FillStat(QStringLiteral("detailStats.awb_stats.zone_count_all"), [](int i) { return 400 + i; });
    const QByteArray ae = Text(&Tbx3AStatModel::ExportDetailAe);
    ExpectGolden(ae, "detail_ae.txt");
    EXPECT_TRUE(ae.contains("(0, 0) : 10, 4294967295, 12, 13\r\n"));
    ExpectGolden(Text(&Tbx3AStatModel::ExportDetailAwb), "detail_awb.txt");
}

TEST_F(StatsExport, MissingItemsLeaveOutTheirSections)
{
    // A statistics group without its AE and AF items: titles only, and a false result.
    StatsFixtureSpec spec;
    Load(spec);
    model.SetKeyStyle(1); // a spelling the table does not use
    // The AE export still writes its titles when the items are missing, whereas the AF export
    // writes nothing.
    EXPECT_EQ(Text(&Tbx3AStatModel::ExportAe),
              QByteArray("// AE statistics\r\n\r\n// AE Components Average (Global)\r\n\r\n"
                         "// AE Components Average (Zone)\r\n// AE Histogram 1024\r\n"));
    EXPECT_TRUE(Text(&Tbx3AStatModel::ExportAf).isEmpty());
    // Text drops the result, so the exports run again here for their return value.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(model.ExportAe(&buffer));
    EXPECT_FALSE(model.ExportAf(&buffer));
    EXPECT_FALSE(model.ExportDetailAwb(&buffer)) << "no detail AWB keys in this spelling";
}

// The procedure

class StatsExportProcedure : public StatsExport
{
protected:
    QStringList Files() const { return QDir(dir.path()).entryList({QStringLiteral("*.txt")}, QDir::Files); }
};

TEST_F(StatsExportProcedure, WritesTheChosenFileAndTellsSo)
{
    Load(StatsFixtureSpec());
    DialogAnswers answers;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // The path is queued before the call because RunStatExport asks for it while it runs.
    answers.File(path);
    RunStatExport(Tbx3AExportSpec::Awb(nullptr), true, [this](QIODevice *d) { return model.ExportAwb(d); });
    EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("Information: Successfully exported AWB statistics.")});
    // Guards the front() below, which is undefined on an empty container.
    ASSERT_FALSE(TbxDialogSeam::Requests().empty());
    const TbxDialogSeam::Request &save = TbxDialogSeam::Requests().front();
    EXPECT_EQ(save.kind, TbxDialogSeam::SaveFileName);
    EXPECT_EQ(save.title, QStringLiteral("save"));
    // The suggested name carries a time stamp of fourteen digits, such as 20240102030405. It
    // changes from run to run, so only its shape is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^AWB_Statistics_\\d{14}\\.txt$")).match(QFileInfo(save.startPath).fileName()).hasMatch())
        << qPrintable(save.startPath);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("// AWB statistics\r\n"));
}

TEST_F(StatsExportProcedure, NoDataCancelMissingStatisticsAndAReadOnlyTarget)
{
    Load(StatsFixtureSpec());
    // Captures the test object and not a copy of the model, so the key style changed in the last
    // block also affects this writer.
    const auto writer = [this](QIODevice *d) { return model.ExportAe(d); };
    {
        DialogAnswers answers;
        RunStatExport(Tbx3AExportSpec::Ae(nullptr), false, writer);
        EXPECT_EQ(answers.Messages(),
                  QStringList{QStringLiteral("Warning: No AE data is available.Please capture 3A data first.")});
        // The check for data comes before the save dialog: the user is not asked for a path when
        // there is nothing to save.
        EXPECT_EQ(answers.FileDialogs(), 0);
    }
    {
        DialogAnswers answers; // cancels the save dialog
        RunStatExport(Tbx3AExportSpec::Ae(nullptr), true, writer);
        // Cancelling is not an error, so no box appears.
        EXPECT_TRUE(answers.Messages().isEmpty());
        EXPECT_EQ(answers.FileDialogs(), 1);
    }
    {
        // A target that cannot be created, and a full disk: the old file keeps its bytes.
        FullDisk disk;
        ASSERT_TRUE(disk.IsValid());
        // The old file is placed before Fill uses up the space, as it needs room itself.
        const QString old = disk.Place(QStringLiteral("ae.txt"), "old");
        ASSERT_TRUE(disk.Fill());
        DialogAnswers answers;
        // One answer for each pass of the loop: first a path in a folder that does not exist, then
        // the existing file on the full disk.
        answers.File(dir.filePath(QStringLiteral("missing/ae.txt"))).File(old);
        for (int i = 0; i < 2; ++i)
            RunStatExport(Tbx3AExportSpec::Af(nullptr), true, writer);
        const QString failure = QStringLiteral("Error: Cannot save statistics to the selected path.Maybe the path is "
                                               "invalid, or the file is using by another application.");
        EXPECT_EQ(answers.Messages(), QStringList({failure, failure}));
        // The export must not create the missing folder.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
        EXPECT_EQ(disk.Read(QStringLiteral("ae.txt")), QByteArray("old"));
        // No partial or temporary file may stay beside the old one.
        EXPECT_EQ(disk.Entries(), QStringList{QStringLiteral("ae.txt")});
    }
    {
        // With the other spelling ExportAe returns false although the target is writable. That
        // must give the warning about the table, not the error about the path, and leave no file
        // behind.
        model.SetKeyStyle(1);
        DialogAnswers answers;
        answers.File(dir.filePath(QStringLiteral("none.txt")));
        RunStatExport(Tbx3AExportSpec::Ae(nullptr), true, writer);
        EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("Warning: No AE statistics in the loaded table.")});
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.txt"))));
    }
}

TEST_F(StatsExportProcedure, DetailNamesAndTexts)
{
    // The space in "Detail AE" becomes an underscore in the file name but stays in the messages.
    const Tbx3AExportSpec spec = Tbx3AExportSpec::Detail(QStringLiteral("Detail AE"));
    EXPECT_EQ(spec.defaultName.arg(QStringLiteral("20240102030405")),
              QStringLiteral("Detail_AE_Statistic_20240102030405.txt"));
    EXPECT_EQ(spec.noDataText, QStringLiteral("No Detail AE data is available. Please capture 3A data first."));
    EXPECT_EQ(spec.successText, QStringLiteral("Successfully exported Detail AE statistics."));
    EXPECT_TRUE(spec.criticalFailure);
    EXPECT_EQ(spec.parent, nullptr);
}

} // namespace
