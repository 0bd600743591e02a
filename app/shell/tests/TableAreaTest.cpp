// The table tree, its search and "Export All".

#include "FullDisk.h"
#include "ShellTestSupport.h"

#include "shell/TbxTableArea.h"

#include "shared/TbxTableIcons.h"

#include "model/TbxRegGroup.h"

#include "ui_TbxTableArea.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

namespace {

// Runs the table tree, the keyword search and "Export All" on a real tool with the sample template
// open. The tests call the area's handlers directly: Search() fills the edit field and runs the
// search, the hits gather in area->results, and Hits() turns them into strings whose order is
// compared too. Message boxes and file choosers open inside those calls, so a DialogScript holding
// the answers has to exist before the handler runs. Tests that need a different table close the
// open one, then open theirs through the session.
const QString kNoMatch = QStringLiteral("No matched items are found.");
const QString kWrapped = QStringLiteral("reached the end of the result list");

class TableAreaTest : public ShellFixture
{
protected:
    // The base set-up comes first because it provides the tool that the area is read from. The
    // pointer is taken once and stays in use after tests close and reopen tables, so the area has
    // to outlive the table it shows.
    void SetUp() override
    {
        ShellFixture::SetUp();
        OpenTemplate();
        area = tool->tableArea;
    }

    // Takes the direct children only, in display order, so a comparison also checks their order.
    // The entry must not be null; an entry without children gives an empty list.
    QStringList ChildTexts(QTreeWidgetItem *entry) const
    {
        QStringList texts;
        for (int i = 0; i < entry->childCount(); ++i)
            texts.append(entry->child(i)->text(0));
        return texts;
    }

    // Hits as "kind:name[@location]".
    QStringList Hits() const
    {
        QStringList hits;
        // A hit pairs the model object with a location, which is empty unless the hit is a curve
        // of a page. An object of none of the three types leaves the text without a kind and so
        // fails the comparison.
        for (const auto &hit : area->results) {
            QString text;
            if (auto *page = qobject_cast<TbxRegPage *>(hit.first))
                text = QStringLiteral("page:") + page->GetID();
            else if (auto *group = qobject_cast<TbxRegGroup *>(hit.first))
                text = QStringLiteral("group:") + group->GetName();
            else if (auto *item = qobject_cast<TbxRegItem *>(hit.first))
                text = QStringLiteral("item:") + item->GetName();
            // A curve hit on the Gamma page with location "1,0" becomes "page:Gamma@1,0", while
            // the hit on the page's own name stays "page:Gamma".
            if (!hit.second.isEmpty())
                text += QLatin1Char('@') + hit.second;
            hits.append(text);
        }
        return hits;
    }

    // Changing the text marks the old results as stale, so the button press gathers new ones.
    // Pressing the button again with the text unchanged steps to the next hit instead.
    void Search(const QString &keyword)
    {
        area->ui->editSearch->setText(keyword);
        area->OnBnClickedButtonSearch();
    }

    TbxTableArea *area = nullptr;
};

TEST_F(TableAreaTest, TreeListsPagesGroupsAndRegisters)
{
    // A null root would crash the lines below, so the test stops here.
    ASSERT_NE(area->root, nullptr);
    EXPECT_EQ(area->root->text(0), QStringLiteral("KV530 (1.0)"));
    EXPECT_TRUE(area->root->isExpanded());
    // The "EmptyTemplate" page is not listed; "3DNR X" is.
    EXPECT_EQ(ChildTexts(area->root),
              (QStringList{"Top", "Pub Attr", "Exposure Attr", "WB Attr", "Sensor Registers", "Gamma", "3DNR X", "BNR",
                           "CA", "DRC", "3DNR", "3DNR Data", "Bayer Sharpen", "CCM", "CLUT", "RGBIR", "CAC",
                           "MeshShading", "RadialShading", "VI LDC", "StatisticsConfig", "WB Info"}));

    // The child indexes follow the list above: 1 is "Pub Attr", 4 "Sensor Registers", 5 "Gamma"
    // and 6 "3DNR X".
    QTreeWidgetItem *pub = area->root->child(1);
    EXPECT_EQ(ChildTexts(pub), QStringList{QStringLiteral("Public Attributes")});
    // A hidden register is listed in the tree.
    EXPECT_TRUE(ChildTexts(pub->child(0)).contains(QStringLiteral("u16Reserved")));
    // The entry leads back to the very page object the manager holds, not to an equal copy.
    EXPECT_EQ(TbxTableArea::EntryObject(pub), TbxDebugManager::getInstance()->QueryPage(QStringLiteral("Pub Attr")));
    EXPECT_EQ(ChildTexts(area->root->child(4)), (QStringList{"AE Registers", "Black Level Registers"}));
    // Pages other than classic ones carry no group entries.
    EXPECT_EQ(area->root->child(5)->childCount(), 0);
    EXPECT_EQ(area->root->child(6)->childCount(), 0);
}

TEST_F(TableAreaTest, IconNumbersOutsideTheTableTakeTheDefaultIcon)
{
    for (int number = 0; number < TBX_TABLE_ICON_COUNT; ++number)
        EXPECT_EQ(TbxTableArea::IconPath(number), TBX_TABLE_ICONS[number]);
    // -1 and TBX_TABLE_ICON_COUNT are the first numbers outside on either side. The fallback is
    // entry 1 of the table, not entry 0.
    for (int number : {-1, TBX_TABLE_ICON_COUNT, 99})
        EXPECT_EQ(TbxTableArea::IconPath(number), TBX_TABLE_ICONS[1]) << number;
}

TEST_F(TableAreaTest, SearchFindsPageCurveGroupAndItemInOrderAndWraps)
{
    DialogScript script;
    // The upper-case keyword shows that case is ignored. Hits come as the page, its curve, the
    // group, then the register.
    Search(QStringLiteral("GAMMA"));
    EXPECT_EQ(Hits(), (QStringList{"page:Gamma", "page:Gamma@1,0", "group:Gamma", "item:au16GammaTable"}));
    EXPECT_EQ(area->current, 0u);
    EXPECT_EQ(tool->session.currentPage->GetID(), QStringLiteral("Gamma"));

    // With four hits and the first one current, three more presses step through 1 and 2 to 3, the
    // last, without a message.
    area->OnBnClickedButtonSearch();
    area->OnBnClickedButtonSearch();
    area->OnBnClickedButtonSearch();
    EXPECT_EQ(area->current, 3u);
    EXPECT_TRUE(Item(QStringLiteral("Gamma"), QStringLiteral("ISP_GAMMA_ATTR_S"), QStringLiteral("au16GammaTable"))
                    ->IsSelected());
    EXPECT_EQ(script.Requests().size(), 0u);

    // The box opens inside the next press, so its answer is scripted first. That press goes from
    // hit 3 back to hit 0.
    script.Box(kWrapped, QMessageBox::Ok);
    area->OnBnClickedButtonSearch();
    EXPECT_EQ(area->current, 0u);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Requests().front().title, QStringLiteral("Warning"));

    // A new keyword starts from the first hit again.
    area->ui->editSearch->setText(QStringLiteral("gamm"));
    // Editing only marks the results; the new search waits for the next press.
    EXPECT_TRUE(area->stale);
    area->OnBnClickedButtonSearch();
    EXPECT_EQ(area->current, 0u);
    EXPECT_EQ(Hits().size(), 4);
}

TEST_F(TableAreaTest, CurveHitsFollowTheCountsPerTabAndTheParamsSwitch)
{
    QFile source(TemplatePath());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();
    const QByteArray gammaParams = "<PARAM KEY=\"Curve_num\" VALUE=\"1\"/>";
    // The edit below relies on finding this exact text; without it the position would be -1.
    ASSERT_TRUE(original.contains(gammaParams));

    // Tab 2 announces a huge count; only the names that exist are looked at. Curve 1.3 lies beyond its tab's count.
    QByteArray curves = "<PARAM KEY=\"Curve_num\" VALUE=\"2,3,2000000000\"/>";
    for (const char *key : {"0.0", "0.1", "1.0", "1.1", "1.2", "1.3", "2.7"})
        curves += QByteArray("<PARAM KEY=\"Curve_name") + key + "\" VALUE=\"Knee zed\"/>";
    // Without "params" the tab number in a location is one higher than in the key: Curve_name2.7
    // gives "3,7". With "params" it is the key's own number, "2,7". The curve number is the same
    // in both.
    const struct {
        const char *extra;
        QStringList hits;
    } cases[] = {
        {"", {"page:Gamma@1,0", "page:Gamma@1,1", "page:Gamma@2,0", "page:Gamma@2,1", "page:Gamma@2,2",
              "page:Gamma@3,7"}},
        {"<PARAM KEY=\"params\" VALUE=\"x\"/>",
         {"page:Gamma@0,0", "page:Gamma@0,1", "page:Gamma@1,0", "page:Gamma@1,1", "page:Gamma@1,2",
          "page:Gamma@2,7"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extra);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("curves.xml"));
        QFile table(path);
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        // Only the Gamma page's count is replaced.
        QByteArray edited = original;
        const int gamma = edited.indexOf("<FUNCTION ID=\"Gamma\"");
        edited.replace(edited.indexOf(gammaParams, gamma), gammaParams.size(), curves + c.extra);
        table.write(edited);
        // Closing flushes the buffered bytes, so that OpenTable reads the whole file.
        table.close();

        tool->session.CloseTable();
        DialogScript script;
        ASSERT_TRUE(tool->session.OpenTable(path, false));
        // The field still holds "ZED" from the pass before, and QLineEdit reports no change when
        // it is given the text it already has. Clearing it makes the keyword count as new.
        area->ui->editSearch->clear();
        Search(QStringLiteral("ZED"));
        EXPECT_EQ(Hits(), c.hits);
    }
}

TEST_F(TableAreaTest, ItemHitShowsItsPageAndSelectsIt)
{
    DialogScript script;
    // The keyword matches inside names as well, which is why the au16RGain tables are found.
    Search(QStringLiteral("u16rgain"));
    // The first hit is the white balance gain; the radial shading tables' gains follow, then the
    // white balance information's gain.
    EXPECT_EQ(Hits(), (QStringList{"item:u16RGain", "item:astRLscGainLut[0].au16RGain",
                                   "item:astRLscGainLut[1].au16RGain", "item:u16Rgain"}));
    TbxRegItem *item = Item(QStringLiteral("WB Attr"), QStringLiteral("ISP_WB_ATTR_S"), QStringLiteral("u16RGain"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsSelected());
    EXPECT_EQ(tool->session.currentPage->GetID(), QStringLiteral("WB Attr"));
    // The tree follows the hit: its current entry now stands for the register.
    EXPECT_EQ(TbxTableArea::EntryObject(area->ui->tableArea->currentItem()), item);
}

TEST_F(TableAreaTest, HiddenRegistersSkippedPagesAndUnknownWordsFindNothing)
{
    // Each word fails for its own reason: "reserved" matches a hidden register, "3dnr x" is a page
    // the tree lists but the search skips, "import_addr" is a page parameter, and the last one
    // occurs nowhere.
    for (const char *keyword : {"reserved", "3dnr x", "import_addr", "nothing here"}) {
        DialogScript script;
        script.Box(kNoMatch, QMessageBox::Ok);
        Search(QLatin1String(keyword));
        EXPECT_TRUE(script.Done()) << keyword;
        EXPECT_TRUE(area->results.empty()) << keyword;
        // The empty result stays stale, so the next press searches again instead of stepping
        // through an empty list.
        EXPECT_TRUE(area->stale) << keyword;
    }
}

TEST_F(TableAreaTest, ClickingEntriesOpensPagesAndSelectsGroups)
{
    DialogScript none;
    // A click on the table's own entry brings up "Top", the first page in the list.
    area->OnTvnSelchangedTreeTable(area->root, 0);
    EXPECT_EQ(tool->session.currentPage->GetID(), QStringLiteral("Top"));

    QTreeWidgetItem *exposure = area->root->child(2);
    area->OnTvnSelchangedTreeTable(exposure, 0);
    EXPECT_EQ(tool->session.currentPage->GetID(), QStringLiteral("Exposure Attr"));

    QTreeWidgetItem *group = exposure->child(0);
    // Selecting a group selects its registers too, which the loop below checks one by one.
    area->OnTvnSelchangedTreeTable(group, 0);
    auto *regGroup = qobject_cast<TbxRegGroup *>(TbxTableArea::EntryObject(group));
    ASSERT_NE(regGroup, nullptr);
    EXPECT_TRUE(regGroup->IsSelected());
    for (TbxRegItem *item : regGroup->GetItems())
        EXPECT_TRUE(item->IsSelected());
    EXPECT_TRUE(area->ui->tableArea->isEnabled());
    EXPECT_EQ(none.Requests().size(), 0u);
}

TEST_F(TableAreaTest, ExportAllWritesTheExportedStructures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.h"));
    // The template as a data file, so that its saved values are in the initialisers.
    tool->session.CloseTable();
    window->templateFolder = QStringLiteral(SHELL_TEMPLATES_DIR "/KV530");
    DialogScript script;
    // The second argument opens the file as a data file; the other tests pass false.
    ASSERT_TRUE(tool->session.OpenTable(TemplatePath(), true));
    script.File(path);
    area->OnExportAll();
    EXPECT_TRUE(script.Done());
    // The file chooser is the only dialog: a successful export shows no message.
    ASSERT_EQ(script.Requests().size(), 1u);
    EXPECT_TRUE(script.Requests().front().startPath.contains(QStringLiteral("Tbx_Struct_")));

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QFile golden(TestDataPath(QStringLiteral("export_all.h")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Both files are read without text translation, so line endings have to match as well.
    EXPECT_EQ(written.readAll(), golden.readAll());
}

TEST_F(TableAreaTest, ExportToAnUnwritablePathReportsIt)
{
    QTemporaryDir dir;
    // The folder "missing" does not exist, so the file cannot be created although the path itself
    // is well formed.
    const QString path = dir.filePath(QStringLiteral("missing/all.h"));
    DialogScript script;
    script.File(path).Box(QStringLiteral("Open file error: ") + path, QMessageBox::Ok);
    area->OnExportAll();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Requests().back().title, QStringLiteral("Error"));
}

TEST_F(TableAreaTest, ExportOnAFullDiskReportsItAndKeepsTheOldFile)
{
    tool->session.CloseTable();
    window->templateFolder = QStringLiteral(SHELL_TEMPLATES_DIR "/KV530");
    DialogScript script;
    ASSERT_TRUE(tool->session.OpenTable(TemplatePath(), true));
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    // The old file is placed before the disk is filled, since there is no room for it afterwards.
    const QString path = disk.Place(QStringLiteral("all.h"), "seventeen bytes..");
    ASSERT_TRUE(disk.Fill());
    script.File(path).Box(QStringLiteral("Write file error: ") + path, QMessageBox::Ok);
    area->OnExportAll();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(disk.Read(QStringLiteral("all.h")), QByteArray("seventeen bytes.."));
    // The single entry shows that the failed export left no partial file beside the old one.
    EXPECT_EQ(disk.Entries(), QStringList{QStringLiteral("all.h")});
}

TEST_F(TableAreaTest, RestoreClearsTheKeywordAndCollapsesTheTree)
{
    DialogScript script;
    Search(QStringLiteral("u16rgain"));
    area->OnBnClickedButtonRestore();
    EXPECT_TRUE(area->ui->editSearch->text().isEmpty());
    EXPECT_TRUE(area->stale);
    // The root stays open so that the pages remain in view; only the entries below it collapse.
    EXPECT_TRUE(area->root->isExpanded());
    for (int i = 0; i < area->root->childCount(); ++i)
        EXPECT_FALSE(area->root->child(i)->isExpanded());

    tool->session.CloseTable();
    EXPECT_EQ(area->ui->tableArea->topLevelItemCount(), 0);
    // Closing the table resets the root to null, so it must not be used until another table is
    // open.
    EXPECT_EQ(area->root, nullptr);
}

} // namespace
