// The mesh shading page and manager: imports, calibration of rendered flat fields, setter
// limits, the project text, the exports against layouts written out here, and board writes
// against the emulated board over TCP.

#include "ShadingTestKit.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/TbxMLSCCalibDlg.h"
#include "shading/TbxMLSCCalibManager.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "TestLog.h"
#include "TestWait.h"
#include "ThreadSignalSpy.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using shadingkit::AddRaw;

// The managers are shared singletons, so units and settings outlive a test body unless they are
// reset. TearDown and the chip loops do that with ResetAll.
TbxMLSCCalibManager *Mesh()
{
    return TbxMLSCCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

// The name must be the object name of a line edit on the page, because the lookup result is used
// without a check.
QString Edit(QWidget *page, const char *name)
{
    return page->findChild<QLineEdit *>(QString::fromLatin1(name))->text();
}

// setText alone does not send editingFinished, so the signal is emitted by hand to make the page
// take the value as if the user had left the field.
void TypeInto(QWidget *page, const char *name, const QString &text)
{
    QLineEdit *edit = page->findChild<QLineEdit *>(QString::fromLatin1(name));
    edit->setText(text);
    emit edit->editingFinished();
}

// click() runs the connected slots before it returns, so messages raised inside them can be
// checked on the next line. Work that goes on in the background has to be waited for.
void Click(QWidget *page, const char *name)
{
    page->findChild<QPushButton *>(QString::fromLatin1(name))->click();
}

class MeshShadingTest : public ::testing::Test
{
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can use page and
    // table without checking them.
    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        page = std::make_unique<TbxMLSCCalibDlg>();
        ASSERT_TRUE(page->Init());
        table = page->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    }

    // The page goes first, so it no longer exists while the managers it works with are reset. The
    // folders are fixture members and outlive both steps.
    void TearDown() override
    {
        page.reset();
        shadingkit::ResetAll();
    }

    // A unit whose table is filled with a pattern that tells every entry apart.
    MLSCCalibUnit *PatternUnit(TbxCalibRaw *raw, int seed)
    {
        // The channel offsets are wider than the tables, so the channels of one unit never share a
        // value: with seed 1, R runs from 1000 to 2088 and Gr from 3000 to 4088. The radial gains
        // do the same with steps of 200 for 129 entries, R from 10 to 138 and Gr from 210 to 338.
        // A swapped channel or a shifted index therefore shows up in the exports.
        MLSCCalibUnit *unit = Mesh()->AddUnit(raw);
        EXPECT_TRUE(unit && unit->CreateBuffer());
        mlsc_calib_table &t = unit->GetTable();
        t.mesh_scale = quint8(seed);
        for (int i = 0; i < 16; ++i) {
            t.x_grid_width[i] = quint16(seed * 100 + i);
            t.y_grid_width[i] = quint16(seed * 100 + 50 + i);
        }
        // 1089 is 33 x 33, one full mesh. With seed 2 the largest value is 2000 + 6000 + 1088 =
        // 9088, well inside 16 bits.
        for (int i = 0; i < 1089; ++i) {
            t.r_gain[i] = quint16(seed * 1000 + i);
            t.gr_gain[i] = quint16(seed * 1000 + 2000 + i);
            t.gb_gain[i] = quint16(seed * 1000 + 4000 + i);
            t.b_gain[i] = quint16(seed * 1000 + 6000 + i);
        }
        for (int i = 0; i < 129; ++i) {
            t.bnr_r_gain[i] = quint16(seed * 10 + i);
            t.bnr_gr_gain[i] = quint16(seed * 10 + 200 + i);
            t.bnr_gb_gain[i] = quint16(seed * 10 + 400 + i);
            t.bnr_b_gain[i] = quint16(seed * 10 + 600 + i);
        }
        // The flag is set by hand, so the exports can be tested on known numbers without running a
        // calibration.
        unit->SetCalibrated(true);
        return unit;
    }

    // A small frame is enough where only names, IDs and sizes matter. The name is what the units,
    // messages and export file names show later.
    TbxCalibRaw *SmallFlat(const char *name)
    {
        synthcap::SceneSpec spec = shadingkit::Flat(320, 240).Spec();
        spec.name = name;
        return AddRaw(spec, raws.path());
    }

    WorkFolder work;
    QTemporaryDir raws;
    std::unique_ptr<TbxMLSCCalibDlg> page;
    // Owned by the page, so it must not be used after page.reset().
    QTableWidget *table = nullptr;
};

TEST_F(MeshShadingTest, ImportsCalibratesFlatFieldsFlatAndKeepsTheLastFrame)
{
    DialogAnswers answers;
    // The two scenes differ in their last argument, so each unit has to be corrected with its own
    // gains and is checked below against its own scene.
    const shadingtest::FlatScene sceneA = shadingkit::Flat(1920, 1080, 1, -40.0);
    const shadingtest::FlatScene sceneB = shadingkit::Flat(1920, 1080, 1, 60.0);
    synthcap::SceneSpec a = sceneA.Spec();
    a.name = "flat_a";
    synthcap::SceneSpec b = sceneB.Spec();
    b.name = "flat_b";
    synthcap::SceneSpec chart = sceneA.Spec();
    chart.name = "chart_c";
    // The chart raw is added between the two flat ones, so the import has to skip it and carry on.
    // Row 1 is then flat_b and not the chart.
    ASSERT_TRUE(AddRaw(a, raws.path()));
    ASSERT_TRUE(AddRaw(chart, raws.path(), TbxCalibRaw::SCENE_CHART24));
    ASSERT_TRUE(AddRaw(b, raws.path()));
    shadingkit::UseBlackLevels(sceneA);

    Click(page.get(), "btnImportRaw");
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: The RAW data 'chart_c' is not marked as Flat Field scene, "
                                               "it cannot be imported."}));
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("flat_b"));
    // The unit imported last becomes the current one.
    EXPECT_EQ(Mesh()->GetCurrentUnit(), Mesh()->GetUnit(1));
    // The fisheye defaults follow from the 1920 x 1080 frame: the centre is 960, 540 and the
    // radius is half the height, 540.
    EXPECT_EQ(QStringList({Edit(page.get(), "edCenterX"), Edit(page.get(), "edCenterY"), Edit(page.get(), "edRadius")}),
              QStringList({"960", "540", "540"}));
    EXPECT_EQ(page->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->currentIndex(), 0);

    // A second import adds nothing and names each raw in list order, then sums up. mid(1) leaves
    // out the chart warning of the first click, so four new messages remain.
    Click(page.get(), "btnImportRaw");
    EXPECT_EQ(answers.Messages().mid(1),
              QStringList({"Warning: 'flat_a' is already imported.",
                           "Warning: The RAW data 'chart_c' is not marked as Flat Field scene, it cannot be imported.",
                           "Warning: 'flat_b' is already imported.",
                           "Warning: No RAW data was imported."}));
    EXPECT_EQ(table->rowCount(), 2);

    Click(page.get(), "btnCalibrate");
    // The click returns while the calibration is still running: the busy count is raised and the
    // button is disabled to keep a second run from starting.
    EXPECT_EQ(Raws()->GetBusyCount(), 1);
    EXPECT_FALSE(page->findChild<QPushButton *>(QStringLiteral("btnCalibrate"))->isEnabled());
    // Five messages came from the two imports, so the sixth is the result of the calibration.
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() == 6; }, 60000));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: The MLSC is calibrated successfully."));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    // The page moves from tab 0, where the import left it, to tab 1 once the calibration has
    // succeeded.
    EXPECT_EQ(page->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->currentIndex(), 1);

    const shadingtest::FlatScene *scenes[2] = {&sceneA, &sceneB};
    for (int u = 0; u < 2; ++u) {
        SCOPED_TRACE(u);
        const MLSCCalibUnit *unit = Mesh()->GetUnit(u);
        ASSERT_TRUE(unit->IsCalibrated());
        const TbxCalibRawBuffer &corrected = unit->GetCorrectedBuffer();
        ASSERT_EQ(corrected.GetWidth(), 1920);
        std::vector<std::uint16_t> frame(size_t(1920) * 1080);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = std::uint16_t(corrected.GetSampleAt(qint64(i)));
        // The scene is rendered again for its truth data, which BlockMean needs along with the
        // corrected samples.
        const synthcap::Capture capture = scenes[u]->Render();
        // Each colour channel has one sample per 2 x 2 Bayer cell, so 1920 x 1080 pixels give 960
        // x 540 cells.
        const int cellCols = 960;
        const int cellRows = 540;
        // The outermost mesh cells are left out of the flatness check on all four sides. Their
        // size comes from the first grid widths, which are compared here in channel cells.
        const int ringX = unit->GetTable().x_grid_width[0];
        const int ringY = unit->GetTable().y_grid_width[0];
        // A width of zero would mean that the grid was never filled in.
        ASSERT_GT(ringX, 0);
        const int block = 30;
        for (int c = 0; c < 4; ++c) {
            // The reference block sits in the middle: 960 / 2 - 30 / 2 = 465, so it covers columns
            // 465 to 494, and rows 255 to 284 in the same way.
            const int cx = cellCols / 2 - block / 2;
            const int cy = cellRows / 2 - block / 2;
            const double centre = shadingtest::BlockMean(frame, capture.truth, c, cx, cy, cx + block, cy + block);
            for (int y0 = ringY; y0 + block <= cellRows - ringY; y0 += block) {
                for (int x0 = ringX; x0 + block <= cellCols - ringX; x0 += block) {
                    const double mean = shadingtest::BlockMean(frame, capture.truth, c, x0, y0, x0 + block, y0 + block);
                    // Flat means that each block mean lies within 1 percent of the centre mean of
                    // the same channel. ASSERT stops at the first bad block instead of reporting
                    // thousands.
                    ASSERT_NEAR(mean / centre, 1.0, 0.01) << "channel " << c << " cell " << x0 << "," << y0;
                }
            }
        }
    }

    // The working file holds the last unit's corrected frame.
    QFile last(work.FilePath(QStringLiteral("mlsc_calibed.raw")));
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    const TbxCalibRawBuffer &corrected = Mesh()->GetUnit(1)->GetCorrectedBuffer();
    // The file must equal the whole buffer byte for byte, so a header, padding or a frame of the
    // first unit would fail here.
    EXPECT_EQ(last.readAll(), QByteArray(reinterpret_cast<const char *>(corrected.GetData()), corrected.GetSize()));
}

TEST_F(MeshShadingTest, SettersAndTheScaleEditKeepTheirLimits)
{
    Raws()->m_rawOptions.width = 1920;
    Raws()->m_rawOptions.height = 1080;
    struct Case {
        const char *edit;
        const char *typed;
        const char *shown;
    };
    // The fisheye edits take their limits from the manager, the scale edit stops at 7.
    const Case cases[] = {
        {"edCenterX", "100", "480"}, {"edCenterX", "5000", "1280"}, {"edCenterX", "700", "700"},
        {"edCenterY", "100", "240"}, {"edCenterY", "5000", "720"},  {"edRadius", "5000", "4608"},
        {"edRadius", "100", "480"},  {"edMeshScale", "12", "7"},    {"edMeshScale", "-3", "0"},
        {"edMeshScale", "x", "0"},   {"edMeshScale", "5", "5"},   {"edMeshScale", "y", "5"},
        {"edCenterX", "left", "700"},
    };
    // A text that is no number keeps the value, named in a warning.
    DialogAnswers answers;
    // The order of the cases matters, because a refused text must leave the value of an earlier
    // case: "left" expects the 700 typed in the third case, "x" the 0 left by "-3", and "y" the 5
    // typed just before it.
    for (const Case &c : cases) {
        const int boxes = answers.Messages().size();
        TypeInto(page.get(), c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(Edit(page.get(), c.edit), QString::fromLatin1(c.shown)) << c.edit << " " << c.typed;
        // Only a text that starts with neither a digit nor a minus counts as refused here. A
        // number outside the limits, such as 5000 or -3, is moved to the nearest limit without a
        // box.
        const bool refused = !QChar::fromLatin1(c.typed[0]).isDigit() && c.typed[0] != '-';
        EXPECT_EQ(answers.Messages().size(), boxes + (refused ? 1 : 0)) << c.edit << " " << c.typed;
    }
    // "left" is the last case, so the last box must name its field and quote the typed text.
    EXPECT_TRUE(answers.Messages().last().contains(QStringLiteral("Center X")));
    EXPECT_TRUE(answers.Messages().last().contains(QStringLiteral("\"left\" is not a whole number")));
    // The manager itself allows a scale of 8, one more than the edit. A negative value becomes 0.
    Mesh()->SetMeshScale(9);
    EXPECT_EQ(Mesh()->GetMeshScale(), 8);
    Mesh()->SetMeshScale(-1);
    EXPECT_EQ(Mesh()->GetMeshScale(), 0);
}

TEST_F(MeshShadingTest, TheProjectKeepsUnitsAndTheCurrentOne)
{
    TbxCalibRaw *r[3] = {SmallFlat("m4"), SmallFlat("m7"), SmallFlat("m9")};
    const int ids[3] = {4, 7, 9};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(r[i]);
        // The project text refers to raws by ID, so the IDs are fixed to make the expected strings
        // predictable.
        r[i]->SetRawID(ids[i]);
        ASSERT_TRUE(Mesh()->AddUnit(r[i]));
    }
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement *element = doc.NewElement("MLSC");
    doc.InsertEndChild(element);
    Mesh()->SetCurrentUnit(Mesh()->GetUnit(1));
    Raws()->m_rawOptions.width = 1920;
    Mesh()->SetCenterX(700);
    Mesh()->SaveToXml(element);
    // The list holds the unit IDs in order and then one more field for the current unit. Unit 1
    // has ID 7, hence the second 7 at the end.
    EXPECT_STREQ(element->Attribute("RawIDs"), "4,7,9,7");
    EXPECT_STREQ(element->Attribute("CenterX"), "700");
    Mesh()->ClearCurrentUnit();
    Mesh()->SaveToXml(element);
    // Without a current unit the last field stays empty but its comma is still written, so a
    // reader can tell it from the list.
    EXPECT_STREQ(element->Attribute("RawIDs"), "4,7,9,");

    struct Case {
        const char *text;
        QStringList names;
        const char *current;
    };
    // ID 3 belongs to no raw and is skipped, the order of the text is kept as in "9,4,", and a
    // repeated ID gives one unit. The last field only selects: "4,4,4" yields the single unit m4,
    // which is also the current one.
    const Case cases[] = {
        {"4,7,9,7", {"m4", "m7", "m9"}, "m7"},
        {"3,4,9,9", {"m4", "m9"}, "m9"},
        {"9,4,", {"m9", "m4"}, ""},
        {"4,4,4", {"m4"}, "m4"},
    };
    // The signal is counted over the whole test: one for each of the four good loads, none for the
    // null element or the bad texts.
    QSignalSpy loaded(Mesh(), SIGNAL(LoadXmlConfigFinish()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        element->SetAttribute("RawIDs", c.text);
        element->SetAttribute("CenterX", "5000");
        // The log is emptied first, so the limit message found below must come from this load.
        DrainLog();
        ASSERT_TRUE(Mesh()->LoadFromXml(element));
        EXPECT_TRUE(DrainLog().contains(QStringLiteral("The project's MLSC CenterX 5000 is limited to 1280.\n")));
        QStringList names;
        for (const MLSCCalibUnit *unit : Mesh()->GetUnits()) {
            names << unit->GetRawName();
            EXPECT_FALSE(unit->IsCalibrated());
        }
        EXPECT_EQ(names, c.names);
        const MLSCCalibUnit *current = Mesh()->GetCurrentUnit();
        EXPECT_EQ(current ? current->GetRawName() : QString(), QString::fromLatin1(c.current));
        EXPECT_EQ(Mesh()->GetCenterX(), 1280u);
        // The open page has to follow the load and show one row per unit.
        EXPECT_EQ(table->rowCount(), c.names.size());
    }
    EXPECT_EQ(loaded.count(), 4);
    EXPECT_FALSE(Mesh()->LoadFromXml(nullptr));

    // A RawID that is no number fails the load, names itself and keeps units and settings.
    for (const char *bad : {"abc", " ", "nan", "inf", "1e999", "12abc", "0x", "1.5"}) {
        SCOPED_TRACE(bad);
        // The bad text is the second field, and the error counts from zero, hence RawIDs[1]. The
        // blank case is quoted as an empty text because the expected message trims it.
        element->SetAttribute("RawIDs", (QByteArray("4,") + bad + ",9,").constData());
        element->SetAttribute("CenterX", "100");
        ASSERT_FALSE(Mesh()->LoadFromXml(element));
        EXPECT_TRUE(Mesh()->GetLoadError().startsWith(QStringLiteral("MLSC/RawIDs[1]: \"%1\" is not").arg(QString::fromLatin1(bad).trimmed())))
            << qPrintable(Mesh()->GetLoadError());
        // The one unit is m4 from the "4,4,4" case. A CenterX of 100 would have been raised to 480
        // if it had been applied, so 1280 shows that the settings were not touched either.
        EXPECT_EQ(Mesh()->GetUnits().size(), 1u);
        EXPECT_EQ(Mesh()->GetCenterX(), 1280u);
    }
    EXPECT_EQ(loaded.count(), 4);
}

// The header layout written out line by line: per unit its scale, widths, the first gain
// table in 33 lines of 33 values per channel and, on chips with the BNR table, the 129
// radial gains per channel in lines of ten.
QString ExpectedMeshHeader(const std::vector<const mlsc_calib_table *> &tables, bool bnr)
{
    // The export is compared as one whole string, so every space, comma and line end built here is
    // part of the expected layout.
    const QString s4(4, ' '), s8(8, ' '), s9(9, ' '), s11(11, ' '), s15(15, ' '), s17(17, ' ');
    QString t = "#ifndef __MESH_SHADING_CALIB_INFO_H__\n#define __MESH_SHADING_CALIB_INFO_H__\n\n";
    // The light count is the number of units, and the array below holds one block for each.
    t += QString("#define ISP_LSC_LIGHT_NUM %1\n\n").arg(tables.size());
    t += "static ISP_CMOS_MESH_SHADING_S g_stIspMeshShading[ISP_LSC_LIGHT_NUM] = \n{\n";
    int n = 0;
    for (const mlsc_calib_table *table : tables) {
        t += s4 + QString("/* Mesh shading %1 */\n").arg(++n) + s4 + "{\n";
        t += s8 + "//MeshScale:\n" + s8 + QString::number(table->mesh_scale) + ",\n";
        QStringList x, y;
        for (int i = 0; i < 16; ++i) {
            x << QString::number(table->x_grid_width[i]);
            y << QString::number(table->y_grid_width[i]);
        }
        t += s8 + "//XGridWidth:\n" + s8 + x.join(", ") + "\n";
        t += s8 + "//YGridWidth:\n" + s8 + y.join(", ") + "\n";
        t += s8 + "//LscGainLut:\n" + s8 + "{\n" + s11 + "//LscGainLut[0]:\n" + s11 + "{\n";
        const std::pair<const char *, const quint16 *> gains[4] = {
            {"R", table->r_gain}, {"Gr", table->gr_gain}, {"Gb", table->gb_gain}, {"B", table->b_gain}};
        for (const auto &g : gains) {
            t += s15 + "//" + g.first + "Gain:\n" + s15 + "{\n";
            // The gains are stored row by row, so line r starts at index r * 33. Each line but the
            // last ends in a comma and a space.
            for (int row = 0; row < 33; ++row) {
                QStringList values;
                for (int col = 0; col < 33; ++col)
                    values << QString::number(g.second[row * 33 + col]);
                t += s17 + values.join(", ") + (row < 32 ? ", " : "") + "\n";
            }
            t += s15 + "},\n";
        }
        t += s11 + "},\n" + s8 + "},\n";
        if (bnr) {
            t += s8 + "/*ISP_BNR_LSC_CALIB_TABLE_S*/\n" + s8 + "{\n";
            const std::pair<const char *, const quint16 *> radial[4] = {{"R", table->bnr_r_gain},
                                                                        {"Gr", table->bnr_gr_gain},
                                                                        {"Gb", table->bnr_gb_gain},
                                                                        {"B", table->bnr_b_gain}};
            for (const auto &g : radial) {
                t += s11 + "//" + g.first + "Gain\n" + s11 + "{\n";
                // 129 values need 13 lines: twelve full ones and a last one with nine, indexes 120
                // to 128. The very last value is followed by a space only.
                for (int line = 0; line < 13; ++line) {
                    t += s11;
                    for (int i = line * 10; i < std::min(line * 10 + 10, 129); ++i)
                        t += QString::number(g.second[i]) + (i < 128 ? ", " : " ");
                    t += "\n";
                }
                // The closing brace of Gb is indented by 11 spaces and the other three by 9. The
                // exporter writes it this way, and evening it out here would break the comparison.
                t += (QString(g.first) == "Gb" ? s11 : s9) + "},\n";
            }
            t += s8 + "},\n";
        }
        t += s4 + "},\n";
    }
    t += "};\n\n#endif // __MESH_SHADING_CALIB_INFO_H__\n";
    return t;
}

// A file that cannot be opened gives a marker text, so it can be told from an empty one in a
// failed comparison.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Numbers(1000, 3) gives "1000,1001,1002", with no space, closing comma or line end, which is the
// layout of the LUT text files.
QByteArray Numbers(int first, int count)
{
    QStringList values;
    for (int i = 0; i < count; ++i)
        values << QString::number(first + i);
    return values.join(',').toLatin1();
}

TEST_F(MeshShadingTest, ExportsTheHeaderAndTheLutTextsInTheirLayouts)
{
    struct Case {
        const char *chip;
        bool bnr;
    };
    // One chip with the radial BNR table and one without it, so both forms of the header and both
    // file sets are covered.
    for (const Case c : {Case{"KV530", true}, Case{"CHIP14", false}}) {
        SCOPED_TRACE(c.chip);
        ASSERT_TRUE(shadingkit::LoadMeshTable(raws.path(), c.chip, 0x2000));
        ASSERT_TRUE(Mesh()->Init(page.get()));
        const MLSCCalibUnit *one = PatternUnit(SmallFlat("lens_one"), 1);
        const MLSCCalibUnit *two = PatternUnit(SmallFlat("lens_two"), 2);
        const QString header = work.FilePath(QStringLiteral("alg_Lsc_calib_info.h"));
        ASSERT_TRUE(Mesh()->ExportHeadFile(header)) << Mesh()->GetLastError().toStdString();
        EXPECT_EQ(QString::fromLatin1(ReadFile(header)), ExpectedMeshHeader({&one->GetTable(), &two->GetTable()}, c.bnr));

        QTemporaryDir folder;
        ASSERT_TRUE(Mesh()->ExportDataFiles(folder.path())) << Mesh()->GetLastError().toStdString();
        const QString f = folder.path() + QStringLiteral("/");
        // The first value follows from the pattern: seed 1 gives R 1000 and Gr 1000 + 2000 = 3000,
        // seed 2 gives Gb 2000 + 4000 = 6000 and B 2000 + 6000 = 8000.
        EXPECT_EQ(ReadFile(f + "LSC_lens_one_Lut_R.txt"), Numbers(1000, 1089));
        EXPECT_EQ(ReadFile(f + "LSC_lens_one_Lut_Gr.txt"), Numbers(3000, 1089));
        EXPECT_EQ(ReadFile(f + "LSC_lens_two_Lut_Gb.txt"), Numbers(6000, 1089));
        EXPECT_EQ(ReadFile(f + "LSC_lens_two_Lut_B.txt"), Numbers(8000, 1089));
        const QStringList written = QDir(folder.path()).entryList(QDir::Files);
        // Two units with four channels make 8 files, and the BNR gains double that to 16. The
        // count also catches files that nobody expects.
        EXPECT_EQ(written.size(), c.bnr ? 16 : 8);
        if (c.bnr) {
            // The radial values start at seed * 10 plus the channel offset, for example 2 * 10 +
            // 400 = 420 for Gb of the second lens.
            EXPECT_EQ(ReadFile(f + "BNR_LSC_Gain_lens_one_R.txt"), Numbers(10, 129));
            EXPECT_EQ(ReadFile(f + "BNR_LSC_Gain_lens_one_Gr.txt"), Numbers(210, 129));
            EXPECT_EQ(ReadFile(f + "BNR_LSC_Gain_lens_two_Gb.txt"), Numbers(420, 129));
            EXPECT_EQ(ReadFile(f + "BNR_LSC_Gain_lens_two_B.txt"), Numbers(620, 129));
        }
        // A file that cannot be created stops the export with its message.
        EXPECT_FALSE(Mesh()->ExportDataFiles(f + "missing/folder"));
        EXPECT_EQ(Mesh()->GetLastError(), QStringLiteral("Cannot create file to save LSC Rgain!"));
        EXPECT_FALSE(Mesh()->ExportHeadFile(f + "missing/alg_Lsc_calib_info.h"));
        EXPECT_EQ(Mesh()->GetLastError(), QStringLiteral("Failed to open the target file for writing."));
        // The next chip must start without these two units, or its header would hold four blocks
        // instead of two.
        shadingkit::ResetAll();
    }
}

TEST_F(MeshShadingTest, OnlyTheChipsMeshGridIsAccepted)
{
    struct Case {
        const char *chip;
        int macro;
        bool accepted;
    };
    // KV530 and CHIP14 take a 33 x 33 mesh and CHIP7 takes 17 x 17, so 33 is right for one chip
    // and wrong for another. A macro of 0 is accepted too.
    const Case cases[] = {{"KV530", 0, true}, {"KV530", 33, true}, {"KV530", 17, false}, {"KV530", 35, false},
                          {"KV530", 1, false}, {"CHIP7", 17, true}, {"CHIP7", 33, false}, {"CHIP14", 9, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " " + std::to_string(c.macro));
        ASSERT_TRUE(shadingkit::LoadMeshTable(raws.path(), c.chip, 0x2000, QString(), c.macro));
        ASSERT_TRUE(Mesh()->Init(page.get()));
        // The unit is filled and marked as calibrated, so a refusal below comes from the grid and
        // not from missing data.
        PatternUnit(SmallFlat("grid"), 1);
        EXPECT_EQ(Mesh()->GridError().isEmpty(), c.accepted);
        if (!c.accepted) {
            const int grid = QString(c.chip) == "CHIP7" ? 17 : 33;
            const QString text = QStringLiteral("The mesh grid %1 x %1 of the register table does not fit the chip's %2 x %2 mesh.")
                                     .arg(c.macro)
                                     .arg(grid);
            EXPECT_FALSE(Mesh()->StartCalibration());
            EXPECT_EQ(Mesh()->GetLastError(), text);
            EXPECT_FALSE(Mesh()->ExportHeadFile(work.FilePath("h.h")));
            EXPECT_EQ(Mesh()->GetLastError(), text);
            EXPECT_FALSE(Mesh()->ExportDataFiles(work.Path()));
            // The refused export must leave no header file behind.
            EXPECT_FALSE(QFile::exists(work.FilePath("h.h")));
        }
        shadingkit::ResetAll();
    }
}

TEST_F(MeshShadingTest, ARawOfAnotherSizeIsRefusedByCalibrationAndCorrection)
{
    DialogAnswers answers;
    TbxCalibRaw *raw = SmallFlat("small");
    ASSERT_TRUE(raw);
    MLSCCalibUnit *unit = Mesh()->AddUnit(raw);
    ASSERT_TRUE(unit && unit->CreateBuffer());
    // The options are changed after the raw was added, so the raw keeps its 320 x 240 while the
    // calibration now expects 640 x 480.
    Raws()->m_rawOptions.width = 640;
    Raws()->m_rawOptions.height = 480;
    const QString text = QStringLiteral("The RAW data 'small' is 320 x 240 pixels, but the RAW options are 640 x 480.");
    Click(page.get(), "btnCalibrate");
    // The error is there as soon as the click returns, so the size is checked before any
    // background work starts. The busy count is therefore still 0.
    EXPECT_EQ(answers.Messages(), QStringList({"Error: " + text}));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    EXPECT_FALSE(unit->IsCalibrated());

    // The correction of a calibrated unit refuses a copy of another size and still finishes.
    unit->SetCalibrated(true);
    // The unit's configuration and the copy both get the size of the options, so the raw is the
    // only part that does not fit.
    unit->GetConfig().img_width = 640;
    unit->GetConfig().img_height = 480;
    auto *copy = new TbxCalibRaw();
    RAW_OPTIONS_S options = Raws()->m_rawOptions;
    ASSERT_EQ(copy->CreateBuffer(options), 0);
    ThreadSignalSpy finished(Mesh(), SIGNAL(MessageMlscCorrectFinish(bool)));
    // The caller raises the busy count before it starts the correction, and the correction has to
    // lower it again even when it fails. Otherwise the wait below would never see 0.
    Raws()->IncreaseBusy();
    Mesh()->StartCorrection(raw, copy, unit, QString());
    // Both conditions are awaited, because the finish signal and the drop of the busy count need
    // not be seen at the same moment.
    ASSERT_TRUE(WaitUntil([&]() { return finished.count() >= 1 && Raws()->GetBusyCount() == 0; }));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(answers.Messages().last(), "Error: " + text);
}

} // namespace
