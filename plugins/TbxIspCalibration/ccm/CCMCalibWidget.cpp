/*
 * Runs the colour-matrix calibration page: it takes a chart RAW, gathers gains, gamma curves, Lab
 * references and patch weights, starts the calculation and shows, records, exports or applies the
 * resulting matrix. The settings live in the parameter block of the CCMCalibManager singleton,
 * which the slots write and the Refresh methods read back into the controls. A calculation goes
 * from OnClickCalib through CCMMatlab to OnMatlabCalcFinish, which starts the corrected image, and
 * ends in OnCorrImageReady. The busy count of TbxCalibManager is raised when such a chain starts
 * and lowered in the slot that ends it, so a new chain has to keep that pairing. In the record
 * table, row n stands for unit n of the manager, and additions and removals have to keep the two
 * in step.
 */
#include "ccm/CCMCalibWidget.h"

#include "ccm/CCMCalibManager.h"
#include "ccm/CCMCalibUnit.h"
#include "ccm/CCMColorAnalysisDlg.h"
#include "ccm/CCMGammaTables.h"
#include "ccm/CCMMatlab.h"
#include "util/TbxFormFit.h"
#include "util/TbxDialogSeam.h"
#include "dialogs/TbxCalibRoiRecord.h"
#include "dialogs/TbxCalibXriteSelDlg.h"
#include "ccm/CcmUnitData.h"
#include "ccm/TbxCalibLabCustomizeDlg.h"
#include "dialogs/TbxCalibNumberField.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/ShadingPages.h"

#include "ui_CCMCalibWidget.h"

#include "comm/CommRequest.h"
#include "model/TbxDebugManager.h"
#include "toolkit/QValueMan.h"
#include "util/QFileDialogEx.h"
#include "util/TbxMessageBox.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxWholeNumber.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <limits>
#include <utility>
#include <initializer_list>
#include <cmath>

namespace {

const QString kWarning = QStringLiteral("Warning");
const QString kError = QStringLiteral("Error");
const QString kInformation = QStringLiteral("Information");
const QString kNoChartRaw = QStringLiteral("Please select a Raw data captured in 'Color Check 24' scene.");
const QString kBusy = QStringLiteral("Another calibration process is currently running. Please wait.");
const QString kNoCalibration = QStringLiteral("No calibration actions were done.");
const QString kNoFixedForm = QStringLiteral("A row of the matrix sums to 0: it has no fixed-point form.");
// The position of a built-in name is passed as the CCMGammaTables::Builtin value, so the order
// here has to follow that enumeration. The shorter target list relies on the same order for its
// first two entries.
const QStringList kIspGammaNames = {QStringLiteral("sRGB"), QStringLiteral("Rec709"), QStringLiteral("BT2020"),
                                    QStringLiteral("Customize...")};
const QStringList kTargetGammaNames = {QStringLiteral("sRGB"), QStringLiteral("Rec709"), QStringLiteral("Customize...")};
// Position of "Customize..." in each list. Index 2 is therefore a built-in curve for the ISP box
// but a file for the target box, and a name added before "Customize..." has to move these
// constants too.
constexpr int kIspGammaFile = 3;
constexpr int kTargetGammaFile = 2;
constexpr int kWeightColumns = 6;
constexpr int kWeightRows = 4;
constexpr int kMinGroupCount = 3;
// Groups count from 0, so seven groups give the numbers 0 to 6, the same range OnItemEdit accepts
// in the group column.
constexpr int kMaxGroupCount = 7;
constexpr int kResultTab = 1;

CCMCalibManager *Ccm()
{
    return CCMCalibManager::GetInstance();
}

CCMCalibData &Data()
{
    return Ccm()->GetCalibData();
}

// Returns a reference into the manager's data, so an assignment through it changes the shared
// settings at once, with no setter in between.
CCMCalibParam &Param()
{
    return Data().GetParam();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

// "<table>, row r, column c" (from 1), the field of a table cell in a message.
QString CellName(const QString &table, const QTableWidgetItem &item)
{
    return QStringLiteral("%1, row %2, column %3").arg(table).arg(item.row() + 1).arg(item.column() + 1);
}

// Accepts an optional sign, digits with at most one point, and an optional exponent: "-0.25",
// ".5", "5." and "1e-3" match, while an empty text, "1,5" and "nan" do not. The expression is
// compiled on the first call and reused.
const QRegularExpression &FractionPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?([0-9]*\\.?[0-9]+|[0-9]+\\.?[0-9]*)([eE][+-]?[0-9]+)?$"));
    return pattern;
}

// Gives a null image when the buffer has no data or is not 32 bits per pixel, since the
// Format_RGB32 view below would read it wrongly.
QImage ViewOf(TbxCalibRGBBuffer &buffer)
{
    if (!buffer.GetData() || buffer.GetBits() != 32)
        return QImage();
    // A copy of its own: the viewer shares it while the buffer is rewritten for the next picture.
    return QImage(buffer.GetData(), buffer.GetWidth(), buffer.GetHeight(), QImage::Format_RGB32).copy();
}

void SetEnabled(std::initializer_list<QWidget *> controls, bool enable)
{
    for (QWidget *control : controls)
        control->setEnabled(enable);
}

// This and the two functions below are plain functions so that ReadGainField can take them as a
// function pointer and serve three fields with one body.
void StoreRGain(int gain)
{
    Ccm()->SetRGain(gain);
}

void StoreBGain(int gain)
{
    Ccm()->SetBGain(gain);
}

void StoreDGain(int gain)
{
    Ccm()->SetDGain(gain);
}

} // namespace

// The data block gets its defaults before the controls are set up, because the tables and fields
// are filled from it. The cell-change connections come last, so the first filling of the tables
// does not reach the edit slots through them.
CCMCalibWidget::CCMCalibWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::CCMCalibWidget>())
{
    m_ui->setupUi(this);
    InitCalibData();
    InitControls();
    EnableControls(true);
    Ccm()->SetDevicePlatform(TbxDebugManager::getInstance()->GetDevicePlatform());

    connect(Ccm(), SIGNAL(SignalCcmDropRaw()), this, SLOT(OnNeedDropRaw()));
    connect(Ccm(), SIGNAL(SignalCcmRemoveUnit(int)), this, SLOT(OnQueryRemoveUnit(int)));
    connect(Ccm(), SIGNAL(CorrImageFinished(bool)), this, SLOT(OnCorrImageReady(bool)));
    // Blocking: the emitting thread waits until the slot has returned, which keeps the referenced
    // sample alive meanwhile. The signal must come from another thread, as Qt deadlocks when
    // sender and receiver share one.
    connect(Ccm(), SIGNAL(ColorSampleFinished(COLOR_SAMPLE_UNIT_S &)), this,
            SLOT(OnColorSampleOver(COLOR_SAMPLE_UNIT_S &)), Qt::BlockingQueuedConnection);
    connect(Ccm(), SIGNAL(LoadXmlConfigFinish()), this, SLOT(OnRefreshAllDisplay()));
    connect(CCMMatlab::GetInstance(), SIGNAL(CalibFinishd(bool)), this, SLOT(OnMatlabCalcFinish(bool)));
    connect(m_ui->edHueCorr, SIGNAL(editingFinished()), this, SLOT(OnLostFocusHueCorr()));
    connect(m_ui->edSatCorr, SIGNAL(editingFinished()), this, SLOT(OnLostFocusSatCorr()));
    connect(m_ui->tablePatchWeight, SIGNAL(itemChanged(QTableWidgetItem *)), this,
            SLOT(OnItemEditWeight(QTableWidgetItem *)));
    connect(m_ui->tableManualCCM, SIGNAL(itemChanged(QTableWidgetItem *)), this,
            SLOT(OnItemEditManual(QTableWidgetItem *)));
    connect(m_ui->tableCCMRecord, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(OnItemEdit(QTableWidgetItem *)));
    connect(m_ui->tableCCMRecord, SIGNAL(itemClicked(QTableWidgetItem *)), this,
            SLOT(OnItemClicked(QTableWidgetItem *)));
}

CCMCalibWidget::~CCMCalibWidget()
{
    if (CCMCalibManager *manager = Ccm()) {
        // A sampling task works on the analysis dialog's record and hands it to this page
        // through a blocking connection: it is delivered here before the dialog goes.
        QElapsedTimer clock;
        clock.start();
        // Events have to be processed while waiting, since a worker blocked in the sampling signal
        // goes on only after this thread has run the slot. The time limit keeps a task that does
        // not end from holding up the destruction for good.
        while (!manager->WaitIdle(10) && clock.elapsed() < TbxCalibTaskGroup::DestroyWaitMs)
            QCoreApplication::processEvents();
        disconnect(manager, nullptr, this, nullptr);
    }
    if (CCMMatlab *runner = CCMMatlab::GetInstance())
        disconnect(runner, nullptr, this, nullptr);
    m_labDialog.reset();
    m_analysis.reset();
    if (CCMCalibManager *manager = Ccm())
        manager->ResetAll();
    // The viewers were handed the addresses of m_rawImage and m_correctedImage, so they are
    // cleared while these members still exist.
    m_ui->lblCalibration->SetImage(nullptr, false);
    m_ui->lblCorrect->SetImage(nullptr, false);
}

// Starts with sRGB on both sides, the standard Lab values as reference and the same weight, 1.0,
// for each patch. The gains are copied from the manager so that the data block and the manager
// begin with equal values.
void CCMCalibWidget::InitCalibData()
{
    StoreBuiltinGamma(IspGamma, CCMGammaTables::Srgb);
    StoreBuiltinGamma(TargetGamma, CCMGammaTables::Srgb);
    for (int patch = 0; patch < CCM_PATCHES; ++patch) {
        const float *lab = QValueMan::IMATEST_STD_LAB[patch];
        Data().SetRefLab(patch, lab[0], lab[1], lab[2]);
        Data().SetPatchWeight(patch, 1.0);
    }
    Data().SetRGain(Ccm()->GetRGain());
    Data().SetBGain(Ccm()->GetBGain());
    Data().SetDGain(Ccm()->GetDGain());
}

void CCMCalibWidget::InitControls()
{
    InitPatchWeightTable();
    InitRecordTable();
    // The sliders count in thousandths: -1000 to 1000 stands for a hue correction of -1.000 to
    // 1.000, and 0 to 4000 for a saturation of 0.000 to 4.000. OnLostFocusHueCorr and
    // OnLostFocusSatCorr clamp to the same limits, so both have to change together.
    m_ui->slidHueCorr->setRange(-1000, 1000);
    m_ui->slidHueCorr->setPageStep(1);
    m_ui->slidSatCorr->setRange(0, 4000);
    m_ui->slidSatCorr->setPageStep(1);
    {
        const QSignalBlocker hue(m_ui->slidHueCorr), sat(m_ui->slidSatCorr);
        m_ui->slidHueCorr->setValue(0);
        m_ui->slidSatCorr->setValue(0);
    }
    m_ui->slidHueCorr->setEnabled(false);
    m_ui->slidSatCorr->setEnabled(false);
    m_ui->btnManualAdjust->setEnabled(false);
    m_ui->btnImportCCM->setEnabled(true);
    m_ui->btnRefreshInputCCM->setEnabled(false);
    m_ui->btnShowColorAnalysis->setEnabled(false);
    m_ui->radDec->setChecked(true);
    // Through their toggled slots: autoGain and autoWbGain set, the gain fields disabled.
    m_ui->checkAutoGain->setChecked(true);
    m_ui->checkAutoWbGain->setChecked(true);
    // setChecked signals only when the state changes, so a box already ticked in the form would
    // not run its slot. The direct calls set the parameters and the gain fields in either case.
    OnBnClickedCheckCcmcalibAutogain(true);
    OnClickedCheckAutoWbGain(true);
    m_ui->cbISPGamma->addItems(kIspGammaNames);
    m_ui->cbTargetGamma->addItems(kTargetGammaNames);
    m_ui->cbLABReference->addItems({QStringLiteral("Xrite D65"), QStringLiteral("Customize...")});
    m_ui->cbErrorCriterion->addItems({QStringLiteral("CIE2000"), QStringLiteral("CIE76")});
    m_ui->cbErrorMatrix->addItems({QStringLiteral("DeltaCab"), QStringLiteral("DeltaEab")});
    m_ui->cbISPGamma->setCurrentIndex(0);
    m_ui->cbTargetGamma->setCurrentIndex(0);
    m_ui->btnCalib->setEnabled(false);
    m_ui->tabWidget->setCurrentIndex(0);
    m_labDialog = std::make_unique<TbxCalibLabCustomizeDlg>();
    // Has both a Qt parent and a unique_ptr. The destructor resets the pointer, which takes the
    // dialog off the parent's child list before QWidget deletes its children, so it is deleted
    // once.
    m_analysis = std::make_unique<CCMColorAnalysisDlg>(this);
    InitManualCCMTable();
    InitMatrixCCMTable();
    RefreshHueSat();
    RefreshMatrixCCM();
    RefreshManualCCM();
}

void CCMCalibWidget::InitPatchWeightTable()
{
    QTableWidget *table = m_ui->tablePatchWeight;
    InitGrid(table, kWeightRows, kWeightColumns);
    // The chart's patches all show: the table is as large as its cells, each row as high as its text.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    RefreshPatchWeightTable();
    TbxFormFit::FitTable(*table, true);
}

// Patches are laid out row by row, six to a row: patch 8 goes to row 1, column 2. OnItemEditWeight
// uses the inverse of this mapping.
void CCMCalibWidget::RefreshPatchWeightTable()
{
    for (int patch = 0; patch < CCM_PATCHES; ++patch)
        SetCell(m_ui->tablePatchWeight, patch / kWeightColumns, patch % kWeightColumns,
                QString::number(Param().patchWeight[patch], 'f', 1));
}

void CCMCalibWidget::InitGrid(QTableWidget *table, int rows, int columns, const QString &text)
{
    table->setColumnCount(columns);
    table->setRowCount(rows);
    table->horizontalHeader()->setVisible(false);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A null text leaves the grid without items. An empty but non-null text would still create
    // them.
    if (text.isNull())
        return;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            SetCell(table, row, column, text);
    }
}

void CCMCalibWidget::InitManualCCMTable()
{
    InitGrid(m_ui->tableManualCCM, 3, 3, QStringLiteral("0.000"));
    TbxFormFit::FitTable(*m_ui->tableManualCCM, true);
}

void CCMCalibWidget::InitMatrixCCMTable()
{
    InitGrid(m_ui->tableMatrixCCM, 3, 3, QStringLiteral("0"));
    m_ui->tableMatrixCCM->setEnabled(false);
    TbxFormFit::FitTable(*m_ui->tableMatrixCCM, true);
}

void CCMCalibWidget::InitRecordTable()
{
    QTableWidget *table = m_ui->tableCCMRecord;
    table->setColumnCount(CcmUnitData::GroupTableColumns);
    QStringList headers;
    for (const QString &header : CcmUnitData::CcmGroupTableHeaders)
        headers << header;
    table->setHorizontalHeaderLabels(headers);
    for (int column = 0; column < CcmUnitData::GroupTableColumns; ++column)
        table->setColumnWidth(column, CcmUnitData::CcmGroupTableWidths[column]);
    table->verticalHeader()->setVisible(false);
    // The records grow downwards; across, the table is as wide as its columns.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TbxFormFit::FitTable(*table, false);
}

// Reuses the item when the cell has one, which keeps its flags and any pointer to it valid.
// Otherwise the new item passes into the table's ownership.
void CCMCalibWidget::SetCell(QTableWidget *table, int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = table->item(row, column))
        item->setText(text);
    else
        table->setItem(row, column, new QTableWidgetItem(text));
}

// Stays silent once the tool window is closed, since a calculation or transfer may still end after
// that and would otherwise open a modal box.
void CCMCalibWidget::Critical(const QString &title, const QString &text)
{
    if (!ShadingPages::IsToolWindowClosed())
        TbxMessageBox::Error(title, text, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void CCMCalibWidget::EnableControls(bool enable)
{
    SetEnabled({m_ui->btnRecordCurCalib, m_ui->btnExportCurResult, m_ui->btnClear, m_ui->btnApplySelCCM, m_ui->btnExportAl},
               enable);
    // The calculation needs a chart, so this button depends on m_imageLoaded as well. That is why
    // LoadRaw and DropRaw set the flag first and then call this method.
    m_ui->btnCalib->setEnabled(enable && m_imageLoaded);
}

void CCMCalibWidget::EnableCalibSettings(bool enable)
{
    SetEnabled({m_ui->btnOpen, m_ui->cbISPGamma, m_ui->cbTargetGamma, m_ui->cbLABReference, m_ui->cbErrorCriterion,
                m_ui->cbErrorMatrix, m_ui->btnCalib},
               enable);
    // The white balance gains can be typed only while the automatic gain is off. Enabling the
    // settings must not open fields that OnClickedCheckAutoWbGain has closed.
    const bool gains = enable && !m_ui->checkAutoWbGain->isChecked();
    m_ui->edRGain->setEnabled(gains);
    m_ui->edBGain->setEnabled(gains);
}

void CCMCalibWidget::EnableResultControls(bool enable)
{
    SetEnabled({m_ui->slidHueCorr, m_ui->edHueCorr, m_ui->slidSatCorr, m_ui->edSatCorr, m_ui->btnManualAdjust,
                m_ui->btnImportCCM, m_ui->btnRefreshInputCCM, m_ui->btnShowColorAnalysis, m_ui->tableManualCCM},
               enable);
}

// Step 1: the chart RAW.
void CCMCalibWidget::OnClickLoadImage()
{
    TbxCalibRaw *chart = nullptr;
    // The first selected chart RAW in list order is taken, even when several are selected.
    for (TbxCalibRaw *raw : Raws()->m_raws) {
        if (raw->GetScene() == TbxCalibRaw::SCENE_CHART24 && raw->IsSelected()) {
            chart = raw;
            break;
        }
    }
    if (!chart) {
        TbxMessageBox::Warning(kWarning, kNoChartRaw, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // A newly loaded chart needs its own patch placement in the analysis, so the first corrected
    // image after this is shown with keep set to false.
    m_placementKept = false;
    // Patches never placed would be measured on the default grid, not on the chart.
    if (!chart->GetRoi().set && Raws()->GetBusyCount() == 0)
        PlacePatches(chart);
    LoadRaw(chart);
}

bool CCMCalibWidget::PlacePatches(TbxCalibRaw *raw)
{
    if (!raw->MakeColorPreview(Raws()->m_preview)) {
        Critical(QStringLiteral("Memory allocation failed."), QStringLiteral("Failed to create display image for the Raw file."));
        return false;
    }
    TbxCalibXriteSelDlg selection(raw, this);
    selection.SetPreviewImage();
    return TbxDialogSeam::RunModal(selection, this);
}

// Patches stored with the RAW are put on the viewer first. SetCurRaw has to come before
// RefreshRawImage, which fetches the current RAW from the data block and would otherwise draw the
// previous one or none.
void CCMCalibWidget::LoadRaw(TbxCalibRaw *raw)
{
    if (raw->GetRoi().set)
        m_ui->lblCalibration->ApplyROI(TbxCalibRoiRecord::ViewerRoi(raw->GetRoi()), true);
    // The shared preview gets this RAW's size before the data block sizes its buffers on it.
    raw->MakeBayerPreview();
    Data().SetCurRaw(raw);
    RefreshRawImage();
    m_imageLoaded = true;
    EnableControls(true);
}

// Does nothing without a current RAW. The picture is kept in a member because the viewer is given
// its address, and a local image would be gone on return.
void CCMCalibWidget::RefreshRawImage()
{
    TbxCalibRaw *raw = Data().GetCurRaw();
    if (!raw)
        return;
    raw->MakeBayerPreview();
    if (raw->MakeColorPreview(Data().GetDisplayBuffer())) {
        m_rawImage = ViewOf(Data().GetDisplayBuffer());
        m_ui->lblCalibration->SetImage(&m_rawImage, true);
    } else {
        Critical(QStringLiteral("Memory allocation failed."), QStringLiteral("Failed to create display image for the Raw file."));
    }
}

void CCMCalibWidget::DropRaw()
{
    Data().ClearCurRaw();
    // The viewer lets go of the picture before the member behind it is replaced. The corrected
    // picture below follows the same order.
    m_ui->lblCalibration->SetImage(nullptr, true);
    m_rawImage = QImage();
    m_imageLoaded = false;
    EnableControls(true);
    m_ui->lblCorrect->SetImage(nullptr, true);
    m_correctedImage = QImage();
    m_ui->resultWidget->setEnabled(false);
}

// Step 2: gains.
bool CCMCalibWidget::TakeWhole(const QString &text, const QString &name, qint64 min, qint64 max, qint64 &value)
{
    return TbxCalibNumberField::TakeWhole(text, name, min, max, value, this);
}

// The message names the field by its accessible name or, when that is empty, by its object name.
// The gain goes to the manager because RefreshParams reads the fields back from there, so a
// refused text is replaced by the gain in force.
void CCMCalibWidget::ReadGainField(QLineEdit *field, void (*store)(int))
{
    qint64 gain = 0;
    if (TakeWhole(field->text(), field->accessibleName().isEmpty() ? field->objectName() : field->accessibleName(),
                  std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), gain))
        store(int(gain));
    RefreshParams();
}

void CCMCalibWidget::OnKillfocusEditRGain()
{
    ReadGainField(m_ui->edRGain, &StoreRGain);
}

void CCMCalibWidget::OnKillfocusEditBGain()
{
    ReadGainField(m_ui->edBGain, &StoreBGain);
}

void CCMCalibWidget::OnKillfocusEditDGain()
{
    ReadGainField(m_ui->edDisplayGain, &StoreDGain);
}

// Step 3: check boxes.
void CCMCalibWidget::OnBnClickedCheckCcmcalibAutogain(bool state)
{
    Param().autoGain = state ? 1 : 0;
}

void CCMCalibWidget::OnClickedCheckAutoWbGain(bool state)
{
    Param().autoWbGain = state ? 1 : 0;
    m_ui->edRGain->setEnabled(!state);
    m_ui->edBGain->setEnabled(!state);
}

// Ticking the box changes the ISP curve and leaves the target curve alone, while clearing it puts
// both curves back to sRGB, whatever was chosen before.
void CCMCalibWidget::OnBnClickedCheckCcmcalibBt2020(bool state)
{
    Param().bt2020 = state ? 1 : 0;
    if (state) {
        StoreBuiltinGamma(IspGamma, CCMGammaTables::Bt2020);
        m_ui->cbISPGamma->setCurrentIndex(CCMGammaTables::Bt2020);
    } else {
        StoreBuiltinGamma(IspGamma, CCMGammaTables::Srgb);
        StoreBuiltinGamma(TargetGamma, CCMGammaTables::Srgb);
        m_ui->cbISPGamma->setCurrentIndex(0);
        m_ui->cbTargetGamma->setCurrentIndex(0);
    }
}

// Step 4: gamma curves.
void CCMCalibWidget::StoreBuiltinGamma(Gamma which, int builtin)
{
    const std::vector<double> &table = CCMGammaTables::Table(CCMGammaTables::Builtin(builtin));
    if (which == IspGamma)
        Data().SetISPGammaTable(builtin, table.data(), int(table.size()));
    else
        Data().SetTargetGammaTable(builtin, table.data(), int(table.size()));
}

// Returns false both for a cancelled dialog and for a file that could not be used, and the callers
// then fall back to sRGB. A failed import without a text is not reported.
bool CCMCalibWidget::ImportGammaFile(Gamma which)
{
    QString path;
    QFileDialogEx::CallOpen(QStringLiteral("txt"), QStringLiteral("Text Files (*.txt)|*.txt||"), path,
                            QFileDialog::ExistingFile);
    if (path.isEmpty())
        return false;
    const CCMGammaTables::Import import = CCMGammaTables::ReadFile(path);
    if (!import.ok) {
        if (!import.text.isEmpty())
            Critical(import.title, import.text);
        return false;
    }
    double *table = which == IspGamma ? Param().ispGamma : Param().targetGamma;
    // Cleared only after the file was read, and up to full capacity, so that a table shorter than
    // the previous one leaves no old values behind its end.
    std::fill(table, table + CCM_GAMMA_CAPACITY, 0.0);
    if (which == IspGamma) {
        Data().SetISPGammaTable(kIspGammaFile, import.table.data(), int(import.table.size()));
        Ccm()->GetCustomISPGammaPath() = path;
    } else {
        Data().SetTargetGammaTable(kTargetGammaFile, import.table.data(), int(import.table.size()));
        Ccm()->GetCustomTargetGammaPath() = path;
    }
    return true;
}

void CCMCalibWidget::OnCloseUpISPGamma(int)
{
    const int index = m_ui->cbISPGamma->currentIndex();
    if (index < 0)
        return;
    if (index < kIspGammaFile) {
        StoreBuiltinGamma(IspGamma, index);
    } else if (!ImportGammaFile(IspGamma)) {
        StoreBuiltinGamma(IspGamma, CCMGammaTables::Srgb);
        m_ui->cbISPGamma->setCurrentIndex(0);
    }
    // The index is read again because a failed import has moved the box: choosing "Customize..."
    // and cancelling the dialog records 0, not 3.
    Ccm()->SetISPGamma(m_ui->cbISPGamma->currentIndex());
}

void CCMCalibWidget::OnChangeTargetGamma(int index)
{
    // A combo box reports -1 when nothing is selected. That value would pass the "less than
    // kTargetGammaFile" test in ChangeTargetGamma and be taken for a built-in curve.
    if (index >= 0)
        ChangeTargetGamma(index);
}

void CCMCalibWidget::ChangeTargetGamma(int index)
{
    if (index < kTargetGammaFile) {
        StoreBuiltinGamma(TargetGamma, index);
    } else if (!ImportGammaFile(TargetGamma)) {
        StoreBuiltinGamma(TargetGamma, CCMGammaTables::Srgb);
        m_ui->cbTargetGamma->setCurrentIndex(0);
    }
    Ccm()->SetTargetGamma(m_ui->cbTargetGamma->currentIndex());
}

// Step 5: the Lab reference.
void CCMCalibWidget::OnCloseUpLabRef(int index)
{
    if (index != 0) {
        TbxDialogSeam::RunModal(*m_labDialog, this);
    } else {
        for (int patch = 0; patch < CCM_PATCHES; ++patch) {
            const float *lab = QValueMan::IMATEST_STD_LAB[patch];
            Data().SetRefLab(patch, lab[0], lab[1], lab[2]);
        }
    }
    Ccm()->SetLabReference(index);
}

// Step 6: patch weights.
void CCMCalibWidget::OnItemEditWeight(QTableWidgetItem *item)
{
    if (!item)
        return;
    // Row 2, column 3 gives 2 * 6 + 3 = patch 15.
    const int patch = item->row() * kWeightColumns + item->column();
    float typed = 0.0f;
    const bool read = TbxCalibNumberField::TakeFinite(item->text(), CellName(QStringLiteral("Patch Weight"), *item),
                                                      typed, this);
    // A text that is no number shows the weight kept.
    const float weight = read ? std::clamp(typed + 0.0005f, 0.0f, 16.0f) : float(Param().patchWeight[patch]);
    {
        // setText raises itemChanged, which would call this slot again for its own output.
        const QSignalBlocker blocker(m_ui->tablePatchWeight);
        item->setText(QString::number(double(weight), 'f', 1));
    }
    if (read)
        Data().SetPatchWeight(patch, double(weight));
}

// Step 7: error settings.
void CCMCalibWidget::OnChangeEC(int index)
{
    // -1 means that the box has no selection, and the previous criterion is then kept.
    if (index != -1)
        Param().errCriterion = index;
}

void CCMCalibWidget::OnChangeEM(int index)
{
    Param().errMetric = index;
}

// Step 8: the calculation.
void CCMCalibWidget::OnClickCalib()
{
    if (Raws()->GetBusyCount() > 0) {
        TbxMessageBox::Warning(kWarning, kBusy, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    TbxCalibRaw *raw = Data().GetCurRaw();
    if (!raw) {
        TbxMessageBox::Warning(kWarning, kNoChartRaw, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    EnableControls(false);
    XriteViewer *viewer = m_ui->lblCalibration;
    // Saving the viewer's patches in the RAW's record lets LoadRaw restore them when the same RAW
    // is loaded again.
    TbxCalibRoiRecord::StoreFromViewer(*viewer, raw->GetRoi());
    const XRITE::XRITE_RESULT_S &result = *viewer->GetResult();
    // The shared preview may hold another page's RAW by now.
    raw->MakeBayerPreview();
    Data().MeasurePatches(result.rect);
    Param().autoGain = m_ui->checkAutoGain->isChecked() ? 1 : 0;
    Param().autoWbGain = m_ui->checkAutoWbGain->isChecked() ? 1 : 0;
    // A fresh calculation replaces a typed matrix, so the manual mode left by
    // OnBnClickedButtonAdjustCcmcRefresh is switched off before it starts.
    m_manual = false;
    Param().useManualCcm = false;
    // Released in OnMatlabCalcFinish if the calculation fails, otherwise in OnCorrImageReady after
    // the corrected image.
    Raws()->IncreaseBusy();
    CCMMatlab::GetInstance()->Calibrate();
}

// Step 9: a calculation or adjustment ended.
void CCMCalibWidget::OnMatlabCalcFinish(bool bSuccess)
{
    QString failure = bSuccess ? QString() : CCMMatlab::GetInstance()->GetErrorInfo();
    if (bSuccess && !Data().CalcFixedCCM())
        failure = kNoFixedForm;
    if (!failure.isEmpty()) {
        Critical(kError, failure);
        m_ui->calibWidget->setEnabled(true);
        m_ui->resultWidget->setEnabled(false);
        Raws()->DecreaseBusy();
        return;
    }
    UpdateWbGains();
    RefreshHueSat();
    RefreshMatrixCCM();
    RefreshManualCCM();
    m_ui->lblCorrect->SetImage(nullptr, true);
    Ccm()->StartCorrectImage();
    m_ui->tabWidget->setCurrentIndex(kResultTab);
    // Comes last because the message box runs its own event loop, in which OnCorrImageReady may
    // already arrive. By then the displays have been refreshed and the image has been started.
    ReportCalibrated();
}

// While the box is open, m_reporting makes ShowCorrectedImage put the analysis off. If an image
// arrived meanwhile, the analysis is prepared here after the box has closed.
void CCMCalibWidget::ReportCalibrated()
{
    m_reporting = true;
    if (!ShadingPages::IsToolWindowClosed())
        TbxMessageBox::Information(kInformation, QStringLiteral("The CCM is calibrated successfully."), QMessageBox::Ok,
                                   QMessageBox::NoButton, this);
    m_reporting = false;
    // The flag is cleared before the call, so one postponed request is carried out once.
    if (std::exchange(m_analysisWaiting, false))
        m_analysis->PrepareAnalysis(m_analysisKeep);
}

void CCMCalibWidget::UpdateWbGains()
{
    Param().autoWbGain = m_ui->checkAutoWbGain->isChecked() ? 1 : 0;
    if (Param().autoWbGain) {
        // The gains are integers with 256 standing for 1.0, and the fraction is cut off: 1.5 gives
        // 384, and 1.999 gives 511.744 and so 511.
        const int red = TbxWholeNumber::Trunc(Param().calcWbGain[0] * 256);
        const int blue = TbxWholeNumber::Trunc(256 * Param().calcWbGain[1]);
        m_ui->edRGain->setText(QString::number(red));
        // The gain is kept in the manager as well as in the parameter block. RefreshParams below
        // fills the field from the manager, so leaving out this call would bring the old number
        // back.
        Ccm()->SetRGain(red);
        Param().rGain = red;
        m_ui->edBGain->setText(QString::number(blue));
        Ccm()->SetBGain(blue);
        Param().bGain = blue;
    }
    RefreshParams();
}

// Step 10: the corrected image is ready.
void CCMCalibWidget::OnCorrImageReady(bool bSuccess)
{
    EnableControls(true);
    Raws()->DecreaseBusy();
    if (bSuccess) {
        m_ui->resultWidget->setEnabled(true);
        EnableResultControls(true);
        // Has to run before m_placementKept is set at the end: the first image after loading a
        // chart passes false, and later ones pass true until OnClickLoadImage resets the flag.
        ShowCorrectedImage(m_placementKept);
        m_ui->tabWidget->setCurrentIndex(kResultTab);
    } else {
        Critical(kError, QStringLiteral("Failed to process the corrected image."));
    }
    m_ui->calibWidget->setEnabled(true);
    EnableCalibSettings(true);
    m_labDialog->EnableCalibrate(true);
    RefreshRawImage();
    m_placementKept = true;
}

void CCMCalibWidget::ShowCorrectedImage(bool keep)
{
    m_correctedImage = ViewOf(Data().GetCorrectedBuffer());
    m_ui->lblCorrect->SetImage(&m_correctedImage, true);
    if (m_reporting) {
        // Asked over the success box, the placement would hide it.
        m_analysisKeep = (m_analysisWaiting ? m_analysisKeep : true) && keep;
        m_analysisWaiting = true;
        return;
    }
    m_analysis->PrepareAnalysis(keep);
}

// Step 11: the matrix display.
void CCMCalibWidget::RefreshMatrixCCM()
{
    const CCMCalibParam &p = Param();
    for (int k = 0; k < 9; ++k) {
        QString text;
        // The cast to an unsigned type prints the bit pattern, with no minus sign after the "0x".
        if (m_ui->radHex->isChecked())
            text = QStringLiteral("0x") + QString::number(quint32(p.ccmFixedHex[k]), 16);
        else if (m_ui->radDouble->isChecked())
            text = QString::number(p.ccm[k], 'f', 3);
        else
            text = QString::number(p.ccmFixed[k]);
        SetCell(m_ui->tableMatrixCCM, k / 3, k % 3, text);
    }
    TbxFormFit::FitTable(*m_ui->tableMatrixCCM, true);
}

void CCMCalibWidget::OnSelectCCM()
{
    RefreshMatrixCCM();
}

// Step 12: hue and saturation.
void CCMCalibWidget::RefreshHueSat()
{
    const CCMCalibParam &p = Param();
    m_ui->edHueCorr->setText(QString::number(p.hueCorr, 'f', 3));
    m_ui->edSatCorr->setText(QString::number(p.satCorr, 'f', 3));
    // Without the blockers, setValue would run the scroll slots, which would overwrite a typed
    // correction with the slider's value in whole thousandths.
    const QSignalBlocker hue(m_ui->slidHueCorr), sat(m_ui->slidSatCorr);
    // Rounds to the nearest step instead of truncating. Slider position 700 is stored as the float
    // 0.7, which is slightly less than 0.7, and truncation would move the slider to 699.
    m_ui->slidHueCorr->setValue(int(std::floor(p.hueCorr * 1000 + 0.5)));
    m_ui->slidSatCorr->setValue(int(std::floor(p.satCorr * 1000 + 0.5)));
}

void CCMCalibWidget::OnHScrollHueCorr(int nPos)
{
    Param().hueCorr = double(float(nPos) / 1000.0f);
    RefreshHueSat();
}

void CCMCalibWidget::OnHScrollSatCorr(int nPos)
{
    Param().satCorr = double(float(nPos) / 1000.0f);
    RefreshHueSat();
}

void CCMCalibWidget::OnLostFocusHueCorr()
{
    TakeCorrection(m_ui->edHueCorr->text(), QStringLiteral("Hue Corr"), -1.0, 1.0, Param().hueCorr);
}

void CCMCalibWidget::OnLostFocusSatCorr()
{
    TakeCorrection(m_ui->edSatCorr->text(), QStringLiteral("Sat Corr"), 0.0, 4.0, Param().satCorr);
}

// The pattern decides on the spelling first, then TakeFinite reads the number. A number outside
// the limits is clamped without a message: 2 typed for the hue becomes 1. In each case
// RefreshHueSat rewrites the field with the value in force, which also removes a refused text.
void CCMCalibWidget::TakeCorrection(const QString &text, const QString &name, double low, double high, double &value)
{
    double typed = 0.0;
    if (!FractionPattern().match(text).hasMatch())
        TbxMessageBox::Warning(kWarning, QStringLiteral("The correction value must be a float number."),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
    else if (TbxCalibNumberField::TakeFinite(text, name, typed, this))
        value = std::clamp(typed, low, high);
    RefreshHueSat();
}

void CCMCalibWidget::OnClickManualAdjust()
{
    m_manual = false;
    Param().useManualCcm = false;
    if (Raws()->GetBusyCount() > 0) {
        TbxMessageBox::Warning(kWarning, kBusy, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // The adjustment ends in OnMatlabCalcFinish like a calculation, so the busy count is released
    // along the same path. The result controls stay disabled until a corrected image has been
    // made.
    Raws()->IncreaseBusy();
    EnableResultControls(false);
    CCMMatlab::GetInstance()->StartManualAdjust();
}

// Step 13: the typed matrix.
void CCMCalibWidget::OnItemEditManual(QTableWidgetItem *item)
{
    if (!item)
        return;
    double &stored = Param().manualCcm[item->row() * 3 + item->column()];
    double typed = 0.0;
    // A text that is no number shows the value kept.
    if (TbxCalibNumberField::TakeFinite(item->text(), CellName(QStringLiteral("Manual Double CCM"), *item), typed, this))
        stored = std::clamp(typed, -8.0, 8.0);
    const QSignalBlocker blocker(m_ui->tableManualCCM);
    item->setText(QString::number(stored, 'f', 3));
}

// Copies the calculated matrix into the typed one as a starting point for editing by hand.
void CCMCalibWidget::OnClickedButtonImportMatrixCcm()
{
    std::copy(Param().ccm, Param().ccm + 9, Param().manualCcm);
    RefreshManualCCM();
}

void CCMCalibWidget::RefreshManualCCM()
{
    for (int k = 0; k < 9; ++k)
        SetCell(m_ui->tableManualCCM, k / 3, k % 3, QString::number(Param().manualCcm[k], 'f', 3));
    TbxFormFit::FitTable(*m_ui->tableManualCCM, true);
}

// Uses the typed matrix without another calculation: it derives the fixed-point form and goes
// straight to the corrected image. A row such as 1, -1, 0 sums to 0 and ends the method before the
// busy count is raised, so nothing has to be released.
void CCMCalibWidget::OnBnClickedButtonAdjustCcmcRefresh()
{
    m_manual = true;
    Param().useManualCcm = true;
    if (!Data().CalcFixedCCM()) {
        Critical(kError, kNoFixedForm);
        return;
    }
    Raws()->IncreaseBusy();
    EnableControls(false);
    Ccm()->StartCorrectImage();
}

void CCMCalibWidget::OnBnClickedButtonShowColorAnalysis()
{
    m_analysis->show();
}

// Step 14: the current RAW left the RAW list.
int CCMCalibWidget::OnNeedDropRaw()
{
    DropRaw();
    return 0;
}

// Step 15: the project's settings were loaded.
int CCMCalibWidget::OnRefreshAllDisplay()
{
    RefreshAllDisplay();
    RefreshHueSat();
    RefreshMatrixCCM();
    RefreshManualCCM();
    return 0;
}

// RefreshParams comes first, because the gamma indices read below are the ones it has just put
// into the boxes.
void CCMCalibWidget::RefreshAllDisplay()
{
    RefreshParams();
    RefreshPatchWeightTable();
    const int target = m_ui->cbTargetGamma->currentIndex();
    // Only a built-in curve is written again from its index. For "Customize..." the table is left
    // as it is, since the index does not tell which file it came from.
    if (target >= 0 && target < kTargetGammaFile)
        StoreBuiltinGamma(TargetGamma, target);
    Ccm()->SetTargetGamma(target);
    const int isp = m_ui->cbISPGamma->currentIndex();
    if (Ccm()->GetISPGamma() != kIspGammaFile && isp >= 0 && isp < kIspGammaFile)
        StoreBuiltinGamma(IspGamma, isp);
    if (TbxCalibRaw *raw = Data().GetCurRaw()) {
        m_imageLoaded = true;
        LoadRaw(raw);
    }
}

// The gamma, Lab and gain controls are filled from the manager, the error settings and check boxes
// from the parameter block. A slot that takes a new value has to store it in the matching place
// before calling this, or its input is overwritten.
void CCMCalibWidget::RefreshParams()
{
    m_ui->cbLABReference->setCurrentIndex(Ccm()->GetLabReference());
    m_ui->cbISPGamma->setCurrentIndex(Ccm()->GetISPGamma());
    m_ui->cbTargetGamma->setCurrentIndex(Ccm()->GetTargetGamma());
    const CCMCalibParam &p = Param();
    m_ui->cbErrorCriterion->setCurrentIndex(p.errCriterion);
    m_ui->cbErrorMatrix->setCurrentIndex(p.errMetric);
    m_ui->checkAutoGain->setChecked(p.autoGain != 0);
    m_ui->checkAutoWbGain->setChecked(p.autoWbGain != 0);
    m_ui->checkBT2020->setChecked(p.bt2020 != 0);
    m_ui->edRGain->setText(QString::number(Ccm()->GetRGain()));
    m_ui->edBGain->setText(QString::number(Ccm()->GetBGain()));
    m_ui->edDisplayGain->setText(QString::number(Ccm()->GetDGain()));
}

// Runs in the page's thread while the emitting task waits, so the record can be read and changed
// here without the task touching it.
void CCMCalibWidget::OnColorSampleOver(COLOR_SAMPLE_UNIT_S &colorSampleUnit)
{
    m_analysis->UpdateColorSample(colorSampleUnit);
}

// The result sets (the lower strip).
void CCMCalibWidget::OnClickRecord()
{
    if (!Data().IsCorrected()) {
        Critical(kError, kNoCalibration);
        return;
    }
    auto *unit = new CCMCalibUnit(Data().GetCurRaw(), Param(), m_ui->cbISPGamma->currentIndex(),
                                  m_ui->cbTargetGamma->currentIndex(), m_ui->cbLABReference->currentIndex());
    // The unit has to be in the manager before its row is added, because AddRecordRow passes the
    // new cells to OnItemEdit, which looks the unit up by its row.
    Ccm()->AddUnit(unit);
    AddRecordRow(unit);
}

void CCMCalibWidget::AddRecordRow(CCMCalibUnit *unit)
{
    QTableWidget *table = m_ui->tableCCMRecord;
    const int row = table->rowCount();
    QTableWidgetItem *group = nullptr;
    QTableWidgetItem *temperature = nullptr;
    {
        // Without the blocker, the inserted cells would reach OnItemEdit one by one while the row
        // is still incomplete. The two cells that matter are passed on by hand below.
        const QSignalBlocker blocker(table);
        table->insertRow(row);
        auto *check = new QTableWidgetItem();
        check->setCheckState(Qt::Unchecked);
        table->setItem(row, 0, check);
        group = new QTableWidgetItem(QString::number(GetFreeGroup()));
        table->setItem(row, 1, group);
        temperature = new QTableWidgetItem(QString::number(unit->GetColorTemp()));
        table->setItem(row, 2, temperature);
        auto *use = new QTableWidgetItem(QIcon(QStringLiteral(":/res/swap.ico")), QString());
        table->setItem(row, 3, use);
        QStringList coefficients;
        for (double c : unit->GetData().ccm)
            coefficients << QString::number(c, 'f', 3);
        auto *matrix = new QTableWidgetItem(coefficients.join(QStringLiteral(", ")));
        // With drop as its only flag, the cell can be neither selected nor edited, so the
        // coefficients shown stay those of the unit.
        matrix->setFlags(Qt::ItemIsDropEnabled);
        table->setItem(row, 4, matrix);
        auto *remove = new QTableWidgetItem(style()->standardIcon(QStyle::SP_DialogDiscardButton), QString());
        remove->setFlags(Qt::ItemIsDropEnabled);
        table->setItem(row, 5, remove);
    }
    // The cells' values reach the result set through the cell-change slot.
    OnItemEdit(group);
    OnItemEdit(temperature);
    TbxFormFit::FitTable(*table, false);
}

// Gives the lowest group no other row uses, or the last group when none is free. With three
// groups, rows in 0 and 2 give 1, and rows in 0, 1 and 2 give 2.
int CCMCalibWidget::GetFreeGroup() const
{
    QTableWidget *table = m_ui->tableCCMRecord;
    std::vector<bool> taken(size_t(m_groupCount), false);
    // The last row is left out, as it is the one being added and has no group cell yet.
    for (int row = 0; row + 1 < table->rowCount(); ++row) {
        const QTableWidgetItem *item = table->item(row, 1);
        // The cells hold the groups this page wrote.
        int group = -1;
        QString unused;
        // The range check also protects the index into taken: a row may hold group 6 while the
        // group count is 3, and such a row is passed over.
        if (item && TbxFiniteNumber::ReadIntIn(item->text(), 0, m_groupCount - 1, {}, group, unused))
            taken[size_t(group)] = true;
    }
    for (int group = 0; group < m_groupCount; ++group) {
        if (!taken[size_t(group)])
            return group;
    }
    return m_groupCount - 1;
}

// Accepts 3 to 7 and rewrites the field with the count in force. Rows already recorded keep their
// group even if it lies beyond a smaller count.
void CCMCalibWidget::OnEnKillfocusEditCcmcalibGroup()
{
    qint64 count = m_groupCount;
    if (TakeWhole(m_ui->edTabNum->text(), QStringLiteral("Group Count"), kMinGroupCount, kMaxGroupCount, count))
        m_groupCount = int(count);
    m_ui->edTabNum->setText(QString::number(m_groupCount));
}

// Checks an edited group (0 to 6) or colour temperature (500 to 30000) and hands it to the unit of
// that row. The value starts as the one the unit holds, so that there is something to show when
// the text is refused.
void CCMCalibWidget::OnItemEdit(QTableWidgetItem *item)
{
    CCMCalibUnit *unit = item ? Ccm()->GetUnit(item->row()) : nullptr;
    if (!unit)
        return;
    qint64 value = 0;
    if (item->column() == 1) {
        value = unit->GetGroup();
        if (TakeWhole(item->text(), QStringLiteral("Group, row %1").arg(item->row() + 1), 0, 6, value))
            unit->SetGroup(qint32(value));
    } else if (item->column() == 2) {
        value = unit->GetColorTemp();
        if (TakeWhole(item->text(), QStringLiteral("Color Temp., row %1").arg(item->row() + 1), 500, 30000, value))
            unit->SetColorTemp(qint32(value));
    } else {
        // Leaves before the text is rewritten below, which would otherwise put a 0 into the tick,
        // icon and matrix cells.
        return;
    }
    const QSignalBlocker blocker(m_ui->tableCCMRecord);
    item->setText(QString::number(value));
}

// Loads a recorded unit into the current data and makes its corrected image, with no calculation
// in between. Both callers check first that the unit exists, and OnCorrImageReady releases the
// busy count.
void CCMCalibWidget::UseUnit(int index)
{
    Ccm()->LoadUnitData(Ccm()->GetUnit(index));
    Raws()->IncreaseBusy();
    m_ui->lblCorrect->SetImage(nullptr, true);
    Ccm()->StartCorrectImage();
    RefreshMatrixCCM();
    RefreshManualCCM();
    RefreshHueSat();
}

void CCMCalibWidget::OnItemClicked(QTableWidgetItem *item)
{
    if (!item || !Ccm()->GetUnit(item->row()))
        return;
    // Copied out because removeRow deletes the item, which must not be used afterwards.
    const int row = item->row();
    switch (item->column()) {
    case 0:
        Ccm()->GetUnit(row)->SetSelected(item->checkState() == Qt::Checked);
        break;
    case 3:
        UseUnit(row);
        break;
    case 5:
        Ccm()->RemoveUnit(row);
        // The unit and its row go together. If one of them stayed, the rows below would refer to
        // the wrong units.
        m_ui->tableCCMRecord->removeRow(row);
        break;
    default:
        break;
    }
}

void CCMCalibWidget::OnClickClear()
{
    QTableWidget *table = m_ui->tableCCMRecord;
    // Goes from the last row upwards, since removing a row renumbers those below it. Counting up
    // would skip every second row.
    for (int row = table->rowCount() - 1; row >= 0; --row)
        table->removeRow(row);
    Ccm()->ClearUnits();
}

// wParam is the row, and bSuccess carries the number of the column acted on, with the same meaning
// as in OnItemClicked: 0 selects, 3 uses and 5 removes. The result is -1 only when the unit to use
// does not exist.
int CCMCalibWidget::OnBnClickedButton(int wParam, int bSuccess)
{
    switch (bSuccess) {
    case 3:
        if (!Ccm()->GetUnit(wParam))
            return -1;
        UseUnit(wParam);
        return 0;
    case 5:
        Ccm()->RemoveUnit(wParam);
        return 0;
    case 0: {
        const QTableWidgetItem *item = m_ui->tableCCMRecord->item(wParam, 0);
        Ccm()->SetUnitSelected(wParam, item && item->isSelected());
        return 0;
    }
    default:
        return 0;
    }
}

int CCMCalibWidget::OnQueryRemoveUnit(int index)
{
    Ccm()->RemoveUnit(index);
    if (index >= 0 && index < m_ui->tableCCMRecord->rowCount())
        m_ui->tableCCMRecord->removeRow(index);
    return 0;
}

// Needs a corrected result before it asks for a folder. An empty folder means that the dialog was
// cancelled, and the method then ends without a message.
void CCMCalibWidget::ExportResults(bool all)
{
    if (!Data().IsCorrected()) {
        Critical(kError, kNoCalibration);
        return;
    }
    QString folder;
    QFileDialogEx::CallPickFolder(folder);
    if (folder.isEmpty())
        return;
    const bool done = all ? Ccm()->ExportAll(folder) : Ccm()->ExportCurrent(folder);
    if (done)
        TbxMessageBox::Information(kInformation,
                                   all ? QStringLiteral("Successfully saved all calibration data.")
                                       : QStringLiteral("Successfully saved current calibration data."),
                                   QMessageBox::Ok, QMessageBox::NoButton, this);
    else
        Critical(kError, Ccm()->GetLastError());
}

void CCMCalibWidget::OnClickExport()
{
    ExportResults(false);
}

void CCMCalibWidget::OnBnClickedButtonCcmcalibExportAll()
{
    ExportResults(true);
}

void CCMCalibWidget::OnClickApply()
{
    auto *request = new CommRequest(CommRequest::TYPE_WRITE, nullptr, true, true);
    // Connected before the transfer starts, so that no state change is missed. The queued
    // connection runs the slot from the event loop, after this method has disabled the controls
    // and raised the busy count, even if the request ends at once.
    connect(request, SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationFinish()), Qt::QueuedConnection);
    if (Ccm()->ApplyToBoard(m_groupCount, request)) {
        EnableControls(false);
        Raws()->IncreaseBusy();
        return;
    }
    // A transfer that did not start will not reach OnCommunicationFinish, so the request is
    // deleted here. An empty error text means there is nothing to report.
    delete request;
    if (!Ccm()->GetLastError().isEmpty())
        Critical(kError, Ccm()->GetLastError());
}

// Undoes what OnClickApply did after a successful start: it enables the controls and releases the
// busy count before the result is looked at, so this happens on failure too.
int CCMCalibWidget::OnCommunicationFinish()
{
    auto *request = qobject_cast<CommRequest *>(sender());
    EnableControls(true);
    Raws()->DecreaseBusy();
    // Only a transfer that ended done wrote the matrices.
    if (!request || request->GetLastResult() != CommRequest::RESULT_SUCCESS)
        Critical(kError, QStringLiteral("Failed to apply the CCM to the board!"));
    else if (!ShadingPages::IsToolWindowClosed())
        TbxMessageBox::Information(kInformation, QStringLiteral("Successfully applied CCM to the board."),
                                   QMessageBox::Ok, QMessageBox::NoButton, this);
    // deleteLater instead of delete, because the request is the sender of the signal being handled
    // and may still have events to deliver.
    if (request && request->IsProxy())
        request->deleteLater();
    return 0;
}
