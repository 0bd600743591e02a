/*
 * Tests which page a tab control shows, and which index is current, as pages are added, switched,
 * inserted and removed. A helper fills the control with plain widgets and keeps raw pointers to
 * them, so that tests can ask each page directly whether it is hidden. The control itself is never
 * shown.
 */
#include "widgets/QTableCtrlEx.h"

#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TabSetup {
    explicit TabSetup(int pageCount)
    {
        for (int i = 0; i < pageCount; ++i) {
            pages.push_back(new QWidget);
            tabs.AddTabPage(QStringLiteral("Page %1").arg(i), *pages.back());
        }
    }
    // Reads the explicit hidden flag, which works although the control is not on screen; a
    // visibility query would answer false for all pages.
    std::vector<bool> hidden() const
    {
        std::vector<bool> flags;
        for (QWidget *page : pages)
            flags.push_back(page->isHidden());
        return flags;
    }

    QTableCtrlEx tabs;
    std::vector<QWidget *> pages; // children of the tab control once added
};

TEST(QTableCtrlEx, PagesShowOnlyThroughPopulateAndSwitchTo)
{
    TabSetup s(3);
    EXPECT_EQ(s.hidden(), (std::vector<bool>{true, true, true}));
    s.tabs.Populate();
    EXPECT_EQ(s.hidden(), (std::vector<bool>{false, true, true}));
    s.tabs.SwitchTo(2);
    EXPECT_EQ(s.hidden(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(s.tabs.currentIndex(), 2);
    EXPECT_EQ(s.tabs.GetCurrentPage(), s.pages[2]);
    // The two values lie just outside the valid indices 0 to 2.
    for (int ignored : {-1, 3}) {
        s.tabs.SwitchTo(ignored);
        EXPECT_EQ(s.tabs.currentIndex(), 2);
    }
    // The result is the page's index, so 0 means found and -1 means not a page.
    EXPECT_EQ(s.tabs.IsVailidPage(*s.pages[0]), 0);
    QWidget stranger;
    EXPECT_EQ(s.tabs.IsVailidPage(stranger), -1);
}

TEST(QTableCtrlEx, EmptyTitleHidesTheTabBarForGood)
{
    QTableCtrlEx tabs;
    EXPECT_FALSE(tabs.tabBar()->isHidden());
    tabs.AddTabPage(QString(), *new QWidget);
    EXPECT_TRUE(tabs.tabBar()->isHidden());
    tabs.AddTabPage(QStringLiteral("Named"), *new QWidget);
    EXPECT_TRUE(tabs.tabBar()->isHidden());
}

TEST(QTableCtrlEx, RemovingTabsMovesTheCurrentPage)
{
    TabSetup s(3);
    s.tabs.SwitchTo(2);
    s.tabs.RemoveTabPage(2);
    EXPECT_EQ(s.tabs.count(), 2);
    EXPECT_EQ(s.tabs.currentIndex(), 1);
    EXPECT_FALSE(s.pages[1]->isHidden());
    // The page is still read after its removal: taking a tab out does not delete the widget.
    EXPECT_TRUE(s.pages[2]->isHidden());
    EXPECT_EQ(s.tabs.IsVailidPage(*s.pages[2]), -1);

    s.tabs.RemoveTabPage(5); // ignored
    EXPECT_EQ(s.tabs.count(), 2);
    s.tabs.RemoveTabPage(0);
    // The remaining page has moved down to index 0, so the same call removes it as well.
    s.tabs.RemoveTabPage(0);
    EXPECT_EQ(s.tabs.count(), 0);
    EXPECT_EQ(s.tabs.currentIndex(), -1);
}

TEST(QTableCtrlEx, InsertBeforeTheCurrentTabKeepsItsPage)
{
    TabSetup s(3);
    s.tabs.SwitchTo(1);
    QWidget *inserted = new QWidget;
    s.tabs.InsertTabPage(0, QStringLiteral("New"), *inserted);
    EXPECT_EQ(s.tabs.count(), 4);
    // The current index moves from 1 to 2 with its page, so the user keeps seeing the same one.
    EXPECT_EQ(s.tabs.currentIndex(), 2);
    EXPECT_EQ(s.tabs.GetCurrentPage(), s.pages[1]);
    EXPECT_EQ(s.tabs.IsVailidPage(*inserted), 0);
    EXPECT_EQ(s.tabs.IsVailidPage(*s.pages[1]), 2);

    QWidget appended;
    s.tabs.InsertTabPage(4, QStringLiteral("End"), appended); // appending is AddTabPage's job
    EXPECT_EQ(s.tabs.count(), 4);

    s.tabs.RemoveAllTablePage();
    EXPECT_EQ(s.tabs.count(), 0);
    EXPECT_EQ(s.tabs.IsVailidPage(*inserted), -1);
}

} // namespace
