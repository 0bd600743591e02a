/*
 * Connects the widgets of the LDC v3 page to the single Ldcv3CalibManager. Leaving an edit limits
 * its number and stores it in the manager, and Calibrate locks the inputs, raises the busy count
 * and starts the background run. The manager's finish signal ends that state in OnCalibrateFinish,
 * which shows the results or the error. A board write follows the same pattern through m_write and
 * ends in OnCommunicationFinish.
 */
#include "ldcv3/Ldcv3CalibrationDlg.h"

#include "ui_Ldcv3CalibrationDlg.h"

#include "common/DisCalibDataText.h"
#include "common/DisFieldInput.h"
#include "common/DisPageDialogs.h"
#include "ldcv3/Ldcv3CalibManager.h"
#include "window/TbxStabilizerCalibrationManager.h"

#include "model/TbxDebugManager.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QDateTime>
#include <QLineEdit>

namespace {

constexpr double kMaxPixelSize = 10.0;

Ldcv3CalibManager *Manager()
{
    return Ldcv3CalibManager::GetInstance();
}

// At or above the maximum gives the maximum, then at or below the minimum the minimum.
qint32 Limited(qint32 value, qint32 minimum, qint32 maximum)
{
    // With the limits 1280 and 4096, 5000 becomes 4096 and 100 becomes 1280. Were the minimum
    // above the maximum, the minimum would win, as it is tested last.
    if (value >= maximum)
        value = maximum;
    if (value <= minimum)
        value = minimum;
    return value;
}

} // namespace

Ldcv3CalibrationDlg::Ldcv3CalibrationDlg(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Ldcv3CalibrationDlg>())
    , m_write(this, SLOT(OnCommunicationFinish()))
{
    // The order counts: the widgets must exist before they are connected or filled, and
    // InitControls shows the minimum sizes that InitSizeLimits sets. Filling the edits by setText
    // does not emit editingFinished, so the slots connected before stay quiet.
    m_ui->setupUi(this);
    InitSizeLimits();
    ConnectControls();
    InitControls();
    Manager()->SetPlatform(TbxDebugManager::getInstance()->GetDevicePlatform());
}

Ldcv3CalibrationDlg::~Ldcv3CalibrationDlg()
{
    // A page closed during a run gives its busy count back here, since the finish signal no longer
    // reaches it. The run itself goes on in the manager.
    if (m_counted)
        TbxStabilizerCalibrationManager::GetInstance()->DecreaseBusy();
}

void Ldcv3CalibrationDlg::InitSizeLimits()
{
    // Read once, when the page is built; a device chosen later does not change the limits of an
    // open page.
    const bool small = TbxDebugManager::getInstance()->GetDeviceCodeName() == QLatin1String("CHIP14");
    m_minWidth = small ? 120 : 1280;
    m_maxWidth = small ? 8192 : 4096;
    m_minHeight = small ? 88 : 720;
    m_maxHeight = small ? 8192 : 4096;
}

void Ldcv3CalibrationDlg::ConnectControls()
{
    // These connections are matched by name at run time, so a renamed slot still compiles but is
    // no longer called.
    connect(m_ui->btnBrowser, SIGNAL(clicked()), this, SLOT(OnClickedButtonBrowser()));
    connect(m_ui->edPixelSize, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditDisPixelSize()));
    connect(m_ui->edImageWidth, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditDisImageWidth()));
    connect(m_ui->edImageHeight, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEditDisImageHeight()));
    connect(m_ui->btnCalibrate, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonDisLdcv3Calib()));
    connect(m_ui->btnExportCalibData, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonDisLdcv3Export()));
    connect(m_ui->btnApplyToBoard, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonDisLdcv3Apply()));
    // The signal is emitted in a pool thread, so the automatic connection queues the slot into the
    // page's thread, where widgets may be touched.
    connect(Manager(), SIGNAL(Ldcv3CalibFinish(int, QString)), this, SLOT(OnCalibrateFinish(int, QString)));
}

void Ldcv3CalibrationDlg::InitControls()
{
    m_ui->edPixelSize->setText(QStringLiteral("0.0"));
    m_ui->edImageWidth->setText(QString::number(m_minWidth));
    m_ui->edImageHeight->setText(QString::number(m_minHeight));
    // The manager outlives the page and may hold the sizes of an earlier one, so edits and manager
    // are set to the same values together.
    Manager()->SetPixelSize(0.0);
    Manager()->SetImageWidth(m_minWidth);
    Manager()->SetImageHeight(m_minHeight);
}

void Ldcv3CalibrationDlg::EnableControls(bool enable)
{
    m_ui->edPixelSize->setEnabled(enable);
    m_ui->edImageWidth->setEnabled(enable);
    m_ui->edImageHeight->setEnabled(enable);
    m_ui->btnCalibrate->setEnabled(enable);
    // Read at the moment of enabling, so it depends on OnRunEnded having stored the outcome first.
    // After a failed run the inputs open again while Export and Apply stay off.
    const bool converted = enable && Manager()->HasConversion();
    m_ui->btnExportCalibData->setEnabled(converted);
    m_ui->btnApplyToBoard->setEnabled(converted);
}

// Hiding empties the edits and leaves the manager's values alone. The record is read in both
// cases, so during a run this must not be called: the worker may be writing it.
void Ldcv3CalibrationDlg::ShowResults(bool show)
{
    const camera_calib_dis_param *dis = Manager()->GetDisParam();
    const struct {
        QLineEdit *edit;
        qint32 value;
    } results[] = {{m_ui->edFocalLengthX, dis->focal_len_x},
                   {m_ui->edFocalLengthY, dis->focal_len_y},
                   {m_ui->edCoorShiftX, dis->coord_shift_x},
                   {m_ui->edCoorShiftY, dis->coord_shift_y},
                   {m_ui->edDistRatio0, dis->src_calibration_ratio[0]},
                   {m_ui->edDistRatio1, dis->src_calibration_ratio[1]},
                   {m_ui->edDistRatio2, dis->src_calibration_ratio[2]},
                   {m_ui->edDistRatio3, dis->src_calibration_ratio[3]}};
    for (const auto &result : results)
        result.edit->setText(show ? QString::number(result.value) : QString());
}

void Ldcv3CalibrationDlg::OnClickedButtonBrowser()
{
    const QString path = DisPageDialogs::OpenFile(QStringLiteral("Open"), QStringLiteral("Text Files (*.txt)"), this);
    // A cancelled dialog keeps the former source. The choice stores just the path; the rows are
    // read anew at each conversion, so changes to the file in between are taken in.
    if (path.isEmpty())
        return;
    m_ui->edSrcFile->setText(path);
    Manager()->SetSourcePath(path);
}

void Ldcv3CalibrationDlg::OnEnKillfocusEditDisPixelSize()
{
    DisFieldInput::TakeDouble(
        m_ui->edPixelSize, QStringLiteral("PixelSize"),
        [this](double value) {
            // Limits the number to 0..10: 12 is shown as 10.0 and -1 as 0.0. The second callback
            // puts the stored size back into the edit.
            value = value > kMaxPixelSize ? kMaxPixelSize : (value < 0.0 ? 0.0 : value);
            m_ui->edPixelSize->setText(QString::number(value, 'f', 1));
            Manager()->SetPixelSize(value);
        },
        [this] { m_ui->edPixelSize->setText(QString::number(Manager()->GetPixelSize(), 'f', 1)); });
}

void Ldcv3CalibrationDlg::TakeSize(QLineEdit *edit, const QString &name, qint32 minimum, qint32 maximum,
                                   const std::function<qint32()> &kept, const std::function<void(qint32)> &store)
{
    // The 32-bit range given here makes the cast to qint32 lossless; the page's narrower limits
    // are applied after it. Both callbacks hold store or kept by reference, so they may run only
    // before this method returns.
    DisFieldInput::TakeWhole(
        edit, name, INT32_MIN, INT32_MAX,
        [edit, minimum, maximum, &store](qint64 value) {
            const qint32 size = Limited(qint32(value), minimum, maximum);
            edit->setText(QString::number(size));
            store(size);
        },
        [edit, &kept] { edit->setText(QString::number(kept())); });
}

void Ldcv3CalibrationDlg::OnEnKillfocusEditDisImageWidth()
{
    TakeSize(
        m_ui->edImageWidth, QStringLiteral("ImageWidth"), m_minWidth, m_maxWidth, [] { return Manager()->GetImageWidth(); },
        [](qint32 width) { Manager()->SetImageWidth(width); });
}

void Ldcv3CalibrationDlg::OnEnKillfocusEditDisImageHeight()
{
    TakeSize(
        m_ui->edImageHeight, QStringLiteral("ImageHeight"), m_minHeight, m_maxHeight,
        [] { return Manager()->GetImageHeight(); }, [](qint32 height) { Manager()->SetImageHeight(height); });
}

void Ldcv3CalibrationDlg::OnBnClickedButtonDisLdcv3Calib()
{
    // Tested before anything is locked, so the early return leaves the page usable.
    if (!Manager()->HasSourceFile()) {
        TbxMessageBox::Warning(QStringLiteral("error"), Manager()->GetLastMessage());
        return;
    }
    EnableControls(false);
    // Comes before the start because ShowResults reads the record that the worker will write.
    ShowResults(false);
    TbxStabilizerCalibrationManager::GetInstance()->IncreaseBusy();
    // Marks the raised count as this page's own, so that either the finish slot or the destructor
    // lowers it, and just once.
    m_counted = true;
    Manager()->StartConversion();
}

void Ldcv3CalibrationDlg::OnCalibrateFinish(int result, const QString &message)
{
    // The signal reaches every connected page, including one opened while another page's run was
    // going on. Such a page has raised no count and must not lower it.
    if (m_counted) {
        m_counted = false;
        TbxStabilizerCalibrationManager::GetInstance()->DecreaseBusy();
    }
    // A failure on a closed window is dropped without a box; the controls are enabled again in all
    // cases.
    if (result == 0)
        ShowResults(true);
    else if (!TbxWindowWork::IsWindowClosed(this))
        TbxMessageBox::Warning(QStringLiteral("error"), message);
    EnableControls(true);
}

void Ldcv3CalibrationDlg::OnBnClickedButtonDisLdcv3Export()
{
    // The proposed name is made from the time of the click.
    const QString proposed = DisCalibDataText::DefaultFileName(DisCalibDataText::Kind::Ldcv3,
                                                               QDateTime::currentDateTime());
    const QString path = DisPageDialogs::SaveFile(QStringLiteral("Save"), proposed);
    if (path.isEmpty())
        return;
    if (Manager()->ExportCalibData(path))
        TbxMessageBox::Information(QStringLiteral("Information"),
                                   QStringLiteral("Successfully exported Ldcv3 Calibration data file."));
    else
        TbxMessageBox::Error(QStringLiteral("error"), Manager()->GetLastMessage());
}

void Ldcv3CalibrationDlg::OnBnClickedButtonDisLdcv3Apply()
{
    EnableControls(false);
    Ldcv3CalibManager *manager = Manager();
    // After a successful start the controls stay locked until OnCommunicationFinish. When the
    // start fails they are unlocked below, after the manager's message is shown. The lambda may
    // keep the manager pointer, as that object lives until the program ends.
    if (m_write.Start([manager](CommRequest *request) { return manager->ApplyToBoard(request); }))
        return;
    TbxMessageBox::Warning(QStringLiteral("Error"), manager->GetLastMessage());
    EnableControls(true);
}

void Ldcv3CalibrationDlg::OnCommunicationFinish()
{
    // sender() is valid only while a signal is calling this slot, so the method must not be called
    // directly. The controls are unlocked by the callback.
    m_write.Finish(sender(), QStringLiteral("information"), [this] { EnableControls(true); });
}
