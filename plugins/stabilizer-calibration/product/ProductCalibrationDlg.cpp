/*
 * Lets the user edit start parameters, run a product calibration, convert its result and send it
 * to a file or the board, while the shared ProductCalibManager holds the data. An edited value
 * goes to the manager's setter, and the edits are mostly refilled from its getters, so the page
 * shows what was really stored. A run starts at the Calibrate button and ends in a manager signal,
 * which shows the results and enables the conversion. A successful conversion then enables the
 * export and, if the board allows it, the board write. Inputs are locked during a run and a board
 * write, and each way out of those has to unlock them again.
 */
#include "product/ProductCalibrationDlg.h"

#include "ui_ProductCalibrationDlg.h"

#include "common/DisCalibDataText.h"
#include "common/DisFieldInput.h"
#include "common/DisLensAttribute.h"
#include "common/DisPageDialogs.h"
#include "design/DesignCalibManager.h"
#include "product/ProductCalibManager.h"
#include "window/TbxStabilizerCalibrationManager.h"

#include "model/TbxDebugManager.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QDateTime>

namespace {

ProductCalibManager *Manager()
{
    return ProductCalibManager::GetInstance();
}

// Six significant digits, not six decimals: 1234.5678 becomes "1234.57" and 0.0000123 becomes
// "1.23e-05".
QString Result(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

// The order of the calls matters. setupUi creates the widgets that the other steps use, and the
// signals are connected before InitControls, so the coefficient type chosen there reaches the
// manager through the combo's slot.
ProductCalibrationDlg::ProductCalibrationDlg(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ProductCalibrationDlg>())
    , m_write(this, SLOT(OnCommunicationFinish()))
{
    m_ui->setupUi(this);
    ConnectSignals();
    InitControls();
    // The platform is read once, when the page is built; nothing else in this class refreshes it.
    Manager()->SetPlatform(TbxDebugManager::getInstance()->GetDevicePlatform());
}

// A page destroyed during a run no longer receives the finish signal, so the busy count it raised
// has to be given back here. Without this the shared count would stay one too high.
ProductCalibrationDlg::~ProductCalibrationDlg()
{
    if (m_counted)
        TbxStabilizerCalibrationManager::GetInstance()->DecreaseBusy();
}

void ProductCalibrationDlg::ConnectSignals()
{
    connect(m_ui->btnLoadImage, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonLoadImage()));
    connect(m_ui->btnConvertCalibrationData, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonConvertData()));
    connect(m_ui->btnCalibrate, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonCalibrate()));
    connect(m_ui->btnApplyToBoard, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonApplyToBoard()));
    connect(m_ui->btnExportCalibrationData, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonExportData()));
    // editingFinished comes from Return or from leaving the field, not from setText, so the slots
    // may refill the edits without calling themselves again.
    connect(m_ui->editCbDimWidth, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditCbDimWidth()));
    connect(m_ui->editCbDimHeight, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditCbDimHeight()));
    connect(m_ui->editDistRatio, SIGNAL(editingFinished()), this, SLOT(OnKillfocusEditDistRatio()));
    connect(m_ui->editDistCoeff0, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditDistCoeff0()));
    connect(m_ui->editDistCoeff1, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditDistCoeff1()));
    connect(m_ui->editDistCoeff2, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditDistCoeff2()));
    connect(m_ui->editFocalLengthX, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditFocalLengthX()));
    connect(m_ui->editFocalLengthY, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditFocalLengthY()));
    connect(m_ui->editPrincipalPointX, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditPrincipalPointX()));
    connect(m_ui->editPrincipalPointY, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditPrincipalPointY()));
    connect(m_ui->cbDistCoeffType, SIGNAL(currentIndexChanged(int)), this, SLOT(OnSelchangeComboDistCoeffType(int)));
    // The manager is shared and can outlive the page; Qt drops this connection when the page is
    // destroyed. With the default connection type the slot runs in the page's thread, even if the
    // signal is emitted in another one, so it may touch widgets.
    connect(Manager(), SIGNAL(ProductCalibFinish(int, QString)), this, SLOT(OnCalibrateFinish(int, QString)));
}

void ProductCalibrationDlg::InitControls()
{
    m_ui->imageView->SetScaleMode(ImageViewer::SCALE_MODE_FIXED);
    TbxFormFit::LetYield(*m_ui->imageView); // it zooms the picture: a smaller screen gets a smaller view
    m_ui->cbDistCoeffType->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // The change of index is already connected, so this also stores type 3 in the manager.
    // UpdateParamControls below then reads back a value that agrees with the combo.
    m_ui->cbDistCoeffType->setCurrentIndex(3);
    UpdateParamControls();
    // EnableInputControls leaves this edit out, so a ratio disabled here stays disabled after a
    // run or a board write.
    if (DisLensAttribute::IsRatioFixedOnBoard())
        m_ui->editDistRatio->setEnabled(false);
}

// Copies the manager's start parameters into the edits, with fixed decimals: a focal length of
// 1234.5678 shows as 1234.57. Setting the combo does emit its signal when the index changes, but
// the slot then only hands the manager the type it has just returned.
void ProductCalibrationDlg::UpdateParamControls()
{
    const ProductCalibManager *manager = Manager();
    m_ui->editCbDimWidth->setText(QString::number(manager->GetCbDimWidth()));
    m_ui->editCbDimHeight->setText(QString::number(manager->GetCbDimHeight()));
    m_ui->editDistRatio->setText(QString::number(double(manager->GetDistRatio()), 'f', 4));
    m_ui->editFocalLengthX->setText(QString::number(double(manager->GetFocalLength(0)), 'f', 2));
    m_ui->editFocalLengthY->setText(QString::number(double(manager->GetFocalLength(1)), 'f', 2));
    m_ui->editPrincipalPointX->setText(QString::number(double(manager->GetPrincipalPoint(0)), 'f', 2));
    m_ui->editPrincipalPointY->setText(QString::number(double(manager->GetPrincipalPoint(1)), 'f', 2));
    m_ui->editDistCoeff0->setText(QString::number(double(manager->GetDistCoeff(0)), 'f', 5));
    m_ui->editDistCoeff1->setText(QString::number(double(manager->GetDistCoeff(1)), 'f', 5));
    m_ui->editDistCoeff2->setText(QString::number(double(manager->GetDistCoeff(2)), 'f', 5));
    m_ui->cbDistCoeffType->setCurrentIndex(manager->GetDistCoeffType());
}

// Fills or clears the twelve result edits. The conversion button follows the same flag, so a
// conversion can be asked for only while a result is on show.
void ProductCalibrationDlg::ShowResults(bool show)
{
    QLineEdit *const edits[] = {m_ui->editDistFocalLengthX, m_ui->editDistFocalLengthY, m_ui->editDistPrincipalPtX,
                                m_ui->editDistPrincipalPtY,  m_ui->editDistCoff0,        m_ui->editDistCoff1,
                                m_ui->editDistCoff2,         m_ui->editImageWidth,       m_ui->editImageHeight,
                                m_ui->editMaxReprojError,    m_ui->editAvrReprojError,   m_ui->editTotalMatchedPoints};
    if (show) {
        const camera_calib_intrinsic_param *result = Manager()->GetResultIntrinsics();
        const camera_calib_measurement *measurement = Manager()->GetMeasurement();
        // Paired with edits by position, so both lists need the same order and length. For
        // example, entry 7 is the image width in both. The loop takes its bound from edits, and a
        // shorter list here would be read past its end.
        const QString texts[] = {Result(result->focal_lengths[0]),  Result(result->focal_lengths[1]),
                                 Result(result->dPrincipalPoint[0]), Result(result->dPrincipalPoint[1]),
                                 Result(result->dist_coeffs[0]),     Result(result->dist_coeffs[1]),
                                 Result(result->dist_coeffs[2]),     QString::number(result->image_width),
                                 QString::number(result->image_height), Result(measurement->max_reproj_error),
                                 Result(measurement->avr_reproj_error), QString::number(measurement->total_match_pts)};
        for (size_t i = 0; i < std::size(edits); ++i)
            edits[i]->setText(texts[i]);
    } else {
        for (QLineEdit *edit : edits)
            edit->clear();
    }
    m_ui->btnConvertCalibrationData->setEnabled(show);
}

// Locks the fields and buttons that would change the input of a run or a write. The export, apply
// and conversion buttons are not in the list, because they depend on results: ShowResults and
// OnBnClickedButtonConvertData switch them.
void ProductCalibrationDlg::EnableInputControls(bool enable)
{
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_ui->editCbDimWidth, m_ui->editCbDimHeight, m_ui->cbDistCoeffType, m_ui->editFocalLengthX,
             m_ui->editFocalLengthY, m_ui->editPrincipalPointX, m_ui->editPrincipalPointY, m_ui->editDistCoeff0,
             m_ui->editDistCoeff1, m_ui->editDistCoeff2, m_ui->btnLoadImage, m_ui->btnCalibrate})
        control->setEnabled(enable);
}

// If the manager refuses the design record, its message is shown, the edits stay as they are and
// the caller gets false. Otherwise the edits are refilled; for a record taken during a run,
// OnCalibrateFinish does this again at the end.
bool ProductCalibrationDlg::TakeDesignResults()
{
    if (!Manager()->SetStartIntrinsics(*DesignCalibManager::GetInstance()->GetIntrinsicParam())) {
        TbxMessageBox::Error(QStringLiteral("Error"), Manager()->GetLastMessage());
        return false;
    }
    UpdateParamControls();
    return true;
}

void ProductCalibrationDlg::OnBnClickedButtonLoadImage()
{
    const QString path = DisPageDialogs::OpenFile(QStringLiteral("Open"), QStringLiteral("JPG data Files(*.jpg)"));
    // An empty path is a cancelled dialog, not an error, so nothing is said.
    if (path.isEmpty())
        return;
    if (Manager()->LoadImage(path)) {
        m_ui->imageView->SetImage(&Manager()->GetImage(), true);
        // A load may also alter parameters in the manager, so the edits are read again.
        UpdateParamControls();
    } else
        TbxMessageBox::Warning(QStringLiteral("error"), Manager()->GetLastMessage());
}

void ProductCalibrationDlg::OnBnClickedButtonCalibrate()
{
    // Checked before anything is locked or counted, so this early return has nothing to undo.
    if (!Manager()->IsImageLoaded()) {
        TbxMessageBox::Warning(QStringLiteral("error"), Manager()->GetLastMessage());
        return;
    }
    EnableInputControls(false);
    ShowResults(false);
    // An earlier conversion belongs to the result just cleared. Both buttons stay off until the
    // new result has been converted.
    m_ui->btnExportCalibrationData->setEnabled(false);
    m_ui->btnApplyToBoard->setEnabled(false);
    TbxStabilizerCalibrationManager::GetInstance()->IncreaseBusy();
    // Set before the start, so that OnCalibrateFinish finds the flag however soon the run ends.
    m_counted = true;
    Manager()->StartCalibration();
}

void ProductCalibrationDlg::OnCalibrateFinish(int result, const QString &message)
{
    // The signal comes from the shared manager, so the count is lowered only if this page raised
    // it. Clearing the flag first also keeps the destructor from lowering it a second time.
    if (m_counted) {
        m_counted = false;
        TbxStabilizerCalibrationManager::GetInstance()->DecreaseBusy();
    }
    // A hand-over during the run has now become the start record.
    UpdateParamControls();
    // A closed page gets no message boxes, but its results, busy count and inputs are still
    // brought up to date, so it is correct when opened again.
    const bool told = !TbxWindowWork::IsWindowClosed(this);
    if (result != 0) {
        if (told)
            TbxMessageBox::Error(QStringLiteral("error"), message);
    } else {
        ShowResults(true);
        if (told)
            TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("The Product calibrated successfully."));
    }
    // Reached after success and failure alike. After a failure the result edits stay empty, as
    // OnBnClickedButtonCalibrate left them.
    EnableInputControls(true);
}

void ProductCalibrationDlg::OnBnClickedButtonConvertData()
{
    if (DisLensAttribute::ChipTypeOfBoard() == DisLensAttribute::kNoChipType)
        return; // no conversion for this chip, and nothing new to tell
    if (!Manager()->ConvertDisParam()) {
        TbxMessageBox::Warning(QStringLiteral("error"), Manager()->GetLastMessage());
        return;
    }
    m_ui->btnExportCalibrationData->setEnabled(true);
    // Some boards offer the conversion but not the write, so the export is enabled without this
    // condition.
    if (DisLensAttribute::CanApplyOnBoard())
        m_ui->btnApplyToBoard->setEnabled(true);
}

void ProductCalibrationDlg::OnBnClickedButtonExportData()
{
    // The name carries the time at which the dialog opens, not the time of saving, for example
    // Product_Calibration_Data_20260304050607.txt.
    const QString proposed = DisCalibDataText::DefaultFileName(DisCalibDataText::Kind::Product,
                                                               QDateTime::currentDateTime());
    const QString path = DisPageDialogs::SaveFile(QStringLiteral("save"), proposed);
    if (path.isEmpty())
        return;
    if (Manager()->ExportCalibData(path))
        TbxMessageBox::Information(QStringLiteral("Information"),
                                   QStringLiteral("Successfully exported Product Calibration data file."));
    else
        TbxMessageBox::Warning(QStringLiteral("error"), Manager()->GetLastMessage());
}

void ProductCalibrationDlg::OnBnClickedButtonApplyToBoard()
{
    EnableInputControls(false);
    ProductCalibManager *manager = Manager();
    // When Start returns true, the inputs stay locked until OnCommunicationFinish. When it returns
    // false, this method has to report the manager's message and unlock them itself. The lambda
    // holds the manager pointer by value, so it does not depend on this method's local variable.
    if (m_write.Start([manager](CommRequest *request) { return manager->ApplyToBoard(request); }))
        return;
    TbxMessageBox::Warning(QStringLiteral("Error"), manager->GetLastMessage());
    EnableInputControls(true);
}

void ProductCalibrationDlg::OnCommunicationFinish()
{
    // sender() is valid only inside a slot called by a signal, so this slot must not be called
    // directly. The lambda undoes the lock set in OnBnClickedButtonApplyToBoard.
    m_write.Finish(sender(), QStringLiteral("Information"), [this] { EnableInputControls(true); });
}

void ProductCalibrationDlg::TakeParam(const QLineEdit *edit, const QString &name,
                                      const std::function<void(float)> &store)
{
    // store is captured by reference and the callers pass a temporary, so the callbacks have to
    // run before TakeFloat returns. The refill after storing shows the manager's value, limited
    // and rounded where that applies.
    DisFieldInput::TakeFloat(
        edit, name,
        [this, &store](float value) {
            store(value);
            UpdateParamControls();
        },
        [this] { UpdateParamControls(); });
}

void ProductCalibrationDlg::TakeCbDim(const QLineEdit *edit, const QString &name,
                                      const std::function<void(quint32)> &store)
{
    // The limits are those of quint32, 0 to 4294967295, so a number within them survives the cast
    // below. Narrower limits are left to the manager, and the refill shows what it made of the
    // number.
    DisFieldInput::TakeWhole(
        edit, name, 0, UINT32_MAX,
        [this, &store](qint64 value) {
            store(quint32(value));
            UpdateParamControls();
        },
        [this] { UpdateParamControls(); });
}

void ProductCalibrationDlg::OnEnKillfocusEditCbDimWidth()
{
    TakeCbDim(m_ui->editCbDimWidth, QStringLiteral("CbDimWidth"), [](quint32 w) { Manager()->SetCbDimWidth(w); });
}

void ProductCalibrationDlg::OnEnKillfocusEditCbDimHeight()
{
    TakeCbDim(m_ui->editCbDimHeight, QStringLiteral("CbDimHeight"), [](quint32 h) { Manager()->SetCbDimHeight(h); });
}

// Goes past TakeParam because that refills after storing. Typing 0.123456 leaves it in the edit,
// where a refill would show 0.1235.
void ProductCalibrationDlg::OnKillfocusEditDistRatio()
{
    // A number stays in the edit as typed, also when the manager limits it.
    DisFieldInput::TakeFloat(
        m_ui->editDistRatio, QStringLiteral("Dist Ratio"), [](float ratio) { Manager()->SetDistRatio(ratio); },
        [this] { UpdateParamControls(); });
}

// One index picks both the field name for messages and the manager's slot: 1 gives "DistCoeff1"
// and SetDistCoeff(c, 1). The setter takes the value first and the index second.
void ProductCalibrationDlg::SetCoefficient(int index, const QLineEdit *edit)
{
    TakeParam(edit, QStringLiteral("DistCoeff%1").arg(index), [index](float c) { Manager()->SetDistCoeff(c, index); });
}

void ProductCalibrationDlg::OnEnKillfocusEditDistCoeff0() { SetCoefficient(0, m_ui->editDistCoeff0); }
void ProductCalibrationDlg::OnEnKillfocusEditDistCoeff1() { SetCoefficient(1, m_ui->editDistCoeff1); }
void ProductCalibrationDlg::OnEnKillfocusEditDistCoeff2() { SetCoefficient(2, m_ui->editDistCoeff2); }

// Index 0 is X and 1 is Y for the focal length and the principal point, matching the reads in
// UpdateParamControls.
void ProductCalibrationDlg::OnEnKillfocusEditFocalLengthX()
{
    TakeParam(m_ui->editFocalLengthX, QStringLiteral("FocalLengthX"), [](float v) { Manager()->SetFocalLength(v, 0); });
}

void ProductCalibrationDlg::OnEnKillfocusEditFocalLengthY()
{
    TakeParam(m_ui->editFocalLengthY, QStringLiteral("FocalLengthY"), [](float v) { Manager()->SetFocalLength(v, 1); });
}

void ProductCalibrationDlg::OnEnKillfocusEditPrincipalPointX()
{
    TakeParam(m_ui->editPrincipalPointX, QStringLiteral("PrincipalPointX"), [](float v) { Manager()->SetPrincipalPoint(v, 0); });
}

void ProductCalibrationDlg::OnEnKillfocusEditPrincipalPointY()
{
    TakeParam(m_ui->editPrincipalPointY, QStringLiteral("PrincipalPointY"), [](float v) { Manager()->SetPrincipalPoint(v, 1); });
}

// Also runs when the code changes the combo, in InitControls and UpdateParamControls, not just on
// a user's choice.
void ProductCalibrationDlg::OnSelchangeComboDistCoeffType(int index)
{
    Manager()->SetDistCoeffType(index);
}
