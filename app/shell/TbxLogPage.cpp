#include "shell/TbxLogPage.h"

#include "ui_TbxLogPage.h"

#include "shared/TbxLogColors.h"

#include "util/TbxLogger.h"

#include <QDateTime>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include <utility>

namespace {

// Levels outside the colour table are shown like information.
const QString kDefaultColor = QStringLiteral("black");

} // namespace

TbxLogPage::TbxLogPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TbxLogPage)
{
    ui->setupUi(this);
    ui->chkAutoScroll->setChecked(true);
    StartTimer();
    connect(ui->btnClear, SIGNAL(clicked()), this, SLOT(OnClickClear()));
}

TbxLogPage::~TbxLogPage()
{
    delete ui;
}

void TbxLogPage::StartTimer()
{
    timer = new QTimer(this);
    connect(timer, SIGNAL(timeout()), this, SLOT(OnShowNewLog()));
    timer->start(TICK_MS);
}

QString TbxLogPage::FormatLine(int level, const QString &text, const QString &time)
{
    const QString &color = (level >= 0 && level < TBX_LOG_COLOR_COUNT) ? TBX_LOG_COLORS[level] : kDefaultColor;
    return QStringLiteral("<font size=\"2\" color=\"%1\">%2%3</font><br />").arg(color, time, text.toHtmlEscaped());
}

void TbxLogPage::OnShowNewLog()
{
    if (!mutex.tryLock())
        return;
    if (lineCount > LINE_LIMIT) {
        ui->edLogs->clear();
        lineCount = 0;
    }

    // The queue goes into the view as one block: one layout pass however long the burst. A producer that
    // logs faster than this drains cannot hold the tick, since a tick takes a bounded number of entries.
    QString block;
    int errors = 0;
    int lines = 0;
    std::pair<QString, OrbLogLevel> entry;
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("[yyyy/MM/dd hh:mm:ss]"));
    while (lines < LINES_PER_TICK && TbxLogger::getInstance()->GetLog(entry)) {
        block += FormatLine(entry.second, entry.first, time);
        ++lines;
        if (entry.second == ORB_LOG_ERROR)
            ++errors;
    }

    if (lines > 0) {
        QScrollBar *bar = ui->edLogs->verticalScrollBar();
        const int position = bar->value();
        ui->edLogs->append(block);
        lineCount += lines;
        if (ui->chkAutoScroll->isChecked())
            ui->edLogs->moveCursor(QTextCursor::End);
        else
            bar->setValue(position);
    }
    mutex.unlock();

    for (int i = 0; i < errors; ++i)
        emit ErrorOccured();
}

void TbxLogPage::OnClickClear()
{
    ui->edLogs->clear();
}
