/*
 * Drives the calibration main window through its widgets and slots and compares the rows of its
 * table, the RAW manager's list and options, and the calls that reach the registered modules. The
 * first tests build their windows themselves, while the later ones use a fixture that resets the
 * manager and creates the window on first use. Seam answers file dialogs and message boxes and
 * DialogOfClass answers the window's own dialogs, so both must be set up before the click that
 * opens them. The managers and the module registry are shared by the process; a test that changes
 * them has to leave them as the next one expects.
 */
#include "IspCalibTestSupport.h"

#include "modules/TbxCalibModuleOrders.h"
#include "modules/TbxCalibModuleRegistry.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "window/TbxIspCalibrationMainWin.h"

#include "model/TbxDebugManager.h"
#include "xml/TbxXmlFunction.h"
#include "xml/TbxXmlInstance.h"
#include "util/TbxDialogSeam.h"
#include "widgets/XriteViewer.h"

#include "dialogs/TbxCalibXriteSelDlg.h"

#include "DialogScript.h"
#include "TestChild.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QSlider>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>

namespace {

// Returns an empty string when the label is missing, so the waits that poll this text run out
// instead of crashing.
QString StatusOf(QWidget *window)
{
    QLabel *status = window->findChild<QLabel *>(QStringLiteral("labStatus"));
    return status ? status->text() : QString();
}

// A window built over the registered rows, once its start-up worker has ended.
std::unique_ptr<TbxIspCalibrationMainWin> OpenWindow()
{
    // The worker's end is seen by the status text changing to "Ready.". The check is an EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    auto window = std::make_unique<TbxIspCalibrationMainWin>();
    EXPECT_TRUE(WaitUntil([&] { return StatusOf(window.get()) == QStringLiteral("Ready."); }));
    return window;
}

// Lists the tabs in display order. Pages that exist but have no tab do not appear here; tests
// reach those through the window's Page method.
QStringList TabTexts(QWidget *window)
{
    QStringList texts;
    QTabWidget *tabs = Child<QTabWidget>(window, "tabCalibWidget");
    for (int i = 0; tabs && i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

// A missing button counts as disabled. In Qt a widget inside a disabled parent also reports itself
// as disabled, so this tells whether the user could press the button, not merely its own flag.
bool Enabled(QWidget *window, const char *name)
{
    QPushButton *button = Child<QPushButton>(window, name);
    return button && button->isEnabled();
}

// Makes a RAW without samples, named after its number: 3 gives raw3. The caller passes the pointer
// to the window, which lists it in the RAW manager; after its removal from there the pointer must
// not be used.
TbxCalibRaw *NewRaw(int scene, qint32 rawId)
{
    auto *raw = new TbxCalibRaw();
    raw->SetScene(scene);
    raw->SetRawID(rawId);
    raw->SetName(QStringLiteral("raw%1").arg(rawId));
    return raw;
}

// Lets the window redo its enabling as it does whenever the busy state changes.
void PulseBusy()
{
    // The two calls have to stay paired, since the manager counts them: the count ends where it
    // started. Tests call this after changing the list by hand and before they look at the
    // buttons.
    TbxCalibManager::GetInstance()->IncreaseBusy();
    TbxCalibManager::GetInstance()->DecreaseBusy();
}

} // namespace

// Without registered rows the window has no pages, which leaves its own form to be checked: size,
// status, buttons, table columns and title.
TEST(CalibMainWin, FormAndStartUpWithoutCalibrationRows)
{
    // The plug-in's own rows are set aside for this test.
    TbxCalibModuleRegistry *registry = TbxCalibModuleRegistry::GetInstance();
    // A copy, because Clear empties the registry and the rows have to be registered again
    // afterwards.
    const std::vector<TbxCalibModule> rows = registry->Modules();
    registry->Clear();
    // The destructor brings the rows back even when an ASSERT leaves the test early. It is created
    // before the window and so destroyed after it, which keeps the registry empty as long as the
    // window lives.
    struct Restore {
        TbxCalibModuleRegistry *registry;
        std::vector<TbxCalibModule> rows;
        ~Restore()
        {
            for (const TbxCalibModule &row : rows)
                registry->Register(row);
        }
    } restore{registry, rows};
    // Built directly, because OpenWindow would return only after the first status text, checked
    // below, had been replaced.
    auto window = std::make_unique<TbxIspCalibrationMainWin>();
    EXPECT_EQ(window->objectName(), QStringLiteral("TbxIspCalibrationMainWin"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tbx ISP Calibration Tools  [disconnect]"));
    // The form's size, grown to show its largest page and its texts whole.
    EXPECT_GE(window->width(), 1146);
    EXPECT_GE(window->height(), 646);
    EXPECT_EQ(window->size(), window->size().expandedTo(window->sizeHint()));
    EXPECT_EQ(StatusOf(window.get()), QStringLiteral("Initializing"));
    ASSERT_TRUE(WaitUntil([&] { return StatusOf(window.get()) == QStringLiteral("Ready."); }));
    EXPECT_TRUE(Child<QProgressBar>(window.get(), "progressBar")->isHidden());
    EXPECT_EQ(Child<QLineEdit>(window.get(), "edRawOptions")->text(),
              QStringLiteral("Size: 1920 x 1080, Data width: 12bits, Components: RGGB"));
    EXPECT_TRUE(TabTexts(window.get()).isEmpty());
    // With an empty list these six buttons are usable, including the black level buttons and the
    // RAW options, which other list contents switch off.
    for (const char *name : {"btnOpenRaw", "btnSave", "btnLoad", "btnOptions", "btnBLSettings", "btnBLCalib"})
        EXPECT_TRUE(Enabled(window.get(), name)) << name;

    QTableWidget *table = Child<QTableWidget>(window.get(), "rawTableWidget");
    ASSERT_EQ(table->columnCount(), 7);
    const QStringList headers = {"", "Tag", "Scene", "PV", "Temp.", "CR", "Del"};
    const int widths[] = {14, 87, 44, 27, 48, 40, 28};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(table->horizontalHeaderItem(column)->text(), headers.at(column));
        // The form's widths, wider where the header's text needs it (the check box column as wide as
        // the style's check box needs).
        EXPECT_GE(table->columnWidth(column), widths[column]);
        // The user cannot resize the columns, so their widths have to be sufficient from the
        // start.
        EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(column), QHeaderView::Fixed);
    }
    EXPECT_TRUE(table->verticalHeader()->isHidden());
    // Rebuilds the drawing options of a cell in the first column and asks the style where it would
    // put the check box. The box has to lie within the column, whatever size the current style
    // gives it.
    QStyleOptionViewItem cell;
    cell.initFrom(table);
    cell.features = QStyleOptionViewItem::HasCheckIndicator;
    cell.rect = QRect(0, 0, table->columnWidth(0), table->verticalHeader()->defaultSectionSize());
    const QRect box = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, table);
    EXPECT_TRUE(cell.rect.contains(box)) << box.right() << " beyond " << cell.rect.right();

    // The title follows the connection text on every repaint.
    window->setWindowTitle(QStringLiteral("Tbx ISP Calibration Tools [old]"));
    window->show();
    // Qt ignores a repaint of a hidden widget, so the window must be on screen before repaint can
    // restore the title.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->repaint();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tbx ISP Calibration Tools  [disconnect]"));
}

TEST(CalibMainWin, TabsShowTheRowsWhoseFeatureTheChipHas)
{
    // Created before the window, because the pages are built in the window's constructor and the
    // recorder has to be in place to see it. It also outlives the window and therefore receives
    // the calls made on closing.
    ModuleRecorder modules;
    auto window = OpenWindow();
    // Pages are created in their own fixed order, which differs from the order of the tabs.
    EXPECT_EQ(modules.Keys(QStringLiteral("create")), TbxCalibModuleOrders::PageCreation);
    // No table loaded: features 9, 12, 19, 21 and 22 are unsupported.
    const QStringList shown = {"MLSC", "ACS", "AWB", "CCM", "CLUT", "NR"};
    EXPECT_EQ(TabTexts(window.get()), shown);
    QStringList storages;
    // The stored data sections follow the visible tabs, name for name and in the same order.
    for (const CTextDataStorage *storage : window->Storages())
        storages << storage->GetName();
    EXPECT_EQ(storages, shown);
    // Every page exists, shown or not; the hidden ones stay out of sight.
    for (const QString &key : ModuleRecorder::AllKeys())
        ASSERT_NE(window->Page(key), nullptr) << key.toStdString();
    EXPECT_TRUE(window->Page(QStringLiteral("RGBIR"))->isHidden());

    // The busy state reaches the pages in the window's order, the RGB-IR page not at all.
    modules.calls.clear();
    TbxCalibManager::GetInstance()->IncreaseBusy();
    EXPECT_EQ(StatusOf(window.get()), QStringLiteral("Busy..."));
    EXPECT_FALSE(Child<QProgressBar>(window.get(), "progressBar")->isHidden());
    EXPECT_FALSE(Enabled(window.get(), "btnSave"));
    // enable0 is the recorded call for switching a page off and enable1 the one for switching it
    // on again; both rounds must go through the pages in the same order.
    EXPECT_EQ(modules.Keys(QStringLiteral("enable0")), TbxCalibModuleOrders::EnableControls);
    modules.calls.clear();
    TbxCalibManager::GetInstance()->DecreaseBusy();
    EXPECT_EQ(StatusOf(window.get()), QStringLiteral("Ready."));
    EXPECT_EQ(modules.Keys(QStringLiteral("enable1")), TbxCalibModuleOrders::EnableControls);
}

// Building stops at the first page that fails: RGBIR, MLSC and RLSC are made before ACS, nothing
// after it is tried, and the window shows none of them.
TEST(CalibMainWin, APageThatCannotBeBuiltLeavesTheWindowWithoutPages)
{
    ModuleRecorder modules;
    modules.failingPage = QStringLiteral("ACS");
    TbxIspCalibrationMainWin window;
    EXPECT_EQ(modules.Keys(QStringLiteral("create")), QStringList({"RGBIR", "MLSC", "RLSC", "ACS"}));
    EXPECT_TRUE(TabTexts(&window).isEmpty());
    EXPECT_TRUE(window.Storages().empty());
    // No start-up worker runs.
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(StatusOf(&window), QStringLiteral("Initializing"));
}

// Follows one RAW through its table row: which cells write back to it, how typed temperatures are
// treated, and how the scenes in the list decide which buttons work.
TEST(CalibMainWin, RowsMirrorTheRawsAndTheirCellsApply)
{
    auto window = OpenWindow();
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    QTableWidget *table = Child<QTableWidget>(window.get(), "rawTableWidget");

    TbxCalibRaw *black = NewRaw(TbxCalibRaw::SCENE_BLACK, 0);
    // Listing a RAW puts the pointer into the manager and adds a row whose box is ticked; the RAW
    // itself is selected along with it.
    window->OnCreatedTempRAW(black);
    window->OnCreatedTempRAW(black); // listed already: no second row
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(manager->m_raws, QList<TbxCalibRaw *>({black}));
    EXPECT_EQ(table->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_TRUE(black->IsSelected());
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("raw0"));
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("Black"));
    // The flags are compared exactly, so the scene cell can be neither edited nor selected.
    EXPECT_EQ(table->item(0, 2)->flags(), Qt::ItemIsEnabled);
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("1000")); // a new RAW's 0 K clamped
    EXPECT_FALSE(table->item(0, 3)->icon().isNull());
    EXPECT_FALSE(table->item(0, 6)->icon().isNull());

    // The rows build on each other: abc and -1e3 are refused and keep the 6500 set just before.
    // Numbers outside 1000 to 20000 are moved to the nearer limit, so 50 and even -5 become 1000.
    // -1e3 is refused for its notation, not for its sign.
    const struct {
        const char *typed;
        qint32 kelvin;
        bool refused; // no number: the temperature is kept, named in a warning
    } temperatures[] = {{"50", 1000, false},  {"30000", 20000, false}, {"6500", 6500, false},
                        {"abc", 6500, true},  {"-1e3", 6500, true},    {"-5", 1000, false}};
    for (const auto &t : temperatures) {
        // A new script for each value; a box is announced only where a refusal is expected, and
        // Done confirms that it really came.
        DialogScript script;
        if (t.refused)
            script.Box(QStringLiteral("\"%1\" is not a whole number").arg(QLatin1String(t.typed)), QMessageBox::Ok);
        // Writing the text of the cell raises the same change signal as an edit by the user, so
        // the new temperature is taken over or refused within this call.
        table->item(0, 4)->setText(QString::fromLatin1(t.typed));
        EXPECT_EQ(black->GetTemperature(), t.kelvin) << t.typed;
        // The cell has to show the value in use, so a clamped or refused entry is replaced in the
        // table as well.
        EXPECT_EQ(table->item(0, 4)->text(), QString::number(t.kelvin)) << t.typed;
        EXPECT_TRUE(script.Done()) << t.typed;
        if (t.refused) {
            EXPECT_TRUE(script.BoxTexts().first().contains(QStringLiteral("Temp., row 1"))) << t.typed;
        }
    }
    table->item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(black->IsSelected());
    table->item(0, 1)->setText(QStringLiteral("renamed"));
    EXPECT_EQ(black->GetName(), QStringLiteral("raw0")); // the tag cell is not read back

    // Black and flat RAWs only: the black level buttons work; "Edit Options" needs an empty list.
    PulseBusy();
    EXPECT_TRUE(Enabled(window.get(), "btnBLCalib"));
    EXPECT_TRUE(Enabled(window.get(), "btnBLSettings"));
    EXPECT_FALSE(Enabled(window.get(), "btnOptions"));
    // A chart in the list switches the black level buttons off, even though the black RAW is still
    // there.
    TbxCalibRaw *chart = NewRaw(TbxCalibRaw::SCENE_CHART24, 1);
    window->OnCreatedTempRAW(chart);
    EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("CC24"));
    PulseBusy();
    EXPECT_FALSE(Enabled(window.get(), "btnBLCalib"));
    EXPECT_FALSE(Enabled(window.get(), "btnBLSettings"));

    // This takes the RAW out of the managers and the pages but leaves the table alone, so the row
    // is removed separately. chart is not used after this line.
    window->RemoveRawEverywhere(chart);
    table->removeRow(1);
    PulseBusy();
    EXPECT_TRUE(Enabled(window.get(), "btnBLCalib"));
}

// The complete list of calls is compared, which fixes the order of removal as well as its reach:
// most modules are told through their manager, CAC and CLUT through their page.
TEST(CalibMainWin, RemovalTellsManagersAndPagesInTheWindowsOrder)
{
    ModuleRecorder modules;
    auto window = OpenWindow();
    TbxCalibRaw *raw = NewRaw(TbxCalibRaw::SCENE_FLAT, 3);
    window->OnCreatedTempRAW(raw);
    modules.calls.clear();
    window->RemoveRawEverywhere(raw);
    EXPECT_EQ(modules.calls,
              QStringList({"removeRaw:RGBIR", "removeRaw:NR", "pageRemoveRaw:CAC", "pageRemoveRaw:CLUT", "removeRaw:MLSC",
                           "removeRaw:RLSC", "removeRaw:ACS", "removeRaw:DYNABLC", "removeRaw:AWB", "removeRaw:CCM",
                           "removeRaw:LocalBLC"}));
    EXPECT_TRUE(TbxCalibManager::GetInstance()->m_raws.isEmpty());
}

// The inner block ends the window's life. What it leaves behind is then read from the manager,
// which lives on.
TEST(CalibMainWin, ClosingTheWindowResetsTheRawManager)
{
    ModuleRecorder modules;
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    {
        auto window = OpenWindow();
        window->OnCreatedTempRAW(NewRaw(TbxCalibRaw::SCENE_FLAT, 0));
        // These values differ from the defaults, so a reset that did not happen would be noticed:
        // the level has to go from 60 back to 0 and the width from 640 back to 1920.
        manager->SetBlackLevel(0, 60);
        manager->m_rawOptions.width = 640;
        modules.calls.clear();
    }
    EXPECT_TRUE(manager->m_raws.isEmpty());
    // Closing removes the listed RAW from the module managers too, in the order laid down for
    // that.
    EXPECT_EQ(modules.Keys(QStringLiteral("removeRaw")), TbxCalibModuleOrders::ManagerRemoval);
    EXPECT_EQ(manager->GetBlackLevel(0), 0);
    EXPECT_EQ(manager->m_rawOptions.width, 1920u);
    EXPECT_EQ(manager->m_rawOptions.bayer, 1);
    EXPECT_EQ(manager->GetBusyCount(), 0);
}

namespace {

// Answers file dialogs with the queued file lists (an empty list cancels) and message boxes
// with the queued buttons (then Ok); records every request.
class Seam
{
public:
    // The responder keeps a pointer to this object, so a Seam has to stay in its place, and it
    // answers dialogs only while it lives.
    Seam()
        : m_guard([this](const TbxDialogSeam::Request &request) { return Answer(request); })
    {
    }

    // Queues the answer to one file dialog; the lists are used up in the order they were added.
    // Returning the object allows calls to be chained.
    Seam &Files(const QStringList &files)
    {
        m_files.push_back(files);
        return *this;
    }
    // Queues the answer to one message box. Error and warning boxes take an entry as well as
    // questions, so the queue has to follow the order in which the boxes appear.
    Seam &Button(QMessageBox::StandardButton button)
    {
        m_buttons.push_back(button);
        return *this;
    }

    // Message boxes as "title: text".
    QStringList Boxes() const
    {
        QStringList boxes;
        for (const TbxDialogSeam::Request &request : requests) {
            if (request.kind == TbxDialogSeam::MessageBox)
                boxes << request.title + QStringLiteral(": ") + request.text;
        }
        return boxes;
    }
    int FileDialogs() const
    {
        // Counts every request that is not a message box, whether or not files were queued for it.
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const TbxDialogSeam::Request &r) {
            return r.kind != TbxDialogSeam::MessageBox;
        }));
    }

    std::vector<TbxDialogSeam::Request> requests;
    // Runs before each message box is answered.
    std::function<void(const TbxDialogSeam::Request &)> beforeBox;

private:
    TbxDialogSeam::Answer Answer(const TbxDialogSeam::Request &request)
    {
        // Recorded before beforeBox runs, so the callback already finds the current request at the
        // end of the list.
        requests.push_back(request);
        TbxDialogSeam::Answer answer;
        if (request.kind == TbxDialogSeam::MessageBox) {
            // The callback stands for things that happen while the box is open and before the user
            // answers, such as a file disappearing from the disk.
            if (beforeBox)
                beforeBox(request);
            answer.button = QMessageBox::Ok;
            if (!m_buttons.empty()) {
                answer.button = m_buttons.front();
                m_buttons.pop_front();
            }
            // accepted is true even for No; the user's choice is in the button.
            answer.accepted = true;
            return answer;
        }
        if (!m_files.empty()) {
            answer.selected = m_files.front();
            m_files.pop_front();
        }
        // An empty selection is what a cancelled dialog gives. That covers an empty list queued on
        // purpose as well as a queue that has run out.
        answer.accepted = !answer.selected.isEmpty();
        return answer;
    }

    std::deque<QStringList> m_files;
    std::deque<QMessageBox::StandardButton> m_buttons;
    // Declared last so that the queues exist before the responder is installed and are still there
    // when it is removed, as members are destroyed in reverse order.
    TbxDialogSeam::ScopedResponder m_guard;
};

// A test of the window's actions: a fresh RAW manager, a window with its start-up done.
class CalibWindowActions : public ::testing::Test
{
protected:
    // Resets the manager before the test too, as the tests without this fixture work on the same
    // one.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        ResetManager();
    }
    void TearDown() override
    {
        // The window goes first, since closing it still works on the RAW manager; the reset then
        // clears what is left.
        m_window.reset();
        ResetManager();
    }

    static void ResetManager()
    {
        TbxCalibManager *manager = TbxCalibManager::GetInstance();
        manager->Reset();
        // The settings for the shared region and the import's lists are written here after Reset,
        // so a test starts without a region or errors from an earlier import.
        manager->m_sameRoi = false;
        manager->m_unifiedRoiSet = false;
        manager->m_unifiedRoi = CALIB_ROI_S();
        manager->m_importPaths.clear();
        manager->m_importErrors.clear();
    }

    TbxIspCalibrationMainWin *Window()
    {
        // Built on first use, so a test can register a recorder or load a chip's table beforehand.
        // After m_window has been reset, the next call builds a new window.
        if (!m_window)
            m_window = OpenWindow();
        return m_window.get();
    }
    // Goes through Window(), so asking for the table can be what creates the window.
    QTableWidget *Table() { return Child<QTableWidget>(Window(), "rawTableWidget"); }

    // Renders small captures of a kind into the test folder.
    QStringList Render(synthcap::SceneKind kind, const QStringList &names)
    {
        // The paths come back in the order of the names, which tests rely on when they pick files
        // by position.
        QStringList paths;
        for (const QString &name : names)
            paths << WriteRaw(SmallScene(kind, name.toStdString()), m_folder.Path());
        return paths;
    }
    // A file shorter than one frame.
    QString ShortFile()
    {
        // 100 bytes are fewer than one small frame needs, so loading has to fail. The file is
        // closed when it goes out of scope, before the caller uses the path.
        const QString path = m_folder.FilePath(QStringLiteral("short.raw"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(100, '\0'));
        return path;
    }
    static void UseSmallFormat()
    {
        // The import reads the files with the manager's options, so these have to describe the
        // format in which Render writes its captures.
        TbxCalibManager::GetInstance()->m_rawOptions = OptionsOf(SmallScene(synthcap::SceneKind::Flat, "f").format);
    }

    // Clicks "Open Raw Files" with the import dialog confirming scene (and the same-ROI box
    // when sameRoi is 0 or 1), then waits for the import to end.
    void Import(int scene, int sameRoi = -1)
    {
        // Both counts are taken before the click so that the wait at the end can tell that
        // something has changed.
        const int before = TbxCalibManager::GetInstance()->m_raws.size();
        const int errors = Seen();
        // Has to exist before the button is clicked: the import dialog opens during the click and
        // is filled in and confirmed from here.
        DialogOfClass confirm("TbxCalibImportDlg", [scene, sameRoi](QDialog *dialog) {
            Child<QComboBox>(dialog, "comboBox")->setCurrentIndex(scene);
            // The default of -1 leaves the box as it is, which lets a test check that the window
            // remembers the previous choice.
            if (sameRoi >= 0)
                Child<QCheckBox>(dialog, "ckbSameRoi")->setChecked(sameRoi != 0);
            Child<QPushButton>(dialog, "btnOK")->click();
        });
        Child<QPushButton>(Window(), "btnOpenRaw")->click();
        EXPECT_TRUE(confirm.Answered());
        // A busy count of zero is not enough, as it is also zero before the work begins. The
        // second condition asks for a new RAW or a new request, because an import whose files fail
        // to load adds no RAW.
        EXPECT_TRUE(WaitUntil([&] {
            return TbxCalibManager::GetInstance()->GetBusyCount() == 0
                   && (TbxCalibManager::GetInstance()->m_raws.size() != before || Seen() != errors);
        }));
    }

    // Message boxes shown so far (for waiting on an import that adds nothing).
    static int Seen() { return static_cast<int>(TbxDialogSeam::Requests().size()); }

    WorkFolder m_folder;
    std::unique_ptr<TbxIspCalibrationMainWin> m_window;
};

// Goes through the stages of opening files: options, file dialog, limit of 100, list of files.
// Each block stops at another stage, and none starts an import.
TEST_F(CalibWindowActions, ImportAsksForTheOptionsFirstAndTakesAtMostAHundredFiles)
{
    {
        Seam seam;
        DialogOfClass options("TbxCalibRawOptionsDlg", [](QDialog *dialog) { dialog->reject(); });
        Child<QPushButton>(Window(), "btnOpenRaw")->click();
        EXPECT_TRUE(options.Answered());
        EXPECT_EQ(seam.requests.size(), 0u); // cancelled: no file dialog
    }
    {
        Seam seam;
        // The empty list cancels the file dialog, so this block ends once the dialog's title,
        // filter, mode and parent have been recorded.
        seam.Files({});
        DialogOfClass options("TbxCalibRawOptionsDlg", [](QDialog *dialog) {
            Child<QLineEdit>(dialog, "edWidth")->setText(QStringLiteral("640"));
            Child<QPushButton>(dialog, "btnOK")->click();
        });
        Child<QPushButton>(Window(), "btnOpenRaw")->click();
        EXPECT_TRUE(options.Answered());
        ASSERT_EQ(seam.FileDialogs(), 1);
        const TbxDialogSeam::Request &open = seam.requests.front();
        EXPECT_EQ(open.title, QStringLiteral("Open Raw Files"));
        EXPECT_EQ(open.filter, QStringLiteral("(*.raw)"));
        EXPECT_EQ(open.fileMode, QFileDialog::ExistingFiles);
        // The dialog has to belong to the main window, so that it stays in front of it.
        EXPECT_EQ(open.parent, Window());
        EXPECT_EQ(Child<QLineEdit>(Window(), "edRawOptions")->text(),
                  QStringLiteral("Size: 640 x 1080, Data width: 12bits, Components: GRBG"));
    }
    // The accepted options are marked as set, and for that reason the next click does not ask for
    // them again.
    ASSERT_TRUE(TbxCalibManager::GetInstance()->m_rawOptions.set);

    QStringList files;
    // The files need not exist: their number is checked, and their names are listed, before one of
    // them is read.
    for (int i = 0; i < 101; ++i)
        files << m_folder.FilePath(QStringLiteral("f%1.raw").arg(i));
    {
        // Options set: no options dialog; 101 files: the warning and nothing else.
        Seam seam;
        seam.Files(files);
        DialogOfClass never("TbxCalibImportDlg", [](QDialog *dialog) { dialog->reject(); });
        Child<QPushButton>(Window(), "btnOpenRaw")->click();
        // A short pause, so that an import dialog opened with a delay would still be caught before
        // the check that none appeared.
        WaitUntil([] { return false; }, 50);
        EXPECT_FALSE(never.Answered());
        // Stops waiting for the dialog, so that this helper does not answer the one opened by the
        // next block.
        never.Cancel();
        EXPECT_EQ(seam.Boxes(), QStringList({"Warning: You can add at most 100 files every time."}));
        EXPECT_EQ(seam.requests.back().parent, Window());
        EXPECT_EQ(TbxCalibManager::GetInstance()->GetBusyCount(), 0);
    }
    {
        // 100 files go on to the import dialog, which lists them; cancelled, nothing starts.
        files.removeLast();
        Seam seam;
        seam.Files(files);
        int listed = 0;
        DialogOfClass confirm("TbxCalibImportDlg", [&listed](QDialog *dialog) {
            listed = Child<QListWidget>(dialog, "listWidget")->count();
            dialog->reject();
        });
        Child<QPushButton>(Window(), "btnOpenRaw")->click();
        EXPECT_TRUE(confirm.Answered());
        EXPECT_EQ(listed, 100);
        EXPECT_TRUE(seam.Boxes().isEmpty());
        EXPECT_EQ(TbxCalibManager::GetInstance()->GetBusyCount(), 0);
        EXPECT_EQ(Table()->rowCount(), 0);
    }
}

// One unreadable file must not stop the others. The second half covers the "Select All" box and an
// import in which nothing loads.
TEST_F(CalibWindowActions, ImportAddsTheRowsOfTheFilesThatLoaded)
{
    UseSmallFormat();
    TbxCalibManager::GetInstance()->SetBlackLevel(0, 16); // no black level question
    const QStringList good = Render(synthcap::SceneKind::Flat, {"flat_a", "flat_b"});
    const QString bad = ShortFile();
    {
        Seam seam;
        // The bad file stands between two good ones, so the result shows that loading goes on
        // after a failure.
        seam.Files({good.at(0), bad, good.at(1)});
        Import(TbxCalibRaw::SCENE_FLAT);
        const QStringList boxes = seam.Boxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Error: "))) << boxes.first().toStdString();
        EXPECT_TRUE(boxes.first().contains(QStringLiteral("short.raw"))) << boxes.first().toStdString();
        EXPECT_EQ(seam.requests.back().parent, Window());
    }
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    ASSERT_EQ(manager->m_raws.size(), 2);
    ASSERT_EQ(Table()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        // Rows and the manager's list run in step, in the order of the chosen files with the
        // failed one left out.
        EXPECT_EQ(Table()->item(row, 1)->text(), manager->m_raws.at(row)->GetName());
        EXPECT_EQ(Table()->item(row, 2)->text(), QStringLiteral("Flat"));
        EXPECT_EQ(Table()->item(row, 0)->checkState(), Qt::Checked);
        EXPECT_TRUE(manager->m_raws.at(row)->IsSelected());
    }
    EXPECT_EQ(manager->m_raws.at(0)->GetName(), QStringLiteral("flat_a"));
    EXPECT_EQ(StatusOf(Window()), QStringLiteral("Ready."));
    EXPECT_TRUE(Table()->isEnabled());
    Table()->item(1, 0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(manager->m_raws.at(1)->IsSelected());

    // "Select All" follows its box; the cells follow it too.
    QCheckBox *all = Child<QCheckBox>(Window(), "ckbSelectAll");
    // setChecked emits the state signals but not clicked, so the selection has to follow the state
    // of the box.
    all->setChecked(true);
    EXPECT_TRUE(manager->m_raws.at(1)->IsSelected());
    EXPECT_EQ(Table()->item(1, 0)->checkState(), Qt::Checked);
    all->setChecked(false);
    EXPECT_FALSE(manager->m_raws.at(0)->IsSelected());
    EXPECT_EQ(Table()->item(0, 0)->checkState(), Qt::Unchecked);

    // Nothing loads: the error, then the warning; no row.
    Seam seam;
    seam.Files({bad});
    Import(TbxCalibRaw::SCENE_FLAT);
    // Import may return as soon as the first box has been seen, so the second one is waited for
    // separately.
    EXPECT_TRUE(WaitUntil([&] { return seam.Boxes().size() == 2; }));
    const QStringList boxes = seam.Boxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.at(0).startsWith(QStringLiteral("Error: ")));
    EXPECT_EQ(boxes.at(1), QStringLiteral("Waring: No RAW files were added."));
    // The two rows of the first import are still there, untouched by the failed one.
    EXPECT_EQ(Table()->rowCount(), 2);
}

// An import that ends after the window was closed with the window manager shows none of its
// boxes; the window shown again is ready.
TEST_F(CalibWindowActions, AnImportEndingAfterTheWindowClosedTellsNothing)
{
    UseSmallFormat();
    TbxCalibManager::GetInstance()->SetBlackLevel(0, 16); // no black level question
    const QString bad = ShortFile();
    Window()->show();
    Seam seam;
    seam.Files({bad});
    // The dialog is answered here and not through Import, because that helper waits for the end of
    // the import and this test has to close the window first.
    DialogOfClass confirm("TbxCalibImportDlg", [](QDialog *dialog) {
        Child<QComboBox>(dialog, "comboBox")->setCurrentIndex(TbxCalibRaw::SCENE_FLAT);
        Child<QPushButton>(dialog, "btnOK")->click();
    });
    Child<QPushButton>(Window(), "btnOpenRaw")->click();
    ASSERT_TRUE(confirm.Answered());
    // Closing hides the window but does not delete it; m_window still holds it, and it is shown
    // again below.
    ASSERT_TRUE(Window()->close());
    ASSERT_TRUE(WaitUntil([] { return TbxCalibManager::GetInstance()->GetBusyCount() == 0; }));
    // Handles events that the finished import may still have in the queue, so that a late message
    // box would be recorded before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(seam.Boxes().isEmpty()) << seam.Boxes().join('\n').toStdString();
    Window()->show();
    EXPECT_TRUE(Table()->isEnabled());
}

// Imports two charts with the same-region box ticked, sets the region once in the selection dialog
// and expects it on both RAWs and on a chart imported afterwards.
TEST_F(CalibWindowActions, AUnifiedRegionIsChosenOnceAndAppliedToLaterImports)
{
    UseSmallFormat();
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    // A black level on one channel is enough to keep the question about it from appearing and
    // taking the answer queued for the region.
    manager->SetBlackLevel(1, 16);
    const QStringList charts = Render(synthcap::SceneKind::Chart24, {"cc_a", "cc_b", "cc_c"});
    {
        Seam seam;
        seam.Files({charts.at(0), charts.at(1)}).Button(QMessageBox::Yes);
        QSize shown;
        DialogOfClass select("TbxCalibXriteSelDlg", [&shown](QDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Color Checker Patches"));
            // The cast relies on the class name given to DialogOfClass, which limits the callback
            // to dialogs of that class.
            auto *selection = static_cast<TbxCalibXriteSelDlg *>(dialog);
            selection->Viewer()->GetImageSize(shown);
            Child<QSlider>(dialog, "horSliderX")->setValue(50);
            Child<QPushButton>(dialog, "btnOK")->click();
        });
        Import(TbxCalibRaw::SCENE_CHART24, 1);
        // The preview is built on the pool, then the dialog shows it.
        ASSERT_TRUE(WaitUntil([&] { return select.Answered() && manager->GetBusyCount() == 0; }));
        EXPECT_EQ(shown, QSize(160, 120));
        const QStringList boxes = seam.Boxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Question: Do you want to set a unified ColorCheck ROI")));
    }
    ASSERT_EQ(manager->m_raws.size(), 2);
    EXPECT_TRUE(manager->m_unifiedRoiSet);
    EXPECT_TRUE(manager->m_unifiedRoi.set);
    // The slider counts in thousandths of the image: 50 becomes 0.05.
    EXPECT_FLOAT_EQ(manager->m_unifiedRoi.patchSize.x, 0.05f);
    // Compares the whole structure byte for byte, so each RAW has to hold an exact copy of the
    // shared region, not just the same patch size.
    for (TbxCalibRaw *raw : manager->m_raws)
        EXPECT_EQ(std::memcmp(&raw->GetRoi(), &manager->m_unifiedRoi, sizeof(CALIB_ROI_S)), 0);

    // The box keeps its state; the region is applied without a question.
    Seam seam;
    seam.Files({charts.at(2)});
    // No value for the box is passed, so it keeps its tick from the first import, and the stored
    // region is used without a dialog.
    Import(TbxCalibRaw::SCENE_CHART24);
    ASSERT_EQ(manager->m_raws.size(), 3);
    EXPECT_TRUE(seam.Boxes().isEmpty());
    EXPECT_EQ(std::memcmp(&manager->m_raws.at(2)->GetRoi(), &manager->m_unifiedRoi, sizeof(CALIB_ROI_S)), 0);
    EXPECT_EQ(StatusOf(Window()), QStringLiteral("Ready."));
}

TEST_F(CalibWindowActions, AUnifiedRegionWithoutAColourPreviewIsReported)
{
    UseSmallFormat();
    TbxCalibManager::GetInstance()->SetBlackLevel(1, 16);
    const QStringList charts = Render(synthcap::SceneKind::Chart24, {"cc_gone"});
    Seam seam;
    seam.Files(charts).Button(QMessageBox::Yes);
    // The colour preview reads the file again: it is gone by the time the user answers.
    seam.beforeBox = [&charts](const TbxDialogSeam::Request &) { QFile::remove(charts.first()); };
    DialogOfClass never("TbxCalibXriteSelDlg", [](QDialog *dialog) { dialog->reject(); });
    Import(TbxCalibRaw::SCENE_CHART24);
    ASSERT_TRUE(WaitUntil([&] { return seam.Boxes().size() == 2; }));
    const QString error = seam.Boxes().at(1);
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("Error: Failed to create RGB buffer sets on new(std::nothrow) Raw instance: ")))
        << error.toStdString();
    // The fixed part of the message has 75 characters, so a length over 80 means that the RAW's
    // own error text was added.
    EXPECT_GT(error.size(), 80) << "with the RAW's last error";
    EXPECT_FALSE(never.Answered());
    never.Cancel();
    // The user said yes, but without a chosen region the flag must stay off; later imports would
    // otherwise use an empty one.
    EXPECT_FALSE(TbxCalibManager::GetInstance()->m_unifiedRoiSet);
    EXPECT_TRUE(WaitUntil([] { return TbxCalibManager::GetInstance()->GetBusyCount() == 0; }));
    EXPECT_EQ(StatusOf(Window()), QStringLiteral("Ready."));
}

// With No there is no selection dialog. The RAW is still imported and keeps an unset region of its
// own.
TEST_F(CalibWindowActions, AnsweringNoToTheUnifiedRegionLeavesEachRawItsOwn)
{
    UseSmallFormat();
    TbxCalibManager::GetInstance()->SetBlackLevel(1, 16);
    Seam seam;
    seam.Files(Render(synthcap::SceneKind::Chart140, {"cc140"})).Button(QMessageBox::No);
    DialogOfClass never("TbxCalibXriteSelDlg", [](QDialog *dialog) { dialog->reject(); });
    Import(TbxCalibRaw::SCENE_CHART140);
    // Leaves time for a selection dialog that should not come, before its absence is checked.
    WaitUntil([] { return false; }, 50);
    EXPECT_FALSE(never.Answered());
    never.Cancel();
    ASSERT_EQ(TbxCalibManager::GetInstance()->m_raws.size(), 1);
    EXPECT_FALSE(TbxCalibManager::GetInstance()->m_raws.first()->GetRoi().set);
    EXPECT_FALSE(TbxCalibManager::GetInstance()->m_unifiedRoiSet);
    EXPECT_EQ(Table()->item(0, 2)->text(), QStringLiteral("CC140"));
}

// Opens the preview for a chart and for a black frame, then for a RAW without samples, which ends
// in an error box instead of a dialog.
TEST_F(CalibWindowActions, ThePreviewCellOpensTheSelectionDialogOverThePreview)
{
    UseSmallFormat();
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    const RAW_OPTIONS_S options = manager->m_rawOptions;
    const QStringList paths = Render(synthcap::SceneKind::Chart24, {"cc"}) + Render(synthcap::SceneKind::Black, {"dark"});
    const int scenes[] = {TbxCalibRaw::SCENE_CHART24, TbxCalibRaw::SCENE_BLACK};
    for (int i = 0; i < 2; ++i) {
        auto *raw = new TbxCalibRaw();
        raw->SetScene(scenes[i]);
        // The RAWs are loaded directly and given to the window, which leaves the import with its
        // dialogs out of this test.
        ASSERT_EQ(raw->LoadFromFile(paths.at(i), options), TbxCalibRaw::LOAD_OK);
        Window()->OnCreatedTempRAW(raw);
    }
    for (int row = 0; row < 2; ++row) {
        int mode = -1;
        quint32 corner = 0;
        DialogOfClass select("TbxCalibXriteSelDlg", [&](QDialog *dialog) {
            auto *selection = static_cast<TbxCalibXriteSelDlg *>(dialog);
            mode = selection->Viewer()->GetResult()->mode;
            // Read while the dialog is open, as the preview belongs to the manager and is shared
            // by the RAWs. The point (80, 60) is the middle of the 160 x 120 image.
            corner = manager->m_preview.GetPixel(80, 60);
            dialog->reject();
        });
        Window()->OnItemClicked(Table()->item(row, TbxIspCalibrationMainWin::COL_PREVIEW));
        ASSERT_TRUE(WaitUntil([&] { return select.Answered(); }));
        // The selection mode follows the scene of the RAW, number for number.
        EXPECT_EQ(mode, scenes[row]);
        // The mask removes the alpha byte, which could make a black pixel differ from zero.
        EXPECT_NE(corner & 0xFFFFFFu, 0u) << row; // the chart and the black level are not black
        // The dialog was rejected, so looking at the preview must not leave a region behind.
        EXPECT_FALSE(manager->m_raws.at(row)->GetRoi().set);
    }
    EXPECT_TRUE(WaitUntil([&] { return manager->GetBusyCount() == 0; }));

    // A RAW without samples has no preview.
    Seam seam;
    auto *empty = new TbxCalibRaw();
    empty->SetScene(TbxCalibRaw::SCENE_FLAT);
    Window()->OnCreatedTempRAW(empty);
    Window()->OnItemClicked(Table()->item(2, TbxIspCalibrationMainWin::COL_PREVIEW));
    ASSERT_TRUE(WaitUntil([&] { return !seam.Boxes().isEmpty(); }));
    EXPECT_EQ(seam.Boxes(),
              QStringList({"Error: Failed to create display image for the Raw file.Memory allocation failed."}));
    // After the failure the window has to become usable again, so the busy state must have been
    // given back.
    EXPECT_EQ(StatusOf(Window()), QStringLiteral("Ready."));
}

TEST_F(CalibWindowActions, TheTagColumnShowsTheTagAsToolTip)
{
    TbxCalibRaw *raw = NewRaw(TbxCalibRaw::SCENE_FLAT, 0);
    raw->SetName(QStringLiteral("a_rather_long_raw_tag_name"));
    Window()->OnCreatedTempRAW(raw);
    // The signal is emitted by hand in place of a mouse move. The first column tried shows that
    // the tool tip is meant for the tag column alone.
    emit Table()->cellEntered(0, TbxIspCalibrationMainWin::COL_SCENE);
    EXPECT_TRUE(Table()->toolTip().isEmpty());
    emit Table()->cellEntered(0, TbxIspCalibrationMainWin::COL_TAG);
    EXPECT_EQ(Table()->toolTip(), QStringLiteral("a_rather_long_raw_tag_name"));
}

// Asks for a corrected RAW in three situations: without a mesh shading module, with one that has
// no calibrated unit, and with one that has. The first two end in the same message.
TEST_F(CalibWindowActions, TheCorrectionCellNeedsACalibratedMeshShadingUnit)
{
    const QString refused = QStringLiteral("Error: The Raw File is not insert to mlsc raw List or the raw is not be calibrated!");
    {
        // No mesh shading row at all.
        Seam seam;
        Window()->OnCreatedTempRAW(NewRaw(TbxCalibRaw::SCENE_FLAT, 0));
        Window()->OnItemClicked(Table()->item(0, TbxIspCalibrationMainWin::COL_CORRECT));
        EXPECT_EQ(seam.Boxes(), QStringList({refused}));
        // The window is closed here so that the recorder below is registered before the next one
        // is built. Closing also empties the RAW list, so the new RAW is in row 0 again.
        m_window.reset();
    }
    ModuleRecorder modules;
    Window()->OnCreatedTempRAW(NewRaw(TbxCalibRaw::SCENE_FLAT, 0));
    {
        Seam seam;
        modules.calls.clear();
        Window()->OnItemClicked(Table()->item(0, TbxIspCalibrationMainWin::COL_CORRECT));
        EXPECT_EQ(seam.Boxes(), QStringList({refused}));
        // The module is asked whether it has a calibrated unit, and nothing is generated after the
        // negative answer.
        EXPECT_EQ(modules.calls, QStringList({"hasCalibratedUnit:MLSC"}));
    }
    Seam seam;
    modules.calibrated = true;
    modules.calls.clear();
    TbxCalibRaw *seen = nullptr;
    // Keeps the RAW from the last call, to show that the clicked row's RAW is the one handed to
    // the module.
    modules.observer = [&seen](const QString &, TbxCalibRaw *raw) { seen = raw; };
    Window()->OnItemClicked(Table()->item(0, TbxIspCalibrationMainWin::COL_CORRECT));
    EXPECT_TRUE(seam.Boxes().isEmpty());
    EXPECT_EQ(modules.calls, QStringList({"hasCalibratedUnit:MLSC", "generateCorrectedRaw:MLSC"}));
    EXPECT_EQ(seen, TbxCalibManager::GetInstance()->m_raws.first());
}

// Removing a RAW touches the modules, the manager and the table. The test fixes their order and
// checks that the buttons follow without further help.
TEST_F(CalibWindowActions, TheDeleteCellRemovesTheRawEverywhereAndItsRowLast)
{
    ModuleRecorder modules;
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    Window()->OnCreatedTempRAW(NewRaw(TbxCalibRaw::SCENE_BLACK, 0));
    TbxCalibRaw *chart = NewRaw(TbxCalibRaw::SCENE_CHART24, 1);
    Window()->OnCreatedTempRAW(chart);
    PulseBusy();
    EXPECT_FALSE(Enabled(Window(), "btnBLCalib"));
    EXPECT_FALSE(Enabled(Window(), "btnBLSettings"));

    modules.calls.clear();
    bool listedThroughout = true;
    // Runs inside each recorded call and checks that the RAW is still in the manager's list, so
    // that modules can use the pointer while they drop their data for it.
    modules.observer = [&](const QString &, TbxCalibRaw *raw) {
        listedThroughout = listedThroughout && raw == chart && manager->m_raws.contains(chart);
    };
    Window()->OnItemClicked(Table()->item(1, TbxIspCalibrationMainWin::COL_DELETE));
    // The filter leaves out the first letter on purpose: "emoveRaw:" matches both removeRaw: and
    // pageRemoveRaw: and drops the enabling calls made in between.
    EXPECT_EQ(modules.calls.filter(QStringLiteral("emoveRaw:")),
              QStringList({"removeRaw:RGBIR", "removeRaw:NR", "pageRemoveRaw:CAC", "pageRemoveRaw:CLUT", "removeRaw:MLSC",
                           "removeRaw:RLSC", "removeRaw:ACS", "removeRaw:DYNABLC", "removeRaw:AWB", "removeRaw:CCM",
                           "removeRaw:LocalBLC"}));
    EXPECT_TRUE(listedThroughout); // the RAW manager deletes it after every other
    ASSERT_EQ(manager->m_raws.size(), 1);
    ASSERT_EQ(Table()->rowCount(), 1);
    EXPECT_EQ(Table()->item(0, 2)->text(), QStringLiteral("Black"));
    // PulseBusy is not called here; the deletion itself has to bring the buttons up to date.
    EXPECT_TRUE(Enabled(Window(), "btnBLCalib"));
    EXPECT_TRUE(Enabled(Window(), "btnBLSettings"));
    EXPECT_FALSE(Enabled(Window(), "btnOptions"));
}

// Tries the same actions in two ways while work is running, by mouse and by calling the slots, and
// repeats the mouse click once the work is over.
TEST_F(CalibWindowActions, WhileBusyTheRawTableAndSelectAllTakeNoInput)
{
    ModuleRecorder modules;
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    Window()->OnCreatedTempRAW(NewRaw(TbxCalibRaw::SCENE_BLACK, 0));
    Window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    QCheckBox *all = Child<QCheckBox>(Window(), "ckbSelectAll");
    EXPECT_TRUE(Table()->isEnabled());
    EXPECT_TRUE(all->isEnabled());

    manager->IncreaseBusy();
    EXPECT_FALSE(Table()->isEnabled());
    EXPECT_FALSE(all->isEnabled());
    modules.calls.clear();
    // The position is worked out once and used for both clicks, so the second one proves that the
    // first had been aimed at the delete cell.
    const QRect cell = Table()->visualItemRect(Table()->item(0, TbxIspCalibrationMainWin::COL_DELETE));
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // Calling the slots goes around the disabled widgets. They have to refuse by themselves, since
    // a click already queued when the work begins could still reach them.
    Window()->OnItemClicked(Table()->item(0, TbxIspCalibrationMainWin::COL_DELETE));
    Window()->OnItemClicked(Table()->item(0, TbxIspCalibrationMainWin::COL_PREVIEW));
    Window()->OnChkSelectAllClicked(0);
    EXPECT_EQ(manager->m_raws.size(), 1);
    EXPECT_EQ(Table()->rowCount(), 1);
    EXPECT_TRUE(manager->m_raws.first()->IsSelected());
    EXPECT_TRUE(modules.Keys(QStringLiteral("removeRaw")).isEmpty());
    // Still the one count added by the test: none of the refused actions has started work of its
    // own.
    EXPECT_EQ(manager->GetBusyCount(), 1);

    manager->DecreaseBusy();
    EXPECT_EQ(StatusOf(Window()), QStringLiteral("Ready."));
    EXPECT_TRUE(Table()->isEnabled());
    EXPECT_TRUE(all->isEnabled());
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_TRUE(manager->m_raws.isEmpty());
    EXPECT_EQ(Table()->rowCount(), 0);
}

// Goes through the conditions in turn: an empty list, a black RAW that is not selected, a question
// answered with No, and a black RAW with an infrared pattern.
TEST_F(CalibWindowActions, BlackLevelCalibrationNeedsASelectedPlainBayerBlackRaw)
{
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    auto click = [this] { Child<QPushButton>(Window(), "btnBLCalib")->click(); };
    {
        Seam seam;
        click(); // empty list
        EXPECT_EQ(seam.Boxes(), QStringList({"Warning: Please select a Raw data captured in black scene."}));
    }
    Window()->OnCreatedTempRAW(NewRaw(TbxCalibRaw::SCENE_FLAT, 0));
    TbxCalibRaw *black = NewRaw(TbxCalibRaw::SCENE_BLACK, 1);
    Window()->OnCreatedTempRAW(black);
    // The flat RAW in row 0 remains selected, so this case also shows that a selected RAW of
    // another scene is not taken instead.
    Table()->item(1, 0)->setCheckState(Qt::Unchecked);
    {
        Seam seam;
        click(); // the black RAW is not selected
        EXPECT_EQ(seam.Boxes(), QStringList({"Warning: Please select a Raw data captured in black scene."}));
    }
    Table()->item(1, 0)->setCheckState(Qt::Checked);
    {
        Seam seam;
        seam.Button(QMessageBox::No);
        click();
        EXPECT_EQ(seam.Boxes(), QStringList({"Question: Do black level calibration with Raw data 'raw1', continue?"}));
        // After No the busy count has to be zero, as no calibration was started.
        EXPECT_EQ(manager->GetBusyCount(), 0);
        EXPECT_EQ(StatusOf(Window()), QStringLiteral("Ready."));
    }
    RAW_OPTIONS_S irOptions = OptionsOf(SmallScene(synthcap::SceneKind::Black, "b").format);
    // Pattern 0 already stands for an infrared layout, so the check must not treat zero as none.
    irOptions.irPattern = 0;
    auto *ir = new TbxCalibRaw();
    ir->SetScene(TbxCalibRaw::SCENE_BLACK);
    ASSERT_EQ(ir->CreateBuffer(irOptions), TbxCalibRaw::LOAD_OK);
    // The plain black RAW has to go first; otherwise it would be found and the infrared one not
    // reached.
    Window()->RemoveRawEverywhere(black);
    Table()->removeRow(1);
    Window()->OnCreatedTempRAW(ir);
    Seam seam;
    click();
    // The refusal is the only box, so it comes before the question whether to continue.
    EXPECT_EQ(seam.Boxes(), QStringList({"Warning: Not supprot select ir-pattern raw to do black level calibration."}));
    EXPECT_EQ(manager->GetBusyCount(), 0);
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(manager->GetBlackLevel(channel), 0);
}

// Calibrates a rendered frame with known levels, then opens the settings dialog to see that it
// shows the same result.
TEST_F(CalibWindowActions, BlackLevelCalibrationOfARenderedBlackFrameFindsItsLevels)
{
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    synthcap::SceneSpec scene = SmallScene(synthcap::SceneKind::Black, "dark_frame");
    // The four levels are at least 5 apart while the tolerance is 1, so values assigned to the
    // wrong channel cannot pass.
    scene.black.levels = {251.0, 262.0, 257.0, 270.0};
    scene.black.bowl = 0.0;
    scene.black.obRows = 0;
    // With noise the samples scatter around the levels, so the result has to be an estimate over
    // the frame and is compared with a tolerance.
    scene.noise.enabled = true;
    synthcap::Capture capture;
    const QString path = WriteRaw(scene, m_folder.Path(), &capture);
    auto *raw = new TbxCalibRaw();
    raw->SetScene(TbxCalibRaw::SCENE_BLACK);
    ASSERT_EQ(raw->LoadFromFile(path, OptionsOf(scene.format)), TbxCalibRaw::LOAD_OK);
    Window()->OnCreatedTempRAW(raw);

    Seam seam;
    seam.Button(QMessageBox::Yes);
    Child<QPushButton>(Window(), "btnBLCalib")->click();
    EXPECT_EQ(seam.Boxes(),
              QStringList({"Question: Do black level calibration with Raw data 'dark_frame', continue?"}));
    ASSERT_TRUE(WaitUntil([&] { return manager->GetBusyCount() == 0; }));
    // Compared with the truth recorded by the renderer for this capture, not with the numbers
    // entered above.
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(manager->GetBlackLevel(channel), capture.truth.black.levels[channel], 1.0) << channel;
    EXPECT_EQ(StatusOf(Window()), QStringLiteral("Ready."));
    EXPECT_TRUE(Enabled(Window(), "btnOpenRaw"));

    // The settings dialog shows what the calibration found.
    QStringList shown;
    DialogOfClass settings("ISPBlackLevelSetDlg", [&shown](QDialog *dialog) {
        for (const char *name : {"edR", "edGR", "edGB", "edB"})
            shown << Child<QLineEdit>(dialog, name)->text();
        dialog->reject();
    });
    Child<QPushButton>(Window(), "btnBLSettings")->click();
    EXPECT_TRUE(settings.Answered());
    ASSERT_EQ(shown.size(), 4);
    // The fields are read in the order R, GR, GB, B, so the last one corresponds to channel 3.
    EXPECT_EQ(shown.at(3), QString::number(manager->GetBlackLevel(3)));
}

// Accepts one change of the options and cancels a second; the text and the manager must reflect
// just the first.
TEST_F(CalibWindowActions, EditOptionsRewritesTheOptionsText)
{
    DialogOfClass options("TbxCalibRawOptionsDlg", [](QDialog *dialog) {
        // The list position is one higher than the stored pattern: entry 5 is kept as pattern 4,
        // as the last check of this test shows.
        Child<QComboBox>(dialog, "cbIR")->setCurrentIndex(5);
        Child<QComboBox>(dialog, "cbBits")->setCurrentIndex(2);
        Child<QPushButton>(dialog, "btnOK")->click();
    });
    Child<QPushButton>(Window(), "btnOptions")->click();
    EXPECT_TRUE(options.Answered());
    EXPECT_EQ(Child<QLineEdit>(Window(), "edRawOptions")->text(),
              QStringLiteral("Size: 1920 x 1080, Data width: 16bits, Components: IGRGB"));
    DialogOfClass cancelled("TbxCalibRawOptionsDlg", [](QDialog *dialog) {
        Child<QComboBox>(dialog, "cbIR")->setCurrentIndex(0);
        dialog->reject();
    });
    Child<QPushButton>(Window(), "btnOptions")->click();
    EXPECT_TRUE(cancelled.Answered());
    // The cancelled dialog had entry 0 chosen, so the pattern still being 4 proves that the choice
    // was discarded.
    EXPECT_EQ(TbxCalibManager::GetInstance()->m_rawOptions.irPattern, 4);
}

// Loads a minimal table that carries just a chip name and checks that the tabs follow the chip's
// features, while their order stays that of the window.
TEST_F(CalibWindowActions, AChipThatHasAFeatureShowsItsTabInItsPlace)
{
    TbxDebugManager *table = TbxDebugManager::getInstance();
    auto document = std::make_unique<TbxXmlInstance>();
    document->SetCodeName(QStringLiteral("KV530"));
    // A table of one empty page with the chip's code name.
    auto *function = new TbxXmlFunction;
    function->SetID(QStringLiteral("Empty"));
    document->AddFunction(function);
    // The table has to be adopted before Window() is called for the first time, because the tabs
    // are chosen when the window is built. The document pointer is empty after the move.
    ASSERT_TRUE(table->AdoptDocument(std::move(document), TbxXmlInstance::LOAD_DEFINITIONS, TbxComm::XML_TYPE_TBX))
        << table->lastError.toStdString();
    ASSERT_EQ(table->GetDeviceCodeName(), QStringLiteral("KV530"));
    ModuleRecorder modules;
    QTabWidget *tabs = Child<QTabWidget>(Window(), "tabCalibWidget");
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    // The texts have been copied, so the window can go now. It is closed before the table is
    // reset, and the reset keeps the chip from influencing later tests; tabs is not valid after
    // this.
    m_window.reset();
    table->Reset();
    // KV530 has RGB-IR (19) and the dynamic black level (21), not the radial shading (9),
    // the chromatic aberration (12) or the local black level (22).
    EXPECT_EQ(texts.join(QLatin1Char(',')).toStdString(), "RGBIR,MLSC,ACS,AWB,CCM,CLUT,NR,DynaBLC");
}

} // namespace
