/*
 * Lets the user shape one curve of control points and derives eight mesh gain tables from it, each
 * cell taking the point at its scaled distance from an offset cell. SetRegPage finds the items and
 * builds the chart; InitConnections may follow once that has succeeded. Curve edits, reset, scale
 * choice and import change m_curve's points and then go through OnValueModify, which stores them
 * rounded in m_ctrlItem and regenerates the tables. Data coming from the item flows back to the
 * curve in OnDataItemChanged. Export writes the curve as text or the tables as a C header.
 */
#include "paramviews/TbxMeshShadingView.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModel.h"
#include "curves/TbxCurveModelDefs.h"
#include "curves/TbxCurveSet.h"
#include "curves/TbxCurveText.h"
#include "curves/TbxValueTextReader.h"
#include "curves/TextTypeDlg.h"
#include "regview/TbxRWPanelHost.h"

#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "names/TbxNameTables.h"
#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxMessageBox.h"
#include "xml/TbxXmlMacroDef.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxWholeNumber.h"

#include <QComboBox>
#include <QDateTime>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Names by platform (0, 1); platform 2 names nothing, so nothing binds.
const char *const MESH_SHADING_LUT_GROUP_IDS[3] = {"ISP_SHADING_LUT_ATTR_S", "isp_shading_lut_attr", ""};
// Rows go by platform and columns by channel, in the order HeaderText expects; %1 takes the light
// source number.
const char *const MESH_SHADING_GAIN_ITEM_PATHS[3][TbxMeshShadingText::CHANNELS] = {
    {"astLscGainLut[%1].au16RGain", "astLscGainLut[%1].au16GrGain", "astLscGainLut[%1].au16GbGain",
     "astLscGainLut[%1].au16BGain"},
    {"lsc_gain_lut[%1].r_gain", "lsc_gain_lut[%1].gr_gain", "lsc_gain_lut[%1].gb_gain", "lsc_gain_lut[%1].b_gain"},
    {"", "", "", ""},
};
const char *const PUB_ATTR_GROUP_IDS[3] = {"ISP_PUB_ATTR_S", "isp_pub_attr", ""};
const char *const PUB_ATTR_WINDOW_SIZE_ITEMS[3][2] = {
    {"stWndRect.u32Width", "stWndRect.u32Height"},
    {"wnd_rect.u32Width", "wnd_rect.u32Height"},
    {"", ""},
};
// This key and the two below name page parameters, and the parameter's value is what names the
// item.
const QString MESH_SCALE_ITEM_KEY = QStringLiteral("MeshScale");
const QString MESH_GRID_WIDTH_ITEM_KEYS[2] = {QStringLiteral("XGridWidth"), QStringLiteral("YGridWidth")};
const QString SHADING_LUT_HEADER_FILTER = QStringLiteral("C/C++ Header Files (*.h);;All files (*.*)");
const QString SHADING_LUT_HEADER_SUFFIX = QStringLiteral(".h");
const QString SHADING_LUT_HEADER_FILE_NAME = QStringLiteral("alg_lsc_calib_info");

const QString CTRL_POINT_GROUP = QStringLiteral("TBX_MESH_SHADING_CTR_POINTS_S");
const QString CTRL_POINT_ITEM = QStringLiteral("au16MeshShaindCtrPoints");
const QString GRID_ROW_MACRO = QStringLiteral("ISP_LSC_GRID_ROW");
const QString GRID_COL_MACRO = QStringLiteral("ISP_LSC_GRID_COL");
const QString OFFSET_MACRO = QStringLiteral("ISP_LSC_ALGORITHM_OFFSET");
const QString SMALL_OFFSET_CHIP = QStringLiteral("CHIP7");

const char *const MESH_SCALE_ENTRIES[TbxMeshShadingView::MESH_SCALES] = {"0(512)", "1(256)", "2(128)", "3(64)",
                                                                        "4(0)",   "5(0)",   "6(0)",   "7(0)"};
// Runs parallel to MESH_SCALE_ENTRIES: the combo index picks the level given to the curve points,
// while the index itself goes into the scale item.
const int MESH_SCALE_LEVELS[TbxMeshShadingView::MESH_SCALES] = {512, 256, 128, 64, 0, 0, 0, 0};
constexpr int INITIAL_SCALE = 4;
constexpr int MAX_RESOLUTION = 8192;
constexpr int KEY_LEVELS = 4;
const QString DISTANCE_TEXT =
    QStringLiteral("        The max distance from center patch to side patch in curve: X = %1");

const QString ERROR_TITLE = QStringLiteral("ERROR");
const QString INFO_TITLE = QStringLiteral("Information");
const QString SAVE_FAILED = QStringLiteral("Cannot save MeshShading Lut Data to the selected file!");

// A macro that is absent or not finite counts as 0. With a row or column count of 0,
// GenerateMeshGains and UpdateMaxDistance refuse to work, because even offset 0 lies beyond the
// last cell.
int MacroValue(const QString &name)
{
    const TbxXmlMacroDef *macro = TbxDebugManager::getInstance()->QueryMacroDef(name);
    if (!macro || !std::isfinite(macro->GetValue()))
        return 0;
    return TbxWholeNumber::Trunc(macro->GetValue());
}

// A platform outside the table gives an empty name just as platform 2 does, so callers test for
// emptiness alone.
QString PlatformName(const char *const *names, int platform)
{
    return platform >= 0 && platform <= 2 ? QLatin1String(names[platform]) : QString();
}

QLabel *Label(QWidget *parent, const char *name, const char *text, const QRect &geometry)
{
    auto *label = new QLabel(QLatin1String(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QLineEdit *LineEdit(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    return edit;
}

QGroupBox *Group(QWidget *parent, const char *name, const char *title)
{
    auto *group = new QGroupBox(QLatin1String(title), parent);
    group->setObjectName(QLatin1String(name));
    return group;
}

// The squared distance shifted left by s; a shift past the word gives 0.
quint32 Shifted(quint32 value, int shift)
{
    // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined in C++, hence
    // the range test.
    return shift >= 0 && shift < 32 ? value << shift : 0u;
}

} // namespace

TbxMeshShadingView::TbxMeshShadingView(QWidget *parent)
    : TbxScrollParamView(parent)
    , m_platform(TbxDebugManager::getInstance()->GetDevicePlatform())
    , m_coordinates(std::make_unique<TbxCoordinateModel>())
    , m_curveModel(std::make_unique<TbxCurveModel>())
{
    BuildForm();
}

TbxMeshShadingView::~TbxMeshShadingView()
{
    // InitView binds the item as soon as it is found, even if a later step fails, so unbinding
    // depends on m_ctrlItem alone and not on a finished setup.
    if (m_ctrlItem)
        m_ctrlItem->UnbindWindow(*this);
    // The panel (with the chart) goes before the curve and the models it shows.
    delete m_panel;
}

// Builds the part that needs no register data: the control strip in row 0 of the form's grid. Row
// 1 stays free for the curve panel, which SetRegPage adds once the items are bound.
void TbxMeshShadingView::BuildForm()
{
    TbxScrollFormNames names;
    names.contentsLayout = QStringLiteral("gridLayout_3");
    names.inner = QStringLiteral("widget_6");
    m_form.Build(*this, QStringLiteral("TbxMeshShadingView"), names);
    m_form.grid->setObjectName(QStringLiteral("gridLayoutCur"));
    // The shared form lays its grids out tight; this one keeps the default spacing and margins.
    m_form.grid->setSpacing(-1);
    m_form.grid->setContentsMargins(-1, -1, -1, -1);
    resize(999, 583);

    auto *top = new QWidget(m_form.inner);
    top->setObjectName(QStringLiteral("widget_5"));
    top->setFixedHeight(150);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    topLayout->setSpacing(0);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto *controls = new QWidget(top);
    controls->setObjectName(QStringLiteral("widget"));
    controls->setFixedSize(690, 150);
    controls->setFont(QFont(QStringLiteral("Arial")));
    topLayout->addWidget(controls);
    topLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *grid = new QGridLayout(controls);
    grid->setObjectName(QStringLiteral("gridLayout_2"));

    // The group boxes have no layout inside, so their labels and edits sit at fixed positions;
    // another field needs its own rectangle.
    QGroupBox *offset = Group(controls, "groupBox", "Offset");
    Label(offset, "label_3", "Offset X(blocks):", QRect(10, 25, 89, 22));
    Label(offset, "label_4", "Offset Y(blocks):", QRect(10, 55, 89, 22));
    m_edits[EDIT_OFFSET_X] = LineEdit(offset, "editOffsetX", QRect(105, 25, 116, 22));
    m_edits[EDIT_OFFSET_Y] = LineEdit(offset, "editOffsetY", QRect(105, 55, 116, 22));
    grid->addWidget(offset, 0, 0, 2, 1);

    QGroupBox *size = Group(controls, "groupBox_2", "Width & Height");
    QFont sizeFont(QStringLiteral("Arial"));
    sizeFont.setPointSize(9);
    size->setFont(sizeFont);
    Label(size, "label_5", "Resolution Width:", QRect(10, 25, 101, 22));
    Label(size, "label_6", "Resolution Height:", QRect(10, 55, 111, 22));
    m_edits[EDIT_WIDTH] = LineEdit(size, "editWidth", QRect(130, 25, 91, 22));
    m_edits[EDIT_HEIGHT] = LineEdit(size, "editHeight", QRect(130, 55, 91, 22));
    grid->addWidget(size, 0, 1, 2, 1);

    auto *saveBox = new QWidget(controls);
    saveBox->setObjectName(QStringLiteral("widget_2"));
    saveBox->setMaximumWidth(200);
    auto *saveLayout = new QGridLayout(saveBox);
    saveLayout->setObjectName(QStringLiteral("gridLayout"));
    saveLayout->setContentsMargins(1, 1, 1, 1);
    m_btnSave = new QPushButton(QStringLiteral("Save ShadingLut Data File"), saveBox);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    saveLayout->addWidget(m_btnSave, 0, 0);
    grid->addWidget(saveBox, 0, 2);

    auto *scaleBox = new QWidget(controls);
    scaleBox->setObjectName(QStringLiteral("widget_3"));
    auto *scaleLayout = new QHBoxLayout(scaleBox);
    scaleLayout->setObjectName(QStringLiteral("horizontalLayout"));
    scaleLayout->setSpacing(0);
    scaleLayout->setContentsMargins(1, 1, 1, 1);
    auto *scaleLabel = new QLabel(QStringLiteral("MeshScale:"), scaleBox);
    scaleLabel->setObjectName(QStringLiteral("label"));
    scaleLabel->setFixedWidth(70);
    m_comScale = new QComboBox(scaleBox);
    m_comScale->setObjectName(QStringLiteral("comScale"));
    scaleLayout->addWidget(scaleLabel);
    scaleLayout->addWidget(m_comScale);
    grid->addWidget(scaleBox, 1, 2);

    auto *distance = new QWidget(controls);
    distance->setObjectName(QStringLiteral("widget_4"));
    // This text stands until UpdateMaxDistance replaces it as a whole with DISTANCE_TEXT and a
    // number.
    m_labelDistance = Label(distance, "labelDistance",
                            "        The max distance from center patch to side patch in curve: X = %u",
                            QRect(30, 10, 621, 16));
    grid->addWidget(distance, 2, 0, 1, 3);

    m_form.grid->addWidget(top, 0, 0);
    // Finds child widgets by object name, so it has to follow the naming above. The handlers in
    // this class are wired explicitly in InitConnections.
    QMetaObject::connectSlotsByName(this);
}

QLineEdit *TbxMeshShadingView::GetEdit(int index) const
{
    return index >= 0 && size_t(index) < m_edits.size() ? m_edits[size_t(index)] : nullptr;
}

TbxRegItem *TbxMeshShadingView::GetGainItem(int index) const
{
    // The index is light * CHANNELS + channel, so 5 is the second channel of light 1. An index
    // outside the array gives null.
    return index >= 0 && size_t(index) < m_gains.size() ? m_gains[size_t(index)] : nullptr;
}

int TbxMeshShadingView::GetGridRow() const
{
    // Read from the macro at each call, like the column count and the algorithm offset, so a
    // changed macro counts from the next calculation on.
    return MacroValue(GRID_ROW_MACRO);
}

int TbxMeshShadingView::GetGridCol() const
{
    return MacroValue(GRID_COL_MACRO);
}

int TbxMeshShadingView::GetAlgorithmOffset() const
{
    return MacroValue(OFFSET_MACRO);
}

// The maximum of the first gain table serves as the scale for both export and import, so a real
// written as y / bound is read back against the same bound. A zero or non-finite maximum gives 1,
// which keeps FormatPoint's divisor from being 0.
double TbxMeshShadingView::GetScaleBound() const
{
    const double bound = m_gains[0] ? m_gains[0]->GetMaxValue(0).value : 0.0;
    return bound == 0 || !std::isfinite(bound) ? 1.0 : bound;
}

bool TbxMeshShadingView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    const QString groupId = PlatformName(MESH_SHADING_LUT_GROUP_IDS, m_platform);
    m_lutGroup = m_page && !groupId.isEmpty() ? m_page->QueryGroup(groupId) : nullptr;
    // The group is looked up only under a non-empty name, which exists for platforms 0 and 1.
    // InitView relies on this when it indexes its path table by m_platform without a range check.
    if (!m_lutGroup || !InitView())
        return false;
    m_form.grid->addWidget(m_panel, 1, 0);
    m_panel->show();
    return true;
}

// Binds the data first and builds widgets last, so a missing item or an unreadable model returns
// false before a panel exists. Items found up to that point stay set.
bool TbxMeshShadingView::InitView()
{
    for (int light = 0; light < TbxMeshShadingText::LIGHT_SOURCES; ++light) {
        for (int channel = 0; channel < TbxMeshShadingText::CHANNELS; ++channel) {
            const QString name = QString(QLatin1String(MESH_SHADING_GAIN_ITEM_PATHS[m_platform][channel])).arg(light);
            TbxRegItem *item = m_lutGroup->QueryItem(name);
            if (!item)
                return false;
            m_gains[size_t(light * TbxMeshShadingText::CHANNELS + channel)] = item;
        }
    }
    TbxRegGroup *ctrlGroup = TbxDebugManager::getInstance()->QueryGroup(TBX_PAGE_BIN, CTRL_POINT_GROUP);
    m_ctrlItem = ctrlGroup ? ctrlGroup->QueryItem(CTRL_POINT_ITEM) : nullptr;
    if (!m_ctrlItem)
        return false;
    m_ctrlItem->BindWindow(*this);
    // Both models have to be filled before the chart and curve below use them; the curve's points
    // are spread from the xMin and xMax read here.
    if (!m_coordinates->FromString(m_page->QueryParameter(COORDINATE_MODEL_KEYS[0])) ||
        !m_curveModel->FromString(m_page->QueryParameter(CURVE_MODEL_KEYS[0])))
        return false;

    m_panel = new TbxCurveSet(m_form.inner);
    // Hidden until SetRegPage has placed it in the grid, so it does not show up at a default
    // position.
    m_panel->hide();
    m_panel->SetCurveMode(QStringLiteral("1,0,1,1,1,1,0,0"));
    m_chart = new TbxCurveCtrl(m_panel);
    m_chart->title = m_page->QueryParameter(QStringLiteral("Curve_name0.0"));
    m_chart->coordinateModel = m_coordinates.get();
    // Handlers test m_curve to see whether the view is set up. The chart, curve and panel receive
    // bare pointers, while this view keeps ownership of the curve and models.
    m_curve = std::make_unique<TbxCurve>();
    m_curve->SetModel(m_curveModel.get());
    m_curve->InitPointsFromItem(m_coordinates->xMin, m_coordinates->xMax, m_ctrlItem);
    m_curve->SetKeyPoints(KEY_LEVELS, false, true);
    m_curve->interpolation = TbxCurve::FOLLOW_CATMULL_ROM;
    m_chart->AddCurve(m_curve.get());
    m_panel->SetCurveCtrl(m_chart);
    m_panel->ConnectSignals();
    return InitControls();
}

// Fills the edits and the scale combo with starting values. The edits come before
// UpdateMaxDistance, which reads the offsets from them.
bool TbxMeshShadingView::InitControls()
{
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    const QString group = PlatformName(PUB_ATTR_GROUP_IDS, m_platform);
    const TbxRegItem *width = nullptr;
    const TbxRegItem *height = nullptr;
    if (m_platform >= 0 && m_platform <= 2) {
        width = manager->QueryItem(TBX_PAGE_PUB_ATTR, group, QLatin1String(PUB_ATTR_WINDOW_SIZE_ITEMS[m_platform][0]));
        height = manager->QueryItem(TBX_PAGE_PUB_ATTR, group, QLatin1String(PUB_ATTR_WINDOW_SIZE_ITEMS[m_platform][1]));
    }
    // The resolution is shown as a pair: if either item is absent, both edits get 0.
    const bool both = width && height;
    // Integer division: 33 rows give offset 16, the middle cell of 0 to 32.
    const int offset = GetGridRow() / 2;
    SetEditNumber(EDIT_OFFSET_X, offset);
    SetEditNumber(EDIT_OFFSET_Y, offset);
    SetEditNumber(EDIT_WIDTH, both ? TbxWholeNumber::TruncWide(width->GetValue(0)) : 0);
    SetEditNumber(EDIT_HEIGHT, both ? TbxWholeNumber::TruncWide(height->GetValue(0)) : 0);
    UpdateMaxDistance();
    for (const char *entry : MESH_SCALE_ENTRIES)
        m_comScale->addItem(QLatin1String(entry));
    // Filling the combo and selecting an entry both change its index. OnSelchangeComboMeshScale
    // must not be connected yet, as it would overwrite the points just loaded from the item with a
    // flat level.
    m_comScale->setCurrentIndex(INITIAL_SCALE);
    return true;
}

// Call this after SetRegPage has returned true: it needs the panel and control item made by
// InitView, and a combo that InitControls has already filled.
void TbxMeshShadingView::InitConnections()
{
    connect(m_panel, SIGNAL(CurveValueModify(bool, TbxCurveSet &)), this, SLOT(OnValueModify(bool, TbxCurveSet &)));
    connect(m_panel, SIGNAL(CurveImport(TbxCurveSet &)), this, SLOT(OnImport(TbxCurveSet &)));
    connect(m_panel, SIGNAL(CurveExport(TbxCurveSet &)), this, SLOT(OnExport(TbxCurveSet &)));
    connect(m_panel, SIGNAL(CurveResetAll(TbxCurveSet &)), this, SLOT(OnResetAll(TbxCurveSet &)));
    connect(m_ctrlItem, SIGNAL(ItemChangeNotify()), this, SLOT(OnDataItemChanged()));
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnModifyRecord(TbxRegItem &, const double *)));
    connect(m_edits[EDIT_OFFSET_X], SIGNAL(editingFinished()), this, SLOT(OnEndEditOffSetX()));
    connect(m_edits[EDIT_OFFSET_Y], SIGNAL(editingFinished()), this, SLOT(OnEndEditOffSetY()));
    connect(m_edits[EDIT_WIDTH], SIGNAL(editingFinished()), this, SLOT(OnEndEditResWidth()));
    connect(m_edits[EDIT_HEIGHT], SIGNAL(editingFinished()), this, SLOT(OnEndEditResHeight()));
    connect(m_btnSave, SIGNAL(released()), this, SLOT(OnClickedButtonSaveShadinglut()));
    connect(m_comScale, SIGNAL(currentIndexChanged(int)), this, SLOT(OnSelchangeComboMeshScale(int)));
}

// Approximates an integer square root without a library call: a first guess from the float's bit
// pattern, then two Newton steps in integers. For 400 the guess is about 20.15, cut to 20, and (20
// + 400 / 20) / 2 stays 20. For 512 the guess 23 settles at 22.
quint32 TbxMeshShadingView::IntSqrt(quint32 u)
{
    const float value = float(u);
    quint32 bits = 0;
    // memcpy reads the float's bits without breaking the aliasing rules, as a pointer cast would.
    std::memcpy(&bits, &value, sizeof bits);
    // Halving the bit pattern halves the exponent, which gives a rough root; the added constant
    // makes up for the exponent's bias. The sum fits 32 bits for every converted quint32.
    bits = (bits + 0x3F7A63D7u) >> 1;
    float guess = 0;
    std::memcpy(&guess, &bits, sizeof guess);
    quint32 e = quint32(guess);
    // A guess below 1 is cut to 0, and the steps below would then divide by zero. Input 0 ends
    // here.
    if (e == 0)
        return 0;
    e = (e + u / e) >> 1;
    e = (e + u / e) >> 1;
    return e;
}

// Fills all eight tables with the same values, taken from the control item by distance from the
// offset cell. Width and height do not enter the gains; they only have to be multiples of 4. It
// returns false before writing anything when an offset lies outside the grid, a size is refused or
// a table is too small.
bool TbxMeshShadingView::GenerateMeshGains(quint16 offsetX, quint16 offsetY, quint16 width, quint16 height)
{
    const int rows = GetGridRow();
    const int cols = GetGridCol();
    if (int(offsetX) > rows - 1 || int(offsetY) > cols - 1 || width % 4 != 0 || height % 4 != 0)
        return false;
    const quint64 cells = quint64(rows) * quint64(cols);
    // All tables are checked before the first is written, so a refusal never leaves some of them
    // updated and others not.
    for (const TbxRegItem *gain : m_gains) {
        if (!gain || gain->GetElementCount() < cells)
            return false;
    }
    const int shift = GetAlgorithmOffset();
    for (TbxRegItem *gain : m_gains) {
        for (int y = 0; y < cols; ++y) {
            for (int x = 0; x < rows; ++x) {
                // The offsets are widened to int so that a cell before the offset gives a negative
                // difference for abs instead of wrapping.
                const quint32 dx = quint32(std::abs(x - int(offsetX)));
                const quint32 dy = quint32(std::abs(y - int(offsetY)));
                // The shift goes inside the root, so it scales the distance by 2^(shift / 2). For
                // dx 3, dy 4 and a shift of 4, 25 becomes 400 and d is 20 instead of 5, which
                // spreads the cells over more of the control points.
                const quint32 d = IntSqrt(Shifted(dx * dx + dy * dy, shift));
                const double v = m_ctrlItem->GetValue(d);
                // Here x counts rows and y columns, matching the r * cols + c order that
                // GainTableText reads. Rounding is half up.
                gain->SetValue(std::floor(v + 0.5), x * cols + y, false);
            }
        }
        // One notification per table, after its last cell, so listeners see a finished table.
        gain->NotifyChange();
    }
    return true;
}

// Shows the largest control point index the current offset reaches. Distance grows toward the
// edges, so the four corner cells are enough. With 33 rows and columns, offsets of 16 and no
// shift, each corner gives 256 + 256 = 512 and the label shows 22.
bool TbxMeshShadingView::UpdateMaxDistance()
{
    const int rows = GetGridRow();
    const int cols = GetGridCol();
    const quint16 ox = EditValue(EDIT_OFFSET_X);
    const quint16 oy = EditValue(EDIT_OFFSET_Y);
    // Without this test the unsigned differences below would wrap to huge values. On false the
    // label keeps its previous text.
    if (int(ox) > rows - 1 || int(oy) > cols - 1)
        return false;
    const int shift = GetAlgorithmOffset();
    const quint32 left = ox;
    const quint32 top = oy;
    const quint32 right = quint32(rows - 1 - ox);
    const quint32 bottom = quint32(cols - 1 - oy);
    const quint32 corners[4] = {
        IntSqrt(Shifted(left * left + top * top, shift)),
        IntSqrt(Shifted(left * left + bottom * bottom, shift)),
        IntSqrt(Shifted(right * right + top * top, shift)),
        IntSqrt(Shifted(right * right + bottom * bottom, shift)),
    };
    m_labelDistance->setText(DISTANCE_TEXT.arg(*std::max_element(std::begin(corners), std::end(corners))));
    m_labelDistance->update();
    return true;
}

// Number and text are set together, so m_editNumbers holds the last accepted value. EditValue
// falls back on it and ClampEditValue restores it.
void TbxMeshShadingView::SetEditNumber(Edit edit, qint64 number)
{
    m_editNumbers[size_t(edit)] = number;
    m_edits[size_t(edit)]->setText(QString::number(number));
}

quint16 TbxMeshShadingView::EditValue(Edit edit) const
{
    // The text as it stands; one that is no number yet (still being typed) gives the last number taken.
    qint64 number = m_editNumbers[size_t(edit)];
    TbxFiniteNumber::ReadWhole(m_edits[size_t(edit)]->text(), std::numeric_limits<qint64>::min(),
                               std::numeric_limits<qint64>::max(), number);
    // A number that does not fit 16 bits gives 0 instead of wrapping: 70000 would otherwise turn
    // into 4464.
    return number >= 0 && number <= 65535 ? quint16(number) : 0;
}

// Reads the edits as they stand, even before editing is finished. The result is ignored: with a
// width such as 1922, which is no multiple of 4, the tables keep their old values.
void TbxMeshShadingView::RegenerateFromEdits()
{
    GenerateMeshGains(EditValue(EDIT_OFFSET_X), EditValue(EDIT_OFFSET_Y), EditValue(EDIT_WIDTH),
                      EditValue(EDIT_HEIGHT));
}

std::vector<double> TbxMeshShadingView::CurveValues() const
{
    std::vector<double> ys;
    for (const TbxCurvePoint &point : m_curve->points)
        ys.push_back(point.y);
    return ys;
}

// The common end of edits, reset, scale choice and import: stores the curve in the control item,
// then rebuilds the tables from it. Calls for another panel are ignored. With autoWrite the gain
// group is also queued for writing.
void TbxMeshShadingView::OnValueModify(bool autoWrite, TbxCurveSet &curveSets)
{
    if (&curveSets != m_panel || !m_curve)
        return;
    const std::vector<TbxCurvePoint> &points = m_curve->points;
    // Stops at the shorter of curve and item, so surplus points are not stored. The item holds
    // whole numbers while the curve may keep fractions.
    for (size_t j = 0; j < points.size() && j < m_ctrlItem->GetElementCount(); ++j)
        m_ctrlItem->SetValue(std::floor(points[j].y + 0.5), int(j), false);
    m_ctrlItem->OnValueChange(false, this);
    // GenerateMeshGains takes its gains from m_ctrlItem and not from the curve, so the points must
    // be stored first.
    RegenerateFromEdits();
    if (autoWrite)
        m_lutGroup->WriteGroupWhenFree();
}

void TbxMeshShadingView::OnModifyRecord(TbxRegItem &item, const double *value)
{
    // Only the control points make the tables; a record of another item leaves them alone.
    if (&item != m_ctrlItem || !value)
        return;
    // The panel may have applied the record already.
    bool applied = true;
    // value must hold one entry per element. The scan stops at the first difference, and
    // FromRecord then runs just for a record not yet in the item.
    for (quint32 i = 0; i < item.GetElementCount() && applied; ++i)
        applied = item.GetValue(i) == value[i];
    if (!applied)
        item.FromRecord(value);
    m_chart->repaint();
    // Has to follow FromRecord, because the tables are built from the item's values.
    RegenerateFromEdits();
    if (TbxRWPanelHost::IsAutoWrite()) {
        item.TriggerAutoWrite();
        m_lutGroup->WriteGroupWhenFree();
    }
}

// Carries values from the item back to the curve and redraws. It writes neither the item nor the
// tables, so a change that began in OnValueModify does not circle back into it.
void TbxMeshShadingView::OnDataItemChanged()
{
    if (!m_curve)
        return;
    std::vector<TbxCurvePoint> &points = m_curve->points;
    for (size_t i = 0; i < points.size(); ++i)
        points[i].y = m_ctrlItem->GetValue(quint32(i));
    m_chart->repaint();
}

// Replaces the curve by a straight ramp, using the slope of the coordinate ranges and the point's
// index as x. With x from 0 to 255 and y from 0 to 4095 the slope is about 16.06: point 1 becomes
// 16 and point 255 becomes 4095.
void TbxMeshShadingView::OnResetAll(TbxCurveSet &curSets)
{
    if (!m_curve)
        return;
    const double slope = (m_coordinates->yMax - m_coordinates->yMin) / (m_coordinates->xMax - m_coordinates->xMin);
    std::vector<TbxCurvePoint> &points = m_curve->points;
    for (size_t i = 0; i < points.size(); ++i)
        points[i].y = std::floor(double(i) * slope + 0.5);
    m_chart->repaint();
    // Run after the points are set, so the item and tables follow the ramp; writing depends on the
    // auto write setting.
    OnValueModify(TbxRWPanelHost::IsAutoWrite(), curSets);
}

// Flattens the whole curve to the level of the chosen entry: index 1 sets every point to 256. This
// discards any shape the user had drawn.
void TbxMeshShadingView::OnSelchangeComboMeshScale(int cur)
{
    if (!m_curve)
        return;
    // A combo without a selection reports -1, which is treated as entry 0.
    const int k = std::clamp(cur, 0, MESH_SCALES - 1);
    for (TbxCurvePoint &point : m_curve->points)
        point.y = MESH_SCALE_LEVELS[k];
    m_chart->repaint();
    m_scaleItem = m_page->QueryItem(m_page->QueryParameter(MESH_SCALE_ITEM_KEY));
    // The scale item is optional; without it the curve and tables still change.
    if (m_scaleItem) {
        m_scaleItem->SetValue(k, 0, false);
        m_scaleItem->NotifyChange();
    }
    // Passes true, so the gain group is written whatever the auto write setting, as after an
    // import.
    OnValueModify(true, *m_panel);
}

// Accepts an edit's text and pulls it into the given range: with a maximum of 8192, 9000 becomes
// 8192. Text that is not a whole number brings a warning, and the last accepted number returns.
void TbxMeshShadingView::ClampEditValue(Edit edit, int minimum, int maximum)
{
    // Indexed by Edit, so the order must follow that enum.
    static const char *const names[] = {"Offset X", "Offset Y", "Width", "Height"};
    qint64 value = 0;
    QString error;
    // Reads with the full 64-bit range so that an oversized number is clamped below rather than
    // rejected as text.
    if (!TbxFiniteNumber::ReadWholeIn(m_edits[size_t(edit)]->text(), std::numeric_limits<qint64>::min(),
                                      std::numeric_limits<qint64>::max(), {QLatin1String(names[edit])}, value, error)) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), error);
        SetEditNumber(edit, m_editNumbers[size_t(edit)]);
        return;
    }
    SetEditNumber(edit, std::clamp<qint64>(value, minimum, maximum));
}

// The limit depends on the device alone. Whether the offset lies inside the current grid is tested
// separately by GenerateMeshGains and UpdateMaxDistance: 32 needs at least 33 rows or columns.
void TbxMeshShadingView::ClampOffsetEdit(Edit edit)
{
    const bool small =
        TbxDebugManager::getInstance()->GetDeviceCodeName().compare(SMALL_OFFSET_CHIP, Qt::CaseInsensitive) == 0;
    ClampEditValue(edit, 0, small ? 16 : 32);
}

// Updates the distance label but not the tables; they take up the new offset when
// RegenerateFromEdits next runs.
void TbxMeshShadingView::OnEndEditOffSetX()
{
    ClampOffsetEdit(EDIT_OFFSET_X);
    UpdateMaxDistance();
}

void TbxMeshShadingView::OnEndEditOffSetY()
{
    ClampOffsetEdit(EDIT_OFFSET_Y);
    UpdateMaxDistance();
}

// Limits the size without rounding it to a multiple of 4. The value takes effect the next time the
// tables are generated.
void TbxMeshShadingView::OnEndEditResWidth()
{
    ClampEditValue(EDIT_WIDTH, 0, MAX_RESOLUTION);
}

void TbxMeshShadingView::OnEndEditResHeight()
{
    ClampEditValue(EDIT_HEIGHT, 0, MAX_RESOLUTION);
}

void TbxMeshShadingView::OnClickedButtonSaveShadinglut()
{
    // The path goes in as the suggested file name; if it comes back empty, nothing is saved and no
    // message appears.
    QString path = SHADING_LUT_HEADER_FILE_NAME;
    QFileDialogEx::CallSave(SHADING_LUT_HEADER_SUFFIX, SHADING_LUT_HEADER_FILTER, path);
    if (path.isEmpty())
        return;
    if (SaveHeaderFile(path))
        TbxMessageBox::Information(INFO_TITLE, QStringLiteral("Successfully exported ShadingLut data header file."));
    else
        TbxMessageBox::Error(ERROR_TITLE, QStringLiteral("Export ShadingLut data Error"));
}

// Collects and checks the items HeaderText needs, then commits the whole text in one piece. Commit
// is not reached when a grid item is absent or a table is too small.
bool TbxMeshShadingView::SaveHeaderFile(const QString &path)
{
    if (!m_lutGroup)
        return false;
    TbxAtomicWriter file(path);
    if (!file.Open()) {
        TbxMessageBox::Error(ERROR_TITLE, SAVE_FAILED);
        return false;
    }
    const TbxRegItem *grids[2] = {};
    for (int i = 0; i < 2; ++i) {
        grids[i] = m_lutGroup->QueryItem(m_page->QueryParameter(MESH_GRID_WIDTH_ITEM_KEYS[i]));
        if (!grids[i])
            return false;
    }
    const int rows = GetGridRow();
    const int cols = GetGridCol();
    TbxMeshShadingText::GainItems gains{};
    for (size_t i = 0; i < gains.size(); ++i) {
        // The sign test comes first because a negative count cast to quint64 would become huge.
        // The size test is needed because GainTableText reads rows * cols elements without
        // checking.
        if (rows < 0 || cols < 0 || m_gains[i]->GetElementCount() < quint64(rows) * quint64(cols))
            return false;
        gains[i] = m_gains[i];
    }
    if (!file.Commit(TbxMeshShadingText::HeaderText(gains, *grids[0], *grids[1], rows, cols).toUtf8())) {
        TbxMessageBox::Error(ERROR_TITLE, SAVE_FAILED);
        return false;
    }
    return true;
}

void TbxMeshShadingView::OnExport(TbxCurveSet &sets)
{
    if (&sets != m_panel)
        return;
    const int type = TextTypeDlg::AskSaveType();
    if (type == TextTypeDlg::SAVE_NONE)
        return;
    // Page ID, number type and a timestamp to the second keep suggested names from different
    // exports apart.
    QString path = QStringLiteral("%1_Data_%2_%3.txt")
                       .arg(m_page->GetID(), TbxCurveText::TypeName(type),
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    QFileDialogEx::CallSave(TEXT_FILE_SUFFIX, TEXT_FILE_FILTER, path);
    if (!path.isEmpty() && SaveLutText(path, type))
        TbxMessageBox::Information(INFO_TITLE, QStringLiteral("Save Success!"));
}

// Writes the curve's own points, so a Float text keeps fractions that the item has lost to
// rounding.
bool TbxMeshShadingView::SaveLutText(const QString &path, int saveType)
{
    TbxAtomicWriter file(path);
    // Tested from left to right: without a curve no file is opened, and without an open file no
    // text is built.
    if (!m_curve || !file.Open() ||
        !file.Commit(TbxMeshShadingText::LutText(CurveValues(), GetScaleBound(), saveType).toUtf8())) {
        TbxMessageBox::Error(ERROR_TITLE, SAVE_FAILED);
        return false;
    }
    return true;
}

// Takes imported values into the curve and on to the item and tables. Nothing changes unless the
// whole text has been parsed.
void TbxMeshShadingView::OnImport(TbxCurveSet &sets)
{
    std::vector<double> values;
    if (!m_curve || !ParseImportValues(values))
        return;
    std::vector<TbxCurvePoint> &points = m_curve->points;
    // If the counts differ, the common part is copied: fewer values leave the remaining points as
    // they were, and surplus values are dropped.
    for (size_t i = 0; i < values.size() && i < points.size(); ++i)
        points[i].y = values[i];
    m_chart->repaint();
    OnValueModify(true, sets);
    TbxMessageBox::Information(INFO_TITLE, QStringLiteral("Successfully imported the text file."));
}

// Asks for a file, reads it up to the size limit and hands back its compact text. The path is
// returned too, so that parse messages can name the file. A cancelled dialog returns false without
// a message.
bool TbxMeshShadingView::ReadImportText(QString &text, QString &path)
{
    QFileDialogEx::CallOpen(TEXT_FILE_SUFFIX, TEXT_FILE_FILTER, path, QFileDialog::ExistingFile);
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    QString reason;
    if (TbxBoundedRead::ReadText(path, TbxCurveText::MAX_FILE_BYTES, bytes, &reason) != TbxBoundedRead::READ) {
        TbxMessageBox::Error(ERROR_TITLE,
                             TbxBoundedRead::NamingFile(QStringLiteral("Cannot open the text file!"), path, reason));
        return false;
    }
    QString read = QString::fromUtf8(bytes.constData(), bytes.size());
    // Blanks go before the empty test, so a file of nothing but spaces and line breaks is reported
    // as empty.
    read.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t')).remove(QLatin1Char(' '));
    if (read.isEmpty()) {
        TbxMessageBox::Error(ERROR_TITLE, TbxBoundedRead::NamingFile(QStringLiteral("Imported file is empty!"), path));
        return false;
    }
    text = TbxValueTextReader::Compact(read);
    return true;
}

bool TbxMeshShadingView::ParseImportValues(std::vector<double> &values)
{
    QString text;
    QString path;
    if (!ReadImportText(text, path))
        return false;
    TbxValueTextRules rules;
    rules.file = path;
    const double bound = GetScaleBound();
    // One curve has one range, so the index is ignored. The bound is captured by value and fits
    // the scale SaveLutText divides by.
    rules.scale = [bound](int) { return bound; };
    return TbxValueTextReader::Parse(text, int(m_curve->points.size()), rules, values);
}
