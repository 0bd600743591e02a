/*
 * Turns button releases into board transfers and holds the Auto Write flag. The transfer slots
 * first pass CheckCommReady(); then the table slots call TbxDebugManager, and the page slots ask
 * the current host for its page. The Auto Write slot needs no link, as it changes only the flag
 * and the button's look. Construction sets up the form, then the tool tips, which in turn make the
 * connections.
 */
#include "regview/TbxRWPanel.h"

#include "ui_TbxRWPanel.h"

#include "regview/TbxRWPanelHost.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegPage.h"
#include "util/TbxMessageBox.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace {

const char kAutoWriteOnStyle[] = "QPushButton{border-image: url(:/tunebench/res/RWPanel_AutoWrite_DOWN.bmp)}";
const char kAutoWriteOffStyle[] =
    "QPushButton{border-image: url(:/tunebench/res/RWPanel_AutoWrite.bmp)}"
    "QPushButton:hover{border-image: url(:/tunebench/res/RWPanel_AutoWrite_HOVER.bmp)}"
    "QPushButton:pressed{border-image: url(:/tunebench/res/RWPanel_AutoWrite_DOWN.bmp)}"
    "border:0px;padding-left:0px;padding-top:0px;";

} // namespace

TbxRWPanel::TbxRWPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_TbxRWPanel)
{
    ui->setupUi(this);
    m_autoWrite = true;
    InitToolTips();
}

TbxRWPanel::~TbxRWPanel()
{
    delete ui;
}

bool TbxRWPanel::IsAutoWrite() const
{
    return m_autoWrite;
}

void TbxRWPanel::SetPageTitle(const QString &title)
{
    ui->pageTitle->setText(title);
}

void TbxRWPanel::ShowPageTitle(bool show)
{
    ui->pageTitle->setVisible(show);
}

void TbxRWPanel::EnableTableButtons()
{
    ui->btnAllRead->setEnabled(true);
    ui->btnAllWrite->setEnabled(true);
    ui->btnAutoWrite->setEnabled(true);
}

void TbxRWPanel::EnablePageButtons()
{
    ui->btnReadPage->setEnabled(true);
    ui->btnWritePage->setEnabled(true);
}

void TbxRWPanel::InitToolTips()
{
    ui->btnAllRead->setToolTip(QStringLiteral("Read data for all tuning items in the opened Tbx table."));
    ui->btnAllWrite->setToolTip(QStringLiteral("Write the data of all tuning items in the opened Tbx table."));
    ui->btnReadPage->setToolTip(QStringLiteral("Read data for all tuning items in the currently opened Tbx page."));
    ui->btnWritePage->setToolTip(
        QStringLiteral("Write the data of all tuning items in the currently opened Tbx page."));
    ui->btnAutoWrite->setToolTip(QStringLiteral("When modifying a tuning item with this button checked, the new "
                                                "value will be written to the board immediately."));
    // Must agree with the flag's initial true: the button's look is otherwise changed only in
    // OnBnClickedAutoWrite(), so a mismatch here would stay inverted through every later click.
    ui->btnAutoWrite->setStyleSheet(QLatin1String(kAutoWriteOnStyle));
    // The connections are made from here, so InitToolTips() may run only once per panel. A second
    // run would connect each slot twice, and one release of Auto Write would then flip the flag on
    // and straight off again.
    InitConnections();
}

void TbxRWPanel::InitConnections()
{
    connect(ui->btnAllRead, SIGNAL(released()), this, SLOT(OnBnClickedlAllRead()));
    connect(ui->btnAllWrite, SIGNAL(released()), this, SLOT(OnBnClickedAllWrite()));
    connect(ui->btnReadPage, SIGNAL(released()), this, SLOT(OnBnClickedReadPage()));
    connect(ui->btnWritePage, SIGNAL(released()), this, SLOT(OnBnClickedWritePage()));
    connect(ui->btnAutoWrite, SIGNAL(released()), this, SLOT(OnBnClickedAutoWrite()));
}

bool TbxRWPanel::CheckCommReady()
{
    if (CommProxy::getInstance()->IsCommReady())
        return true;
    TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Communication is not ready."), QMessageBox::Ok);
    return false;
}

void TbxRWPanel::OnBnClickedlAllRead()
{
    if (CheckCommReady())
        TbxDebugManager::getInstance()->ReadAll();
}

void TbxRWPanel::OnBnClickedAllWrite()
{
    if (!CheckCommReady())
        return;
    TbxDebugManager::getInstance()->WriteAll();
    // The callback captures nothing and looks up the host each time it is called. Text that
    // arrives after the user has changed tools goes to the new current host, or is dropped when
    // there is none.
    m_writeWatch.Start([](const QString &text) {
        if (TbxRWPanelHost *host = TbxRWPanelHost::Current())
            host->ShowStatus(text);
    });
}

void TbxRWPanel::OnBnClickedReadPage()
{
    if (!CheckCommReady())
        return;
    // Without a host, or before the host has shown a page, the request ends silently; only a
    // missing link produces a warning.
    const TbxRWPanelHost *host = TbxRWPanelHost::Current();
    if (TbxRegPage *page = host ? host->GetCurrentPage() : nullptr)
        page->ReadPage(false);
}

void TbxRWPanel::OnBnClickedWritePage()
{
    if (!CheckCommReady())
        return;
    const TbxRWPanelHost *host = TbxRWPanelHost::Current();
    if (TbxRegPage *page = host ? host->GetCurrentPage() : nullptr)
        page->WritePage(false);
}

void TbxRWPanel::OnBnClickedAutoWrite()
{
    m_autoWrite = !m_autoWrite;
    ui->btnAutoWrite->setStyleSheet(QLatin1String(m_autoWrite ? kAutoWriteOnStyle : kAutoWriteOffStyle));
}
