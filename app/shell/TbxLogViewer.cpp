/*
 * Shows a tab for each logger and a busy indicator driven by the communicator. Loggers that
 * already exist get their pages in the constructor, and others get theirs through
 * OnNewLoggerCreated. An error travels from the page through OnErrorOccured to this widget's own
 * signal, on which the main window shows the log dock.
 */
#include "shell/TbxLogViewer.h"

#include "ui_TbxLogViewer.h"

#include "shell/TbxLogPage.h"

#include "comm/Communicator.h"

#include "OrbLogger.h"
#include "OrbLoggingManager.h"

TbxLogViewer::TbxLogViewer(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TbxLogViewer)
{
    ui->setupUi(this);
    // Both stay hidden until CommBusyStatusChange reports true.
    ui->label->hide();
    ui->progressBar->hide();
    connect(Communicator::GetInstance(), SIGNAL(CommBusyStatusChange(bool)), this, SLOT(OnShowBusyProcess(bool)));
    AddLoggerPages();
}

TbxLogViewer::~TbxLogViewer()
{
    delete ui;
}

QSize TbxLogViewer::sizeHint() const
{
    return minimumSize();
}

void TbxLogViewer::AddLoggerPages()
{
    const QList<OrbLogger *> loggers = OrbLoggingManager::getInstance()->loggers;
    for (OrbLogger *logger : loggers)
        OnNewLoggerCreated(logger);
}

void TbxLogViewer::OnNewLoggerCreated(OrbLogger *newLogger)
{
    if (!newLogger)
        return;
    newLogger->fileOutput = false;
    // Created without a parent because addTab hands the page to the tab widget, which then owns
    // it.
    auto *page = new TbxLogPage(nullptr);
    ui->tabLoggers->addTab(page, newLogger->name);
    connect(page, SIGNAL(loggerFocused(TbxLogPage *)), this, SLOT(OnLoggerFocused(TbxLogPage *)));
    connect(page, SIGNAL(ErrorOccured()), this, SLOT(OnErrorOccured()));
    ui->tabLoggers->setCurrentWidget(page);
}

void TbxLogViewer::OnLoggerFocused(TbxLogPage *page)
{
    ui->tabLoggers->setCurrentWidget(page);
}

void TbxLogViewer::OnShowBusyProcess(bool isBusy)
{
    ui->label->setVisible(isBusy);
    ui->progressBar->setVisible(isBusy);
}

void TbxLogViewer::OnErrorOccured()
{
    emit ErrorOccured();
}
