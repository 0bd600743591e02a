/*
 * Turns page input into settings of the shared manager and the manager's signals back into page
 * state. Import binds the selected RAW through a preview holder that the page owns and the manager
 * merely points at; calibration and correction then use the path and region stored in the manager.
 * Both actions raise the RAW list's busy count and disable the buttons, and the matching finish
 * slot undoes both. Init must succeed before the import and removal slots run, because it creates
 * the two viewers they use.
 */
#include "sensor/TbxLocalBLCCalibDlg.h"

#include "dialogs/TbxCalibNumberField.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/TbxLocalBLCCalibManager.h"
#include "sensor/TbxLocalBLCPreview.h"
#include "shading/ShadingPages.h"

#include "util/QFileDialogEx.h"
#include "widgets/ImageViewer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QTabWidget>

#include <algorithm>

using ShadingPages::Named;
using ShadingPages::PageButton;

namespace {

const QString ImportFirstText =
    QStringLiteral("In order to do LocalBLC calibration, you need to import RAW data first.");

TbxLocalBLCCalibManager *Manager()
{
    return TbxLocalBLCCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

} // namespace

TbxLocalBLCCalibDlg::TbxLocalBLCCalibDlg(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
    ConnectSignals();
}

// The preview holder dies with the page, so the manager's plain pointer to it is cleared first.
// The comparison leaves a holder bound by someone else untouched, and the null test covers a
// manager that is already gone.
TbxLocalBLCCalibDlg::~TbxLocalBLCCalibDlg()
{
    if (Manager() && Manager()->GetPreview() == m_preview.get())
        Manager()->SetPreview(nullptr);
}

void TbxLocalBLCCalibDlg::BuildForm()
{
    setObjectName(QStringLiteral("TbxLocalBLCCalibDlg"));
    setWindowTitle(QStringLiteral("Form"));
    resize(931, 659);
    auto *grid = Named(new QGridLayout(this), "gridLayout");
    m_import = PageButton(this, "btnImportRaw", "Get the First Selected Raw");
    grid->addWidget(m_import, 0, 0, 1, 2);
    m_roiEnable = ShadingPages::PageCheck(this, "chkRoiEn", "Roi_enable");
    grid->addWidget(m_roiEnable, 1, 0, 1, 2);
    // Each row carries the address of a member pointer, so one loop can both create the edit and
    // store it in its member.
    struct Row {
        const char *label;
        const char *name;
        QLineEdit **edit;
    };
    const Row rows[] = {{"ROI_X", "edRoiX", &m_roiX},
                        {"ROI_Y", "edRoiY", &m_roiY},
                        {"ROI_Width", "edRoiWidth", &m_roiWidth},
                        {"ROI_Height", "edRoiHeight", &m_roiHeight}};
    // The loop fills grid rows 2 to 5; the buttons below it use the fixed rows 6 and 7, so another
    // entry in the table means moving them, the spacer and the tab widget's row span of 9.
    int row = 2;
    for (const Row &r : rows) {
        auto *label = new QLabel(QString::fromLatin1(r.label), this);
        label->setFixedSize(80, 20);
        *r.edit = Named(new QLineEdit(this), r.name);
        (*r.edit)->setFixedSize(50, 24);
        (*r.edit)->setEnabled(false);
        grid->addWidget(label, row, 0);
        grid->addWidget(*r.edit, row, 1);
        ++row;
    }
    m_calibrate = PageButton(this, "btnCalibrate", "Calibrate");
    m_correct = PageButton(this, "btnCorrectRawAndExport", "Correct RAW and Export");
    grid->addWidget(m_calibrate, 6, 0, 1, 2);
    grid->addWidget(m_correct, 7, 0, 1, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 0);
    m_tabs = Named(new QTabWidget(this), "tabWidget");
    m_tabs->setMinimumSize(711, 641);
    grid->addWidget(m_tabs, 0, 2, 9, 1);
}

void TbxLocalBLCCalibDlg::ConnectSignals()
{
    // Calibration ends through a call queued to the manager's thread, while the correction signal
    // is emitted directly inside CorrectImpl.
    TbxLocalBLCCalibManager *manager = Manager();
    connect(manager, &TbxLocalBLCCalibManager::MessageLBlcRemoveUnit, this, &TbxLocalBLCCalibDlg::OnQueryRemoveUnit);
    connect(manager, &TbxLocalBLCCalibManager::MessageLBlcCalibFinish, this, &TbxLocalBLCCalibDlg::OnCalibrationFinish);
    connect(manager, &TbxLocalBLCCalibManager::MessageLBlcCorrectFinish, this,
            &TbxLocalBLCCalibDlg::OnCorrectionFinish);
    connect(m_roiEnable, &QCheckBox::stateChanged, this, &TbxLocalBLCCalibDlg::OnChkRoiEnClicked);
    connect(m_roiX, &QLineEdit::editingFinished, this, &TbxLocalBLCCalibDlg::OnEdRoiXEditingFinished);
    connect(m_roiY, &QLineEdit::editingFinished, this, &TbxLocalBLCCalibDlg::OnEdRoiYEditingFinished);
    connect(m_roiWidth, &QLineEdit::editingFinished, this, &TbxLocalBLCCalibDlg::OnEdRoiWidthEditingFinished);
    connect(m_roiHeight, &QLineEdit::editingFinished, this, &TbxLocalBLCCalibDlg::OnEdRoiHeightEditingFinished);
    connect(m_import, &QPushButton::clicked, this, &TbxLocalBLCCalibDlg::OnClickImportRaw);
    connect(m_calibrate, &QPushButton::clicked, this, &TbxLocalBLCCalibDlg::OnBtnCalibrateClicked);
    connect(m_correct, &QPushButton::clicked, this, &TbxLocalBLCCalibDlg::OnBtnCorrectRawAndExportClicked);
}

bool TbxLocalBLCCalibDlg::Init()
{
    if (!Manager()->Init(this))
        return false;
    m_inputViewer = new ImageViewer(m_tabs);
    m_outputViewer = new ImageViewer(m_tabs);
    m_tabs->addTab(m_inputViewer, QStringLiteral("Input"));
    m_tabs->addTab(m_outputViewer, QStringLiteral("Output"));
    UpdateControls();
    EnableControls(true);
    return true;
}

// Covers just the three buttons. The region fields stay editable during a run, which is harmless
// to it because the manager hands the pool task a copy of its configuration.
void TbxLocalBLCCalibDlg::EnableControls(bool enabled)
{
    for (QPushButton *button : {m_import, m_calibrate, m_correct})
        button->setEnabled(enabled);
}

// Reloads the region fields from the manager, which holds the valid values. The edit slots also
// use it to put the old number back after unusable input.
void TbxLocalBLCCalibDlg::UpdateControls()
{
    const TbxLocalBLCCalibManager *manager = Manager();
    const bool enabled = manager->GetRoiEnable();
    // When the box was unchecked this emits stateChanged and re-enters through OnChkRoiEnClicked;
    // the nested call finds the box already checked, no further signal follows, and the recursion
    // ends.
    if (enabled)
        m_roiEnable->setChecked(true);
    m_roiX->setText(QString::number(manager->GetRoiX()));
    m_roiY->setText(QString::number(manager->GetRoiY()));
    m_roiWidth->setText(QString::number(manager->GetRoiWidth()));
    m_roiHeight->setText(QString::number(manager->GetRoiHeight()));
    for (QLineEdit *edit : {m_roiX, m_roiY, m_roiWidth, m_roiHeight})
        edit->setEnabled(enabled);
}

// The argument is a Qt check state, 0 for unchecked and 2 for checked, hence the comparison with
// 0.
void TbxLocalBLCCalibDlg::OnChkRoiEnClicked(int checked)
{
    Manager()->SetRoiEnable(checked != 0);
    UpdateControls();
}

bool TbxLocalBLCCalibDlg::Limit(QLineEdit *edit, const QString &name, qint32 high, qint32 low, qint32 &value)
{
    qint32 typed = 0;
    if (!TbxCalibNumberField::TakeInt(edit, name, typed, this))
        return false;
    // The lower limit is applied last, so it wins when the two conflict. With a RAW 1920 wide, a
    // typed width of 5000 becomes 1920 and 50 becomes 120; before an import the upper limit is 0
    // and any width becomes 120.
    value = std::max(std::min(typed, high), low);
    edit->setText(QString::number(value));
    return true;
}

// The four edit slots share one pattern: a limited number goes to the manager, and unusable text
// is replaced by the manager's current values. The upper limits come from the last imported RAW.
void TbxLocalBLCCalibDlg::OnEdRoiXEditingFinished()
{
    qint32 value = 0;
    if (Limit(m_roiX, QStringLiteral("The ROI x"), m_rawWidth, 0, value))
        Manager()->SetRoiX(value);
    else
        UpdateControls();
}

void TbxLocalBLCCalibDlg::OnEdRoiYEditingFinished()
{
    qint32 value = 0;
    if (Limit(m_roiY, QStringLiteral("The ROI y"), m_rawHeight, 0, value))
        Manager()->SetRoiY(value);
    else
        UpdateControls();
}

// The lower limits of 120 for the width and 88 for the height equal the manager's default region
// size.
void TbxLocalBLCCalibDlg::OnEdRoiWidthEditingFinished()
{
    qint32 value = 0;
    if (Limit(m_roiWidth, QStringLiteral("The ROI width"), m_rawWidth, 120, value))
        Manager()->SetRoiWidth(value);
    else
        UpdateControls();
}

void TbxLocalBLCCalibDlg::OnEdRoiHeightEditingFinished()
{
    qint32 value = 0;
    if (Limit(m_roiHeight, QStringLiteral("The ROI height"), m_rawHeight, 88, value))
        Manager()->SetRoiHeight(value);
    else
        UpdateControls();
}

// Binds the first selected RAW of the list and resets the region size to the full image. Without a
// selection it warns and leaves the earlier binding as it was.
void TbxLocalBLCCalibDlg::OnClickImportRaw()
{
    const QList<TbxCalibRaw *> &raws = Raws()->m_raws;
    const auto found = std::find_if(raws.begin(), raws.end(), [](const TbxCalibRaw *raw) { return raw->IsSelected(); });
    if (found == raws.end()) {
        ShadingPages::Warn(QStringLiteral("Please select a Raw data captured in 'Color Check 24' scene."));
        return;
    }
    TbxCalibRaw *raw = *found;
    TbxLocalBLCCalibManager *manager = Manager();
    manager->SetRawPath(raw->GetRawPath());
    // One holder is created on the first import and reused afterwards, so the pointer given to the
    // manager stays valid across imports.
    if (!m_preview)
        m_preview = std::make_unique<TbxLocalBLCPreview>();
    m_preview->SetRaw(raw);
    // Drops the corrected image of the previous RAW, which would otherwise appear beside the new
    // input.
    m_preview->SetOutputImage(QImage());
    // A preview that cannot be rendered is reported, but the import goes on: calibration reads the
    // file by its path and does not need the picture.
    if (!m_preview->UpdateInput())
        ShadingPages::Fail(raw->GetLastError());
    m_inputViewer->SetImage(&m_preview->GetInputImage(), true);
    m_outputViewer->ReSetImage(true);
    manager->SetPreview(m_preview.get());
    m_imported = true;
    // These sizes become the upper limits for the region fields, so they are taken before any
    // further edit can be checked.
    m_rawWidth = qint32(raw->GetRawOptions().width);
    m_rawHeight = qint32(raw->GetRawOptions().height);
    manager->SetRoiWidth(m_rawWidth);
    manager->SetRoiHeight(m_rawHeight);
    m_roiWidth->setText(QString::number(m_rawWidth));
    m_roiHeight->setText(QString::number(m_rawHeight));
    m_calibrate->setEnabled(true);
    m_tabs->setCurrentIndex(0);
}

QString TbxLocalBLCCalibDlg::AskSavePath(const QString &filter, const QString &chineseText)
{
    QString path;
    QFileDialogEx::CallSave(QString(), filter, path);
    if (path.isEmpty())
        return QString();
    // One character from U+4E00 to U+9FA5 anywhere in the path, folder names included, is enough
    // for a refusal. The expression is static so that it is built once.
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fa5}]+"));
    if (chinese.match(path).hasMatch()) {
        ShadingPages::Warn(chineseText);
        return QString();
    }
    return path;
}

// The busy count belongs to the RAW list, which also lets it cover work started outside this page.
bool TbxLocalBLCCalibDlg::CheckIdle()
{
    if (Raws()->GetBusyCount() >= 1) {
        ShadingPages::Warn(ShadingPages::BusyText);
        return false;
    }
    return true;
}

// Asks for the header path first and stores it, then checks for an import and a free RAW list. A
// refusal after the dialog therefore still leaves the new path in the manager.
void TbxLocalBLCCalibDlg::OnBtnCalibrateClicked()
{
    const QString path = AskSavePath(QStringLiteral("TXT Files (*.txt)|*.txt||"),
                                     QStringLiteral("Export txt file path can not contain Chinese."));
    if (path.isEmpty())
        return;
    TbxLocalBLCCalibManager *manager = Manager();
    manager->SetTxtExportPath(path);
    if (!m_imported) {
        ShadingPages::Warn(ImportFirstText);
        return;
    }
    if (!CheckIdle())
        return;
    // Cleared before the run so that a failed calibration blocks the correction until a later one
    // succeeds.
    m_calibrated = false;
    Raws()->IncreaseBusy();
    EnableControls(false);
    manager->StartCalibrate();
    // Shows the output image the holder has at this moment; OnCalibrationFinish sets it again once
    // the new one is in place.
    if (m_preview) {
        m_outputViewer->SetImage(&m_preview->GetOutputImage(), true);
        m_tabs->setCurrentIndex(1);
    }
}

void TbxLocalBLCCalibDlg::OnBtnCorrectRawAndExportClicked()
{
    const QString path = AskSavePath(QStringLiteral("RAW Files (*.raw)|*.raw||"),
                                     QStringLiteral("Export raw file path can not contain Chinese."));
    if (path.isEmpty())
        return;
    TbxLocalBLCCalibManager *manager = Manager();
    manager->SetRawExportPath(path);
    if (!m_imported) {
        ShadingPages::Warn(ImportFirstText);
        return;
    }
    if (!m_calibrated) {
        ShadingPages::Warn(QStringLiteral("In order to Correct RAW and Export, you need to LocalBLC calibration."));
        return;
    }
    if (!CheckIdle())
        return;
    // The count must rise and the buttons go off before CorrectImpl, which emits its finish signal
    // before returning. OnCorrectionFinish has then already undone both, and doing this afterwards
    // would leave the page locked.
    Raws()->IncreaseBusy();
    EnableControls(false);
    manager->CorrectImpl();
}

// Releases the busy count and the buttons before looking at the result, so a failed run cannot
// keep the page or the RAW list blocked.
void TbxLocalBLCCalibDlg::OnCalibrationFinish(bool bSuccess)
{
    Raws()->DecreaseBusy();
    EnableControls(true);
    if (m_preview)
        m_outputViewer->SetImage(&m_preview->GetOutputImage(), true);
    if (!bSuccess) {
        ShadingPages::Fail(Manager()->GetErrorText());
        return;
    }
    m_calibrated = true;
    ShadingPages::Inform(QStringLiteral("Successfully created txt data."));
}

// Leaves m_calibrated alone, so the correction can be repeated with the same calibration result.
void TbxLocalBLCCalibDlg::OnCorrectionFinish(bool bSuccess)
{
    Raws()->DecreaseBusy();
    EnableControls(true);
    if (bSuccess)
        ShadingPages::Inform(QStringLiteral("Successfully created RAW data."));
    else
        ShadingPages::Fail(Manager()->GetErrorText());
}

// Unbinds the RAW that is leaving the list. The manager loses its pointer first, then the holder
// its RAW and the viewers their images; the holder itself stays for the next import.
void TbxLocalBLCCalibDlg::OnQueryRemoveUnit()
{
    TbxLocalBLCCalibManager *manager = Manager();
    manager->SetPreview(nullptr);
    if (m_preview)
        m_preview->ClearRaw();
    ShadingPages::ClearViewers(*m_inputViewer, *m_outputViewer);
    // If the box was checked, this runs OnChkRoiEnClicked, which turns the region off in the
    // manager and disables its four fields.
    m_roiEnable->setChecked(false);
    // Makes both actions refuse with the import message until another RAW is taken.
    m_imported = false;
}
