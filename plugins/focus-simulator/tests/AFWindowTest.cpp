// The simulator window offscreen: its tabs and status, the title that follows the link, the busy
// state while a response is calculated and the error box of a failed horizontal calculation.
#include "AFBoardTest.h"
#include "AFPageTestKit.h"
#include "DialogScript.h"
#include "TestWait.h"

#include "TbxAFManager.h"
#include "pages/TbxAFFIRDlg.h"
#include "pages/TbxAFIIRDlg.h"
#include "window/TbxFocusSimulatorDlg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

TbxAFManager &Manager() { return *TbxAFManager::GetInstance(); }

class AFWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager is a single instance that outlives each test, so it is reset before the
        // window is built on it and again after the window is gone.
        ResetManager();
        window = std::make_unique<TbxFocusSimulatorDlg>();
        window->InitDialog();
        window->show();
        // The label is taken by type, not by name. If it is missing, the fatal assertion keeps the
        // test body from running and using a null pointer.
        status = window->statusBar()->findChild<QLabel *>();
        ASSERT_NE(status, nullptr);
        progress = Child<QProgressBar>(window.get(), "progressBar");
    }

    void TearDown() override
    {
        // The window goes first, so it no longer exists when the manager's state is reset. The
        // status and progress pointers dangle from here on.
        window.reset();
        ResetManager();
    }

    bool Idle() const
    {
        // isHidden reads the bar's own flag, whereas isVisible would also be false whenever a
        // parent is not shown. Both buttons must be enabled, whichever page calculated last.
        return status->text() == QStringLiteral("Ready") && progress->isHidden() && Generate(0)->isEnabled() &&
               Generate(1)->isEnabled();
    }

    // The generate button of the horizontal (0) or vertical (1) page.
    QPushButton *Generate(int page) const
    {
        // The two pages have different types, so the conditional needs the casts to a common one.
        // Both pages have a button named btnGen, so the search starts at the page and not at the
        // window.
        QWidget *widget = page == 0 ? static_cast<QWidget *>(window->HorizontalPage())
                                    : static_cast<QWidget *>(window->VerticalPage());
        return Child<QPushButton>(widget, "btnGen");
    }

    QWidget *Page(int page) const
    {
        return page == 0 ? static_cast<QWidget *>(window->HorizontalPage())
                         : static_cast<QWidget *>(window->VerticalPage());
    }

    std::unique_ptr<TbxFocusSimulatorDlg> window;
    QLabel *status = nullptr;
    QProgressBar *progress = nullptr;
};

TEST_F(AFWindow, StartsIdleWithBothTabsInOrder)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("TbxFocusSimulatorDlg"));
    const auto *tabs = Child<QTabWidget>(window.get(), "tabWidget");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("For Horizontal Filters"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("For Vertical Filters"));
    EXPECT_EQ(tabs->widget(0), window->HorizontalPage());
    EXPECT_EQ(tabs->widget(1), window->VerticalPage());
    EXPECT_TRUE(Idle());
    // Equal limits of 0 make a QProgressBar show a busy animation instead of a percentage.
    EXPECT_EQ(progress->minimum(), 0);
    EXPECT_EQ(progress->maximum(), 0);
}

TEST_F(AFWindow, TheTitleKeepsOneBracketedLinkState)
{
    const QString title = QStringLiteral("Tbx Auto Focus Simulator  [disconnect]");
    // Plants a different bracketed state, which the window must replace rather than extend.
    window->setWindowTitle(QStringLiteral("Tbx Auto Focus Simulator  [192.168.1.10]"));
    // Painted once the window is exposed.
    EXPECT_TRUE(WaitUntil([&]() {
        window->repaint();
        return window->windowTitle() == title;
    })) << window->windowTitle().toStdString();
    // A further paint must leave the title as it is, with no second bracket added.
    window->repaint();
    EXPECT_EQ(window->windowTitle(), title);
}

TEST_F(AFWindow, ACalculationLocksBothPagesUntilItEnds)
{
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        // click() runs the connected slots before it returns, so the locked state can be checked
        // on the next lines without waiting.
        Generate(page)->click();
        // The start notice comes at once, the finish from the pool.
        EXPECT_EQ(status->text(), QStringLiteral("Calculate..."));
        EXPECT_FALSE(progress->isHidden());
        EXPECT_FALSE(Generate(0)->isEnabled());
        EXPECT_FALSE(Generate(1)->isEnabled());
        // The next page has to wait for this: its button is disabled until then, and click() does
        // nothing on a disabled button.
        EXPECT_TRUE(WaitUntil([&]() { return Idle(); }));
    }
}

// A mouse click moves the focus as a user's does: the page's edits lose it to the buttons.
TEST_F(AFWindow, TheFirstClickOnAddAfterGenerateAddsTheReference)
{
    auto *tabs = Child<QTabWidget>(window.get(), "tabWidget");
    // Keyboard focus only moves between widgets of the active window, and the edits must really
    // lose it here.
    QApplication::setActiveWindow(window.get());
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        // Only the current tab's page is visible, and the mouse clicks need visible buttons.
        tabs->setCurrentIndex(page);
        auto *add = Child<QPushButton>(Page(page), "btnAddRef");
        auto *table = Child<QTableWidget>(Page(page), "tableWidget");
        // click() would leave the focus in the edit; a simulated press and release moves it as the
        // test requires.
        QTest::mouseClick(Generate(page), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&]() { return Idle(); }));
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(table->rowCount(), 1);
        EXPECT_TRUE(WaitUntil([&]() { return Idle(); }));
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(table->rowCount(), 2);
    }
    // Two clicks on each page: the horizontal page fills the IIR list and the vertical page the
    // FIR list.
    EXPECT_EQ(Manager().GetIIRRefCount(), 2);
    EXPECT_EQ(Manager().GetFIRRefCount(), 2);
}

TEST_F(AFWindow, OnlyAFailedHorizontalCalculationShowsTheError)
{
    TbxAFIIRDlg *iir = window->HorizontalPage();
    // Connected before the edit, so that the finish signal cannot be missed.
    QSignalSpy horizontal(iir, SIGNAL(CalcHorFinish(bool)));
    {
        DialogScript script;
        script.Box(QStringLiteral("Algorithm error"), QMessageBox::Ok);
        // Leaving the edit is enough to start the calculation; no button is pressed. A zero here
        // makes it fail and brings up the box.
        EditAndLeave(Child<QLineEdit>(iir, "edG0"), QStringLiteral("0"));
        ASSERT_TRUE(WaitUntil([&]() { return script.Done(); }));
        ASSERT_EQ(script.Requests().size(), 1u);
        EXPECT_EQ(script.Requests()[0].title, QStringLiteral("Error"));
    }
    ASSERT_EQ(horizontal.count(), 1);
    EXPECT_FALSE(horizontal.at(0).at(0).toBool());
    EXPECT_TRUE(Idle());

    // All taps 0 has no response either: the window says nothing.
    DialogScript none;
    // This signal carries no success flag, unlike the horizontal one, so silence is checked by
    // counting dialogs that were not scripted.
    QSignalSpy vertical(window->VerticalPage(), SIGNAL(CalcVerFinish()));
    EditAndLeave(Child<QLineEdit>(window->VerticalPage(), "edH0"), QStringLiteral("0"));
    ASSERT_TRUE(WaitUntil([&]() { return vertical.count() == 1; }));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(none.Unexpected(), 0);
}

TEST_F(AFWindow, AFinishWithoutAStartLeavesItIdle)
{
    window->OnCalcVerResFinish();
    EXPECT_TRUE(Idle());
    window->OnCalcHorResFinish(true);
    EXPECT_TRUE(Idle());
    // The two stray finishes must not be held against this start. A plain counter would stand at
    // -2, reach only -1 here and could still pass for idle.
    window->OnCalcResStart();
    EXPECT_FALSE(Idle());
    window->OnCalcVerResFinish();
    EXPECT_TRUE(Idle());
}

// The window records the platform of the table loaded when it is created.
using AFWindowPlatform = AFBoardTest;

TEST_F(AFWindowPlatform, FollowsTheLoadedTable)
{
    Load(1);
    // Sets a value that differs from the loaded table's, so the 1 read back below can only come
    // from creating the window.
    Manager().SetPlatform(0);
    TbxFocusSimulatorDlg window;
    EXPECT_EQ(Manager().GetPlatform(), 1);
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Tbx Auto Focus Simulator  [")));
    EXPECT_FALSE(window.windowTitle().endsWith(QStringLiteral("[disconnect]"))) << "the link is up";
}

} // namespace
