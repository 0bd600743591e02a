#include "window/TbxStabilizerCalibrationDlg.h"

#include "ui_TbxStabilizerCalibrationDlg.h"

#include "design/DesignCalibManager.h"
#include "design/DesignCalibrationDlg.h"
#include "ldcv3/Ldcv3CalibManager.h"
#include "ldcv3/Ldcv3CalibrationDlg.h"
#include "product/ProductCalibManager.h"
#include "product/ProductCalibrationDlg.h"
#include "window/TbxStabilizerCalibrationManager.h"

#include "model/TbxDebugManager.h"
#include "util/TbxFormFit.h"
#include "widgets/TbxWindowWork.h"

#include <QScrollArea>

TbxStabilizerCalibrationDlg::TbxStabilizerCalibrationDlg(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::TbxStabilizerCalibrationDlg>())
{
    m_ui->setupUi(this);
    // The status strip keeps the progress bar's height while the bar is hidden, so that a
    // calibration does not grow the window past its screen.
    m_ui->splitter->setMinimumHeight(m_ui->progressBar->minimumHeight());
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    // The calculations and board writes have no Cancel: the pages tell nothing of their ends
    // while the window is closed.
    new TbxWindowWork(this, nullptr, nullptr);
}

TbxStabilizerCalibrationDlg::~TbxStabilizerCalibrationDlg()
{
    DesignCalibManager::GetInstance()->WaitForCalibration();
    ProductCalibManager::GetInstance()->WaitForCalibration();
    Ldcv3CalibManager::GetInstance()->WaitForConversion();
    m_designPage.reset();
    m_productPage.reset();
    m_ldcv3Page.reset();
}

void TbxStabilizerCalibrationDlg::InitPages()
{
    m_status = m_ui->labStatus;
    UpdateStatus();
    m_designPage = std::make_unique<DesignCalibrationDlg>(nullptr);
    ConnectSignals();
    m_productPage = std::make_unique<ProductCalibrationDlg>(nullptr);
    m_ldcv3Page = std::make_unique<Ldcv3CalibrationDlg>(nullptr);
    AddPage(*m_designPage, QStringLiteral("Design Calibration"));
    AddPage(*m_productPage, QStringLiteral("Product Calibration"));
    if (TbxDebugManager::getInstance()->GetDevicePlatform() == 1)
        AddPage(*m_ldcv3Page, QStringLiteral("Ldcv3 Calibration"));
}

// A page taller than the room its tab leaves on a small screen scrolls inside its tab, so that the
// status strip below the tabs stays in view.
void TbxStabilizerCalibrationDlg::AddPage(QWidget &page, const QString &title)
{
    m_ui->tabPages->addTab(TbxFormFit::ScrollYielding(page, m_ui->tabPages), title);
}

void TbxStabilizerCalibrationDlg::ConnectSignals()
{
    connect(m_designPage.get(), SIGNAL(ClickedDisMove()), this, SLOT(OnNotifyMove()));
    connect(TbxStabilizerCalibrationManager::GetInstance(), SIGNAL(NotifyDisBusy()), this, SLOT(OnNotifyBusy()));
}

void TbxStabilizerCalibrationDlg::UpdateStatus()
{
    const bool busy = TbxStabilizerCalibrationManager::GetInstance()->IsBusy();
    if (m_status)
        m_status->setText(busy ? QStringLiteral("Busy...") : QStringLiteral("Ready."));
    m_ui->progressBar->setVisible(busy);
}

void TbxStabilizerCalibrationDlg::OnNotifyBusy()
{
    UpdateStatus();
}

void TbxStabilizerCalibrationDlg::OnNotifyMove()
{
    m_ui->tabPages->setCurrentIndex(1);
    if (m_productPage)
        m_productPage->TakeDesignResults();
}

void TbxStabilizerCalibrationDlg::paintEvent(QPaintEvent *event)
{
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QMainWindow::paintEvent(event);
}
