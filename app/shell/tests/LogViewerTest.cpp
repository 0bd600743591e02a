// The log pages: colours by level, escaping, the line limit, and the viewer's error signal.

#include "ShellTestSupport.h"

#include "shell/TbxLogPage.h"
#include "shell/TbxLogViewer.h"

#include "ui_TbxLogPage.h"
#include "ui_TbxLogViewer.h"

#include "OrbLogger.h"
#include "OrbLoggingManager.h"

#include <QColor>
#include <QScrollBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace {

// The colour of the first fragment of the page's document that contains text.
QColor ColorOf(const TbxLogPage &page, const QString &text)
{
    // A fragment is a run of characters that share one format. The search text must therefore lie
    // inside a single colour run; text split over two formats is not found.
    for (QTextBlock block = page.ui->edLogs->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat().foreground().color();
        }
    }
    // An invalid colour equals no named colour, not even black, so an entry missing from the page
    // fails the comparison instead of passing as a default.
    return QColor();
}

class LogPageTest : public ::testing::Test
{
protected:
    // The logger is one instance for the whole process and outlives each test. Entries left in it
    // would be added to the next page's text and line count, so the queue is drained on both sides
    // of a test.
    void SetUp() override { DrainLog(); }
    void TearDown() override { DrainLog(); }
};

TEST_F(LogPageTest, LevelsHaveTheirColoursAndErrorsAreSignalled)
{
    TbxLogPage page;
    // A spy records only what is emitted after its construction, so it has to exist before the
    // entries are drawn.
    QSignalSpy errors(&page, SIGNAL(ErrorOccured()));
    const struct {
        OrbLogLevel level;
        const char *text;
        QColor color;
    } cases[] = {
        {ORB_LOG_LOWEST, "lowest entry", QColor(QStringLiteral("green"))},
        {ORB_LOG_INFO, "information entry", QColor(QStringLiteral("black"))},
        {ORB_LOG_WARNING, "warning entry", QColor(QStringLiteral("orange"))},
        {ORB_LOG_ERROR, "error entry", QColor(QStringLiteral("red"))},
        {OrbLogLevel(7), "odd level entry", QColor(QStringLiteral("black"))},
    };
    // Besides the four named levels there is a level 7, which no enumerator used here covers; it
    // must be shown in black like an information entry.
    for (const auto &c : cases)
        TbxLogger::getInstance()->AddLog(c.level, QLatin1String(c.text));
    // Calling the slot directly draws the entries at once. No event loop runs between adding and
    // drawing, so the page's timer cannot take some of them first.
    page.OnShowNewLog();

    for (const auto &c : cases)
        EXPECT_EQ(ColorOf(page, QLatin1String(c.text)), c.color) << c.text;
    // Of the five entries only the one at ORB_LOG_ERROR may signal; the warning and the odd level
    // must not.
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(page.lineCount, 5);
    const QString plain = page.ui->edLogs->toPlainText();
    // The time stamp stands in brackets directly before the text with no space between, as in
    // "[2001/02/03 04:05:06]information entry".
    const QRegularExpression line(QStringLiteral("\\[\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\]information entry"));
    EXPECT_TRUE(plain.contains(line))
        << plain.toStdString();
}

TEST_F(LogPageTest, EntryTextIsNeverMarkup)
{
    TbxLogPage page;
    TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("<b>bold</b> & <font color=\"red\">x</font>"));
    page.OnShowNewLog();
    // Text read as HTML would lose its tags here and come back as "bold & x".
    EXPECT_TRUE(page.ui->edLogs->toPlainText().contains(QStringLiteral("<b>bold</b> & <font color=\"red\">x</font>")));
    EXPECT_EQ(ColorOf(page, QStringLiteral("<b>bold</b>")), QColor(QStringLiteral("black")));
}

TEST_F(LogPageTest, PageIsEmptiedAfterTheLineLimitAndClearKeepsTheCount)
{
    TbxLogPage page;
    TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("old line"));
    page.OnShowNewLog();
    page.OnClickClear();
    EXPECT_TRUE(page.ui->edLogs->toPlainText().isEmpty());
    // Clearing empties the text only; the line counter still holds the one entry drawn before.
    EXPECT_EQ(page.lineCount, 1);

    TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("kept line"));
    // Setting the counter by hand puts the page past its limit without drawing that many lines.
    page.lineCount = TbxLogPage::LINE_LIMIT + 1;
    page.OnShowNewLog();
    // The count starts again from zero and then takes in the new entry. The page is emptied before
    // that entry is added, otherwise "kept line" would be gone too.
    EXPECT_EQ(page.lineCount, 1);
    EXPECT_TRUE(page.ui->edLogs->toPlainText().contains(QStringLiteral("kept line")));
}

TEST_F(LogPageTest, FloodIsShownOverSeveralTicksWithoutLosingEntries)
{
    TbxLogPage page;
    // One entry more than a tick draws, so the first tick leaves exactly one in the queue.
    // Numbering starts at 0, which makes the last text "flood " followed by LINES_PER_TICK.
    const int total = TbxLogPage::LINES_PER_TICK + 1;
    for (int i = 0; i < total; ++i)
        TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("flood %1").arg(i));
    page.OnShowNewLog();
    EXPECT_EQ(page.lineCount, TbxLogPage::LINES_PER_TICK);
    EXPECT_FALSE(page.ui->edLogs->toPlainText().contains(QStringLiteral("flood %1").arg(total - 1)));
    page.OnShowNewLog();
    EXPECT_EQ(page.lineCount, total);
    EXPECT_TRUE(page.ui->edLogs->toPlainText().contains(QStringLiteral("flood %1").arg(total - 1)));
    std::pair<QString, OrbLogLevel> entry;
    // GetLog returns false once the queue is empty, which shows that the second tick left nothing
    // behind.
    EXPECT_FALSE(TbxLogger::getInstance()->GetLog(entry));
}

TEST_F(LogPageTest, WithoutAutoScrollTheScrollPositionStays)
{
    TbxLogPage page;
    // A small page with 200 lines gives the scroll bar a range. If everything fitted, the maximum
    // would be 0 and each position check would pass without proving anything.
    page.resize(400, 200);
    page.show();
    for (int i = 0; i < 200; ++i)
        TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("line %1").arg(i));
    page.OnShowNewLog();
    QScrollBar *bar = page.ui->edLogs->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    page.ui->chkAutoScroll->setChecked(false);
    // The middle differs from both ends, so a jump to the bottom and a reset to the top would each
    // be noticed.
    bar->setValue(bar->maximum() / 2);
    const int position = bar->value();
    TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("one more"));
    page.OnShowNewLog();
    EXPECT_EQ(bar->value(), position);
}

TEST_F(LogPageTest, TimerDrainsTheQueue)
{
    TbxLogPage page;
    // OnShowNewLog is not called here; the text can appear only through the page's own timer while
    // WaitUntil waits.
    TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, QStringLiteral("from the timer"));
    EXPECT_TRUE(
        WaitUntil([&page]() { return page.ui->edLogs->toPlainText().contains(QStringLiteral("from the timer")); }));
}

TEST_F(LogPageTest, ViewerHasOnePagePerLoggerAndStopsItsFileOutput)
{
    OrbLogger *system = OrbLoggingManager::getInstance()->GetLogger(QStringLiteral("System"));
    // File output has to be on beforehand, or the check after the viewer's construction would not
    // show that the viewer turned it off.
    ASSERT_TRUE(system->fileOutput);
    TbxLogViewer viewer;
    EXPECT_FALSE(system->fileOutput);
    EXPECT_EQ(viewer.ui->tabLoggers->count(), OrbLoggingManager::getInstance()->loggers.size());
    EXPECT_EQ(viewer.ui->tabLoggers->tabText(0), QStringLiteral("System"));
    EXPECT_TRUE(viewer.ui->label->isHidden());

    QSignalSpy errors(&viewer, SIGNAL(ErrorOccured()));
    TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("boom"));
    // The entry is drawn on a timer tick and the page's signal is passed on by the viewer, so the
    // count is waited for.
    EXPECT_TRUE(WaitUntil([&errors]() { return errors.count() == 1; }));

    viewer.OnShowBusyProcess(true);
    // The viewer is never shown, so isVisible() would be false for its children in either state;
    // isHidden() reports the explicit setting alone.
    EXPECT_FALSE(viewer.ui->progressBar->isHidden());
    viewer.OnShowBusyProcess(false);
    EXPECT_TRUE(viewer.ui->progressBar->isHidden());
}

} // namespace
