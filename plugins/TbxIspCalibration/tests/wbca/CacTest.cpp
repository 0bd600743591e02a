// The chromatic aberration manager and page: the settings and their clamps, the project
// element, a calibration through the page on a rendered checker whose R and B are its G
// magnified about the centre, the variance overlay, and the board write into the emulated
// board's CAC attributes over TCP.

#include "BoardReadFaults.h"
#include "IspCalibTestSupport.h"
#include "SensorTestKit.h"
#include "WbcaTestKit.h"

#include "CheckerScene.h"

#include "buffers/TbxCalibRGBBuffer.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "wbca/CACCalibManager.h"
#include "wbca/CACCalibWidget.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "TemplateTable.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/PathManager.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextEdit>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using sensorkit::Child;

// Used for the table from the kit and for the emulated board's register alike; the two must match
// for the write to be read back.
constexpr quint32 kAddress = 0x3400;

// A singleton whose settings, chosen RAW and result outlast a test, so TearDown() resets it.
CACCalibManager *Cac()
{
    return CACCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

class CacTest : public ::testing::Test
{
protected:
    // Runs once for the suite and before the first test, as the paths are shared by the tests.
    static void SetUpTestSuite() { ASSERT_TRUE(PathManager::GetInstance()->InitPaths()); }

    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        ASSERT_EQ(Raws()->GetBusyCount(), 0);
    }

    void TearDown() override
    {
        // The run has to end and its queued signals be delivered before the page goes, and the
        // page goes before the manager and the RAW list it shows are reset.
        EXPECT_TRUE(Cac()->WaitIdle(60000));
        QCoreApplication::processEvents();
        page.reset();
        Cac()->Reset();
        // RefusalsWriteNothing shortens this wait to 300 ms; the 0 takes that back for the tests
        // that follow.
        Cac()->SetBoardWaitMs(0);
        Raws()->Reset();
    }

    // The checker rendered into the RAW list as a selected flat-field RAW with its black levels.
    TbxCalibRaw *AddChecker(const gcactest::CheckerScene &scene, int bits = 12, synthcap::Capture *capture = nullptr)
    {
        synthcap::SceneSpec spec = scene.Spec();
        // The depth is changed before the black levels are read, so that the levels belong to the
        // scene as it is rendered. They are rounded to the nearest whole number and not cut.
        synthcap::ChangeBits(spec, bits);
        for (int c = 0; c < 4; ++c)
            Raws()->SetBlackLevel(c, qint32(std::lround(spec.black.levels[c])));
        return sensorkit::AddRenderedRaw(spec, work.Path(), TbxCalibRaw::SCENE_FLAT, capture);
    }

    // Not part of SetUp(), since some tests work on the manager alone and others want settings in
    // place before a page exists.
    void MakePage() { page = std::make_unique<CACCalibWidget>(); }

    QLineEdit *Edit(const char *name) const { return Child<QLineEdit>(page.get(), name); }
    QPushButton *Button(const char *name) const { return Child<QPushButton>(page.get(), name); }

    // setText() does not emit editingFinished(), so it is sent by hand. That also reaches edits
    // the current mode has disabled.
    void Type(const char *name, const QString &text)
    {
        QLineEdit *edit = Edit(name);
        edit->setText(text);
        emit edit->editingFinished();
    }

    // Clicks "Calibrate" and waits for the run's end; the messages it showed.
    QStringList Calibrate(DialogAnswers &answers)
    {
        // Messages shown earlier are counted first, so that the returned list holds those of this
        // run alone. A run that succeeds returns an empty list.
        const int shown = answers.Messages().size();
        // The spy is connected before the click, or a run that ends quickly could be missed.
        QSignalSpy finished(Cac(), SIGNAL(CACCalibFinished(bool)));
        Button("btnCalib")->click();
        EXPECT_TRUE(WaitUntil([&]() { return finished.count() == 1; }, 60000));
        // Lets the page handle the end of the run, so that its texts, buttons and messages are up
        // to date when the caller looks.
        QCoreApplication::processEvents();
        return answers.Messages().mid(shown);
    }

    // The overlay is drawn in the background. PendingOverlay() is 0 when none is outstanding, so
    // this has to follow each step that starts a new one.
    bool OverlayDone()
    {
        return WaitUntil([this]() { return page->PendingOverlay() == 0; }, 60000);
    }

    WorkFolder work;
    std::unique_ptr<CACCalibWidget> page;
};

// The displacement the block's model gives at column k of the middle row (as the library's
// own tests read it).
double ModelDisplacement(const gcac_buffer &b, int width, int height, int k, const int16_t p[3])
{
    // The tables are stored row by row. For 256 by 192 pixels and column 10 the index is 96 * 256
    // + 10 = 24586.
    const size_t at = size_t(height / 2) * size_t(width) + size_t(k);
    const double d = p[0] + (p[1] * double(b.radius[at]) + p[2] * double(b.radius_sq[at])) / 256.0;
    // The two radius terms are scaled by 256 and the whole by 4096. With p = {-29, 0, 0} and a
    // horizontal coordinate of 1000 this gives 1000 * 29 / 4096, about 7.1: a negative first
    // parameter displaces in the direction of the coordinate.
    return -b.hor_coord[k] * d / 4096.0;
}

TEST_F(CacTest, SettersAndProjectLoadsClampTheirValues)
{
    CACCalibManager *cac = Cac();
    // Parameters are held within -256 to 255, so 999 becomes 255 and -999 becomes -256.
    cac->SetParam(0, 0, 999);
    cac->SetParam(1, 2, -999);
    EXPECT_EQ(cac->GetParam(0, 0), 255);
    EXPECT_EQ(cac->GetParam(1, 2), -256);
    // Converted to unsigned, -5 is 4294967291, so it ends at the upper limit of 100000 and not at
    // 0.
    cac->SetVarMapThd(quint32(-5));
    EXPECT_EQ(cac->GetVarMapThd(), 100000u);
    cac->SetHOffset(-250);
    cac->SetIteTimes(900);
    EXPECT_EQ(cac->GetHOffset(), -100);
    EXPECT_EQ(cac->GetIteTimes(), 500);

    // The list numbers its RAWs from 1, so these two answer to the identifiers 1 and 2 below.
    TbxCalibRaw *first = sensorkit::AddNamedRaw(QStringLiteral("a"), 0);
    TbxCalibRaw *second = sensorkit::AddNamedRaw(QStringLiteral("b"), 0);
    // The getter is a plain function pointer; the lambdas in the table convert to it because they
    // capture nothing.
    struct Case {
        const char *attribute;
        const char *value;
        qint32 (*read)(const CACCalibManager &);
        qint32 expected;
    };
    // Each load carries a single key and leaves the others as they are. The last value of a key
    // therefore stays until the save at the end, such as 255 for REDA and 0 for IteTimes.
    const Case cases[] = {
        {"CalibrateMode", "5", [](const CACCalibManager &m) { return m.GetCalibrateMode(); }, 1},
        {"CalibrateMode", "-3", [](const CACCalibManager &m) { return m.GetCalibrateMode(); }, 0},
        {"VarMapThd", "250000", [](const CACCalibManager &m) { return qint32(m.GetVarMapThd()); }, 100000},
        {"VarMapThd", "-5", [](const CACCalibManager &m) { return qint32(m.GetVarMapThd()); }, 100000},
        {"VarMapThd", "300", [](const CACCalibManager &m) { return qint32(m.GetVarMapThd()); }, 300},
        {"IteTimes", "900", [](const CACCalibManager &m) { return m.GetIteTimes(); }, 500},
        {"IteTimes", "-1", [](const CACCalibManager &m) { return m.GetIteTimes(); }, 0},
        {"REDA", "300", [](const CACCalibManager &m) { return m.GetParam(0, 0); }, 255},
        {"BLUEC", "-300", [](const CACCalibManager &m) { return m.GetParam(1, 2); }, -256},
        {"HOffset", "-250", [](const CACCalibManager &m) { return m.GetHOffset(); }, -100},
        {"VOffset", "7", [](const CACCalibManager &m) { return m.GetVOffset(); }, 7},
    };
    for (const Case &c : cases) {
        tinyxml2::XMLDocument doc;
        // Owned and freed by the document, which therefore has to live until the load is done.
        tinyxml2::XMLElement *element = doc.NewElement("CAC");
        element->SetAttribute(c.attribute, c.value);
        QSignalSpy loaded(cac, SIGNAL(LoadXmlConfigFinish()));
        ASSERT_TRUE(cac->LoadFromXml(element));
        EXPECT_EQ(c.read(*cac), c.expected) << c.attribute << " " << c.value;
        // One signal per load, so that the page refreshes once.
        EXPECT_EQ(loaded.count(), 1);
    }
    EXPECT_FALSE(cac->LoadFromXml(nullptr));

    // The chosen RAW by its identifier; unknown identifiers keep it.
    const std::pair<const char *, TbxCalibRaw *> raws[] = {
        {nullptr, nullptr}, {"2", second}, {"77", second}, {"-1", second}, {"1", first}};
    for (const auto &[id, expected] : raws) {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement *element = doc.NewElement("CAC");
        if (id)
            element->SetAttribute("curRawID", id);
        ASSERT_TRUE(cac->LoadFromXml(element));
        EXPECT_EQ(cac->GetCurRaw(), expected) << (id ? id : "none");
    }
    {
        // An identifier that is no number fails the load naming it, and the RAW stays.
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement *element = doc.NewElement("CAC");
        element->SetAttribute("curRawID", "2nd");
        // A valid setting that differs from the current one: the count is 0 after the cases above,
        // so the file says 1. If the load took settings before it found the bad identifier, the 1
        // would show.
        element->SetAttribute("IteTimes", cac->GetIteTimes() + 1);
        const qint32 iterations = cac->GetIteTimes();
        EXPECT_FALSE(cac->LoadFromXml(element));
        EXPECT_EQ(cac->GetIteTimes(), iterations) << "no setting is taken";
        EXPECT_TRUE(cac->GetLoadError().startsWith(QStringLiteral("CAC/curRawID: \"2nd\" is not a whole number")))
            << cac->GetLoadError().toStdString();
        EXPECT_EQ(cac->GetCurRaw(), first);
    }

    // Saving writes the eleven keys and the chosen RAW.
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement *element = doc.NewElement("CAC");
    cac->SaveToXml(element);
    // The values come from the loads above: the clamped ones are saved, not the texts that were
    // read.
    EXPECT_EQ(element->IntAttribute("curRawID"), 1);
    EXPECT_EQ(element->IntAttribute("REDA"), 255);
    EXPECT_EQ(element->IntAttribute("IteTimes"), 0);
    EXPECT_EQ(element->IntAttribute("VOffset"), 7);
    cac->Reset();
    // Reset brings back the presets, which are not 0, and forgets the chosen RAW.
    EXPECT_EQ(cac->GetParam(0, 0), -29);
    EXPECT_EQ(cac->GetParam(1, 2), -26);
    EXPECT_EQ(cac->GetIteTimes(), 100);
    EXPECT_EQ(cac->GetCurRaw(), nullptr);
}

TEST_F(CacTest, PageEditsShowTheStoredValuesAndFollowTheMode)
{
    MakePage();
    // The page has to show the manager's values as soon as it is built, without a load or an edit.
    EXPECT_EQ(Edit("edRedA")->text(), QStringLiteral("-29"));
    EXPECT_EQ(Edit("edIterTime")->text(), QStringLiteral("100"));
    {
        // A text that is no number is named and the value kept.
        DialogAnswers answers;
        Type("edRedA", QStringLiteral("abc"));
        Type("edVarMapThd", QStringLiteral("many"));
        // The limits in the message are those of the number type, not the narrower ones the
        // setting is held to. A whole number outside the narrower limits is clamped without a
        // message, as 999 is below.
        EXPECT_EQ(answers.Messages(),
                  QStringList({"Warning: The red parameter A: \"abc\" is not a whole number from -2147483648 to "
                               "2147483647.",
                               "Warning: The var map threshold: \"many\" is not a whole number from 0 to 4294967295."}));
    }
    EXPECT_EQ(Edit("edRedA")->text(), QStringLiteral("-29"));
    EXPECT_EQ(Cac()->GetParam(0, 0), -29);
    Type("edBlueB", QStringLiteral("999"));
    EXPECT_EQ(Edit("edBlueB")->text(), QStringLiteral("255"));
    Type("edVarMapThd", QStringLiteral("-5")); // held at 0, not wrapped to the largest
    EXPECT_EQ(Edit("edVarMapThd")->text(), QStringLiteral("0"));
    Type("edHorz", QStringLiteral("-150"));
    // The edit shows the stored -100 and not the typed -150, so the user sees what will be used.
    EXPECT_EQ(Edit("edHorz")->text(), QStringLiteral("-100"));
    Type("edIterTime", QStringLiteral("20"));
    EXPECT_EQ(Cac()->GetIteTimes(), 20);

    // Auto at the start: presets off, the threshold on; the iteration count is editable.
    EXPECT_FALSE(Edit("edRedA")->isEnabled());
    EXPECT_TRUE(Edit("edVarMapThd")->isEnabled());
    EXPECT_TRUE(Edit("edIterTime")->isEnabled());
    EXPECT_FALSE(Button("btnApply")->isEnabled()) << "nothing to apply before a run";
    auto *mode = Child<QComboBox>(page.get(), "cbCalibMode");
    // Index 1 is Manual: the presets open and the threshold closes, the reverse of Auto.
    mode->setCurrentIndex(1);
    EXPECT_EQ(Cac()->GetCalibrateMode(), 1);
    EXPECT_TRUE(Edit("edBlueC")->isEnabled());
    EXPECT_FALSE(Edit("edVarMapThd")->isEnabled());
    // True opens presets and threshold together, whatever the mode. False locks the iteration
    // count and the import as well.
    page->RefreshControlState(true);
    EXPECT_TRUE(Edit("edVarMapThd")->isEnabled());
    EXPECT_TRUE(Edit("edBlueC")->isEnabled());
    page->RefreshControlState(false);
    EXPECT_FALSE(Edit("edIterTime")->isEnabled());
    EXPECT_FALSE(Button("btnGetRaw")->isEnabled());
    // With both arguments true the import is open while the calibration stays closed.
    page->EnableControls(true, true);
    EXPECT_TRUE(Button("btnGetRaw")->isEnabled());
    EXPECT_FALSE(Button("btnCalib")->isEnabled());

    // A loaded project in Manual mode.
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement *element = doc.NewElement("CAC");
    element->SetAttribute("CalibrateMode", 0);
    element->SetAttribute("REDB", 12);
    ASSERT_TRUE(Cac()->LoadFromXml(element));
    EXPECT_EQ(mode->currentIndex(), 0);
    EXPECT_EQ(Edit("edRedB")->text(), QStringLiteral("12"));
    // The same element is loaded a second time with the other mode, so that both directions of the
    // change are covered.
    element->SetAttribute("CalibrateMode", 1);
    ASSERT_TRUE(Cac()->LoadFromXml(element));
    EXPECT_EQ(mode->currentIndex(), 1);
    // Setting the combo box during the load triggers its own handler; the mode in the manager must
    // still be the loaded one afterwards.
    EXPECT_EQ(Cac()->GetCalibrateMode(), 1);
    EXPECT_TRUE(Edit("edRedB")->isEnabled());
}

TEST_F(CacTest, ImportAndCalibrateRefuseWithoutASuitableRaw)
{
    MakePage();
    DialogAnswers answers;
    // With an empty list the two buttons refuse with different texts: one asks for a RAW, the
    // other for a RAW for CAC.
    Button("btnGetRaw")->click();
    Button("btnCalib")->click();
    auto *wide = new TbxCalibRaw();
    RAW_OPTIONS_S options;
    // This RAW is selected, yet the import answers as if nothing were and leaves the current RAW
    // empty.
    options.width = 4097;
    options.height = 120;
    ASSERT_EQ(wide->CreateBuffer(options), TbxCalibRaw::LOAD_OK);
    wide->SetSelected(true);
    Raws()->AddRaw(wide);
    Button("btnGetRaw")->click();
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: Please select a Raw data.",
                                               "Warning: Please select a Raw data for CAC calibration.",
                                               "Warning: Please select a Raw data."}));
    EXPECT_EQ(Cac()->GetCurRaw(), nullptr);

    // Chosen directly in the manager, past the import that refused it, so that the click gets as
    // far as the busy check. The count is taken back right after, since TearDown() and the next
    // SetUp() share it.
    Cac()->SetCurRaw(wide);
    Raws()->IncreaseBusy();
    Button("btnCalib")->click();
    Raws()->DecreaseBusy();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: Another calibration process is currently running. Please wait."));
}

TEST_F(CacTest, CalibrationThroughThePageRecoversTheMagnification)
{
    gcactest::CheckerScene scene;
    TbxCalibRaw *raw = AddChecker(scene);
    ASSERT_TRUE(raw);
    MakePage();
    DialogAnswers answers;
    // The import makes the RAW current and starts an overlay, which has to be done before the
    // threshold changes and starts the next one.
    Button("btnGetRaw")->click();
    ASSERT_EQ(Cac()->GetCurRaw(), raw);
    ASSERT_TRUE(OverlayDone());
    // The automatic start values need edges at least as strong as the threshold.
    Type("edVarMapThd", QStringLiteral("2000"));
    ASSERT_TRUE(OverlayDone());
    EXPECT_EQ(page->GetInputImage().size(), QSize(scene.width, scene.height));

    // Success shows no message, so an empty list is what a good run returns.
    EXPECT_TRUE(Calibrate(answers).isEmpty()) << answers.Messages().join('\n').toStdString();
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    const gcac_calib_result result = Cac()->GetResult();
    // In Auto the centre is half the size minus 1, counted from 0: a width of 256 gives 127.
    EXPECT_EQ(result.hor_coordinate, scene.width / 2 - 1);
    EXPECT_EQ(result.ver_coordinate, scene.height / 2 - 1);
    const QString text = Child<QTextEdit>(page.get(), "txtEdit")->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Coordinate]\nH: %1  V: %2\n\n[Red Parameters]\nA: %3  B: %4  C: %5")
                                    .arg(result.hor_coordinate)
                                    .arg(result.ver_coordinate)
                                    .arg(result.param_red[0])
                                    .arg(result.param_red[1])
                                    .arg(result.param_red[2])))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Y Shift: %1  Y Factor: %2").arg(result.ver_norm_shift).arg(result.ver_norm_factor)));
    ASSERT_TRUE(Cac()->GetOutputImage());
    EXPECT_EQ(Cac()->GetOutputImage()->size(), QSize(scene.width, scene.height));
    // A successful run switches to the second tab, where the corrected image is shown.
    EXPECT_EQ(Child<QTabWidget>(page.get(), "tabWidget")->currentIndex(), 1);
    EXPECT_TRUE(Button("btnApply")->isEnabled());
    // The run works through these two files and leaves them in place.
    EXPECT_TRUE(QFile::exists(CACCalibManager::InputTempPath()));
    EXPECT_TRUE(QFile::exists(CACCalibManager::OutputTempPath()));

    // The fitted model displaces R and B outward, as the lens does.
    const synthcap::Capture capture = scene.Render();
    gcac_calib_cfg cfg = Cac()->GetConfig();
    gcac_buffer b = {};
    // The library's calls return 0 on success. The buffer's tables are what ModelDisplacement()
    // reads, and clear_buffer() below has to release them.
    ASSERT_EQ(allocate_buffer(&b, scene.width, scene.height, scene.width + 2, scene.height + 2), 0);
    ASSERT_EQ(gcac_interp(capture.frames[0].data(), &b, scene.width, scene.height, &cfg), 0);
    for (int side : {-1, 1}) {
        // A column left and one right of the centre, at 0.6 of the way to the border. With the
        // centre at 128 these are 127.5 - 76.8, rounded to 51, and 127.5 + 76.8, rounded to 204.
        const int k = int(std::lround(scene.CentreX() - 0.5 + side * 0.6 * scene.CentreX()));
        // The product is above 0 only if both displacements have the same sign and neither is 0.
        // This checks the direction on both sides, not the amount.
        EXPECT_GT(ModelDisplacement(b, scene.width, scene.height, k, result.param_red) *
                      gcactest::TrueDisplacementX(capture.truth, 0, k),
                  0.0);
        EXPECT_GT(ModelDisplacement(b, scene.width, scene.height, k, result.param_blue) *
                      gcactest::TrueDisplacementX(capture.truth, 2, k),
                  0.0);
    }
    clear_buffer(&b);

    // Manual: the offsets move the centre, "Horz" the horizontal one.
    Child<QComboBox>(page.get(), "cbCalibMode")->setCurrentIndex(1);
    // A different value and sign for each offset, so that a mix-up of the two directions would
    // show in the result.
    Type("edHorz", QStringLiteral("20"));
    Type("edVert", QStringLiteral("-8"));
    Type("edIterTime", QStringLiteral("10"));
    EXPECT_TRUE(Calibrate(answers).isEmpty());
    // The offset is added to the centre that Auto uses.
    EXPECT_EQ(Cac()->GetResult().hor_coordinate, 20 + scene.width / 2 - 1);
    EXPECT_EQ(Cac()->GetResult().ver_coordinate, -8 + scene.height / 2 - 1);

    // Removing the chosen RAW disables the apply and keeps the preview.
    page->RemoveRaw(raw);
    EXPECT_EQ(Cac()->GetCurRaw(), nullptr);
    EXPECT_FALSE(Button("btnApply")->isEnabled());
    EXPECT_FALSE(page->GetInputImage().isNull());
}

TEST_F(CacTest, SixteenAndTenBitRawsAreScaledToTwelveBits)
{
    for (int bits : {10, 16}) {
        gcactest::CheckerScene scene;
        scene.width = 256;
        scene.height = 192;
        TbxCalibRaw *raw = AddChecker(scene, bits);
        ASSERT_TRUE(raw);
        // No page here: the manager alone runs the calibration, and the threshold is set on it
        // directly.
        Cac()->SetCurRaw(raw);
        Cac()->SetVarMapThd(2000);
        // Connected before the start, so that the end of the run cannot be missed.
        QSignalSpy finished(Cac(), SIGNAL(CACCalibFinished(bool)));
        Cac()->StartCalibration();
        ASSERT_TRUE(WaitUntil([&]() { return finished.count() == 1; }, 60000));
        // The signal's argument tells success from failure; waiting for the signal alone would
        // accept a failed run.
        EXPECT_TRUE(finished.at(0).at(0).toBool()) << bits << " " << Cac()->GetLastError().toStdString();
        // The black level reaches the calculation on the same scale.
        EXPECT_EQ(Cac()->GetConfig().black_level[0], 64) << bits;
        EXPECT_EQ(Cac()->GetResult().hor_coordinate, scene.width / 2 - 1);
    }
}

TEST_F(CacTest, AFailedRunReportsItsErrorAndKeepsThePage)
{
    gcactest::CheckerScene scene;
    scene.width = 128;
    scene.height = 120; // the least the RAW options take
    // Together with the missing noise and the strong blur this leaves nothing the search could
    // take for an edge or a shift.
    scene.redShift = scene.blueShift = 0.0;
    scene.noise = false;
    scene.blurSigma = 30.0; // no edges: the start-value search finds nothing
    ASSERT_TRUE(AddChecker(scene));
    MakePage();
    DialogAnswers answers;
    Button("btnGetRaw")->click();
    ASSERT_TRUE(OverlayDone());
    // A text the page would replace on success. Finding it again afterwards shows that the failed
    // run did not touch the report.
    Child<QTextEdit>(page.get(), "txtEdit")->setPlainText(QStringLiteral("before"));
    EXPECT_EQ(Calibrate(answers), QStringList({"Error: Failed to calibration."}));
    EXPECT_EQ(Child<QTextEdit>(page.get(), "txtEdit")->toPlainText(), QStringLiteral("before"));
    // The page stays on the input tab, as there is no new output to show.
    EXPECT_EQ(Child<QTabWidget>(page.get(), "tabWidget")->currentIndex(), 0);
    EXPECT_FALSE(Button("btnApply")->isEnabled());
    // The controls and the busy count must be given back after a failure too, or no further
    // calibration could start.
    EXPECT_TRUE(Button("btnCalib")->isEnabled());
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
}

TEST_F(CacTest, VarianceMapMarksEdgesOnly)
{
    gcactest::CheckerScene scene;
    scene.width = 192;
    scene.height = 144;
    scene.noise = false;
    synthcap::Capture capture;
    // The capture is kept because it holds the noise-free samples and the colour channel of each
    // pixel, against which the marks are judged.
    TbxCalibRaw *raw = AddChecker(scene, 12, &capture);
    ASSERT_TRUE(raw);
    Cac()->SetCurRaw(raw);
    // Draws into the RAW list's shared preview buffer, which the lambda below copies from.
    ASSERT_TRUE(raw->MakeGreyPreview());
    const TbxCalibRGBBuffer &preview = Raws()->m_preview;
    const auto marks = [&](quint32 threshold, std::vector<bool> &marked) {
        // A fresh copy for each call, so that the marks of one threshold do not stay for the next.
        // Width, height and 32 bits match the preview, which the copy of its whole size relies on.
        TbxCalibRGBBuffer buffer;
        EXPECT_TRUE(buffer.Create(preview.GetWidth(), preview.GetHeight(), 32));
        std::memcpy(buffer.GetData(), preview.GetData(), size_t(preview.GetSize()));
        Cac()->SetVarMapThd(threshold);
        EXPECT_TRUE(Cac()->DrawVarianceMap(buffer));
        marked.assign(size_t(scene.width * scene.height), false);
        int count = 0;
        for (int y = 0; y < scene.height; ++y) {
            for (int x = 0; x < scene.width; ++x) {
                // A pixel counts as marked if it has the mark's exact colour. The others must
                // equal the preview, so the overlay changes nothing else.
                const bool mark = buffer.GetPixel(x, y) == CACCalibManager::VarianceMark;
                marked[size_t(y * scene.width + x)] = mark;
                count += mark;
                if (!mark) {
                    EXPECT_EQ(buffer.GetPixel(x, y), preview.GetPixel(x, y));
                }
            }
        }
        return count;
    };
    std::vector<bool> marked;
    // 0 is a special case: although a larger threshold marks fewer pixels, 0 marks none.
    EXPECT_EQ(marks(0, marked), 0) << "threshold 0 marks nothing";
    ASSERT_GT(marks(2000, marked), 0);
    // The range of the noise-free green samples around each pixel: flat squares are never
    // marked, the pixels on an edge are.
    const auto greenRange = [&](int x0, int y0, int radius) {
        // The limits start crossed so that the first green sample sets both. The window is cut at
        // the image border.
        double low = 1e9;
        double high = -1e9;
        for (int y = std::max(0, y0 - radius); y <= std::min(scene.height - 1, y0 + radius); ++y) {
            for (int x = std::max(0, x0 - radius); x <= std::min(scene.width - 1, x0 + radius); ++x) {
                const int channel = capture.truth.Channel(x, y);
                // Channels 1 and 2 are the green ones. R and B are left out because their level
                // differs from green even in a flat square.
                if (channel != 1 && channel != 2)
                    continue;
                const double value = capture.ideal[size_t(y * scene.width + x)];
                low = std::min(low, value);
                high = std::max(high, value);
            }
        }
        return high - low;
    };
    int edges = 0;
    // Leaves out a border of 4 pixels, where the neighbourhood of a pixel is incomplete.
    for (int y = 4; y < scene.height - 4; ++y) {
        for (int x = 4; x < scene.width - 4; ++x) {
            const bool mark = marked[size_t(y * scene.width + x)];
            // Flat means a range below 2 within 13 by 13 pixels, an edge a range above 1000 within
            // 3 by 3. Pixels between the two are not judged, since either answer would do near an
            // edge.
            if (greenRange(x, y, 6) < 2.0) {
                EXPECT_FALSE(mark) << "flat " << x << "," << y;
            } else if (greenRange(x, y, 1) > 1000.0) {
                EXPECT_TRUE(mark) << "edge " << x << "," << y;
                ++edges;
            }
        }
    }
    // Makes sure that the loop really met edges; without them the checks inside would pass without
    // testing a mark.
    EXPECT_GT(edges, 500);
    // A larger threshold marks fewer pixels.
    std::vector<bool> fewer;
    // Each call sets its own threshold and draws on its own copy, so the order in which the two
    // are evaluated does not matter for the counts.
    EXPECT_LT(marks(20000, fewer), marks(2000, marked));

    // The page shows the preview first and the overlay when the pool has drawn it.
    MakePage();
    // Set again because the calls above leave the manager with the threshold of whichever ran
    // last.
    Cac()->SetVarMapThd(2000);
    page->ShowInputImage();
    // Checked before the event loop runs, while the overlay is still outstanding.
    ASSERT_NE(page->PendingOverlay(), 0);
    ASSERT_TRUE(OverlayDone());
    int blue = 0;
    const QImage &image = page->GetInputImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            blue += (image.pixel(x, y) & 0xFFFFFFu) == 0xFFu;
    }
    // The page's overlay must have as many marks as one drawn directly with the same threshold.
    EXPECT_EQ(blue, marks(2000, marked));
}

// Adds the emulated board and its connection to the CAC fixture, for the tests that apply a
// result.
class CacBoardTest : public CacTest
{
protected:
    // Hides the function of the base class, so that one has to be called here for the paths to be
    // set up.
    static void SetUpTestSuite()
    {
        CacTest::SetUpTestSuite();
        EmulatorLink::Prepare();
    }

    void SetUp() override
    {
        CacTest::SetUp();
        CommProxy::getInstance()->Reset();
        // Filled with 0x11, so that bytes the page did not write can be told from those it did.
        board.SetRegister(1, kAddress, QByteArray(wbcakit::kCacGroupBytes, char(0x11)));
    }

    void TearDown() override
    {
        // The connection closes before the base class takes the page and the manager's state away,
        // so that no answer arrives for them. The loaded table goes last.
        link.Close();
        CacTest::TearDown();
        TbxDebugManager::getInstance()->Reset();
    }

    QByteArray Memory() const { return board.Register(1, kAddress); }
    gcac_calib_result RunAndApply(DialogAnswers &answers);

    EmulatorLink link;
    // A reference into the link, so it must stay declared after it.
    BoardEmulator &board = link.board;
};

// Calibrates a rendered checker on the page with the loaded table and the board linked, then
// applies the result; the result.
gcac_calib_result CacBoardTest::RunAndApply(DialogAnswers &answers)
{
    gcactest::CheckerScene scene;
    scene.width = 256;
    scene.height = 192;
    EXPECT_TRUE(AddChecker(scene));
    EXPECT_TRUE(link.OpenNetwork());
    MakePage();
    // Set before the import, so that one overlay is enough.
    Cac()->SetVarMapThd(2000);
    Button("btnGetRaw")->click();
    EXPECT_TRUE(OverlayDone());
    // A good run shows no message. The first one to appear afterwards is therefore the answer to
    // the apply, which is what the wait below relies on.
    EXPECT_TRUE(Calibrate(answers).isEmpty());
    Button("btnApply")->click();
    EXPECT_TRUE(WaitUntil([&]() { return !answers.Messages().isEmpty(); }));
    return Cac()->GetResult();
}

TEST_F(CacBoardTest, TheResultReachesTheBoardAfterARun)
{
    ASSERT_TRUE(wbcakit::LoadCacTable(work.Path(), kAddress));
    DialogAnswers answers;
    const gcac_calib_result r = RunAndApply(answers);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(answers.Messages(), QStringList({"Information: Successfully applied CAC to the board."}));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    EXPECT_TRUE(Button("btnCalib")->isEnabled());
    // The group is read from the board with command 10 before command 11 writes it back.
    EXPECT_EQ(link.Commands(), (QList<quint32>{10, 11}));
    const QByteArray memory = Memory();
    using wbcakit::Word;
    // The layout is two words for the centre, vertical first, then three words for red from byte
    // 4, three for blue from byte 10, and four single bytes from 16.
    EXPECT_EQ(Word(memory, 0), r.ver_coordinate);
    EXPECT_EQ(Word(memory, 2), r.hor_coordinate);
    for (int i = 0; i < 3; ++i) {
        // The words are read back unsigned, so the cast restores the sign: -29 is stored as 65507.
        EXPECT_EQ(qint16(Word(memory, 4 + 2 * i)), r.param_red[i]);
        EXPECT_EQ(qint16(Word(memory, 10 + 2 * i)), r.param_blue[i]);
    }
    EXPECT_EQ(quint8(memory[16]), r.ver_norm_shift);
    EXPECT_EQ(quint8(memory[17]), r.ver_norm_factor);
    EXPECT_EQ(quint8(memory[18]), r.hor_norm_shift);
    EXPECT_EQ(quint8(memory[19]), r.hor_norm_factor);

    // The board refuses the write.
    board.SetScript(11, EmulatorReply::Status(0xE7));
    // The result of the run is still held, so it can be applied again without a new calibration.
    Button("btnApply")->click();
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() == 2; }));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Failed to apply the CAC to the board!"));
    // A refused write must release the busy count as a good one does.
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
}

TEST_F(CacBoardTest, TheResultReachesTheBundledTemplatesGroup)
{
    // Uses a table that comes with the program instead of the small one from the kit, so the group
    // has its real address and items.
    ASSERT_TRUE(TemplateTable::Load(QStringLiteral("KV530")));
    DialogAnswers answers;
    const gcac_calib_result r = RunAndApply(answers);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(answers.Messages(), QStringList({"Information: Successfully applied CAC to the board."}));
    Communicator *comm = Communicator::GetInstance();
    // Waits until no read is going on before the group's values are replaced below.
    ASSERT_TRUE(WaitUntil([comm]() { return comm->IsReadFinished(); }));
    TbxRegGroup *group = TemplateTable::Group(QStringLiteral("CAC"), QStringLiteral("ISP_GLOBAL_CAC_ATTR_S"));
    ASSERT_NE(group, nullptr);
    const QByteArray held = TemplateTable::BoardImage(board, *group);
    // Fills the group from the board's memory. Otherwise the items could still hold what the page
    // put there before sending, and the test would not see the board at all.
    group->FromBuffer(reinterpret_cast<const unsigned char *>(held.constData()), size_t(held.size()), false);
    const auto value = [group](const char *item) { return group->QueryItem(QLatin1String(item))->GetValue(0); };
    // One item from each part of the group is enough here; the positions of the bytes are covered
    // by the test before.
    EXPECT_EQ(value("u16VerCoordinate"), r.ver_coordinate);
    EXPECT_EQ(value("u16HorCoordinate"), r.hor_coordinate);
    EXPECT_EQ(value("s16ParamRedC"), r.param_red[2]);
    EXPECT_EQ(value("s16ParamBlueA"), r.param_blue[0]);
    EXPECT_EQ(value("u8HorNormFactor"), r.hor_norm_factor);
}

TEST_F(CacBoardTest, RefusalsWriteNothing)
{
    MakePage();
    DialogAnswers answers;
    // Called by name because the button stays disabled until a run has succeeded, and a click on
    // it would do nothing.
    QMetaObject::invokeMethod(page.get(), "OnClickApply");
    EXPECT_EQ(answers.Messages(), QStringList({"Error: Communication is not ready."}));
    ASSERT_TRUE(link.OpenNetwork());
    QMetaObject::invokeMethod(page.get(), "OnClickApply");
    // No table is loaded yet. The connection is checked first, so this message appears only once
    // the network is open.
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Can not find ISP_GLOBAL_CAC_ATTR_S."));
    // The refusals must come before anything is sent, so not even a read may have reached the
    // board.
    EXPECT_TRUE(link.Commands().isEmpty());

    ASSERT_TRUE(wbcakit::LoadCacTable(work.Path(), kAddress));
    // A short wait, so that the faults in which the board stays silent end quickly with the
    // timeout message.
    Cac()->SetBoardWaitMs(300);
    ExpectReadFaultsWriteNothing(link,
                                 ReadFaults(QStringLiteral("Error: Failed to read ISP_GLOBAL_CAC_ATTR_S from the board."),
                                            QStringLiteral("Error: Wait answer from board timeout.")),
                                 [&]() {
                                     // Takes the messages as soon as the slot returns, which works
                                     // because the apply waits for its read and reports a fault
                                     // before returning.
                                     const int shown = answers.Messages().size();
                                     QMetaObject::invokeMethod(page.get(), "OnClickApply");
                                     return answers.Messages().mid(shown).join('\n');
                                 });
    // The filling from SetUp() is intact after the faults, so a failed read does not lead to a
    // write.
    EXPECT_EQ(Memory(), QByteArray(wbcakit::kCacGroupBytes, char(0x11)));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);

    // A table without some items writes the others.
    ASSERT_TRUE(wbcakit::LoadCacTable(work.Path(), kAddress, {QStringLiteral("u8HorNormFactor")}));
    // Drops the packets recorded during the faults before the next apply.
    board.ClearPackets();
    QMetaObject::invokeMethod(page.get(), "OnClickApply");
    // The messages before this one are errors, so the prefix tells the new answer from the old
    // ones.
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().last().startsWith(QStringLiteral("Information")); }));
    // No calibration has run, so the centre is 0 in both directions. The four bytes change from
    // 0x11 to 0, which shows that the write took place.
    EXPECT_EQ(Memory().left(4), QByteArray(4, char(0)));
}

} // namespace
