/*
 * Drives the colour LUT page from input images to colour pairs, from the pairs to a LUT, and from
 * the LUT to a file or the board. Images, settings, pairs and the LUT live in the CLUTCalibManager
 * singleton; the widget copies its controls into it and redraws from it. A region run checks its
 * inputs, syncs the settings, refuses to start while another task is counted as busy, and shows a
 * region dialog. StartTask then raises the busy count and locks the controls, and
 * OnCalibrateFinish undoes both when the manager reports the end. Writing to the board follows the
 * same pattern with OnCommunicationFinish as its end.
 */
#include "clut/CLUTCalibWidget.h"

#include "util/TbxDialogSeam.h"
#include "clut/CLUTCalibAlgorithm.h"
#include "clut/CLUTCalibManager.h"
#include "clut/ClutFormParts.h"
#include "clut/CLUTCalibROIDlg.h"
#include "clut/CLUTCalibROIFreeDlg.h"
#include "clut/CLUTCalibROIHSLDlg.h"
#include "clut/ClutCubeConverter.h"
#include "clut/ClutDataFiles.h"
#include "clut/ClutUnitData.h"
#include "dialogs/TbxCalibNumberField.h"
#include "common/TbxCalibConstants.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/ShadingPages.h"

#include "comm/CommRequest.h"
#include "model/TbxDebugManager.h"
#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxLogger.h"
#include "widgets/ImageViewer.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using ClutFormParts::Label;
using ClutFormParts::Named;

namespace {

const QString kWarning = QStringLiteral("Warning");
const QString kError = QStringLiteral("Error");
const QString kParseError = QStringLiteral("ERROR");
const QString kInformation = QStringLiteral("Information");
const QString kBusy = QStringLiteral("Another calibration process is currently running. Please wait.");
const QString kNeedSource = QStringLiteral("Please import a Source image to do calibration.");
const QString kNeedTarget = QStringLiteral("Please import a target image to do calibration.");
const QString kNeedRaw = QStringLiteral("Please select a raw file to do calibration.");
const QString kTextFilter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
const QString kGammaFilter = QStringLiteral("Text Files (*.txt)");
const QString kCubeFilter = QStringLiteral("3D Lut File (*.3dl)");
const QString kCcmLoadFailed = QStringLiteral("Cannot load CCM data from the selected file!");
const QString kCscLoadFailed = QStringLiteral("Cannot load CSC data from the selected file!");
// The limit is inclusive: a side of 4096 is accepted and 4097 is refused.
constexpr quint32 kMaxRawSide = 4096;
// The feature number asked of the debug manager when the mode box is filled; without support for
// it the box offers "Linear" alone.
constexpr int kHdrFeature = 11;

CLUTCalibManager *Clut()
{
    // The widget does not own this singleton, so its destructor resets the manager's state and
    // does not delete it.
    return CLUTCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

QPushButton *Button(const QString &text, const char *name, QWidget *parent)
{
    // The parent owns the button, so the pointers kept in members are not deleted by hand.
    return Named(new QPushButton(text, parent), name);
}

void Warn(const QString &text)
{
    // Once the tool window is closed the text is dropped, so a task that ends late opens no box.
    // The caller carries on either way and must not count on the user having seen the message.
    // Critical and Inform follow the same rule.
    if (!ShadingPages::IsToolWindowClosed())
        TbxMessageBox::Warning(kWarning, text);
}

void Critical(const QString &title, const QString &text)
{
    if (!ShadingPages::IsToolWindowClosed())
        TbxMessageBox::Error(title, text);
}

void Inform(const QString &title, const QString &text)
{
    if (!ShadingPages::IsToolWindowClosed())
        TbxMessageBox::Information(title, text);
}

// A message followed by the reason a number reader gave, when there is one.
QString WithReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + QLatin1Char(' ') + reason;
}

// A refusal of a file's content: the reason, which names the file, or else the file.
QString WithReasonOrFile(const QString &text, const QString &reason, const QString &path)
{
    // With an empty reason the file stands in for it: "Cannot load" and a.txt become "Cannot load
    // (a.txt)".
    return WithReason(text, reason.isEmpty() ? QStringLiteral("(%1)").arg(path) : reason);
}

// An open dialog for one existing file; empty when cancelled.
QString OpenFile(const QString &suffix, const QString &filter)
{
    QString path;
    QFileDialogEx::CallOpen(suffix, filter, path, QFileDialog::ExistingFile);
    return path;
}

QTableWidgetItem *FixedItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Leaving out the editable flag keeps users from typing into the cell, while it can still be
    // selected and clicked, which itemClicked and the row selection need.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

CLUTCalibWidget::CLUTCalibWidget(QWidget *parent)
    : QWidget(parent)
{
    // The order matters: the form creates the controls, the next calls fill them, and
    // ConnectSignals comes last so that filling does not run the edit and selection slots.
    BuildForm();
    InitRgbTable();
    InitCombos();
    RefreshCcmTable();
    RefreshCscTable();
    EnableAllControls(true);
    Clut()->SetDevicePlatform(TbxDebugManager::getInstance()->GetDevicePlatform());
    ConnectSignals();
}

CLUTCalibWidget::~CLUTCalibWidget()
{
    // Views show the manager's images: let them go before the state is reset.
    m_inputRaw->ReSetImage(false);
    m_inputJpg->ReSetImage(false);
    m_targetImage->ReSetImage(false);
    // The wait stands before Reset because a task that is still running works on the state that
    // Reset clears.
    Clut()->WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
    Clut()->Reset();
}

void CLUTCalibWidget::BuildForm()
{
    setObjectName(QStringLiteral("CLUTCalibWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(994, 714);
    QFont font(QStringLiteral("Arial"));
    setFont(font);
    auto *grid = Named(new QGridLayout(this), "gridLayout");
    grid->addWidget(BuildLeftPanel(), 0, 0);
    grid->addLayout(BuildRightPanel(), 0, 1);
    // Extra width goes to the right column with the viewers and the table; the left panel has a
    // fixed horizontal policy.
    grid->setColumnStretch(1, 1);
}

QWidget *CLUTCalibWidget::BuildLeftPanel()
{
    auto *panel = Named(new QWidget(this), "widget");
    // At least 270 px, and as wide as its matrices' values need.
    panel->setMinimumWidth(270);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(panel);
    layout->setSpacing(4);
    // The side and top margins keep the style's values; the bottom one alone is set to 0.
    layout->setContentsMargins(layout->contentsMargins().left(), layout->contentsMargins().top(),
                               layout->contentsMargins().right(), 0);
    // Puts the given widgets side by side on one new line of the panel. The line has no parent
    // when created; addLayout passes it to the panel's layout, which then owns it.
    const auto row = [layout](std::initializer_list<QWidget *> widgets) {
        auto *line = new QHBoxLayout;
        for (QWidget *w : widgets)
            line->addWidget(w);
        layout->addLayout(line);
    };
    layout->addWidget(Label(QStringLiteral("Import images:"), "label_2", panel));
    m_getRaw = Button(QStringLiteral("Get the First Selected Raw"), "btnGetRaw", panel);
    layout->addWidget(m_getRaw);
    m_openSource = Button(QStringLiteral("Open Src Image"), "btnOpenSrcImg", panel);
    m_openTarget = Button(QStringLiteral("Open Target Image"), "btnOpenTargetImg", panel);
    row({m_openSource, m_openTarget});
    m_colorSpace = Named(new QComboBox(panel), "cbColorSpace");
    row({Label(QStringLiteral("Color space:"), "label_3", panel), m_colorSpace});
    m_ispGamma = Named(new QComboBox(panel), "cbISPGamma");
    row({Label(QStringLiteral("ISP Gamma:"), "label_4", panel), m_ispGamma});
    m_loadCcm = Button(QStringLiteral("Load CCM"), "btnLoadCCM", panel);
    row({Label(QStringLiteral("CCM Matrix:"), "label_6", panel), m_loadCcm});
    // Three rows of three coefficients. This shape is repeated in RefreshCcmTable and in the k /
    // 3, k % 3 split of the CCM loader, so a change must reach all of them.
    m_ccmTable = Named(new QTableWidget(3, 3, panel), "tableCCMMatrix");
    layout->addWidget(m_ccmTable);
    m_loadCsc = Button(QStringLiteral("Load CSC"), "btnLoadCSC", panel);
    row({Label(QStringLiteral("CSC Matrix:"), "label_8", panel), m_loadCsc});
    // Five values per row, against three in the CCM. RefreshCscTable and the k / 5, k % 5 split of
    // the CSC loader depend on the same shape.
    m_cscTable = Named(new QTableWidget(3, 5, panel), "tableCSCMatrix");
    layout->addWidget(m_cscTable);
    for (QTableWidget *table : {m_ccmTable, m_cscTable}) {
        table->setMaximumHeight(100);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->horizontalHeader()->setHighlightSections(false);
        table->verticalHeader()->setHighlightSections(false);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        table->horizontalHeader()->setDefaultSectionSize(73);
    }
    layout->addWidget(Label(QStringLiteral("[Generate RGB From Input Raw & Target]:"), "label_7", panel));
    m_check24 = Button(QStringLiteral("Color Check 24"), "btnColorCheck24", panel);
    m_check140 = Button(QStringLiteral("Color Check 140"), "btnColorCheck140", panel);
    row({m_check24, m_check140});
    layout->addWidget(Label(QStringLiteral("[Generate RGB From Input JPG & Target]:"), "label_14", panel));
    m_checkFree = Button(QStringLiteral("Color Check Free"), "btnColorCheckFree", panel);
    m_checkHsl = Button(QStringLiteral("Color Check HSL"), "btnColorCheckHSL", panel);
    row({m_checkFree, m_checkHsl});
    auto *line = Named(new QFrame(panel), "line");
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    layout->addWidget(Label(QStringLiteral("LUT Operations:"), "label_17", panel));
    m_mode = Named(new QComboBox(panel), "cbMode");
    row({Label(QStringLiteral("Mode:"), "label_15", panel), m_mode});
    m_smoothness = Named(new QLineEdit(panel), "edSmoothness");
    row({Label(QStringLiteral("Smoothness:"), "label_16", panel), m_smoothness});
    m_calibrate = Button(QStringLiteral("Calibrate LUT"), "btnCalibrateLut", panel);
    m_apply = Button(QStringLiteral("Apply To Device"), "btnAppyToDevice", panel);
    row({m_calibrate, m_apply});
    m_saveHead = Button(QStringLiteral("Save as Head"), "btnSaveAsHead", panel);
    m_saveText = Button(QStringLiteral("Save as txt"), "btnSaveAsTxt", panel);
    row({m_saveHead, m_saveText});
    m_cube = Button(QStringLiteral("Cube to 3Dlut"), "btnCube2lut", panel);
    layout->addWidget(m_cube);
    layout->addStretch();
    return panel;
}

QLayout *CLUTCalibWidget::BuildRightPanel()
{
    // The layout is returned without a parent, and addLayout in BuildForm takes it over. The
    // widgets in it are created with this widget as their parent, so they are owned from the
    // start.
    auto *layout = new QVBoxLayout;
    auto *tabs = new QHBoxLayout;
    m_inputTabs = Named(new QTabWidget(this), "tabInput");
    m_inputRaw = Named(new ImageViewer(this), "lblInputRaw");
    m_inputJpg = Named(new ImageViewer(this), "lblInputJpg");
    m_inputTabs->addTab(m_inputRaw, QStringLiteral("InputRaw"));
    m_inputTabs->addTab(m_inputJpg, QStringLiteral("InputJpg"));
    m_targetTabs = Named(new QTabWidget(this), "tabTarget");
    m_targetTabs->setFixedHeight(310);
    m_targetImage = Named(new ImageViewer(this), "lblTargetImg");
    m_targetTabs->addTab(m_targetImage, QStringLiteral("Target"));
    m_targetTabs->widget(0)->setObjectName(QStringLiteral("tab_3"));
    tabs->addWidget(m_inputTabs);
    tabs->addWidget(m_targetTabs);
    layout->addLayout(tabs);
    auto *buttons = new QHBoxLayout;
    m_importRgb = Button(QStringLiteral("Import RGB"), "btnImportRGB", this);
    m_exportRgb = Button(QStringLiteral("Export RGB"), "btnExportRGB", this);
    m_clearRgb = Button(QStringLiteral("Clear RGB"), "btnClearRGB", this);
    m_value = Label(QString(), "lblValue", this);
    m_value->setFixedWidth(60);
    buttons->addWidget(m_importRgb);
    buttons->addWidget(m_exportRgb);
    buttons->addWidget(m_clearRgb);
    buttons->addStretch();
    buttons->addWidget(m_value);
    layout->addLayout(buttons);
    m_rgbTable = Named(new QTableWidget(this), "tableCLut");
    // Stretch 1 gives the table the height left below the viewers and the button row.
    layout->addWidget(m_rgbTable, 1);
    m_inputTabs->setCurrentIndex(0);
    m_targetTabs->setCurrentIndex(0);
    return layout;
}

void CLUTCalibWidget::InitRgbTable()
{
    // The column count comes first, because header labels apply to columns that already exist.
    m_rgbTable->setColumnCount(ClutUnitData::RgbTableColumns);
    QStringList headers;
    for (const QString &header : ClutUnitData::ClutRgbTableHeaders)
        headers << header;
    m_rgbTable->setHorizontalHeaderLabels(headers);
    m_rgbTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rgbTable->verticalHeader()->hide();
    m_rgbTable->horizontalHeader()->setHighlightSections(true);
    m_rgbTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The call for the whole header comes before the two for single columns, since it would
    // overwrite them. The tick and delete columns fit their content, and the others share the rest
    // of the width.
    m_rgbTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_rgbTable->horizontalHeader()->setSectionResizeMode(ClutUnitData::RgbTableColumns - 1,
                                                         QHeaderView::ResizeToContents);
}

void CLUTCalibWidget::InitCombos()
{
    m_colorSpace->addItems({QStringLiteral("sRGB"), QStringLiteral("BT2020")});
    m_ispGamma->addItems({QStringLiteral("sRGB"), QStringLiteral("BT2020"), QStringLiteral("Customize...")});
    m_mode->addItem(QStringLiteral("Linear"));
    // The entry's place in the box is its mode number minus 1, so "CLUT HDR" must stay second,
    // behind "Linear".
    if (TbxDebugManager::getInstance()->IsSupport(TbxComm::TbxSupportUiTypeE(kHdrFeature)))
        m_mode->addItem(QStringLiteral("CLUT HDR"));
    m_smoothness->setText(QStringLiteral("30"));
    // The combo signals are not connected yet, so both slots are called by hand to bring the
    // manager in line with the first entries. Index 0 of the mode box, for example, sets mode 1.
    OnCbnCloseupComboClutcalibIspGamma(m_ispGamma->currentIndex());
    OnCbnSelchangeComboClutcalibChoice(m_mode->currentIndex());
}

void CLUTCalibWidget::ConnectSignals()
{
    // Queued, so OnCalibrateFinish runs from the event loop of this widget's thread. Even if the
    // signal is sent during the start call itself, the slot waits until the starting function has
    // returned.
    connect(Clut(), SIGNAL(ClutCalibFinished(bool)), this, SLOT(OnCalibrateFinish(bool)), Qt::QueuedConnection);
    // The signal carries a reference, so the RAW has to be alive while the slot runs. Within one
    // thread this default connection calls the slot directly, before the sender goes on.
    connect(Clut(), SIGNAL(SignalClutRemoveUnit(TbxCalibRaw &)), this, SLOT(OnRemoveAndRefreshViewer(TbxCalibRaw &)));
    connect(Clut(), SIGNAL(LoadXmlConfigFinish()), this, SLOT(OnRefreshAllDisplay()));
    connect(m_getRaw, SIGNAL(clicked()), this, SLOT(OnClickImportRaw()));
    connect(m_openSource, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonClutcalibOpesrc()));
    connect(m_openTarget, SIGNAL(clicked()), this, SLOT(OnClickOpenTar()));
    connect(m_ispGamma, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnCloseupComboClutcalibIspGamma(int)));
    connect(m_mode, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboClutcalibChoice(int)));
    connect(m_smoothness, SIGNAL(editingFinished()), this, SLOT(OnKillFocusSmoothness()));
    // itemChanged also reports changes made by program, not just typing. Code that fills or
    // corrects a matrix cell therefore blocks the table's signals first.
    connect(m_ccmTable, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(OnCCMItemEdit(QTableWidgetItem *)));
    connect(m_cscTable, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(OnCSCItemEdit(QTableWidgetItem *)));
    connect(m_loadCcm, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonClutcalibLoadccm()));
    connect(m_loadCsc, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonClutcalibLoadCsc()));
    connect(m_check24, SIGNAL(clicked()), this, SLOT(OnClickCalibCC24()));
    connect(m_check140, SIGNAL(clicked()), this, SLOT(OnClickCalibCC140()));
    connect(m_checkFree, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonClutcalibCcfree()));
    connect(m_checkHsl, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonClutcalibCchsl()));
    connect(m_calibrate, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonClutcalibGenerateClut()));
    connect(m_apply, SIGNAL(clicked()), this, SLOT(OnClickApplyMatrix()));
    connect(m_saveHead, SIGNAL(clicked()), this, SLOT(OnClickSaveMatrix()));
    connect(m_saveText, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonClutcalibSavemtx2()));
    connect(m_cube, SIGNAL(released()), this, SLOT(OnCubeTo3Dlut()));
    connect(m_importRgb, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonClutcalibLoadrgb()));
    connect(m_exportRgb, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonClutcalibExportrgb()));
    connect(m_clearRgb, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonClutcalibClearrgb()));
    connect(m_rgbTable, SIGNAL(itemClicked(QTableWidgetItem *)), this, SLOT(OnClickItemButton(QTableWidgetItem *)));
}

void CLUTCalibWidget::EnableControls(bool enable, bool onlyRawButton)
{
    // EnableAllControls leaves the RAW button as it is, so a caller that wants to switch both has
    // to call this twice, once with each flag.
    if (onlyRawButton)
        m_getRaw->setEnabled(enable);
    else
        EnableAllControls(enable);
}

// While a task runs, nothing that changes what it reads or writes is open: the cube, the
// RGB table buttons, the combo boxes and the smoothness go with the calculation controls.
void CLUTCalibWidget::EnableAllControls(bool enable)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_openSource, m_openTarget, m_check24, m_check140, m_checkFree, m_checkHsl, m_calibrate, m_loadCcm,
             m_loadCsc, m_rgbTable, m_ccmTable, m_cscTable, m_cube, m_importRgb, m_exportRgb, m_clearRgb,
             m_colorSpace, m_ispGamma, m_mode, m_smoothness})
        w->setEnabled(enable);
    // Saving and applying need a result as well as an idle page. m_hasResult is set by a task that
    // succeeded or by a cube conversion, and it must be set before this function runs to have an
    // effect.
    for (QWidget *w : {m_saveHead, m_saveText, m_apply})
        w->setEnabled(enable && m_hasResult);
}

void CLUTCalibWidget::RemoveRaw(TbxCalibRaw &raw)
{
    // Called for whichever RAW goes away; the address decides whether it is the one held here.
    // Without ClearRaw the record would keep pointing at a removed RAW, and without the empty
    // image the viewer would go on showing its preview.
    CLUTSrcRawInfo &record = Clut()->GetCalibData();
    if (record.GetRaw() != &raw)
        return;
    record.ClearRaw();
    m_inputRaw->SetImage(nullptr, true);
}

QColor CLUTCalibWidget::Swatch(float r, float g, float b)
{
    // The colour depends on the ISP gamma table as it stands now, so the table has to be loaded
    // before swatches are made. The RGB import does this before it reads its rows.
    return CLUTCalibAlgorithm::ChartColor(r, g, b, Clut()->GetIspGammaTable().values);
}

// A. The first checked RAW of the RAW list that is a chart scene of at most 4096 x 4096.
void CLUTCalibWidget::OnClickImportRaw()
{
    CLUTSrcRawInfo &record = Clut()->GetCalibData();
    bool shown = false;
    // The search goes in list order and skips RAWs that are not ticked. An oversized one ends it
    // at once with a warning, while one of another scene is reported and passed over, so a later
    // chart RAW can still be taken.
    for (TbxCalibRaw *raw : Raws()->m_raws) {
        if (!raw || !raw->IsSelected())
            continue;
        if (raw->GetRawOptions().width > kMaxRawSide || raw->GetRawOptions().height > kMaxRawSide) {
            Warn(QStringLiteral("CLUT calibration does not support importing raw with a width or height over "
                                "4096,please re-import the raw."));
            return;
        }
        if (!TbxCalibRaw::IsChartScene(raw->GetScene())) {
            Warn(QStringLiteral("%1 isnot marked scene color check 24 or color check 140,can't be imported!")
                     .arg(raw->GetName()));
            continue;
        }
        // The preview is made from the RAW the record holds, so it has to be set first. If the
        // preview fails, the loop goes on to the next ticked RAW.
        record.SetRaw(raw);
        if (record.MakePreview()) {
            m_inputRaw->SetImage(record.GetPreview(), true);
            shown = true;
            break;
        }
    }
    if (!shown)
        Warn(QStringLiteral("No Raw data was imported.Please select Raw data that marked scene color check 24 or "
                            "color check 140."));
    m_inputTabs->setCurrentIndex(0);
}

// B.
void CLUTCalibWidget::OpenImage(bool source)
{
    const QString path = OpenFile(QString(), ImageFileFilterList);
    if (path.isEmpty())
        return;
    // A failed load empties the matching viewer as well, so the picture of an earlier file does
    // not stay on show beside the error.
    const bool loaded = source ? Clut()->LoadSourceImage(path) : Clut()->LoadTargetImage(path);
    if (!loaded) {
        (source ? m_inputJpg : m_targetImage)->SetImage(nullptr, true);
        Critical(kError, Clut()->GetLastError());
        return;
    }
    if (source) {
        m_inputJpg->SetImage(&Clut()->GetSourceImage(), true);
        // Page 1 is the InputJpg tab, brought to the front so that the image just loaded is
        // visible.
        m_inputTabs->setCurrentIndex(1);
    } else {
        m_targetImage->SetImage(&Clut()->GetTargetImage(), true);
    }
}

void CLUTCalibWidget::OnBnClickedButtonClutcalibOpesrc()
{
    OpenImage(true);
}

void CLUTCalibWidget::OnClickOpenTar()
{
    OpenImage(false);
}

// C.
void CLUTCalibWidget::OnCbnCloseupComboClutcalibIspGamma(int sel)
{
    // The last entry needs a curve file from the user. If the dialog is cancelled or the file is
    // refused, the choice must not stand, or the box would name a custom curve that was not
    // loaded.
    if (sel == ClutGammaPresets::Custom && !LoadGammaFile(Clut()->GetIspGammaTable(), false, 0)) {
        // With the signals connected, this runs the slot again for the former entry. That inner
        // call stores the index and copies the gamma to the target before the two setters below
        // are reached.
        m_ispGamma->setCurrentIndex(m_previousIspGamma);
        Clut()->SetIspGamma(m_previousIspGamma);
        Clut()->SetTargetGamma(m_previousIspGamma);
        return;
    }
    // Remembered as the entry to fall back to: going from sRGB to "Customize..." and cancelling
    // puts the box back to index 0.
    m_previousIspGamma = sel;
    Clut()->CopyIspGammaToTarget();
}

// D.
void CLUTCalibWidget::OnCbnSelchangeComboClutcalibChoice(int sel)
{
    // The manager counts modes from 1 and the box from 0, so "Linear" is 1 and "CLUT HDR" is 2.
    // OnRefreshAllDisplay goes the other way.
    Clut()->SetMode(sel + 1);
}

// E.
void CLUTCalibWidget::OnKillFocusSmoothness()
{
    // Starts from the stored smoothness, because the edit is rewritten from this variable whether
    // or not the text was taken. The manager is updated only when it was.
    qint64 value = qint64(std::lround(Clut()->GetSmoothness()));
    const bool read = TbxCalibNumberField::TakeWhole(m_smoothness->text(), QStringLiteral("Smoothness"), 1, 100, value, this);
    m_smoothness->setText(QString::number(value));
    if (read)
        Clut()->SetSmoothness(int(value));
}

// F.
void CLUTCalibWidget::OnCCMItemEdit(QTableWidgetItem *item)
{
    if (!item)
        return;
    // Preloaded with the stored coefficient, since the cell is rewritten from it in either case.
    // Messages count from 1, so cell (0, 2) is called row 1, column 3.
    qint64 value = Clut()->GetCcm(item->row(), item->column());
    const bool read = TbxCalibNumberField::TakeWhole(item->text(),
                                                     QStringLiteral("CCM, row %1, column %2").arg(item->row() + 1).arg(item->column() + 1),
                                                     0, CLUTCalibManager::CcmMax, value, this);
    {
        // Without the block, setText would send itemChanged and enter this slot again from within
        // itself. The braces end the block before the value is stored.
        const QSignalBlocker blocker(m_ccmTable);
        item->setText(QString::number(value));
    }
    if (read)
        Clut()->SetCcm(item->row(), item->column(), int(value));
}

void CLUTCalibWidget::OnCSCItemEdit(QTableWidgetItem *item)
{
    if (!item)
        return;
    // A text that is no finite number keeps the entry, and the cell shows it again.
    double value = Clut()->GetCsc(item->row(), item->column());
    double typed = 0.0;
    const bool read = TbxCalibNumberField::TakeFinite(
        item->text(), QStringLiteral("CSC, row %1, column %2").arg(item->row() + 1).arg(item->column() + 1), typed, this);
    // A number outside the range is limited and not refused: 200 is stored as 128 and shown as
    // 128.0000.
    if (read)
        value = std::clamp(typed, -128.0, 128.0);
    {
        const QSignalBlocker blocker(m_cscTable);
        item->setText(QString::number(value, 'f', 4));
    }
    // The manager gets the value at full precision, while the cell shows four decimals: 0.123456
    // is kept as typed and displayed as 0.1235.
    if (read)
        Clut()->SetCsc(item->row(), item->column(), value);
}

void CLUTCalibWidget::RefreshCcmTable()
{
    // Blocked because filling the cells would send each one through OnCCMItemEdit, which would
    // read it as typed input and write it back. The table owns the new items, and clear() deletes
    // the old ones.
    const QSignalBlocker blocker(m_ccmTable);
    m_ccmTable->clear();
    m_ccmTable->setRowCount(3);
    m_ccmTable->setColumnCount(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_ccmTable->setItem(r, c, new QTableWidgetItem(QString::number(Clut()->GetCcm(r, c))));
    TbxFormFit::FitTable(*m_ccmTable, true);
}

void CLUTCalibWidget::RefreshCscTable()
{
    // The block matters more here than for the CCM: OnCSCItemEdit would read the four shown
    // decimals and store them, so a mere refresh would round the manager's matrix.
    const QSignalBlocker blocker(m_cscTable);
    m_cscTable->clear();
    m_cscTable->setRowCount(3);
    m_cscTable->setColumnCount(5);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            m_cscTable->setItem(r, c, new QTableWidgetItem(QString::number(Clut()->GetCsc(r, c), 'f', 4)));
    TbxFormFit::FitTable(*m_cscTable, true);
}

// G.
void CLUTCalibWidget::OnBnClickedButtonClutcalibLoadccm()
{
    const QString path = OpenFile(QString(), kTextFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    QString refusal;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text, &refusal)
        != TbxBoundedRead::READ) {
        Critical(kParseError, TbxBoundedRead::Explain(kCcmLoadFailed, path, refusal));
        return;
    }
    QTextStream stream(&file);
    const ClutDataFiles::MatrixText text = ClutDataFiles::ReadMatrixText(stream);
    // The file is read into local values first, and the manager is written only after the whole
    // text was accepted. A refused file therefore leaves the current matrix as it was.
    int values[9];
    QString reason;
    // Three outcomes: a negative result gets the float format message, 0 means the values were not
    // taken and the reason is shown, and a positive one lets them through.
    const int parsed = ClutDataFiles::ParseCcm(text, path, values, reason);
    if (parsed < 0) {
        Critical(kParseError, WithReasonOrFile(QStringLiteral("Cannot load CCM data of float format!"), QString(), path));
        return;
    }
    if (parsed == 0) {
        Critical(kParseError, WithReasonOrFile(kCcmLoadFailed, reason, path));
        return;
    }
    // Values stand row by row: k = 5 goes to row 1, column 2, counted from 0.
    for (int k = 0; k < 9; ++k)
        Clut()->SetCcm(k / 3, k % 3, values[k]);
    RefreshCcmTable();
}

void CLUTCalibWidget::OnBnClickedButtonClutcalibLoadCsc()
{
    const QString path = OpenFile(QString(), kTextFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    QString refusal;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text, &refusal)
        != TbxBoundedRead::READ) {
        Critical(kParseError, TbxBoundedRead::Explain(kCscLoadFailed, path, refusal));
        return;
    }
    QTextStream stream(&file);
    double values[15];
    QString reason;
    QStringList limited;
    // The matrix text and the parser's result stay local, as in the CCM loader, so the manager's
    // fifteen entries change together or not at all.
    if (!ClutDataFiles::ParseCsc(ClutDataFiles::ReadMatrixText(stream), path, values, reason, &limited)) {
        Critical(kParseError, WithReasonOrFile(kCscLoadFailed, reason, path));
        return;
    }
    // These notes go to the log and do not stop the load; the values are still taken over below.
    for (const QString &note : limited)
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, note + QLatin1Char('\n'));
    // Five values per row: k = 7 goes to row 1, column 2, counted from 0.
    for (int k = 0; k < 15; ++k)
        Clut()->SetCsc(k / 5, k % 5, values[k]);
    RefreshCscTable();
}

bool CLUTCalibWidget::LoadGammaFile(ClutGammaTable &table, bool fromProject, int which)
{
    // which picks the stored path: 0 for the ISP gamma, 1 for the target gamma. The table passed
    // in has to match it, as nothing here compares the two.
    if (which != 0 && which != 1)
        return false;
    QString path;
    if (fromProject) {
        // After a project load no dialog opens and the path comes from the manager. An empty one
        // ends quietly with false, so a project without a custom curve brings no message.
        path = which == 0 ? Clut()->GetIspGammaCustomPath() : Clut()->GetTargetGammaCustomPath();
        if (path.isEmpty())
            return false;
    } else {
        path = OpenFile(QString(), kGammaFilter);
        // Cancelling returns false before the stored path is touched. The gamma slot uses that
        // false to put the combo box back.
        if (path.isEmpty())
            return false;
        if (which == 0)
            Clut()->SetIspGammaCustomPath(path);
        else
            Clut()->SetTargetGammaCustomPath(path);
    }
    QFile file(path);
    QString refusal;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text, &refusal)
        != TbxBoundedRead::READ) {
        Critical(kParseError, TbxBoundedRead::Explain(QStringLiteral("Cannot open the gamma data file!"), path,
                                                      refusal));
        return false;
    }
    QTextStream stream(&file);
    QString error;
    // Success is reported only when the reader accepted the text, so true means that table was
    // filled from this file. Unlike a cancelled dialog, a refused file also shows its error.
    if (!ClutDataFiles::ReadGammaText(stream, path, table, error)) {
        Critical(kParseError, error);
        return false;
    }
    return true;
}

// H.
bool CLUTCalibWidget::CheckRawAndTarget()
{
    // The chart runs read patches from the source RAW and from the target image, so both must be
    // present. The first one missing is reported and ends the check.
    if (!Clut()->GetCalibData().GetRaw()) {
        Warn(kNeedRaw);
        return false;
    }
    if (Clut()->GetTargetImage().isNull()) {
        Warn(kNeedTarget);
        return false;
    }
    return true;
}

void CLUTCalibWidget::SyncSettings()
{
    // The colour space box has no slot of its own, so its choice reaches the manager here.
    // Skipping this call before a run would let the run use an older colour space.
    Clut()->SetColorSpace(m_colorSpace->currentIndex());
    Clut()->SetIspGamma(m_ispGamma->currentIndex());
    Clut()->SetTargetGamma(m_ispGamma->currentIndex());
    // Both preset loaders take no argument and work from what the manager holds, so they follow
    // the setters. The one gamma box serves the ISP and the target side alike.
    Clut()->LoadTargetGammaPreset();
    Clut()->LoadIspGammaPreset();
}

bool CLUTCalibWidget::CheckNotBusy()
{
    // The count belongs to the RAW list manager and not to this page, so a task started elsewhere
    // that raises it blocks this page too.
    if (Raws()->GetBusyCount() > 0) {
        Warn(kBusy);
        return false;
    }
    return true;
}

void CLUTCalibWidget::StartTask()
{
    // Comes before the calculation starts, so the controls are already locked when it begins.
    // Every call needs one matching DecreaseBusy from OnCalibrateFinish; if that is missed, the
    // count stays above 0 and CheckNotBusy refuses each later run.
    Raws()->IncreaseBusy();
    EnableAllControls(false);
}

void CLUTCalibWidget::StartChartCalib(bool chart24)
{
    // Checked before the dialog opens, so nobody places regions for a run that is then refused.
    // Cancelling leaves before StartTask, so there is no count or lock to undo.
    if (!CheckNotBusy())
        return;
    // The argument is a flag and not a number of patches: 1 selects the 24-patch chart and 0 the
    // 140-patch chart.
    CLUTCalibROIDlg dialog(chart24 ? 1 : 0);
    if (!TbxDialogSeam::RunModal(dialog, nullptr))
        return;
    StartTask();
    Clut()->StartCheckerCalibration(chart24);
}

void CLUTCalibWidget::OnClickCalibCC24()
{
    if (!CheckRawAndTarget())
        return;
    // Settings go to the manager before the region dialog opens, so they stay there even if that
    // dialog is cancelled.
    SyncSettings();
    StartChartCalib(true);
}

void CLUTCalibWidget::OnClickCalibCC140()
{
    if (!CheckRawAndTarget())
        return;
    SyncSettings();
    StartChartCalib(false);
}

// I.
void CLUTCalibWidget::StartFreeCalib()
{
    if (!CheckNotBusy())
        return;
    CLUTCalibROIFreeDlg dialog;
    // The member points at a dialog on the stack and is valid only while RunModal runs. It is
    // cleared straight after, before any return, so that it does not outlive the dialog.
    m_freeDialog = &dialog;
    const bool accepted = TbxDialogSeam::RunModal(dialog, nullptr);
    m_freeDialog = nullptr;
    if (!accepted)
        return;
    // By now the dialog has stored both region lists in the manager, which is where the pair
    // calculation has to find them, as it is given no arguments.
    StartTask();
    Clut()->StartPairCalibration();
}

void CLUTCalibWidget::OnBnClickedButtonClutcalibCcfree()
{
    // This run compares two loaded images, so both are required, while the RAW record is not
    // looked at.
    if (Clut()->GetSourceImage().isNull()) {
        Warn(kNeedSource);
        return;
    }
    if (Clut()->GetTargetImage().isNull()) {
        Warn(kNeedTarget);
        return;
    }
    SyncSettings();
    StartFreeCalib();
}

// J.
void CLUTCalibWidget::StartHslCalib()
{
    if (!CheckNotBusy())
        return;
    CLUTCalibROIHSLDlg dialog;
    // As in the free run, the pointer is valid for the modal loop alone and is cleared before the
    // result is looked at.
    m_hslDialog = &dialog;
    const bool accepted = TbxDialogSeam::RunModal(dialog, nullptr);
    m_hslDialog = nullptr;
    if (!accepted)
        return;
    StartTask();
    Clut()->StartHslCalibration();
}

void CLUTCalibWidget::OnBnClickedButtonClutcalibCchsl()
{
    // No target image is asked for: this run works from regions of the source image and the hue,
    // saturation and lightness change chosen in the dialog.
    if (Clut()->GetSourceImage().isNull()) {
        Warn(kNeedSource);
        return;
    }
    SyncSettings();
    StartHslCalib();
}

// K.
void CLUTCalibWidget::OnBnClickedButtonClutcalibGenerateClut()
{
    // The LUT is calculated from the pairs now in the manager, whether a region run made them or a
    // file was imported. With none, the task is not started.
    if (Clut()->ColorPairCount() == 0) {
        Warn(QStringLiteral("No RGB to calibrate."));
        return;
    }
    if (!CheckNotBusy())
        return;
    StartTask();
    Clut()->StartLutCalibration();
}

// L.
int CLUTCalibWidget::OnCalibrateFinish(bool result)
{
    // Answers the IncreaseBusy of StartTask and happens for a failed task too, or the page could
    // not start another one.
    Raws()->DecreaseBusy();
    if (result)
        m_hasResult = true;
    // Comes after the flag, because this call reads m_hasResult to decide whether saving and
    // applying are open. The message box is left to the end, when count, controls and table
    // already agree.
    EnableAllControls(true);
    RefreshRgbTable();
    if (result)
        Inform(kInformation, QStringLiteral("The CLUT is calibrated successfully."));
    else
        Critical(kError, Clut()->GetLastError());
    return 0;
}

void CLUTCalibWidget::RefreshRgbTable()
{
    if (Clut()->ColorPairCount() == 0)
        return;
    // The rows are rebuilt from none in the order of the pairs, so that row i shows pair i.
    // OnClickItemButton relies on this when it uses a row number as a pair index.
    m_rgbTable->setRowCount(0);
    for (int i = 0; i < Clut()->ColorPairCount(); ++i)
        AddRgbRow(i, *Clut()->GetColorPair(i));
}

void CLUTCalibWidget::AddRgbRow(int index, const CLUTRgbItem &row)
{
    // index has to be the next free row when the table is rebuilt, which holds because
    // RefreshRgbTable starts at 0 and adds one row at a time.
    m_rgbTable->insertRow(index);
    auto *sel = new QTableWidgetItem;
    sel->setCheckState(Qt::Checked);
    m_rgbTable->setItem(index, 0, sel);
    auto *source = FixedItem(QString());
    source->setBackground(QBrush(row.sourceColor));
    m_rgbTable->setItem(index, 1, source);
    auto *target = FixedItem(QString());
    target->setBackground(QBrush(row.targetColor));
    m_rgbTable->setItem(index, 2, target);
    // The order here decides the columns: source R, G, B in 3 to 5, target R, G, B in 6 to 8, and
    // the error in 9.
    const float values[] = {row.sourceR, row.sourceG, row.sourceB, row.targetR, row.targetG, row.targetB, row.error};
    for (int c = 0; c < 7; ++c)
        m_rgbTable->setItem(index, 3 + c, FixedItem(QString::number(double(values[c]), 'f', 6)));
    auto *del = new QTableWidgetItem(style()->standardIcon(QStyle::SP_DialogDiscardButton), QString());
    // The delete icon takes the last column. RgbTableColumns has to be at least 11, or the icon
    // would replace the error value in column 9.
    m_rgbTable->setItem(index, ClutUnitData::RgbTableColumns - 1, del);
}

// M.
void CLUTCalibWidget::OnClickItemButton(QTableWidgetItem *item)
{
    if (!item)
        return;
    // Copied first, because removeRow deletes the clicked item and it must not be touched
    // afterwards.
    const int row = item->row();
    if (item->column() == ClutUnitData::RgbTableColumns - 1) {
        // The pair and its row go together. Removing just one would shift the rows against the
        // pairs, and later clicks would hit the wrong pair.
        Clut()->RemoveColorPair(row);
        m_rgbTable->removeRow(row);
        return;
    }
    if (item->column() == 0) {
        if (CLUTRgbItem *pair = Clut()->GetColorPair(row))
            pair->selected = item->isSelected();
    }
}

// N.
void CLUTCalibWidget::OnBnClickedButtonClutcalibLoadrgb()
{
    const QString path = OpenFile(QString(), ClutUnitData::MatrixTextFileFilter);
    if (path.isEmpty())
        return;
    Clut()->SetColorMapFilePath(path);
    QFile file(path);
    QString refusal;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text, &refusal)
        != TbxBoundedRead::READ) {
        Critical(kParseError, TbxBoundedRead::Explain(QStringLiteral("Cannot load data from the selected file!"),
                                                      path, refusal));
        return;
    }
    // Needed before the first row, since Swatch reads the ISP gamma table for both colours of each
    // pair.
    Clut()->LoadIspGammaPreset();
    QTextStream stream(&file);
    QString line, reason;
    int lineNumber = 0;
    int read = 0;
    // Rows are added to the pairs already present and do not replace them. An End line stops the
    // reading, while a bad one is reported and passed over, so the good rows around it are still
    // taken.
    while (stream.readLineInto(&line)) {
        float values[ClutDataFiles::RgbFields];
        // The number goes up for each line read, including bad ones, so it stays the position in
        // the file and not the count of accepted rows.
        const ClutDataFiles::RgbLine kind = ClutDataFiles::ParseRgbLine(line, path, ++lineNumber, values, reason);
        if (kind == ClutDataFiles::RgbLine::End)
            break;
        if (kind == ClutDataFiles::RgbLine::Bad) {
            Critical(kParseError, WithReason(QStringLiteral("Contain a bad row!"), reason));
            continue;
        }
        auto row = std::make_unique<CLUTRgbItem>();
        row->sourceR = values[0];
        row->sourceG = values[1];
        row->sourceB = values[2];
        row->targetR = values[3];
        row->targetG = values[4];
        row->targetB = values[5];
        row->sourceColor = Swatch(row->sourceR, row->sourceG, row->sourceB);
        row->targetColor = Swatch(row->targetR, row->targetG, row->targetB);
        // Ownership passes to the manager, so row is empty afterwards; the colours have to be set
        // before this.
        Clut()->AppendColorPair(std::move(row));
        ++read;
        if (Clut()->ColorPairCount() >= CLUTCalibManager::MaxRgbRows) {
            Critical(kError, QStringLiteral("The RGB DATA have overflow,some data can not be added to RGB table!"));
            break;
        }
    }
    RefreshRgbTable();
    // read counts the rows of this file alone, so pairs from earlier runs do not hide a file that
    // held none.
    if (read == 0) {
        Critical(kParseError, QStringLiteral("The file holds no RGB row: %1").arg(path));
        return;
    }
    Inform(kInformation, QStringLiteral("The datas have been imported successfully."));
}

void CLUTCalibWidget::OnBnClickedButtonClutcalibExportrgb()
{
    if (Clut()->ColorPairCount() == 0)
        return;
    QString path;
    QFileDialogEx::CallSave(ClutUnitData::ClutTextFileSuffix, ClutUnitData::MatrixTextFileFilter, path);
    if (path.isEmpty())
        return;
    // The whole text is put together first and handed to the writer in one call, so the success
    // message depends on a single result.
    QString text;
    for (const auto &row : Clut()->GetColorPairs())
        text += ClutDataFiles::RgbLineText(*row);
    if (!TbxAtomicWriter::Write(path, text.toUtf8())) {
        Critical(kParseError, QStringLiteral("Cannot save  data to the selected file!"));
        return;
    }
    Inform(kInformation, QStringLiteral("The datas have been exported successfully."));
}

void CLUTCalibWidget::OnBnClickedButtonClutcalibClearrgb()
{
    Clut()->ClearColorPairs();
    // The rows are removed directly, because RefreshRgbTable returns at once when there are no
    // pairs and would leave the old ones on show.
    m_rgbTable->setRowCount(0);
}

// O.
void CLUTCalibWidget::SaveLut(bool header)
{
    // Fourteen digits from the year to the second, so names proposed in different seconds differ
    // and sort by time.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    // path enters the dialog as the proposed name and is read afterwards as the user's choice. The
    // same flag picks name, suffix, filter and exporter, so that they fit together.
    QString path = QStringLiteral("CLUT_LUT_%1%2").arg(stamp, header ? HeaderFileSuffix : ClutUnitData::ClutTextFileSuffix);
    QFileDialogEx::CallSave(header ? HeaderFileSuffix : ClutUnitData::ClutTextFileSuffix,
                            header ? HeaderFileFilterList : ClutUnitData::ClutTextFileFilterList, path);
    if (path.isEmpty())
        return;
    if (header ? Clut()->ExportClutSensorText(path) : Clut()->ExportClutText(path))
        Inform(kInformation, header ? QStringLiteral("Successfully saved CLUT LUT head data.")
                                    : QStringLiteral("Successfully saved CLUT LUT data."));
    else
        Critical(kError, Clut()->GetLastError());
}

void CLUTCalibWidget::OnClickSaveMatrix()
{
    SaveLut(true);
}

void CLUTCalibWidget::OnBnClickedButtonClutcalibSavemtx2()
{
    SaveLut(false);
}

// P.
void CLUTCalibWidget::OnClickApplyMatrix()
{
    auto *request = new CommRequest(CommRequest::TYPE_WRITE, nullptr, true, true);
    // Connected before the transfer starts, so an early end is not missed. As the connection is
    // queued, OnCommunicationFinish runs only after the busy count below has been raised.
    connect(request, SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationFinish()), Qt::QueuedConnection);
    if (Clut()->ApplyToBoard(request)) {
        Raws()->IncreaseBusy();
        EnableAllControls(false);
        return;
    }
    // No transfer was started, so the request is freed here and neither the count nor the controls
    // were touched. An empty error text ends this without a message.
    delete request;
    if (!Clut()->GetLastError().isEmpty())
        Critical(kError, Clut()->GetLastError());
}

int CLUTCalibWidget::OnCommunicationFinish()
{
    // Gives the request whose signal led here. A direct call has no sender; the null that results
    // is treated as a failed transfer.
    auto *request = qobject_cast<CommRequest *>(sender());
    // Answers the IncreaseBusy made in OnClickApplyMatrix, on failure as well as on success.
    Raws()->DecreaseBusy();
    EnableAllControls(true);
    // Only a transfer that ended done wrote the LUT.
    if (!request || request->GetLastResult() != CommRequest::RESULT_SUCCESS)
        Critical(kError, QStringLiteral("Failed to apply the CLUT LUT to the board!"));
    else
        Inform(QStringLiteral("information"), QStringLiteral("Successfully applied CLUT LUT to the board."));
    // Comes last, because the result is read from the request above. deleteLater leaves the
    // deletion to the event loop; a request that is not a proxy is not freed here.
    if (request && request->IsProxy())
        request->deleteLater();
    return 0;
}

// Q.
void CLUTCalibWidget::OnCubeTo3Dlut()
{
    const QString path = OpenFile(ClutUnitData::ClutTextFileSuffix, kCubeFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    QString refusal;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text, &refusal)
        != TbxBoundedRead::READ) {
        Critical(kParseError, TbxBoundedRead::Explain(QStringLiteral("Cannot open the text file!"), path, refusal));
        return;
    }
    QTextStream stream(&file);
    std::vector<qint16> samples;
    QString error;
    if (!ClutDataFiles::ReadCube(stream, path, samples, error)) {
        Critical(kParseError, error);
        return;
    }
    file.close();
    // The conversion uses the curve chosen in the box now, so the index is passed on before
    // ReadIspGamma is called.
    Clut()->SetIspGamma(m_ispGamma->currentIndex());
    // Both buffers are handed over as bare pointers without a length, so their size must cover
    // whatever ReadIspGamma writes and the conversion reads.
    std::vector<double> curve(ClutGammaTable::Size + 1, 0.0), inverse(ClutGammaTable::Size + 1, 0.0);
    if (!Clut()->ReadIspGamma(curve.data(), inverse.data())
        || !Clut()->ConvertCubeToClut(samples.data(), int(samples.size()), curve.data(), inverse.data())) {
        Critical(kError, Clut()->GetLastError());
        return;
    }
    // The conversion ran within this call, so no busy count was raised. The flag is set before the
    // controls are refreshed, which opens saving and applying just as a calibrated LUT does.
    m_hasResult = true;
    EnableAllControls(true);
    Inform(kInformation, QStringLiteral("Cube to 3Dlut successfully."));
}

// R.
int CLUTCalibWidget::OnRefreshAllDisplay()
{
    m_colorSpace->setCurrentIndex(std::clamp(Clut()->GetColorSpace(), 0, 2));
    m_ispGamma->setCurrentIndex(std::clamp(Clut()->GetIspGamma(), 0, 2));
    m_previousIspGamma = m_ispGamma->currentIndex();
    // A chip without the HDR mode has the linear one only.
    const int mode = std::clamp(Clut()->GetMode() - 1, 0, m_mode->count() - 1) + 1;
    // For example, mode 2 with "Linear" alone in the box gives clamp(2 - 1, 0, 0) + 1 = 1, so the
    // change is logged and the page goes on in mode 1.
    if (mode != Clut()->GetMode())
        TbxLogger::getInstance()->AddLog(
            ORB_LOG_WARNING,
            QStringLiteral("The project's CLUT Mode %1 is limited to %2.\n").arg(Clut()->GetMode()).arg(mode));
    m_mode->setCurrentIndex(mode - 1);
    // Set directly as well, because the box sends no signal when its index stays the same: a
    // limited mode with the box already at 0 would otherwise not reach the manager.
    Clut()->SetMode(mode);
    m_smoothness->setText(QString::number(Clut()->GetSmoothness()));
    RefreshCcmTable();
    RefreshCscTable();
    CLUTSrcRawInfo &record = Clut()->GetCalibData();
    if (!record.GetPreview()->isNull()) {
        if (!record.GetRaw() || !record.MakePreview())
            return 0;
        m_inputRaw->SetImage(record.GetPreview(), true);
        m_inputTabs->setCurrentIndex(1);
    }
    // The results are ignored on purpose of this call's quiet case: an empty stored path returns
    // false without a message and leaves the table as it is.
    LoadGammaFile(Clut()->GetIspGammaTable(), true, 0);
    LoadGammaFile(Clut()->GetTargetGammaTable(), true, 1);
    if (!Clut()->GetSourceImage().isNull())
        m_inputJpg->SetImage(&Clut()->GetSourceImage(), true);
    if (!Clut()->GetTargetImage().isNull())
        m_targetImage->SetImage(&Clut()->GetTargetImage(), true);
    return 0;
}

// S.
int CLUTCalibWidget::OnRemoveAndRefreshViewer(TbxCalibRaw &pRaw)
{
    // The reference is used during this call only: its address is compared with the RAW in the
    // record, and another RAW leaves the page unchanged.
    RemoveRaw(pRaw);
    return 0;
}
