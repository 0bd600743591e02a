/*
 * Turns zone colours, correction sliders and a calibration into a 3x3 colour matrix and sends it
 * to the board. SetRegPage has to bind the registers before a matrix can be applied, and
 * InitConnections fills the widgets and connects the slots. Choosing a CT copies its matrix into
 * m_ct, m_ctValues and m_manual; the sliders, the reset and the calibration then replace m_manual
 * and send it through ApplyManualCcm, and finishing stores it in the table entry of that CT. A
 * captured frame is another source of original colours, linearised through the inverse gamma that
 * LoadGamma prepares.
 */
#include "paramviews/TbxCcmView.h"

#include "curves/TunerInputViewer.h"
#include "paramviews/TbxCcmHsvView.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "toolkit/CCMCalibrate.h"
#include "toolkit/CIEColor.h"
#include "toolkit/GammaUtils.h"
#include "toolkit/HsvUtils.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"
#include "util/TbxWholeNumber.h"
#include "widgets/TbxDoubleSpinBox.h"
#include "widgets/TbxSpinBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

const QString CCM_PAGE = QStringLiteral("CCM");
const QString CCM_GROUP = QStringLiteral("isp_color_matrix_attr");
const QString GAMMA_PAGE = QStringLiteral("Gamma");
const QString GAMMA_GROUP = QStringLiteral("isp_gamma_attr");
const QString DRC_PAGE = QStringLiteral("DRC");
const QString DRC_GROUP = QStringLiteral("isp_drc_common_attr");
const QString NO_CT = QStringLiteral("Select a color temperature first!");
const QString CAPTURE_FAILED = QStringLiteral("Failed to capture YUV file: %1");
const QString CAPTURE_FILE = QStringLiteral("ccm_input.bmp");

constexpr int ZONE_WEIGHT_ROWS = 2;
constexpr int ZONE_WEIGHT_COLUMNS = 4;
constexpr double WEIGHT_MAX = 16.0;
// Slider positions are thousandths: the hue slider covers -1 to 1 and the saturation slider 0 to
// 4.
constexpr int HUE_SLIDER_RANGE = 1000;
constexpr int SAT_SLIDER_MAX = 4000;
constexpr double SLIDER_UNIT = 1000.0;
constexpr int PICKER_SIDE = 768;
constexpr int PICTURE_SIDE = 2048;
constexpr int ZONES = TbxCcmColors::ZONES;
// A patch channel below this is sent as DARK_PATCH.
constexpr double DARKEST_PATCH = 0.000001;
constexpr double DARK_PATCH = 0.001;

void Log(OrbLogLevel level, const QString &text)
{
    TbxLogger::getInstance()->AddLog(level, text);
}

// Halves upward.
int RoundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}

// A text read as a number; fallback when it is none.
double NumberOf(const QString &text, double fallback)
{
    double v = 0.0;
    return TbxFiniteNumber::ReadDouble(text.trimmed(), v) == TbxFiniteNumber::NUMBER ? v : fallback;
}

// The weight a cell of the weight table last took (1 until it takes one).
constexpr int kWeightRole = Qt::UserRole;

double LastWeight(const QTableWidgetItem &cell)
{
    const QVariant last = cell.data(kWeightRole);
    return last.userType() == QMetaType::Double ? last.value<double>() : 1.0; // own-number: a double this view stored in the cell
}

using Matrix3 = TbxCcmView::Matrix;

// Row-major: element (r, c) is at r * 3 + c. The right factor acts on a colour first, so the order
// of the arguments matters.
Matrix3 Multiply(const Matrix3 &a, const Matrix3 &b)
{
    Matrix3 out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += a[r * 3 + k] * b[k * 3 + c];
            out[r * 3 + c] = sum;
        }
    }
    return out;
}

template <typename Widget>
Widget *Named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The label starts without a parent; the layout it is added to gives it one, and with that an
// owner.
QLabel *Caption(const char *name, const QString &text)
{
    return Named(new QLabel(text), name);
}

} // namespace

TbxCcmView::TbxCcmView(QWidget *parent)
    : TbxSpecialView(parent)
{
    BuildForm();
    m_srcRgb->currentZoneId = -1;
    m_capture = std::make_unique<TbxFrameCapture>(this);
    InitCapture();
}

TbxCcmView::~TbxCcmView()
{
    // A write still with the communicator ends on its own and then goes.
    if (m_write) {
        CommRequest *request = m_write.release();
        disconnect(request, nullptr, this, nullptr);
        connect(request, SIGNAL(requestStateChanged()), request, SLOT(deleteLater()));
    }
    // Both viewers are child widgets and go in the base destructor, after the members that hold
    // the pictures. Taking the pictures away here keeps the viewers from pointing at freed images
    // in between.
    m_hsv->SetImage(nullptr, false);
    m_srcRgb->SetImage(nullptr);
}

void TbxCcmView::BuildForm()
{
    setObjectName(QStringLiteral("TbxCcmView"));
    setWindowTitle(QStringLiteral("Form"));
    setFont(QFont(QStringLiteral("Arial")));

    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = Named(new QScrollArea(this), "scrollArea");
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll, 0, 0);
    auto *contents = Named(new QWidget, "scrollAreaWidgetContents");
    scroll->setWidget(contents);
    auto *grid = new QGridLayout(contents);

    m_hsv = Named(new TbxCcmHsvView(contents), "hsv");
    // The picker works out its scale from its width when InitPicture hands it the picture, so the
    // size has to be fixed by then.
    m_hsv->setFixedSize(PICKER_SIDE, PICKER_SIDE);
    grid->addWidget(m_hsv, 0, 0, 2, 1);

    auto *side = new QVBoxLayout;
    grid->addLayout(side, 0, 1);

    // The colour fields of the current zone.
    auto *groupSets = Named(new QGroupBox(contents), "groupSets");
    auto *sets = new QGridLayout(groupSets);
    sets->addWidget(Caption("label", QStringLiteral("Original RGB")), 0, 0);
    sets->addWidget(Caption("label_2", QStringLiteral("Target RGB")), 1, 0);
    sets->addWidget(Caption("label_3", QStringLiteral("Original Hue")), 2, 0);
    sets->addWidget(Caption("label_4", QStringLiteral("Target Hue")), 3, 0);
    const char *rgbNames[2][3] = {{"edOR", "edOG", "edOB"}, {"edTR", "edTG", "edTB"}};
    const char *hsvNames[2][3] = {{"edOH", "edOS", "edOV"}, {"edTH", "edTS", "edTV"}};
    // Index 0 is the original and 1 the target, here and wherever m_rgbEdits and m_hsvEdits are
    // used. The wide ranges last until InitColorRanges narrows them.
    for (int o = 0; o < 2; ++o) {
        for (int c = 0; c < 3; ++c) {
            m_rgbEdits[o][c] = Named(new TbxSpinBox(groupSets), rgbNames[o][c]);
            m_rgbEdits[o][c]->setRange(-999999999, 999999999);
            sets->addWidget(m_rgbEdits[o][c], o, 1 + c);
            m_hsvEdits[o][c] = Named(new TbxDoubleSpinBox(groupSets), hsvNames[o][c]);
            m_hsvEdits[o][c]->setRange(-9999999, 9999999);
            // Saturation and brightness run from 0 to 1 and need a finer step than the hue, which
            // runs to 360.
            if (c > 0)
                m_hsvEdits[o][c]->setSingleStep(0.01);
        }
        sets->addWidget(m_hsvEdits[o][0], 2 + o, 1);
        sets->addWidget(Caption(o ? "label_16" : "label_15", QStringLiteral("Sat")), 2 + o, 2);
        sets->addWidget(m_hsvEdits[o][1], 2 + o, 3);
        sets->addWidget(Caption(o ? "label_8" : "label_7", QStringLiteral("Bright")), 2 + o, 4);
        sets->addWidget(m_hsvEdits[o][2], 2 + o, 5);
    }
    m_btnReset = Named(new QPushButton(QStringLiteral("Reset"), groupSets), "btnReset");
    sets->addWidget(m_btnReset, 0, 4);
    m_cbZone = Named(new QComboBox(groupSets), "cbZone");
    m_cbZone->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView::item { min-height: 22px;}"));
    sets->addWidget(m_cbZone, 1, 4);
    m_colorOri = Named(new QLabel(groupSets), "colorOri");
    m_colorTar = Named(new QLabel(groupSets), "colorTar");
    for (QLabel *swatch : {m_colorOri, m_colorTar}) {
        swatch->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0);"));
        swatch->setMinimumSize(40, 20);
    }
    sets->addWidget(m_colorOri, 0, 5);
    sets->addWidget(m_colorTar, 1, 5);
    side->addWidget(groupSets);

    // The calibration panel.
    auto *panel = Named(new QWidget(contents), "widget_2");
    auto *calibration = new QGridLayout(panel);
    calibration->addWidget(Caption("label_9", QStringLiteral("Error Matrix :")), 0, 0);
    m_cbErrorMatrix = Named(new QComboBox(panel), "cbErrorMatrix");
    calibration->addWidget(m_cbErrorMatrix, 0, 1);
    calibration->addWidget(Caption("label_10", QStringLiteral("Error Criterion :")), 1, 0);
    m_cbErrorCriterion = Named(new QComboBox(panel), "cbErrorCriterion");
    calibration->addWidget(m_cbErrorCriterion, 1, 1);
    calibration->addWidget(Caption("label_13", QStringLiteral("Zone Weight:")), 2, 0);
    m_weights = Named(new QTableWidget(panel), "tablePatchWeight");
    m_weights->horizontalHeader()->setVisible(false);
    m_weights->verticalHeader()->setVisible(false);
    calibration->addWidget(m_weights, 2, 1);
    m_btnCalibrate = Named(new QPushButton(QStringLiteral("Calibrate"), panel), "btnCalibrate");
    calibration->addWidget(m_btnCalibrate, 3, 0);
    m_btnResetAll = Named(new QPushButton(QStringLiteral("Reset All"), panel), "btnResetAll");
    calibration->addWidget(m_btnResetAll, 3, 1);
    side->addWidget(panel);

    // The CT choice and the live matrix.
    auto *control = Named(new QGroupBox(QStringLiteral("Control"), contents), "groupBox_2");
    auto *controls = new QGridLayout(control);
    controls->addWidget(Caption("label_14", QStringLiteral("CCM CT:")), 0, 0);
    m_cbColorTemp = Named(new QComboBox(control), "cbCCMColorTemp");
    controls->addWidget(m_cbColorTemp, 0, 1);
    m_btnCap = Named(new QPushButton(QStringLiteral("Cap Image Online"), control), "btnCap");
    controls->addWidget(m_btnCap, 1, 0);
    m_btnCCMReset = Named(new QPushButton(QStringLiteral("Reset Manual CCM"), control), "btnCCMRest");
    controls->addWidget(m_btnCCMReset, 1, 1);
    m_btnFinish = Named(new QPushButton(QStringLiteral("Finish CT Calibration"), control), "btnCCMFinish");
    controls->addWidget(m_btnFinish, 2, 0, 1, 2);
    side->addWidget(control);

    auto *correction = Named(new QGroupBox(QStringLiteral("HS Corr"), contents), "groupBox_3");
    auto *corrections = new QGridLayout(correction);
    corrections->addWidget(Caption("label_11", QStringLiteral("Hue Corr :")), 0, 0);
    corrections->addWidget(Caption("label_12", QStringLiteral("Sat Corr :")), 1, 0);
    m_slidHue = Named(new QSlider(Qt::Horizontal, correction), "slidHueCorr");
    m_slidSat = Named(new QSlider(Qt::Horizontal, correction), "slidSatCorr");
    m_edHue = Named(new QLineEdit(correction), "edHueCorr");
    m_edSat = Named(new QLineEdit(correction), "edSatCorr");
    corrections->addWidget(m_slidHue, 0, 1);
    corrections->addWidget(m_edHue, 0, 2);
    corrections->addWidget(m_slidSat, 1, 1);
    corrections->addWidget(m_edSat, 1, 2);
    side->addWidget(correction);
    side->addStretch();

    m_srcRgb = Named(new TunerInputViewer(contents), "srcRgb");
    m_srcRgb->setMinimumSize(320, 240);
    grid->addWidget(m_srcRgb, 1, 1);
}

// Logs a missing item and returns null, leaving the caller to decide whether it can do without.
// The group itself must not be null.
TbxRegItem *TbxCcmView::BindItem(TbxRegGroup *group, const QString &name)
{
    TbxRegItem *item = group->QueryItem(name);
    if (!item)
        Log(ORB_LOG_ERROR, QStringLiteral("Can not find %1 in %2.").arg(name, group->GetName()));
    return item;
}

// Stops at the first missing item. Success means all these pointers are set, which the matrix code
// relies on: it uses them without testing.
bool TbxCcmView::BindCcmGroup()
{
    m_ccmGroup = TbxDebugManager::getInstance()->QueryGroup(CCM_PAGE, CCM_GROUP);
    if (!m_ccmGroup) {
        Log(ORB_LOG_ERROR, QStringLiteral("Can not find %1.").arg(CCM_GROUP));
        return false;
    }
    m_manualItem = BindItem(m_ccmGroup, QStringLiteral("manual_attr.ccm"));
    if (!m_manualItem)
        return false;
    m_opTypeItem = BindItem(m_ccmGroup, QStringLiteral("op_type"));
    if (!m_opTypeItem)
        return false;
    m_ctCountItem = BindItem(m_ccmGroup, QStringLiteral("auto_attr.ccm_tab_num"));
    if (!m_ctCountItem)
        return false;
    for (int i = 0; i < CT_ENTRIES; ++i) {
        m_ctItems[i] = BindItem(m_ccmGroup, QStringLiteral("auto_attr.ccm_tab[%1].color_temp").arg(i));
        if (!m_ctItems[i])
            return false;
        m_ctMatrixItems[i] = BindItem(m_ccmGroup, QStringLiteral("auto_attr.ccm_tab[%1].ccm").arg(i));
        if (!m_ctMatrixItems[i])
            return false;
    }
    return true;
}

bool TbxCcmView::BindGammaGroup()
{
    m_gammaGroup = TbxDebugManager::getInstance()->QueryGroup(GAMMA_PAGE, GAMMA_GROUP);
    if (!m_gammaGroup) {
        Log(ORB_LOG_ERROR, QStringLiteral("Can not find %1.").arg(GAMMA_GROUP));
        return false;
    }
    m_gammaTable = BindItem(m_gammaGroup, QStringLiteral("table"));
    if (!m_gammaTable)
        return false;
    m_gammaEnable = BindItem(m_gammaGroup, QStringLiteral("enable"));
    return m_gammaEnable != nullptr;
}

// The page argument is not used; the groups are looked up by name. False means a required group or
// item is missing, and then nothing is connected.
bool TbxCcmView::SetRegPage(TbxRegPage *)
{
    if (!BindCcmGroup() || !BindGammaGroup())
        return false;
    m_drcGroup = TbxDebugManager::getInstance()->QueryGroup(DRC_PAGE, DRC_GROUP);
    if (!m_drcGroup)
        return false;
    // This one item may be missing without failing the page: LoadGamma tests it and then refuses,
    // so captures stay off while the matrix part works.
    m_drcColor = BindItem(m_drcGroup, QStringLiteral("global_color_ctrl"));

    OnCcmColorTempChanged();
    connect(m_ctCountItem, SIGNAL(ItemChangeNotify()), this, SLOT(OnCcmColorTempChanged()));
    for (TbxRegItem *item : m_ctItems)
        connect(item, SIGNAL(ItemChangeNotify()), this, SLOT(OnCcmColorTempChanged()));
    return true;
}

void TbxCcmView::SetTabIndex(int index)
{
    m_tabIndex = index;
}

void TbxCcmView::ScrollTo(int, int)
{
}

void TbxCcmView::InitConnections()
{
    // The ranges come before ResetHsCorrection because SetSliderValue clamps to them: saturation 1
    // is position 1000, beyond the default maximum of a QSlider.
    m_slidHue->setRange(-HUE_SLIDER_RANGE, HUE_SLIDER_RANGE);
    m_slidSat->setRange(0, SAT_SLIDER_MAX);
    ResetHsCorrection();
    // Table and zone list are filled before the connections below, so their starting contents do
    // not run the slots.
    InitWeightTable();
    InitZoneList();

    connect(m_slidHue, SIGNAL(valueChanged(int)), this, SLOT(OnSliderValueChanged(int)));
    connect(m_slidSat, SIGNAL(valueChanged(int)), this, SLOT(OnSliderValueChanged(int)));
    connect(m_edHue, SIGNAL(editingFinished()), this, SLOT(OnEditFinished()));
    connect(m_edSat, SIGNAL(editingFinished()), this, SLOT(OnEditFinished()));
    for (int c = 0; c < 3; ++c) {
        connect(m_rgbEdits[0][c], SIGNAL(editingFinished()), this, SLOT(OnOriginalRgbChanged()));
        connect(m_rgbEdits[1][c], SIGNAL(editingFinished()), this, SLOT(OnTargetRgbChanged()));
        connect(m_hsvEdits[0][c], SIGNAL(editingFinished()), this, SLOT(OnOriginalHsvChanged()));
        connect(m_hsvEdits[1][c], SIGNAL(editingFinished()), this, SLOT(OnTargetHsvChanged()));
    }
    connect(m_hsv, SIGNAL(IndexChanged(int)), this, SLOT(OnHsvSelectIndexChanged(int)));
    connect(m_hsv, SIGNAL(TargetColorChanged(TbxCcmNode)), this, SLOT(OnTargetColorChanged(TbxCcmNode)));
    connect(m_hsv, SIGNAL(OriginalColorChanged(TbxCcmNode)), this, SLOT(OnOriginalColorChanged(TbxCcmNode)));
    connect(m_cbZone, SIGNAL(currentIndexChanged(int)), this, SLOT(OnZoneIndexChanged(int)));
    connect(m_btnReset, SIGNAL(released()), this, SLOT(OnReset()));
    connect(m_btnResetAll, SIGNAL(released()), this, SLOT(OnResetAll()));
    // activated() comes from a choice by the user and not from setCurrentIndex or clear(), so
    // refilling the list in OnCcmColorTempChanged does not send a matrix.
    connect(m_cbColorTemp, SIGNAL(activated(int)), this, SLOT(OnColorTempIndexChanged(int)));
    connect(m_btnCCMReset, SIGNAL(released()), this, SLOT(OnBtnCCMReset()));
    connect(m_btnFinish, SIGNAL(released()), this, SLOT(OnBtnCCMFinish()));
    connect(m_weights, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(OnWeightTableChanged(QTableWidgetItem *)));
    connect(m_btnCap, SIGNAL(released()), this, SLOT(OnCaptrueImage()));
    connect(m_btnCalibrate, SIGNAL(released()), this, SLOT(OnCalibrate()));

    // The picture comes last: loading it makes the picker emit its colours, and the slots
    // connected above put them into the fields.
    InitColorRanges();
    InitPicture();
}

void TbxCcmView::InitWeightTable()
{
    m_weights->setColumnCount(ZONE_WEIGHT_COLUMNS);
    m_weights->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_weights->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < ZONE_WEIGHT_COLUMNS; ++c)
        m_weights->setColumnWidth(c, 33);
    for (int r = 0; r < ZONE_WEIGHT_ROWS; ++r)
        m_weights->insertRow(r);
    const QRect g = m_weights->geometry();
    // The scroll bars are off, so the table is sized to show its cells in full: with columns of 33
    // that is 132 plus the frame on both sides.
    m_weights->setFixedSize(ZONE_WEIGHT_COLUMNS * m_weights->columnWidth(0) + 2 * m_weights->frameWidth(),
                            ZONE_WEIGHT_ROWS * m_weights->rowHeight(0) + 2 * m_weights->frameWidth());
    m_weights->move(g.topLeft());
    // These cells carry no kWeightRole value yet, as OnWeightTableChanged is not connected at this
    // point; LastWeight answers 1 for them.
    for (int r = 0; r < ZONE_WEIGHT_ROWS; ++r) {
        for (int c = 0; c < ZONE_WEIGHT_COLUMNS; ++c)
            m_weights->setItem(r, c, new QTableWidgetItem(QStringLiteral("1.0")));
    }
    // The order of the entries counts: FillCcmUserData takes index 1 as CIE76 and as dEab, and
    // anything else as the first entry.
    m_cbErrorCriterion->addItems({QStringLiteral("CIE2000"), QStringLiteral("CIE76")});
    m_cbErrorMatrix->addItems({QStringLiteral("deltaCab"), QStringLiteral("deltaEab")});
}

void TbxCcmView::InitZoneList()
{
    const int e = int(0.5 * m_cbZone->height());
    // The lower limit of 1 keeps the icon from being empty when the combo box is very low. A
    // height of 30 gives icons of 30 by 15.
    const QSize icon(2 * std::max(e, 1), std::max(e, 1));
    // The first item added moves the index from -1 to 0, which would be signalled as a change of
    // zone. An item's index is its zone number, and CurrentZone relies on that.
    const QSignalBlocker block(m_cbZone);
    for (int i = 0; i < TbxCcmColors::ZONES; ++i) {
        const TUNEBENCH::rgb c = TbxCcmColors::DefaultColor(i);
        QPixmap pixmap(icon);
        pixmap.fill(QColor(RoundHalfUp(c.r), RoundHalfUp(c.g), RoundHalfUp(c.b)));
        m_cbZone->addItem(QIcon(pixmap), QStringLiteral("Zone%1").arg(i));
    }
    m_cbZone->setIconSize(icon);
}

void TbxCcmView::InitColorRanges()
{
    for (int o = 0; o < 2; ++o) {
        for (int c = 0; c < 3; ++c)
            m_rgbEdits[o][c]->MSetRange(0, 255);
        m_hsvEdits[o][0]->MSetRange(0, 360);
        m_hsvEdits[o][1]->MSetRange(0, 1);
        m_hsvEdits[o][2]->MSetRange(0, 1);
    }
}

// The picture goes through a bitmap file: it is written first and then loaded. If either step
// fails the error is logged and the picker is not given a picture.
void TbxCcmView::InitPicture()
{
    const QString path = TbxCcmColors::CreateHsvBitmap(QStringLiteral("hsv.bmp"), PICTURE_SIDE);
    m_picture.reset();
    if (!path.isEmpty()) {
        auto picture = std::make_unique<QImage>();
        if (picture->load(path, "bmp"))
            m_picture = std::move(picture);
    }
    if (!m_picture) {
        Log(ORB_LOG_ERROR, QStringLiteral("Failed to create the HSV picture."));
        return;
    }
    m_hsv->SetImage(m_picture.get(), true);
    m_hsv->SetScaleMode(ImageViewer::SCALE_MODE_FIXED);
    // Called directly to load the fields of the zone on show, since the combo box's own first
    // change was blocked in InitZoneList.
    OnZoneIndexChanged(m_cbZone->currentIndex());
}

// ---- The CT list and the manual matrix --------------------------------------------------

void TbxCcmView::OnCcmColorTempChanged()
{
    // The choice is carried over by its text and not by its index, because entries may move: with
    // 4000 chosen at index 1, a list that becomes 6500, 5000, 4000 moves the choice to 2. If the
    // text is gone, m_chosenCt stays -1 and a CT has to be chosen again; if it occurs twice, the
    // later entry wins.
    QString remembered;
    const bool hadChoice = m_chosenCt >= 0;
    if (hadChoice) {
        remembered = m_cbColorTemp->itemText(m_chosenCt);
        m_chosenCt = -1;
    }
    // Capped to the number of bound items, which the loop below indexes. Zero or a negative count
    // leaves the list empty.
    int n = TbxWholeNumber::TruncOr(m_ctCountItem->GetValue(0), 0);
    if (n > CT_ENTRIES) {
        Log(ORB_LOG_ERROR, QStringLiteral("The table counts %1 colour temperatures; the first %2 are listed.")
                               .arg(n)
                               .arg(CT_ENTRIES));
        n = CT_ENTRIES;
    }
    m_cbColorTemp->clear();
    for (int i = 0; i < n; ++i) {
        const QString text = m_ctItems[i]->ToValueString();
        m_cbColorTemp->addItem(text);
        if (hadChoice && text == remembered)
            m_chosenCt = i;
    }
    // Restores the display alone; the matrix copies of the chosen CT are not read again.
    if (m_chosenCt >= 0)
        m_cbColorTemp->setCurrentIndex(m_chosenCt);
}

// Keeps three copies of the CT's matrix: m_ct holds the raw words for a reset, m_ctValues the
// numbers that corrections start from, and m_manual what is sent.
void TbxCcmView::OnColorTempIndexChanged(int index)
{
    if (index < 0 || index >= CT_ENTRIES)
        return;
    m_chosenCt = index;
    for (int i = 0; i < MATRIX_SIZE; ++i) {
        const quint16 v = quint16(TbxWholeNumber::TruncWide(m_ctMatrixItems[index]->GetValue(i)));
        m_ct[i] = v;
        m_ctValues[i] = TUNEBENCH::U16ToDouble(v);
        m_manual[i] = v;
    }
    // op_type stays 1 while the manual matrix is tried out; OnBtnCCMFinish puts it back to 0. It
    // needs no write of its own, as ApplyManualCcm writes the whole group.
    m_opTypeItem->SetValue(1, 0, false);
    m_opTypeItem->NotifyChange();
    ApplyManualCcm();
}

// The registers take the matrix even when the link is down. True says just that the link was
// ready; whether the board took the values is logged later, in OnCommunicationFinish.
bool TbxCcmView::ApplyManualCcm()
{
    for (int i = 0; i < MATRIX_SIZE; ++i)
        m_manualItem->SetValue(m_manual[i], i, false);
    m_manualItem->NotifyChange();
    if (!CommProxy::getInstance()->IsCommReady()) {
        Log(ORB_LOG_ERROR, QStringLiteral("Communication is not ready."));
        return false;
    }
    // One manual write runs at a time. Changes made meanwhile set a flag, so five slider steps
    // during one write lead to a single further write with the latest values.
    if (m_write)
        m_writeAgain = true;
    else
        StartManualWrite();
    return true;
}

void TbxCcmView::StartManualWrite()
{
    // This write carries the latest values, so an earlier wish to repeat is met by it.
    m_writeAgain = false;
    auto request = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, true, true);
    // Queued, so that the slot runs after WriteGroup has returned and m_write is set; it compares
    // the sender with m_write. It also deletes the request, which must not happen while the
    // request is still emitting.
    connect(request.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationFinish()), Qt::QueuedConnection);
    // m_write takes the request just when the group accepts it. On the other paths the local
    // pointer deletes it, so no finish is reported for them here.
    if (m_ccmGroup->WriteGroup(request.get())) {
        m_write = std::move(request);
        return;
    }
    // Another transfer of the group is under way: the values go out when it ends.
    if (!CommProxy::getInstance()->IsFinish(*m_ccmGroup)) {
        m_ccmGroup->WriteGroupWhenFree();
        return;
    }
    Log(ORB_LOG_ERROR, QStringLiteral("Failed to apply the manual CCM to the board!"));
}

void TbxCcmView::OnCommunicationFinish()
{
    CommRequest *request = qobject_cast<CommRequest *>(sender());
    // Passes over states on the way and requests other than the one in m_write, so a result is
    // logged once, when the request is idle again.
    if (!request || request != m_write.get() || request->GetState() != CommRequest::STATE_IDLE)
        return;
    if (request->GetLastResult() == CommRequest::RESULT_SUCCESS)
        Log(ORB_LOG_INFO, QStringLiteral("Successfully applied manual CCM to the board."));
    else
        Log(ORB_LOG_ERROR, QStringLiteral("Failed to apply the manual CCM to the board!"));
    // This deletes the sender, so request must not be used below. It also has to precede
    // StartManualWrite, which stores the next request in m_write.
    m_write.reset();
    if (m_writeAgain && CommProxy::getInstance()->IsCommReady())
        StartManualWrite();
    // If the link went down meanwhile, the pending repeat is dropped; the values remain in the
    // registers.
    m_writeAgain = false;
}

// Converts to one brightness and two chroma rows, turns the chroma by a * 20 degrees and scales it
// by b, converts back, and applies the result after ct. With a 0 and b 1 the rotation is the
// identity and ct comes back nearly unchanged; with b 0 the chroma vanishes and the three output
// rows are equal. The brightness row is left alone throughout.
TbxCcmView::Matrix TbxCcmView::CalcHsCorrectedCcm(const Matrix &ct, double a, double b)
{
    const double theta = -(a * 20) * 3.1415926 / 180;
    const Matrix rotation = {1, 0, 0, 0, b * std::cos(theta), -b * std::sin(theta), 0, b * std::sin(theta),
                             b * std::cos(theta)};
    const Matrix toChroma = {0.213, 0.715, 0.072, 0.5957, -0.2745, -0.3213, 0.2115, -0.5226, 0.3111};
    const Matrix fromChroma = {1.0, 1.0269, 0.8289, 1.0, -0.2015, -0.4395, 1.0, -1.0364, 1.9125};
    return Multiply(Multiply(Multiply(fromChroma, rotation), toChroma), ct);
}

bool TbxCcmView::CheckColorTempSelected()
{
    if (m_chosenCt >= 0)
        return true;
    Log(ORB_LOG_ERROR, NO_CT);
    return false;
}

QString TbxCcmView::CorrectionText(double value)
{
    return QString::number(value, 'g', 6);
}

// Returns the value the slider really stands for, after rounding and clamping: 5 on the saturation
// slider asks for 5000, stops at 4000 and returns 4.
double TbxCcmView::SetSliderValue(QSlider *slider, double value)
{
    const double scaled = std::floor(value * SLIDER_UNIT + 0.5);
    // Clamped while still a double, because a typed value may be far beyond int and converting
    // such a number is undefined.
    const int position = int(std::min(std::max(scaled, double(slider->minimum())), double(slider->maximum())));
    slider->setValue(position);
    return position / SLIDER_UNIT;
}

// The text follows the slider even with no CT chosen; a matrix is computed and sent just with one.
void TbxCcmView::OnSliderValueChanged(int value)
{
    QLineEdit *edit = sender() == m_slidSat ? m_edSat : m_edHue;
    edit->setText(CorrectionText(value / SLIDER_UNIT));
    if (!CheckColorTempSelected())
        return;
    // An edit whose text is no number (still being typed) stands for its slider.
    const double a = NumberOf(m_edHue->text(), m_slidHue->value() / SLIDER_UNIT);
    const double b = NumberOf(m_edSat->text(), m_slidSat->value() / SLIDER_UNIT);
    // Starts from the CT's own matrix and not from m_manual, so successive moves do not pile up.
    const Matrix corrected = CalcHsCorrectedCcm(m_ctValues, a, b);
    qint16 out[MATRIX_SIZE] = {};
    TUNEBENCH::DoubleToU16(corrected.data(), out, 3);
    for (int i = 0; i < MATRIX_SIZE; ++i)
        m_manual[i] = quint16(out[i]);
    ApplyManualCcm();
}

// The matrix is not computed here: moving the slider runs OnSliderValueChanged, and a position
// that does not change sends nothing. The text is then rewritten from the slider, so a saturation
// typed as 5 shows 4, and a text that is no number returns to the slider's value.
void TbxCcmView::OnEditFinished()
{
    QLineEdit *edit = sender() == m_edSat ? m_edSat : m_edHue;
    QSlider *slider = edit == m_edSat ? m_slidSat : m_slidHue;
    double v = 0.0;
    QString error;
    if (TbxFiniteNumber::ReadDoubleIn(edit->text(), -DBL_MAX, DBL_MAX,
                                      {QLatin1String(edit == m_edSat ? "Sat Corr" : "Hue Corr")}, v, error)) {
        v = SetSliderValue(slider, v);
    } else {
        Log(ORB_LOG_ERROR, error);
        v = slider->value() / SLIDER_UNIT;
    }
    edit->setText(CorrectionText(v));
}

// Signals are blocked so that going back to the neutral pair, hue 0 and saturation 1, does not
// compute and send a matrix for each slider. The texts have to be set by hand for the same reason.
void TbxCcmView::ResetHsCorrection()
{
    {
        const QSignalBlocker hue(m_slidHue);
        const QSignalBlocker sat(m_slidSat);
        SetSliderValue(m_slidHue, 0);
        SetSliderValue(m_slidSat, 1);
    }
    m_edHue->setText(CorrectionText(0));
    m_edSat->setText(CorrectionText(1));
}

void TbxCcmView::OnBtnCCMReset()
{
    ResetHsCorrection();
    if (m_chosenCt < 0)
        return;
    // Takes the raw words instead of converting m_ctValues back, so the matrix returns bit for bit
    // as it was read.
    m_manual = m_ct;
    ApplyManualCcm();
}

// Makes the tried matrix permanent in the table entry of the chosen CT and ends the manual mode.
// Without a link the registers still take the values, but nothing is sent.
void TbxCcmView::OnBtnCCMFinish()
{
    if (!CheckColorTempSelected())
        return;
    TbxRegItem *matrix = m_ctMatrixItems[m_chosenCt];
    for (int i = 0; i < MATRIX_SIZE; ++i)
        matrix->SetValue(m_manual[i], i, false);
    m_opTypeItem->SetValue(0, 0, false);
    m_opTypeItem->NotifyChange();
    matrix->NotifyChange();
    m_ccmGroup->NotifyChange();
    // The manual write still on its way must not overtake this one.
    m_writeAgain = false;
    if (CommProxy::getInstance()->IsCommReady())
        m_ccmGroup->WriteGroupWhenFree();
    // The trial is over: sliders and calibration refuse to work until a CT is chosen again. The
    // combo box keeps showing the old entry.
    m_chosenCt = -1;
}

// ---- The colour fields of the zones -------------------------------------------------------

int TbxCcmView::CurrentZone() const
{
    // An empty combo box reports -1; zone 0 stands in, so the result can be used as an index.
    return std::max(0, m_cbZone->currentIndex());
}

// The two flags let a caller leave out the fields the user has just typed into, which a round trip
// through the colour conversion could change slightly. Filling fields from here does not come back
// as an edit, as editingFinished is not emitted for values set by code.
void TbxCcmView::ShowNode(const TbxCcmNode &node, bool original, bool rgb, bool hsv)
{
    const int o = original ? 0 : 1;
    const double channels[3] = {node.srgb.r, node.srgb.g, node.srgb.b};
    const double values[3] = {node.hsv.h, node.hsv.s, node.hsv.v};
    for (int c = 0; c < 3; ++c) {
        if (rgb)
            m_rgbEdits[o][c]->MSetValue(RoundHalfUp(channels[c]));
        if (hsv)
            m_hsvEdits[o][c]->MSetValue(values[c]);
    }
}

void TbxCcmView::OnOriginalColorChanged(TbxCcmNode node)
{
    ShowNode(node, true, true, true);
    UpdateColorLabels();
}

void TbxCcmView::OnTargetColorChanged(TbxCcmNode node)
{
    ShowNode(node, false, true, true);
    UpdateColorLabels();
}

void TbxCcmView::UpdateColorLabels()
{
    // Zone numbers come from the combo box, so it has to be moved to a new zone before the
    // swatches are updated.
    const int zone = CurrentZone();
    const QString style = QStringLiteral("background-color: rgb(%1, %2, %3);");
    const TUNEBENCH::rgb target = m_hsv->GetNode(zone, false).srgb;
    const TUNEBENCH::rgb original = m_hsv->GetNode(zone, true).srgb;
    m_colorTar->setStyleSheet(style.arg(RoundHalfUp(target.r)).arg(RoundHalfUp(target.g)).arg(RoundHalfUp(target.b)));
    m_colorOri->setStyleSheet(
        style.arg(RoundHalfUp(original.r)).arg(RoundHalfUp(original.g)).arg(RoundHalfUp(original.b)));
    update();
}

// Puts the stored colours back after a refused entry, overwriting what was typed.
void TbxCcmView::RefreshColorEdits()
{
    const int zone = CurrentZone();
    for (int o = 0; o < 2; ++o) {
        const TbxCcmNode node = m_hsv->GetNode(zone, o == 0);
        const double channels[3] = {node.srgb.r, node.srgb.g, node.srgb.b};
        const double values[3] = {node.hsv.h, node.hsv.s, node.hsv.v};
        for (int c = 0; c < 3; ++c) {
            m_rgbEdits[o][c]->MSetValue(int(channels[c]));
            m_hsvEdits[o][c]->MSetValue(values[c]);
        }
    }
}

TUNEBENCH::rgb TbxCcmView::EditedSrgb(bool original) const
{
    const int o = original ? 0 : 1;
    return TUNEBENCH::rgb{double(m_rgbEdits[o][0]->value()), double(m_rgbEdits[o][1]->value()),
                          double(m_rgbEdits[o][2]->value())};
}

TUNEBENCH::hsv TbxCcmView::EditedHsv(bool original) const
{
    const int o = original ? 0 : 1;
    return TUNEBENCH::hsv{m_hsvEdits[o][0]->value(), m_hsvEdits[o][1]->value(), m_hsvEdits[o][2]->value()};
}

// The original goes to the zone of its hue, which may differ from the one on show. By the time
// SetNodeFromSrgb returns, the combo box has followed through IndexChanged, so the target fields
// are reloaded for zone z as well. The RGB fields stay as typed.
void TbxCcmView::OnOriginalRgbChanged()
{
    const int z = m_hsv->SetNodeFromSrgb(CurrentZone(), EditedSrgb(true), true);
    if (z < 0) {
        RefreshColorEdits();
        return;
    }
    OnTargetColorChanged(m_hsv->GetNode(z, false));
    ShowNode(m_hsv->GetNode(z, true), true, false, true);
    UpdateColorLabels();
}

// A target remains in the given zone whatever its hue, so the fields of the original need no
// reload.
void TbxCcmView::OnTargetRgbChanged()
{
    const int z = m_hsv->SetNodeFromSrgb(CurrentZone(), EditedSrgb(false), false);
    if (z < 0) {
        RefreshColorEdits();
        return;
    }
    ShowNode(m_hsv->GetNode(z, false), false, false, true);
    UpdateColorLabels();
}

// These fields are turned into linear RGB and so enter through SetNodeFromRgb, while the RGB
// fields hold sRGB values and use SetNodeFromSrgb. The HSV fields stay as typed.
void TbxCcmView::OnOriginalHsvChanged()
{
    TUNEBENCH::rgb linear{0, 0, 0};
    TUNEBENCH::LablHslhs2rgb(EditedHsv(true), &linear);
    const int z = m_hsv->SetNodeFromRgb(CurrentZone(), linear, true);
    if (z < 0) {
        RefreshColorEdits();
        return;
    }
    OnTargetColorChanged(m_hsv->GetNode(z, false));
    ShowNode(m_hsv->GetNode(z, true), true, true, false);
    UpdateColorLabels();
}

void TbxCcmView::OnTargetHsvChanged()
{
    TUNEBENCH::rgb linear{0, 0, 0};
    TUNEBENCH::LablHslhs2rgb(EditedHsv(false), &linear);
    const int z = m_hsv->SetNodeFromRgb(CurrentZone(), linear, false);
    if (z < 0) {
        RefreshColorEdits();
        return;
    }
    ShowNode(m_hsv->GetNode(z, false), false, true, false);
    UpdateColorLabels();
}

// SetCurrentZone emits no colour signals, so the fields are loaded by calling the colour slots
// directly. An index of -1, from an emptied combo box, is ignored.
void TbxCcmView::OnZoneIndexChanged(int index)
{
    if (index < 0)
        return;
    m_hsv->SetCurrentZone(index);
    OnOriginalColorChanged(m_hsv->GetNode(index, true));
    OnTargetColorChanged(m_hsv->GetNode(index, false));
}

// The picker has already changed its zone, so the combo box must follow without answering. Left
// connected, it would call SetCurrentZone again, and during SetNode it would load the fields from
// the node about to be replaced.
void TbxCcmView::OnHsvSelectIndexChanged(int index)
{
    disconnect(m_cbZone, SIGNAL(currentIndexChanged(int)), this, SLOT(OnZoneIndexChanged(int)));
    m_cbZone->setCurrentIndex(index);
    connect(m_cbZone, SIGNAL(currentIndexChanged(int)), this, SLOT(OnZoneIndexChanged(int)));
}

// Rectangles on the captured picture carry the number of the zone they gave a colour to, so the
// zone's rectangles go with its colours.
void TbxCcmView::OnReset()
{
    const int zone = CurrentZone();
    m_hsv->ResetZone(zone);
    m_srcRgb->RemoveZonesById(zone);
}

void TbxCcmView::OnResetAll()
{
    for (int zone = 0; zone < TbxCcmColors::ZONES; ++zone) {
        m_hsv->ResetZone(zone);
        m_srcRgb->RemoveZonesById(zone);
    }
}

void TbxCcmView::OnWeightTableChanged(QTableWidgetItem *item)
{
    if (!item)
        return;
    // A weight that is no number is refused: the cell shows the weight it had.
    double typed = 0.0;
    QString error;
    double v = LastWeight(*item);
    // Typed numbers are clamped to 0..16, so 20 becomes 16.0. The text keeps one decimal while the
    // role keeps the clamped number in full: 2.34 shows as 2.3, and ZoneWeight reads the text.
    if (TbxFiniteNumber::ReadDoubleIn(item->text(), -DBL_MAX, DBL_MAX, {QStringLiteral("Zone Weight")}, typed, error))
        v = std::min(std::max(typed, 0.0), WEIGHT_MAX);
    else
        Log(ORB_LOG_ERROR, error);
    // setText and setData can each emit itemChanged, which would enter this slot again.
    disconnect(m_weights, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(OnWeightTableChanged(QTableWidgetItem *)));
    item->setText(QString::asprintf("%.1f", v));
    item->setData(kWeightRole, v);
    connect(m_weights, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(OnWeightTableChanged(QTableWidgetItem *)));
}

// ---- The frame capture -----------------------------------------------------------------------

void TbxCcmView::InitCapture()
{
    TbxFrameCapture::Hooks hooks;
    hooks.bypass = [this](QString &error) { return SwitchGammaOff(error); };
    // The old picture goes when a capture starts, and with it the link from selections to colours.
    // ShowCapturedImage makes the connection again once there is a new picture.
    hooks.started = [this]() {
        disconnect(m_srcRgb, SIGNAL(ZoneSelectClutImg()), this, SLOT(OnSrcSelChanged()));
        m_srcRgb->SetImage(nullptr);
    };
    hooks.frame = [this](TbxYUVData::YUVHead &head, OrbBuffer<uchar> &luma, OrbBuffer<uchar> &chroma) {
        ShowCapturedImage(head, luma, chroma);
    };
    hooks.restore = [this]() { RestoreGamma(); };
    hooks.failed = [this](const QString &text) { LogCaptureFailure(text); };
    m_capture->SetHooks(hooks);
}

void TbxCcmView::LogCaptureFailure(const QString &text)
{
    Log(ORB_LOG_ERROR, CAPTURE_FAILED.arg(text));
}

// The gamma is loaded before the capture starts, and a failure there stops it: without the inverse
// curve the pixels of the frame could not be turned into linear colours.
void TbxCcmView::OnCaptrueImage()
{
    if (!m_gammaEnable || m_capture->IsCapturing())
        return;
    if (!Communicator::GetInstance()->CheckRunningAndWarn() || !LoadGamma())
        return;
    if (m_capture->Start() == TbxFrameCapture::NO_MODULE_GROUP)
        Log(ORB_LOG_ERROR, QStringLiteral("Can not find %1.").arg(TbxFrameCapture::ModuleGroupName()));
}

// Builds a curve from 0 to 1 out of the DRC strength or the gamma table, whichever is in use, and
// derives the inverse that OnSrcSelChanged needs. Values are divided by the last entry: if that is
// 4000, an entry of 1000 becomes 0.25. The group is read from the board first, and a failed wait
// ends the load.
bool TbxCcmView::LoadGamma()
{
    if (!CommProxy::getInstance()->IsCommReady() || !m_gammaTable || !m_drcColor)
        return false;
    std::array<double, GAMMA_SIZE> curve{};
    double top = 0;
    QString error;
    if (m_drcInUse) {
        m_drcGroup->ReadGroup(false);
        if (!TbxFrameCapture::WaitForGroup(*m_drcGroup, error)) {
            LogCaptureFailure(error);
            return false;
        }
        const quint8 strength = quint8(TbxWholeNumber::TruncWide(m_drcColor->GetValue(0)) & 0xFF);
        quint16 first[TUNEBENCH::GAMMA_NODE_NUM] = {};
        quint16 second[TUNEBENCH::GAMMA_NODE_NUM] = {};
        TUNEBENCH::DrcUpdateCspLut(strength, first, second);
        top = TUNEBENCH::GetGammaValue(GAMMA_SIZE - 1, second);
        for (int i = 0; i < GAMMA_SIZE; ++i)
            curve[i] = top > 0 ? TUNEBENCH::GetGammaValue(quint16(i), second) / top : 0;
    } else {
        m_gammaGroup->ReadGroup(false);
        if (!TbxFrameCapture::WaitForGroup(*m_gammaGroup, error)) {
            LogCaptureFailure(error);
            return false;
        }
        // Tested before the loop, which reads GAMMA_SIZE elements by index.
        if (m_gammaTable->GetElementCount() < quint32(GAMMA_SIZE)) {
            LogCaptureFailure(QStringLiteral("The gamma table holds %1 values instead of %2.")
                                  .arg(m_gammaTable->GetElementCount())
                                  .arg(GAMMA_SIZE));
            return false;
        }
        top = m_gammaTable->GetValue(GAMMA_SIZE - 1);
        for (int i = 0; i < GAMMA_SIZE; ++i)
            curve[i] = top > 0 ? m_gammaTable->GetValue(quint32(i)) / top : 0;
    }
    // Its last entry divides every other one.
    if (!(top > 0)) {
        LogCaptureFailure(QStringLiteral("The gamma curve ends at %1; it must end above 0.").arg(top));
        return false;
    }
    m_gamma = curve;
    TUNEBENCH::ClutCalGamma(m_gamma.data(), m_inverseGamma.data());
    Log(ORB_LOG_INFO, QStringLiteral("Successfully load gamma."));
    return true;
}

// Touches the gamma just when the DRC is in use, that is when the bypass bit is found and reads 0.
// Otherwise it reports success and leaves the board alone.
bool TbxCcmView::SwitchGammaOff(QString &error)
{
    m_gammaSwitched = false;
    TbxRegGroup *modules = TbxFrameCapture::ModuleGroup();
    TbxRegItem *drcBypass = modules ? modules->QueryItem(QStringLiteral("bit_bypass_drc")) : nullptr;
    if (m_drcColor)
        m_drcInUse = drcBypass && drcBypass->GetValue(0) == 0;
    if (!m_drcInUse)
        return true;
    m_savedGammaEnable = m_gammaEnable->GetValue(0) != 0;
    m_gammaEnable->SetValue(0, 0, false);
    // Set before the write is tried, so RestoreGamma puts the old setting back even if the write
    // or the wait fails.
    m_gammaSwitched = true;
    if (!m_gammaGroup->WriteGroup()) {
        error = Communicator::GetInstance()->GetLaseErrorMessage();
        return false;
    }
    return TbxFrameCapture::WaitForGroup(*m_gammaGroup, error);
}

// Clearing the flag first makes a second call do nothing, so the saved setting is written back
// once for a switch.
void TbxCcmView::RestoreGamma()
{
    if (!m_gammaSwitched)
        return;
    m_gammaSwitched = false;
    m_gammaEnable->SetValue(m_savedGammaEnable ? 1 : 0, 0, false);
    m_gammaGroup->WriteGroupWhenFree();
}

bool TbxCcmView::ShowCapturedImage(TbxYUVData::YUVHead &head, OrbBuffer<uchar> &luma, OrbBuffer<uchar> &chroma)
{
    m_head = head;
    // The viewer has to let go of the old picture before m_captured is replaced, which frees it.
    m_srcRgb->SetImage(nullptr);
    QString writeError;
    m_captured = PictureOfFrame(CAPTURE_FILE, m_head, luma, chroma, writeError);
    if (!m_captured) {
        Log(ORB_LOG_ERROR, QStringLiteral("Failed to create the captured image."));
        if (!writeError.isEmpty())
            Log(ORB_LOG_ERROR, writeError);
        return false;
    }
    m_srcRgb->SetImage(m_captured.get());
    m_srcRgb->fitToWidget = true;
    // UniqueConnection keeps one connection even if two frames arrive without a start between
    // them; a second one would take a selection twice.
    connect(m_srcRgb, SIGNAL(ZoneSelectClutImg()), this, SLOT(OnSrcSelChanged()), Qt::UniqueConnection);
    return true;
}

// The mean colour of the rectangle is still gamma-encoded; the picker linearises it and chooses
// the zone by hue. If the colour is refused, its rectangle is removed again.
void TbxCcmView::OnSrcSelChanged()
{
    const QRect rect = m_srcRgb->selectionRect;
    if (!m_captured || rect.isEmpty())
        return;
    const TUNEBENCH::rgb colour = MeanColorOfRect(*m_captured, rect);
    const int zone = m_hsv->SetNodeFromImageColor(colour, m_inverseGamma.data(), true);
    if (zone < 0) {
        m_srcRgb->RemoveZone(rect);
        return;
    }
    // Older rectangles of the zone go before the new one gets its number; the other way round the
    // new one would be removed as well.
    m_srcRgb->RemoveZonesById(zone);
    m_srcRgb->SetZoneId(rect, zone);
    // The picker reports just the zone for a colour set from outside, so both sets of fields are
    // loaded here.
    OnTargetColorChanged(m_hsv->GetNode(zone, false));
    OnOriginalColorChanged(m_hsv->GetNode(zone, true));
}

// ---- The calibration -------------------------------------------------------------------------

double TbxCcmView::ZoneWeight(int zone) const
{
    // Zones fill the table row by row: zone 5 is row 1, column 1. A text that is no number counts
    // as the last accepted weight, and a missing cell as 0.
    const QTableWidgetItem *cell = m_weights->item(zone / ZONE_WEIGHT_COLUMNS, zone % ZONE_WEIGHT_COLUMNS);
    return cell ? NumberOf(cell->text(), LastWeight(*cell)) : 0.0;
}

void TbxCcmView::FillCcmUserData(ccm_user_data &data) const
{
    data = ccm_user_data{};
    data.color_space = "sRGB";
    data.auto_gain = 0;
    // Both gamma tables are straight lines from 0 to 1, because the patches and the targets are
    // handed over already linear.
    for (int i = 0; i < CCM_GAMMA_LEN; ++i) {
        data.isp_gamma_file[i] = i / double(CCM_GAMMA_LEN - 1);
        data.display_gamma_file[i] = i / double(CCM_GAMMA_LEN - 1);
    }
    // The targets serve as the Lab references, in the same zone order as the patches in
    // FillCcmPatches. Entries beyond the zones keep the zeros of the initialisation.
    for (int zone = 0; zone < ZONES; ++zone) {
        const TUNEBENCH::rgb target = m_hsv->GetNode(zone, false).linear;
        TUNEBENCH::Rgb2labByTool(target, &data.lab_ref[zone][0], &data.lab_ref[zone][1], &data.lab_ref[zone][2]);
        data.color_patch_weights[zone] = ZoneWeight(zone);
    }
    data.color_error_criterion = m_cbErrorCriterion->currentIndex() == 1 ? "CIE76" : "CIE2000";
    data.color_error_metric = m_cbErrorMatrix->currentIndex() == 1 ? "dEab" : "dCab";
    data.auto_wb_gain = 0;
    data.user_wb[0] = 256.0;
    data.user_wb[1] = 256.0;
    data.user_gamma = 0;
}

// Linear originals go out on a scale of 0 to 255: 0.5 becomes 127.5. A channel at or near 0, or
// below it, becomes 0.001, so a zone's patch differs from the unused ones, which stay exactly 0.
void TbxCcmView::FillCcmPatches(double (&patches)[CCM_PATCH_NUM][3]) const
{
    for (auto &patch : patches)
        patch[0] = patch[1] = patch[2] = 0;
    for (int zone = 0; zone < ZONES; ++zone) {
        const TUNEBENCH::rgb original = m_hsv->GetNode(zone, true).linear;
        const double channels[3] = {original.r, original.g, original.b};
        for (int c = 0; c < 3; ++c) {
            const double value = channels[c] * 255;
            patches[zone][c] = value < DARKEST_PATCH ? DARK_PATCH : value;
        }
    }
}

// The library and the CT are checked before any input is gathered. The board is written just when
// the calculation succeeds and its matrix passes the test in ApplyCalibratedCcm.
void TbxCcmView::OnCalibrate()
{
    CCMCalibrate *bridge = CCMCalibrate::GetInstance();
    if (!bridge->CheckCCMFunc()) {
        Log(ORB_LOG_ERROR, QStringLiteral("CCM calibrate error, ") + bridge->GetErrorInfo());
        return;
    }
    if (!CheckColorTempSelected())
        return;
    double patches[CCM_PATCH_NUM][3];
    FillCcmPatches(patches);
    ccm_user_data data;
    FillCcmUserData(data);
    ccm_user_res result{};
    const int r = bridge->calc_ccm(&patches[0][0], &data, &result);
    if (r != 0) {
        Log(ORB_LOG_ERROR, QStringLiteral("calc_ccm error %1\n").arg(r));
        return;
    }
    if (ApplyCalibratedCcm(result.ccm, result.hue, result.saturation))
        ApplyManualCcm();
}

bool TbxCcmView::ApplyCalibratedCcm(const double (&matrix)[3][3], double first, double second)
{
    // The library leaves the output as it was when it refuses: NaN fails the check below.
    Matrix adjusted;
    adjusted.fill(std::numeric_limits<double>::quiet_NaN());
    CCMCalibrate::GetInstance()->manual_adjust_in(&matrix[0][0], adjusted.data(), first, second);
    // The result is applied on top of the CT's own matrix and not of m_manual, so calibrating
    // again does not stack corrections.
    const Matrix product = Multiply(adjusted, m_ctValues);
    for (double v : product) {
        // DoubleToU16 stores 15 bits of magnitude in 1/256.
        if (!std::isfinite(v) || std::fabs(v) >= 127) {
            Log(ORB_LOG_ERROR, QStringLiteral("The colour-matrix library returned no usable matrix."));
            return false;
        }
    }
    qint16 out[MATRIX_SIZE] = {};
    TUNEBENCH::DoubleToU16(product.data(), out, 3);
    for (int i = 0; i < MATRIX_SIZE; ++i)
        m_manual[i] = quint16(out[i]);
    return true;
}
