/*
 * Lets a user bend colours on a hue-saturation map and turns the result into a CLUT for the board.
 * Changes come from zone colour pairs, from a single map point or from the delta tables, and all
 * of them end up in the HSV table held by m_hsv. ComputeClutTable() then derives the CLUT and
 * ApplyClutOnline() sends it. Zone originals can be measured on a captured frame, with the board's
 * gamma curve and its inverse converting between RGB codes and linear colour. SetRegPage()
 * supplies the gamma group that InitConnections() reads from, so it has to come first for the
 * board's curve to load there.
 */
#include "paramviews/TbxClutView.h"

#include "curves/TunerInputViewer.h"
#include "regview/TbxRWPanelHost.h"
#include "paramviews/TbxCLutHsvView.h"
#include "paramviews/TbxCcmColors.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "toolkit/CIEColor.h"
#include "toolkit/GammaUtils.h"
#include "toolkit/HsvUtils.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxDoubleSpinBox.h"
#include "widgets/TbxSpinBox.h"
#include "util/TbxFiniteNumber.h"

#include <climits>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const QString CAPTURE_FAILED = QStringLiteral("Failed to capture YUV file: %1");
const QString CAPTURE_FILE = QStringLiteral("clut_input.bmp");
const QString SHOW_TABLE = QStringLiteral("Show Table");
const QString HIDE_TABLE = QStringLiteral("Hide Table");
const QString ERROR_TITLE = QStringLiteral("Error");
constexpr int PICTURE_SIDE = 2048;
constexpr int MAP_SIDE = 640;
constexpr int ICON_WIDTH = 50;
constexpr int ICON_HEIGHT = 18;
constexpr double HUE_MAX = 360;
constexpr double DELTA_HUE_MAX = 180;
constexpr double DELTA_SAT_MAX = 1.17;
const char *const CHANNELS = "RGB";
const char *const HSV_NAMES = "HSV";

template <typename Widget>
Widget *Named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QPushButton *Button(const char *name, const char *text)
{
    return Named(new QPushButton(QLatin1String(text)), QLatin1String(name));
}

// A text read as a number; 0 when it is none.
double NumberOf(const QString &text)
{
    double v = 0.0;
    return TbxFiniteNumber::ReadDouble(text.trimmed(), v) == TbxFiniteNumber::NUMBER ? v : 0.0;
}

// Splits "group.item" at its first dot; false without a dot or with an empty part.
bool SplitItemPath(const QString &text, QString &group, QString &item)
{
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    group = text.left(dot);
    // The rest may hold further dots: "a.b.c" gives the group "a" and the item "b.c".
    item = text.mid(dot + 1);
    return !group.isEmpty() && !item.isEmpty();
}

} // namespace

TbxClutView::TbxClutView(QWidget *parent)
    : TbxSpecialView(parent)
{
    for (int i = 0; i < TbxClutZone::ZONES; ++i)
        m_zoneNames << QStringLiteral("Zone%1").arg(i);
    // Identity curves until the board's curve is read.
    for (int i = 0; i < GAMMA_SIZE; ++i)
        m_gamma[i] = i / double(GAMMA_SIZE - 1);
    // The inverse is derived at once, so Decode() has a usable curve even if no board is ever
    // connected.
    TUNEBENCH::ClutCalGamma(m_gamma.data(), m_inverseGamma.data());
    BuildForm();
    // The view filters its own events; eventFilter() explains which keys it takes.
    installEventFilter(this);
}

TbxClutView::~TbxClutView()
{
    // A capture still with the link is disconnected and goes once the link is done with it.
    m_capture.reset();
    // The viewers hold plain pointers to images owned by m_picture and m_captured. These members
    // are destroyed before the QWidget base deletes the child viewers, so the pointers have to be
    // cleared here.
    m_hsv->SetImage(nullptr, false);
    m_srcRgb->SetImage(nullptr);
}

// ---- Form -------------------------------------------------------------------------------------

void TbxClutView::BuildForm()
{
    setObjectName(QStringLiteral("TbxClutView"));
    setWindowTitle(QStringLiteral("Form"));
    setFont(QFont(QStringLiteral("Arial")));

    auto *outer = new QHBoxLayout(this);
    auto *pictures = new QVBoxLayout;
    m_hsv = Named(new TbxCLutHsvView, QStringLiteral("hsv"));
    m_hsv->setFixedSize(MAP_SIDE, MAP_SIDE);
    pictures->addWidget(m_hsv);
    m_srcRgb = Named(new TunerInputViewer, QStringLiteral("srcRgb"));
    m_srcRgb->setFixedSize(MAP_SIDE, MAP_SIDE * 3 / 4);
    pictures->addWidget(m_srcRgb);
    outer->addLayout(pictures);

    auto *controls = new QVBoxLayout;
    m_groupCtrl = Named(new QGroupBox(QStringLiteral("Control")), QStringLiteral("groupCtrl"));
    auto *buttons = new QGridLayout(m_groupCtrl);
    // The object names matter beyond styling: ConnectControls() looks the buttons up by them, so a
    // name changed here has to change there too.
    const char *const names[][2] = {{"btnCap", "Cap Image Online"},      {"btnImport", "Import HSV"},
                                    {"btnExport", "Export HSV"},         {"btnResetHSV", "Reset HSV"},
                                    {"btnResetAll", "Reset Select Zone"}, {"btnLoad", "Reload Gamma"},
                                    {"btnImportLut", "Import Clut Lut"}, {"btnExportLut", "Export Clut Lut"}};
    for (int i = 0; i < 8; ++i)
        buttons->addWidget(Button(names[i][0], names[i][1]), i / 2, i % 2);
    controls->addWidget(m_groupCtrl);
    controls->addWidget(BuildZoneControls());
    controls->addWidget(BuildSingleControls());
    controls->addStretch();
    outer->addLayout(controls);
    outer->addWidget(BuildTablePanel());
}

QWidget *TbxClutView::BuildZoneControls()
{
    m_groupSets = Named(new QGroupBox, QStringLiteral("groupSets"));
    auto *grid = new QGridLayout(m_groupSets);
    m_cbZone = Named(new QComboBox, QStringLiteral("cbZone"));
    m_cbZone->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView::item { min-height: 22px;}"));
    grid->addWidget(m_cbZone, 0, 0, 1, 2);
    m_colorOri = Named(new QLabel, QStringLiteral("colorOri"));
    m_colorTar = Named(new QLabel, QStringLiteral("colorTar"));
    for (QLabel *swatch : {m_colorOri, m_colorTar}) {
        swatch->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0);"));
        swatch->setMinimumSize(40, 20);
    }
    grid->addWidget(m_colorOri, 0, 2);
    grid->addWidget(m_colorTar, 0, 4);
    const char *const sides[2] = {"O", "T"};
    const char *const rgbCaptions[2] = {"Original RGB", "Target RGB"};
    const char *const hueCaptions[2] = {"Original Hue", "Target Hue"};
    for (int t = 0; t < 2; ++t) {
        // The original colour takes rows 1 and 2 and the target rows 3 and 4, RGB above HSV, which
        // leaves row 5 for the exponents and row 6 for the buttons.
        const int row = 1 + 2 * t;
        grid->addWidget(new QLabel(QLatin1String(rgbCaptions[t])), row, 0);
        for (int c = 0; c < 3; ++c) {
            // The side and channel letters are joined into names such as "edOR" for the original
            // red and, in the HSV row below, "edTV" for the target V.
            m_rgbEdits[t][c] = Named(new TbxSpinBox, QStringLiteral("ed%1%2").arg(QLatin1String(sides[t])).arg(QLatin1Char(CHANNELS[c])));
            grid->addWidget(m_rgbEdits[t][c], row, 1 + c);
        }
        grid->addWidget(new QLabel(QLatin1String(hueCaptions[t])), row + 1, 0);
        for (int c = 0; c < 3; ++c) {
            m_hsvEdits[t][c] = Named(new TbxDoubleSpinBox, QStringLiteral("ed%1%2").arg(QLatin1String(sides[t])).arg(QLatin1Char(HSV_NAMES[c])));
            grid->addWidget(m_hsvEdits[t][c], row + 1, 1 + c);
        }
    }
    const char *const expNames[3] = {"edHExp", "edSExp", "edBExp"};
    const char *const expCaptions[3] = {"Hue Exp :", "Sat Exp :", "Bright Exp:"};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QLatin1String(expCaptions[i])), 5, 2 * i);
        m_expEdits[i] = Named(new TbxSpinBox, QLatin1String(expNames[i]));
        grid->addWidget(m_expEdits[i], 5, 2 * i + 1);
    }
    grid->addWidget(Button("btnReset", "Reset"), 6, 0);
    grid->addWidget(Button("btnUse", "Use"), 6, 1);
    return m_groupSets;
}

QWidget *TbxClutView::BuildSingleControls()
{
    m_groupSingle = Named(new QGroupBox, QStringLiteral("groupSingle"));
    auto *grid = new QGridLayout(m_groupSingle);
    const char *const labels[3] = {"lbOH", "lbOS", "lbOV"};
    const char *const edits[3] = {"edTHS", "edTSS", "edTVS"};
    const char *const captions[3] = {"Hue:", "Sat:", "DeltaV:"};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QLatin1String(captions[i])), i, 0);
        m_pointLabels[i] = Named(new QLabel(QStringLiteral("0.0")), QLatin1String(labels[i]));
        grid->addWidget(m_pointLabels[i], i, 1);
        grid->addWidget(new QLabel(QStringLiteral("->")), i, 2);
        m_singleEdits[i] = Named(new TbxDoubleSpinBox, QLatin1String(edits[i]));
        grid->addWidget(m_singleEdits[i], i, 3);
    }
    m_cbSingle = Named(new QCheckBox(QStringLiteral("Single Move")), QStringLiteral("cbSingle"));
    grid->addWidget(m_cbSingle, 3, 0, 1, 2);
    grid->addWidget(Button("btnApp", "Apply"), 3, 3);
    m_btnShowTable = Button("btnDisPlayAll", "Show Table");
    grid->addWidget(m_btnShowTable, 4, 0, 1, 4);
    return m_groupSingle;
}

QWidget *TbxClutView::BuildTablePanel()
{
    m_widTable = Named(new QWidget, QStringLiteral("widTable"));
    // The panel starts closed, with a width of 0 and a fixed height. OnShowTable() later reads
    // that height back as the width to open to.
    m_widTable->setMinimumSize(0, TABLE_PANEL_SIDE);
    m_widTable->setMaximumSize(0, TABLE_PANEL_SIDE);
    auto *layout = new QVBoxLayout(m_widTable);
    m_tabWidget = Named(new QTabWidget, QStringLiteral("tabWidget"));
    QStringList columns;
    // The headers are data as well as captions: RefreshDeltaTables() parses them back into the
    // nominal saturation of each column. They are rounded to whole percent, so a parsed value can
    // differ from the exact one by up to 0.005.
    for (int c = 0; c < DELTA_COLUMNS; ++c)
        columns << QString::number(std::lround(100 * TbxCLutHsvView::SATURATION_MAX * c / (DELTA_COLUMNS - 1)));
    QStringList rows;
    // Rows are 15 degrees of hue apart, so row 3 reads "45"; RefreshDeltaTables() uses this text
    // as the nominal hue of the row.
    for (int r = 0; r < DELTA_ROWS; ++r)
        rows << QString::number(15 * r);
    const char *const pages[2] = {"tab", "tab_2"};
    const char *const titles[2] = {"Delta Hue", "Delta Sat"};
    const char *const tables[2] = {"tableDelH", "tableDelS"};
    QTableWidget **targets[2] = {&m_tableDelH, &m_tableDelS};
    for (int t = 0; t < 2; ++t) {
        auto *page = Named(new QWidget, QLatin1String(pages[t]));
        auto *pageLayout = new QVBoxLayout(page);
        QTableWidget *table = Named(new QTableWidget(DELTA_ROWS, DELTA_COLUMNS), QLatin1String(tables[t]));
        table->setHorizontalHeaderLabels(columns);
        table->setVerticalHeaderLabels(rows);
        pageLayout->addWidget(table);
        m_tabWidget->addTab(page, QLatin1String(titles[t]));
        *targets[t] = table;
    }
    m_tabWidget->setCurrentIndex(0);
    layout->addWidget(m_tabWidget);
    return m_widTable;
}

// ---- Binding and set-up -----------------------------------------------------------------------

bool TbxClutView::SetRegPage(TbxRegPage *page)
{
    // The page is kept even when the binding fails below. A false result can also leave the gamma
    // group bound without a CLUT item; m_version is set only once everything else has been found.
    m_page = page;
    if (!page)
        return false;
    const QString gamma = page->QueryParameter(QStringLiteral("Gamma"));
    const QString result = page->QueryParameter(QStringLiteral("Result"));
    const QString version = page->QueryParameter(QStringLiteral("AlgPrint"));
    if (gamma.isEmpty() || result.isEmpty() || version.isEmpty())
        return false;
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    QString group;
    QString item;
    if (!SplitItemPath(gamma, group, item) || !(m_gammaGroup = manager->QueryGroup(group)))
        return false;
    // Only the name is stored and its existence is not checked here; ReloadGamma() looks the item
    // up after each read of the group. The CLUT item below, in contrast, has to exist for the
    // binding to succeed.
    m_gammaItemName = item;
    TbxRegGroup *clutGroup = nullptr;
    if (!SplitItemPath(result, group, item) || !(clutGroup = manager->QueryGroup(group)))
        return false;
    m_clutItem = clutGroup->QueryItem(item);
    if (!m_clutItem)
        return false;
    m_version = version;
    return true;
}

void TbxClutView::SetTabIndex(int index)
{
    m_tabIndex = index;
}

void TbxClutView::ScrollTo(int, int) {}

// Swallows Return and Enter once they reach the view. Qt's spin boxes and line edits finish their
// editing on these keys and then pass them on to the parent, so without this the key would travel
// further up to the window around the view. The edit itself has been completed by then.
bool TbxClutView::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QObject::eventFilter(object, event);
}

// The order of the steps counts. Ranges come before values, the combo box needs its items before
// ResetZones() can give them icons, the capture has to exist before InitCapture() sets its hooks,
// and InitPicture() sets up the HSV table that BuildDeltaTables() reads. Controls are connected
// after that, so the set-up does not run through their slots.
void TbxClutView::InitConnections()
{
    SetControlRanges();
    m_cbZone->setView(new QListView(m_cbZone));
    {
        // Adding the first item moves the current index from -1 to 0; the blocker keeps that
        // change from being signalled.
        const QSignalBlocker block(m_cbZone);
        m_cbZone->addItems(m_zoneNames);
    }
    ResetZones();
    m_capture = std::make_unique<TbxFrameCapture>(this);
    InitCapture();
    InitPicture();
    BuildDeltaTables();
    ConnectControls();
    if (CommProxy::getInstance()->IsCommReady())
        ReloadGamma();
    // The map back on the grid; the CLUT item is left as the board holds it.
    m_hsv->InitHsvTable(HUE_COUNT);
    // Brings the CLUT in line with the fresh map, so an export made before any edit does not
    // depend on an earlier state.
    ComputeClutTable();
}

void TbxClutView::SetControlRanges()
{
    for (int t = 0; t < 2; ++t) {
        for (int c = 0; c < 3; ++c)
            m_rgbEdits[t][c]->MSetRange(0, 255);
        m_hsvEdits[t][0]->MSetRange(0, HUE_MAX);
        m_hsvEdits[t][0]->setSingleStep(0.5);
        for (int c = 1; c < 3; ++c) {
            m_hsvEdits[t][c]->MSetRange(0, 1);
            m_hsvEdits[t][c]->setSingleStep(0.01);
        }
    }
    const int expMax[3] = {6, 10, 8};
    const int expStart[3] = {1, 8, 4};
    // The range is set before the start value, so the value is not judged against the spin box's
    // default limits.
    for (int i = 0; i < 3; ++i) {
        m_expEdits[i]->MSetRange(0, expMax[i]);
        m_expEdits[i]->MSetValue(expStart[i]);
    }
    m_singleEdits[0]->MSetRange(0, HUE_MAX);
    m_singleEdits[0]->setSingleStep(0.5);
    m_singleEdits[1]->MSetRange(0, 1);
    m_singleEdits[1]->setSingleStep(0.01);
    // The third field is an offset of V and not a value of it, hence the range on both sides of
    // zero.
    m_singleEdits[2]->MSetRange(-0.5, 0.5);
    m_singleEdits[2]->setSingleStep(0.01);
    for (QLabel *label : m_pointLabels)
        label->setText(QStringLiteral("0.0"));
}

void TbxClutView::ResetZones()
{
    for (int i = 0; i < TbxClutZone::ZONES; ++i) {
        SetZoneIcon(i, QColor(0, 0, 0));
        m_hsv->zones[size_t(i)].Reset();
    }
}

// Creates the background picture of the map and loads it. If either step fails, m_picture stays
// null and the map is given no image, but its HSV table is still set up, so the calculations do
// not depend on the picture.
void TbxClutView::InitPicture()
{
    const QString path = TbxCcmColors::CreateHsvBitmap(QStringLiteral("hsv.bmp"), PICTURE_SIDE, TbxCcmColors::TRUNCATE);
    m_picture.reset();
    if (!path.isEmpty()) {
        auto picture = std::make_unique<QImage>();
        if (picture->load(path, "bmp"))
            m_picture = std::move(picture);
    }
    m_hsv->SetImage(m_picture.get(), true);
    m_hsv->SetScaleMode(ImageViewer::SCALE_MODE_FIXED);
    m_hsv->InitHsvTable(HUE_COUNT);
}

void TbxClutView::ConnectControls()
{
    // The string-based connections are resolved at run time: a misspelt button or slot name
    // compiles and shows up as a Qt warning and a button that does nothing.
    auto released = [this](const char *button, const char *slot) {
        connect(findChild<QPushButton *>(QLatin1String(button)), SIGNAL(released()), this, slot);
    };
    released("btnCap", SLOT(OnCapYuvStart()));
    released("btnResetAll", SLOT(OnResetAllSelect()));
    released("btnImport", SLOT(OnImportHsvFile()));
    released("btnExport", SLOT(OnExportHsvFile()));
    released("btnImportLut", SLOT(OnImportClutFile()));
    released("btnExportLut", SLOT(OnExportClutFile()));
    released("btnLoad", SLOT(OnReloadGamma()));
    QPushButton *resetHsv = findChild<QPushButton *>(QStringLiteral("btnResetHSV"));
    // Qt calls slots in the order of their connection, so the map is reset first and this view's
    // point fields are cleared after it.
    connect(resetHsv, SIGNAL(released()), m_hsv, SLOT(OnReSetHSV()));
    connect(resetHsv, SIGNAL(released()), this, SLOT(OnReSetHSV()));
    connect(m_srcRgb, SIGNAL(ZoneSelectClutImg()), this, SLOT(OnSrcSelChanged()));
    connect(m_hsv, SIGNAL(SignPointSelect(double, double, double)), this, SLOT(OnPtSelect(double, double, double)));
    connect(m_hsv, SIGNAL(SignPointMoving(double, double, double)), this, SLOT(OnPtMoving(double, double, double)));
    connect(m_hsv, SIGNAL(SignFresh()), this, SLOT(OnApplyToBoard()));
    connect(m_cbZone, SIGNAL(currentIndexChanged(int)), this, SLOT(OnZoneSelect(int)));
    released("btnReset", SLOT(OnResetOneSet()));
    released("btnUse", SLOT(OnUseSets()));
    const char *const rgbSlots[2][3] = {{SLOT(OnValueChangedOR()), SLOT(OnValueChangedOG()), SLOT(OnValueChangedOB())},
                                        {SLOT(OnValueChangedTR()), SLOT(OnValueChangedTG()), SLOT(OnValueChangedTB())}};
    const char *const hsvSlots[2][3] = {{SLOT(OnValueChangedOH()), SLOT(OnValueChangedOS()), SLOT(OnValueChangedOV())},
                                        {SLOT(OnValueChangedTH()), SLOT(OnValueChangedTS()), SLOT(OnValueChangedTV())}};
    for (int t = 0; t < 2; ++t) {
        for (int c = 0; c < 3; ++c) {
            connect(m_rgbEdits[t][c], SIGNAL(editingFinished()), this, rgbSlots[t][c]);
            connect(m_hsvEdits[t][c], SIGNAL(editingFinished()), this, hsvSlots[t][c]);
        }
    }
    connect(m_cbSingle, SIGNAL(stateChanged(int)), this, SLOT(OnUseSingle(int)));
    released("btnDisPlayAll", SLOT(OnShowTable()));
    connect(m_singleEdits[0], SIGNAL(editingFinished()), this, SLOT(OnSingleValueaHChnged()));
    connect(m_singleEdits[1], SIGNAL(editingFinished()), this, SLOT(OnSingleValueaSChnged()));
    connect(m_singleEdits[2], SIGNAL(editingFinished()), this, SLOT(OnSingleValueaVdeltaChnged()));
    released("btnApp", SLOT(OnApplySingleToBoard()));
}

// ---- Gamma and colours ------------------------------------------------------------------------

bool TbxClutView::ReloadGamma()
{
    // Reads the gamma group from the board and waits for the answer. The curves are written only
    // after the last check has passed, so a false result leaves the previous pair in use, at first
    // the identity curves. Both curves are replaced together, because Encode() and Decode() have
    // to stay inverse to each other.
    if (!m_gammaGroup || !CommProxy::getInstance()->IsCommReady())
        return false;
    m_gammaGroup->ReadGroup(false);
    QString error;
    if (!TbxFrameCapture::WaitForGroup(*m_gammaGroup, error))
        return false;
    const TbxRegItem *item = m_gammaGroup->QueryItem(m_gammaItemName);
    if (!item || item->GetElementCount() < quint32(GAMMA_SIZE))
        return false;
    // Its last entry divides every other one.
    const double top = item->GetValue(GAMMA_SIZE - 1);
    // Written as a negation so that a NaN is refused together with zero and negative values.
    if (!(top > 0))
        return false;
    // Scales the curve to end at 1: with a top of 4000, an entry of 1000 becomes 0.25.
    for (int i = 0; i < GAMMA_SIZE; ++i)
        m_gamma[size_t(i)] = item->GetValue(quint32(i)) / top;
    TUNEBENCH::ClutCalGamma(m_gamma.data(), m_inverseGamma.data());
    return true;
}

void TbxClutView::OnReloadGamma()
{
    ReloadGamma();
}

// Converts a linear channel to an 8-bit code through the gamma curve. The fraction is cut and not
// rounded, so a curve result of 0.5 gives 127.5 and then 127. The clamp catches colours outside
// the displayable range.
int TbxClutView::Encode(double linear) const
{
    const double v = TUNEBENCH::GammaProcess(linear, m_gamma.data()) * 255;
    return std::min(std::max(int(v), 0), 255);
}

// The way back from a code of 0 to 255 to a linear value. A colour sent through Decode() and
// Encode() can come back one code lower, because Encode() cuts fractions.
double TbxClutView::Decode(double value) const
{
    return TUNEBENCH::GammaProcess(value / 255, m_inverseGamma.data());
}

int TbxClutView::CurrentZone() const
{
    // Without a selection Qt reports -1; zone 0 stands in, so the result can index the zones
    // directly.
    return std::max(m_cbZone->currentIndex(), 0);
}

// Derives the RGB fields of one side from its HSV fields. While m_updating is set, the value slots
// return at once, which keeps the two directions from triggering each other. The zone is stored
// after both field groups agree, and the marker is drawn last because it shows what was stored.
void TbxClutView::UpdateRgbFromHsv(bool target)
{
    const int t = target ? 1 : 0;
    m_updating = true;
    const TUNEBENCH::hsv colour{m_hsvEdits[t][0]->value(), m_hsvEdits[t][1]->value(), m_hsvEdits[t][2]->value()};
    TUNEBENCH::rgb linear{0, 0, 0};
    TUNEBENCH::LablHslhs2rgb(colour, &linear);
    m_rgbEdits[t][0]->MSetValue(Encode(linear.r));
    m_rgbEdits[t][1]->MSetValue(Encode(linear.g));
    m_rgbEdits[t][2]->MSetValue(Encode(linear.b));
    UpdateColorSwatches();
    m_updating = false;
    StoreZone(CurrentZone());
    m_hsv->ShowZoneMarker(CurrentZone());
}

// The counterpart of UpdateRgbFromHsv(), with the same guard and the same order. The codes are
// decoded to linear light first, since the HSV conversion works on linear values while the fields
// hold gamma-encoded ones.
void TbxClutView::UpdateHsvFromRgb(bool target)
{
    const int t = target ? 1 : 0;
    m_updating = true;
    const TUNEBENCH::rgb linear{Decode(m_rgbEdits[t][0]->value()), Decode(m_rgbEdits[t][1]->value()),
                                Decode(m_rgbEdits[t][2]->value())};
    TUNEBENCH::hsv colour{0, 0, 0};
    TUNEBENCH::Rgb2hsv(linear, &colour);
    m_hsvEdits[t][0]->MSetValue(colour.h);
    m_hsvEdits[t][1]->MSetValue(colour.s);
    m_hsvEdits[t][2]->MSetValue(colour.v);
    UpdateColorSwatches();
    m_updating = false;
    StoreZone(CurrentZone());
    m_hsv->ShowZoneMarker(CurrentZone());
}

void TbxClutView::UpdateColorSwatches()
{
    const QString sheet = QStringLiteral("background-color: rgb(%1, %2, %3);");
    m_colorTar->setStyleSheet(
        sheet.arg(m_rgbEdits[1][0]->value()).arg(m_rgbEdits[1][1]->value()).arg(m_rgbEdits[1][2]->value()));
    m_colorOri->setStyleSheet(
        sheet.arg(m_rgbEdits[0][0]->value()).arg(m_rgbEdits[0][1]->value()).arg(m_rgbEdits[0][2]->value()));
}

// One channel is enough to start the conversion, but all three are read again, because hue,
// saturation and value each depend on the whole colour. The same holds for HsvSlot() in the other
// direction.
void TbxClutView::RgbSlot(bool target)
{
    if (!m_updating)
        UpdateHsvFromRgb(target);
}

void TbxClutView::HsvSlot(bool target)
{
    if (!m_updating)
        UpdateRgbFromHsv(target);
}

void TbxClutView::OnValueChangedOR() { RgbSlot(false); }
void TbxClutView::OnValueChangedOG() { RgbSlot(false); }
void TbxClutView::OnValueChangedOB() { RgbSlot(false); }
void TbxClutView::OnValueChangedTR() { RgbSlot(true); }
void TbxClutView::OnValueChangedTG() { RgbSlot(true); }
void TbxClutView::OnValueChangedTB() { RgbSlot(true); }
void TbxClutView::OnValueChangedOH() { HsvSlot(false); }
void TbxClutView::OnValueChangedOS() { HsvSlot(false); }
void TbxClutView::OnValueChangedOV() { HsvSlot(false); }
void TbxClutView::OnValueChangedTH() { HsvSlot(true); }
void TbxClutView::OnValueChangedTS() { HsvSlot(true); }
void TbxClutView::OnValueChangedTV() { HsvSlot(true); }

// ---- Zones ------------------------------------------------------------------------------------

QColor TbxClutView::ZoneColour(const std::array<double, 3> &rgb)
{
    // Channels are cut to whole codes before the test, so 255.9 still passes as 255 while 256
    // gives an invalid colour.
    const int r = int(rgb[0]), g = int(rgb[1]), b = int(rgb[2]);
    auto inRange = [](int v) { return v >= 0 && v <= 255; };
    return inRange(r) && inRange(g) && inRange(b) ? QColor(r, g, b) : QColor();
}

void TbxClutView::StoreZone(int zone)
{
    if (zone < 0 || zone >= TbxClutZone::ZONES)
        return;
    TbxClutZone &z = m_hsv->zones[size_t(zone)];
    for (int c = 0; c < 3; ++c) {
        z.origRgb[size_t(c)] = m_rgbEdits[0][c]->value();
        z.targetRgb[size_t(c)] = m_rgbEdits[1][c]->value();
        z.origHsv[size_t(c)] = m_hsvEdits[0][c]->value();
        z.targetHsv[size_t(c)] = m_hsvEdits[1][c]->value();
    }
    z.hueExp = m_expEdits[0]->value();
    z.satExp = m_expEdits[1]->value();
    z.briExp = m_expEdits[2]->value();
    SetZoneIcon(zone, ZoneColour(z.origRgb));
}

void TbxClutView::SetZoneIcon(int zone, const QColor &colour)
{
    // Checked against the items in the combo box, so icons set before the zone names are added are
    // ignored.
    if (zone < 0 || zone >= m_cbZone->count())
        return;
    QPixmap pixmap(ICON_WIDTH, ICON_HEIGHT);
    pixmap.fill(colour);
    m_cbZone->setItemIcon(zone, QIcon(pixmap));
    m_cbZone->setIconSize(QSize(ICON_WIDTH, ICON_HEIGHT));
}

// Loads a zone into the form. The RGB codes and exponents come from the zone, while the HSV fields
// are derived again from the codes, so a finely typed hue can shift slightly when its zone is
// selected again.
void TbxClutView::OnZoneSelect(int zone)
{
    if (zone < 0 || zone >= TbxClutZone::ZONES)
        return;
    // A copy, because the update calls below write to the zones while the form is being filled.
    const TbxClutZone copy = m_hsv->zones[size_t(zone)];
    m_updating = true;
    for (int c = 0; c < 3; ++c) {
        m_rgbEdits[0][c]->MSetValue(int(copy.origRgb[size_t(c)]));
        m_rgbEdits[1][c]->MSetValue(int(copy.targetRgb[size_t(c)]));
    }
    m_expEdits[0]->MSetValue(copy.hueExp);
    m_expEdits[1]->MSetValue(copy.satExp);
    m_expEdits[2]->MSetValue(copy.briExp);
    m_srcRgb->currentZoneId = zone;
    m_updating = false;
    // The first call stores the new original colour beside the target HSV of the zone shown
    // before; the second call replaces that target. Both are needed before the stored zone is
    // consistent.
    UpdateHsvFromRgb(false);
    UpdateHsvFromRgb(true);
    StoreZone(zone);
    m_hsv->ShowZoneMarker(zone);
}

void TbxClutView::OnSrcSelChanged()
{
    const int zone = CurrentZone();
    // The colours measured next are decoded with the curve the board uses now. If the read fails,
    // the previous curve serves and the measurement goes on.
    if (CommProxy::getInstance()->IsCommReady())
        ReloadGamma();
    if (!m_captured)
        return;
    const QRect rect = m_srcRgb->selectionRect;
    // In this format each pixel is one QRgb, which the cast of the scan lines below relies on.
    const QImage picture = m_captured->convertToFormat(QImage::Format_RGB32);
    TbxClutZone &z = m_hsv->zones[size_t(zone)];
    // Right and bottom edges excluded; only pixels of the picture.
    const int top = std::max(rect.top(), 0);
    // QRect::bottom() is already the last row inside the rectangle, and the loop stops before it:
    // a 5 by 5 selection at (10, 10) samples rows and columns 10 to 13, which makes 16 pixels.
    // Selections reaching over the edge are cut to the picture.
    const int bottom = std::min(rect.bottom(), picture.height());
    const int left = std::max(rect.left(), 0);
    const int right = std::min(rect.right(), picture.width());
    for (int y = top; y < bottom; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = left; x < right; ++x)
            z.AddSample(qRed(line[x]) / 255.0, qGreen(line[x]) / 255.0, qBlue(line[x]) / 255.0);
    }
    // An empty selection samples nothing (its mean would be no colour).
    if (!z.FinishSampling())
        return;
    SetZoneIcon(zone, ZoneColour(z.origRgb));
    m_cbZone->setCurrentIndex(zone);
    // Called directly because the zone is normally the current one already, and setCurrentIndex()
    // gives no signal when the index stays the same.
    OnZoneSelect(zone);
    update();
}

// Takes the form as the zone's pair, even if its colours were typed and not measured; the sampled
// flag marks it as in use. The zones are then applied to the map, the CLUT is computed from the
// map and the result is sent. This happens whether automatic writing is on or off, unlike in
// OnApplyToBoard().
void TbxClutView::OnUseSets()
{
    const int zone = CurrentZone();
    m_hsv->zones[size_t(zone)].sampled = true;
    StoreZone(zone);
    m_hsv->ApplyZones();
    ComputeClutTable();
    ApplyClutOnline();
}

// Makes the target equal to the original, so the pair asks for no change, and takes the zone out
// of use by clearing its sampled flag. The zones are applied again afterwards, which rebuilds the
// map, the CLUT and the board's copy without this pair.
void TbxClutView::OnResetOneSet()
{
    m_updating = true;
    for (int c = 0; c < 3; ++c)
        m_rgbEdits[1][c]->MSetValue(m_rgbEdits[0][c]->value());
    m_updating = false;
    // Derives the target HSV from the copied codes and stores the zone, so the fields read below
    // already agree.
    UpdateHsvFromRgb(true);
    TbxClutZone &z = m_hsv->zones[size_t(CurrentZone())];
    for (int c = 0; c < 3; ++c) {
        z.targetRgb[size_t(c)] = m_rgbEdits[1][c]->value();
        z.targetHsv[size_t(c)] = m_hsvEdits[1][c]->value();
    }
    z.sampled = false;
    m_hsv->ApplyZones();
    ComputeClutTable();
    UpdateColorSwatches();
    ApplyClutOnline();
}

// Clears the zones before the map is reset, so no old pair is left to be applied again. Loading
// zone 0 at the end refreshes the fields, which would otherwise still show the colours from
// before.
void TbxClutView::OnResetAllSelect()
{
    ResetZones();
    m_srcRgb->ClearZones();
    m_hsv->OnReSetHSV();
    OnZoneSelect(0);
}

// ---- Map points and single move ---------------------------------------------------------------

void TbxClutView::OnApplyToBoard()
{
    // Computed even when nothing is sent, so an export matches the map while automatic writing is
    // off.
    ComputeClutTable();
    if (TbxRWPanelHost::IsAutoWrite())
        ApplyClutOnline();
}

// An explicit request, so it sends without asking IsAutoWrite().
void TbxClutView::OnApplySingleToBoard()
{
    ComputeClutTable();
    ApplyClutOnline();
}

void TbxClutView::OnPtSelect(double h, double s, double v)
{
    const double values[3] = {h, s, v};
    for (int i = 0; i < 3; ++i)
        m_pointLabels[i]->setText(QString::asprintf("%.2f", values[i]));
}

// Follows a point dragged on the map. Negative hues are moved up by one turn to fit the field's
// range, so -30 is shown as 330. The flag keeps the new field values from being sent back to the
// map as if they had been typed.
void TbxClutView::OnPtMoving(double h, double s, double v)
{
    m_updating = true;
    m_singleEdits[0]->MSetValue(h >= 0 ? h : h + HUE_MAX);
    m_singleEdits[1]->MSetValue(s);
    m_singleEdits[2]->MSetValue(v);
    m_updating = false;
}

void TbxClutView::OnReSetHSV()
{
    OnPtSelect(0, 0, 0);
    m_updating = true;
    for (TbxDoubleSpinBox *edit : m_singleEdits)
        edit->MSetValue(0);
    m_updating = false;
}

// Moves the current map point to the typed values and shows its new differences in the delta
// tables. Nothing is sent from here directly; OnApplySingleToBoard() does that on request.
void TbxClutView::SingleValueSlot()
{
    if (m_updating)
        return;
    m_hsv->SetCurPointHsv(m_singleEdits[0]->value(), m_singleEdits[1]->value(), m_singleEdits[2]->value());
    RefreshDeltaTables();
}

void TbxClutView::OnSingleValueaHChnged() { SingleValueSlot(); }
void TbxClutView::OnSingleValueaSChnged() { SingleValueSlot(); }
void TbxClutView::OnSingleValueaVdeltaChnged() { SingleValueSlot(); }

// Closes the table panel when single mode starts and locks its button until the mode ends. The
// caption has to be set along with the width, because OnShowTable() reads the panel's state from
// it. Leaving the mode does not reopen the panel.
void TbxClutView::OnUseSingle(int state)
{
    m_hsv->SetSingleMode(state != 0);
    if (state != 0) {
        m_widTable->setMinimumWidth(0);
        m_widTable->setMaximumWidth(0);
        m_btnShowTable->setText(SHOW_TABLE);
    }
    m_btnShowTable->setEnabled(state == 0);
}

void TbxClutView::OnShowTable()
{
    // The caption is the record of whether the panel is open, so it may only hold one of the two
    // constants. The fixed height serves as the width, which opens the panel as a square.
    if (m_btnShowTable->text() == SHOW_TABLE) {
        const int side = m_widTable->maximumHeight();
        m_widTable->setMinimumWidth(side);
        m_widTable->setMaximumWidth(side);
        m_btnShowTable->setText(HIDE_TABLE);
    } else if (m_btnShowTable->text() == HIDE_TABLE) {
        m_widTable->setMinimumWidth(0);
        m_widTable->setMaximumWidth(0);
        m_btnShowTable->setText(SHOW_TABLE);
    }
}

// ---- Delta tables -----------------------------------------------------------------------------

void TbxClutView::BuildDeltaTables()
{
    // Fills both tables with one editor per cell, coloured like the map colour it stands for. It
    // works on the plane DELTA_PLANE and does nothing without that plane, so the map's table has
    // to be set up first.
    const TbxHsvTable &table = m_hsv->HsvTable();
    if (int(table.size()) <= DELTA_PLANE)
        return;
    for (int r = 0; r < DELTA_ROWS; ++r) {
        for (int c = 0; c < DELTA_COLUMNS; ++c) {
            // The table is indexed by plane, saturation and hue, so the column comes before the
            // row.
            const TUNEBENCH::zxHSV_COORDINATE &e = table[DELTA_PLANE][size_t(c)][size_t(r)];
            TUNEBENCH::rgb linear{0, 0, 0};
            // The tint uses a fixed V of 0.5 and a saturation of at most 1, as table entries may
            // go beyond that.
            TUNEBENCH::LablHslhs2rgb(TUNEBENCH::hsv{e.h, std::min(e.s, 1.0), 0.5}, &linear);
            const QString sheet = QStringLiteral("color:white;background-color: rgb(%1, %2, %3);")
                                      .arg(int(TUNEBENCH::Rgb2srgb(linear.r) * 255))
                                      .arg(int(TUNEBENCH::Rgb2srgb(linear.g) * 255))
                                      .arg(int(TUNEBENCH::Rgb2srgb(linear.b) * 255));
            for (QTableWidget *t : {m_tableDelH, m_tableDelS}) {
                auto *editor = new QLineEdit(QStringLiteral("0.0"));
                editor->setStyleSheet(sheet);
                // The position is stored on the editor, so one slot per table can tell from its
                // sender which cell was edited.
                editor->setProperty("row", r);
                editor->setProperty("column", c);
                t->setCellWidget(r, c, editor);
                connect(editor, SIGNAL(editingFinished()), this,
                        t == m_tableDelH ? SLOT(OnDelHueEdit()) : SLOT(OnDelSatEdit()));
            }
        }
    }
}

// Shows how far the entries have moved from their nominal position, which is read from the
// headers. In row "45" an entry with a hue of 52.5 shows 7.5. Setting the text from code does not
// emit editingFinished(), so a refresh does not start another edit.
void TbxClutView::RefreshDeltaTables()
{
    const TbxHsvTable &table = m_hsv->HsvTable();
    if (int(table.size()) <= DELTA_PLANE)
        return;
    for (int r = 0; r < DELTA_ROWS; ++r) {
        int hue = 0;
        if (!TbxFiniteNumber::ReadInt(m_tableDelH->verticalHeaderItem(r)->text(), INT_MIN, INT_MAX, hue))
            continue;
        for (int c = 0; c < DELTA_COLUMNS; ++c) {
            const double sat = NumberOf(m_tableDelS->horizontalHeaderItem(c)->text());
            if (size_t(c) >= table[DELTA_PLANE].size() || size_t(r) >= table[DELTA_PLANE][size_t(c)].size())
                continue;
            const TUNEBENCH::zxHSV_COORDINATE &e = table[DELTA_PLANE][size_t(c)][size_t(r)];
            const double d = e.h - hue;
            const double f = e.s - sat / 100;
            if (auto *editor = qobject_cast<QLineEdit *>(m_tableDelH->cellWidget(r, c)))
                editor->setText(QString::asprintf("%.1f", std::fabs(d) > 0.1 ? d : 0.0));
            if (auto *editor = qobject_cast<QLineEdit *>(m_tableDelS->cellWidget(r, c)))
                editor->setText(QString::asprintf("%.2f", std::fabs(f) > 0.01 ? f : 0.0));
        }
    }
}

// Applies a difference typed into one cell to the map. Text that is not a number is reported and
// the cell gets its old value back. A number beyond the limit is accepted and clamped, which is
// why the reader is given the widest possible range: 200 typed as a hue difference becomes 180.
void TbxClutView::DeltaEdit(QLineEdit *editor, bool hue)
{
    if (!editor)
        return;
    const double limit = hue ? DELTA_HUE_MAX : DELTA_SAT_MAX;
    double typed = 0.0;
    QString error;
    if (!TbxFiniteNumber::ReadDoubleIn(editor->text(), -DBL_MAX, DBL_MAX, {QLatin1String(hue ? "Delta Hue" : "Delta Sat")},
                                       typed, error)) {
        TbxMessageBox::Error(ERROR_TITLE, error, QMessageBox::Ok, QMessageBox::NoButton, this);
        RefreshDeltaTables();
        return;
    }
    const double value = std::min(std::max(typed, -limit), limit);
    editor->setText(QString::number(value, 'g', 6));
    const int r = editor->property("row").value<int>(); // own-number: the row this view set on its editor
    const int c = editor->property("column").value<int>(); // own-number: the column this view set on its editor
    const TbxHsvTable &table = m_hsv->HsvTable();
    if (int(table.size()) <= DELTA_PLANE || size_t(c) >= table[DELTA_PLANE].size()
        || size_t(r) >= table[DELTA_PLANE][size_t(c)].size())
        return;
    // A copy of the entry, so the parts that were not edited keep their values.
    TUNEBENCH::zxHSV_COORDINATE e = table[DELTA_PLANE][size_t(c)][size_t(r)];
    // The difference is added to the grid node and not to the current entry, so typing the same
    // number twice gives the same result, and 0 puts the entry back on the grid.
    if (hue)
        e.h = value + m_hsv->grid.hueNodes[r];
    else
        e.s = value + m_hsv->grid.satNodes[c];
    m_hsv->SetHsvEntryAndUpdate(DELTA_PLANE, c, r, e);
    // The other cells are refreshed as well, since the update of one entry may show in more than
    // the edited cell.
    RefreshDeltaTables();
}

void TbxClutView::OnDelHueEdit()
{
    // sender() is set only during a signal; for a direct call it is null, the cast gives null and
    // DeltaEdit() returns at once.
    DeltaEdit(qobject_cast<QLineEdit *>(sender()), true);
}

void TbxClutView::OnDelSatEdit()
{
    DeltaEdit(qobject_cast<QLineEdit *>(sender()), false);
}

// ---- Frame capture ----------------------------------------------------------------------------

void TbxClutView::InitCapture()
{
    TbxFrameCapture::Hooks hooks;
    // The viewer lets go of the image before it is freed, as it holds only a plain pointer to it.
    hooks.started = [this]() {
        m_srcRgb->SetImage(nullptr);
        m_captured.reset();
    };
    hooks.frame = [this](TbxYUVData::YUVHead &head, OrbBuffer<uchar> &luma, OrbBuffer<uchar> &chroma) {
        LoadCapturedPicture(head, luma, chroma);
    };
    // Undoes the locking done in OnCapYuvStart() before the capture began.
    hooks.restore = [this]() { EnableGroups(true); };
    hooks.failed = [this](const QString &text) { ShowCaptureFailure(text); };
    m_capture->SetHooks(hooks);
}

void TbxClutView::EnableGroups(bool enabled)
{
    m_groupCtrl->setEnabled(enabled);
    m_groupSets->setEnabled(enabled);
    m_groupSingle->setEnabled(enabled);
}

void TbxClutView::ShowCaptureFailure(const QString &text)
{
    // Unlocked before the message opens, so the controls are usable however the failure came
    // about. OnCapYuvStart() calls this directly as well, for a start that was refused.
    EnableGroups(true);
    TbxMessageBox::Error(ERROR_TITLE, CAPTURE_FAILED.arg(text), QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TbxClutView::OnCapYuvStart()
{
    // The capture is created in InitConnections(), so it can still be null; a second press during
    // a running capture is ignored.
    if (!m_capture || m_capture->IsCapturing())
        return;
    if (!Communicator::GetInstance()->CheckRunningAndWarn())
        return;
    // Locked before Start(), so the hooks that unlock the groups run after the locking and not
    // before it.
    EnableGroups(false);
    if (m_capture->Start() == TbxFrameCapture::NO_MODULE_GROUP)
        ShowCaptureFailure(QStringLiteral("Can not find %1.").arg(TbxFrameCapture::ModuleGroupName()));
}

bool TbxClutView::LoadCapturedPicture(TbxYUVData::YUVHead &head, OrbBuffer<uchar> &luma, OrbBuffer<uchar> &chroma)
{
    m_head = head;
    // Assigning m_captured below frees the former picture, so the viewer has to drop its pointer
    // first and gets the new one afterwards.
    m_srcRgb->SetImage(nullptr);
    QString writeError;
    m_captured = PictureOfFrame(CAPTURE_FILE, m_head, luma, chroma, writeError);
    m_srcRgb->SetImage(m_captured.get());
    m_srcRgb->fitToWidget = true;
    return true;
}
