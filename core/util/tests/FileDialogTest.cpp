/*
 * Tests file and message dialogs without showing any: a responder set on TbxDialogSeam answers
 * each request, and the seam keeps the requests for the checks. A test sets the answer, calls a
 * QFileDialogEx or TbxMessageBox method or the seam itself, then checks the result, the recorded
 * requests and often the folder kept by PathManager. Responder, requests and last folder outlive a
 * single test, so the responder is set before the call, and the fixture resets the folder before
 * and the responder after each of its tests. The filter tests at the end check the conversion to
 * Qt name filters.
 */
#include "util/PathManager.h"
#include "util/QFileDialogEx.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxMessageBox.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Answer = TbxDialogSeam::Answer;
using Request = TbxDialogSeam::Request;

// An accepted dialog with these files; a default-constructed Answer stands for a cancelled one in
// the tests below.
Answer accept(const QStringList &selected)
{
    Answer answer;
    answer.accepted = true;
    answer.selected = selected;
    return answer;
}

// Answers file dialogs with a fixed answer and message boxes with OK.
TbxDialogSeam::Responder answering(const Answer &fileAnswer)
{
    // The answer is captured by copy, because callers pass temporaries that are gone when the
    // dialog is run.
    return [fileAnswer](const Request &request) {
        // A file helper may show a message box after its dialog, as CallMultiOpen does, and that
        // box needs a button rather than files.
        if (request.kind != TbxDialogSeam::MessageBox)
            return fileAnswer;
        Answer answer;
        answer.accepted = true;
        answer.button = QMessageBox::Ok;
        return answer;
    };
}

// An empty last path stands for no file chosen yet, which a folder left by an earlier test would
// spoil. The empty responder at the end keeps one test's answers from reaching the next.
class QFileDialogExTest : public ::testing::Test
{
protected:
    void SetUp() override { PathManager::GetInstance()->SaveLastPath(QString()); }
    void TearDown() override { TbxDialogSeam::SetResponder(TbxDialogSeam::Responder()); }
};

// The highest maximum taken is 100: 101 gives -1 before a dialog is requested and leaves files
// empty, though the responder would have accepted; 100 goes through and returns 1.
TEST_F(QFileDialogExTest, MultiOpenRefusesMoreThanHundredWithoutDialog)
{
    TbxDialogSeam::SetResponder(answering(accept({QStringLiteral("/d/a.raw")})));
    std::vector<QString> files;
    EXPECT_EQ(QFileDialogEx::CallMultiOpen(QStringLiteral(".raw"), QStringLiteral("RAW (*.raw)"), files, 101), -1);
    EXPECT_TRUE(TbxDialogSeam::Requests().empty());
    EXPECT_TRUE(files.empty());

    EXPECT_EQ(QFileDialogEx::CallMultiOpen(QStringLiteral(".raw"), QStringLiteral("RAW (*.raw)"), files, 100), 1);
    ASSERT_EQ(TbxDialogSeam::Requests().size(), 1u);
    const Request &request = TbxDialogSeam::Requests().front();
    EXPECT_EQ(request.kind, TbxDialogSeam::FileDialog);
    EXPECT_EQ(request.fileMode, QFileDialog::ExistingFiles);
    EXPECT_EQ(request.acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(request.defaultSuffix, QStringLiteral(".raw"));
    EXPECT_EQ(request.filter, QStringLiteral("RAW (*.raw)"));
    EXPECT_EQ(request.startPath, QDir::homePath()); // no file chosen before
    EXPECT_EQ(files, std::vector<QString>{QStringLiteral("/d/a.raw")});
}

// Five files are chosen with a maximum of 3. They are appended to what the list already holds, and
// the maximum counts only the new ones: one earlier entry plus three gives four.
TEST_F(QFileDialogExTest, MultiOpenTakesTheFirstMaximumAndWarns)
{
    const QStringList chosen = {QStringLiteral("/d/1.raw"), QStringLiteral("/d/2.raw"), QStringLiteral("/d/3.raw"),
                                QStringLiteral("/d/4.raw"), QStringLiteral("/d/5.raw")};
    TbxDialogSeam::SetResponder(answering(accept(chosen)));
    std::vector<QString> files = {QStringLiteral("/earlier/0.raw")};
    EXPECT_EQ(QFileDialogEx::CallMultiOpen(QString(), QString(), files, 3), 1);

    EXPECT_EQ(files, (std::vector<QString>{QStringLiteral("/earlier/0.raw"), QStringLiteral("/d/1.raw"),
                                           QStringLiteral("/d/2.raw"), QStringLiteral("/d/3.raw")}));
    // The folder is that of the first entry in the list, here the earlier one, and not that of the
    // files just chosen; after the clear below it is /d/.
    EXPECT_EQ(PathManager::GetInstance()->GetLastPath(), QStringLiteral("/earlier/"));
    ASSERT_EQ(TbxDialogSeam::Requests().size(), 2u);
    const Request &warning = TbxDialogSeam::Requests().back();
    EXPECT_EQ(warning.kind, TbxDialogSeam::MessageBox);
    EXPECT_EQ(warning.icon, QMessageBox::Warning);
    EXPECT_EQ(warning.title, QStringLiteral("Waring"));
    // The text has a full-width comma (U+FF0C) after the count; an ASCII comma would not compare
    // equal.
    EXPECT_EQ(warning.text,
              QStringLiteral("The selected files are 5\uff0cmore than 3 files, only import the first 3 files."));
    EXPECT_EQ(warning.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // Exactly the maximum: no warning.
    TbxDialogSeam::SetResponder(answering(accept(chosen.mid(0, 3))));
    files.clear();
    EXPECT_EQ(QFileDialogEx::CallMultiOpen(QString(), QString(), files, 3), 1);
    EXPECT_EQ(files.size(), 3u);
    // One request, not three: setting a responder starts a new record, on which the counts in
    // these tests rely.
    EXPECT_EQ(TbxDialogSeam::Requests().size(), 1u);
    EXPECT_EQ(PathManager::GetInstance()->GetLastPath(), QStringLiteral("/d/"));
}

// The suffix comparison ignores case, so a.XML stays as it is. A different suffix is kept and the
// wanted one added behind it: a.txt becomes a.txt.xml, not a.xml.
TEST_F(QFileDialogExTest, OpenByFilterAppendsAMissingSuffix)
{
    struct Case {
        const char *chosen;
        const char *path;
    };
    const Case cases[] = {
        {"/d/a.XML", "/d/a.XML"},
        {"/d/a.xml", "/d/a.xml"},
        {"/d/a.txt", "/d/a.txt.xml"},
        {"/d/a", "/d/a.xml"},
    };
    for (const Case &c : cases) {
        TbxDialogSeam::SetResponder(answering(accept({QString::fromUtf8(c.chosen)})));
        QString path;
        EXPECT_EQ(QFileDialogEx::CallOpenByFilter(QStringLiteral(".xml"), QStringLiteral("XML (*.xml)"), path), 1);
        EXPECT_EQ(path, QString::fromUtf8(c.path)) << c.chosen;
        EXPECT_EQ(PathManager::GetInstance()->GetLastPath(), QStringLiteral("/d/"));
        ASSERT_EQ(TbxDialogSeam::Requests().size(), 1u);
        EXPECT_EQ(TbxDialogSeam::Requests().front().fileMode, QFileDialog::AnyFile);
        EXPECT_TRUE(TbxDialogSeam::Requests().front().title.isEmpty());
    }

    TbxDialogSeam::SetResponder(answering(Answer()));
    QString path = QStringLiteral("old");
    // A cancelled open returns 0 and clears the path, so the caller is not left with the old one.
    EXPECT_EQ(QFileDialogEx::CallOpenByFilter(QStringLiteral(".xml"), QString(), path), 0);
    EXPECT_TRUE(path.isEmpty());
}

TEST_F(QFileDialogExTest, OpenSetsModeAndTitle)
{
    TbxDialogSeam::SetResponder(answering(accept({QStringLiteral("/tables/t.xml")})));
    QString path;
    EXPECT_EQ(QFileDialogEx::CallOpen(QStringLiteral("xml"), QStringLiteral("*.xml"), path,
                                      QFileDialog::ExistingFile),
              1);
    EXPECT_EQ(path, QStringLiteral("/tables/t.xml"));
    EXPECT_EQ(PathManager::GetInstance()->GetLastPath(), QStringLiteral("/tables/"));
    ASSERT_EQ(TbxDialogSeam::Requests().size(), 1u);
    EXPECT_EQ(TbxDialogSeam::Requests().front().title, QStringLiteral("Import File"));
    EXPECT_EQ(TbxDialogSeam::Requests().front().fileMode, QFileDialog::ExistingFile);

    // Cancelling clears the path but leaves the folder recorded by the first call.
    TbxDialogSeam::SetResponder(answering(Answer()));
    EXPECT_EQ(QFileDialogEx::CallOpen(QString(), QString(), path, QFileDialog::ExistingFile), 0);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(PathManager::GetInstance()->GetLastPath(), QStringLiteral("/tables/"));
}

// A path that is not empty on entry is a proposed name and selects the SaveFileName kind. The
// return value is 0 for an accepted and for a cancelled dialog alike, so the path has to tell them
// apart: it holds the chosen file or is empty.
TEST_F(QFileDialogExTest, SaveWithPathUsesPlatformDialogAndReturnsZero)
{
    PathManager::GetInstance()->SaveLastPath(QStringLiteral("/last/"));
    TbxDialogSeam::SetResponder(answering(accept({QStringLiteral("/chosen/out.bin")})));
    QString path = QStringLiteral("out.bin");
    EXPECT_EQ(QFileDialogEx::CallSave(QStringLiteral(".bin"), QStringLiteral("BIN (*.bin)"), path), 0);
    EXPECT_EQ(path, QStringLiteral("/chosen/out.bin"));
    EXPECT_EQ(PathManager::GetInstance()->GetLastPath(), QStringLiteral("/chosen/"));
    ASSERT_EQ(TbxDialogSeam::Requests().size(), 1u);
    const Request &request = TbxDialogSeam::Requests().front();
    EXPECT_EQ(request.kind, TbxDialogSeam::SaveFileName);
    EXPECT_EQ(request.title, QStringLiteral("Export File"));
    // The proposed name is joined to the last folder: /last/ and out.bin.
    EXPECT_EQ(request.startPath, QStringLiteral("/last/out.bin"));
    EXPECT_EQ(request.filter, QStringLiteral("BIN (*.bin)"));

    TbxDialogSeam::SetResponder(answering(Answer()));
    path = QStringLiteral("out.bin");
    EXPECT_EQ(QFileDialogEx::CallSave(QString(), QString(), path), 0);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(PathManager::GetInstance()->GetLastPath(), QStringLiteral("/chosen/"));
}

// With an empty path the same method runs a FileDialog in save mode and returns 1 on acceptance,
// unlike the 0 of the test above.
TEST_F(QFileDialogExTest, SaveWithoutPathRunsSaveDialog)
{
    TbxDialogSeam::SetResponder(answering(accept({QStringLiteral("/out/new.bin")})));
    QString path;
    EXPECT_EQ(QFileDialogEx::CallSave(QStringLiteral(".bin"), QStringLiteral("BIN (*.bin)"), path), 1);
    EXPECT_EQ(path, QStringLiteral("/out/new.bin"));
    EXPECT_EQ(PathManager::GetInstance()->GetLastPath(), QStringLiteral("/out/"));
    ASSERT_EQ(TbxDialogSeam::Requests().size(), 1u);
    const Request &request = TbxDialogSeam::Requests().front();
    EXPECT_EQ(request.kind, TbxDialogSeam::FileDialog);
    EXPECT_EQ(request.acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(request.fileMode, QFileDialog::AnyFile);
    EXPECT_EQ(request.defaultSuffix, QStringLiteral(".bin"));
    EXPECT_EQ(request.startPath, QDir::homePath());
}

// A cancelled folder choice leaves the caller's folder alone, where the open and save calls clear
// their path.
TEST_F(QFileDialogExTest, PickFolderKeepsTheWholeFolder)
{
    TbxDialogSeam::SetResponder(answering(Answer()));
    QString folder = QStringLiteral("/kept");
    EXPECT_EQ(QFileDialogEx::CallPickFolder(folder), 0);
    EXPECT_EQ(folder, QStringLiteral("/kept"));
    // With nothing recorded the last path reads as ./ rather than as an empty string.
    EXPECT_EQ(PathManager::GetInstance()->GetLastPath(), QStringLiteral("./"));

    TbxDialogSeam::SetResponder(answering(accept({QStringLiteral("/data/raw")})));
    EXPECT_EQ(QFileDialogEx::CallPickFolder(folder), 1);
    EXPECT_EQ(folder, QStringLiteral("/data/raw"));
    // The chosen folder itself is recorded, with a slash at its end; treated like a file it would
    // have given /data/.
    EXPECT_EQ(PathManager::GetInstance()->GetLastPath(), QStringLiteral("/data/raw/"));
    ASSERT_EQ(TbxDialogSeam::Requests().size(), 1u);
    EXPECT_EQ(TbxDialogSeam::Requests().front().fileMode, QFileDialog::Directory);
}

// The seam settles the start path for both dialog kinds: an absolute path stays, a bare name is
// joined to the last folder, and an empty path, . or ./ gives the folder itself. The home folder
// stands in when no folder is recorded or the recorded one no longer exists.
TEST_F(QFileDialogExTest, FileDialogsStartBesideTheLastFileChosen)
{
    // A folder that really exists is needed here, since a recorded one that is missing falls back
    // to home.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir::cleanPath(dir.path());
    const QString home = QDir::homePath();
    struct Case {
        QString last; // the last folder recorded before the dialog
        QString start;
        QString expected;
    };
    const Case cases[] = {
        {QString(), QString(), home}, // nothing chosen yet
        {QString(), QStringLiteral("."), home},
        {QString(), QStringLiteral("name.txt"), home + QStringLiteral("/name.txt")},
        {folder + QLatin1Char('/'), QString(), folder},
        {folder + QLatin1Char('/'), QStringLiteral("./"), folder},
        {folder + QLatin1Char('/'), QStringLiteral("name.txt"), folder + QStringLiteral("/name.txt")},
        {folder + QLatin1Char('/'), QStringLiteral("/elsewhere/x.txt"), QStringLiteral("/elsewhere/x.txt")},
        {folder + QStringLiteral("/gone/"), QString(), home}, // a folder removed since
    };
    for (const TbxDialogSeam::Kind kind : {TbxDialogSeam::FileDialog, TbxDialogSeam::SaveFileName}) {
        for (const Case &c : cases) {
            PathManager::GetInstance()->SaveLastPath(c.last);
            TbxDialogSeam::SetResponder(answering(Answer()));
            Request request;
            request.kind = kind;
            request.startPath = c.start;
            TbxDialogSeam::Run(request);
            ASSERT_EQ(TbxDialogSeam::Requests().size(), 1u);
            EXPECT_EQ(TbxDialogSeam::Requests().front().startPath, c.expected) << c.last.toStdString() << " + "
                                                                                << c.start.toStdString();
        }
    }

    // A file chosen in any dialog of the seam makes its folder the next start.
    TbxDialogSeam::SetResponder(answering(accept({folder + QStringLiteral("/frame.raw")})));
    Request open;
    open.fileMode = QFileDialog::ExistingFile;
    TbxDialogSeam::Run(open);
    EXPECT_EQ(TbxDialogSeam::StartFolder(), folder);
    TbxDialogSeam::Run(open);
    EXPECT_EQ(TbxDialogSeam::Requests().back().startPath, folder);
}

// A saved name without a suffix takes the first extension of the filter the user chose, or of the
// first filter when the dialog reports none; a filter without an extension leaves it to the
// default suffix, given with or without its dot. So *.bmp *.jpg with .bin gives p.bmp, and All (*)
// with .bin gives x.bin. A name ending in a dot gets no second dot, and .profile counts as having
// a suffix.
TEST_F(QFileDialogExTest, ASavedNameWithoutSuffixGetsTheChosenFiltersExtension)
{
    struct Case {
        TbxDialogSeam::Kind kind;
        QFileDialog::AcceptMode mode;
        const char *filter;
        const char *suffix;
        const char *chosenFilter;
        const char *chosen;
        const char *saved;
    };
    const auto save = QFileDialog::AcceptSave;
    const auto file = TbxDialogSeam::FileDialog;
    const auto platform = TbxDialogSeam::SaveFileName;
    const Case cases[] = {
        {platform, save, "Text (*.txt);;CSV (*.csv)", "", "CSV (*.csv)", "/d/out", "/d/out.csv"},
        {platform, save, "Text (*.txt);;CSV (*.csv)", "", "", "/d/out", "/d/out.txt"}, // the first filter
        {platform, save, ".txt", "", "", "/d/gyro", "/d/gyro.txt"},                  // a bare extension
        {file, save, "Images (*.bmp *.jpg)", ".bin", "", "/d/p", "/d/p.bmp"},
        {file, save, "All (*)", ".bin", "", "/d/x", "/d/x.bin"}, // no extension in the filter: the suffix
        {file, save, "All (*)", "bin", "", "/d/x", "/d/x.bin"},
        {file, save, "All (*.*)", "", "", "/d/x", "/d/x"},
        {file, save, "", "", "", "/d/x", "/d/x"},
        {file, save, "Text (*.txt)", "", "", "/d/x.log", "/d/x.log"}, // a suffix of its own stays
        {file, save, "Text (*.txt)", "", "", "/d/x.", "/d/x.txt"},
        {file, save, "Text (*.txt)", "", "", "/d/.profile", "/d/.profile"},
        {file, QFileDialog::AcceptOpen, "Text (*.txt)", "", "", "/d/x", "/d/x"}, // open: the file as it is
    };
    for (const Case &c : cases) {
        Answer answer = accept({QString::fromLatin1(c.chosen)});
        answer.selectedFilter = QString::fromLatin1(c.chosenFilter);
        TbxDialogSeam::SetResponder(answering(answer));
        Request request;
        request.kind = c.kind;
        request.acceptMode = c.mode;
        request.filter = QString::fromLatin1(c.filter);
        request.defaultSuffix = QString::fromLatin1(c.suffix);
        const Answer given = TbxDialogSeam::Run(request);
        EXPECT_EQ(given.selected, QStringList{QString::fromLatin1(c.saved)}) << c.filter << " " << c.chosen;
    }

    // Through the helper's save dialog as well.
    TbxDialogSeam::SetResponder(answering(accept({QStringLiteral("/out/table")})));
    QString path;
    EXPECT_EQ(QFileDialogEx::CallSave(QStringLiteral(".xml"), QStringLiteral("Tbx Table Data File (*.xml)"), path), 1);
    EXPECT_EQ(path, QStringLiteral("/out/table.xml"));
}

TEST(TbxMessageBox, BoxesGoThroughTheSeam)
{
    struct Case {
        // The pointer type has no default arguments, so the calls through it pass all five values.
        QMessageBox::StandardButton (*show)(const QString &, const QString &, QMessageBox::StandardButtons,
                                            QMessageBox::StandardButton, QWidget *);
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {&TbxMessageBox::Information, QMessageBox::Information},
        {&TbxMessageBox::Warning, QMessageBox::Warning},
        {&TbxMessageBox::Error, QMessageBox::Critical},
        {&TbxMessageBox::Question, QMessageBox::Question},
    };
    // No is answered while Yes is the default button, so a method that returned the default would
    // be noticed.
    TbxDialogSeam::ScopedResponder responder([](const Request &) {
        Answer answer;
        answer.button = QMessageBox::No;
        return answer;
    });
    for (const Case &c : cases) {
        EXPECT_EQ(c.show(QStringLiteral("T"), QStringLiteral("text"), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::Yes, nullptr),
                  QMessageBox::No);
        const Request &request = TbxDialogSeam::Requests().back();
        EXPECT_EQ(request.kind, TbxDialogSeam::MessageBox);
        EXPECT_EQ(request.icon, c.icon);
        EXPECT_EQ(request.title, QStringLiteral("T"));
        EXPECT_EQ(request.text, QStringLiteral("text"));
        EXPECT_EQ(request.defaultButton, QMessageBox::Yes);
    }
    // The responder is set once for the whole loop, so the requests of the four boxes add up.
    EXPECT_EQ(TbxDialogSeam::Requests().size(), 4u);
    // Called by name, so that the declared default arguments apply.
    EXPECT_EQ(TbxMessageBox::Question(QStringLiteral("Q"), QStringLiteral("?")), QMessageBox::No);
    EXPECT_EQ(TbxDialogSeam::Requests().back().buttons, QMessageBox::Yes | QMessageBox::No);
}

} // namespace

namespace {

struct FilterCase {
    const char *filter;
    QStringList expected;
};

// The list form alternates descriptions and patterns, separated by | and closed by ||. Semicolons
// between patterns become spaces, and *.* becomes *, while a filter without any | keeps its *.*.
// Patterns in a description's brackets do not stand in for a missing pattern part: such a pair
// yields no filter.
TEST(QFileDialogExFilters, ListFormBecomesQtNameFilters)
{
    const FilterCase cases[] = {
        {"Text Files (*.txt)|*.txt||", {QStringLiteral("Text Files (*.txt)")}},
        {"C/C++ Header Files (*.h)|*.h|All files (*.*)|*.*||",
         {QStringLiteral("C/C++ Header Files (*.h)"), QStringLiteral("All files (*)")}},
        {"Image Files(*.bmp; *.jpg)|*.bmp;*.jpg||", {QStringLiteral("Image Files (*.bmp *.jpg)")}},
        // The first "||" ends the list: a doubled separator leaves a description without patterns.
        {"Image Files(*.bmp; *.jpg)||*.bmp;*.jpg||All files (*.*)||*.*||", {}},
        // Without the closing "||" the pairs still count; a lone description is dropped.
        {"RAW (*.raw)|*.raw|Rest", {QStringLiteral("RAW (*.raw)")}},
        {"Plain|*.p; *.q||", {QStringLiteral("Plain (*.p *.q)")}},
        // Qt's own form is taken whole.
        {"Binary Files (*.bin);;All Files (*.*)", {QStringLiteral("Binary Files (*.bin);;All Files (*.*)")}},
        {"", {}},
    };
    for (const FilterCase &c : cases) {
        const QString filter = QString::fromLatin1(c.filter);
        EXPECT_EQ(QFileDialogEx::NameFilterList(filter), c.expected) << c.filter;
    }
    // NameFilters joins the same list with ;; into the single string that a Request carries.
    EXPECT_EQ(QFileDialogEx::NameFilters(QStringLiteral("A (*.a)|*.a|B|*.b;*.c||")),
              QStringLiteral("A (*.a);;B (*.b *.c)"));
    EXPECT_EQ(QFileDialogEx::NameFilters(QStringLiteral("Data Files (*.txt)")), QStringLiteral("Data Files (*.txt)"));
}

// Three routes lead to a dialog: open, save with a proposed name and save with an empty path. Each
// must hand over the converted filter, and the requests are compared in the order of the calls.
TEST(QFileDialogExFilters, DialogsReceiveTheQtForm)
{
    TbxDialogSeam::ScopedResponder responder(answering(Answer()));
    QString path;
    QFileDialogEx::CallOpen(QStringLiteral(".h"), QStringLiteral("C/C++ Header Files (*.h)|*.h|All files (*.*)|*.*||"),
                            path, QFileDialog::ExistingFile);
    path = QStringLiteral("out.h");
    QFileDialogEx::CallSave(QStringLiteral(".h"), QStringLiteral("Text Files (*.txt)|*.txt||"), path);
    path.clear();
    QFileDialogEx::CallSave(QStringLiteral(".h"), QStringLiteral("Text Files (*.txt)|*.txt||"), path);
    ASSERT_EQ(TbxDialogSeam::Requests().size(), 3u);
    EXPECT_EQ(TbxDialogSeam::Requests()[0].filter, QStringLiteral("C/C++ Header Files (*.h);;All files (*)"));
    EXPECT_EQ(TbxDialogSeam::Requests()[1].filter, QStringLiteral("Text Files (*.txt)"));
    EXPECT_EQ(TbxDialogSeam::Requests()[2].filter, QStringLiteral("Text Files (*.txt)"));
}

} // namespace
