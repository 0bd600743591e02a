/*
 * Drives the NG view against an emulated board and checks that reads, edits, undo steps and
 * imports arrive on the other side. The fixture connects first, then builds the view for the
 * table's page and keeps the group whose bytes travel. A test acts through the view's own menu and
 * widgets, then waits for a condition, since the exchange with the board does not finish within
 * the call that starts it. Values are compared by running byte images through the group's own
 * conversion, which borrows the live model for a moment and puts it back.
 */
#include "NgFixture.h"

#include "ngview/TbxRegCheckNG.h"
#include "ngview/TbxRegEditNG.h"
#include "ngview/TbxRegPageContainerNG.h"
#include "ngview/TbxRegPageCtrlBarNG.h"
#include "ngview/TbxRegPageNG.h"
#include "ngview/TbxRegViewNG.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "TestWait.h"

#include "model/CommProxy.h"
#include "comm/Communicator.h"

#include "ui_TbxRegPageCtrlBarNG.h"

#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

// Images are placed and fetched here and writes are counted by it, so it has to agree with the
// address the fixture table gives group G.
constexpr quint32 kGroupAddress = 0x800;

// The NG page of the fixture table on an emulated board reached over TCP.
class NgBoard : public NgTable
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        NgTable::SetUp();
        CommProxy::getInstance()->Reset();
        // Installed before the connection and the layout load, so that a dialog raised by either
        // one is answered by the responder.
        TbxDialogSeam::SetResponder(AnswerAll(QString()));
        // A fatal failure in SetUp skips the test body but still runs TearDown, which therefore
        // has to cope with a null view.
        ASSERT_TRUE(Connect());
        tool.SetAutoWrite(true);
        QString error;
        view.reset(TbxRegViewNG::Create(page, nullptr, error));
        ASSERT_NE(view, nullptr) << error.toStdString();
        group = page->GetGroup(QStringLiteral("G"));
    }

    void TearDown() override
    {
        // The link goes down before the view, and the view before the base fixture, because its
        // cells detach from items that the table still has to own at that point.
        link.Close();
        CommProxy::getInstance()->Reset();
        view.reset();
        NgTable::TearDown();
    }

    bool Connect() { return link.OpenNetwork(); }

    // The group's byte image with the given data sets, the model left as it was.
    QByteArray Image(const std::function<void()> &fill)
    {
        // The fill callback works on the live model, so the current bytes are kept first and
        // loaded again once the image is taken.
        QByteArray saved(int(group->GetByteSize()), 0);
        group->ToBuffer(reinterpret_cast<unsigned char *>(saved.data()));
        fill();
        QByteArray image(int(group->GetByteSize()), 0);
        group->ToBuffer(reinterpret_cast<unsigned char *>(image.data()));
        group->FromBuffer(reinterpret_cast<const unsigned char *>(saved.constData()), false);
        return image;
    }

    // Counts from the start of the connection, not from the last call: after one edit, Written(2)
    // waits for the second write in total. It also waits until no read is running.
    bool Written(int writes)
    {
        return WaitUntil([this, writes]() {
            int count = 0;
            for (const EmulatorPacket &packet : board.Packets())
                count += packet.command == 11 && packet.address == kGroupAddress;
            return count >= writes && Communicator::GetInstance()->IsReadFinished();
        });
    }

    // Decodes the board's bytes by loading them into the group, reading the item and loading the
    // old bytes back, so the model ends as it began.
    double BoardValue(const TbxRegItem *item, int element = 0)
    {
        const QByteArray image = board.Register(1, kGroupAddress, int(group->GetByteSize()));
        QByteArray saved(int(group->GetByteSize()), 0);
        group->ToBuffer(reinterpret_cast<unsigned char *>(saved.data()));
        group->FromBuffer(reinterpret_cast<const unsigned char *>(image.constData()), false);
        const double value = item->GetValue(quint32(element));
        group->FromBuffer(reinterpret_cast<const unsigned char *>(saved.constData()), false);
        return value;
    }

    // The number is the position in the page's widget list and must lie inside it; a widget of
    // another type gives null.
    TbxRegEditNG *Edit(int widget) const
    {
        return qobject_cast<TbxRegEditNG *>(view->GetContainer()->GetPage()->GetWidgets()[size_t(widget)]);
    }

    EmulatorLink link;
    // Refers into link, so it has to be declared after it.
    BoardEmulator &board = link.board;
    std::unique_ptr<TbxRegViewNG> view;
    TbxRegGroup *group = nullptr;
};

TEST_F(NgBoard, ReadBringsTheBoardsDataSetsIntoTreeAndCells)
{
    // The thresholds go in as 300, 100, out of ascending order, so that a sort after the read
    // would show up in the tree.
    board.SetRegister(1, kGroupAddress, Image([this]() {
                          SetCount(2);
                          SetDataSet(0, 300, 17, 1, {4, 5, 6});
                          SetDataSet(1, 100, 18, 0, {7, 8, 9});
                      }));
    QTreeWidgetItem *autoEntry = view->GetTree()->topLevelItem(0);
    // The menu is asked for by position, and the entry only has a usable rectangle once it is
    // scrolled into view in a shown window.
    view->GetTree()->scrollToItem(autoEntry);
    view->resize(1024, 600);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_TRUE(view->PrepareContextMenu(view->GetTree()->visualItemRect(autoEntry).center()));
    for (QAction *action : view->GetContextMenu()->actions()) {
        if (action->text() == QStringLiteral("Read"))
            action->trigger();
    }
    ASSERT_TRUE(WaitUntil([this]() { return Edit(1)->text() == QStringLiteral("17"); }));
    ASSERT_TRUE(WaitUntil([autoEntry]() { return autoEntry->childCount() == 2; }));
    EXPECT_EQ(autoEntry->child(0)->text(0), QStringLiteral("ISO 300"));
    EXPECT_EQ(autoEntry->child(1)->text(0), QStringLiteral("ISO 100")) << "a read does not re-sort";
    EXPECT_EQ(board.Packets().first().command, 10u);
    EXPECT_TRUE(board.Packets().size() == 1 || board.Packets()[1].command == 10u) << "nothing is written back";
}

TEST_F(NgBoard, EditsWriteTheGroupAndUndoWritesTheOldValue)
{
    SetCount(1);
    SetDataSet(0, 100, 5, 0, {1, 2, 3});
    view->GetContainer()->UpdateView();
    TbxRegEditNG *edit = Edit(1);
    // Without the selection the typed digits would join the shown 5 instead of replacing it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("42"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(Written(1));
    EXPECT_EQ(BoardValue(Item("G", "astP[0].stA.u8X")), 42.0);

    auto *check = qobject_cast<TbxRegCheckNG *>(view->GetContainer()->GetPage()->GetWidgets()[3]);
    ASSERT_NE(check, nullptr);
    check->click();
    ASSERT_TRUE(Written(2));
    EXPECT_EQ(BoardValue(Item("G", "astP[0].stA.u8Y")), 1.0);

    // The first step takes back the click, the second the typed 42. The wait is for the later one,
    // after which u8Y has to be 0 as well.
    ModifyRecorder::getInstance()->Undo();
    ModifyRecorder::getInstance()->Undo();
    ASSERT_TRUE(WaitUntil([this]() { return BoardValue(Item("G", "astP[0].stA.u8X")) == 5.0; }));
    EXPECT_EQ(BoardValue(Item("G", "astP[0].stA.u8Y")), 0.0);
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
}

TEST_F(NgBoard, AnImportIsWrittenEvenWithoutAutoWrite)
{
    // With automatic writing off, the write seen below can only come from the import itself.
    tool.SetAutoWrite(false);
    SetCount(1);
    SetDataSet(0, 100, 1, 2, {7, 8, 9});
    const QString path = dir.filePath(QStringLiteral("one.txt"));
    QString error;
    ASSERT_TRUE(view->GetLayout()->GetModel(0)->ExportFile(path, error, 0, 1)) << error.toStdString();
    // Zeroed after the export, so that the 9 found on the board must have come out of the file.
    SetDataSet(0, 100, 0, 0, {0, 0, 0});
    // From here on the file dialog is answered with the exported file.
    TbxDialogSeam::SetResponder(AnswerAll(path));
    emit view->GetContainer()->GetBar()->ui->btnImport->released();
    ASSERT_TRUE(Written(1));
    EXPECT_EQ(BoardValue(Item("G", "astP[0].stB.au8Z"), 2), 9.0);
}

} // namespace
