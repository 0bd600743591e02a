// The table's whole life as an engineer goes through it: a new table from the sample
// template, edits on classic and layout pages with undo and redo, save, close, reopen,
// saved values into a fresh template, the older data files and the C header export.

#include "ShellTestSupport.h"

#include "ngview/TbxRegPageLayoutNG.h"
#include "ngview/TbxRegUIModelPageNG.h"
#include "ngview/TbxRegViewNG.h"
#include "regview/TbxValueEditCycle.h"
#include "shell/TbxTableArea.h"
#include "shell/TbxTuningSession.h"

#include "model/TbxRegGroup.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <vector>

namespace {

using Button = QMessageBox::StandardButton;
using Values = std::map<QString, std::vector<double>>;

// Texts of the three questions the session asks around opening and closing a table. The scripts
// pair them with the button to press, in the order in which the questions appear.
const QString kClose = QStringLiteral("close the Tbx table that already opened");
const QString kCreate = QStringLiteral("create a new Tbx Table use this configuration");
const QString kSave = QStringLiteral("save this tuning session as a data file");

// A file that cannot be opened gives the same empty array as an empty file, so callers check for
// emptiness where it matters.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as failure. The file is closed when the function returns, so the bytes can
// be read back at once.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every value of every item of the loaded table, by group and item.
Values Snapshot()
{
    Values values;
    for (TbxRegPage *page : TbxDebugManager::getInstance()->pages) {
        for (TbxRegGroup *group : page->GetGroups()) {
            for (TbxRegItem *item : group->GetItems()) {
                // The key is group ID and item name, such as ISP_PUB_ATTR_S.u32Width, without the
                // page. Groups with the same ID on two pages would append to one list.
                std::vector<double> &v = values[group->GetID() + QLatin1Char('.') + item->GetName()];
                for (quint32 i = 0; i < item->GetElementCount(); ++i)
                    v.push_back(item->GetValue(i));
            }
        }
    }
    return values;
}

// The paths whose values differ between a and b.
QStringList Differences(const Values &a, const Values &b)
{
    // This loop finds paths that are missing from b or hold other values there, compared exactly
    // and with their element counts. The second loop adds just the paths unknown to a, so a path
    // is listed once.
    QStringList paths;
    for (const auto &entry : a) {
        const auto other = b.find(entry.first);
        if (other == b.end() || other->second != entry.second)
            paths << entry.first;
    }
    for (const auto &entry : b) {
        if (!a.count(entry.first))
            paths << entry.first;
    }
    return paths;
}

class FlowTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Set after the base SetUp, which provides the window. Layout-driven views get their
        // template folder through the tool, so it must be in place before such a page is shown.
        window->templateFolder = QStringLiteral(SHELL_TEMPLATES_DIR "/KV530");
    }

    TbxRegPage *Page(const QString &id) const { return TbxDebugManager::getInstance()->QueryPage(id); }

    // A user edit on the page's view: the page is shown first, so that undo finds its widget.
    void Edit(const QString &page, const QString &group, const QString &name, double value, int index = 0)
    {
        tool->session.ShowPage(Page(page), true);
        TbxRegItem *item = Item(page, group, name);
        // In a helper, ASSERT leaves the helper alone; the test goes on after a failed lookup,
        // though it is marked as failed.
        ASSERT_NE(item, nullptr) << name.toStdString();
        // The edit goes through the commit step of the value editors, not straight to SetValue, so
        // that it is recorded and can be undone.
        TbxValueEditCycle::CommitChange(*item, value, index, true);
    }

    // Shows the layout page before looking for its view. The result is null when the page has no
    // view of this type, so callers check it before using the layout.
    TbxRegViewNG *NgView()
    {
        tool->session.ShowPage(Page(QStringLiteral("3DNR X")), true);
        return qobject_cast<TbxRegViewNG *>(tool->session.FindView(Page(QStringLiteral("3DNR X"))));
    }

    // "Export All" into path; the header's bytes.
    QByteArray ExportAll(const QString &path)
    {
        DialogScript script;
        script.File(path);
        tool->tableArea->OnExportAll();
        EXPECT_TRUE(script.Done());
        return ReadAll(path);
    }

    // Closes the table without saving and opens the sample template again.
    void FreshTemplate()
    {
        // CloseTable is called directly and asks nothing, so no script is needed here, unlike when
        // OpenTable replaces an open table.
        tool->session.CloseTable();
        OpenTemplate();
    }

    // A new folder for each test, removed together with the fixture, so files of the same name in
    // two tests cannot meet.
    QTemporaryDir dir;
};

// One snapshot, taken after the edits, is the measure for all that follows: the data-set text, the
// reopened table, the saved values alone, and both older formats must each bring it back without a
// difference.
TEST_F(FlowTest, EveryValueSetComesBackThroughSaveReopenAndTheDataFiles)
{
    OpenTemplate();
    const Values templateValues = Snapshot();

    // Classic pages: scalars, an enumeration, a flag, a float, a matrix cell, register fields.
    Edit(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"), 1280);
    Edit(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("enOpType"), 1);
    Edit(QStringLiteral("Exposure Attr"), QStringLiteral("ISP_EXPOSURE_ATTR_S"), QStringLiteral("bByPass"), 1);
    // -0.125 is -1/8 and exact in binary floating point, so it survives storage as a float and the
    // exact comparisons below.
    Edit(QStringLiteral("Exposure Attr"), QStringLiteral("ISP_EXPOSURE_ATTR_S"), QStringLiteral("fCompensation"),
         -0.125);
    Edit(QStringLiteral("Exposure Attr"), QStringLiteral("ISP_EXPOSURE_ATTR_S"), QStringLiteral("au8Weight"), 9, 7);
    Edit(QStringLiteral("WB Attr"), QStringLiteral("ISP_WB_ATTR_S"), QStringLiteral("enWbMode"), 3);
    Edit(QStringLiteral("Sensor Registers"), QStringLiteral("AE_REGS"), QStringLiteral("AE_GAIN"), 0x1234);
    Edit(QStringLiteral("Sensor Registers"), QStringLiteral("BLC_REGS"), QStringLiteral("BLC_G"), 0xFF);

    // Undo drops the last edit, redo brings an undone one back.
    Edit(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Height"), 720);
    ModifyRecorder::getInstance()->Undo();
    // This edit follows an undone one, so the Redo below must bring back 0x54321 and not the
    // height of 720 that was undone before it.
    Edit(QStringLiteral("Sensor Registers"), QStringLiteral("AE_REGS"), QStringLiteral("AE_SHUTTER"), 0x54321);
    ModifyRecorder::getInstance()->Undo();
    ModifyRecorder::getInstance()->Redo();
    EXPECT_EQ(Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Height"))
                  ->GetValue(0),
              templateValues.at(QStringLiteral("ISP_PUB_ATTR_S.u32Height"))[0]);
    EXPECT_EQ(Item(QStringLiteral("Sensor Registers"), QStringLiteral("AE_REGS"), QStringLiteral("AE_SHUTTER"))
                  ->GetValue(0),
              double(0x54321));

    // The layout page: three data sets with their thresholds, exported and imported again.
    TbxRegViewNG *view = NgView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetLayout(), nullptr);
    TbxRegUIModelPageNG *autoModel = view->GetLayout()->GetModel(0);
    ASSERT_NE(autoModel, nullptr);
    // The count comes first because the loop below addresses the data sets 0 to 2.
    autoModel->SetDataSetCount(3);
    const double isos[] = {200, 1600, 3276800};
    const double strengths[] = {5, 17, 250};
    for (int n = 0; n < 3; ++n) {
        autoModel->SetIso(isos[n], n, false, nullptr);
        autoModel->QueryItem(0, QStringLiteral("u8Strength"), n)->SetValue(strengths[n], 0, true);
        // The thresholds become 7, 107 and 207, different in each data set, so that sets swapped
        // on import would show up as differences.
        autoModel->QueryItem(0, QStringLiteral("u16Threshold"), n)->SetValue(100 * n + 7, 0, true);
    }
    Item(QStringLiteral("3DNR X"), QStringLiteral("ISP_NR_MANUAL_ATTR_S"), QStringLiteral("stManual.u8Sharpness"))
        ->SetValue(33, 0, true);
    const Values edited = Snapshot();

    QString error;
    const QString dataSets = dir.filePath(QStringLiteral("sets.txt"));
    ASSERT_TRUE(autoModel->ExportFile(dataSets, error, -1, 0)) << error.toStdString();
    // Changes two values after the export, a strength from 17 to 1 and an ISO from 3276800 to 100.
    // Without this the comparison would pass even if the import did nothing.
    autoModel->QueryItem(0, QStringLiteral("u8Strength"), 1)->SetValue(1, 0, true);
    autoModel->SetIso(100, 2, false, nullptr);
    ASSERT_TRUE(autoModel->ImportFile(dataSets, error, -1)) << error.toStdString();
    EXPECT_EQ(Differences(edited, Snapshot()), QStringList());

    // Something changed besides the edits is a loss.
    QStringList changed = Differences(templateValues, edited);
    // Paths are counted, not elements: nine come from the classic pages, the others from the
    // layout page. The check is a lower bound, since a value set here may equal the template's
    // own.
    EXPECT_GE(changed.size(), 12) << changed.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(changed.contains(QStringLiteral("ISP_PUB_ATTR_S.u32Height")));
    EXPECT_FALSE(changed.contains(QStringLiteral("ISP_WB_ATTR_S.u16RGain")));

    // Besides the snapshot, the exported header serves as a second measure: later exports must
    // match it byte for byte.
    const QByteArray header = ExportAll(dir.filePath(QStringLiteral("before.h")));
    EXPECT_FALSE(header.isEmpty());

    // Save under the proposed name, then close asking to save again: No.
    const QString saved = dir.filePath(QStringLiteral("session.xml"));
    {
        DialogScript script;
        script.Box(kSave, QMessageBox::Yes).File(saved);
        // The result is 1 after a successful save; a failed one returns Cancel, as the next test
        // checks.
        ASSERT_EQ(tool->session.AskSaveSession(), 1);
        EXPECT_TRUE(script.Done());
        ASSERT_EQ(script.Requests().size(), 2u);
        // The last request is the file dialog, and its start path carries the proposed name:
        // KV530_V1.0_, then fourteen digits and .xml.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^KV530_V1\\.0_\\d{14}\\.xml$"))
                        .match(QFileInfo(script.Requests().back().startPath).fileName())
                        .hasMatch())
            << script.Requests().back().startPath.toStdString();
    }
    const QByteArray savedBytes = ReadAll(saved);
    ASSERT_FALSE(savedBytes.isEmpty());

    // Reopened as a new table: every value back, and saved again it is the same file.
    {
        DialogScript script;
        // The order matters: first whether to create a new table, then whether to close the open
        // one, then whether to save it. No to the last leaves the saved file as it is.
        script.Box(kCreate, QMessageBox::Yes).Box(kClose, QMessageBox::Yes).Box(kSave, QMessageBox::No);
        ASSERT_TRUE(tool->session.OpenTable(saved, true));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(Differences(edited, Snapshot()), QStringList());
    EXPECT_EQ(ExportAll(dir.filePath(QStringLiteral("reopened.h"))), header);
    const QString again = dir.filePath(QStringLiteral("again.xml"));
    ASSERT_TRUE(TbxDebugManager::getInstance()->SaveToFile(again, TbxComm::XML_TYPE_TBX));
    // Equal bytes mean that the file may hold nothing that varies between two saves, such as the
    // time of saving or its own path.
    EXPECT_EQ(ReadAll(again), savedBytes);

    // Only its saved values into a fresh copy of the template.
    FreshTemplate();
    {
        DialogScript script;
        // No keeps the open table and loads just the values into it, so there is no question about
        // closing or saving.
        script.Box(kCreate, QMessageBox::No);
        ASSERT_TRUE(tool->session.OpenTable(saved, true));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(Differences(edited, Snapshot()), QStringList());
    EXPECT_EQ(ExportAll(dir.filePath(QStringLiteral("values.h"))), header);

    // "SAVE_DATAS": the saved file's values section alone.
    const int from = savedBytes.indexOf("<SAVE_DATAS>");
    const int to = savedBytes.indexOf("</SAVE_DATAS>");
    // indexOf gives -1 for a missing tag. Zero is refused as well, because the section is expected
    // inside the file and not at its start.
    ASSERT_TRUE(from > 0 && to > from);
    const QString saveDatas = dir.filePath(QStringLiteral("datas.xml"));
    // The end position is where the closing tag begins, so the 13 characters of the tag are added
    // to keep it in the cut.
    ASSERT_TRUE(WriteAll(saveDatas, savedBytes.mid(from, to - from + int(qstrlen("</SAVE_DATAS>")))));
    FreshTemplate();
    ASSERT_TRUE(TbxDebugManager::getInstance()->LoadSaveDatas(saveDatas));
    EXPECT_EQ(Differences(edited, Snapshot()), QStringList());

    // "SAVE_V1": every group's byte image, taken from the reopened table.
    QByteArray legacy("<SAVE_V1>\n");
    // Register groups are included here too. Two hex digits stand for a byte: a 32-bit width of
    // 1280, stored low byte first, reads 00050000.
    for (TbxRegPage *page : TbxDebugManager::getInstance()->pages) {
        for (TbxRegGroup *group : page->GetGroups()) {
            std::vector<unsigned char> bytes(group->GetByteSize());
            group->ToBuffer(bytes.data(), bytes.size());
            legacy += "<GROUP ID=\"" + group->GetID().toUtf8() + "\">"
                + QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())).toHex().toUpper()
                + "</GROUP>\n";
        }
    }
    legacy += "</SAVE_V1>\n";
    const QString v1 = dir.filePath(QStringLiteral("v1.xml"));
    ASSERT_TRUE(WriteAll(v1, legacy));
    // The images are complete at this point; the table they came from is closed and a fresh one
    // has to get its values from the file alone.
    FreshTemplate();
    ASSERT_TRUE(TbxDebugManager::getInstance()->LoadLegacy(v1)) << TbxDebugManager::getInstance()->lastError.toStdString();
    EXPECT_EQ(Differences(edited, Snapshot()), QStringList());
    EXPECT_EQ(ExportAll(dir.filePath(QStringLiteral("legacy.h"))), header);
}

TEST_F(FlowTest, FailedSavesAndLoadsSaySoAndKeepTheOpenTable)
{
    OpenTemplate();
    Edit(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"), 1280);
    const QString good = dir.filePath(QStringLiteral("good.xml"));
    ASSERT_TRUE(TbxDebugManager::getInstance()->SaveToFile(good, TbxComm::XML_TYPE_TBX));
    // These bytes and the snapshot below describe the table before the failures; both are compared
    // again at the end.
    const QByteArray goodBytes = ReadAll(good);
    const Values before = Snapshot();

    // An unwritable folder: the error is shown and closing stops.
    {
        DialogScript script;
        script.Box(kSave, QMessageBox::Yes)
            .File(dir.filePath(QStringLiteral("missing/session.xml")))
            .Box(QStringLiteral("Failed to save file."), QMessageBox::Ok);
        // Cancel is also what the user's own refusal to go on would give, so the table stays open
        // after a failed save.
        EXPECT_EQ(tool->session.AskSaveSession(), int(QMessageBox::Cancel));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(TbxDebugManager::getInstance()->QueryActiveInstance());

    // A truncated data file, for its saved values only: the error is shown, nothing changes.
    const QString truncated = dir.filePath(QStringLiteral("truncated.xml"));
    // The space in the search text skips the <SAVE_DATAS> tag and finds the first entry. Cutting
    // 40 bytes after its start leaves the section without its closing tag.
    ASSERT_TRUE(WriteAll(truncated, goodBytes.left(goodBytes.indexOf("<SAVE_DATA ") + 40)));
    {
        DialogScript script;
        script.Box(kCreate, QMessageBox::No).Box(QStringLiteral("Failed to load Tbx table."), QMessageBox::Ok);
        EXPECT_FALSE(tool->session.OpenTable(truncated, true));
        EXPECT_TRUE(script.Done());
    }
    ASSERT_TRUE(TbxDebugManager::getInstance()->QueryActiveInstance());
    EXPECT_EQ(Differences(before, Snapshot()), QStringList());

    // The older data files and a data-set text, cut short: refused, nothing applied.
    const QByteArray saveDatas = "<SAVE_DATAS><SAVE_DATA PATH=\"ISP_PUB_ATTR_S.u32Width\" VALUE=\"64\"/><SAVE_";
    const QString datas = dir.filePath(QStringLiteral("datas.xml"));
    ASSERT_TRUE(WriteAll(datas, saveDatas));
    EXPECT_FALSE(TbxDebugManager::getInstance()->LoadSaveDatas(datas));
    EXPECT_TRUE(TbxDebugManager::getInstance()->lastError.contains(QStringLiteral("Cannot read")));
    const QString v1 = dir.filePath(QStringLiteral("v1.xml"));
    // Two bytes of an image, then the end of the file, with no closing tags: a partial image must
    // not be applied either.
    ASSERT_TRUE(WriteAll(v1, "<SAVE_V1><GROUP ID=\"ISP_PUB_ATTR_S\">0000"));
    EXPECT_FALSE(TbxDebugManager::getInstance()->LoadLegacy(v1));
    EXPECT_TRUE(TbxDebugManager::getInstance()->lastError.contains(QStringLiteral("Cannot read")));

    TbxRegViewNG *view = NgView();
    ASSERT_TRUE(view && view->GetLayout());
    TbxRegUIModelPageNG *autoModel = view->GetLayout()->GetModel(0);
    QString error;
    // Here the failure comes back through the return value and the error text, with no message box
    // scripted.
    EXPECT_FALSE(autoModel->ExportFile(dir.filePath(QStringLiteral("missing/sets.txt")), error, -1, 0));
    EXPECT_FALSE(error.isEmpty());
    const QString sets = dir.filePath(QStringLiteral("sets.txt"));
    ASSERT_TRUE(autoModel->ExportFile(sets, error, -1, 0)) << error.toStdString();
    const QByteArray setBytes = ReadAll(sets);
    // Keeps the first two thirds of the text, for example 200 of 300 bytes, so that it holds fewer
    // numbers than the data sets need.
    ASSERT_TRUE(WriteAll(sets, setBytes.left(setBytes.size() * 2 / 3)));
    {
        DialogScript script;
        // Yes is pressed, and the import still has to return false and leave the values as they
        // were.
        script.Box(QStringLiteral("number count is not match"), QMessageBox::Yes);
        EXPECT_FALSE(autoModel->ImportFile(sets, error, -1));
        EXPECT_TRUE(script.Done());
    }
    // Covers the refused loads since the last comparison together: both older files and the
    // shortened data-set text.
    EXPECT_EQ(Differences(before, Snapshot()), QStringList());

    const QString after = dir.filePath(QStringLiteral("after.xml"));
    ASSERT_TRUE(TbxDebugManager::getInstance()->SaveToFile(after, TbxComm::XML_TYPE_TBX));
    // Saving again must give the same bytes as before the failures, which also covers what is
    // saved but not part of the snapshot.
    EXPECT_EQ(ReadAll(after), goodBytes);
}

} // namespace
