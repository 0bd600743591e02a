/*
 * Saves and loads calibration projects through the tool's window and checks the file, the restored
 * state and the message boxes. The fixture opens a window, imports two synthetic RAWs and gives
 * the manager and the recorded modules values that are easy to recognise. Save and Load answer the
 * file dialog with a path, call the window's handler and return the boxes shown. The calibration
 * manager is a shared object that the window and the tests both work on. Imports and loads finish
 * later, so the helpers wait until its busy count is back at 0.
 */
#include "IspCalibTestSupport.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "window/TbxIspCalibrationMainWin.h"

#include "DialogAnswers.h"
#include "TestChild.h"
#include "TestLog.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

using namespace synthcap;

namespace {

QString StatusOf(QWidget *window)
{
    QLabel *status = window->findChild<QLabel *>(QStringLiteral("labStatus"));
    return status ? status->text() : QString();
}

// Returns an empty array for a file that cannot be opened, so a missing file and an empty one look
// alike to the caller.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves just this helper and not the calling test, which goes on with the failure
// recorded. The file is closed, and so flushed, by the destructor.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A tool with the test rows, a window, and two imported RAWs (a flat field and a 24-patch
// chart with its regions) whose project can be saved and loaded.
class CalibProjectTest : public ::testing::Test
{
protected:
    // The order matters: the window has to be ready and the RAW options set before the imports,
    // and the RAWs have to be listed before their regions and temperatures can be changed.
    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        window = std::make_unique<TbxIspCalibrationMainWin>();
        ASSERT_TRUE(WaitUntil([&] { return StatusOf(window.get()) == QStringLiteral("Ready."); }));

        SceneSpec flat = SmallScene(SceneKind::Flat, "flatfield");
        SceneSpec chart = SmallScene(SceneKind::Chart24, "chart");
        // The RAW files are read with these options, so they have to match the format of the
        // written captures before the first import.
        manager->m_rawOptions = OptionsOf(flat.format);
        flatPath = WriteRaw(flat, work.Path());
        // Also fills chartCapture, whose known patch positions serve as the chart's regions below.
        chartPath = WriteRaw(chart, work.Path(), &chartCapture);
        Import(flatPath, TbxCalibRaw::SCENE_FLAT);
        Import(chartPath, TbxCalibRaw::SCENE_CHART24);
        ASSERT_EQ(manager->m_raws.size(), 2);
        TbxCalibRaw *chartRaw = manager->m_raws.at(1);
        CALIB_ROI_S &roi = chartRaw->GetRoi();
        roi.set = true;
        // Both numbers are exact in binary, so saving and loading them as text brings no rounding
        // of its own.
        roi.patchSize = {0.125f, 0.25f};
        for (int i = 0; i < 24; ++i) {
            const Rect &rect = chartCapture.truth.patches[i].rect;
            // This QRect constructor takes the bottom right corner as part of the rectangle:
            // corners 10 and 19 make a width of 10.
            roi.rect[i] = QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom));
        }
        // Deselected so that the saved file has one "false" and one "true", and so that a load
        // that selects the row again can be noticed.
        manager->m_raws.at(0)->SetSelected(false);
        manager->m_raws.at(0)->SetTemperature(5100);
        chartRaw->SetSelected(true);
        chartRaw->SetTemperature(6500);
        // Gives the levels 60, 61, 62 and 63, different for each channel, so that a mix-up shows:
        // GB is expected as 62 in the file.
        for (int channel = 0; channel < 4; ++channel)
            manager->SetBlackLevel(channel, 60 + channel);
        // Values picked to test the text form: 0.1 has no exact binary value, and the tag holds a
        // letter outside ASCII.
        modules.Storage(QStringLiteral("CCM"))->count = 17;
        modules.Storage(QStringLiteral("CCM"))->gain = 0.1;
        modules.Storage(QStringLiteral("NR"))->tag = QStringLiteral("noise α");
    }

    void Import(const QString &path, int scene)
    {
        manager->m_importPaths = QStringList({path});
        manager->ClearImportLists();
        manager->m_importRequest.scenes = {scene};
        // The new RAW takes the manager's running number as its ID.
        manager->m_importRequest.rawIds = {manager->m_rawCounter};
        manager->m_importRequest.fileImport = true;
        const int before = manager->m_raws.size();
        // As the window starts a file import; its question about a unified chart region
        // is answered No.
        DialogAnswers answers;
        answers.button = QMessageBox::No;
        // Counted up before the start because the wait below expects the count to be back at 0
        // when the import has ended.
        manager->IncreaseBusy();
        manager->StartImport();
        // Both conditions are needed: the RAW may be listed while work is still under way, and a
        // count of 0 alone would not show that a RAW was added.
        ASSERT_TRUE(WaitUntil([&] { return manager->m_raws.size() == before + 1 && manager->GetBusyCount() == 0; }));
    }

    // Saves the project through the window's Save button into path; the dialog answers.
    QStringList Save(const QString &path)
    {
        DialogAnswers answers;
        answers.File(path);
        window->OnSaveISPCalibCfg();
        return answers.Messages();
    }

    // Loads path through the window's Load button and waits for its end; the boxes shown.
    QStringList Load(const QString &path)
    {
        DialogAnswers answers;
        answers.File(path);
        window->OnLoadISPCalibCfg();
        // A message is required as well as an idle manager, because the count may still be 0
        // before the load has begun. A timeout is not reported here; it shows in the callers'
        // checks of the returned boxes.
        WaitUntil([&] {
            return manager->GetBusyCount() == 0 && !answers.Messages().isEmpty();
        });
        return answers.Messages();
    }

    WorkFolder work;
    ModuleRecorder modules;
    // The shared instance, not owned by the fixture. State left in it outlasts a test, which is
    // why SetUp sets the options itself.
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    // Members are destroyed in reverse order, so the window goes before the module recorder and
    // the work folder declared above it.
    std::unique_ptr<TbxIspCalibrationMainWin> window;
    QString flatPath;
    QString chartPath;
    Capture chartCapture;
};

// The text ends in a blank, unlike the one for loading, and both are compared exactly. The part
// before the colon tells the kind of box.
const char kSaved[] = "Information: Save the configuration of Isp calibration successfully. ";
const char kLoaded[] = "Information: Load the configuration of Isp calibration successfully.";

} // namespace

TEST_F(CalibProjectTest, SavedFileHoldsCommonAndSpecificConfiguration)
{
    // Does by hand what Save does, because the test also looks at the requests made to the
    // dialogs.
    DialogAnswers answers;
    const QString path = work.FilePath(QStringLiteral("project.xml"));
    answers.File(path);
    window->OnSaveISPCalibCfg();
    EXPECT_EQ(answers.Messages(), QStringList({kSaved}));
    // One request for the file dialog and one for the message box, in that order, so the front one
    // holds the filter and the suggested path.
    ASSERT_EQ(TbxDialogSeam::Requests().size(), 2u);
    const TbxDialogSeam::Request &dialog = TbxDialogSeam::Requests().front();
    EXPECT_EQ(dialog.filter, QStringLiteral("ISP Scene data Files (*.xml *.*)"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/_ISPCalibration_\\d{14}\\.xml$")).match(dialog.startPath).hasMatch())
        << dialog.startPath.toStdString();

    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile(QFile::encodeName(path).constData()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement *root = document.RootElement();
    EXPECT_STREQ(root->Name(), "ISPCalibConfig");
    EXPECT_STREQ(root->Attribute("Version"), "");
    EXPECT_STREQ(root->Attribute("ChipVersion"), "");
    const tinyxml2::XMLElement *common = root->FirstChildElement();
    ASSERT_STREQ(common->Name(), "CommonConfig");
    const tinyxml2::XMLElement *options = common->FirstChildElement();
    EXPECT_STREQ(options->Name(), "RawOptions");
    EXPECT_STREQ(options->Attribute("Width"), "160");
    // Looks at the first attribute by position, so this check also fixes the order in which
    // attributes are written.
    EXPECT_STREQ(options->FirstAttribute()->Name(), "Set");
    EXPECT_STREQ(options->NextSiblingElement()->Attribute("GB"), "62");
    // The siblings come as RawOptions, BlackLevels and CalibRaws; the order counts, since the load
    // refuses a file with the first two swapped.
    const tinyxml2::XMLElement *raws = options->NextSiblingElement()->NextSiblingElement();
    ASSERT_STREQ(raws->Name(), "CalibRaws");
    const tinyxml2::XMLElement *flat = raws->FirstChildElement();
    EXPECT_STREQ(flat->Attribute("RawPath"), flatPath.toUtf8().constData());
    EXPECT_STREQ(flat->Attribute("Select"), "false");
    // The flat field was given no regions, so none are written for it. The chart has 24, numbered
    // 0 to 23.
    EXPECT_EQ(flat->Attribute("RectSel0"), nullptr);
    const tinyxml2::XMLElement *chart = flat->NextSiblingElement();
    EXPECT_STREQ(chart->Attribute("Scene"), "0");
    EXPECT_NE(chart->Attribute("RectSel23"), nullptr);
    EXPECT_EQ(chart->Attribute("RectSel24"), nullptr);

    QStringList specific;
    for (const tinyxml2::XMLElement *e = common->NextSiblingElement()->FirstChildElement(); e; e = e->NextSiblingElement())
        specific << QString::fromUtf8(e->Name());
    // Compares names and order, so a module added to the saved project has to be added here too.
    EXPECT_EQ(specific, QStringList({"MLSC", "ACS", "AWB", "CCM", "CLUT", "NR"}));
    const QByteArray text = ReadAll(path);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // With 17 significant digits a double survives the way through text unchanged, hence the long
    // form of 0.1. The tag is empty because SetUp sets none for CCM.
    EXPECT_TRUE(text.contains("<CCM Count=\"17\" Gain=\"0.10000000000000001\" Tag=\"\"/>"));
}

TEST_F(CalibProjectTest, LoadRestoresWhatWasSaved)
{
    const QString path = work.FilePath(QStringLiteral("project.xml"));
    ASSERT_EQ(Save(path), QStringList({kSaved}));
    // A copy, because the load replaces the listed RAWs and a reference into the old one would be
    // left dangling.
    const CALIB_ROI_S savedRoi = manager->m_raws.at(1)->GetRoi();

    // Change everything, with a third RAW listed that the load replaces.
    Import(flatPath, TbxCalibRaw::SCENE_BLACK);
    for (int channel = 0; channel < 4; ++channel)
        manager->SetBlackLevel(channel, 0);
    manager->m_rawOptions.set = false;
    manager->m_rawOptions.bayer = 2;
    modules.Storage(QStringLiteral("CCM"))->count = 0;
    modules.Storage(QStringLiteral("CCM"))->gain = 0;
    modules.Storage(QStringLiteral("NR"))->tag.clear();
    // Forgets the calls made by the imports so far, so that the counts below belong to the load
    // alone.
    modules.calls.clear();

    EXPECT_EQ(Load(path), QStringList({kLoaded}));
    EXPECT_EQ(modules.Keys(QStringLiteral("beforeProjectLoad")), QStringList({"NR"}));
    // Each removed RAW is reported to 11 module rows, so three RAWs give 33 calls.
    EXPECT_EQ(modules.Keys(QStringLiteral("removeRaw")).size(), 3 * 11); // the three old RAWs
    EXPECT_TRUE(manager->m_rawOptions.set);
    EXPECT_EQ(manager->m_rawOptions.bayer, 0);
    EXPECT_EQ(manager->GetBlackLevel(3), 63);
    ASSERT_EQ(manager->m_raws.size(), 2);
    const TbxCalibRaw *flat = manager->m_raws.at(0);
    const TbxCalibRaw *chart = manager->m_raws.at(1);
    EXPECT_EQ(flat->GetScene(), TbxCalibRaw::SCENE_FLAT);
    EXPECT_EQ(flat->GetTemperature(), 5100);
    EXPECT_EQ(chart->GetTemperature(), 6500);
    EXPECT_EQ(chart->GetRawPath(), chartPath);
    // The chart has ID 1 again, its place in the list, although three RAWs were listed before the
    // load.
    EXPECT_EQ(chart->GetRawID(), 1);
    EXPECT_TRUE(chart->GetRoi().set);
    EXPECT_FLOAT_EQ(chart->GetRoi().patchSize.y, 0.25f);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(chart->GetRoi().rect[i], savedRoi.rect[i]) << i;
    EXPECT_TRUE(chart->GetRoi().enabled[23]);
    EXPECT_EQ(modules.Storage(QStringLiteral("CCM"))->count, 17);
    // An exact comparison is right here, since the file holds enough digits to give back the same
    // double.
    EXPECT_EQ(modules.Storage(QStringLiteral("CCM"))->gain, 0.1);
    EXPECT_EQ(modules.Storage(QStringLiteral("NR"))->tag, QStringLiteral("noise α"));

    // The table shows the loaded RAWs; inserting their rows selects them.
    QTableWidget *table = Child<QTableWidget>(window.get(), "rawTableWidget");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("Flat"));
    // The file said "false" for this RAW, so this documents that the selection made by inserting
    // the row wins over the saved one.
    EXPECT_TRUE(flat->IsSelected());
    EXPECT_EQ(Child<QLineEdit>(window.get(), "edRawOptions")->text(),
              QStringLiteral("Size: 160 x 120, Data width: 12bits, Components: RGGB"));
    EXPECT_EQ(StatusOf(window.get()), QStringLiteral("Ready."));
}

// Each case changes one saved project as text and loads the result. The outcomes fall into groups:
// values out of range are limited or replaced and the load succeeds, text that is no number fails
// it, and damage to a single RAW entry costs just that RAW.
TEST_F(CalibProjectTest, BadProjectsAreRefusedOrMendedCaseByCase)
{
    const QString saved = work.FilePath(QStringLiteral("saved.xml"));
    ASSERT_EQ(Save(saved), QStringList({kSaved}));
    const QString text = QString::fromUtf8(ReadAll(saved));
    const QString root = QStringLiteral("Failed to load ISP configuration file.\n\nERROR:Missing required XML root node.");

    struct Case {
        const char *name;
        // Gets the saved text by value and returns the changed one, so the cases do not affect
        // each other.
        std::function<QString(QString)> patch;
        QString boxPart; // a part of the boxes' texts
        // 2 after a refused load means that the RAWs listed before are still there; 1 means that
        // one entry failed, and 0 that neither file could be read with the changed options.
        int raws;        // RAWs listed after the load
        std::function<void()> check;
    };
    // Plain local pointers that the checks can capture by value.
    TbxCalibManager *m = manager;
    ModuleRecorder *rows = &modules;
    // The root's name is accepted in lower case, but a module's is not: "<ccm" is passed over and
    // CCM keeps the 0 set before the load. A width of 100 is raised to 120 and 9000 lowered to
    // 8192; neither fits the files of 160 x 120, so no RAW is listed although the load itself
    // reports success.
    const std::vector<Case> cases = {
        {"lower-case root", [](QString t) { return t.replace(QStringLiteral("ISPCalibConfig"), QStringLiteral("ispcalibconfig")); },
         kLoaded, 2, [] {}},
        {"ccm child", [](QString t) { return t.replace(QStringLiteral("<CCM "), QStringLiteral("<ccm ")); }, kLoaded, 2,
         [rows] { EXPECT_EQ(rows->Storage(QStringLiteral("CCM"))->count, 0); }},
        {"BlackLevels first",
         [](QString t) {
             // Swaps the two elements and keeps the white space between them. RawOptions is still
             // in the file, yet the load reports it as lost, so its position counts.
             const QRegularExpression options(QStringLiteral("(<RawOptions[^>]*>)(\\s*)(<BlackLevels[^>]*>)"));
             return t.replace(options, QStringLiteral("\\3\\2\\1"));
         },
         QStringLiteral("Error: The xml file lost RawOptions node."), 2, [] {}},
        {"Width 100", [](QString t) { return t.replace(QStringLiteral("Width=\"160\""), QStringLiteral("Width=\"100\"")); },
         kLoaded, 0, [m] {
             EXPECT_EQ(m->m_rawOptions.width, 120u);
             // The user sees the plain success box; that a value was limited is told in the log.
             EXPECT_TRUE(DrainLog().contains(QStringLiteral("The project's RawOptions Width 100 is limited to 120.\n")));
         }},
        {"Width 9000", [](QString t) { return t.replace(QStringLiteral("Width=\"160\""), QStringLiteral("Width=\"9000\"")); },
         kLoaded, 0, [m] { EXPECT_EQ(m->m_rawOptions.width, 8192u); }},
        {"IRPattern -5",
         [](QString t) { return t.replace(QStringLiteral("IRPattern=\"-1\""), QStringLiteral("IRPattern=\"-5\"")); }, kLoaded, 2,
         [m] { EXPECT_EQ(m->m_rawOptions.irPattern, -1); }},
        {"Bits 7", [](QString t) { return t.replace(QStringLiteral("Bits=\"1\""), QStringLiteral("Bits=\"7\"")); }, kLoaded, 2,
         [m] { EXPECT_EQ(m->m_rawOptions.bits, 2); }},
        {"empty RawPath",
         [this](QString t) { return t.replace(QStringLiteral("RawPath=\"%1\"").arg(flatPath), QStringLiteral("RawPath=\"\"")); },
         QStringLiteral("Error: Failed to import Raw file '':\r\nCannot read data from the input file."), 1, [] {}},
        {"missing attribute", [](QString t) { return t.replace(QStringLiteral(" Temperature=\"5100\""), QString()); },
         QStringLiteral("Error: Failed to import Raw file"), 1,
         [] {}},
        {"Scene 7", [](QString t) { return t.replace(QStringLiteral("Scene=\"3\""), QStringLiteral("Scene=\"7\"")); },
         QStringLiteral("The scene 7 is not one of 0 to 3."), 1, [] {}},
        // Numbers that are none fail the load naming the attribute, and the options stay.
        {"Width abc", [](QString t) { return t.replace(QStringLiteral("Width=\"160\""), QStringLiteral("Width=\"abc\"")); },
         QStringLiteral("RawOptions/Width: \"abc\" is not a whole number"), 2,
         [m] { EXPECT_EQ(m->m_rawOptions.width, 160u); }},
        {"a level that is no number after a new width",
         [](QString t) {
             // Pairs a valid new width with a bad level that is read after it. The width must stay
             // 160, which shows that the options are not taken over when a later value fails.
             t.replace(QStringLiteral("Width=\"160\""), QStringLiteral("Width=\"200\""));
             return t.replace(QRegularExpression(QStringLiteral("(<BlackLevels[^>]* R=\")[0-9]+")), QStringLiteral("\\1abc"));
         },
         QStringLiteral("BlackLevels/R: \"abc\" is not a whole number"), 2,
         [m] { EXPECT_EQ(m->m_rawOptions.width, 160u); }},
        {"Bits 1.5", [](QString t) { return t.replace(QStringLiteral("Bits=\"1\""), QStringLiteral("Bits=\"1.5\"")); },
         QStringLiteral("RawOptions/Bits: \"1.5\" is not a whole number"), 2,
         [m] { EXPECT_EQ(m->m_rawOptions.bits, 1); }},
        {"Temperature 1", [](QString t) { return t.replace(QStringLiteral("Temperature=\"5100\""), QStringLiteral("Temperature=\"1\"")); },
         kLoaded, 2,
         [m] {
             // Searches all RAWs, so the check does not depend on where the changed one stands in
             // the list.
             EXPECT_TRUE(std::any_of(m->m_raws.begin(), m->m_raws.end(),
                                     [](const TbxCalibRaw *raw) { return raw->GetTemperature() == 1000; }));
             EXPECT_TRUE(DrainLog().contains(QStringLiteral("The project's CalibRaw Temperature 1 is limited to 1000.\n")));
         }},
        {"Temperature warm",
         [](QString t) { return t.replace(QStringLiteral("Temperature=\"5100\""), QStringLiteral("Temperature=\"warm\"")); },
         QStringLiteral("Temperature: \"warm\" is not a whole number"), 1, [] {}},
        {"not XML", [](QString t) { return t.left(t.size() / 2); },
         QStringLiteral("Error: Cannot read from selected file. Maybe this file is not in XML format,or used by other "
                        "applications.\nXML Error At row"),
         2, [] {}},
        {"wrong root", [](QString t) { return t.replace(QStringLiteral("ISPCalibConfig"), QStringLiteral("Calibration")); },
         QStringLiteral("Error: ") + root, 2, [] {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the saved state.
        ASSERT_EQ(Load(saved), QStringList({kLoaded}));
        // The load of the saved project has just set this to 17. Zeroed, it shows whether the
        // changed project's CCM settings were read.
        modules.Storage(QStringLiteral("CCM"))->count = 0;
        const QString path = work.FilePath(QStringLiteral("case.xml"));
        WriteAll(path, c.patch(text).toUtf8());
        const QStringList boxes = Load(path);
        ASSERT_FALSE(boxes.isEmpty());
        // Joins the texts, since a case may show several boxes and the expected part may be in any
        // of them.
        EXPECT_TRUE(boxes.join(QStringLiteral(" | ")).contains(c.boxPart)) << boxes.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(manager->m_raws.size(), c.raws);
        // A refused load must count down as well, or the tool would stay busy.
        EXPECT_EQ(manager->GetBusyCount(), 0);
        // Runs last, when the load has ended and its results are in place.
        c.check();
    }
}

TEST_F(CalibProjectTest, ASettingThatIsNoNumberFailsItsStorageAndTheLoadSaysSoNamingTheFile)
{
    const QString saved = work.FilePath(QStringLiteral("saved.xml"));
    ASSERT_EQ(Save(saved), QStringList({kSaved}));
    // Differs from the saved 17 and from 0, so a value that was kept can be told from one that was
    // loaded or cleared.
    modules.Storage(QStringLiteral("CCM"))->count = 5;
    const QString path = work.FilePath(QStringLiteral("case.xml"));
    WriteAll(path, QString::fromUtf8(ReadAll(saved))
                       .replace(QStringLiteral("Count=\"17\""), QStringLiteral("Count=\"many\""))
                       .toUtf8());
    const QStringList boxes = Load(path);
    // The message names element and attribute, the bad text, the range of a 32-bit signed number
    // and the file's path.
    EXPECT_EQ(boxes, QStringList({QStringLiteral("Error: CCM/Count: \"many\" is not a whole number from -2147483648 to "
                                                 "2147483647. (%1)")
                                      .arg(path)}));
    // The storage keeps every setting it had; the others load.
    EXPECT_EQ(modules.Storage(QStringLiteral("CCM"))->count, 5);
    EXPECT_EQ(modules.Storage(QStringLiteral("NR"))->tag, QStringLiteral("noise α"));
    // One module's bad setting does not keep the RAWs from being loaded.
    EXPECT_EQ(manager->m_raws.size(), 2);
}

TEST_F(CalibProjectTest, AFailedSaveShowsAnErrorAndKeepsTheOldFile)
{
    // The target's folder is a file: nothing can be written there.
    const QString blocker = work.FilePath(QStringLiteral("blocker"));
    WriteAll(blocker, "x");
    // The path goes through a regular file as if it were a folder, which fails for every user,
    // root included.
    QStringList boxes = Save(blocker + QStringLiteral("/project.xml"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Error: Failed to save the configuration of Isp calibration")));

    // A folder in the target's place stays.
    const QString folder = work.FilePath(QStringLiteral("taken.xml"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // The dialog hands over the path of an existing folder. The save has to fail without removing
    // or replacing it.
    boxes = Save(folder);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Error: ")));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // A read-only folder keeps its old project (a root user writes anywhere: skipped then).
    if (geteuid() != 0) {
        const QString locked = work.FilePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkdir(locked));
        const QString old = locked + QStringLiteral("/project.xml");
        // Written while the folder still allows it, as the permissions are taken away next.
        WriteAll(old, "old");
        // Without write permission no entry can be created, renamed or deleted in the folder,
        // though the old file itself stays writable. The expected error and the unchanged "old"
        // show that the save does not simply overwrite the file in place.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        boxes = Save(old);
        // Restored before the checks, because a failed ASSERT leaves the test at once and the
        // folder's contents could then not be deleted.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Error: ")));
        EXPECT_EQ(ReadAll(old), QByteArray("old"));
    }

    // A cancelled dialog writes nothing and says nothing.
    EXPECT_TRUE(Save(QString()).isEmpty());
}
