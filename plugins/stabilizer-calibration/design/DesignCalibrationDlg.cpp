/*
 * Drives the design calibration page: edits and buttons pass their input to the manager, and the
 * page shows what the manager holds. Buttons open up in stages: a successful calibration enables
 * the move and the conversion, and a conversion enables the export and, where the chip allows it,
 * the board write. Calibration and board write both end in a later slot, so the inputs are locked
 * at the start and released there. The manager outlives the page, so a new page begins with the
 * chessboard size and ratio left in it.
 */
#include "design/DesignCalibrationDlg.h"

#include "ui_DesignCalibrationDlg.h"

#include "common/DisCalibDataText.h"
#include "common/DisLensAttribute.h"
#include "common/DisPageDialogs.h"
#include "design/DesignCalibManager.h"
#include "common/DisFieldInput.h"
#include "window/TbxStabilizerCalibrationManager.h"

#include "model/TbxDebugManager.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QDateTime>

// setupUi has to come first because it creates the widgets that the next two calls use. Connecting
// before filling means that changes made by InitControls already reach the slots.
DesignCalibrationDlg::DesignCalibrationDlg(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::DesignCalibrationDlg>())
    , m_write(this, SLOT(OnCommunicationFinish()))
{
    m_ui->setupUi(this);
    ConnectControls();
    InitControls();
    // The manager survives a deleted page, so the platform is set anew for each one; it decides
    // which register group and byte layout ApplyToBoard uses.
    DesignCalibManager::GetInstance()->SetPlatform(TbxDebugManager::getInstance()->GetDevicePlatform());
}

DesignCalibrationDlg::~DesignCalibrationDlg()
{
    // The window waits for the run before it deletes the page; its end is not delivered to
    // a page that goes, so the count is taken back here.
    if (m_counted)
        TbxStabilizerCalibrationManager::GetInstance()->DecreaseBusy();
}

void DesignCalibrationDlg::ConnectControls()
{
    connect(m_ui->btnLoadImage, SIGNAL(clicked()), this, SLOT(OnClickedButtonLoadImage()));
    connect(m_ui->btnUp, SIGNAL(clicked()), this, SLOT(OnClickedButtonUpImage()));
    connect(m_ui->btnDown, SIGNAL(clicked()), this, SLOT(OnClickedButtonDownImage()));
    connect(m_ui->btnCalibrate, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonCalibrate()));
    connect(m_ui->btnMove, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonMove()));
    connect(m_ui->btnExportCalibrationData, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonExportData()));
    connect(m_ui->btnConvertCalibrationData, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonConvertData()));
    connect(m_ui->btnApplyToBoard, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonApplyToBoard()));
    connect(m_ui->editCbDimWidth, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditCbDimWidth()));
    connect(m_ui->editCbDimHeight, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditCbDimHeight()));
    connect(m_ui->editDistRatio, SIGNAL(editingFinished()), this, SLOT(OnKillfocusEditDistRatio()));
    connect(m_ui->cbDistCoeffType, SIGNAL(currentIndexChanged(int)), this, SLOT(OnSelchangeComboDistCoeffType(int)));
    // The signal is emitted on a pool thread; the default connection type queues it, so the slot
    // runs in the page's thread and may touch widgets.
    connect(DesignCalibManager::GetInstance(), SIGNAL(DesignCalibFinish(int, QString)), this,
            SLOT(OnCalibrateFinish(int, QString)));
}

void DesignCalibrationDlg::InitControls()
{
    m_ui->imageView->SetScaleMode(ImageViewer::SCALE_MODE_FIXED);
    TbxFormFit::LetYield(*m_ui->imageView); // it zooms the picture: a smaller screen gets a smaller view
    m_ui->cbDistCoeffType->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // The combo is already connected, so filling it can select entry 0 and store type 0 in the
    // manager. Selecting 3 then stores type 3 with mask 7 before RefreshParams reads the values
    // back.
    m_ui->cbDistCoeffType->setCurrentIndex(3);
    RefreshParams();
    if (DisLensAttribute::IsRatioFixedOnBoard())
        m_ui->editDistRatio->setEnabled(false);
}

void DesignCalibrationDlg::RefreshParams()
{
    const DesignCalibManager *manager = DesignCalibManager::GetInstance();
    m_ui->editCbDimWidth->setText(QString::number(manager->GetCbDimWidth()));
    m_ui->editCbDimHeight->setText(QString::number(manager->GetCbDimHeight()));
    m_ui->cbDistCoeffType->setCurrentIndex(manager->GetDistCoeffType());
    m_ui->editDistRatio->setText(QString::number(double(manager->GetDistRatio()), 'f', 4));
}

void DesignCalibrationDlg::EnableControls(bool enable)
{
    m_ui->editCbDimWidth->setEnabled(enable);
    m_ui->editCbDimHeight->setEnabled(enable);
    m_ui->btnCalibrate->setEnabled(enable);
    m_ui->btnLoadImage->setEnabled(enable);
    m_ui->cbDistCoeffType->setEnabled(enable);
    // On a chip with a fixed ratio the edit must stay disabled even when the other controls are
    // released.
    m_ui->editDistRatio->setEnabled(enable && !DisLensAttribute::IsRatioFixedOnBoard());
}

void DesignCalibrationDlg::ClearResults()
{
    for (QLineEdit *edit : {m_ui->editFocalLengthX, m_ui->editFocalLengthY, m_ui->editPrincipalPointX,
                            m_ui->editPrincipalPointY, m_ui->editDistCoeff0, m_ui->editDistCoeff1, m_ui->editDistCoeff2,
                            m_ui->editImageWidth, m_ui->editImageHeight, m_ui->editMaxReprojError,
                            m_ui->editAvrReprojError, m_ui->editTotalMatchedPoints})
        edit->clear();
}

// The export and apply buttons are left alone here: they depend on a conversion, not on the fit
// alone, and other slots switch them.
void DesignCalibrationDlg::ShowResults(bool show)
{
    if (show) {
        const DesignCalibManager *manager = DesignCalibManager::GetInstance();
        const camera_calib_intrinsic_param *result = manager->GetIntrinsicParam();
        const camera_calib_measurement *measurement = manager->GetMeasurement();
        m_ui->editFocalLengthX->setText(QString::number(result->focal_lengths[0], 'f', 2));
        m_ui->editFocalLengthY->setText(QString::number(result->focal_lengths[1], 'f', 2));
        m_ui->editPrincipalPointX->setText(QString::number(result->dPrincipalPoint[0], 'f', 2));
        m_ui->editPrincipalPointY->setText(QString::number(result->dPrincipalPoint[1], 'f', 2));
        m_ui->editDistCoeff0->setText(QString::number(result->dist_coeffs[0], 'f', 5));
        m_ui->editDistCoeff1->setText(QString::number(result->dist_coeffs[1], 'f', 5));
        m_ui->editDistCoeff2->setText(QString::number(result->dist_coeffs[2], 'f', 5));
        m_ui->editImageWidth->setText(QString::number(result->image_width));
        m_ui->editImageHeight->setText(QString::number(result->image_height));
        m_ui->editMaxReprojError->setText(QString::number(measurement->max_reproj_error, 'f', 5));
        m_ui->editAvrReprojError->setText(QString::number(measurement->avr_reproj_error, 'f', 5));
        m_ui->editTotalMatchedPoints->setText(QString::number(measurement->total_match_pts));
    } else {
        ClearResults();
    }
    m_ui->btnConvertCalibrationData->setEnabled(show);
    m_ui->btnMove->setEnabled(show);
}

void DesignCalibrationDlg::ShowCurrentImage()
{
    // The view gets the address of the manager's image member, whose content LoadCurrentImage
    // replaces; hence this call after each successful load.
    m_ui->imageView->SetImage(&DesignCalibManager::GetInstance()->GetCurrentImage(), true);
    m_ui->imageView->update();
}

void DesignCalibrationDlg::OnClickedButtonLoadImage()
{
    const QString folder = DisPageDialogs::PickFolder();
    if (folder.isEmpty())
        return;
    m_ui->editImagePath->setText(folder);
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    // The order matters: a folder too long for the library's path buffer is refused first and not
    // listed, so the page does not offer photographs from a folder the calibration would not read.
    if (!manager->SetImageFolder(folder) || !manager->LoadImageFolder(folder)) {
        TbxMessageBox::Error(QStringLiteral("Error"), manager->GetLastMessage());
        return;
    }
    ShowCurrentImage();
}

void DesignCalibrationDlg::OnClickedButtonUpImage()
{
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    if (manager->PrevImage())
        ShowCurrentImage();
    else
        TbxMessageBox::Error(QStringLiteral("Error"), manager->GetLastMessage());
}

void DesignCalibrationDlg::OnClickedButtonDownImage()
{
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    if (manager->NextImage())
        ShowCurrentImage();
    else
        TbxMessageBox::Error(QStringLiteral("Error"), manager->GetLastMessage());
}

void DesignCalibrationDlg::TakeCbDim(const QLineEdit *edit, const QString &name,
                                     const std::function<void(quint32)> &store)
{
    // The upper bound makes the cast to quint32 lossless. The manager clamps the value and
    // RefreshParams shows the outcome, so 2000 typed becomes 1024 and 1 becomes 3. store is
    // captured by reference, so the callbacks must not be kept beyond this call.
    DisFieldInput::TakeWhole(
        edit, name, 0, UINT32_MAX,
        [this, &store](qint64 value) {
            store(quint32(value));
            RefreshParams();
        },
        [this] { RefreshParams(); });
}

void DesignCalibrationDlg::OnEnKillfocusEditCbDimWidth()
{
    TakeCbDim(m_ui->editCbDimWidth, QStringLiteral("CbDimWidth"),
              [](quint32 width) { DesignCalibManager::GetInstance()->SetCbDimWidth(width); });
}

void DesignCalibrationDlg::OnEnKillfocusEditCbDimHeight()
{
    TakeCbDim(m_ui->editCbDimHeight, QStringLiteral("CbDimHeight"),
              [](quint32 height) { DesignCalibManager::GetInstance()->SetCbDimHeight(height); });
}

// Unlike the chessboard size, a stored ratio is not written back: 1.5 stays visible while the
// manager holds 1, until the next RefreshParams shows "1.0000".
void DesignCalibrationDlg::OnKillfocusEditDistRatio()
{
    // A number stays in the edit as typed, also when the manager limits it.
    DisFieldInput::TakeFloat(
        m_ui->editDistRatio, QStringLiteral("Dist Ratio"),
        [](float ratio) { DesignCalibManager::GetInstance()->SetDistRatio(ratio); }, [this] { RefreshParams(); });
}

void DesignCalibrationDlg::OnSelchangeComboDistCoeffType(int index)
{
    DesignCalibManager::GetInstance()->SetDistCoeffType(index);
}

void DesignCalibrationDlg::OnBnClickedButtonCalibrate()
{
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    // Only the photograph on view is checked; the library reads the folder itself from the
    // options.
    if (!manager->IsImageLoaded()) {
        TbxMessageBox::Error(QStringLiteral("error"), manager->GetLastMessage());
        return;
    }
    // The run reads the options through a pointer on another thread, so the edits that write them
    // stay locked until it ends.
    EnableControls(false);
    ShowResults(false);
    // Export and apply would otherwise still offer values converted from the previous fit.
    m_ui->btnExportCalibrationData->setEnabled(false);
    m_ui->btnApplyToBoard->setEnabled(false);
    TbxStabilizerCalibrationManager::GetInstance()->IncreaseBusy();
    // Set before the run starts, so that either OnCalibrateFinish or the destructor takes the
    // count back, and not both.
    m_counted = true;
    manager->StartCalibration();
}

void DesignCalibrationDlg::OnCalibrateFinish(int result, const QString &message)
{
    if (m_counted) {
        m_counted = false;
        TbxStabilizerCalibrationManager::GetInstance()->DecreaseBusy();
    }
    // Zero is the success code. On failure the result fields stay empty and the conversion stays
    // disabled, as the start left them; a window that is already closed gets no message box.
    if (result == 0)
        ShowResults(true);
    else if (!TbxWindowWork::IsWindowClosed(this))
        TbxMessageBox::Error(QStringLiteral("error"), message);
    EnableControls(true);
}

void DesignCalibrationDlg::OnBnClickedButtonMove()
{
    emit ClickedDisMove();
}

void DesignCalibrationDlg::OnBnClickedButtonConvertData()
{
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    // The conversion returns false without a new message for such a chip, so going on would show
    // an older text as the error.
    if (DisLensAttribute::ChipTypeOfBoard() == DisLensAttribute::kNoChipType)
        return; // no conversion for this chip, and nothing new to tell
    if (!manager->ConvertDisParam()) {
        TbxMessageBox::Error(QStringLiteral("error"), manager->GetLastMessage());
        return;
    }
    m_ui->btnExportCalibrationData->setEnabled(true);
    // The export needs only the converted values, whereas the write also needs a chip that takes
    // the attribute from the tool.
    if (DisLensAttribute::CanApplyOnBoard())
        m_ui->btnApplyToBoard->setEnabled(true);
}

void DesignCalibrationDlg::OnBnClickedButtonExportData()
{
    const QString proposed = DisCalibDataText::DefaultFileName(DisCalibDataText::Kind::Design,
                                                               QDateTime::currentDateTime());
    const QString path = DisPageDialogs::SaveFile(QStringLiteral("Save"), proposed);
    if (path.isEmpty())
        return;
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    if (manager->ExportCalibData(path))
        TbxMessageBox::Information(QStringLiteral("Information"),
                                   QStringLiteral("Successfully exported Design Calibration data file."));
    else
        TbxMessageBox::Error(QStringLiteral("error"), manager->GetLastMessage());
}

void DesignCalibrationDlg::OnBnClickedButtonApplyToBoard()
{
    EnableControls(false);
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    // On true the controls stay locked, and OnCommunicationFinish releases them. On false the page
    // releases them itself after showing the manager's message.
    if (m_write.Start([manager](CommRequest *request) { return manager->ApplyToBoard(request); }))
        return;
    TbxMessageBox::Error(QStringLiteral("error"), manager->GetLastMessage());
    EnableControls(true);
}

void DesignCalibrationDlg::OnCommunicationFinish()
{
    // sender() is valid only while the slot runs, so the object whose signal arrived is passed on
    // directly. The callback releases the controls that the apply locked.
    m_write.Finish(sender(), QStringLiteral("Information"), [this] { EnableControls(true); });
}
