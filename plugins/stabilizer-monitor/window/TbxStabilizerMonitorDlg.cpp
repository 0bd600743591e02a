/*
 * Frames the sensor stream view in a dialog with a tab control above a status strip. The
 * constructor only builds the widgets and the title; InitDialog then has to run before the dialog
 * is shown, to initialise the view, add it as a page and connect it. From then on the view's
 * CaptureStatus signal drives StatusChanged, which switches the label and the progress bar
 * together. The title is worked out again at each paint event.
 */
#include "window/TbxStabilizerMonitorDlg.h"

#include "model/TbxDebugManager.h"
#include "widgets/QTableCtrlEx.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace TbxDIS {

TbxStabilizerMonitorDlg::TbxStabilizerMonitorDlg(QWidget *parent)
    : QDialog(parent)
    , m_view(nullptr)
    , m_form(std::make_unique<Form>())
{
    // SetupForm sets the plain title first, because the next line reads it back through
    // windowTitle() to derive the shown one.
    SetupForm();
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
}

TbxStabilizerMonitorDlg::~TbxStabilizerMonitorDlg() = default;

void TbxStabilizerMonitorDlg::SetupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TbxStabilizerMonitorDlg"));
    resize(1360, 1100);
    setMinimumSize(620, 400);
    setWindowTitle(QCoreApplication::translate("TbxStabilizerMonitorDlg", "Tbx DIS Debug Tool"));
    m_form->gridLayout = new QGridLayout(this);
    m_form->gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_form->gridLayout->setSpacing(0);
    m_form->tabWidget = new QTableCtrlEx(this);
    m_form->tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_form->gridLayout->addWidget(m_form->tabWidget, 0, 0);
    m_form->widgetStatus = new QWidget(this);
    m_form->widgetStatus->setObjectName(QStringLiteral("widgetStatus"));
    m_form->widgetStatus->setMinimumSize(0, 40);
    // With the minimum above, this fixes the strip's height at 40 and leaves its width free.
    m_form->widgetStatus->setMaximumSize(16777215, 40);
    m_form->horizontalLayout = new QHBoxLayout(m_form->widgetStatus);
    m_form->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_form->labelStatus = new QLabel(m_form->widgetStatus);
    m_form->labelStatus->setObjectName(QStringLiteral("labelStatus"));
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    font.setPointSize(11);
    m_form->labelStatus->setFont(font);
    m_form->labelStatus->setText(QStringLiteral("Ready"));
    // Room for either status from the start, so that a change of status never waits for the
    // layout to widen the label.
    const QFontMetrics metrics(font);
    m_form->labelStatus->setMinimumWidth(std::max(metrics.horizontalAdvance(QStringLiteral("Busy..")),
                                                  metrics.horizontalAdvance(QStringLiteral("Ready")))
                                         + 2 * m_form->labelStatus->margin() + 2);
    m_form->horizontalLayout->addWidget(m_form->labelStatus);
    m_form->progressBar = new QProgressBar(m_form->widgetStatus);
    m_form->progressBar->setObjectName(QStringLiteral("progressBar"));
    // With the minimum also at 0, the bar has no range and Qt draws it as a busy indicator without
    // a percentage.
    m_form->progressBar->setMaximum(0);
    m_form->progressBar->setValue(0);
    m_form->progressBar->setTextVisible(false);
    m_form->progressBar->setOrientation(Qt::Horizontal);
    m_form->progressBar->setInvertedAppearance(true);
    m_form->progressBar->setFormat(QString());
    // Its room stays while it is hidden, so that a running stream does not grow the window.
    QSizePolicy keep = m_form->progressBar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_form->progressBar->setSizePolicy(keep);
    m_form->horizontalLayout->addWidget(m_form->progressBar);
    m_form->gridLayout->addWidget(m_form->widgetStatus, 1, 0);
}

bool TbxStabilizerMonitorDlg::InitDialog()
{
    // Puts the strip into its idle state before the view can report anything.
    ResetStatus();
    // On failure the dialog is left without the signal connection, the window watch and the new
    // flags, so the caller must not go on with it.
    if (!InitTabPages())
        return false;
    // The signal and slot are matched by their text at run time: renaming either one still
    // compiles, but the status strip would stop following the capture.
    connect(&m_view, SIGNAL(CaptureStatus(bool)), this, SLOT(StatusChanged(bool)));
    m_view.WatchWindow(this);
    // Replaces the whole set of window flags, and Qt hides a visible window when they change, so
    // this belongs before the dialog is shown.
    setWindowFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    return true;
}

bool TbxStabilizerMonitorDlg::InitTabPages()
{
    const bool ready = m_view.InitView();
    if (ready) {
        // The view is passed as the member itself, so the dialog keeps its ownership.
        m_form->tabWidget->AddTabPage(QStringLiteral("DIS Debug Capture"), m_view);
        m_form->tabWidget->Populate();
    }
    return ready;
}

void TbxStabilizerMonitorDlg::ResetStatus() { StatusChanged(false); }

void TbxStabilizerMonitorDlg::StatusChanged(bool start)
{
    m_form->progressBar->setVisible(start);
    m_form->labelStatus->setText(start ? QStringLiteral("Busy..") : QStringLiteral("Ready"));
}

void TbxStabilizerMonitorDlg::paintEvent(QPaintEvent *event)
{
    // The text passed in is normally one that GetDialogTitle returned before, not the bare name,
    // so that method has to accept its own output. An unchanged title makes setWindowTitle return
    // early, which keeps this from causing further repaints.
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QDialog::paintEvent(event);
}

} // namespace TbxDIS
