/*
 * Checks palette handling from text file to register items: parsing and refusal, the list of
 * loaded palettes, the colour of an entry, and the view that lists, applies and deletes palettes.
 * PaletteText and Ramp build contents whose values follow from their position, PaletteFile writes
 * them to the temporary directory, and LoadCaPage supplies the Y, U and V items the view fills.
 * The palettes sit in one manager instance shared by tests and views, so the fixture empties it
 * around each test. Dialog answers must be in place before the call that opens the dialog.
 */
#include "ParamViewFixture.h"

#include "paramviews/TbxCACPView.h"
#include "paramviews/TbxPalettesManager.h"

#include <QListWidget>
#include <QPushButton>

using namespace special_fixture;

namespace {

// A palette file: the header lines, then numbers (comma-separated, perLine a line).
QByteArray PaletteText(const std::vector<int> &numbers, const QByteArray &name = "warm", int perLine = 12,
                       const QByteArray &extraHeader = QByteArray())
{
    // extraHeader is inserted as it stands, so it must bring its own line end, as "version=1\n"
    // does.
    QByteArray text = "[version]\r\n" + extraHeader + "name=" + name + "\r\n[palette]\r\n";
    for (size_t i = 0; i < numbers.size(); ++i) {
        text += QByteArray::number(numbers[i]);
        // The last number gets a separator too, so the text ends in a comma. With perLine 12 the
        // break follows numbers 11, 23 and so on, counted from 0; with perLine 768 a full palette
        // stays on one line.
        text += (i + 1) % size_t(perLine) == 0 ? ",\n" : ", ";
    }
    return text;
}

// Gives 0, 7, 14, 21, 28, 35 and so on, wrapping at 256: number 37 is 259 % 256 = 3. As 7 and 256
// share no factor, a value returns only after 256 numbers, which makes a shifted or swapped entry
// show up in the checks.
std::vector<int> Ramp(int count)
{
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back((i * 7) % 256);
    return numbers;
}

class PaletteTest : public SpecialTable
{
protected:
    void SetUp() override
    {
        SpecialTable::SetUp();
        TbxPalettesManager::GetInstance().Clear();
    }

    void TearDown() override
    {
        // Palettes left by a test would otherwise shift the counts and indexes seen by the next
        // one, since the manager outlives the fixture.
        TbxPalettesManager::GetInstance().Clear();
        SpecialTable::TearDown();
    }

    // A CA page of the platform whose palette keys name Y, U and V items.
    TbxRegPage *LoadCaPage(const QString &platform, const QString &y = QStringLiteral("au8Y"))
    {
        FixtureTable table = Structures(QStringLiteral("KV530"), platform);
        // The same three items stand under two spellings of the keys, and both Y keys take the
        // parameter y. A test can thus swap in a Y item of another length, such as au8Short with
        // 255 values, while U and V keep 256.
        table.Page({QStringLiteral("CA"), QStringLiteral("CA"), {QStringLiteral("CURVES_S")},
                    {{"CPLutY", y}, {"CPLutU", "au8U"}, {"CPLutV", "au8V"},
                     {"cp_lut_y", y}, {"cp_lut_u", "au8U"}, {"cp_lut_v", "au8V"}}});
        Load(table);
        return Page(QStringLiteral("CA"));
    }

    // A name used twice overwrites the earlier file. The write is checked with EXPECT because
    // ASSERT cannot be used in a function that returns a value, so a path comes back even after a
    // failed write.
    QString PaletteFile(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteFile(path, text));
        return path;
    }
};

// Answers the multi-file dialog with files.
TbxDialogSeam::Responder ChooseFiles(const QStringList &files, std::vector<TbxDialogSeam::Request> &requests)
{
    // The file list is copied into the responder but requests is held by reference, so that vector
    // must outlive the responder. Requests of other kinds are recorded as well and answered with
    // Ok, which lets a test read the error boxes afterwards.
    return [files, &requests](const TbxDialogSeam::Request &request) {
        requests.push_back(request);
        TbxDialogSeam::Answer answer;
        if (request.kind == TbxDialogSeam::FileDialog) {
            answer.accepted = true;
            answer.selected = files;
        } else {
            answer.button = QMessageBox::Ok;
        }
        return answer;
    };
}

} // namespace

TEST_F(PaletteTest, FilesAreReadOrRefusedWithTheirError)
{
    // One value below and one above the byte range: the file still loads, and entry 0 becomes (0,
    // 255, 14) instead of (-5, 300, 14).
    std::vector<int> clamped = Ramp(768);
    clamped[0] = -5;
    clamped[1] = 300;
    const struct {
        const char *what;
        QByteArray text;
        QString error;
    } cases[] = {
        {"768 numbers", PaletteText(Ramp(768)), QString()},
        {"clamped values", PaletteText(clamped), QString()},
        {"all on one line", PaletteText(Ramp(768), "one_line", 768), QString()},
        {"767 numbers", PaletteText(Ramp(767)), QStringLiteral("The file data count error.")},
        {"769 numbers", PaletteText(Ramp(769)), QStringLiteral("The file data count error.")},
        {"hyphenated name", PaletteText(Ramp(768), "warm-1"), QStringLiteral("The file format error.")},
        {"version line", PaletteText(Ramp(768), "warm", 12, "version=1\n"), QStringLiteral("The file format error.")},
        {"no numbers", QByteArray("[version]\nname=a\n[palette]\n"), QStringLiteral("The file format error.")},
        {"empty file", QByteArray(), QStringLiteral("The file format error.")},
    };
    TbxPalettesManager &manager = TbxPalettesManager::GetInstance();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The count is taken anew for each case, because accepted palettes stay in the manager; a
        // refused file must leave it unchanged.
        const int before = manager.GetCount();
        QString error;
        const QString path = PaletteFile(QStringLiteral("p.pal"), c.text);
        const bool loaded = manager.LoadPaletteFile(path, error);
        // An empty expected error stands for a file that loads.
        EXPECT_EQ(loaded, c.error.isEmpty());
        EXPECT_EQ(error, c.error.isEmpty() ? c.error : c.error + QStringLiteral("\nFile: ") + path);
        EXPECT_EQ(manager.GetCount(), before + (loaded ? 1 : 0));
    }
    // A value that is no whole number refuses the file, naming the value.
    for (const char *text : {"abc", "nan", "inf", "1e999", "12abc", "0x", "1.5", "99999999999"}) {
        SCOPED_TRACE(text);
        QByteArray bad = PaletteText(Ramp(768));
        // This replaces all matches, not just number 4: the ramp repeats after 256 numbers, so
        // number 260 changes too. At number 516 a line break follows the 21, so that 28 stays.
        bad.replace("21, 28", QByteArray("21, ") + text);
        QString error;
        const QString path = PaletteFile(QStringLiteral("bad.pal"), bad);
        EXPECT_FALSE(manager.LoadPaletteFile(path, error));
        EXPECT_EQ(error, QStringLiteral("The file format error. The palette value \"%1\" is not a whole number.\nFile: %2")
                             .arg(QLatin1String(text), path));
        EXPECT_EQ(manager.GetCount(), 3);
    }
    // Three of the cases above load, in the order plain, clamped, one line. The test stops here on
    // another count, since the next lines dereference palettes 0 to 2.
    ASSERT_EQ(manager.GetCount(), 3);
    EXPECT_EQ(manager.GetPalette(0)->name, QStringLiteral("warm"));
    // Consecutive triples form the entries, so entry 1 holds numbers 3, 4 and 5 of the ramp: 21,
    // 28 and 35.
    EXPECT_EQ(manager.GetPalette(0)->entries[1], (std::array<int, 3>{21, 28, 35}));
    EXPECT_EQ(manager.GetPalette(1)->entries[0], (std::array<int, 3>{0, 255, 14}));
    EXPECT_EQ(manager.GetPalette(2)->name, QStringLiteral("one_line"));
    EXPECT_EQ(manager.GetPalette(-1), nullptr);
    EXPECT_EQ(manager.GetPalette(3), nullptr);

    QString error;
    EXPECT_FALSE(manager.LoadPaletteFile(dir.filePath(QStringLiteral("missing.pal")), error));
    // A file that cannot be opened has its path inside the message, without the "File:" line that
    // the parse errors carry.
    EXPECT_EQ(error, QStringLiteral("Failed to open file '%1'!").arg(dir.filePath(QStringLiteral("missing.pal"))));

    // Numbers separated by blanks only run together into one.
    std::vector<int> numbers = Ramp(768);
    QByteArray spaced = PaletteText(numbers);
    // The pattern also matches inside "137, 144", so several pairs merge. The total falls below
    // 768, and the count error is expected rather than the one for a bad value.
    spaced.replace("7, 14", "7 14");
    const QString spacedPath = PaletteFile(QStringLiteral("s.pal"), spaced);
    EXPECT_FALSE(manager.LoadPaletteFile(spacedPath, error));
    EXPECT_EQ(error, QStringLiteral("The file data count error.\nFile: ") + spacedPath);

    // Indexes outside the list are ignored, so of these three calls just the last one takes the
    // count from 3 to 2.
    manager.RemovePalette(7);
    manager.RemovePalette(-1);
    manager.RemovePalette(0);
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.GetPalette(0)->entries[0][0], 0);
}

TEST_F(PaletteTest, WriteProtectedPaletteLoads)
{
    const QString path = PaletteFile(QStringLiteral("locked.pal"), PaletteText(Ramp(768)));
    // With read permission alone, the load succeeds only if the file is opened without asking for
    // write access.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    QString error;
    EXPECT_TRUE(TbxPalettesManager::GetInstance().LoadPaletteFile(path, error)) << error.toStdString();
}

TEST_F(PaletteTest, DeletePalettesReleasesEachPaletteOnce)
{
    TbxPaletteList empty;
    DeletePalettes(empty);
    EXPECT_TRUE(empty.empty());

    // Three null slots: deleting must cope with them and keep the length of the list.
    TbxPaletteList nulls(3);
    DeletePalettes(nulls);
    EXPECT_EQ(nulls.size(), 3u);

    TbxPaletteList list;
    list.push_back(std::make_unique<TbxPalette>());
    list.push_back(nullptr);
    list.push_back(std::make_unique<TbxPalette>());
    DeletePalettes(list);
    // The second call meets slots that are already null. Deleting empties the slots but does not
    // shrink the list, so indexes into it stay in range.
    DeletePalettes(list);
    ASSERT_EQ(list.size(), 3u);
    for (const auto &palette : list)
        EXPECT_EQ(palette, nullptr);
}

TEST_F(PaletteTest, EntryColours)
{
    // A channel outside 0 to 255 yields an invalid QColor instead of a clamped one, so callers
    // have to test isValid().
    EXPECT_FALSE(TbxCACPView::EntryColor(0, 128, 0).isValid()) << "R is -197";
    EXPECT_EQ(TbxCACPView::EntryColor(128, 128, 128), QColor(128, 128, 128));
    // U and V count from the neutral 128, where a colour is plain grey. Here U is 10 above,
    // lifting blue from 100 to 118, and V is 10 below, lowering red to 84.
    EXPECT_EQ(TbxCACPView::EntryColor(100, 138, 118), QColor(84, 102, 118));
    EXPECT_FALSE(TbxCACPView::EntryColor(255, 255, 255).isValid());
}

TEST_F(PaletteTest, BrowseAppliesTheLastPaletteAndStopsAtABadFile)
{
    TbxRegPage *page = LoadCaPage(QStringLiteral("V8"));
    TbxCACPView view;
    ASSERT_TRUE(view.SetRegPage(page));
    view.InitConnections();
    // Row 0 is a header, so the palette with index n appears in row n + 1.
    ASSERT_EQ(view.GetList()->count(), 1);
    EXPECT_EQ(view.GetList()->item(0)->text(), QStringLiteral("                ColorPalette"));

    std::vector<int> second = Ramp(768);
    std::reverse(second.begin(), second.end());
    const QString good = PaletteFile(QStringLiteral("a.pal"), PaletteText(Ramp(768), "first"));
    const QString bad = PaletteFile(QStringLiteral("b.pal"), PaletteText(Ramp(10), "bad"));
    const QString other = PaletteFile(QStringLiteral("c.pal"), PaletteText(second, "second"));

    std::vector<TbxDialogSeam::Request> requests;
    {
        TbxDialogSeam::ScopedResponder answer(ChooseFiles({good, bad, other}, requests));
        view.findChild<QPushButton *>(QStringLiteral("btnBrowse"))->click();
    }
    // One request is the file dialog and the other the error box for the bad file. Loading stops
    // there, so the third file is not read, and au8Y keeps its 0 because nothing was applied.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].text, QStringLiteral("The file data count error.\nFile: ") + bad);
    EXPECT_EQ(TbxPalettesManager::GetInstance().GetCount(), 1) << "the first stays";
    EXPECT_EQ(view.GetList()->count(), 1) << "and is not listed yet";
    EXPECT_EQ(Item(QStringLiteral("CA"), QStringLiteral("au8Y"))->GetValue(1), 0);

    requests.clear();
    {
        TbxDialogSeam::ScopedResponder answer(ChooseFiles({other}, requests));
        view.findChild<QPushButton *>(QStringLiteral("btnBrowse"))->click();
    }
    // The header, the palette kept from the failed browse and the new one. The newly loaded
    // palette, index 1, is selected and written to the items.
    ASSERT_EQ(view.GetList()->count(), 3);
    EXPECT_EQ(view.GetList()->item(2)->text(), QStringLiteral("second"));
    EXPECT_TRUE(view.GetList()->item(2)->isSelected());
    // Entry 0 of the second palette is (Y, U, V) = numbers 767, 766, 765 of the ramp.
    EXPECT_EQ(Item(QStringLiteral("CA"), QStringLiteral("au8Y"))->GetValue(0), (767 * 7) % 256);
    // The reversed ramp makes this 5355 % 256 = 235, while Y above is 5369 % 256 = 249.
    EXPECT_EQ(Item(QStringLiteral("CA"), QStringLiteral("au8V"))->GetValue(0), (765 * 7) % 256);
    EXPECT_EQ(view.GetColors().size(), 256u);

    // Clicking the header does nothing; the first palette row applies it.
    emit view.GetList()->itemClicked(view.GetList()->item(0));
    EXPECT_EQ(Item(QStringLiteral("CA"), QStringLiteral("au8Y"))->GetValue(0), (767 * 7) % 256);
    emit view.GetList()->itemClicked(view.GetList()->item(1));
    // Row 1 is palette 0, whose entry 1 starts with number 3 of the ramp, 3 * 7 = 21.
    EXPECT_EQ(Item(QStringLiteral("CA"), QStringLiteral("au8Y"))->GetValue(1), 21);
}

TEST_F(PaletteTest, DeleteAndRefusals)
{
    TbxRegPage *page = LoadCaPage(QStringLiteral("V8"));
    auto view = std::make_unique<TbxCACPView>();
    ASSERT_TRUE(view->SetRegPage(page));
    view->InitConnections();
    {
        DialogScript script;
        // With no palette loaded, deleting ends in this message.
        script.Box(QStringLiteral("No raw file is selected."), QMessageBox::Ok);
        view->OnBnClickedButtonDeletePalette();
        EXPECT_TRUE(script.Done());
    }
    QString error;
    ASSERT_TRUE(TbxPalettesManager::GetInstance().LoadPaletteFile(
        PaletteFile(QStringLiteral("a.pal"), PaletteText(Ramp(768))), error));
    // The palette was loaded straight through the manager, so the view has to be told to list and
    // apply it, steps that browsing does by itself.
    view->RefreshPaletteList();
    view->ApplyPalette(0);
    const double y1 = Item(QStringLiteral("CA"), QStringLiteral("au8Y"))->GetValue(1);
    view->OnBnClickedButtonDeletePalette();
    EXPECT_EQ(TbxPalettesManager::GetInstance().GetCount(), 0);
    EXPECT_EQ(view->GetList()->count(), 1);
    // Deleting resets the view's 256 colours to white but does not undo the write to the
    // registers: au8Y still holds 21 at index 1.
    EXPECT_EQ(view->GetColors(), std::vector<QColor>(256, QColor(Qt::white)));
    EXPECT_EQ(Item(QStringLiteral("CA"), QStringLiteral("au8Y"))->GetValue(1), y1) << "the items keep their values";

    // Closing a view empties the shared manager.
    ASSERT_TRUE(TbxPalettesManager::GetInstance().LoadPaletteFile(
        PaletteFile(QStringLiteral("a.pal"), PaletteText(Ramp(768))), error));
    view.reset();
    EXPECT_EQ(TbxPalettesManager::GetInstance().GetCount(), 0);

    // A Y item of another size refuses to browse; platform 2 has no keys at all.
    TbxRegPage *shortPage = LoadCaPage(QStringLiteral("V8"), QStringLiteral("au8Short"));
    TbxCACPView shortView;
    ASSERT_TRUE(shortView.SetRegPage(shortPage));
    {
        DialogScript script;
        // The script expects this box alone: the item lengths are checked before a file dialog
        // opens. SetRegPage accepts the page all the same, so the refusal comes at browsing.
        script.Box(QStringLiteral("Y/U/V count is not 256,or Y/U/V not existed !"), QMessageBox::Ok);
        shortView.OnBnClickedButtonBrowsePalettes();
        EXPECT_TRUE(script.Done());
    }
    TbxRegPage *serial = LoadCaPage(QStringLiteral("UD"));
    TbxCACPView serialView;
    ASSERT_TRUE(serialView.SetRegPage(serial));
    {
        DialogScript script;
        // The page has the same entries with a 256-value Y item; the platform alone leads to this
        // shorter message.
        script.Box(QStringLiteral("Y/U/V count is not 256"), QMessageBox::Ok);
        serialView.OnBnClickedButtonBrowsePalettes();
        EXPECT_TRUE(script.Done());
    }
}
