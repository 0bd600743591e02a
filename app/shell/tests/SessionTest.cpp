// Opening, closing and saving tables through the tuning session, with every question
// answered through the dialog seam.

#include "ShellTestSupport.h"

#include "curves/TbxCurveBase.h"
#include "ngview/TbxRegViewNG.h"
#include "regview/TbxRegPageView.h"
#include "shell/TbxMenuToolBar.h"
#include "shell/TbxSaveAction.h"
#include "shell/TbxTableArea.h"
#include "shell/TbxTuningSession.h"

#include "ui_TbxMainWindow.h"
#include "ui_TbxTableArea.h"

#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QDir>

#include "OrbFrameworkDefs.h"
#include "OrbPathManager.h"
#include "util/PathManager.h"

#include <cctype>
#include <string>

namespace {

// Test names from the cases' labels.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case> &info)
{
    // Test names may hold only letters, digits and underscores, so "data: cancel" becomes
    // "data__cancel". Labels must still differ after this mapping, because names within a suite
    // have to be unique. The cast is needed because isalnum is undefined for negative char values.
    std::string name;
    for (const char *c = info.param.label; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Wording by which a scripted answer is tied to its question. The case tables use these same
// constants, and QuestionPathsWithATableLoaded compares with kSave to decide whether a file dialog
// follows.
const QString kClose = QStringLiteral("close the Tbx table that already opened");
const QString kCreate = QStringLiteral("create a new Tbx Table use this configuration");
const QString kSave = QStringLiteral("save this tuning session as a data file");

using Button = QMessageBox::StandardButton;

// A template gives its definitions only: the width starts at its lower bound.
constexpr double kTemplateWidth = 0;

// The width item serves as a marker throughout: 0 comes from the template, 1280 from the data
// file, and any other value was set by the test itself. Reading it back tells which source filled
// the table.
class SessionTest : public ShellFixture
{
protected:
    // A data file of the sample table whose width is 1280.
    QString MakeDataFile()
    {
        // Leaves this table open when it returns, so a test that needs to start without one must
        // close it first.
        OpenTemplate();
        Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"))
            ->SetValue(1280, 0, true);
        const QString path = dir.filePath(QStringLiteral("data.xml"));
        EXPECT_TRUE(TbxDebugManager::getInstance()->SaveToFile(path, TbxComm::XML_TYPE_TBX));
        // Puts the width back to the template's value, so a later 1280 can only come from loading
        // the file.
        Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"))
            ->SetValue(kTemplateWidth, 0, true);
        return path;
    }

    // Gives -1 when the item does not exist, a value that no test expects, so a missing item fails
    // the comparison.
    double Width() const
    {
        TbxRegItem *item =
            Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"));
        return item ? item->GetValue(0) : -1;
    }

    // The folder and all files made in it are removed with the fixture.
    QTemporaryDir dir;
};

TEST_F(SessionTest, TemplateWithoutTableAsksNothingAndShowsTheFirstPage)
{
    OpenTemplate();
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    ASSERT_FALSE(manager->pages.empty());
    EXPECT_EQ(tool->session.currentPage, manager->pages.front());
    EXPECT_EQ(tool->session.currentPage->GetID(), QStringLiteral("Top"));
    // Only the first page has a view after opening; the other pages get theirs when ShowPage is
    // called for them.
    EXPECT_EQ(tool->session.views.size(), 1u);
    EXPECT_FALSE(tool->session.valuesFromFile);
    EXPECT_EQ(tool->currentView, tool->session.views.front().second);
    EXPECT_TRUE(tool->menuToolBar->saveAction->isEnabled());
    EXPECT_EQ(Width(), kTemplateWidth);
    // The main window's panel pointer must refer to the tool's own read/write panel, not to a
    // separate widget.
    EXPECT_EQ(window->ui->widgetRWPanel, static_cast<QWidget *>(tool->rwPanel));
}

TEST_F(SessionTest, DataFileWithoutTableLoadsDefinitionsAndValues)
{
    const QString data = MakeDataFile();
    // MakeDataFile leaves its table open, and opening a file over it would ask questions.
    tool->session.CloseTable();
    DialogScript none;
    ASSERT_TRUE(tool->session.OpenTable(data, true));
    // With nothing open there is nothing to replace or save, so the data file brings in
    // definitions and values without a dialog.
    EXPECT_EQ(none.Requests().size(), 0u);
    EXPECT_TRUE(tool->session.valuesFromFile);
    EXPECT_EQ(Width(), 1280.0);
}

// One path through the questions and its outcome. replaced and width are separate because they can
// differ: loading only the values keeps the pages (replaced is false) yet changes the width from 0
// to 1280. savePath has an effect only when the boxes include a Yes to the save question.
struct OpenCase {
    const char *label;
    bool fromDataFile;
    std::vector<std::pair<QString, Button>> boxes; // the questions, in order, with their answers
    bool savePath;                                  // the save dialog is answered with a file
    bool result;
    bool replaced; // a new table replaced the open one
    double width;  // the width item afterwards
};

class SessionOpenTest : public SessionTest, public ::testing::WithParamInterface<OpenCase>
{
};

// Each case starts with the template table open, its width at 0 and a page other than the first
// one shown, then opens either the template again or the data file.
TEST_P(SessionOpenTest, QuestionPathsWithATableLoaded)
{
    const OpenCase &c = GetParam();
    const QString data = MakeDataFile();
    // Observes the page's end: a new page may be given the freed page's address.
    const QPointer<TbxRegPage> before = TbxDebugManager::getInstance()->pages.front();
    // Moves away from the first page, so that a table which survives can be recognised by still
    // showing this one.
    tool->session.ShowPage(TbxDebugManager::getInstance()->QueryPage(QStringLiteral("WB Attr")), true);

    DialogScript script;
    for (const auto &box : c.boxes) {
        script.Box(box.first, box.second);
        // Only a Yes to the save question leads to a file dialog. An empty path stands for a
        // cancelled dialog.
        if (box.first == kSave && box.second == QMessageBox::Yes)
            script.File(c.savePath ? dir.filePath(QStringLiteral("saved.xml")) : QString());
    }
    EXPECT_EQ(tool->session.OpenTable(c.fromDataFile ? data : TemplatePath(), c.fromDataFile), c.result) << c.label;
    // Done() checks that every scripted answer was used and Unexpected() that no other question
    // came up; together they fix the exact sequence.
    EXPECT_TRUE(script.Done()) << c.label;
    EXPECT_EQ(script.Unexpected(), 0) << c.label;
    // A table is open after every case, either the old or the new one. The lines below rely on it,
    // hence the assertion.
    ASSERT_TRUE(TbxDebugManager::getInstance()->QueryActiveInstance()) << c.label;
    // The guarded pointer turns null when the old first page is deleted, which happens only if the
    // table was replaced.
    EXPECT_EQ(before.isNull(), c.replaced) << c.label;
    EXPECT_EQ(Width(), c.width) << c.label;
    if (c.savePath) {
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("saved.xml")))) << c.label;
    }
    if (!c.replaced) {
        EXPECT_EQ(tool->session.currentPage->GetID(), QStringLiteral("WB Attr")) << c.label;
    }
}

// For the template cases the width is 0 before and after, so only the page's end shows a
// replacement. For the data cases the order of questions is create, close, save. No to the first
// loads just the values; a refusal or cancel at a later step leaves the old table with its width
// of 0.
INSTANTIATE_TEST_SUITE_P(
    Paths, SessionOpenTest,
    ::testing::Values(
        OpenCase{"template: close refused", false, {{kClose, QMessageBox::No}}, false, false, false, kTemplateWidth},
        OpenCase{"template: save declined", false, {{kClose, QMessageBox::Yes}, {kSave, QMessageBox::No}}, false,
                 true, true, kTemplateWidth},
        OpenCase{"template: save question cancelled", false,
                 {{kClose, QMessageBox::Yes}, {kSave, QMessageBox::Cancel}}, false, false, false, kTemplateWidth},
        OpenCase{"template: session saved", false, {{kClose, QMessageBox::Yes}, {kSave, QMessageBox::Yes}}, true,
                 true, true, kTemplateWidth},
        OpenCase{"template: save dialog cancelled", false,
                 {{kClose, QMessageBox::Yes}, {kSave, QMessageBox::Yes}}, false, false, false, kTemplateWidth},
        OpenCase{"data: cancel", true, {{kCreate, QMessageBox::Cancel}}, false, false, false, kTemplateWidth},
        OpenCase{"data: only the values", true, {{kCreate, QMessageBox::No}}, false, true, false, 1280},
        OpenCase{"data: new table, close refused", true, {{kCreate, QMessageBox::Yes}, {kClose, QMessageBox::No}},
                 false, false, false, kTemplateWidth},
        OpenCase{"data: new table", true,
                 {{kCreate, QMessageBox::Yes}, {kClose, QMessageBox::Yes}, {kSave, QMessageBox::No}}, false, true,
                 true, 1280},
        OpenCase{"data: new table, save cancelled", true,
                 {{kCreate, QMessageBox::Yes}, {kClose, QMessageBox::Yes}, {kSave, QMessageBox::Cancel}}, false,
                 false, false, kTemplateWidth}),
    CaseName<OpenCase>);

// Reading must succeed before the open table is given up. Both routes are tried, as a template and
// as a data file with a new table.
TEST_F(SessionTest, ANewTableThatCannotBeReadLeavesTheOpenTableOpen)
{
    const QString data = MakeDataFile();
    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QString truncated = dir.filePath(QStringLiteral("truncated.xml"));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Half of the file leaves its XML elements unclosed, so parsing fails.
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();

    for (const bool fromDataFile : {false, true}) {
        TbxRegPage *before = TbxDebugManager::getInstance()->pages.front();
        // 640 is neither the template's 0 nor the file's 1280, so finding it afterwards shows that
        // the table kept its edited values.
        Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"))
            ->SetValue(640, 0, true);
        // The file is read before anything is asked about closing: no close or save question.
        DialogScript script;
        // Only the data file route asks whether to create a new table; the template route goes
        // straight to the error.
        if (fromDataFile)
            script.Box(kCreate, QMessageBox::Yes);
        script.Box(QStringLiteral("Failed to load Tbx table."), QMessageBox::Ok);
        EXPECT_FALSE(tool->session.OpenTable(truncated, fromDataFile)) << fromDataFile;
        EXPECT_TRUE(script.Done()) << fromDataFile;
        EXPECT_EQ(script.Unexpected(), 0) << fromDataFile;
        ASSERT_TRUE(TbxDebugManager::getInstance()->QueryActiveInstance()) << fromDataFile;
        EXPECT_EQ(TbxDebugManager::getInstance()->pages.front(), before) << fromDataFile;
        EXPECT_EQ(Width(), 640.0) << fromDataFile;
        EXPECT_FALSE(tool->session.views.empty()) << fromDataFile;
    }
}

// Answering No to the create question fills the open table in place: the views stay the same
// objects, and no page is read from the board.
TEST_F(SessionTest, OnlyTheValuesKeepViewsAndDoNotReadThePage)
{
    const QString data = MakeDataFile();
    // Page reading is switched on so that the missing log entry below is due to the route taken
    // and not to the setting.
    tool->settings.pageRead = true;
    const auto views = tool->session.views;
    DialogScript script;
    script.Box(kCreate, QMessageBox::No);
    ASSERT_TRUE(tool->session.OpenTable(data, true));
    EXPECT_EQ(tool->session.views, views);
    EXPECT_TRUE(tool->session.valuesFromFile);
    std::pair<QString, OrbLogLevel> entry;
    // Takes entries until GetLog returns false; a page read would show up as an entry with this
    // prefix.
    while (TbxLogger::getInstance()->GetLog(entry))
        EXPECT_FALSE(entry.first.startsWith(QStringLiteral("Loading data for"))) << entry.first.toStdString();
}

// Shows pages of different kinds one after another and checks which view class each gets. The
// views add up in the session, so the order of the steps matters for the counts at the end.
TEST_F(SessionTest, EachPageKindGetsItsView)
{
    OpenTemplate();
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    TbxRegPage *ng = manager->QueryPage(QStringLiteral("3DNR X"));
    TbxRegPage *curve = manager->QueryPage(QStringLiteral("Gamma"));
    TbxRegPage *empty = manager->QueryPage(QStringLiteral("Bin"));
    // All three pages must exist in the sample template; the pointers are used below without
    // further checks.
    ASSERT_TRUE(ng && curve && empty);

    // Without its layout file a layout-driven page reports the layout's error and gets no view.
    {
        DialogScript script;
        script.Box(QStringLiteral("3dnr_x.xml"), QMessageBox::Ok);
        tool->session.ShowPage(ng, true);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Requests().front().title, QStringLiteral("Error"));
        // A failed attempt must not register a view or change the current page, or the retry below
        // would find a half-made one.
        EXPECT_EQ(tool->session.FindView(ng), nullptr);
        EXPECT_EQ(tool->session.currentPage->GetID(), QStringLiteral("Top"));
    }
    // The next attempt tries again; the template's folder holds the layout.
    window->templateFolder = QStringLiteral(SHELL_TEMPLATES_DIR "/KV530");
    // Holds no answers and lives to the end of the test, so its request count covers all the
    // ShowPage calls that follow.
    DialogScript none;
    tool->session.ShowPage(ng, true);
    EXPECT_NE(qobject_cast<TbxRegViewNG *>(tool->session.FindView(ng)), nullptr);
    EXPECT_EQ(tool->session.currentPage, ng);
    EXPECT_EQ(tool->currentView, tool->session.FindView(ng));

    // Curve pages open in their tab container; a module without special views has its common tab only.
    tool->session.ShowPage(curve, true);
    auto *curves = dynamic_cast<TbxCurveBase *>(tool->session.FindView(curve));
    // Stops the test here if the view is missing or of another class, since the next lines use it.
    ASSERT_NE(curves, nullptr);
    ASSERT_EQ(curves->GetTabWidgets().size(), 1u);
    EXPECT_NE(qobject_cast<TbxRegPageView *>(curves->GetTabWidgets().front()), nullptr);
    EXPECT_EQ(tool->session.currentPage, curve);

    // A page of the "EmptyTemplate" module is a page of kind 1 too; pages of other kinds show nothing.
    const size_t before = tool->session.views.size();
    tool->session.ShowPage(empty, true);
    // The expected growth follows the page's own type: one more view for type 1, none for any
    // other.
    EXPECT_EQ(tool->session.views.size(), before + (empty->GetType() == 1 ? 1 : 0));
    EXPECT_EQ(none.Requests().size(), 0u);
}

// No table is open beforehand, so a failed load has nothing to fall back on and the session must
// end up empty.
TEST_F(SessionTest, FailedLoadLeavesNoTableAndShowsTheError)
{
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Both elements are left open, so the file starts like a table but is not well-formed.
    file.write("<Tbx_XML VERSION=\"5.0\"><DEVICE>");
    file.close();

    DialogScript script;
    // The empty text leaves the error's wording open; that there is some text is checked
    // separately below.
    script.Box(QString(), QMessageBox::Ok);
    EXPECT_FALSE(tool->session.OpenTable(broken, false));
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(script.Requests().size(), 1u);
    EXPECT_EQ(script.Requests().front().title, QStringLiteral("Error"));
    EXPECT_FALSE(script.Requests().front().text.isEmpty());
    EXPECT_FALSE(TbxDebugManager::getInstance()->QueryActiveInstance());
}

// Values are loaded into the table that is already open, so a failure must not leave it partly
// changed.
TEST_F(SessionTest, BrokenDataFileForTheValuesOnlyLeavesTheTableAsItWas)
{
    QFile source(MakeDataFile());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    // Four kinds of damage: the first half of the file, a cut two bytes after the ten-letter word
    // SAVE_DATAS, text that is no XML, and an empty file.
    const QByteArray broken[] = {whole.left(whole.size() / 2), whole.left(whole.indexOf("SAVE_DATAS") + 12),
                                 QByteArray("not a table"), QByteArray()};
    // 77 occurs neither in the template (0) nor in the data file (1280), so any value written by a
    // failed load would show.
    Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"))
        ->SetValue(77, 0, true);
    const auto views = tool->session.views;
    const QPointer<TbxRegPage> first = TbxDebugManager::getInstance()->pages.front();
    for (const QByteArray &bytes : broken) {
        // Names the failing variant in the output by its size in bytes, since the rounds share one
        // file name.
        SCOPED_TRACE(bytes.size());
        const QString path = dir.filePath(QStringLiteral("broken_data.xml"));
        QFile file(path);
        // The same path is written again in each round; Truncate drops the longer content of the
        // round before.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        DialogScript script;
        // First the create question, where No asks for the values only, then the error box with
        // any text.
        script.Box(kCreate, QMessageBox::No).Box(QString(), QMessageBox::Ok);
        EXPECT_FALSE(tool->session.OpenTable(path, true));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Requests().back().title, QStringLiteral("Error"));
        EXPECT_FALSE(script.Requests().back().text.isEmpty());
        ASSERT_TRUE(TbxDebugManager::getInstance()->QueryActiveInstance());
        // Checked before the pointer is compared, because a deleted page would make it null.
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(TbxDebugManager::getInstance()->pages.front(), first.data());
        EXPECT_EQ(tool->session.views, views);
        EXPECT_EQ(Width(), 77.0);
    }
}

TEST_F(SessionTest, ProposedNamesCarryDeviceVersionAndTime)
{
    // The name is built from device, "_V" and version, then "_" and time. Passing a fixed time
    // keeps the result exact.
    EXPECT_EQ(TbxTuningSession::ProposedFileName(QStringLiteral("KV530"), QStringLiteral("1.0"),
                                                 QStringLiteral("20240102030405")),
              QStringLiteral("KV530_V1.0_20240102030405.xml"));
    EXPECT_EQ(TbxSaveAction::ProposedFileName(QStringLiteral("X"), QStringLiteral("1.0"),
                                              QStringLiteral("20240131235959")),
              QStringLiteral("X_V1.0_20240131235959.xml"));

    OpenTemplate();
    DialogScript script;
    script.Box(kSave, QMessageBox::Yes).File(QString());
    // Yes followed by a cancelled file dialog is reported as Cancel, so whoever asked treats it as
    // a wish to stop and keeps the table.
    EXPECT_EQ(tool->session.AskSaveSession(), int(QMessageBox::Cancel));
    ASSERT_EQ(script.Requests().size(), 2u);
    const TbxDialogSeam::Request &save = script.Requests().back();
    EXPECT_EQ(save.title, QStringLiteral("Export File"));
    // The time is taken when the question is asked, so only its form is checked: fourteen digits,
    // as in 20240102030405.
    const QRegularExpression proposed(QStringLiteral("^KV530_V1\\.0_\\d{14}\\.xml$"));
    EXPECT_TRUE(QFileInfo(save.startPath).fileName().contains(proposed))
        << save.startPath.toStdString();
}

// The session is saved where the table's data file lives, never into a template folder, wherever
// a file dialog went last.
TEST_F(SessionTest, TheSessionIsSavedBesideTheTablesDataFileNeverIntoATemplateFolder)
{
    const QString data = MakeDataFile();
    const QString dataFolder = OrbPathManager::getInstance()->getPath(ORB_FOLDER_DATA);
    // The Templates folder lies beside the executable, not in the test's temporary folder, so the
    // lock is taken before anything is created there.
    AppTemplatesLock templatesLock;
    ASSERT_TRUE(templatesLock.Take());
    // Ends with a slash because file names are appended to it directly.
    const QString templates = QCoreApplication::applicationDirPath() + QStringLiteral("/Templates/CHIP14/");
    ASSERT_TRUE(QDir().mkpath(templates));
    const QString inTemplates = templates + QStringLiteral("session.xml");
    ASSERT_TRUE(QFile::copy(data, inTemplates));
    // Returns the folder that the save dialog proposes. The dialog is cancelled each time, so
    // nothing is written and the table's own file stays as it was; that allows one call after each
    // step.
    const auto startFolder = [&]() {
        // As if the last file dialog had picked a template.
        PathManager::GetInstance()->SaveLastPath(templates + QStringLiteral("base.xml"));
        DialogScript script;
        script.Box(kSave, QMessageBox::Yes).File(QString());
        EXPECT_EQ(tool->session.AskSaveSession(), int(QMessageBox::Cancel));
        EXPECT_TRUE(script.Done());
        // path() gives the folder without a trailing slash. The slash is added so that the result
        // compares equal to the data folder's form.
        return script.Requests().empty() ? QString() : QFileInfo(script.Requests().back().startPath).path() + '/';
    };
    // Replaces the open table with the one from the file. It expects a table to be open, since
    // otherwise the three questions are not asked and Done() fails.
    const auto open = [this](const QString &path) {
        DialogScript script;
        script.Box(kCreate, QMessageBox::Yes).Box(kClose, QMessageBox::Yes).Box(kSave, QMessageBox::No);
        EXPECT_TRUE(tool->session.OpenTable(path, true));
        EXPECT_TRUE(script.Done());
    };

    // From a template: the application's data folder.
    EXPECT_EQ(startFolder(), dataFolder);
    // From a data file: its folder.
    open(data);
    EXPECT_EQ(startFolder(), QFileInfo(data).absolutePath() + '/');
    // From a data file kept in a template folder: the data folder again.
    open(inTemplates);
    EXPECT_EQ(startFolder(), dataFolder);
    // Saved through the save question: where it was saved.
    const QString saved = dir.filePath(QStringLiteral("kept/session.xml"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(saved).path()));
    {
        DialogScript script;
        script.Box(kSave, QMessageBox::Yes).File(saved);
        // A completed save returns 1, unlike the Cancel value returned when the file dialog is
        // dismissed.
        EXPECT_EQ(tool->session.AskSaveSession(), 1);
    }
    // The save itself moves the table's home: the next proposal is the folder "kept", although the
    // table was opened from the template folder.
    EXPECT_EQ(startFolder(), QFileInfo(saved).absolutePath() + '/');
    // Removes the whole Templates folder beside the executable, not just CHIP14.
    EXPECT_TRUE(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/Templates")).removeRecursively());
}

// One answer to the save question on closing, and whether the window then really closes.
struct CloseCase {
    const char *label;
    Button answer;
    int file; // 0 no save dialog, 1 a writable file, 2 a cancelled dialog, 3 a file that cannot be written
    bool closes;
};

class CloseTest : public SessionTest, public ::testing::WithParamInterface<CloseCase>
{
};

// Closing is refused whenever the user cancels or the save does not succeed, so the session's
// values are not lost.
TEST_P(CloseTest, ClosingWithATableAsksToSave)
{
    const CloseCase &c = GetParam();
    OpenTemplate();
    // The window has to be visible first, or the visibility check after close() would say nothing.
    window->show();
    // For case 3 the parent folders are never created, so the file cannot be opened for writing.
    const QString target = c.file == 3 ? dir.filePath(QStringLiteral("missing/folder/session.xml"))
                                       : dir.filePath(QStringLiteral("session.xml"));
    DialogScript script;
    script.Box(kSave, c.answer);
    if (c.file == 1 || c.file == 3)
        script.File(target);
    else if (c.file == 2)
        script.File(QString());
    // A failed write brings up an error box after the file dialog, so its answer is scripted last.
    if (c.file == 3)
        script.Box(QString(), QMessageBox::Ok);

    // close() returns false when the window ignores the close event, which is how a refusal shows.
    EXPECT_EQ(window->close(), c.closes) << c.label;
    EXPECT_TRUE(script.Done()) << c.label;
    EXPECT_EQ(window->isVisible(), !c.closes) << c.label;
    // The table stays loaded in every case, even when the window closes; closing alone does not
    // unload it.
    EXPECT_TRUE(TbxDebugManager::getInstance()->QueryActiveInstance()) << c.label;
    // Only the completed save leaves a file; a cancelled dialog and a failed write must not create
    // one.
    EXPECT_EQ(QFile::exists(target), c.file == 1) << c.label;
    if (c.file == 3) {
        EXPECT_EQ(script.Requests().back().title, QStringLiteral("Error")) << c.label;
    }
}

// No closes without saving. Of the three Yes cases, only the one whose file is written lets the
// window close.
INSTANTIATE_TEST_SUITE_P(Answers, CloseTest,
                         ::testing::Values(CloseCase{"cancel", QMessageBox::Cancel, 0, false},
                                           CloseCase{"no", QMessageBox::No, 0, true},
                                           CloseCase{"saved", QMessageBox::Yes, 1, true},
                                           CloseCase{"dialog cancelled", QMessageBox::Yes, 2, false},
                                           CloseCase{"save failed", QMessageBox::Yes, 3, false}),
                         CaseName<CloseCase>);

TEST_F(SessionTest, ClosingWithoutATableAsksNothing)
{
    // Confirms the starting point, since a loaded table would bring up the save question.
    ASSERT_FALSE(TbxDebugManager::getInstance()->QueryActiveInstance());
    window->show();
    DialogScript script;
    EXPECT_TRUE(window->close());
    // The streamed message is evaluated only if the check fails, that is when there is a request,
    // so front() is never called on an empty list.
    EXPECT_TRUE(script.Requests().empty()) << script.Requests().front().text.toStdString();
}

} // namespace
