// The analyser window, its zone menu and the light-source dialogs end to end against the board
// emulator over TCP: periodic captures with their status texts, the dialogs refreshed, the zoom
// ladder, and white-balance and light-source writes found in the emulator's memory.
#include "StatsBoardTest.h"
#include "TestLog.h"

#include "DialogAnswers.h"
#include "TestWait.h"

#include "dialogs/ELSRadiusDlg.h"
#include "dialogs/ExtraLightSourceDlg.h"
#include "manager/Tbx3AAnalyzeManager.h"
#include "view/Tbx3AImgView.h"
#include "window/TbxStatsAnalyser.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>

using namespace TUNEBENCH;

namespace {

// Follows a path of action texts through the submenus. For "Delete Light Source/Source 1" it finds
// the first part, then calls itself on that action's menu with "Source 1". A text that is not
// found gives null.
QAction *FindAction(QMenu *menu, const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    for (QAction *action : menu->actions()) {
        if (action->text() != parts.first())
            continue;
        if (parts.size() == 1)
            return action;
        // The first action with the right text decides; a later one with the same text is not
        // tried when the rest of the path is missing below it.
        return action->menu() ? FindAction(action->menu(), parts.mid(1).join(QLatin1Char('/'))) : nullptr;
    }
    return nullptr;
}

// Types text into an edit and leaves it.
void EditAndLeave(QLineEdit *edit, const QString &text)
{
    // Setting the text in code does not emit editingFinished, the signal on which the edits take
    // over their value, so it is invoked by name.
    edit->setText(text);
    QMetaObject::invokeMethod(edit, "editingFinished");
}

// The base class supplies the emulator link, the manager and the model. No table is loaded in
// SetUp: a test that needs one calls Load, and the tests of a failed bind rely on there being
// none.
class StatsWindow : public StatsBoardTest
{
protected:
    void SetUp() override
    {
        StatsBoardTest::SetUp();
        // Selections live in the shared manager, so those of an earlier test are cleared.
        for (int mode = 0; mode < BaseParam::TBX_3A_MODE_NUM; ++mode)
            manager->SetZoneSel(mode, -1, -1);
    }

    void Load(const StatsFixtureSpec &spec = StatsFixtureSpec()) { LoadTable(spec); }

    // Hides the base class's function of the same name and adds a delay to the board's answer. The
    // delay keeps a capture running long enough for a test to see its status text or to close the
    // window meanwhile.
    void Picture(int width, int height, const QByteArray &data, int pauseMs = 0)
    {
        Pause(pauseMs);
        StatsBoardTest::Picture(width, height, data);
    }

    // The statistics the board holds: AE FE zones, AWB zones and sizes; the model's items cleared.
    void StatisticsOnBoard(const std::function<void()> &more = std::function<void()>())
    {
        // The table's own items serve as the place to build the board's contents. They are cleared
        // after the copy, so a value found in them later can only have come from a capture.
        SetStat(QStringLiteral("u16AeRow"), 3);
        SetStat(QStringLiteral("u16AeColumn"), 4);
        SetStat(QStringLiteral("u16AwbRow"), 2);
        SetStat(QStringLiteral("u16AwbColumn"), 3);
        SetStat(QStringLiteral("u16AwbBin"), 2);
        // Each element gets a different number, so a value read from the wrong place shows up.
        FillStat(QStringLiteral("stAeStat.au16FEGlobalAvg"), [](int i) { return 700 + i; });
        FillStat(QStringLiteral("stAeStat.au16FEZoneAvg"), [](int i) { return 10 + i; });
        // The caller's additions have to be made before the copy, or they would be cleared without
        // ever reaching the board.
        if (more)
            more();
        TbxRegGroup *statistics = FixtureGroup("Bin", "TBX_3A_STATISTICS_S");
        ASSERT_NE(statistics, nullptr);
        PutOnBoard(link.board, statistics);
        ClearGroup(statistics);
    }

    // The value column of a statistics window's table.
    static QStringList Values(QWidget *window, int first, int count)
    {
        // A missing table or cell gives a placeholder, so the comparison fails with a readable
        // list and no null pointer is followed.
        auto *table = window->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
        QStringList values;
        for (int r = first; r < first + count; ++r)
            values << (table && table->item(r, 1) ? table->item(r, 1)->text() : QStringLiteral("<none>"));
        return values;
    }

    QByteArray BoardGroup(TbxRegGroup *group)
    {
        // The address type is taken from the first item, so the group must have at least one.
        const int addressType = group->GetItems().front()->GetAddressType();
        return link.board.Register(addressType, group->GetReadAddr(), int(group->GetByteSize()));
    }

    // Reads a member from the emulator's memory and not from the table's item, so it proves that a
    // write arrived. T has to be as wide as the member. A missing item or too few bytes give zero,
    // which lets a waiting test ask again.
    template <typename T>
    T OnBoard(TbxRegGroup *group, const QString &name)
    {
        const TbxRegItem *item = group->QueryItem(name);
        EXPECT_NE(item, nullptr) << qPrintable(name);
        if (!item)
            return T();
        const QByteArray bytes = BoardGroup(group);
        // The end of the member is checked before the read, so it stays within the bytes the board
        // returned.
        if (bytes.size() < int(item->GetByteOffset() + sizeof(T)))
            return T();
        return qFromLittleEndian<T>(reinterpret_cast<const uchar *>(bytes.constData()) + item->GetByteOffset());
    }

    int WritesTo(TbxRegGroup *group) const
    {
        // Counts the packets with command 11 at the group's write address. Tests take the count
        // before and after an action and compare the two.
        int count = 0;
        for (const EmulatorPacket &packet : link.board.Packets())
            count += packet.command == 11 && packet.address == group->GetWriteAddr() ? 1 : 0;
        return count;
    }

};

TEST_F(StatsWindow, TickingTheBoxCapturesEverySecondAndRefreshesTheDialogs)
{
    Load();
    ASSERT_TRUE(link.OpenNetwork());
    StatisticsOnBoard();
    // The 300 ms pause holds the capture open, so that the requesting text can be seen before the
    // finished one replaces it.
    Picture(64, 32, JpegBytes(64, 32), 300);
    TbxStatsAnalyser window;
    ASSERT_TRUE(window.InitWindow());
    ASSERT_NE(window.StatusLabel(), nullptr);
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("Ready."));
    ASSERT_NE(window.CaptureTimer(), nullptr);
    EXPECT_EQ(window.CaptureTimer()->interval(), 1000);
    EXPECT_TRUE(window.CaptureTimer()->isActive());

    QStringList texts;
    // Qt calls slots in the order of their connection. This one is connected after InitWindow, so
    // it reads the label once the window has dealt with the end of the capture.
    QObject::connect(manager, &Tbx3AAnalyzeManager::MsgObtainEnd, &window, [&]() { texts << window.StatusLabel()->text(); });
    window.findChild<QCheckBox *>(QStringLiteral("chkCapture"))->setChecked(true);
    ASSERT_TRUE(WaitUntil([&]() { return window.StatusLabel()->text() == QLatin1String("Requesting 3A statistics data..."); },
                          3000));
    ASSERT_TRUE(WaitUntil([&]() { return window.StatusLabel()->text() == QLatin1String("Capture finished."); }, 5000));
    EXPECT_EQ(texts.value(0), QStringLiteral("Capture finished."));
    EXPECT_TRUE(window.DialogAE().HasData());
    EXPECT_TRUE(window.DialogAWB().HasData());
    EXPECT_TRUE(window.DialogAF().HasData());
    // The items were cleared after the copy to the board, so 700 to 703 prove the whole way:
    // board, capture, table, dialog. The four values start at row 1 of the table.
    EXPECT_EQ(Values(&window.DialogAE(), 1, 4), QStringList({"700", "701", "702", "703"})) << "the board's values";
    EXPECT_EQ(manager->GetImage()->size(), QSize(64, 32));
    // The box stays ticked, so the timer has to start a second capture by itself.
    ASSERT_TRUE(WaitUntil([&]() { return texts.size() >= 2; }, 5000)) << "and again a second later";
    // A capture may still be running when the box is unticked. Waiting for it keeps its end from
    // reaching the next test through the shared manager.
    window.findChild<QCheckBox *>(QStringLiteral("chkCapture"))->setChecked(false);
    WaitUntil([this]() { return !manager->IsBusy(); }, 5000);
}

TEST_F(StatsWindow, WithoutALinkEveryTickSaysSoAndQueuesNothing)
{
    Load();
    TbxStatsAnalyser window;
    ASSERT_TRUE(window.InitWindow());
    int ticks = 0;
    QStringList seen;
    // Runs after the window's own timer slot, reads what that slot wrote and overwrites it with a
    // dash. Each tick therefore has to write the text again; a text left from the tick before
    // would not pass.
    QObject::connect(window.CaptureTimer(), &QTimer::timeout, [&]() {
        ++ticks;
        seen << window.StatusLabel()->text();
        window.StatusLabel()->setText(QStringLiteral("-"));
    });
    window.findChild<QCheckBox *>(QStringLiteral("chkCapture"))->setChecked(true);
    ASSERT_TRUE(WaitUntil([&]() { return ticks >= 2; }, 5000));
    for (const QString &text : seen)
        EXPECT_EQ(text, QStringLiteral("Communication is not ready."));
    EXPECT_FALSE(manager->IsBusy());
    // No network was opened in this test, so the board must not have received a single packet.
    EXPECT_TRUE(link.board.Packets().isEmpty());
}

TEST_F(StatsWindow, TheDetailButtonsFollowTheModelAfterEachSuccessfulCapture)
{
    Load();
    ASSERT_TRUE(link.OpenNetwork());
    Picture(64, 32, JpegBytes(64, 32));
    TbxStatsAnalyser window;
    ASSERT_TRUE(window.InitWindow());
    // A child widget counts as visible only while its window is shown, so the checks for visible
    // buttons need this.
    window.show();
    auto *detailAe = window.findChild<QPushButton *>(QStringLiteral("btnDAE"));
    auto *detailAwb = window.findChild<QPushButton *>(QStringLiteral("btnDAWB"));
    EXPECT_FALSE(detailAe->isVisible());
    EXPECT_FALSE(detailAwb->isVisible());
    // Bit 0 of the key stands for detail AE and bit 1 for detail AWB. Key 0 shows neither button,
    // 2 only the AWB one and 3 both, which is also the state the failed capture below has to keep.
    for (int key : {0, 2, 3}) {
        StatisticsOnBoard([key]() {
            SetStat(QStringLiteral("detailStatsCfg.enable"), key != 0 ? 1 : 0);
            SetStat(QStringLiteral("detailStatsCfg.ctrl_key"), key);
        });
        // The spy is made anew for each pass and after the window's connections, so a count of one
        // means this capture has ended and the buttons have been updated.
        QSignalSpy ends(manager, SIGNAL(MsgObtainEnd(bool)));
        // Started directly and with the box unticked, so the timer adds no capture and exactly one
        // end arrives.
        ASSERT_TRUE(manager->StartCapture(0));
        ASSERT_TRUE(WaitUntil([&]() { return ends.count() == 1; }, 5000));
        ASSERT_TRUE(ends.at(0).at(0).toBool());
        EXPECT_EQ(detailAe->isVisible(), (key & 1) != 0) << key;
        EXPECT_EQ(detailAwb->isVisible(), (key & 2) != 0) << key;
    }
    // A failed capture keeps them as they are, whatever the statistics say.
    StatisticsOnBoard([]() { SetStat(QStringLiteral("detailStatsCfg.enable"), 0); });
    // An empty picture makes the capture fail although the board still answers the statistics.
    Picture(64, 32, QByteArray());
    QSignalSpy ends(manager, SIGNAL(MsgObtainEnd(bool)));
    ASSERT_TRUE(manager->StartCapture(0));
    ASSERT_TRUE(WaitUntil([&]() { return ends.count() == 1; }, 5000));
    EXPECT_FALSE(ends.at(0).at(0).toBool());
    // The statistics did arrive and turn detail AE off, so the buttons below stay visible because
    // of the failure and not for want of new values.
    EXPECT_FALSE(model->IsDetailAeEnabled());
    EXPECT_TRUE(detailAe->isVisible());
    EXPECT_TRUE(detailAwb->isVisible());
    EXPECT_EQ(window.StatusLabel()->text(), manager->GetLastError());
}

TEST_F(StatsWindow, ClosingUnticksTheBoxAndAPendingCaptureStillRefreshes)
{
    Load();
    ASSERT_TRUE(link.OpenNetwork());
    StatisticsOnBoard();
    // The answer takes 1500 ms, so the window is closed well before the capture can end.
    Picture(64, 32, JpegBytes(64, 32), 1500);
    TbxStatsAnalyser window;
    ASSERT_TRUE(window.InitWindow());
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("btnAE"))->click();
    EXPECT_TRUE(window.DialogAE().isVisible());
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lblCurrent"))->text(), QStringLiteral("Current Checking: AE"));
    auto *capture = window.findChild<QCheckBox *>(QStringLiteral("chkCapture"));
    capture->setChecked(true);
    // The capture starts at a tick of the one-second timer, not at the moment the box is ticked,
    // so busy has to be waited for.
    ASSERT_TRUE(WaitUntil([this]() { return manager->IsBusy(); }, 3000));
    // Closing only hides the window; the object lives until the end of the test, so the capture's
    // end can still update its label and dialogs.
    window.close();
    EXPECT_FALSE(capture->isChecked());
    EXPECT_FALSE(window.DialogAE().isVisible());
    ASSERT_TRUE(WaitUntil([&]() { return window.StatusLabel()->text() == QLatin1String("Capture finished."); }, 5000));
    EXPECT_TRUE(window.DialogAE().HasData());
    EXPECT_EQ(Values(&window.DialogAE(), 1, 1), QStringList({"700"}));
}

TEST_F(StatsWindow, AFailedBindLeavesNoTimerAndSaysWhatTheTableLacks)
{
    // Discards earlier log lines, so that the list compared below holds the message of this bind
    // alone.
    DrainLog();
    TbxStatsAnalyser window;
    // No table is loaded here, so the lookup fails at the statistics group, the one the message
    // names.
    EXPECT_FALSE(window.InitWindow());
    EXPECT_EQ(window.CaptureTimer(), nullptr);
    ASSERT_NE(window.StatusLabel(), nullptr);
    EXPECT_EQ(window.StatusLabel()->text(),
              QStringLiteral("The table has no group \"TBX_3A_STATISTICS_S\" on page \"Bin\" that the 3A analyser reads."));
    QList<OrbLogLevel> levels;
    EXPECT_EQ(DrainLog(&levels), QStringList({window.StatusLabel()->text() + QLatin1Char('\n')}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tbx 3A Analyser  [disconnect]"));
    window.findChild<QCheckBox *>(QStringLiteral("chkCapture"))->setChecked(true);
    // Longer than the one-second capture interval: a timer that was running after all would have
    // ticked by now.
    QTest::qWait(1200);
    EXPECT_FALSE(manager->IsBusy());
}

TEST_F(StatsWindow, AChipWithoutFeatureZeroNeverShowsTheAfButton)
{
    // CHIP6 is the counter-case: its AF button has to show, so a button hidden for every chip
    // would fail. The AE button has to show for both.
    for (const char *chip : {"CHIP6", "CHIP5"}) {
        StatsFixtureSpec spec;
        spec.codeName = QString::fromLatin1(chip);
        Load(spec);
        TbxStatsAnalyser window;
        ASSERT_TRUE(window.InitWindow());
        window.show();
        EXPECT_EQ(window.findChild<QPushButton *>(QStringLiteral("btnAF"))->isVisible(), QLatin1String(chip) == "CHIP6")
            << chip;
        EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("btnAE"))->isVisible());
    }
}

TEST_F(StatsWindow, ModeButtonsShowOneDialogEach)
{
    Load();
    TbxStatsAnalyser window;
    ASSERT_TRUE(window.InitWindow());
    const struct {
        const char *button;
        QWidget *dialog;
        const char *text;
        int mode;
    } modes[] = {{"btnAWB", &window.DialogAWB(), "Current Checking: AWB", 2},
                 {"btnAF", &window.DialogAF(), "Current Checking: AF", 1},
                 {"btnDAE", &window.DialogDetailAE(), "Current Checking: Detail AE", 3},
                 {"btnDAWB", &window.DialogDetailAWB(), "Current Checking: Detail AWB", 4},
                 {"btnAE", &window.DialogAE(), "Current Checking: AE", 0}};
    QList<QWidget *> dialogs = {&window.DialogAE(), &window.DialogAF(), &window.DialogAWB(), &window.DialogDetailAE(),
                                &window.DialogDetailAWB()};
    // After each click all five dialogs are checked, so opening one also has to hide the one
    // opened before it.
    for (const auto &m : modes) {
        window.findChild<QPushButton *>(QString::fromLatin1(m.button))->click();
        for (QWidget *dialog : dialogs)
            EXPECT_EQ(dialog->isVisible(), dialog == m.dialog) << m.button;
        EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lblCurrent"))->text(), QString::fromLatin1(m.text));
        EXPECT_EQ(window.findChild<Tbx3AImgView *>(QStringLiteral("viewImg"))->GetMode(), m.mode);
    }
    // The dialogs are windows of their own, so the ones still open are hidden before the test
    // ends.
    for (QWidget *dialog : dialogs)
        dialog->hide();
}

// A rectangle of size centred on centre, moved inside area where it reaches out.
QRect CentredInside(const QSize &size, const QPoint &centre, const QRect &area)
{
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(centre);
    // QRect::right() is left + width - 1, hence the + 1. With an area from 0 to 799 and a width of
    // 300 centred on 780, the left edge of 631 is pulled back to 500. The outer max wins when the
    // size exceeds the area, so such a window starts at the area's left edge.
    placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - size.width())));
    placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - size.height())));
    return placed;
}

TEST_F(StatsWindow, EachStatisticsWindowOpensOverTheAnalyserWithinTheScreenAndStaysWhereMoved)
{
    Load();
    TbxStatsAnalyser window;
    ASSERT_TRUE(window.InitWindow());
    const QRect available = window.screen()->availableGeometry();
    window.resize(400, 300);
    // This close to the corner, a dialog larger than the analyser and centred on it would reach
    // off the screen, so the limit is put to use.
    window.move(available.right() - 450, available.bottom() - 350); // near the corner
    window.show();
    QApplication::processEvents();
    const struct {
        const char *button;
        QWidget *dialog;
    } modes[] = {{"btnAE", &window.DialogAE()},         {"btnAF", &window.DialogAF()},
                 {"btnAWB", &window.DialogAWB()},       {"btnDAE", &window.DialogDetailAE()},
                 {"btnDAWB", &window.DialogDetailAWB()}};
    for (const auto &m : modes) {
        window.findChild<QPushButton *>(QString::fromLatin1(m.button))->click();
        QApplication::processEvents();
        // The frame includes the title bar and borders, which have to fit on the screen too.
        const QRect frame = m.dialog->frameGeometry();
        // The test screen is smaller than the AE and AWB windows' least width: those start at its left.
        const bool fits = frame.width() <= available.width() && frame.height() <= available.height();
        // A window larger than the screen cannot lie within it, so only its position is checked,
        // by the next line.
        EXPECT_TRUE(!fits || available.contains(frame)) << m.button;
        EXPECT_EQ(frame, CentredInside(frame.size(), window.frameGeometry().center(), available)) << m.button;
    }
    QWidget &ae = window.DialogAE();
    // Stands for a user moving the window. Switching to AF and back hides and shows AE, which must
    // then keep this place and not be centred again.
    ae.move(available.topLeft() + QPoint(5, 7));
    window.findChild<QPushButton *>(QStringLiteral("btnAF"))->click();
    window.findChild<QPushButton *>(QStringLiteral("btnAE"))->click();
    QApplication::processEvents();
    EXPECT_EQ(ae.pos(), available.topLeft() + QPoint(5, 7));
    for (const auto &m : modes)
        m.dialog->hide();
}

TEST_F(StatsWindow, ZoomLadderAndEdit)
{
    TbxStatsAnalyser window;
    // The result is not checked: no table is loaded, and the zoom has to work without one.
    window.InitWindow();
    auto *view = window.findChild<Tbx3AImgView *>(QStringLiteral("viewImg"));
    auto *edit = window.findChild<QLineEdit *>(QStringLiteral("edZoom"));
    auto *minus = window.findChild<QPushButton *>(QStringLiteral("btnMinus"));
    auto *plus = window.findChild<QPushButton *>(QStringLiteral("btnPlus"));
    // A button moves to the next step of the ladder, also from a scale that is not on it: 3.0 goes
    // down to 1.6. At either end the scale stays, so minus keeps 0.25 and plus keeps 1.6 as well
    // as 3.0. Typed text works with or without the percent sign.
    const struct {
        float start;
        QPushButton *button;
        const char *typed; // with no button
        float scale;
        const char *text;
    } cases[] = {
        {0.5f, minus, nullptr, 0.4f, "40%"},   {0.4f, minus, nullptr, 0.25f, "25%"}, {0.25f, minus, nullptr, 0.25f, "25%"},
        {1.0f, plus, nullptr, 1.2f, "120%"},   {1.6f, plus, nullptr, 1.6f, "160%"},  {3.0f, plus, nullptr, 3.0f, "300%"},
        {3.0f, minus, nullptr, 1.6f, "160%"},  {1.0f, nullptr, "150%", 1.5f, "150%"}, {1.0f, nullptr, "150", 1.5f, "150%"},
        {1.0f, nullptr, "abc", 1.0f, "100%"},  {1.2f, nullptr, "", 1.2f, "120%"},
        {1.2f, nullptr, "nan%", 1.2f, "120%"},
    };
    for (const auto &c : cases) {
        // Every case sets its own start, so none depends on the scale the case before it left.
        view->SetScale(c.start, false);
        if (c.button)
            c.button->click();
        else
            EditAndLeave(edit, QString::fromLatin1(c.typed));
        EXPECT_FLOAT_EQ(view->GetScale(), c.scale) << c.start << " " << (c.typed ? c.typed : "button");
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.text)) << c.start;
    }
    // A zoom that is no number keeps the scale and says so in the status bar (its label, which the
    // window has once a bind failed).
    const QString said = window.StatusLabel() ? window.StatusLabel()->text() : window.statusBar()->currentMessage();
    // The nan case is the last of the table, so its message is the one still shown. The text is
    // quoted without its percent sign.
    EXPECT_EQ(said, QStringLiteral("Zoom: \"nan\" is not a finite number."));
}

TEST_F(StatsWindow, ApplyResultToGlobalWritesTheManualGains)
{
    Load();
    ASSERT_TRUE(link.OpenNetwork());
    ASSERT_TRUE(model->Bind());
    SetStat(QStringLiteral("u16AwbRow"), 2);
    SetStat(QStringLiteral("u16AwbColumn"), 3);
    SetStat(QStringLiteral("u16AwbBin"), 2);
    FillStat(QStringLiteral("stWbStat.au16ZoneAvgR"), [](int i) { return 100 + i; });
    FillStat(QStringLiteral("stWbStat.au16ZoneAvgG"), [](int i) { return 400 + i; });
    FillStat(QStringLiteral("stWbStat.au16ZoneAvgB"), [](int i) { return 200 + i; });
    // Only element 0, which is zone (0, 0) of bin 0, has a count of zero. Its averages are 100,
    // 400 and 200, so the count alone causes the error below.
    FillStat(QStringLiteral("stWbStat.au16ZoneCountAll"), [](int i) { return i == 0 ? 0 : 9; });
    Tbx3AImgView view;
    view.CreateMenu();
    QAction *apply = FindAction(view.Menu(), QStringLiteral("Apply Result to Global"));
    ASSERT_NE(apply, nullptr);
    model->AwbInfo().bin = 0;
    manager->SetZoneSel(BaseParam::TBX_3A_AWB, 0, 0);
    {
        // DialogAnswers collects the messages for as long as it lives. The block ends it, so the
        // second half of the test starts with an empty list.
        DialogAnswers answers;
        apply->trigger();
        EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral(
                                          "Error: Cannot get the expect AWB result for selected zone. (Average R gain, "
                                          "B gain and CountAll value cannot be 0)")});
    }
    manager->SetZoneSel(BaseParam::TBX_3A_AWB, 1, 2);
    // The white-balance group still being read when the result is applied: its write follows the read.
    link.board.SetHoldReplies(true);
    TbxRegGroup *wb = model->WbAttrGroup();
    wb->ReadGroup(false);
    // The read has to be on its way before the result is applied, and one held reply shows that it
    // is.
    ASSERT_TRUE(WaitUntil([&]() { return link.board.HeldCount() == 1; }, 5000));
    DialogAnswers answers;
    apply->trigger();
    EXPECT_TRUE(answers.Messages().isEmpty());
    // Holding is switched off before the release, so the replies to the writes that follow are not
    // held back as well.
    link.board.SetHoldReplies(false);
    link.board.ReleaseHeld();
    // Element (2 + 3) * 2 = 10: R 110, G 410, B 210.
    TbxRegGroup *mwb = model->MwbAttrGroup();
    // The gains are the ratio of G to R and to B times 256, truncated: 410 * 256 / 110 is 954 and
    // 410 * 256 / 210 is 499. All three values have to be there, since they lie in two groups that
    // are written separately.
    const auto applied = [&]() {
        return OnBoard<quint16>(mwb, QStringLiteral("u16Rgain")) == 410 * 256 / 110
               && OnBoard<quint16>(mwb, QStringLiteral("u16Bgain")) == 410 * 256 / 210
               && OnBoard<quint16>(wb, QStringLiteral("enOpType")) == 1;
    };
    EXPECT_TRUE(WaitUntil(applied, 5000));
    // Repeated after the wait, so that a failure prints the value found and not just false.
    EXPECT_EQ(OnBoard<quint16>(mwb, QStringLiteral("u16Bgain")), 410 * 256 / 210);
    EXPECT_EQ(OnBoard<quint16>(wb, QStringLiteral("enOpType")), 1);
    // The held reply carries the board's older value. Had it been stored over the applied one, the
    // item would no longer be 1.
    EXPECT_EQ(wb->QueryItem(QStringLiteral("enOpType"))->GetValue(0), 1.0) << "the read does not undo the result";
}

TEST_F(StatsWindow, ZoneMenuAddsAndDeletesLightSourcesOnTheBoard)
{
    Load();
    ASSERT_TRUE(link.OpenNetwork());
    ASSERT_TRUE(model->Bind());
    SetStat(QStringLiteral("u16AwbRow"), 2);
    SetStat(QStringLiteral("u16AwbColumn"), 3);
    SetStat(QStringLiteral("u16AwbBin"), 2);
    // Zone (1, 2) of bin 0 is element 10: R 200, G 400, B 100.
    SetStat(QStringLiteral("stWbStat.au16ZoneAvgR"), 200, 10);
    SetStat(QStringLiteral("stWbStat.au16ZoneAvgG"), 400, 10);
    SetStat(QStringLiteral("stWbStat.au16ZoneAvgB"), 100, 10);
    TbxRegGroup *awb = model->AwbAttrGroup();
    // With 256 in all four elements, the gains expected below follow from the averages of the zone
    // alone.
    for (int i = 0; i < 4; ++i)
        SetItem(awb, QStringLiteral("au16StaticWB"), 256, i);
    model->AwbInfo().source = 0;
    TbxRegGroup *ex = model->AwbAttrExGroup();
    Tbx3AImgView view;
    view.CreateMenu();

    const int writesBefore = WritesTo(ex);
    {
        // Without a selected zone the radius is asked for, then nothing changes.
        DialogAnswers answers;
        // Accepts the radius dialog at once, so the command goes on to the point where it needs a
        // selected zone.
        answers.dialog = [](QDialog *dialog) { dialog->accept(); };
        FindAction(view.Menu(), QStringLiteral("Delete Light Source/Source 1"))->trigger();
        // One request shows that the dialog did open, so the missing write is not due to a command
        // that never ran.
        EXPECT_EQ(TbxDialogSeam::Requests().size(), 1u);
    }
    // A write that must not happen cannot be waited for, so the test leaves it 300 ms to arrive.
    QTest::qWait(300);
    EXPECT_EQ(WritesTo(ex), writesBefore);

    manager->SetZoneSel(BaseParam::TBX_3A_AWB, 1, 2);
    {
        DialogAnswers answers;
        // Runs while the dialog is open. Leaving the edit limits 300 to 255, and that value has to
        // reach the board.
        answers.dialog = [](QDialog *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("ledRadius"));
            EditAndLeave(edit, QStringLiteral("300"));
            EXPECT_EQ(edit->text(), QStringLiteral("255"));
            dialog->accept();
        };
        // The menu counts from 1 and the array from 0, so Source 2 is stLightInfo[1].
        FindAction(view.Menu(), QStringLiteral("Add Light Source/Source 2"))->trigger();
    }
    // rg = 200 * 256 / 400 = 128, white R gain 65536 / 128; bg = 64, white B gain 1024.
    const QString entry = QStringLiteral("stLightInfo[1].");
    // A status of 1 marks an entry to add and 2 one to delete; 0 is an idle entry.
    EXPECT_TRUE(WaitUntil([&]() { return OnBoard<quint8>(ex, entry + QStringLiteral("u8LightStatus")) == 1; }, 5000));
    EXPECT_EQ(OnBoard<quint16>(ex, entry + QStringLiteral("u16WhiteRgain")), 512);
    EXPECT_EQ(OnBoard<quint16>(ex, entry + QStringLiteral("u16WhiteBgain")), 1024);
    EXPECT_EQ(OnBoard<quint8>(ex, entry + QStringLiteral("u8Radius")), 255);
    // The next write of the group goes out once the proxy has finished this one.
    ASSERT_TRUE(WaitUntil([ex]() { return CommProxy::getInstance()->IsFinish(*ex); }, 5000));

    {
        DialogAnswers answers;
        answers.dialog = [](QDialog *dialog) {
            EditAndLeave(dialog->findChild<QLineEdit *>(QStringLiteral("ledRadius")), QStringLiteral("12"));
            dialog->accept();
        };
        FindAction(view.Menu(), QStringLiteral("Delete Light Source/Source 2"))->trigger();
    }
    // Deleting does not empty the entry: it writes the status 2 together with the radius just
    // entered.
    EXPECT_TRUE(WaitUntil([&]() { return OnBoard<quint8>(ex, entry + QStringLiteral("u8LightStatus")) == 2; }, 5000));
    EXPECT_EQ(OnBoard<quint8>(ex, entry + QStringLiteral("u8Radius")), 12);

    {
        // A cancelled radius changes nothing.
        DialogAnswers answers;
        // No handler is set, so the dialog counts as cancelled. Had it been accepted, the status
        // would be 1 again and not the 2 left by the deletion.
        FindAction(view.Menu(), QStringLiteral("Add Light Source/Source 2"))->trigger();
    }
    EXPECT_EQ(ex->QueryItem(entry + QStringLiteral("u8LightStatus"))->GetValue(0), 2.0);
}

// Starts with two entries in the table, 2 marked for deletion and 0 for adding, and leaves entry 1
// for the tests to fill. Nothing is sent to the board here.
class LightSources : public StatsWindow
{
protected:
    void SetUp() override
    {
        StatsWindow::SetUp();
        Load();
        ASSERT_TRUE(model->Bind());
        ex = model->AwbAttrExGroup();
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use ex without
        // a check.
        ASSERT_NE(ex, nullptr);
        // The arguments are the entry, R gain, B gain, status and radius.
        model->SetLightSource(2, 300, 500, 2, 20);
        model->SetLightSource(0, 11, 12, 1, 13);
    }

    static void Choose(QDialog *dialog, int row)
    {
        auto *list = dialog->findChild<QListView *>(QStringLiteral("listSources"));
        const QModelIndex index = list->model()->index(row, 0);
        // Setting the current index does not emit clicked, so the signal is invoked by name to let
        // the dialog load the entry.
        list->setCurrentIndex(index);
        QMetaObject::invokeMethod(list, "clicked", Q_ARG(QModelIndex, index));
    }

    static QLineEdit *Edit(QDialog *dialog, const char *name)
    {
        return dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    double Value(int entry, const char *member) const
    {
        const TbxRegItem *item = ex->QueryItem(QStringLiteral("stLightInfo[%1].%2").arg(entry).arg(QLatin1String(member)));
        // The members are unsigned, so -1 matches no expected value and a misspelt name fails the
        // check.
        return item ? item->GetValue(0) : -1.0;
    }

    TbxRegGroup *ex = nullptr;
};

TEST_F(LightSources, TheDialogShowsAndClampsTheEntries)
{
    ExtraLightSourceDlg dialog;
    dialog.Init();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ExtraLightSourceDlg"));
    // Until a row is chosen there is no entry to edit, so the dialog shows idle and the edit is
    // disabled.
    EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("radioIdle"))->isChecked()) << "no row current";
    EXPECT_FALSE(Edit(&dialog, "edRGain")->isEnabled());
    EXPECT_EQ(Edit(&dialog, "edRGain")->maxLength(), 5);

    Choose(&dialog, 2);
    // Entry 2 has status 2, which the Delete button stands for.
    EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("radioDelete"))->isChecked());
    EXPECT_TRUE(Edit(&dialog, "edRGain")->isEnabled());
    EXPECT_EQ(Edit(&dialog, "edRGain")->text(), QStringLiteral("300"));
    EXPECT_EQ(Edit(&dialog, "edBGain")->text(), QStringLiteral("500"));
    EXPECT_EQ(Edit(&dialog, "edRadius")->text(), QStringLiteral("20"));

    // Gains are limited to 0 to 4095 and the radius to 0 to 255. The item is compared too, because
    // an edit goes into the table as soon as it is left, without waiting for OK.
    const struct {
        const char *edit;
        const char *typed;
        const char *shown;
        const char *member;
    } cases[] = {{"edRGain", "5000", "4095", "u16WhiteRgain"},
                 {"edRGain", "-3", "0", "u16WhiteRgain"},
                 {"edBGain", "4096", "4095", "u16WhiteBgain"},
                 {"edRadius", "300", "255", "u8Radius"},
                 {"edRadius", "7", "7", "u8Radius"}};
    for (const auto &c : cases) {
        EditAndLeave(Edit(&dialog, c.edit), QString::fromLatin1(c.typed));
        EXPECT_EQ(Edit(&dialog, c.edit)->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(Value(2, c.member), QString::fromLatin1(c.shown).toDouble()) << c.typed;
    }
    {
        // A text that is no whole number keeps the entry, with the field and the range.
        DialogAnswers answers;
        EditAndLeave(Edit(&dialog, "edBGain"), QStringLiteral("4k"));
        // 4095 is what the 4096 case left in this edit and its item; the refused text has to bring
        // it back.
        EXPECT_EQ(Edit(&dialog, "edBGain")->text(), QStringLiteral("4095"));
        EXPECT_EQ(Value(2, "u16WhiteBgain"), 4095.0);
        EXPECT_EQ(answers.Messages(), QStringList{"Error: B Gain: \"4k\" is not a whole number from 0 to 4095."});
    }

    dialog.findChild<QRadioButton *>(QStringLiteral("radioIdle"))->click();
    EXPECT_EQ(Value(2, "u8LightStatus"), 0.0);
    EXPECT_FALSE(Edit(&dialog, "edRGain")->isEnabled());
    // The 0 comes from the -3 case above, not from choosing idle, which only disables the edits.
    EXPECT_EQ(Edit(&dialog, "edRGain")->text(), QStringLiteral("0")) << "the texts stay";
    // Leaving idle has to enable the edits again, with the entry's new status stored at once.
    dialog.findChild<QRadioButton *>(QStringLiteral("radioAdd"))->click();
    EXPECT_EQ(Value(2, "u8LightStatus"), 1.0);
    EXPECT_TRUE(Edit(&dialog, "edBGain")->isEnabled());

    // Choosing another row has to replace both the texts and the status button with those of entry
    // 0.
    Choose(&dialog, 0);
    EXPECT_EQ(Edit(&dialog, "edRGain")->text(), QStringLiteral("11"));
    EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("radioAdd"))->isChecked());
}

TEST_F(LightSources, TheRadiusDialogClampsAndReadsZeroAtFirst)
{
    ELSRadiusDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Light Source"));
    EXPECT_EQ(dialog.GetRadius(), 0);
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("ledRadius"));
    // The valid 40 comes last, so it is the value the refused texts below have to fall back to.
    for (const auto &c : {std::make_pair("300", 255), std::make_pair("-3", 0), std::make_pair("40", 40)}) {
        EditAndLeave(edit, QString::fromLatin1(c.first));
        EXPECT_EQ(dialog.GetRadius(), c.second) << c.first;
        EXPECT_EQ(edit->text(), QString::number(c.second));
    }
    // A text that is no whole number keeps the radius, with the field and the range.
    DialogAnswers answers;
    // A whole number too large for 32 bits is refused like any bad text, while 300 above is
    // limited to 255. The empty text is refused as well and not read as 0.
    for (const char *typed : {"", "99999999999", "4x"}) {
        EditAndLeave(edit, QString::fromLatin1(typed));
        EXPECT_EQ(dialog.GetRadius(), 40) << typed;
        EXPECT_EQ(edit->text(), QStringLiteral("40"));
        // The messages pile up over the loop, so the last one belongs to the text just typed.
        EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Radius: \"%1\" is not a whole number from 0 to 255.")
                                                 .arg(QLatin1String(typed)));
    }
}

TEST_F(LightSources, OkFromTheAwbWindowWritesTheGroupAndCancelRestoresTheItems)
{
    ASSERT_TRUE(link.OpenNetwork());
    TbxStatsAnalyser window;
    ASSERT_TRUE(window.InitWindow());
    auto *button = window.DialogAWB().findChild<QPushButton *>(QStringLiteral("btnELS"));
    {
        DialogAnswers answers;
        // Without data the button only warns. The single message in the list is that warning, and
        // no radius or source dialog is answered here.
        button->click();
        EXPECT_EQ(answers.Messages(),
                  QStringList{QStringLiteral("Warning: No AWB data is available. Please capture 3A data first.")});
    }
    // Marks the window as having data without a capture, so the button opens the dialog from here
    // on.
    window.DialogAWB().Refresh(true);
    const int writesBefore = WritesTo(ex);
    {
        DialogAnswers answers;
        // Runs while the dialog is open, and its click on OK closes it, so button->click() returns
        // only after the entries have been edited.
        answers.dialog = [](QDialog *dialog) {
            Choose(dialog, 1);
            dialog->findChild<QRadioButton *>(QStringLiteral("radioAdd"))->click();
            EditAndLeave(Edit(dialog, "edRGain"), QStringLiteral("1234"));
            EditAndLeave(Edit(dialog, "edRadius"), QStringLiteral("30"));
            dialog->findChild<QPushButton *>(QStringLiteral("pbtOK"))->click();
        };
        button->click();
    }
    const QString entry = QStringLiteral("stLightInfo[1].");
    EXPECT_TRUE(WaitUntil([&]() { return OnBoard<quint16>(ex, entry + QStringLiteral("u16WhiteRgain")) == 1234; }, 5000));
    EXPECT_EQ(OnBoard<quint8>(ex, entry + QStringLiteral("u8LightStatus")), 1);
    EXPECT_EQ(OnBoard<quint8>(ex, entry + QStringLiteral("u8Radius")), 30);
    // Entry 2 was not touched in the dialog; it reaches the board because the group is written as
    // a whole.
    EXPECT_EQ(OnBoard<quint16>(ex, QStringLiteral("stLightInfo[2].u16WhiteBgain")), 500);
    const int writesAfterOk = WritesTo(ex);
    // Three edits and one OK make a single write, so leaving an edit sends nothing by itself.
    EXPECT_EQ(writesAfterOk, writesBefore + 1);

    {
        DialogAnswers answers;
        // Changes two entries, one of them chosen earlier in the dialog, so Cancel has to restore
        // more than the row shown last.
        answers.dialog = [](QDialog *dialog) {
            Choose(dialog, 2);
            dialog->findChild<QRadioButton *>(QStringLiteral("radioIdle"))->click();
            Choose(dialog, 1);
            EditAndLeave(Edit(dialog, "edBGain"), QStringLiteral("99"));
            dialog->findChild<QPushButton *>(QStringLiteral("pbtCancel"))->click();
        };
        button->click();
    }
    EXPECT_EQ(Value(2, "u8LightStatus"), 2.0) << "restored";
    // The first dialog never set this gain, so the value to restore is 0 and not the 99 just
    // typed.
    EXPECT_EQ(Value(1, "u16WhiteBgain"), 0.0) << "restored";
    // Cancel goes back to the state at the opening of this dialog, so the gain accepted in the
    // first one stays.
    EXPECT_EQ(Value(1, "u16WhiteRgain"), 1234.0);
    QTest::qWait(300);
    EXPECT_EQ(WritesTo(ex), writesAfterOk) << "Cancel writes nothing";
}

} // namespace
