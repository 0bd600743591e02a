// The frame's dialogs: RAW options, RAW import, black levels, colour-checker selection and
// the ROI text.

#include "IspCalibTestSupport.h"

#include "dialogs/ISPBlackLevelSetDlg.h"
#include "dialogs/TbxCalibImportDlg.h"
#include "dialogs/TbxCalibROIShowDlg.h"
#include "dialogs/TbxCalibRawOptionsDlg.h"
#include "dialogs/TbxCalibRoiText.h"
#include "dialogs/TbxCalibXriteSelDlg.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "widgets/XriteViewer.h"

#include "DialogScript.h"
#include "MessageParts.h"
#include "TestChild.h"
#include "WorkFolder.h"
#include "colour/ViewerMouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Drives the calibration dialogs through their own child widgets and checks what ends up in the
// singleton TbxCalibManager, in the viewer or in a file. A test looks up a field or button by
// object name, acts on it as a user would, and then reads the manager or the dialog's result.
// Message boxes and file choosers are answered by a DialogScript, which has to be filled before
// the click that opens them. The manager outlives every test, so the fixture resets it on both
// sides. The last tests use no dialog and feed TbxCalibRoiText from strings.
TbxCalibManager *Manager()
{
    return TbxCalibManager::GetInstance();
}

// Types text into a field and leaves it, as a user does.
void Type(QLineEdit *field, const QString &text)
{
    // QLineEdit::setText() does not emit editingFinished, so the signal is invoked by name.
    // Without it the checks a dialog makes when a field is left would not run. One test uses
    // setText() alone for just that reason.
    field->setText(text);
    QMetaObject::invokeMethod(field, "editingFinished");
}

// The RAW manager as a fresh plug-in has it, for each test.
class CalibDialogs : public ::testing::Test
{
protected:
    // The manager is a singleton shared by the whole test program, so a test may not count on what
    // an earlier one left in it.
    void SetUp() override { Manager()->Reset(); }
    void TearDown() override
    {
        Manager()->Reset();
        // The ROI flags, the import paths and the import request are put back one by one besides
        // the Reset(), so that a confirmed import or a ticked "same ROI" box cannot leak into the
        // next test.
        Manager()->m_sameRoi = false;
        Manager()->m_unifiedRoiSet = false;
        Manager()->m_importPaths.clear();
        Manager()->ClearImportLists();
        Manager()->m_importRequest.fileImport = false;
    }
};

// ---------------------------------------------------------------------------
// RAW options
// ---------------------------------------------------------------------------

TEST_F(CalibDialogs, OptionsFieldsAreBroughtIntoRangeWhenLeft)
{
    // The expected starting values come from a manager that was just reset: 1920 x 1080 and 12
    // bits. The IR box has nine entries because "No IR" takes the first place in front of the
    // patterns.
    TbxCalibRawOptionsDlg dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TbxCalibRawOptionsDlg"));
    EXPECT_EQ(dialog.size(), QSize(191, 204));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    QLineEdit *width = Child<QLineEdit>(&dialog, "edWidth");
    QLineEdit *height = Child<QLineEdit>(&dialog, "edHeight");
    EXPECT_EQ(width->text(), QStringLiteral("1920"));
    EXPECT_EQ(height->text(), QStringLiteral("1080"));
    EXPECT_EQ(Child<QComboBox>(&dialog, "cbBits")->currentText(), QStringLiteral("12 bits"));
    EXPECT_EQ(Child<QComboBox>(&dialog, "cbIR")->count(), 9);

    // A number is brought into range; a text that is none is refused naming the field, which
    // shows its number again.
    const struct {
        // The rows run in this order on one dialog and build on each other: "abc" shows 8192
        // because "9000" was brought down to it just before, and the empty text shows 640 from the
        // row above. Moving a row changes what the refused texts must show. The bounds tested are
        // 120 and 8192.
        const char *typed;
        const char *shown;
    } cases[] = {{"100", "120"}, {"9000", "8192"}, {"abc", "8192"}, {"-7", "120"}, {"640", "640"}, {"", "640"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // A negative number such as "-7" is still a number and is raised to 120 without a message.
        // A box is expected just for "abc" and for the empty text, whose first character is the
        // terminating zero.
        const bool refused = QLatin1String(c.typed) == QLatin1String("abc") || !*c.typed;
        DialogScript script;
        if (refused)
            script.Box(QStringLiteral("Width"), QMessageBox::Ok).Box(QStringLiteral("Height"), QMessageBox::Ok);
        // Width is left before height, in the order in which the two boxes were scripted. Each box
        // opens inside this call, so the script has to exist by now.
        Type(width, QLatin1String(c.typed));
        EXPECT_EQ(width->text(), QLatin1String(c.shown));
        Type(height, QLatin1String(c.typed));
        EXPECT_EQ(height->text(), QLatin1String(c.shown));
        // Also holds for the rows that script nothing, so the same line serves both kinds of row.
        EXPECT_TRUE(script.Done());
        if (refused) {
            EXPECT_TRUE(script.BoxTexts().first().contains(QStringLiteral("\"%1\" is not a whole number").arg(QLatin1String(c.typed))));
        }
    }
}

TEST_F(CalibDialogs, OptionsRefuseOddSizesAndStoreTheRest)
{
    // The middle row has both sizes odd yet expects the width's warning alone, which pins the
    // order of the checks: width first, and the height is not reported in the same click.
    const struct {
        const char *width;
        const char *height;
        const char *warning;
    } refused[] = {{"1921", "1080", "The width must be a multiple of 2."},
                   {"1921", "1081", "The width must be a multiple of 2."},
                   {"1920", "1081", "The height must be a multiple of 2."}};
    for (const auto &r : refused) {
        // The script and the dialog are new for each row, so the sizes typed for one row cannot
        // reach the next.
        DialogScript script;
        script.Box(QLatin1String(r.warning), QMessageBox::Ok);
        TbxCalibRawOptionsDlg dialog;
        Type(Child<QLineEdit>(&dialog, "edWidth"), QLatin1String(r.width));
        Type(Child<QLineEdit>(&dialog, "edHeight"), QLatin1String(r.height));
        Child<QPushButton>(&dialog, "btnOK")->click();
        EXPECT_TRUE(script.Done()) << r.width << "x" << r.height;
        EXPECT_EQ(script.Requests().at(0).title, QStringLiteral("Warning"));
        // A refused OK must not close the dialog as accepted.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Nothing may be stored in part: in the third row the width is valid, but the odd height
        // has to keep the whole set of options out of the manager.
        EXPECT_FALSE(Manager()->m_rawOptions.set);
        EXPECT_EQ(Manager()->m_rawOptions.width, 1920u);
    }

    TbxCalibRawOptionsDlg dialog;
    Type(Child<QLineEdit>(&dialog, "edWidth"), QStringLiteral("640"));
    Type(Child<QLineEdit>(&dialog, "edHeight"), QStringLiteral("480"));
    // The manager stores the position in the list, not the number of bits: entry 0 is expected
    // back as bits 0, and Bayer entry 2 as bayer 2.
    Child<QComboBox>(&dialog, "cbBits")->setCurrentIndex(0);
    Child<QComboBox>(&dialog, "cbBayer")->setCurrentIndex(2);
    Child<QPushButton>(&dialog, "btnOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const RAW_OPTIONS_S &options = Manager()->m_rawOptions;
    EXPECT_TRUE(options.set);
    EXPECT_EQ(options.width, 640u);
    EXPECT_EQ(options.height, 480u);
    EXPECT_EQ(options.bits, 0);
    EXPECT_EQ(options.bayer, 2);
    // -1 stands for no IR pattern; 0 is already a real pattern.
    EXPECT_EQ(options.irPattern, -1);
}

TEST_F(CalibDialogs, OptionsTakeTheBayerArrangementOfAnIrPattern)
{
    {
        // The braces end this dialog before the next one is built, because the second has to take
        // its starting state from the options stored here.
        TbxCalibRawOptionsDlg dialog;
        QComboBox *bayer = Child<QComboBox>(&dialog, "cbBayer");
        QComboBox *ir = Child<QComboBox>(&dialog, "cbIR");
        EXPECT_TRUE(bayer->isEnabled());
        // Bayer entry 1 is chosen first so that the result can tell who won: the IR pattern
        // replaces it, and 3 is stored instead of 1.
        bayer->setCurrentIndex(1);
        ir->setCurrentIndex(5); // IGRGB
        EXPECT_FALSE(bayer->isEnabled());
        Child<QPushButton>(&dialog, "btnOK")->click();
        EXPECT_EQ(Manager()->m_rawOptions.bayer, 3);
        // "No IR" is entry 0 of the box, so a pattern is stored as its entry less one: entry 5
        // gives pattern 4, and entry 0 gives -1.
        EXPECT_EQ(Manager()->m_rawOptions.irPattern, 4);
    }
    {
        // Opening with IR pattern 4 shows it, with the Bayer choice disabled; "No IR" enables it.
        TbxCalibRawOptionsDlg dialog;
        QComboBox *bayer = Child<QComboBox>(&dialog, "cbBayer");
        QComboBox *ir = Child<QComboBox>(&dialog, "cbIR");
        EXPECT_EQ(ir->currentText(), QStringLiteral("IGRGB"));
        EXPECT_FALSE(bayer->isEnabled());
        // Going back to "No IR" must hand the choice back to the user: the 2 picked next is stored
        // as it is, no longer replaced by the arrangement of the pattern.
        ir->setCurrentIndex(0);
        EXPECT_TRUE(bayer->isEnabled());
        bayer->setCurrentIndex(2);
        Child<QPushButton>(&dialog, "btnOK")->click();
        EXPECT_EQ(Manager()->m_rawOptions.bayer, 2);
        EXPECT_EQ(Manager()->m_rawOptions.irPattern, -1);
    }
    // Pattern 0 is the edge case: code that took zero for "none" would show "No IR" here and leave
    // the Bayer box enabled.
    Manager()->m_rawOptions.irPattern = 0;
    TbxCalibRawOptionsDlg dialog;
    EXPECT_EQ(Child<QComboBox>(&dialog, "cbIR")->currentText(), QStringLiteral("GRGBI"));
    EXPECT_FALSE(Child<QComboBox>(&dialog, "cbBayer")->isEnabled());
}

TEST_F(CalibDialogs, OptionsCancelKeepsEverything)
{
    // Starts from a pattern other than the default, so that a Cancel which resets the options
    // instead of keeping them would be noticed as well.
    Manager()->m_rawOptions.irPattern = 6;
    const RAW_OPTIONS_S before = Manager()->m_rawOptions;
    TbxCalibRawOptionsDlg dialog;
    Type(Child<QLineEdit>(&dialog, "edWidth"), QStringLiteral("640"));
    Child<QComboBox>(&dialog, "cbIR")->setCurrentIndex(0);
    Child<QComboBox>(&dialog, "cbBits")->setCurrentIndex(2);
    Child<QPushButton>(&dialog, "btnCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    const RAW_OPTIONS_S &after = Manager()->m_rawOptions;
    // Comparing the bytes of the whole struct covers each of its fields at once, including those
    // this test does not touch. It relies on the struct holding its values itself rather than
    // pointing to them.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// ---------------------------------------------------------------------------
// RAW import
// ---------------------------------------------------------------------------

TEST_F(CalibDialogs, ImportAsksAboutZeroBlackLevelsOnlyBeforeTheFirstChart)
{
    const QStringList files = {"/data/a.raw", "/data/b.raw"};
    // The question is expected when the black level is zero, the chosen scene is not black frames
    // (2), and no chart (0 or 1) is listed yet. Black frames or a flat field in the list do not
    // count as a chart, so the question still comes; the last row has a chart listed and stays
    // quiet.
    const struct {
        const char *what;
        int level;        // black level of R
        int scene;        // chosen scene
        int listedScene;  // scene of a RAW already listed, -1 for none
        bool asked;
    } cases[] = {
        {"levels set", 64, 0, -1, false},
        {"black frames", 0, 2, -1, false},
        {"flat field, empty list", 0, 3, -1, true},
        {"chart, empty list", 0, 0, -1, true},
        {"chart, black frames listed", 0, 1, 2, true},
        {"chart, flat field listed", 0, 0, 3, true},
        {"chart, a chart listed", 0, 0, 1, false},
    };
    for (const auto &c : cases) {
        // A row that asks is run with both answers, No first. A row that does not ask has no
        // answer to vary and leaves this loop after one round.
        for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            Manager()->Reset();
            Manager()->SetBlackLevel(0, c.level);
            if (c.listedScene >= 0) {
                // Gives the list one RAW of the wanted scene. The pointer is handed to the manager
                // and is not deleted here.
                auto *raw = new TbxCalibRaw();
                raw->SetScene(c.listedScene);
                Manager()->AddRaw(raw);
            }
            // The paths are set and the request is emptied again after the Reset(), so the two
            // scenes counted below can come from this round alone.
            Manager()->m_importPaths = files;
            Manager()->ClearImportLists();
            Manager()->m_importRequest.fileImport = false;

            DialogScript script;
            if (c.asked)
                script.Box(QStringLiteral("It seems that you have not set the correct black level"), answer);
            TbxCalibImportDlg dialog(files);
            Child<QComboBox>(&dialog, "comboBox")->setCurrentIndex(c.scene);
            Child<QPushButton>(&dialog, "btnOK")->click();
            EXPECT_TRUE(script.Done()) << c.what;
            // A question that opens in a quiet row has no scripted answer; this count is what
            // reports it.
            EXPECT_EQ(script.Unexpected(), 0) << c.what;
            // Saying No to the question rejects the whole import dialog rather than returning to
            // it.
            const bool accepted = !c.asked || answer == QMessageBox::Yes;
            EXPECT_EQ(dialog.result(), accepted ? QDialog::Accepted : QDialog::Rejected) << c.what;
            EXPECT_EQ(Manager()->m_importRequest.fileImport, accepted) << c.what;
            // One scene for each of the two files once accepted. After a No the list must be
            // empty, so the request is not filled before the question has been answered.
            EXPECT_EQ(Manager()->m_importRequest.scenes.size(), accepted ? 2 : 0) << c.what;
            if (!c.asked)
                break;
            // Reached by the rows that ask; in the others the script has no request to look at,
            // and at(0) would be out of range.
            EXPECT_EQ(script.Requests().at(0).title, QStringLiteral("Question"));
        }
    }
}

TEST_F(CalibDialogs, ImportGivesEveryFileItsSceneAndRawId)
{
    // A level other than zero keeps the question about black levels away. No DialogScript is
    // waiting in this test to answer one.
    Manager()->SetBlackLevel(2, 10);
    // The ids continue from the counter: 5 with three files gives 5, 6 and 7. A start other than
    // zero shows that they are not just the positions in the list.
    Manager()->m_rawCounter = 5;
    const QStringList files = {"/data/x1.raw", "/data/x2.raw", "/data/x3.raw"};
    Manager()->m_importPaths = files;
    TbxCalibImportDlg dialog(files);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Raw Import Confirmation"));
    QListWidget *list = Child<QListWidget>(&dialog, "listWidget");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), files.at(2));
    QComboBox *scenes = Child<QComboBox>(&dialog, "comboBox");
    EXPECT_EQ(scenes->currentText(), QStringLiteral("Color Check 24"));
    EXPECT_EQ(scenes->itemText(3), QStringLiteral("Flat Field"));
    EXPECT_FALSE(Child<QCheckBox>(&dialog, "ckbSameRoi")->isChecked());
    scenes->setCurrentIndex(1);
    Child<QCheckBox>(&dialog, "ckbSameRoi")->setChecked(true);
    Child<QPushButton>(&dialog, "btnOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TbxCalibManager::ImportRequest &request = Manager()->m_importRequest;
    // A single choice in the box applies to the whole batch, so scene 1 is repeated once for each
    // file.
    EXPECT_EQ(request.scenes, QVector<int>({1, 1, 1}));
    EXPECT_EQ(request.rawIds, QVector<int>({5, 6, 7}));
    // The selections and temperatures are no part of what this dialog decides, and they have to be
    // empty after an import from files.
    EXPECT_TRUE(request.selections.isEmpty());
    EXPECT_TRUE(request.temperatures.isEmpty());
    EXPECT_TRUE(request.fileImport);
    EXPECT_TRUE(Manager()->m_sameRoi);

    // Reopened, the box shows the last confirmed choice; Cancel keeps it whatever is toggled.
    TbxCalibImportDlg again(files);
    QCheckBox *same = Child<QCheckBox>(&again, "ckbSameRoi");
    EXPECT_TRUE(same->isChecked());
    // Toggled before the Cancel, so the test would fail if the box wrote to the manager at once
    // instead of on OK.
    same->setChecked(false);
    Child<QPushButton>(&again, "btnCancel")->click();
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_TRUE(Manager()->m_sameRoi);
    TbxCalibImportDlg escaped(files);
    Child<QCheckBox>(&escaped, "ckbSameRoi")->setChecked(false);
    escaped.show();
    // Escape reaches reject() through QDialog's own key handling and not through btnCancel, so it
    // is tried separately: a dialog that undid its changes in the button's handler alone would
    // fail here.
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_EQ(escaped.result(), QDialog::Rejected);
    EXPECT_TRUE(Manager()->m_sameRoi);
}

// ---------------------------------------------------------------------------
// Black levels
// ---------------------------------------------------------------------------

TEST_F(CalibDialogs, BlackLevelFieldsStayWithinTheLevelRange)
{
    // Four different levels, so that two swapped channels show up. Channels 0 to 3 are R, GR, GB
    // and B, the order of the field names below.
    const qint32 levels[4] = {64, 65, 66, 67};
    for (int channel = 0; channel < 4; ++channel)
        Manager()->SetBlackLevel(channel, levels[channel]);
    ISPBlackLevelSetDlg dialog;
    EXPECT_EQ(dialog.size(), QSize(205, 186));
    const char *const names[4] = {"edR", "edGR", "edGB", "edB"};
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(Child<QLineEdit>(&dialog, names[channel])->text(), QString::number(levels[channel]));

    // As with the RAW options, the rows depend on their order: "abc" shows 4095 because "5000" was
    // cut to it just before. Both ends of the range, 0 and 4095, are allowed values.
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {{"5000", "4095"}, {"abc", "4095"}, {"-7", "0"}, {"4095", "4095"}, {"12", "12"}};
    for (const char *name : names) {
        for (const auto &c : cases) {
            // A new script for each row; for rows other than "abc" it stays empty, and Done() then
            // holds at once.
            DialogScript script;
            if (QLatin1String(c.typed) == QLatin1String("abc"))
                script.Box(QStringLiteral("\"abc\" is not a whole number from 0 to 4095"), QMessageBox::Ok);
            Type(Child<QLineEdit>(&dialog, name), QLatin1String(c.typed));
            EXPECT_EQ(Child<QLineEdit>(&dialog, name)->text(), QLatin1String(c.shown)) << name << " " << c.typed;
            EXPECT_TRUE(script.Done()) << name << " " << c.typed;
        }
    }
    {
        // OK with a field that is no number stores no level.
        ISPBlackLevelSetDlg typed;
        // The fields are filled with setText() alone, so no check has run when OK is clicked and
        // the OK handler has to read and judge the texts itself.
        DialogScript script;
        script.Box(QStringLiteral("GB"), QMessageBox::Ok);
        Child<QLineEdit>(&typed, "edR")->setText(QStringLiteral("10"));
        Child<QLineEdit>(&typed, "edGB")->setText(QStringLiteral("1.5"));
        Child<QPushButton>(&typed, "btnOK")->click();
        EXPECT_TRUE(script.Done());
        // The 10 in edR is valid, but the "1.5" in edGB must keep it out too: either all four
        // levels are stored or none is.
        EXPECT_NE(typed.result(), QDialog::Accepted);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(Manager()->GetBlackLevel(channel), levels[channel]);
    }
    // Cancel keeps the manager's values.
    Child<QPushButton>(&dialog, "btnCancel")->click();
    // The fields all show 12 by now, from the last row of the table, so the old levels found below
    // show that leaving a field does not store it.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(Manager()->GetBlackLevel(channel), levels[channel]);

    ISPBlackLevelSetDlg edited;
    // The value brought into range is the one stored: 5000 arrives as 4095. The two fields that
    // are not touched must hand back the 64 and 66 they opened with.
    Type(Child<QLineEdit>(&edited, "edGR"), QStringLiteral("5000"));
    Type(Child<QLineEdit>(&edited, "edB"), QStringLiteral("200"));
    Child<QPushButton>(&edited, "btnOK")->click();
    EXPECT_EQ(edited.result(), QDialog::Accepted);
    EXPECT_EQ(Manager()->GetBlackLevel(0), 64);
    EXPECT_EQ(Manager()->GetBlackLevel(1), 4095);
    EXPECT_EQ(Manager()->GetBlackLevel(2), 66);
    EXPECT_EQ(Manager()->GetBlackLevel(3), 200);
}

// ---------------------------------------------------------------------------
// Colour-checker selection
// ---------------------------------------------------------------------------

class SelectionDialog : public CalibDialogs
{
protected:
    void SetUp() override
    {
        // The base class resets the manager first and the preview is created after that, so the
        // reset cannot undo it. If the creation fails, the fatal assertion in SetUp() makes
        // GoogleTest skip the test body.
        CalibDialogs::SetUp();
        ASSERT_TRUE(Manager()->m_preview.Create(1920, 1080, 32));
    }

    static TbxCalibRaw *ChartRaw(int scene)
    {
        // The RAW goes into the manager's list, and the same pointer is returned for the dialog to
        // work on. A test can therefore read the stored region from it after the dialog has
        // closed.
        auto *raw = new TbxCalibRaw();
        raw->SetScene(scene);
        Manager()->AddRaw(raw);
        return raw;
    }

    // Slider values are patch sizes in thousandths of the image: 30 stands for a width of 0.03.
    static int Slider(QWidget *dialog, const char *name) { return Child<QSlider>(dialog, name)->value(); }

    WorkFolder m_folder;
};

TEST_F(SelectionDialog, SlidersStartFromTheSceneOrTheStoredRegion)
{
    // Without a stored region the scene decides the patch size: the 24-patch chart (scene 0)
    // starts with 30 x 40 thousandths, the other three scenes with 10 x 13.
    const struct {
        int scene;
        int x;
        int y;
    } fresh[] = {{0, 30, 40}, {1, 10, 13}, {2, 10, 13}, {3, 10, 13}};
    for (const auto &f : fresh) {
        TbxCalibXriteSelDlg dialog(ChartRaw(f.scene));
        EXPECT_EQ(Slider(&dialog, "horSliderX"), f.x) << f.scene;
        EXPECT_EQ(Slider(&dialog, "horSliderY"), f.y) << f.scene;
        // The scene number is used directly as the viewer's mode, so the two numberings have to
        // stay in step.
        EXPECT_EQ(dialog.Viewer()->GetResult()->mode, f.scene);
        EXPECT_EQ(dialog.Viewer()->objectName(), QStringLiteral("ImgLabel"));
        EXPECT_TRUE(Child<QCheckBox>(&dialog, "checkCoarse")->isChecked());
        // The viewer follows the sliders in thousandths of the image.
        EXPECT_FLOAT_EQ(dialog.Viewer()->GetROI().width, f.x / 1000.0f);
        EXPECT_FLOAT_EQ(dialog.Viewer()->GetROI().height, f.y / 1000.0f);
    }

    TbxCalibRaw *stored = ChartRaw(0);
    CALIB_ROI_S &roi = stored->GetRoi();
    // Marks the region as stored, so that the dialog starts from these values and not from those
    // of the scene.
    roi.set = true;
    roi.adjustMode = 1;
    // Both sizes are edge cases for the sliders: 0.2 is 200 thousandths, past the slider's end at
    // 150, and 0.0125 is 12.5 thousandths, between two steps.
    roi.patchSize = {0.2f, 0.0125f};
    for (int i = 0; i < CALIB_ROI_PATCH_COUNT; ++i) {
        // The centres differ from patch to patch, so a mix-up of indices would show: patch 7 lies
        // at 0.1 + 0.007 = 0.107.
        roi.centre[i] = {0.1f + 0.001f * i, 0.3f};
        roi.patchSizes[i] = {0.02f, 0.03f};
    }
    TbxCalibXriteSelDlg dialog(stored);
    ASSERT_TRUE(dialog.SetPreviewImage());
    EXPECT_EQ(Slider(&dialog, "horSliderX"), 150); // the slider's end
    EXPECT_EQ(Slider(&dialog, "horSliderY"), 13);  // 12.5 rounds up
    // The slider stops at 150, but the region must keep its 0.2. Moving the slider into place
    // while the dialog opens may not write the shortened value back.
    EXPECT_FLOAT_EQ(dialog.Viewer()->GetROI().width, 0.2f);
    EXPECT_FLOAT_EQ(dialog.Viewer()->GetROI().centre[7].x, 0.107f);
    EXPECT_FLOAT_EQ(dialog.Viewer()->GetROI().widths[3], 0.02f);
    EXPECT_FALSE(Child<QCheckBox>(&dialog, "checkCoarse")->isChecked());
    // The stored adjustMode 1 comes back as patch mode with the coarse box clear; ticking the box
    // afterwards must switch the viewer straight away, without OK.
    EXPECT_EQ(dialog.Viewer()->GetResult()->adjustMode, XRITE::ROI_ADJUST_PATCH);
    Child<QCheckBox>(&dialog, "checkCoarse")->setChecked(true);
    EXPECT_EQ(dialog.Viewer()->GetResult()->adjustMode, XRITE::ROI_ADJUST_COARSE);
}

TEST_F(SelectionDialog, OkStoresTheViewersRegionAndCancelNothing)
{
    TbxCalibRaw *raw = ChartRaw(0);
    {
        TbxCalibXriteSelDlg dialog(raw);
        ASSERT_TRUE(dialog.SetPreviewImage());
        // The change is made before the Cancel, so that there is something to throw away.
        Child<QSlider>(&dialog, "horSliderX")->setValue(50);
        Child<QPushButton>(&dialog, "btnCancel")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(raw->GetRoi().set);
    }
    TbxCalibXriteSelDlg dialog(raw);
    ASSERT_TRUE(dialog.SetPreviewImage());
    QSize size;
    // Reports the size of the preview image and not of the widget; the rectangles compared below
    // are in these pixels.
    dialog.Viewer()->GetImageSize(size);
    EXPECT_EQ(size, QSize(1920, 1080));
    Child<QPushButton>(&dialog, "btnOK")->click(); // no change: the region is still set
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const CALIB_ROI_S &roi = raw->GetRoi();
    EXPECT_TRUE(roi.set);
    // The coarse box is ticked when a fresh dialog opens, and 0 is the value stored for it.
    EXPECT_EQ(roi.adjustMode, 0);
    EXPECT_FLOAT_EQ(roi.patchSize.x, 0.03f);
    EXPECT_FLOAT_EQ(roi.patchSize.y, 0.04f);
    // A reference into this dialog's viewer, still read at the end of the test, so this dialog has
    // to live until the reopened one has been compared.
    const XRITE::XRITE_RESULT_S &result = *dialog.Viewer()->GetResult();
    for (int i = 0; i < 24; ++i) {
        // A result row holds left, top, right and bottom. QRect built from two corners includes
        // both, so its width is right - left + 1.
        EXPECT_EQ(roi.rect[i], QRect(QPoint(result.rect[i][0], result.rect[i][1]), QPoint(result.rect[i][2], result.rect[i][3])));
        EXPECT_TRUE(roi.enabled[i]);
    }
    // The top-left mark sits at a quarter of the image, the patch 0.03 x 0.04 wide.
    EXPECT_NEAR(roi.rect[0].center().x(), 480, 2);
    // 0.03 x 1920 is 57.6, which no whole number of pixels can match; the tolerance of 2 leaves
    // room for rounding.
    EXPECT_NEAR(roi.rect[0].width(), 0.03 * 1920, 2);

    // Reopened, the dialog shows the stored region again.
    TbxCalibXriteSelDlg reopened(raw);
    ASSERT_TRUE(reopened.SetPreviewImage());
    // Compares 24 rows and no more, the number of patches on this chart. Exact equality shows that
    // storing and reopening does not shift a region by a pixel.
    EXPECT_EQ(std::memcmp(reopened.Viewer()->GetResult()->rect, result.rect, sizeof result.rect[0] * 24), 0);
}

TEST_F(SelectionDialog, ExportShowsTheViewersRectanglesInTheRoiTextDialog)
{
    TbxCalibXriteSelDlg dialog(ChartRaw(1));
    ASSERT_TRUE(dialog.SetPreviewImage());
    // Fine mode is chosen so that the proposed name has to say FINE; the box is ticked when the
    // dialog opens.
    Child<QCheckBox>(&dialog, "checkCoarse")->setChecked(false);
    QString text;
    QString proposed;
    // Set up before the click, since the answer has to be ready when the ROI text dialog opens. It
    // copies what the test needs while that dialog exists and then closes it.
    DialogOfClass show("TbxCalibROIShowDlg", [&](QDialog *shown) {
        // The static_cast rests on the class name given to DialogOfClass just above; another name
        // there would make it invalid.
        auto *roi = static_cast<TbxCalibROIShowDlg *>(shown);
        text = roi->Text();
        // A fixed time makes the proposed name predictable: 1 January 2024 at 12:00:00 becomes
        // 20240101120000.
        proposed = roi->ProposedFileName(QDateTime(QDate(2024, 1, 1), QTime(12, 0, 0)));
        Child<QPushButton>(shown, "btnClose")->click();
    });
    Child<QPushButton>(&dialog, "btnExportROI")->click();
    ASSERT_TRUE(show.Answered());
    const XRITE::XRITE_RESULT_S &result = *dialog.Viewer()->GetResult();
    EXPECT_EQ(text, TbxCalibRoiText::Format(result));
    // Each of the 140 patches ends with its own line break, the last one included.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 140);
    EXPECT_EQ(proposed, QStringLiteral("1920x1080_FINE_ROI_20240101120000.txt"));
}

// Writes a ROI text file of lines into the test folder.
QString WriteRoiFile(const QString &folder, const QString &name, const QStringList &lines, const char *end = "\r\n")
{
    const QString path = folder + QLatin1Char('/') + name;
    // Opened without the Text flag, so the line ends reach the disk exactly as given, and
    // WriteOnly replaces an older file of the same name. The file is closed when the function
    // returns, before a dialog reads it.
    QFile file(path);
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions work only in functions that
    // return void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString &line : lines)
        file.write(line.toLatin1() + end);
    return path;
}

QStringList RoiLines(int count, const char *line = "[10, 20, 110, 120]")
{
    // The lines are all alike; a test adds its one odd line in front, behind or in between, which
    // fixes the line number the message must name.
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QLatin1String(line);
    return lines;
}

TEST_F(SelectionDialog, RoiImportRefusesFilesThatDoNotFit)
{
    const QString folder = m_folder.Path();
    // The files are written while this table is built. A null path means that the refusal must
    // come before any file chooser opens. The name is judged before the contents, and a name with
    // both COARSE and FINE counts as coarse. The rectangle rows go just past the edge: the last
    // column of a 1920 wide image is 1919 and the last row of 1080 is 1079, so a right side of
    // 1920 or a bottom of 1080 is refused.
    const struct {
        const char *what;
        int scene;
        bool coarse;
        QString path;
        const char *message;
    } cases[] = {
        {"black frame", 2, true, QString(), "current mode in flat or black, not support import ROI."},
        {"flat field", 3, true, QString(), "current mode in flat or black, not support import ROI."},
        {"missing file", 0, false, folder + "/1920x1080_FINE_missing.txt", "Cannot load ROI data from the selected file!"},
        {"no mode word", 0, false, WriteRoiFile(folder, "1920x1080_ROI.txt", RoiLines(24)),
         "File name is illegal, not contain COARSE or FINE."},
        {"lower-case mode word", 0, false, WriteRoiFile(folder, "1920x1080_fine.txt", RoiLines(24)),
         "File name is illegal, not contain COARSE or FINE."},
        {"size not first", 0, false, WriteRoiFile(folder, "ROI_1920x1080_FINE.txt", RoiLines(24)),
         "File name not start with correct image size 1920x1080."},
        {"other size", 0, false, WriteRoiFile(folder, "640x480_FINE.txt", RoiLines(24)),
         "File name not start with correct image size 1920x1080."},
        {"coarse file in fine mode", 0, false, WriteRoiFile(folder, "1920x1080_COARSE_FINE.txt", RoiLines(24)),
         "Current mode is fine, not same with file setting"},
        {"fine file in coarse mode", 0, true, WriteRoiFile(folder, "1920x1080_FINE_a.txt", RoiLines(24)),
         "Current mode is coarse, not same with file setting"},
        {"24 lines on 140 patches", 1, false, WriteRoiFile(folder, "1920x1080_FINE_ROI_20240101120000.txt", RoiLines(24)),
         "file contain 24 ROI but current mode isn't Color Check 24. (<folder>/1920x1080_FINE_ROI_20240101120000.txt)"},
        {"140 lines on 24 patches", 0, false, WriteRoiFile(folder, "1920x1080_FINE_140.txt", RoiLines(140)),
         "file contain 140 ROI but current mode isn't Color Check 140. (<folder>/1920x1080_FINE_140.txt)"},
        {"23 lines", 0, false, WriteRoiFile(folder, "1920x1080_FINE_23.txt", RoiLines(23)),
         "file do not contain 24 or 140 ROI data. (<folder>/1920x1080_FINE_23.txt)"},
        {"empty file", 0, false, WriteRoiFile(folder, "1920x1080_FINE_empty.txt", {}),
         "file do not contain 24 or 140 ROI data. (<folder>/1920x1080_FINE_empty.txt)"},
        {"three numbers", 0, false,
         WriteRoiFile(folder, "1920x1080_FINE_3.txt", RoiLines(23) << QStringLiteral("[1, 2, 3]")),
         "illegal ROI data. (<folder>/1920x1080_FINE_3.txt)"},
        {"no brackets", 0, false,
         WriteRoiFile(folder, "1920x1080_FINE_b.txt", QStringList{"10, 20, 110, 120"} + RoiLines(23)),
         "illegal ROI data. (<folder>/1920x1080_FINE_b.txt)"},
        {"blank line", 0, false,
         WriteRoiFile(folder, "1920x1080_FINE_c.txt", RoiLines(12) << QString() << RoiLines(11)),
         "illegal ROI data. (<folder>/1920x1080_FINE_c.txt)"},
        // Rectangles that are no patch of the image.
        {"right of the image", 0, false,
         WriteRoiFile(folder, "1920x1080_FINE_r.txt", RoiLines(23) << QStringLiteral("[1900, 20, 1920, 120]")),
         "illegal ROI data.\n<folder>/1920x1080_FINE_r.txt, line 24: [1900, 20, 1920, 120] is no rectangle of the "
         "1920x1080 image."},
        {"below the image", 0, false,
         WriteRoiFile(folder, "1920x1080_FINE_d.txt", RoiLines(2) << QStringLiteral("[10, 1000, 110, 1080]") << RoiLines(21)),
         "illegal ROI data.\n<folder>/1920x1080_FINE_d.txt, line 3: [10, 1000, 110, 1080] is no rectangle of the "
         "1920x1080 image."},
        {"turned round", 0, false,
         WriteRoiFile(folder, "1920x1080_FINE_t.txt", QStringList{"[110, 20, 10, 120]"} + RoiLines(23)),
         "illegal ROI data.\n<folder>/1920x1080_FINE_t.txt, line 1: [110, 20, 10, 120] is no rectangle of the "
         "1920x1080 image."},
        {"negative", 0, false,
         WriteRoiFile(folder, "1920x1080_FINE_n.txt", RoiLines(23) << QStringLiteral("[-5, 20, 110, 120]")),
         "illegal ROI data.\n<folder>/1920x1080_FINE_n.txt, line 24: [-5, 20, 110, 120] is no rectangle of the "
         "1920x1080 image."},
    };
    for (const auto &c : cases) {
        TbxCalibXriteSelDlg dialog(ChartRaw(c.scene));
        ASSERT_TRUE(dialog.SetPreviewImage());
        Child<QCheckBox>(&dialog, "checkCoarse")->setChecked(c.coarse);
        dialog.Viewer()->GetResult(); // places the coarse grid from its corners
        // A copy and not a reference, since the viewer's region is compared with it after the
        // import.
        const XRITE::XriteRoiS before = dialog.Viewer()->GetROI();
        DialogScript script;
        if (!c.path.isNull())
            script.File(c.path);
        // The test folder's path is known only at run time, so the table writes <folder> and the
        // real path is put in here.
        const QString message = QString::fromLatin1(c.message).replace(QStringLiteral("<folder>"), folder);
        script.Box(message, QMessageBox::Ok);
        Child<QPushButton>(&dialog, "btnImportROI")->click();
        EXPECT_TRUE(script.Done()) << c.what;
        EXPECT_EQ(script.Unexpected(), 0) << c.what;
        const QStringList texts = script.BoxTexts();
        ASSERT_EQ(texts.size(), 1) << c.what;
        // Elsewhere Box() is given just a part of the text, so the full message is compared here,
        // file path and line number included.
        EXPECT_EQ(texts.first(), message) << c.what;
        const QString title = script.Requests().back().title;
        EXPECT_TRUE(title == "Warning" || title == "ERROR") << c.what;
        // A refused file may not move a single patch, even when the bad line is the 24th and the
        // 23 before it were good.
        EXPECT_EQ(std::memcmp(&before, &dialog.Viewer()->GetROI(), sizeof before), 0) << c.what;
        if (!c.path.isNull()) {
            // With a path in the row there are two requests: the file chooser comes first and the
            // message box last.
            const TbxDialogSeam::Request &open = script.Requests().front();
            EXPECT_EQ(open.title, QStringLiteral("Open"));
            EXPECT_EQ(open.filter, QStringLiteral("Text Files (*.txt)"));
        }
    }
}

TEST_F(SelectionDialog, RoiImportPlacesThePatchesOfAFittingFile)
{
    // Files with either kind of line end must place the same patches. The second round writes over
    // the first round's file, since the name is the same.
    for (const char *end : {"\r\n", "\n"}) {
        TbxCalibXriteSelDlg dialog(ChartRaw(0));
        ASSERT_TRUE(dialog.SetPreviewImage());
        // The mode has to match the FINE in the file name, or the import would be refused.
        Child<QCheckBox>(&dialog, "checkCoarse")->setChecked(false);
        const QString path = WriteRoiFile(m_folder.Path(), "1920x1080_FINE_ROI_20240101120000.txt",
                                          RoiLines(24, "[10, 20, 110, 120]"), end);
        DialogScript script;
        script.File(path);
        Child<QPushButton>(&dialog, "btnImportROI")->click();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
        const XRITE::XriteRoiS &roi = dialog.Viewer()->GetROI();
        // The corners are inclusive: columns 10 to 110 are 101 pixels, not 100, and rows 20 to 120
        // likewise.
        EXPECT_FLOAT_EQ(roi.widths[0], 101.0f / 1920.0f);
        EXPECT_FLOAT_EQ(roi.heights[23], 101.0f / 1080.0f);
        // The centre is the left edge plus half the width: 10/1920 + 101/3840, about 0.0315.
        EXPECT_NEAR(roi.centre[5].x, 10.0 / 1920.0 + 101.0 / 3840.0, 1e-6);
    }
}

// The chart as the camera saw it: a 640 x 480 preview in a viewer of 2:1 is shown 4:3 in the
// middle, and a patch dragged on the screen lands where the image shows it.
TEST_F(SelectionDialog, ThePreviewKeepsItsProportionsAndMarksMapExactly)
{
    TbxCalibRGBBuffer &preview = Manager()->m_preview;
    // Replaces the 1920 x 1080 preview from SetUp() before the dialog is built, so that the
    // image's proportions differ from the viewer's.
    ASSERT_TRUE(preview.Create(640, 480, 32));
    // Filled with one strong colour, so that a grabbed pixel tells at once whether it belongs to
    // the image or to the border.
    for (int i = 0; i < 640 * 480; ++i)
        preview.SetRgbAt(i, 255, 0, 0);
    TbxCalibXriteSelDlg dialog(ChartRaw(0));
    ASSERT_TRUE(dialog.SetPreviewImage());
    XriteViewer &viewer = *dialog.Viewer();
    // Taken out of the dialog so that its layout cannot undo the resize below.
    viewer.setParent(nullptr);
    // At a height of 300 the 4:3 image is 400 wide, which leaves (800 - 400) / 2 = 200 pixels free
    // on either side.
    viewer.resize(800, 300);
    const QImage shot = viewer.grab().toImage();
    // The image covers columns 200 to 599, so the four samples lie five pixels or so inside and
    // outside each edge.
    EXPECT_EQ(QColor(shot.pixel(205, 150)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(595, 150)), QColor(Qt::red));
    EXPECT_NE(QColor(shot.pixel(195, 150)), QColor(Qt::red));
    EXPECT_NE(QColor(shot.pixel(605, 150)), QColor(Qt::red));

    const XRITE::XritePointF first = viewer.GetROI().centre[0];
    // Both ends are screen positions, so the 200 pixel border counts. The drop at (300, 90) lies
    // at (300 - 200) / 400 = 0.25 and 90 / 300 = 0.3 of the image, which are the values expected
    // below.
    viewermouse::Drag(viewer, QPoint(200 + int(400 * first.x), int(300 * first.y)), QPoint(300, 90));
    viewer.GetResult();
    EXPECT_FLOAT_EQ(viewer.GetROI().centre[0].x, 0.25f);
    EXPECT_FLOAT_EQ(viewer.GetROI().centre[0].y, 0.3f);
    // Gives the viewer back to the dialog, which then destroys it as its child; a widget without a
    // parent has no owner to do so.
    viewer.setParent(&dialog);
}

// ---------------------------------------------------------------------------
// ROI text
// ---------------------------------------------------------------------------

XRITE::XRITE_RESULT_S ResultOf(XRITE::XriteModeE mode, XRITE::RoiAdjustMode adjust)
{
    XRITE::XRITE_RESULT_S result;
    // Clears the struct before the fields are set, so that anything not assigned below has a known
    // value.
    std::memset(&result, 0, sizeof result);
    result.mode = mode;
    result.adjustMode = adjust;
    for (int i = 0; i < XRITE::XRITE_PATCH_MAX; ++i) {
        // Every patch gets its own numbers, so a line in the wrong place is noticed: patch 23 is
        // [230, 162, 238, 167].
        result.rect[i][0] = 10 * i;
        result.rect[i][1] = 7 * i + 1;
        result.rect[i][2] = 10 * i + 8;
        result.rect[i][3] = 7 * i + 6;
    }
    return result;
}

TEST_F(CalibDialogs, RoiTextShowsALineAPatchAndProposesItsName)
{
    XRITE::XRITE_RESULT_S result = ResultOf(XRITE::XRITE_MODE_24, XRITE::ROI_ADJUST_COARSE);
    // A rectangle without area, from 0 to -1. It must still get its line, because a patch is known
    // by the position of its line alone and leaving one out would shift those behind it.
    result.rect[3][0] = 0;
    result.rect[3][1] = 0;
    result.rect[3][2] = -1;
    result.rect[3][3] = -1;
    TbxCalibROIShowDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("TbxCalibROIShowDlg"));
    dialog.SetRoiData(result, 1920, 1080);
    const QStringList lines = dialog.Text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 25); // the last line ends the text too
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines.at(0), QStringLiteral("[0, 1, 8, 6]"));
    EXPECT_EQ(lines.at(3), QStringLiteral("[0, 0, -1, -1]"));
    EXPECT_EQ(lines.at(23), QStringLiteral("[230, 162, 238, 167]"));
    EXPECT_TRUE(Child<QTextEdit>(&dialog, "textEditROI")->isReadOnly());
    // QTextEdit gives its text back with bare line feeds, whatever was put in. The replacement
    // works on a copy, since QString::replace() changes the string it is called on.
    EXPECT_EQ(Child<QTextEdit>(&dialog, "textEditROI")->toPlainText(), QString(dialog.Text()).replace("\r\n", "\n"));
    const QDateTime time(QDate(2024, 1, 1), QTime(12, 0, 0));
    EXPECT_EQ(dialog.ProposedFileName(time), QStringLiteral("1920x1080_COARSE_ROI_20240101120000.txt"));

    TbxCalibROIShowDlg fine;
    // The mode sets the number of lines and the adjust mode sets the word in the name: 140 patches
    // in patch mode give 140 lines and FINE.
    fine.SetRoiData(ResultOf(XRITE::XRITE_MODE_140, XRITE::ROI_ADJUST_PATCH), 640, 480);
    EXPECT_EQ(fine.Text().count(QStringLiteral("\r\n")), 140);
    EXPECT_EQ(fine.ProposedFileName(time), QStringLiteral("640x480_FINE_ROI_20240101120000.txt"));
}

TEST_F(CalibDialogs, RoiTextSavesThroughTheSaveDialog)
{
    WorkFolder folder;
    TbxCalibROIShowDlg dialog;
    dialog.SetRoiData(ResultOf(XRITE::XRITE_MODE_24, XRITE::ROI_ADJUST_COARSE), 1920, 1080);
    const QString path = folder.Path() + QStringLiteral("/roi.txt");
    {
        DialogScript script;
        // The order is part of the test: the file is chosen first and success is reported after
        // the writing.
        script.File(path).Box(QStringLiteral("Successfully save roi data."), QMessageBox::Ok);
        Child<QPushButton>(&dialog, "btnSave")->click();
        EXPECT_TRUE(script.Done());
        const TbxDialogSeam::Request &save = script.Requests().front();
        EXPECT_EQ(save.kind, TbxDialogSeam::SaveFileName);
        EXPECT_EQ(save.title, QStringLiteral("Save"));
        // The name carries the current time here, so its 14 digits are checked by pattern and not
        // by value.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^1920x1080_COARSE_ROI_\\d{14}\\.txt$")).match(QFileInfo(save.startPath).fileName()).hasMatch())
            << save.startPath.toStdString();
        EXPECT_EQ(script.Requests().back().title, QStringLiteral("Information"));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read without the Text flag, so the "\r\n" line ends are compared byte for byte as well.
    EXPECT_EQ(file.readAll(), dialog.Text().toLatin1());

    // Cancelled: nothing written, nothing said.
    DialogScript cancelled;
    // A null name is what a cancelled chooser returns. No box is scripted, so a message after the
    // Cancel would count as unexpected.
    cancelled.File(QString());
    Child<QPushButton>(&dialog, "btnSave")->click();
    EXPECT_TRUE(cancelled.Done());
    EXPECT_EQ(cancelled.Unexpected(), 0);

    // A folder that does not exist.
    DialogScript unwritable;
    unwritable.Box(QStringLiteral("Failed to open the target file for writing."), QMessageBox::Ok);
    // Called directly, past the chooser, with a path whose folder is missing. QFile does not
    // create folders, so the open fails, which must be reported and returned as false.
    EXPECT_FALSE(dialog.SaveRoiText(folder.Path() + QStringLiteral("/missing/roi.txt")));
    EXPECT_TRUE(unwritable.Done());
}

TEST_F(CalibDialogs, AnEmptyRoiTextIsRefusedAndKeepsTheFile)
{
    WorkFolder folder;
    const QString path = folder.Path() + QStringLiteral("/kept.txt");
    {
        // The inner block closes the file, so its bytes are on disk before the dialog is given the
        // same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[1, 2, 3, 4]\r\n");
    }
    // SetRoiData() is not called, so the text stays empty.
    TbxCalibROIShowDlg dialog;
    DialogScript script;
    script.Box(QStringLiteral("ROI data is null."), QMessageBox::Ok);
    // The refusal has to come before the file is opened, because opening it for writing alone
    // would already empty it.
    EXPECT_FALSE(dialog.SaveRoiText(path));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Requests().at(0).title, QStringLiteral("Warning"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[1, 2, 3, 4]\r\n"));
}

TEST(CalibRoiText, ExportedRegionsReadBackAsTheSameRectangles)
{
    for (XRITE::XriteModeE mode : {XRITE::XRITE_MODE_24, XRITE::XRITE_MODE_140}) {
        XRITE::XRITE_RESULT_S written = ResultOf(mode, XRITE::ROI_ADJUST_PATCH);
        // A patch without area has to survive the round trip too, with -1 read back as a negative
        // number.
        written.rect[1][0] = 0;
        written.rect[1][1] = 0;
        written.rect[1][2] = -1;
        written.rect[1][3] = -1;
        QString text = TbxCalibRoiText::Format(written);
        for (bool lf : {false, true}) {
            // QTextStream keeps a pointer to the string it reads, so the string is a named
            // variable that lives as long as the stream.
            QString input = lf ? QString(text).replace("\r\n", "\n") : text;
            QTextStream stream(&input);
            // Left uninitialised, so the checks on the patches beyond the count depend on Read()
            // filling those rows itself.
            XRITE::XRITE_RESULT_S read;
            int lines = 0;
            QString error;
            ASSERT_TRUE(TbxCalibRoiText::Read(stream, QString(), read, lines, error)) << error.toStdString();
            const int count = TbxCalibRoiText::PatchCount(mode);
            ASSERT_EQ(lines, count);
            // Compares only the rectangles; the text has no place for the mode, which is why the
            // line count is checked on its own.
            EXPECT_EQ(std::memcmp(read.rect, written.rect, sizeof read.rect[0] * count), 0);
            for (int i = count; i < XRITE::XRITE_PATCH_MAX; ++i) {
                // Rows without a line in the text must come back as the same empty rectangle, from
                // 0 to -1, and not as leftovers.
                EXPECT_EQ(read.rect[i][2], -1);
                EXPECT_EQ(read.rect[i][0], 0);
            }
        }
    }
}

TEST(CalibRoiText, PartsAreReadAsDecimalNumbers)
{
    // What is tolerated: blanks around a number, a leading zero and a second closing bracket.
    // Negative numbers are accepted too, because Read() is not given an image size to judge them
    // by.
    QString input = QStringLiteral("[ 7 ,8,  -3 , 012 ]\r\n[1,2,3,4]]\r\n");
    QTextStream stream(&input);
    XRITE::XRITE_RESULT_S read;
    int lines = 0;
    QString error;
    ASSERT_TRUE(TbxCalibRoiText::Read(stream, QStringLiteral("roi.txt"), read, lines, error)) << error.toStdString();
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(read.rect[0][0], 7);
    EXPECT_EQ(read.rect[0][1], 8);
    EXPECT_EQ(read.rect[0][2], -3);
    EXPECT_EQ(read.rect[0][3], 12); // decimal, not octal
    EXPECT_EQ(read.rect[1][3], 4);

    // Exactly four numbers make a line; a fifth is refused and not dropped.
    QString split = QStringLiteral("[1, 2, 3, 4, 5]\r\n");
    QTextStream bad(&split);
    EXPECT_FALSE(TbxCalibRoiText::Read(bad, QString(), read, lines, error));
    // A line far longer than any rectangle is refused, not read whole.
    QString longLine = QStringLiteral("[") + QString(10000, QLatin1Char('1')) + QStringLiteral(", 2, 3, 4]");
    QTextStream tooLong(&longLine);
    EXPECT_FALSE(TbxCalibRoiText::Read(tooLong, QString(), read, lines, error));
}

TEST(CalibRoiText, APartThatIsNoNumberIsRefusedWithItsLine)
{
    // The first line is good in every row, so the error has to point at the second and count from
    // 1. "4e2" is refused although it could be read as 400, and 99999999999 does not fit a 32-bit
    // integer, whose largest value is 2147483647.
    const struct {
        const char *text;
        const char *part;
    } cases[] = {{"[1,2,3,4]\n[1, x ,3,4]\n", "\"x\""},    {"[1,2,3,4]\n[,,,]\n", "\"\""},
                 {"[1,2,3,4]\n[1,2,3,4e2]\n", "\"4e2\""}, {"[1,2,3,4]\n[1,2,99999999999,4]\n", "\"99999999999\""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString input = QString::fromLatin1(c.text);
        QTextStream stream(&input);
        XRITE::XRITE_RESULT_S read;
        int lines = 0;
        QString error;
        EXPECT_FALSE(TbxCalibRoiText::Read(stream, QStringLiteral("roi.txt"), read, lines, error));
        // The message has to name the file, the line and the bad part in quotes; an empty part
        // shows as a bare pair of quotes.
        EXPECT_TRUE(Names(error, {QStringLiteral("roi.txt"), QStringLiteral("line 2"), QLatin1String(c.part)}));
    }
}

} // namespace
