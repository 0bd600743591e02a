/*
 * Builds and runs the window in which two RAW frames, left and right, are loaded into chart
 * viewers, calibrated against each other and the result applied to a pipe of the board. The
 * constructor creates the widgets, and Init fills them and makes the write request. Loading,
 * calibration and the board write are each started by a button slot and reported in a later slot:
 * OnRawLoaded, OnCorrectionEnd and OnCommunicationFinish. Frames live in the RAW agent and results
 * in the correction manager, both single objects, and the window only displays them.
 * EnableControls decides what may be used at a given moment, from the check boxes, the pipe list
 * and m_resultReady.
 */
#include "colour/TbxStitchColorCorrectionDlg.h"

#include "colour/RawConfigDlg.h"
#include "colour/TbxAVSRAWAgent.h"
#include "colour/TbxStitchColorCorrectionManager.h"
#include "shell/TbxStitchToolsManager.h"

#include "comm/CommRequest.h"
#include "model/TbxDebugManager.h"
#include "util/TbxFiniteNumber.h"
#include "util/QFileDialogEx.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"
#include "util/TbxWholeNumber.h"
#include "widgets/XriteViewer.h"
#include "xml/TbxXmlMacroDef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QTableWidget>

#include <cmath>
#include <limits>

namespace {

const QString kRawSuffix = QStringLiteral(".raw");
const QString kRawFilter = QStringLiteral("RAW image file (*.raw)|*.raw||");
// Values of the viewName property. InitViewers stores them and OnClickedPatch compares against
// them to find the sliders that belong to a viewer.
const QString kViewLeft = QStringLiteral("ViewLeft");
const QString kViewRight = QStringLiteral("ViewRight");
// The dynamic property that tells the two chart viewers apart.
const char *const kViewNameProperty = "viewName";

// Sliders count in thousandths: dividing by kSliderScale turns the range 1..150 into patch sizes
// 0.001..0.15.
constexpr int kSliderMin = 1;
constexpr int kSliderMax = 150;
constexpr int kSliderStart = 20;
constexpr float kPatchFraction = 0.055f;
constexpr float kSliderScale = 1000.0f;

// Sets the object name and hands the widget back, so that creation and naming fit in one
// expression. The name matters: connectSlotsByName pairs it with slots called on_name_signal, so a
// widget renamed here without its slot stops responding.
template <typename Widget>
Widget *Named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QSlider *Slider(QWidget *parent, const char *name) { return Named(new QSlider(Qt::Horizontal, parent), name); }

// A small table of results that shows all its cells: it is as large as its rows and columns.
QTableWidget *Table(QWidget *parent, const char *name)
{
    auto *table = Named(new QTableWidget(parent), name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents); // rows no higher than their text
    return table;
}

XriteViewer *Viewer(QWidget *parent, const char *name)
{
    auto *viewer = Named(new XriteViewer(parent), name);
    viewer->setMinimumSize(350, 650);
    TbxFormFit::LetYield(*viewer); // it zooms the picture: a smaller screen gets a smaller view
    // Move events reach the viewer even while no mouse button is held.
    viewer->setMouseTracking(true);
    viewer->setText(QString());
    return viewer;
}

// Gives each cell an item of its own, because SetTableActive colours items and skips cells without
// one. The clear also drops header labels, so callers set their labels after this call.
void FillTable(QTableWidget *table, int rows, int columns)
{
    table->clear();
    table->setRowCount(rows);
    table->setColumnCount(columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            table->setItem(r, c, new QTableWidgetItem());
    }
}

} // namespace

TbxStitchColorCorrectionDlg::TbxStitchColorCorrectionDlg(QWidget *parent)
    : QWidget(parent)
{
    SetupForm();
}

TbxStitchColorCorrectionDlg::~TbxStitchColorCorrectionDlg() = default;

void TbxStitchColorCorrectionDlg::SetupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TbxStitchColorCorrectionDlg"));
    setWindowTitle(QStringLiteral("TbxStitchColorCorrectionDlg"));
    resize(983, 729);
    auto *outer = Named(new QGridLayout(this), "gridLayout_2");
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);

    outer->addWidget(Named(new QLabel(QStringLiteral("Block Size X:"), this), "label"), 0, 0);
    m_sldLeftX = Slider(this, "sldLeftX");
    outer->addWidget(m_sldLeftX, 0, 1);
    outer->addWidget(Named(new QLabel(QStringLiteral("Y:"), this), "label_2"), 0, 2);
    m_sldLeftY = Slider(this, "sldLeftY");
    outer->addWidget(m_sldLeftY, 0, 3);
    m_chkCoarse = Named(new QCheckBox(QStringLiteral("Coarse"), this), "chkCoarse");
    m_chkCoarse->setChecked(true);
    outer->addWidget(m_chkCoarse, 0, 4, 1, 2);
    outer->addWidget(Named(new QLabel(QStringLiteral("Block Size X:"), this), "label_3"), 0, 6);
    m_sldRightX = Slider(this, "sldRightX");
    outer->addWidget(m_sldRightX, 0, 7);
    outer->addWidget(Named(new QLabel(QStringLiteral("Y:"), this), "label_4"), 0, 8);
    m_sldRightY = Slider(this, "sldRightY");
    outer->addWidget(m_sldRightY, 0, 9);
    m_viewerLeft = Viewer(this, "xriteViewerLeft");
    outer->addWidget(m_viewerLeft, 1, 0, 1, 5);
    m_viewerRight = Viewer(this, "xriteViewerRight");
    outer->addWidget(m_viewerRight, 1, 5, 1, 5);

    auto *inner = Named(new QGridLayout(), "gridLayout");
    inner->setSpacing(6);
    m_btnLoadLeft = Named(new QPushButton(QStringLiteral("Load Left Image"), this), "btnLoadLeftImage");
    inner->addWidget(m_btnLoadLeft, 0, 0, 1, 3);
    m_btnLoadRight = Named(new QPushButton(QStringLiteral("Load Right Image"), this), "btnLoadRightImage");
    inner->addWidget(m_btnLoadRight, 1, 0, 1, 3);
    m_chkFitline = Named(new QCheckBox(QStringLiteral("Fitline Calibration"), this), "chkFitline");
    m_chkFitline->setChecked(true);
    inner->addWidget(m_chkFitline, 2, 0, 1, 3);
    m_tabFitLine = Table(this, "tabFitLine");
    inner->addWidget(m_tabFitLine, 3, 0, 1, 3);
    m_chkCCMCalib = Named(new QCheckBox(QStringLiteral("CCM Calibration"), this), "chkCCMCalib");
    m_chkCCMCalib->setChecked(true);
    inner->addWidget(m_chkCCMCalib, 4, 0, 1, 2);
    inner->addWidget(Named(new QLabel(QStringLiteral("Black Level:"), this), "label_9"), 5, 0);
    m_edCCMBlc = Named(new QLineEdit(QStringLiteral("0"), this), "edCCMBlc");
    inner->addWidget(m_edCCMBlc, 5, 1, 1, 2);
    m_tabCCMFix = Table(this, "tabCCMFix");
    inner->addWidget(m_tabCCMFix, 6, 0, 1, 3);
    m_tabCCMDouble = Table(this, "tabCCMDouble");
    inner->addWidget(m_tabCCMDouble, 7, 0, 1, 3);
    m_btnCalibrate = Named(new QPushButton(QStringLiteral("Calibrate"), this), "btnCalibrate");
    inner->addWidget(m_btnCalibrate, 8, 0, 1, 3);
    inner->addWidget(Named(new QLabel(QStringLiteral("Apply Pipe:"), this), "label_5"), 9, 0);
    m_cbPipe = Named(new QComboBox(this), "cbPipe");
    m_cbPipe->setEditable(false);
    inner->addWidget(m_cbPipe, 9, 1, 1, 2);
    m_btnApply = Named(new QPushButton(QStringLiteral("Apply to Board"), this), "btnApply");
    inner->addWidget(m_btnApply, 10, 0, 1, 3);
    inner->addWidget(Named(new QLabel(QStringLiteral("<html><head/><body><p>Attention: Users should always choose</p>"
                                                     "<p>the Pipe of RIGHT SENSOR when applying </p><p>reseult.  "
                                                     "</p></body></html>"),
                                      this),
                           "label_8"),
                     11, 0, 1, 3);
    inner->addItem(new QSpacerItem(251, 38, QSizePolicy::Minimum, QSizePolicy::Expanding), 12, 0, 1, 3);
    outer->addLayout(inner, 0, 10, 2, 1);

    // Must stay after the creation of the widgets: it looks for named children that exist now and
    // connects their signals to the on_ slots. A widget added below this line would get no
    // connection.
    QMetaObject::connectSlotsByName(this);
}

// Runs once, after the constructor: a second call would connect the viewers again and handle each
// patch click twice. The tables and the pipe list are filled before ShowResult and EnableControls,
// which read them.
bool TbxStitchColorCorrectionDlg::Init()
{
    InitFitLineTable();
    InitRegisterMatrixTable();
    InitMatrixTable();
    InitPipeList();
    InitViewers();
    // One request serves all board writes. The window owns it, and on_btnApply_clicked lends it to
    // the manager as a plain pointer.
    m_request = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, true, true);
    connect(m_viewerLeft, SIGNAL(MsgXriteClicked(XriteViewer *, int)), this, SLOT(OnClickedPatch(XriteViewer *, int)));
    connect(m_viewerRight, SIGNAL(MsgXriteClicked(XriteViewer *, int)), this, SLOT(OnClickedPatch(XriteViewer *, int)));
    connect(m_request.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationFinish()));
    ShowResult();
    EnableControls(true);
    return true;
}

bool TbxStitchColorCorrectionDlg::InitFitLineTable()
{
    FillTable(m_tabFitLine, 4, 2);
    m_tabFitLine->setHorizontalHeaderLabels({QStringLiteral("K"), QStringLiteral("B")});
    // ShowResult writes channel c into row c, so this order has to stay that of the channel codes:
    // R 0, Gr 1, Gb 2, B 3.
    m_tabFitLine->setVerticalHeaderLabels({QStringLiteral("R"), QStringLiteral("Gr"), QStringLiteral("Gb"), QStringLiteral("B")});
    return true;
}

// The 3 x 3 matrix as hexadecimal register codes. InitMatrixTable prepares the same shape for the
// decimal values, and ShowMatrix fills both.
bool TbxStitchColorCorrectionDlg::InitRegisterMatrixTable()
{
    FillTable(m_tabCCMFix, 3, 3);
    m_tabCCMFix->horizontalHeader()->hide();
    m_tabCCMFix->verticalHeader()->hide();
    return true;
}

bool TbxStitchColorCorrectionDlg::InitMatrixTable()
{
    FillTable(m_tabCCMDouble, 3, 3);
    m_tabCCMDouble->horizontalHeader()->hide();
    m_tabCCMDouble->verticalHeader()->hide();
    return true;
}

// Offers one entry per pipe, in order from 0, so that the index of an entry is also the pipe
// number given to ApplyToBoard.
bool TbxStitchColorCorrectionDlg::InitPipeList()
{
    const TbxXmlMacroDef *macro = TbxDebugManager::getInstance()->QueryMacroDef(QStringLiteral("VI_MAX_PIPE_NUM"));
    // Without the macro one pipe is assumed. With a macro whose count comes out as 0 the list
    // stays empty, and EnableControls then keeps the Apply button disabled.
    const int pipes = macro ? TbxWholeNumber::TruncOr(macro->GetValue(), 0) : 1;
    m_cbPipe->clear();
    for (int pipe = 0; pipe < pipes; ++pipe)
        m_cbPipe->addItem(QStringLiteral("Pipe %1").arg(pipe));
    m_cbPipe->setCurrentIndex(0);
    return true;
}

// Sets the start values of both sides. SetupForm has already connected the sliders, so each value
// set here also runs a valueChanged slot that writes a patch size into the viewer.
void TbxStitchColorCorrectionDlg::InitViewers()
{
    struct Side {
        QSlider *x, *y;
        XriteViewer *viewer;
        // A reference to one of the constants above, which outlive this loop.
        const QString &name;
    };
    for (const Side &side : {Side{m_sldLeftX, m_sldLeftY, m_viewerLeft, kViewLeft},
                             Side{m_sldRightX, m_sldRightY, m_viewerRight, kViewRight}}) {
        side.x->setRange(kSliderMin, kSliderMax);
        side.x->setValue(kSliderStart);
        side.y->setRange(kSliderMin, kSliderMax);
        const QRect geometry = side.viewer->geometry();
        // A width of 0 would make the ratio below a division by zero.
        const int width = std::max(geometry.width(), 1);
        // The vertical start value follows the viewer's proportions: at 350 x 650 it is 20 * 650 /
        // 350 = 37.14, cut to 37. The slider itself limits larger results to 150.
        side.y->setValue(int(kSliderStart * (double(geometry.height()) / double(width))));
        side.viewer->setProperty(kViewNameProperty, side.name);
        // These two calls come after the slider changes because the slots have just set sizes of
        // their own, 20 / 1000 = 0.02 for X. The last call decides, so the viewer starts at 0.055
        // in both directions.
        side.viewer->SetPatchBlockSizeX(kPatchFraction);
        side.viewer->SetPatchBlockSizeY(kPatchFraction);
    }
}

// The one place that derives the enabled state. A table is active only while its check box is
// ticked, and applying needs a successful calibration besides. Call it again after a change to a
// check box, the pipe list or m_resultReady.
void TbxStitchColorCorrectionDlg::EnableControls(bool enable)
{
    m_btnLoadLeft->setEnabled(enable);
    m_btnLoadRight->setEnabled(enable);
    m_chkFitline->setEnabled(enable);
    SetTableActive(m_tabFitLine, enable && m_chkFitline->isChecked());
    m_chkCCMCalib->setEnabled(enable);
    const bool ccm = enable && m_chkCCMCalib->isChecked();
    m_edCCMBlc->setEnabled(ccm);
    SetTableActive(m_tabCCMFix, ccm);
    SetTableActive(m_tabCCMDouble, ccm);
    // Without a pipe to choose there is nothing to apply to.
    const bool apply = enable && m_resultReady && m_cbPipe->count() > 0;
    m_cbPipe->setEnabled(apply);
    m_btnApply->setEnabled(apply);
    m_btnCalibrate->setEnabled(enable);
}

// Shows the state by colour alone, white for active and light grey for inactive. The table is not
// disabled, so its text stays black and readable.
void TbxStitchColorCorrectionDlg::SetTableActive(QTableWidget *table, bool active)
{
    const QColor background = active ? QColor(255, 255, 255) : QColor(240, 240, 240);
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            if (QTableWidgetItem *item = table->item(r, c)) {
                item->setBackground(background);
                item->setForeground(QColor(0, 0, 0));
            }
        }
    }
    table->viewport()->update();
}

// Copies the manager's current results into the tables and the black level field. It can be called
// at any time, also before the first calibration.
void TbxStitchColorCorrectionDlg::ShowResult()
{
    const TbxStitchColorCorrectionManager *manager = TbxStitchColorCorrectionManager::GetInstance();
    for (int c = 0; c < TbxStitchColorCorrectionManager::kChannelCount; ++c) {
        double k = 0.0;
        int32_t b = 0;
        manager->GetFitLine(c, k, b);
        // setItem passes the new item to the table, which deletes the one it replaces.
        m_tabFitLine->setItem(c, 0, new QTableWidgetItem(QString::number(k, 'f', 4)));
        // The second column is not b itself but the x at which k * x + b is zero: k = 1.25 and b =
        // -50 give 50 / 1.25 = 40. A slope of 0 has no such point and is shown as NA.
        const double shown = k == 0.0 ? 0.0 : -b / k + 0.0; // + 0.0: no "-0"
        const QString offset = k == 0.0 ? QStringLiteral("NA") : QString::number(shown, 'g', 6);
        m_tabFitLine->setItem(c, 1, new QTableWidgetItem(offset));
    }
    m_edCCMBlc->setText(QString::number(manager->GetBlackLevel()));
    ShowMatrix(m_tabCCMFix, true);
    ShowMatrix(m_tabCCMDouble, false);
    // Each table shows every row and its columns' values whole, whatever their widths.
    for (QTableWidget *table : {m_tabFitLine, m_tabCCMFix, m_tabCCMDouble})
        TbxFormFit::FitTable(*table, true);
    // The new items have lost the colours of SetTableActive, so the state is applied again. The
    // Calibrate button follows the enable argument directly, so reading it back keeps the controls
    // locked if a board write is still under way.
    EnableControls(m_btnCalibrate->isEnabled());
}

void TbxStitchColorCorrectionDlg::ShowMatrix(QTableWidget *table, bool registerCodes)
{
    const TbxStitchColorCorrectionManager *manager = TbxStitchColorCorrectionManager::GetInstance();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            QString text;
            if (registerCodes) {
                int32_t code = 0;
                manager->GetRegisterMatrix(r, c, code);
                // The cast shows a negative code as its 32-bit pattern: -1 becomes 0xffffffff
                // instead of 0x-1.
                text = QStringLiteral("0x") + QString::number(uint32_t(code), 16);
            } else {
                double value = 0.0;
                manager->GetMatrix(r, c, value);
                text = QString::number(value, 'f', 4);
            }
            table->setItem(r, c, new QTableWidgetItem(text));
        }
    }
}

void TbxStitchColorCorrectionDlg::on_edCCMBlc_editingFinished()
{
    // 64 bits wide, so that it can hold the upper bound passed below, the largest uint, before the
    // value is narrowed.
    qint64 level = 0;
    QString error;
    TbxStitchColorCorrectionManager *manager = TbxStitchColorCorrectionManager::GetInstance();
    if (!TbxFiniteNumber::ReadWholeIn(m_edCCMBlc->text(), 0, std::numeric_limits<uint>::max(),
                                      TbxFiniteNumber::Field(QStringLiteral("Black Level")), level, error)) {
        // The manager still has the last accepted level. The field returns to it before the
        // message opens, so the rejected text does not stay on display.
        m_edCCMBlc->setText(QString::number(manager->GetBlackLevel()));
        TbxMessageBox::Error(QStringLiteral("Error"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    manager->SetBlackLevel(uint(level));
    ShowResult();
}

// Moves the sliders of the clicked viewer to the size of the clicked patch. A slider that changes
// calls its valueChanged slot, which sends the size back to the viewer.
void TbxStitchColorCorrectionDlg::OnClickedPatch(XriteViewer *view, int index)
{
    if (!view || index < 0 || index >= XRITE::XRITE_PATCH_MAX)
        return;
    const XRITE::XriteRoiS &roi = view->GetROI();
    // Cut to whole thousandths: a width of 0.0425 becomes 42 and returns to the viewer as 0.042.
    // The slider limits sizes outside its range, so 0.2 becomes 150.
    const int w = int(roi.widths[index] * kSliderScale);
    const int h = int(roi.heights[index] * kSliderScale);
    const QString name = view->property(kViewNameProperty).toString();
    if (name == kViewLeft) {
        m_sldLeftX->setValue(w);
        m_sldLeftY->setValue(h);
    } else if (name == kViewRight) {
        m_sldRightX->setValue(w);
        m_sldRightY->setValue(h);
    }
}

// Runs on user clicks only; the setChecked call in SetupForm emits no clicked signal.
void TbxStitchColorCorrectionDlg::on_chkCoarse_clicked(bool checked)
{
    const XRITE::RoiAdjustMode mode = checked ? XRITE::ROI_ADJUST_COARSE : XRITE::ROI_ADJUST_PATCH;
    m_viewerLeft->SetAdjustMode(mode);
    m_viewerRight->SetAdjustMode(mode);
}

// kSliderScale is a float, so the division keeps the fraction: 55 gives 0.055.
void TbxStitchColorCorrectionDlg::on_sldLeftX_valueChanged(int value) { m_viewerLeft->SetPatchBlockSizeX(value / kSliderScale); }
void TbxStitchColorCorrectionDlg::on_sldLeftY_valueChanged(int value) { m_viewerLeft->SetPatchBlockSizeY(value / kSliderScale); }
void TbxStitchColorCorrectionDlg::on_sldRightX_valueChanged(int value) { m_viewerRight->SetPatchBlockSizeX(value / kSliderScale); }
void TbxStitchColorCorrectionDlg::on_sldRightY_valueChanged(int value) { m_viewerRight->SetPatchBlockSizeY(value / kSliderScale); }

void TbxStitchColorCorrectionDlg::on_btnLoadLeftImage_clicked() { LoadImage(true); }
void TbxStitchColorCorrectionDlg::on_btnLoadRightImage_clicked() { LoadImage(false); }
// Passing true is right in these two slots, since a check box that could be clicked was enabled,
// and with it the rest of the controls.
void TbxStitchColorCorrectionDlg::on_chkFitline_clicked() { EnableControls(true); }
void TbxStitchColorCorrectionDlg::on_chkCCMCalib_clicked() { EnableControls(true); }

// Picks a file and starts its load in the format taken from its name or, failing that, from the
// user. True means only that the load was started; its outcome arrives in OnRawLoaded. False means
// that the user cancelled or that no usable depth was chosen.
bool TbxStitchColorCorrectionDlg::LoadImage(bool left)
{
    QString path;
    if (QFileDialogEx::CallOpen(kRawSuffix, kRawFilter, path, QFileDialog::ExistingFile) != 1)
        return false;
    // The viewer never shows an image that the load replaces.
    (left ? m_viewerLeft : m_viewerRight)->SetImage(nullptr, true);
    TbxAVSRAWAgent *agent = TbxAVSRAWAgent::GetInstance();
    if (agent->LoadRawFile(left, path))
        return true;
    RawConfigDlg dialog(this);
    if (!TbxDialogSeam::RunModal(dialog))
        return false;
    int32_t width = -1, height = -1, depth = -1, bayer = -1;
    dialog.GetConfig(width, height, depth, bayer);
    // The dialog gives the depth in bits and RawFrameFormat wants an index: 10, 12 and 16 become
    // 0, 1 and 2. Other values, including the -1 of a dialog that was not accepted, give -1 and
    // start nothing.
    const int32_t depthIndex = RawBayer::DepthIndexOfBits(depth);
    if (depthIndex < 0)
        return false;
    agent->StartLoad(left, path, RawFrameFormat{width, height, depthIndex, bayer});
    return true;
}

// Takes the outcome of a load; bLeftOrRight is true for the left side. After a failure the viewer
// stays empty, as LoadImage left it.
void TbxStitchColorCorrectionDlg::OnRawLoaded(bool bLeftOrRight, bool bSuccess)
{
    TbxAVSRAWAgent *agent = TbxAVSRAWAgent::GetInstance();
    if (bSuccess) {
        XriteViewer *viewer = bLeftOrRight ? m_viewerLeft : m_viewerRight;
        // The viewer shares the preview: a later load gives the agent another and leaves this one.
        viewer->SetImage((bLeftOrRight ? agent->GetLeftImage() : agent->GetRightImage()).get(), true);
        // Its first frame is shown; a remainder after the whole frames is named.
        if (!agent->GetSizeRemark().isEmpty())
            Warn(agent->GetSizeRemark());
        return;
    }
    if (!TbxWindowWork::IsWindowClosed(this))
        TbxMessageBox::Error(QStringLiteral("Error"), agent->GetLastError(), QMessageBox::Ok, QMessageBox::NoButton, this);
}

// Loads end some time after the click that began them, so the window may be closed by then; the
// text is dropped in that case.
void TbxStitchColorCorrectionDlg::Warn(const QString &text)
{
    if (!TbxWindowWork::IsWindowClosed(this))
        TbxMessageBox::Warning(QStringLiteral("Warning"), text, QMessageBox::Ok, QMessageBox::NoButton, this);
}

// Stops at the first condition that fails, so the user gets one warning at a time. The loaded
// checks have to come first: two sides that were never loaded have equal empty paths and would be
// reported as the same file.
bool TbxStitchColorCorrectionDlg::CheckFrames()
{
    const TbxAVSRAWAgent *agent = TbxAVSRAWAgent::GetInstance();
    if (!agent->IsLeftLoaded()) {
        Warn(QStringLiteral("The image file for left sensor must be specified."));
        return false;
    }
    if (!agent->IsRightLoaded()) {
        Warn(QStringLiteral("The image file for right sensor must be specified."));
        return false;
    }
    if (agent->GetLeftPath() == agent->GetRightPath()) {
        Warn(QStringLiteral("The two input image files cannot be the same file."));
        return false;
    }
    // Compares width, height, depth index and Bayer index; a difference in one of them is enough
    // to refuse.
    if (*agent->GetLeftFormat() != *agent->GetRightFormat()) {
        Warn(QStringLiteral("The two input image files must be the same size, bit number and bayer format."));
        return false;
    }
    return true;
}

// Hands the patch rectangles of both viewers to the manager and starts the calibration, with the
// two check boxes choosing its parts.
void TbxStitchColorCorrectionDlg::on_btnCalibrate_clicked()
{
    if (!CheckFrames())
        return;
    // Comes after the check, so that a refused click leaves the busy count alone. OnCorrectionEnd
    // takes this step back, so each start needs exactly one end.
    TbxStitchToolsManager::GetInstance()->IncreaseBusy();
    TbxStitchColorCorrectionManager::PatchRects left{}, right{};
    const XRITE::XRITE_RESULT_S *leftResult = m_viewerLeft->GetResult();
    const XRITE::XRITE_RESULT_S *rightResult = m_viewerRight->GetResult();
    for (int p = 0; p < TbxStitchColorCorrectionManager::kPatchCount; ++p) {
        for (int k = 0; k < 4; ++k) {
            left[size_t(p)][size_t(k)] = leftResult->rect[p][k];
            right[size_t(p)][size_t(k)] = rightResult->rect[p][k];
        }
    }
    TbxStitchColorCorrectionManager::GetInstance()->StartCalibration(m_chkFitline->isChecked(),
                                                                     m_chkCCMCalib->isChecked(), left, right);
}

// Ends what on_btnCalibrate_clicked began. A closed window suppresses the messages only; a
// successful result is still taken over and shown.
void TbxStitchColorCorrectionDlg::OnCorrectionEnd(bool bSuccess)
{
    // Done ahead of the branches, so that the count drops on success and failure alike and before
    // a message appears.
    TbxStitchToolsManager::GetInstance()->DecreaseBusy();
    const bool told = !TbxWindowWork::IsWindowClosed(this);
    if (!bSuccess) {
        if (told)
            TbxMessageBox::Error(QStringLiteral("Error"), TbxStitchColorCorrectionManager::GetInstance()->GetErrorInfo(),
                                 QMessageBox::Ok, QMessageBox::NoButton, this);
        // A failure leaves the tables and m_resultReady as they were.
        return;
    }
    if (told)
        TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Calibrate successfully."),
                                   QMessageBox::Ok, QMessageBox::NoButton, this);
    // Set before EnableControls, which reads it to unlock the pipe list and the Apply button.
    m_resultReady = true;
    EnableControls(true);
    ShowResult();
}

void TbxStitchColorCorrectionDlg::on_btnApply_clicked()
{
    // Locked before the write starts, because a second click would use the same request again
    // while it is busy.
    EnableControls(false);
    TbxStitchColorCorrectionManager *manager = TbxStitchColorCorrectionManager::GetInstance();
    // On true the controls stay locked until OnCommunicationFinish unlocks them. On false no such
    // call is relied on, so they are unlocked below, after the message.
    if (manager->ApplyToBoard(m_cbPipe->currentIndex(), m_request.get()))
        return;
    TbxMessageBox::Error(QStringLiteral("Error"), manager->GetErrorInfo(), QMessageBox::Ok, QMessageBox::NoButton, this);
    EnableControls(true);
}

void TbxStitchColorCorrectionDlg::OnCommunicationFinish()
{
    if (!TbxWindowWork::IsWindowClosed(this)) { // nothing is told of a write whose window was closed
        // A last result of 0 stands for success.
        if (m_request->GetLastResult() != 0)
            TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Failed to apply the parameters to the board!"));
        else
            TbxMessageBox::Information(QStringLiteral("NOTICE"), QStringLiteral("Successfully applied parameters to the board."));
    }
    // Outside the test for a closed window, so that the controls are usable again if the window is
    // reopened.
    EnableControls(true);
}
