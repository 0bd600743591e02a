/*
 * Builds group boxes and page views from the fixture's register table, drives their child widgets
 * by object name and checks layout, radix and display switches, value sets and scrolling. GroupBox
 * prepares a box for a group, and EditText reads an item's text through the widget the item is
 * bound to, so a box has to be alive while texts are read. In the position checks GetRow is an x
 * and GetColumn a y. The boxes and views are locals of their tests, so they are gone before
 * TearDown resets the table.
 */
#include "RegviewTestSupport.h"

#include "regview/TbxRegGroupView.h"
#include "regview/TbxRegPageView.h"
#include "regview/ValueEdit.h"
#include "widgets/ComboxSp.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

using GroupPageViewTest = RegviewTest;

// The group has to be set before InitGroupView, which is expected to return 0, and the head is set
// up last. The caller owns the box.
std::unique_ptr<TbxRegGroupView> GroupBox(TbxRegGroup *group)
{
    auto box = std::make_unique<TbxRegGroupView>();
    box->SetRegGroup(group);
    EXPECT_EQ(box->InitGroupView(), 0);
    box->InitGroupHead();
    return box;
}

// An item with no widget, or with one that is no ValueEdit, gives an empty string, as qobject_cast
// yields null for both.
QString EditText(TbxRegItem *item)
{
    auto *edit = qobject_cast<ValueEdit *>(item->GetOwnWidget());
    return edit ? edit->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text() : QString();
}

TEST_F(GroupPageViewTest, BoxesHoldOneRowPerVisibleItemAndPositionEveryItem)
{
    TbxRegGroup *group = Page("Group")->GetGroups().front();
    auto box = GroupBox(group);
    ASSERT_EQ(box->GetRows().size(), 8u);
    // Eight rows of 29 make 232, so the height runs from 297 with the 65 high head to 331 with the
    // expanded one.
    EXPECT_EQ(box->minimumHeight(), 8 * 29 + 65);
    EXPECT_EQ(box->maximumHeight(), 8 * 29 + 99);
    EXPECT_EQ(box->width(), 480);
    EXPECT_EQ(box->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("TEN_S"));
    // The box is not shown here, so isVisible() would be false for all its buttons; isHidden()
    // tells which ones are hidden in their own right.
    EXPECT_TRUE(box->findChild<QPushButton *>(QStringLiteral("setOld"))->isHidden());
    EXPECT_TRUE(box->findChild<QPushButton *>(QStringLiteral("exchangeOld"))->isHidden());
    EXPECT_FALSE(box->findChild<QPushButton *>(QStringLiteral("diplay"))->isHidden()) << "m8 has a display conversion";

    box->SetItemPositions(10, 20);
    const std::vector<TbxRegItem *> &items = group->GetItems();
    EXPECT_EQ(items[9]->GetRow(), 10);
    // The y is the origin, the head and 29 for each item before this one: 20 + 65 + 9 * 29 = 346.
    // Hidden items count, so item 9 has a place although the box has eight rows.
    EXPECT_EQ(items[9]->GetColumn(), 20 + 65 + 261);
    EXPECT_EQ(items[3]->GetColumn(), 20 + 65 + 87) << "hidden items keep their place";

    // The expanded head is 99 high; the box keeps its size.
    const QSize size = box->size();
    QPushButton *adv = box->findChild<QPushButton *>(QStringLiteral("btnAdv"));
    adv->click();
    EXPECT_TRUE(box->IsHeadExpanded());
    EXPECT_EQ(box->findChild<QWidget *>(QStringLiteral("GroupHead"))->height(), 99);
    EXPECT_TRUE(adv->styleSheet().contains(QLatin1String("Advance_Collapse")));
    EXPECT_EQ(box->size(), size);
    box->SetItemPositions(0, 0);
    // Positions use the head's present height, so the first item now starts at 99 instead of 65.
    EXPECT_EQ(items[0]->GetColumn(), 99);
    adv->click();
    EXPECT_EQ(box->findChild<QWidget *>(QStringLiteral("GroupHead"))->height(), 65);

    // A press on the box's background moves the focus to the read button.
    QTest::mousePress(box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(2, box->height() - 2));
    // focusWidget() gives the child that last asked for the focus, so this works without an active
    // window.
    EXPECT_EQ(box->focusWidget(), box->findChild<QPushButton *>(QStringLiteral("read")));
}

TEST_F(GroupPageViewTest, RadixAndDisplaySwitchReachEveryEditorOfTheGroup)
{
    TbxRegGroup *group = Page("Group")->GetGroups().front();
    const std::vector<TbxRegItem *> &items = group->GetItems();
    Publish(items[0], {255});
    Publish(items[7], {16});
    Publish(items[8], {1536});
    auto box = GroupBox(group);
    // Item 3 is hidden and has no row, so the spy shows that the notice does not depend on an
    // editor.
    QSignalSpy notified(items[3], SIGNAL(ItemChangeNotify()));
    ComboxSp *radix = box->findChild<ComboxSp *>(QStringLiteral("comRadix"));
    ASSERT_EQ(radix->count(), 3);
    EXPECT_EQ(radix->itemText(2), QStringLiteral("HEX"));

    struct RadixCase {
        int index;
        const char *first;   // m0: decimal by default
        const char *seventh; // m7: hexadecimal by default
    };
    // Index 2 forces hexadecimal and 1 decimal on both items; 0 gives each its own default back,
    // so 255 stays decimal while 16 returns to 0x10.
    for (const RadixCase &c : {RadixCase{2, "0xFF", "0x10"}, RadixCase{1, "255", "16"}, RadixCase{0, "255", "0x10"}}) {
        radix->setCurrentIndex(c.index);
        EXPECT_EQ(EditText(items[0]), QLatin1String(c.first)) << c.index;
        EXPECT_EQ(EditText(items[7]), QLatin1String(c.seventh)) << c.index;
    }
    EXPECT_EQ(notified.count(), 3) << "every item, hidden ones too, is told each time";

    box->findChild<QPushButton *>(QStringLiteral("diplay"))->click();
    // The raw 1536 shows as 1.50, which is 1536 / 1024; an item without a conversion keeps its
    // text.
    EXPECT_EQ(EditText(items[8]), QStringLiteral("1.50"));
    EXPECT_EQ(EditText(items[0]), QStringLiteral("255"));
    box->findChild<QPushButton *>(QStringLiteral("diplay"))->click();
    EXPECT_EQ(EditText(items[8]), QStringLiteral("1536"));
}

TEST_F(GroupPageViewTest, SetsKeepAndRestoreTheGroupsValues)
{
    TbxRegGroup *group = Page("Group")->GetGroups().front();
    TbxRegItem *first = group->GetItems().front();
    auto box = GroupBox(group);
    DialogAnswers answers;
    QPushButton *load1 = box->findChild<QPushButton *>(QStringLiteral("btnLoad1"));
    QPushButton *load2 = box->findChild<QPushButton *>(QStringLiteral("btnLoad2"));
    EXPECT_FALSE(load1->isEnabled());
    EXPECT_FALSE(load2->isEnabled());
    Publish(first, {5});
    box->findChild<QPushButton *>(QStringLiteral("btnTo1"))->click();
    EXPECT_TRUE(load1->isEnabled());
    EXPECT_FALSE(load2->isEnabled());
    Publish(first, {9});
    box->findChild<QPushButton *>(QStringLiteral("btnTo2"))->click();
    // Neither set holds 1, so the 5 and 9 read after the loads can only come from the sets.
    Publish(first, {1});
    load1->click();
    EXPECT_EQ(first->GetValue(0), 5.0);
    EXPECT_EQ(EditText(first), QStringLiteral("5"));
    load2->click();
    EXPECT_EQ(first->GetValue(0), 9.0);
    EXPECT_TRUE(answers.Messages().isEmpty()) << "loading while disconnected only skips the write";

    box->findChild<QPushButton *>(QStringLiteral("read"))->click();
    box->findChild<QPushButton *>(QStringLiteral("write"))->click();
    EXPECT_EQ(answers.Messages(), (QStringList{"Warning: Communication is not ready..", "Warning: Communication is not ready.."}));
}

TEST_F(GroupPageViewTest, PageViewPacksBoxesIntoTheShortestColumn)
{
    TbxRegPageView view;
    view.SetRegPage(Page("Board"));
    view.CreateGroupViews();
    ASSERT_EQ(view.GetGroupViews().size(), 4u);
    const int heights[] = {200, 100, 50, 80};
    for (size_t i = 0; i < 4; ++i) {
        TbxRegGroupView *box = view.GetGroupViews()[i].second;
        EXPECT_EQ(box->height(), box->maximumHeight()) << "built with room for the expanded head";
        box->setMinimumHeight(0);
        box->setFixedHeight(heights[i]);
    }
    // Qt holds back the resize event of a hidden widget until it is shown, so the view is shown
    // before the resizes whose layout is read at once.
    view.show();

    struct PackCase {
        int width;
        QPoint places[4];
        int boardHeight;
    };
    // Boxes are 480 wide with gaps of 10. At 1000 two columns fit: after the first two boxes the
    // columns go on at 220 and 120, so the third box lands at 120 and the fourth at 120 + 50 + 10
    // = 180, ending at 260, the board's height. At 1500 the third column, free from 70, takes the
    // fourth box.
    const PackCase cases[] = {
        {1000, {{10, 10}, {500, 10}, {500, 120}, {500, 180}}, 260},
        {979, {{10, 10}, {10, 220}, {10, 330}, {10, 390}}, 470},
        {1500, {{10, 10}, {500, 10}, {990, 10}, {990, 70}}, 210},
    };
    for (const PackCase &c : cases) {
        view.resize(c.width, 300);
        for (size_t i = 0; i < 4; ++i) {
            const auto &entry = view.GetGroupViews()[i];
            EXPECT_EQ(entry.second->geometry(), QRect(c.places[i], QSize(480, heights[i]))) << c.width << " box " << i;
            EXPECT_EQ(entry.first->GetRow(), c.places[i].x());
            EXPECT_EQ(entry.first->GetColumn(), c.places[i].y());
            EXPECT_EQ(entry.first->GetItems().front()->GetColumn(), c.places[i].y() + 65);
        }
        EXPECT_EQ(view.GetBoard()->minimumHeight(), c.boardHeight) << c.width;
        EXPECT_EQ(view.GetBoard()->minimumWidth(), 480);
    }

    // Scrolling to a located item restyles the rows by the items' selected flags.
    view.resize(1000, 120);
    QCoreApplication::processEvents();
    ASSERT_GT(view.findChild<QScrollArea *>(QStringLiteral("scrollArea"))->verticalScrollBar()->maximum(), 100);
    TbxRegItem *located = view.GetGroupViews()[3].first->GetItems().front();
    // Earlier selections are cleared so that the located item alone can carry the selected style.
    TbxDebugManager::getInstance()->CancelSelectAll();
    located->SetSelected(true);
    view.ScrollTo(0, int(located->GetColumn()));
    QScrollArea *area = view.findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    // The view leaves 20 above the item: its y is 180 + 65 = 245, so the target is 225, or the end
    // of the bar if that comes first.
    EXPECT_EQ(area->verticalScrollBar()->value(), std::min(int(located->GetColumn()) - 20, area->verticalScrollBar()->maximum()));
    for (const auto &entry : view.GetGroupViews()) {
        const bool selected = entry.first->GetItems().front() == located;
        QLineEdit *name = entry.second->findChild<QLineEdit *>(QStringLiteral("itemName"));
        EXPECT_EQ(name->styleSheet().contains(QLatin1String("NAME_SEL")), selected);
    }
    view.ScrollTo(0, 5);
    // 5 - 20 is negative, and the bar stops at its minimum.
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
}

// No page is set on this view, yet building, showing and resizing it must work.
TEST_F(GroupPageViewTest, EmptyOrMissingPagesGiveAnEmptyBoard)
{
    TbxRegPageView empty;
    empty.CreateGroupViews();
    empty.show();
    empty.resize(800, 300);
    EXPECT_TRUE(empty.GetGroupViews().empty());
    EXPECT_EQ(empty.GetBoard()->minimumHeight(), 0);
}

} // namespace
