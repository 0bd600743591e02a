/*
 * Builds the simulator's main window in two stages and switches it between idle and busy. The
 * constructor lays out the empty frame; InitDialog then creates the two filter pages, connects
 * them and fills the pointers that the status code uses. A start signal from TbxAFManager shows
 * the busy bar and disables both pages, and the finish signal of a page reverses that. InitDialog
 * is meant to run once, after construction; until then status and page changes do nothing.
 */
#include "window/TbxFocusSimulatorDlg.h"

#include "TbxAFManager.h"
#include "pages/TbxAFFIRDlg.h"
#include "pages/TbxAFIIRDlg.h"

#include "model/TbxDebugManager.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

TbxFocusSimulatorDlg::TbxFocusSimulatorDlg(QWidget *parent)
    : QMainWindow(parent, Qt::WindowFlags())
{
    // Has to come first: the next line decorates the title that SetupUi sets.
    SetupUi();
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    TbxAFManager::GetInstance()->SetPlatform(TbxDebugManager::getInstance()->GetDevicePlatform());
    // A calculation has no Cancel: its end, and that of an apply to the board, tells nothing while
    // the window is closed.
    new TbxWindowWork(this, nullptr, nullptr);
    TbxAFManager::GetInstance()->SetWindow(this);
}

TbxFocusSimulatorDlg::~TbxFocusSimulatorDlg() = default;

void TbxFocusSimulatorDlg::SetupUi()
{
    setObjectName(QStringLiteral("TbxFocusSimulatorDlg"));
    setWindowTitle(QStringLiteral("Tbx Auto Focus Simulator"));
    resize(1203, 848);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto *grid = new QGridLayout(central);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);

    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    QFont tabFont;
    tabFont.setFamily(QStringLiteral("Microsoft YaHei"));
    m_tabs->setFont(tabFont);
    grid->addWidget(m_tabs, 0, 0);

    auto *progress = new QProgressBar(central);
    progress->setObjectName(QStringLiteral("progressBar"));
    // An empty range, minimum equal to maximum, makes Qt draw a moving busy indicator instead of a
    // percentage.
    progress->setMinimum(0);
    progress->setMaximum(0);
    progress->setValue(-1);
    // Its row stays while it is hidden, so that a calculation does not grow the window past the
    // room it was placed in.
    QSizePolicy keep = progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress->setSizePolicy(keep);
    grid->addWidget(progress, 1, 0);
    setCentralWidget(central);

    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("menuBar"));
    setMenuBar(menu);
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("mainToolBar"));
    addToolBar(Qt::BottomToolBarArea, tools);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(status);
}

void TbxFocusSimulatorDlg::InitDialog()
{
    m_horizontal = new TbxAFIIRDlg(this);
    m_horizontal->InitDialog();
    m_vertical = new TbxAFFIRDlg(this);
    m_vertical->InitDialog();
    m_tabs->addTab(m_horizontal, QStringLiteral("For Horizontal Filters"));
    m_tabs->addTab(m_vertical, QStringLiteral("For Vertical Filters"));
    // Needs both pages to exist, as it connects their signals.
    InitConnections();
    m_status = new QLabel(QStringLiteral("Initializing..."), this);
    statusBar()->addWidget(m_status, 0);
    // Looked up by the object name given in SetupUi. If the two names differ, the pointer stays
    // null and SetStatus changes nothing.
    m_progress = findChild<QProgressBar *>(QStringLiteral("progressBar"));
    // Comes after both pointers are set; it replaces the initial text with "Ready" and hides the
    // bar, which is visible by default.
    SetStatus(false, QString());
}

void TbxFocusSimulatorDlg::InitConnections()
{
    // These connections are matched by signature text at run time, so a renamed signal or slot
    // still compiles and only fails with a warning from Qt.
    connect(m_horizontal, SIGNAL(CalcHorFinish(bool)), this, SLOT(OnCalcHorResFinish(bool)));
    connect(m_vertical, SIGNAL(CalcVerFinish()), this, SLOT(OnCalcVerResFinish()));
    connect(TbxAFManager::GetInstance(), SIGNAL(CalcResHorStart()), this, SLOT(OnCalcResStart()));
}

void TbxFocusSimulatorDlg::SetStatus(bool busy, const QString &text)
{
    if (!m_status || !m_progress)
        return;
    // The text argument counts only while busy, so idle callers pass an empty string.
    m_status->setText(busy ? text : QStringLiteral("Ready"));
    m_progress->setVisible(busy);
}

void TbxFocusSimulatorDlg::EnablePages(bool enable)
{
    if (m_horizontal)
        m_horizontal->EnableControls(enable);
    if (m_vertical)
        m_vertical->EnableControls(enable);
}

void TbxFocusSimulatorDlg::OnCalcResStart()
{
    SetStatus(true, QStringLiteral("Calculate..."));
    EnablePages(false);
}

// The idle state comes back on success and failure alike, before any message. The manager's error
// text is shown only for a failed calculation whose window is still open.
void TbxFocusSimulatorDlg::OnCalcHorResFinish(bool ret)
{
    SetStatus(false, QString());
    EnablePages(true);
    if (!ret && !TbxWindowWork::IsWindowClosed(this))
        TbxMessageBox::Error(QStringLiteral("Error"), TbxAFManager::GetInstance()->GetLastError());
}

void TbxFocusSimulatorDlg::OnCalcVerResFinish()
{
    SetStatus(false, QString());
    EnablePages(true);
}

void TbxFocusSimulatorDlg::paintEvent(QPaintEvent *event)
{
    // Refreshes the title on repaint. The current title goes in again each time, so GetDialogTitle
    // has to cope with one it has already decorated; Qt ignores a title that has not changed.
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QMainWindow::paintEvent(event);
}
