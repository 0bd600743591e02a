// The radial shading page and manager: imports, a calibration of a rendered flat field,
// the zone limits, the manual points, the exports, the project text and the board write
// against the emulated board over TCP.

#include "ShadingTestKit.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/TbxRLSCCalibDlg.h"
#include "shading/TbxRLSCCalibManager.h"

#include "DialogAnswers.h"
#include "TestLog.h"
#include "EmulatorLink.h"
#include "TestWait.h"
#include "ThreadSignalSpy.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <cstring>

#include <memory>

namespace {

using namespace shadingkit;

// The emulated board's group is placed here and the loaded register table is given the same
// address, so the two must stay equal for a write to land in the compared memory.
constexpr quint32 kAddress = 0x3000;
// The radial table's layout (natural alignment): light mode (32 bits) at 0, light types and
// scale at 4, 5, 6, eight centre words from 8, four off-centre words from 24, the gain tables
// of 4 x 129 words from 32.
constexpr int kLightType1 = 4;
constexpr int kScale = 6;
constexpr int kCenters = 8;
constexpr int kOffCenters = 24;
// The light mode takes bytes 0 to 3, the three single bytes end at 6, and byte 7 is padding that
// brings the words to an even offset. Eight centre words end at 24 and four off-centre words at
// 32, where the first gain table starts.
constexpr int kGainLuts = 32;
// One table is 4 x 129 x 2 = 1032 bytes, so a group with two tables is 32 + 2 x 1032 = 2096 bytes
// long.
constexpr int kGainLutBytes = 4 * 129 * 2;

TbxRLSCCalibManager *Radial()
{
    return TbxRLSCCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

// Widgets are found by object name, so renaming one in the page's form breaks these tests at run
// time and not at compile time. An unknown name gives null, which the callers do not check.
template <typename W>
W *Child(QWidget *parent, const char *name)
{
    return parent->findChild<W *>(QString::fromLatin1(name));
}

// Each test gets a fresh page, but the managers behind it are singletons that outlive the test.
// Whatever a test changes in them has to be put back in TearDown, or the next test starts from it.
class RadialShadingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        CommProxy::getInstance()->Reset();
        page = std::make_unique<TbxRLSCCalibDlg>();
        ASSERT_TRUE(page->Init());
        table = Child<QTableWidget>(page.get(), "tableWidget");
    }

    // The link is closed first, so that no board answer arrives during the teardown. The page goes
    // before the units and RAWs it displays are removed.
    void TearDown() override
    {
        link.Close();
        page.reset();
        ResetAll();
        // ResetAll leaves this setting alone, and several tests switch the manual zone off. The
        // others count on starting with it on.
        Radial()->SetManualEnable(1);
    }

    QString Text(const char *name) { return Child<QLineEdit>(page.get(), name)->text(); }

    // Setting a text from code does not emit editingFinished, which Qt sends when the user presses
    // Return or leaves the field. The signal is therefore emitted by hand, so the page takes the
    // value as if it had been typed.
    void Type(const char *name, const QString &text)
    {
        QLineEdit *edit = Child<QLineEdit>(page.get(), name);
        edit->setText(text);
        emit edit->editingFinished();
    }

    // A flat field whose four channels fall off around the frame centre.
    static shadingtest::FlatScene CentredFlat(int width, int height)
    {
        shadingtest::FlatScene scene = Flat(width, height);
        for (shadingtest::FlatChannel &channel : scene.channel) {
            // Flat gives each channel its own shifted centre. The value -1 replaces that with the
            // frame centre, which is what the automatic mode assumes.
            channel.centreX = -1.0;
            channel.centreY = -1.0;
        }
        return scene;
    }

    // The RAW arrives in the list already selected, so a click on the import button takes it. The
    // RAW options then follow this RAW's size, and the last call decides them when sizes differ.
    TbxCalibRaw *Raw(const char *name, int width = 320, int height = 240)
    {
        synthcap::SceneSpec spec = CentredFlat(width, height).Spec();
        spec.name = name;
        return AddRaw(spec, folder.path());
    }

    // Fills a unit with values derived from the seed and marks it calibrated without running a
    // calibration. Seed 2 gives scale 2, centre 102,202, off-centre 302 and gains from 2000 (R),
    // 2200 (Gr), 2400 (Gb) and 2600 (B). The channel step of 200 exceeds the 129 entries, so no
    // gain occurs in two channels. Seeds up to 64 keep the gains within 16 bits.
    RLSCCalibUnit *PatternUnit(TbxCalibRaw *raw, int seed)
    {
        RLSCCalibUnit *unit = Radial()->AddUnit(raw);
        EXPECT_TRUE(unit && unit->CreateBuffer());
        rlsc_calib_table &t = unit->GetTable();
        t.radial_scale = quint8(seed);
        t.center_x = quint16(100 + seed);
        t.center_y = quint16(200 + seed);
        t.off_center = quint16(300 + seed);
        for (int c = 0; c < 4; ++c) {
            for (int i = 0; i < 129; ++i)
                t.gain[c][i] = quint16(seed * 1000 + c * 200 + i);
        }
        unit->SetCalibrated(true);
        return unit;
    }

    // The slot is called by its name, so it must stay invokable under exactly this name. Page and
    // test share a thread, so the slot has returned when this function does. A click in column 3
    // applies the row's unit to the board.
    void ClickCell(int row, int column)
    {
        QMetaObject::invokeMethod(page.get(), "on_tableWidget_cellClicked", Q_ARG(int, row), Q_ARG(int, column));
    }

    WorkFolder work;
    QTemporaryDir folder;
    EmulatorLink link;
    // A reference into link, so link has to be declared before it.
    BoardEmulator &board = link.board;
    std::unique_ptr<TbxRLSCCalibDlg> page;
    QTableWidget *table = nullptr;
};

TEST_F(RadialShadingTest, ImportsAndCalibratesAFlatFieldFlat)
{
    DialogAnswers answers;
    const shadingtest::FlatScene scene = CentredFlat(640, 480);
    synthcap::SceneSpec a = scene.Spec();
    a.name = "radial_a";
    TbxCalibRaw *first = AddRaw(a, folder.path());
    ASSERT_TRUE(first);
    ASSERT_TRUE(Raw("radial_b", 640, 480));
    ASSERT_TRUE(Raw("radial_c", 640, 480));
    // The correction subtracts these levels, so they must be the ones the scene was rendered with
    // for the result to come out flat.
    UseBlackLevels(scene);
    // The first RAW was imported before: the other two become rows, the last one current.
    ASSERT_TRUE(Radial()->AddUnit(first) && Radial()->GetUnit(0)->CreateBuffer());
    QMetaObject::invokeMethod(page.get(), "OnRefreshAllDisplay");
    // A value left over from earlier work. The end x is expected to read 0 after the import, which
    // shows that importing sets the zone anew.
    Radial()->SetEndX(17);
    Child<QPushButton>(page.get(), "btnImportSelectedRaw")->click();
    // All three RAWs are selected, but the first already has a unit. It is named in one warning
    // and gets no second row, while the other two are still imported.
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: 'radial_a' is already imported."}));
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(2, 1)->text(), QStringLiteral("radial_c"));
    EXPECT_EQ(table->item(2, 2)->text(), QStringLiteral("0"));
    EXPECT_EQ(Radial()->GetCurrentUnit(), Radial()->GetUnit(2));
    EXPECT_EQ(QStringList({Text("edBeginX"), Text("edBeginY"), Text("edEndX"), Text("edScale")}),
              QStringList({"320", "240", "0", "3"}));
    // The begin point may lie from 3/8 to 5/8 of the frame: 640 x 3/8 = 240 and 640 x 5/8 = 400.
    // The end point may lie anywhere from 0 to the full size.
    EXPECT_EQ(Child<QLabel>(page.get(), "labBeginX")->text(), QStringLiteral("[240,400]"));
    EXPECT_EQ(Child<QLabel>(page.get(), "labEndY")->text(), QStringLiteral("[0,480]"));

    // Automatic mode: the frame centre out to the corners.
    Child<QCheckBox>(page.get(), "chkManualEable")->click();
    EXPECT_FALSE(Child<QLineEdit>(page.get(), "edBeginX")->isEnabled());
    Child<QPushButton>(page.get(), "btnCalibrate")->click();
    // The calibration runs in the background: the click returns with the manager busy, and the
    // count falls back to 0 at the end. Results may be read only after that.
    EXPECT_EQ(Raws()->GetBusyCount(), 1);
    ASSERT_TRUE(WaitUntil([&]() { return Raws()->GetBusyCount() == 0; }, 60000));
    // The one message is still the import warning, so the calibration itself reported nothing.
    EXPECT_EQ(answers.Messages().size(), 1) << answers.Messages().join('\n').toStdString();
    EXPECT_EQ(Child<QTabWidget>(page.get(), "tabWidget")->currentIndex(), 1);
    EXPECT_TRUE(QFile::exists(work.FilePath(QStringLiteral("rlsc_calied.png"))));

    // The first unit is examined although the third is the current one, so the run has to cover
    // more than the current unit.
    const RLSCCalibUnit *unit = Radial()->GetUnit(0);
    ASSERT_TRUE(unit->IsCalibrated());
    const TbxCalibRawBuffer &corrected = unit->GetCorrectedBuffer();
    std::vector<std::uint16_t> frame(size_t(640) * 480);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = std::uint16_t(corrected.GetSampleAt(qint64(i)));
    const synthcap::Capture capture = scene.Render();
    const int block = 20;
    for (int c = 0; c < 4; ++c) {
        // The reference block lies around 160,120, the middle of a 320 x 240 channel plane, where
        // the fall-off is smallest. Every other block is measured against it, so a common gain on
        // the whole channel does not matter.
        const double centre = shadingtest::BlockMean(frame, capture.truth, c, 150, 110, 150 + block, 110 + block);
        for (int y0 = 0; y0 + block <= 240; y0 += block) {
            for (int x0 = 0; x0 + block <= 320; x0 += block) {
                const double mean = shadingtest::BlockMean(frame, capture.truth, c, x0, y0, x0 + block, y0 + block);
                // Each channel is cut into 16 x 12 blocks of 20 x 20 samples. Before the
                // correction the corners are far darker than the centre; afterwards every block
                // must be within 1 % of it.
                ASSERT_NEAR(mean / centre, 1.0, 0.01) << "channel " << c << " cell " << x0 << "," << y0;
            }
        }
    }
}

TEST_F(RadialShadingTest, TheZoneEditsKeepTheirLimits)
{
    ASSERT_TRUE(Raw("zone", 1920, 1080));
    Child<QPushButton>(page.get(), "btnImportSelectedRaw")->click();
    struct Case {
        const char *edit;
        const char *typed;
        const char *shown;
    };
    // The rows build on each other: "abc" must leave the 1200 that the row before it produced. For
    // 1920 x 1080 the begin limits are 1920 x 3/8 = 720, 1920 x 5/8 = 1200 and 1080 x 3/8 = 405.
    // The end point stops at the frame size, the scale at 13 and the gains at 4095.
    const Case cases[] = {
        {"edBeginX", "100", "720"}, {"edBeginX", "5000", "1200"}, {"edBeginX", "abc", "1200"},
        {"edBeginY", "0", "405"},   {"edEndX", "3000", "1920"},   {"edEndY", "1079", "1079"},
        {"edScale", "20", "13"},    {"edRgain", "5000", "4095"},  {"edBgain", "17", "17"},
    };
    for (const Case &c : cases) {
        // Created anew for each row, so that a message from one row is not counted in the next.
        DialogAnswers answers;
        Type(c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(c.edit), QString::fromLatin1(c.shown)) << c.edit << " " << c.typed;
        // A text that is no number is named and the value kept.
        EXPECT_EQ(answers.Messages(), std::strcmp(c.typed, "abc") == 0
                                          ? QStringList({"Warning: The begin x: \"abc\" is not a whole number from 0 to "
                                                         "4294967295."})
                                          : QStringList())
            << c.edit << " " << c.typed;
    }
    QCheckBox *manual = Child<QCheckBox>(page.get(), "chkManualEable");
    // The first click turns the manual zone off, which locks the zone edits but not the scale. The
    // second turns it on again.
    manual->click();
    EXPECT_FALSE(Child<QLineEdit>(page.get(), "edEndY")->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(page.get(), "edScale")->isEnabled());
    manual->click();
    EXPECT_TRUE(Child<QLineEdit>(page.get(), "edEndY")->isEnabled());
}

TEST_F(RadialShadingTest, ManualPointsMustLieFarEnoughApart)
{
    ASSERT_TRUE(Raw("points", 1920, 1080));
    Child<QPushButton>(page.get(), "btnImportSelectedRaw")->click();
    DialogAnswers answers;
    Radial()->SetBeginX(960);
    Radial()->SetBeginY(540);
    // Both points share the same x, so the distance is purely vertical and its square is easy to
    // set: 540 - 166 = 374 is just too short, 540 - 165 = 375 is just enough.
    Radial()->SetEndX(960);
    Radial()->SetEndY(166); // 374 squared: 139876
    EXPECT_FALSE(Radial()->StartCalibration());
    EXPECT_EQ(Radial()->GetLastError(), QStringLiteral("The distance between begin point and end point is too short!"));
    // The page shows the manager's own error text, and the refusal comes before any work starts,
    // so the busy count stays 0.
    Child<QPushButton>(page.get(), "btnCalibrate")->click();
    EXPECT_EQ(answers.Messages(), QStringList({"Error: The distance between begin point and end point is too short!"}));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);

    // The finish signal may be sent from a worker thread, so it is counted by a spy made for that
    // and awaited with a time limit.
    ThreadSignalSpy finished(Radial(), SIGNAL(MessageRlscCalibFinish(bool)));
    Radial()->SetEndY(165); // 140625
    ASSERT_TRUE(Radial()->StartCalibration());
    ASSERT_TRUE(WaitUntil([&]() { return finished.count() >= 1; }, 60000));
    // Without the manual zone the points are not used and not checked.
    Radial()->SetManualEnable(0);
    // Both points now coincide. With the manual zone on this distance of 0 would be refused.
    Radial()->SetEndY(540);
    ASSERT_TRUE(Radial()->StartCalibration());
    ASSERT_TRUE(WaitUntil([&]() { return finished.count() >= 2; }, 60000));
    EXPECT_TRUE(finished.at(1).at(0).toBool());
}

TEST_F(RadialShadingTest, ARawOfAnotherSizeIsRefused)
{
    ASSERT_TRUE(Raw("other", 320, 240));
    Child<QPushButton>(page.get(), "btnImportSelectedRaw")->click();
    // The options are changed after the import, so the RAW's 320 x 240 no longer agrees with them.
    // The manual zone is off, so the refusal cannot come from the check of the points.
    Raws()->m_rawOptions.width = 640;
    Raws()->m_rawOptions.height = 480;
    Radial()->SetManualEnable(0);
    DialogAnswers answers;
    Child<QPushButton>(page.get(), "btnCalibrate")->click();
    EXPECT_EQ(answers.Messages(),
              QStringList({"Error: The RAW data 'other' is 320 x 240 pixels, but the RAW options are 640 x 480."}));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    EXPECT_FALSE(Radial()->GetUnit(0)->IsCalibrated());
}

// The header layout written out: only calibrated units, every unit counted, per channel 129
// codes on 13 lines.
QString ExpectedRadialHeader(int unitCount, const std::vector<const rlsc_calib_table *> &calibrated)
{
    QString t = "#ifndef __RADIAL_SHADING_CALIB_INFO_H__\n#define __RADIAL_SHADING_CALIB_INFO_H__\n\n";
    // The count covers all units, while the entries below it cover the calibrated ones. With three
    // units of which two are calibrated it reads 3.
    t += QString("#define ISP_RLSC_LIGHT_NUM %1\n\n").arg(unitCount);
    t += "static ISP_CMOS_RADIAL_SHADING_S g_stIspRadialShading[ISP_RLSC_LIGHT_NUM] = \n{\n";
    int k = 0;
    for (const rlsc_calib_table *table : calibrated) {
        // The number counts the written entries and not the units: when the second of three units
        // is left out, the third one is headed 2.
        t += QString("    /* Radial shading %1 */\n").arg(++k);
        t += QString("    RADIALLSC_OFF_CENTER_S u32RadialScale =\n    {\n        %1,\n    },\n").arg(table->radial_scale);
        t += "    RADIALLSC_OFF_CENTER_S stOffCenter =\n    {\n";
        // A unit holds a single off-centre value and a single centre, and the header repeats them
        // for the four channels.
        t += QString("        %1,\n").arg(table->off_center).repeated(4);
        t += "    },\n    RADIALLSC_CALI_CENTER_POSI_S stCaliCenterCoor =\n    {\n";
        for (const char *channel : {"R", "Gr", "Gb", "B"})
            t += QString("        %1,%2,    //Center%3\n").arg(table->center_x).arg(table->center_y).arg(channel);
        t += "    },\n    RADIALLSC_CALI_GAIN_S rlsc_gain_lut =\n    {\n";
        const char *channels[4] = {"R", "Gr", "Gb", "B"};
        for (int c = 0; c < 4; ++c) {
            t += QString("        //%1Gain\n        {").arg(channels[c]);
            for (int line = 0; line < 13; ++line) {
                if (line > 0)
                    t += "\n        ";
                // Ten codes to a line: twelve full lines cover 0 to 119, and the thirteenth ends
                // at 129 with nine codes.
                for (int i = line * 10; i < std::min(129, line * 10 + 10); ++i)
                    t += QString::number(table->gain[c][i]) + ",   ";
            }
            t += "\n        },\n";
        }
        t += "    },\n";
    }
    t += "};\n\n#endif // __RADIAL_SHADING_CALIB_INFO_H__\n";
    return t;
}

// A file that cannot be opened gives a marker text instead of an empty array, so a missing export
// shows up as such in the failure message.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(RadialShadingTest, ExportsTheHeaderAndFourTextsPerUnit)
{
    const RLSCCalibUnit *one = PatternUnit(Raw("rl_one"), 1);
    RLSCCalibUnit *two = PatternUnit(Raw("rl_two"), 2);
    // The manager leaves such a unit out of the header without failing. The page is stricter and
    // refuses the whole export, naming the RAW.
    two->SetCalibrated(false);
    const RLSCCalibUnit *three = PatternUnit(Raw("rl_three"), 3);
    const QString header = work.FilePath(QStringLiteral("alg_Rlsc_calib_info.h"));
    ASSERT_TRUE(Radial()->ExportHeadFile(header));
    EXPECT_EQ(QString::fromLatin1(ReadFile(header)), ExpectedRadialHeader(3, {&one->GetTable(), &three->GetTable()}));

    // The page refuses an export while a unit is not calibrated.
    QMetaObject::invokeMethod(page.get(), "OnRefreshAllDisplay");
    DialogAnswers answers;
    Child<QPushButton>(page.get(), "btnExportdataFile")->click();
    ASSERT_EQ(answers.Messages(),
              QStringList({"Warning: No calibration actions taken on RAW data 'rl_two'. Please run calibration first."}));
    two->SetCalibrated(true);
    QTemporaryDir out;
    // The answer given to the page's folder dialog.
    answers.File(out.path());
    Child<QPushButton>(page.get(), "btnExportdataFile")->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Successfully exported Rlsc calibration data file."));
    // Three units with four channels each.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 12);
    QStringList codes;
    for (int i = 0; i < 129; ++i)
        codes << QString::number(2000 + 400 + i);
    // The second unit has seed 2 and Gb is channel 2, so its codes run from 2 x 1000 + 2 x 200 =
    // 2400 to 2528.
    EXPECT_EQ(ReadFile(out.path() + "/RLSC_rl_two_Gb.txt"), codes.join(',').toLatin1());
    // The folder does not exist, so the very first text, the R gains, already fails and is the one
    // the error names.
    EXPECT_FALSE(Radial()->ExportDataFiles(out.path() + "/missing"));
    EXPECT_EQ(Radial()->GetLastError(), QStringLiteral("Cannot create file to save RLSC Rgain!"));
}

TEST_F(RadialShadingTest, TheProjectKeepsSettingsAndUnits)
{
    TbxCalibRaw *three = Raw("p3");
    TbxCalibRaw *five = Raw("p5");
    ASSERT_TRUE(three && five);
    three->SetRawID(3);
    five->SetRawID(5);
    // The zone limits are derived from the RAW options, so these are set to 1920 x 1080 to make
    // the lower limit of the begin x 720, whatever size the RAWs have.
    Raws()->m_rawOptions.width = 1920;
    Raws()->m_rawOptions.height = 1080;
    ASSERT_TRUE(Radial()->AddUnit(three));
    ASSERT_TRUE(Radial()->AddUnit(five));
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement *element = doc.NewElement("RLSC");
    doc.InsertEndChild(element);
    Radial()->SaveToXml(element);
    // Two units are saved as three entries: the IDs in unit order, and one more at the end.
    EXPECT_STREQ(element->Attribute("RawIDs"), "3,5,5");
    struct Case {
        const char *text;
        QStringList names;
    };
    // A repeated ID adds no second unit, an empty entry is skipped, and 9 belongs to no RAW and is
    // passed over. The units keep the order of the text, so "5,9,3,3" gives p5 before p3.
    for (const Case &c : {Case{"3,5,5", {"p3", "p5"}}, Case{"3,5,", {"p3", "p5"}}, Case{"5,9,3,3", {"p5", "p3"}},
                          Case{"3,3,3,", {"p3"}}}) {
        SCOPED_TRACE(c.text);
        element->SetAttribute("RawIDs", c.text);
        element->SetAttribute("BeginX", "0");
        element->SetAttribute("GainScale", "99");
        element->SetAttribute("ManualEnable", "7");
        // Empties the log, so that the messages checked below come from this load.
        DrainLog();
        ASSERT_TRUE(Radial()->LoadFromXml(element));
        const QStringList log = DrainLog();
        EXPECT_TRUE(log.contains(QStringLiteral("The project's RLSC BeginX 0 is limited to 720.\n"))) << log.join("").toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("The project's RLSC GainScale 99 is limited to 13.\n")));
        EXPECT_TRUE(log.contains(QStringLiteral("The project's RLSC ManualEnable 7 is limited to 1.\n")));
        QStringList names;
        for (const RLSCCalibUnit *unit : Radial()->GetUnits())
            names << unit->GetRawName();
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(Radial()->GetCurrentUnit(), Radial()->GetUnits().back());
        EXPECT_EQ(table->rowCount(), c.names.size());
        EXPECT_EQ(Radial()->GetBeginX(), 720u);
        EXPECT_EQ(Radial()->GetGainScale(), 13u);
        EXPECT_EQ(Radial()->GetManualEnable(), 1u);
    }

    // A negative setting is refused, naming it, and nothing is taken.
    element->SetAttribute("GainScale", "5");
    element->SetAttribute("EndX", "-1");
    EXPECT_FALSE(Radial()->LoadFromXml(element));
    EXPECT_TRUE(Radial()->GetLoadError().startsWith(QStringLiteral("RLSC/EndX"))) << Radial()->GetLoadError().toStdString();
    EXPECT_EQ(Radial()->GetGainScale(), 13u);
}

TEST_F(RadialShadingTest, ApplyWritesTheUnitsGroupAndSurvivesBoardFaults)
{
    ASSERT_TRUE(LoadRadialTable(folder.path(), kAddress));
    RLSCCalibUnit *unit = PatternUnit(Raw("apply"), 5);
    QMetaObject::invokeMethod(page.get(), "OnRefreshAllDisplay");
    // The filler byte makes it visible which parts of the group an apply has written.
    board.SetRegister(1, kAddress, QByteArray(kGainLuts + 2 * kGainLutBytes, char(0x11)));
    DialogAnswers answers;

    ClickCell(0, 3);
    EXPECT_EQ(answers.Messages(), QStringList({"Error: Communication is not ready."}));

    ASSERT_TRUE(link.OpenNetwork());
    ClickCell(0, 3);
    // The write is answered later through the link, so its message has to be awaited.
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() == 2; }));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Successfully applied selected LSC result to the board."));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    const QByteArray memory = board.Register(1, kAddress);
    EXPECT_EQ(memory.mid(0, 4), Words16({1, 0}));
    // The length is given explicitly because the literal contains zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(memory.mid(kLightType1, 3), QByteArray("\x00\x00\x05", 3));
    EXPECT_EQ(memory.mid(kScale, 1), QByteArray(1, char(5)));
    // The unit's one centre goes to all four channels: first the four x words, then the four y
    // words.
    EXPECT_EQ(memory.mid(kCenters, 16), Words16({105, 105, 105, 105, 205, 205, 205, 205}));
    EXPECT_EQ(memory.mid(kOffCenters, 8), Words16({305, 305, 305, 305}));
    std::vector<quint16> gains;
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 129; ++i)
            gains.push_back(quint16(5000 + c * 200 + i));
    }
    EXPECT_EQ(memory.mid(kGainLuts, kGainLutBytes), Words16(gains));
    // The group holds two gain tables and the apply fills the first. The second keeps the filler.
    EXPECT_EQ(memory.mid(kGainLuts + kGainLutBytes, kGainLutBytes), QByteArray(kGainLutBytes, char(0x11)));

    // Faults: an error status on the read, silence, a refused write.
    Radial()->SetBoardWaitMs(300);
    // Forgets the commands of the successful apply, so that the list checked below contains those
    // of the two faulty ones.
    board.ClearPackets();
    board.QueueReply(EmulatorReply::Status(0xE7));
    ClickCell(0, 3);
    // No waiting is needed here: the read is finished within the click, and a failed read ends the
    // apply before any write is queued.
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Failed to read ISP_RADIAL_SHADING_LUT_ATTR_S from the board."));
    board.SetHoldReplies(true);
    ClickCell(0, 3);
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Wait answer from board timeout."));
    board.SetHoldReplies(false);
    // The late answer is let through and the link has to come to rest first, so that it cannot be
    // mixed up with the next apply.
    link.server.ReleaseHeld();
    Communicator *comm = Communicator::GetInstance();
    ASSERT_TRUE(WaitUntil([comm]() { return comm->IsReadFinished(); }));
    // 10 is the read command and 11 the write command. Two reads and no write show that neither
    // fault reached the board's memory.
    EXPECT_EQ(link.Commands(), (QList<quint32>{10, 10}));
    board.SetScript(11, EmulatorReply::Status(0xE7));
    // The messages add up over the test, so a new one is recognised by the count growing past this
    // value.
    const int shown = answers.Messages().size();
    ClickCell(0, 3);
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() > shown; }));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Failed to apply the selected LSC result to the board!"));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);

    // A table without the radial group.
    unit->SetCalibrated(true);
    // Loading this table replaces the radial one while the link stays open, so the error comes
    // from the search for the group.
    ASSERT_TRUE(LoadMeshTable(folder.path(), QStringLiteral("KV530"), kAddress));
    ClickCell(0, 3);
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Can not find ISP_RADIAL_SHADING_LUT_ATTR_S."));
}

} // namespace
