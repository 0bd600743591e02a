/*
 * Edits a low-pass sigma and two weight groups, drawing a computed curve for each of the three.
 * The constructor builds the form, SetRegPage then creates the charts, looks up the items and
 * draws, and InitConnections ties buttons, combo box and items to the slots, so it has to follow
 * SetRegPage to reach the items. An item change comes back through OnDataItemChanged, which
 * recomputes the curve concerned. Items and rows of all levels exist from the start, but just one
 * level is shown and bound at a time, and m_level records which.
 */
#include "paramviews/TbxLDCIView.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveGenerators.h"
#include "curves/TbxCurveModel.h"
#include "regview/TbxRegFieldView.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/TbxWholeNumber.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>

namespace {

// These are page parameter keys whose values are item names, not item names themselves. The order
// matters: three positive columns, then three negative ones, each as weight, sigma, mean, which is
// how UpdateWeightCurve reads them.
const char *const MANUAL_KEYS[TbxLDCIView::COLUMNS] = {"Manual.PosWgt", "Manual.PosSigma", "Manual.PosMean",
                                                       "Manual.NegWgt", "Manual.NegSigma", "Manual.NegMean"};
// Item names of the ISO sets by platform; "%1" is the set index. Platform 2 names none.
const char *const AUTO_ITEM_PATHS[3][9] = {
    {"stAuto.astHeWgt[%1].stHePosWgt.u8Wgt", "stAuto.astHeWgt[%1].stHePosWgt.u8Sigma",
     "stAuto.astHeWgt[%1].stHePosWgt.u8Mean", "stAuto.astHeWgt[%1].stHeNegWgt.u8Wgt",
     "stAuto.astHeWgt[%1].stHeNegWgt.u8Sigma", "stAuto.astHeWgt[%1].stHeNegWgt.u8Mean", "", "", ""},
    {"auto_attr.he_wgt[%1].he_pos_wgt.wgt", "auto_attr.he_wgt[%1].he_pos_wgt.sigma",
     "auto_attr.he_wgt[%1].he_pos_wgt.mean", "auto_attr.he_wgt[%1].he_neg_wgt.wgt",
     "auto_attr.he_wgt[%1].he_neg_wgt.sigma", "auto_attr.he_wgt[%1].he_neg_wgt.mean", "", "", ""},
    {"", "", "", "", "", "", "", "", ""},
};
const QString LPF_SIGMA_KEY = QStringLiteral("GaussLPFSigma");
constexpr int FILTER_TAPS = 9;
constexpr int WEIGHT_BITS = 5;
// Five bits give 32 steps and so 33 samples, which puts a sample at both ends of the axis.
constexpr int WEIGHT_SAMPLES = (1 << WEIGHT_BITS) + 1;
constexpr int GROUP_COLUMNS = 3;
constexpr int PANEL_SIZE = 400;

QPushButton *Button(QWidget *parent, const QString &name, const char *text)
{
    auto *button = new QPushButton(QLatin1String(text), parent);
    button->setObjectName(name);
    return button;
}

// Halves away from zero; 0 for a value that is not a number.
long long Nearest(double value)
{
    // Infinities give 0 as well. The clamp keeps the argument within the range of long long,
    // outside which the result of llround is unspecified. For example, 2.5 gives 3 and -2.5 gives
    // -3.
    return std::isfinite(value) ? std::llround(std::clamp(value, -1e15, 1e15)) : 0;
}

QSpacerItem *VerticalSpacer()
{
    // The expanding height takes up the spare room below the rows and keeps them at the top of the
    // group. The layout it is added to becomes its owner.
    return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

} // namespace

TbxLDCIView::TbxLDCIView(QWidget *parent)
    : TbxScrollParamView(parent)
    , m_platform(TbxDebugManager::getInstance()->GetDevicePlatform())
{
    // The charts and curves keep raw pointers to these models, so the models are created once here
    // and live as long as the view. Pair 0 serves the low-pass chart and pair 1 both weight
    // charts.
    for (int i = 0; i < 2; ++i) {
        m_coordinates[i] = std::make_unique<TbxCoordinateModel>();
        m_curveModels[i] = std::make_unique<TbxCurveModel>();
    }
    BuildForm();
}

TbxLDCIView::~TbxLDCIView()
{
    // m_bound lists the items bound to this view at the moment, so each binding is undone before
    // the view goes away.
    for (TbxRegItem *item : m_bound)
        item->UnbindWindow(*this);
    // Rows that were never placed and the charts go before the curves and models they show.
    delete m_lpfRow;
    for (auto &level : m_rows) {
        for (TbxRegFieldView *row : level)
            delete row;
    }
    // Members are destroyed before the QWidget base deletes its children. Left to the base, the
    // charts would outlive the curves and models they point to.
    for (TbxCurveCtrl *chart : m_charts)
        delete chart;
}

QString TbxLDCIView::LevelItemPattern(int platform, int column)
{
    // The column limit is COLUMNS, so the three trailing entries of a table row are out of reach.
    // The pattern is returned with "%1" still in it, and BindLevelItems fills in the index.
    if (platform < 0 || platform > 2 || column < 0 || column >= COLUMNS)
        return QString();
    return QLatin1String(AUTO_ITEM_PATHS[platform][column]);
}

TbxRegItem *TbxLDCIView::GetLevelItem(int level, int column) const
{
    if (level < 0 || level >= LEVELS || column < 0 || column >= COLUMNS)
        return nullptr;
    return m_items[size_t(level)][size_t(column)];
}

TbxRegFieldView *TbxLDCIView::GetLevelRow(int level, int column) const
{
    if (level < 0 || level >= LEVELS || column < 0 || column >= COLUMNS)
        return nullptr;
    return m_rows[size_t(level)][size_t(column)];
}

TbxCurve *TbxLDCIView::GetCurve(int k) const
{
    return k >= 0 && k < 3 ? m_curves[k].get() : nullptr;
}

TbxCurveCtrl *TbxLDCIView::GetChart(int k) const
{
    return k >= 0 && k < 3 ? m_charts[k] : nullptr;
}

void TbxLDCIView::BuildForm()
{
    TbxScrollFormNames names;
    names.outerLayout = QStringLiteral("gridLayout3");
    names.contentsLayout = QStringLiteral("gridLayout");
    m_form.Build(*this, QStringLiteral("TbxLDCIView"), names);
    m_form.grid->setObjectName(QStringLiteral("gridLayoutCur"));
    m_groups[LPF] = BuildGroup(LPF, "widgetLPF", "Lpf");
    m_groups[POSITIVE] = BuildGroup(POSITIVE, "widgetHePos", "Hepos");
    m_groups[NEGATIVE] = BuildGroup(NEGATIVE, "widgetHeNeg", "Heneg");
    // The Group value serves as grid row, chart index and button index alike. The groups take
    // column 1, and SetRegPage later puts the matching charts in column 0.
    for (int g = 0; g < 3; ++g)
        m_form.grid->addWidget(m_groups[g], g, 1);
}

QWidget *TbxLDCIView::BuildGroup(Group group, const char *name, const char *buttonPrefix)
{
    auto *panel = new QWidget(m_form.inner);
    panel->setObjectName(QLatin1String(name));
    panel->setMinimumHeight(PANEL_SIZE);
    panel->setMaximumWidth(PANEL_SIZE);
    auto *layout = new QVBoxLayout(panel);
    // The combo box is created in the positive group alone, yet its level applies to the negative
    // group too. SetRegPage and ShownLevel use it without a null check, so this group has to be
    // built.
    if (group == POSITIVE) {
        auto *levelRow = new QHBoxLayout();
        auto *label = new QLabel(QStringLiteral("Data Item:"), panel);
        label->setObjectName(QStringLiteral("label"));
        m_levelBox = new QComboBox(panel);
        m_levelBox->setObjectName(QStringLiteral("comLdci"));
        levelRow->addWidget(label);
        levelRow->addWidget(m_levelBox, 1);
        layout->addLayout(levelRow);
    }
    auto *buttons = new QHBoxLayout();
    // The object names combine prefix, action and set number, for example "btnLpfTo1" or
    // "btnHeposLoad2".
    const QString prefix = QStringLiteral("btn") + QLatin1String(buttonPrefix);
    for (int k = 0; k < 2; ++k)
        m_to[group][k] = Button(panel, prefix + QStringLiteral("To%1").arg(k + 1), k == 0 ? "To Set1" : "To Set2");
    for (int k = 0; k < 2; ++k)
        m_load[group][k] =
            Button(panel, prefix + QStringLiteral("Load%1").arg(k + 1), k == 0 ? "Load Set1" : "Load Set2");
    for (QPushButton *button : {m_to[group][0], m_to[group][1], m_load[group][0], m_load[group][1]})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    auto *parameters = new QWidget(panel);
    m_groupGrids[group] = new QGridLayout(parameters);
    layout->addWidget(parameters, 1);
    return panel;
}

bool TbxLDCIView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    // The result is false without a page, when a model string does not parse, or when an item
    // cannot be found.
    if (!m_page)
        return false;
    m_levelBox->clear();
    m_levelBox->addItem(QStringLiteral("Manual"));
    // Each level doubles the ISO value: level 1 reads "ISO 100", level 2 "ISO 200" and level 16
    // "ISO 3276800".
    for (int level = 1; level < LEVELS; ++level)
        m_levelBox->addItem(QString::asprintf("ISO %.0f", 100.0 * std::exp2(level - 1)));
    m_levelBox->setCurrentIndex(m_level);
    if (!BuildCharts())
        return false;
    // No set has been stored yet. For the low pass this matters most, since LoadLpfSet has no test
    // for an unused set and would write the initial 0.
    for (auto &group : m_load) {
        for (QPushButton *button : group)
            button->setEnabled(false);
    }
    for (int k = 0; k < 3; ++k)
        m_form.grid->addWidget(m_charts[k], k, 0);
    if (!BindLpfItem() || !BindLevelItems())
        return false;
    // BindLevelItems succeeded, so no item is null here. Just the items of the shown level are
    // bound; OnCbnSelchangeComboLdci moves the bindings when the level changes.
    for (int column = 0; column < COLUMNS; ++column) {
        TbxRegItem *item = m_items[size_t(m_level)][size_t(column)];
        item->BindWindow(*this);
        m_bound.push_back(item);
    }
    // The parameter rows fill grid rows 0 to 2, so the spacer goes into row 3.
    m_groupGrids[POSITIVE]->addItem(VerticalSpacer(), GROUP_COLUMNS, 0);
    m_groupGrids[NEGATIVE]->addItem(VerticalSpacer(), GROUP_COLUMNS, 0);
    UpdateLpfCurve();
    UpdateWeightCurve(m_level, POSITIVE);
    UpdateWeightCurve(m_level, NEGATIVE);
    return true;
}

bool TbxLDCIView::BuildCharts()
{
    const QString keys[2][2] = {{QStringLiteral("coordinate_model0"), QStringLiteral("curve_model0")},
                                {QStringLiteral("coordinate_model1"), QStringLiteral("curve_model1")}};
    // Both model pairs are parsed before the first chart is made, so a bad string leaves no charts
    // behind.
    for (int i = 0; i < 2; ++i) {
        if (!m_coordinates[i]->FromString(m_page->QueryParameter(keys[i][0]))
            || !m_curveModels[i]->FromString(m_page->QueryParameter(keys[i][1])))
            return false;
    }
    for (int k = 0; k < 3; ++k) {
        const int model = k == 0 ? 0 : 1;
        auto *chart = new TbxCurveCtrl();
        chart->title = m_page->QueryParameter(QStringLiteral("Curve_name0.%1").arg(k));
        chart->coordinateModel = m_coordinates[model].get();
        auto curve = std::make_unique<TbxCurve>();
        curve->SetModel(m_curveModels[model].get());
        curve->InitPoints(m_coordinates[model]->xMin, m_coordinates[model]->xMax);
        curve->current = true;
        curve->SetKeyPointRange(0, 0);
        // The chart gets a plain pointer while m_curves keeps ownership. Moving the unique_ptr
        // afterwards does not move the curve, so the pointer stays valid.
        chart->AddCurve(curve.get());
        m_charts[k] = chart;
        m_curves[k] = std::move(curve);
    }
    return true;
}

TbxRegFieldView *TbxLDCIView::MakeRow(TbxRegItem *item)
{
    // The row starts without a parent. The caller keeps the pointer and places the row in a grid,
    // whose widget then becomes its parent.
    auto *row = new TbxRegFieldView();
    row->SetRegItem(item);
    row->InitField();
    row->UpdateSelection();
    return row;
}

bool TbxLDCIView::BindLpfItem()
{
    // The lookup takes two steps: the parameter gives the item's name, and the name gives the
    // item.
    m_lpfItem = m_page->QueryItem(m_page->QueryParameter(LPF_SIGMA_KEY));
    if (!m_lpfItem)
        return false;
    m_lpfItem->BindWindow(*this);
    m_bound.push_back(m_lpfItem);
    m_lpfRow = MakeRow(m_lpfItem);
    m_groupGrids[LPF]->addWidget(m_lpfRow, 0, 0);
    m_groupGrids[LPF]->addItem(VerticalSpacer(), 1, 0);
    return true;
}

bool TbxLDCIView::BindLevelItems()
{
    for (int level = 0; level < LEVELS; ++level) {
        for (int column = 0; column < COLUMNS; ++column) {
            // Level 0 takes its names from page parameters, the ISO levels from the platform's
            // pattern with index level - 1. On platform 0, level 3 with column 1 gives
            // "stAuto.astHeWgt[2].stHePosWgt.u8Sigma".
            QString name = level == 0 ? m_page->QueryParameter(QLatin1String(MANUAL_KEYS[column]))
                                      : LevelItemPattern(m_platform, column);
            if (level > 0 && !name.isEmpty())
                name = name.arg(level - 1);
            TbxRegItem *item = name.isEmpty() ? nullptr : m_page->QueryItem(name);
            // One missing item ends the build, and SetRegPage then returns false. An empty pattern
            // counts as missing, so a platform without names stops at level 1 at the latest.
            if (!item)
                return false;
            m_items[size_t(level)][size_t(column)] = item;
            TbxRegFieldView *row = MakeRow(item);
            m_rows[size_t(level)][size_t(column)] = row;
            const Group group = column < GROUP_COLUMNS ? POSITIVE : NEGATIVE;
            // The rows of all levels share the same cells, and visibility decides which one is
            // seen. Column 4, for example, goes to row 1 of the negative group.
            m_groupGrids[group]->addWidget(row, column % GROUP_COLUMNS, 0);
            row->setVisible(level == 0);
        }
    }
    return true;
}

void TbxLDCIView::InitConnections()
{
    // Both tables are indexed by group, then set, like m_to and m_load. The slot names are strings
    // matched at run time, so renaming a slot still compiles but breaks its connection.
    const char *const setSlots[3][2] = {{SLOT(OnBnClickedBtnLpfSet1()), SLOT(OnBnClickedBtnLpfSet2())},
                                        {SLOT(OnBnClickedBtnPosSet1()), SLOT(OnBnClickedBtnPosSet2())},
                                        {SLOT(OnBnClickedBtnNegSet1()), SLOT(OnBnClickedBtnNegSet2())}};
    const char *const loadSlots[3][2] = {{SLOT(OnBnClickedBtnLpfLoad1()), SLOT(OnBnClickedBtnLpfLoad2())},
                                         {SLOT(OnBnClickedBtnPosLoad1()), SLOT(OnBnClickedBtnPosLoad2())},
                                         {SLOT(OnBnClickedBtnNegLoad1()), SLOT(OnBnClickedBtnNegLoad2())}};
    for (int g = 0; g < 3; ++g) {
        for (int k = 0; k < 2; ++k) {
            connect(m_to[g][k], SIGNAL(released()), this, setSlots[g][k]);
            connect(m_load[g][k], SIGNAL(released()), this, loadSlots[g][k]);
        }
    }
    if (m_lpfItem)
        connect(m_lpfItem, SIGNAL(ItemChangeNotify(TbxRegItem *)), this, SLOT(OnDataItemChanged(TbxRegItem *)));
    // Every level is connected, not just the shown one; OnDataItemChanged sorts out the hidden
    // ones. The unique connection keeps an item that fills several cells from calling the slot
    // more than once.
    for (auto &level : m_items) {
        for (TbxRegItem *item : level) {
            if (item)
                connect(item, SIGNAL(ItemChangeNotify(TbxRegItem *)), this, SLOT(OnDataItemChanged(TbxRegItem *)),
                        Qt::UniqueConnection);
        }
    }
    connect(m_levelBox, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboLdci(int)));
}

int TbxLDCIView::ShownLevel() const
{
    // An empty combo box reports index -1, which becomes level 0 here, so the result can be used
    // as an array index.
    return std::clamp(m_levelBox->currentIndex(), 0, LEVELS - 1);
}

void TbxLDCIView::UpdateLpfCurve()
{
    if (!m_lpfItem || !m_curves[0])
        return;
    const double value = m_lpfItem->GetValue(0);
    // The sigma is rounded to the nearest whole number and its low eight bits are kept: 2.6
    // becomes 3.1 and then 3. Zero, negative values and NaN all fail the comparison and give 0.
    const auto sigma = uint8_t(value > 0 ? (long long)std::trunc(std::min(value + 0.5, 1e15)) & 0xFF : 0);
    uint64_t taps[FILTER_TAPS] = {};
    GenerateGaussFilter(taps, sigma);
    std::vector<TbxCurvePoint> &points = m_curves[0]->points;
    // The number of points comes from the models, so the loop stops at the shorter of the two. A
    // tap of 64 is drawn at 64 / 256 = 0.25.
    for (size_t i = 0; i < size_t(FILTER_TAPS) && i < points.size(); ++i) {
        points[i].x = double(i);
        points[i].y = double(taps[i]) / 256.0;
    }
    m_charts[0]->update();
}

void TbxLDCIView::UpdateWeightCurve(int level, Group group)
{
    // The group's three items start at column 0 or 3 and are read as weight, sigma and mean.
    const int first = group == POSITIVE ? 0 : GROUP_COLUMNS;
    const auto &items = m_items[size_t(level)];
    if (!items[size_t(first)] || !m_curves[group])
        return;
    const long long gain = Nearest(items[size_t(first)]->GetValue(0));
    const long long sigma = Nearest(items[size_t(first + 1)]->GetValue(0));
    const long long mean = Nearest(items[size_t(first + 2)]->GetValue(0));
    const double maximum = items[size_t(first)]->GetMaxValue(0).value;
    uint64_t samples[WEIGHT_SAMPLES] = {};
    // Weight and sigma are unsigned, so negative values are raised to 0 first. The mean may be
    // negative and is limited to a million either way, which fits an int.
    GenerateGaussWeights(samples, WEIGHT_BITS, unsigned(std::max(gain, 0LL)), unsigned(std::max(sigma, 0LL)),
                         int(std::clamp(mean, -1000000LL, 1000000LL)));
    std::vector<TbxCurvePoint> &points = m_curves[group]->points;
    for (size_t i = 0; i < size_t(WEIGHT_SAMPLES) && i < points.size(); ++i) {
        // The x axis runs from 0 to 1, with sample 8 at 0.25. The height is relative to the weight
        // item's maximum, so a sample of 64 with a maximum of 128 is drawn at 0.5. A maximum of
        // zero gives a flat line instead of a division by zero.
        points[i].x = double(i) / 32.0;
        points[i].y = std::fabs(maximum) <= 1e-9 ? 0.0 : double(samples[i]) / maximum;
    }
    m_charts[group]->update();
}

void TbxLDCIView::UpdateLoadButtons(int level)
{
    // A weight set counts as stored once its vector is not empty. The low-pass buttons are left
    // alone because those sets do not depend on the level.
    m_load[POSITIVE][0]->setEnabled(!m_positiveSets[size_t(level)][0].empty());
    m_load[POSITIVE][1]->setEnabled(!m_positiveSets[size_t(level)][1].empty());
    m_load[NEGATIVE][0]->setEnabled(!m_negativeSets[size_t(level)][0].empty());
    m_load[NEGATIVE][1]->setEnabled(!m_negativeSets[size_t(level)][1].empty());
}

void TbxLDCIView::OnCbnSelchangeComboLdci(int cur)
{
    const int level = std::clamp(cur, 0, LEVELS - 1);
    // Choosing the shown level again changes nothing, and a level without items cannot be shown.
    if (level == m_level || !m_items[size_t(level)][0])
        return;
    for (int column = 0; column < COLUMNS; ++column) {
        TbxRegItem *old = m_items[size_t(m_level)][size_t(column)];
        TbxRegItem *item = m_items[size_t(level)][size_t(column)];
        old->UnbindWindow(*this);
        // The erase needs the old item to be in m_bound, since erasing the end iterator is
        // undefined. SetRegPage adds the items of the first level and this loop keeps the list in
        // step.
        m_bound.erase(std::find(m_bound.begin(), m_bound.end(), old));
        item->BindWindow(*this);
        m_bound.push_back(item);
        m_rows[size_t(m_level)][size_t(column)]->hide();
        m_rows[size_t(level)][size_t(column)]->show();
    }
    // Changes to hidden levels are not drawn, so both curves are computed afresh from the new
    // level's items.
    UpdateWeightCurve(level, POSITIVE);
    UpdateWeightCurve(level, NEGATIVE);
    UpdateLoadButtons(level);
    // This comes last because the loop above still needs the old level to unbind its items and
    // hide its rows.
    m_level = level;
}

void TbxLDCIView::OnDataItemChanged(TbxRegItem *item)
{
    if (!item)
        return;
    if (item == m_lpfItem)
        UpdateLpfCurve();
    // Items of hidden levels also arrive here; they are not found among the shown level's items
    // and are ignored. The position gives the group: columns 0 to 2 are positive, 3 to 5 negative.
    const int level = ShownLevel();
    const auto &items = m_items[size_t(level)];
    const auto at = std::find(items.begin(), items.end(), item);
    if (at == items.end())
        return;
    UpdateWeightCurve(level, at - items.begin() < GROUP_COLUMNS ? POSITIVE : NEGATIVE);
}

void TbxLDCIView::StoreLpfSet(int set)
{
    if (!m_lpfItem)
        return;
    const double value = m_lpfItem->GetValue(0);
    // The set is kept as an int, and a value that is not finite is stored as 0.
    m_lpfSets[set] = std::isfinite(value) ? TbxWholeNumber::Trunc(value) : 0;
    m_load[LPF][set]->setEnabled(true);
}

void TbxLDCIView::LoadLpfSet(int set)
{
    if (!m_lpfItem)
        return;
    // The value is set before the two calls that report it. The curve is not redrawn here; that is
    // left to OnDataItemChanged, which runs on the item's ItemChangeNotify signal.
    m_lpfItem->SetValue(m_lpfSets[set], 0, false);
    m_lpfItem->OnValueChange(true, this);
    m_lpfItem->NotifyChange();
}

void TbxLDCIView::StoreGroupSet(Group group, int set)
{
    const int level = ShownLevel();
    const int first = group == POSITIVE ? 0 : GROUP_COLUMNS;
    std::vector<double> &values = (group == POSITIVE ? m_positiveSets : m_negativeSets)[size_t(level)][size_t(set)];
    // Storing again replaces the earlier set. If an item is missing, the vector ends up with fewer
    // than three values, which LoadGroupSet refuses.
    values.clear();
    for (int column = first; column < first + GROUP_COLUMNS; ++column) {
        TbxRegItem *item = m_items[size_t(level)][size_t(column)];
        if (!item)
            return;
        values.push_back(item->GetValue(0));
    }
    m_load[group][set]->setEnabled(true);
}

void TbxLDCIView::LoadGroupSet(Group group, int set)
{
    const int level = ShownLevel();
    const int first = group == POSITIVE ? 0 : GROUP_COLUMNS;
    const std::vector<double> &values =
        (group == POSITIVE ? m_positiveSets : m_negativeSets)[size_t(level)][size_t(set)];
    // Nothing is written unless all three values are there. A set never stored for this level is
    // empty and ends here.
    if (values.size() != size_t(GROUP_COLUMNS))
        return;
    for (int i = 0; i < GROUP_COLUMNS; ++i) {
        TbxRegItem *item = m_items[size_t(level)][size_t(first + i)];
        item->SetValue(values[size_t(i)], 0, false);
        // OnValueChange runs once for the group, on the last item, when all three values have been
        // set. NotifyChange still runs for each item.
        if (i == GROUP_COLUMNS - 1)
            item->OnValueChange(true, this);
        item->NotifyChange();
    }
}

// The released() signal carries no arguments, so each button has a slot of its own that supplies
// the group and the set. Set numbers start at 1 in the names and at 0 in the arrays.
void TbxLDCIView::OnBnClickedBtnLpfSet1()
{
    StoreLpfSet(0);
}

void TbxLDCIView::OnBnClickedBtnLpfSet2()
{
    StoreLpfSet(1);
}

void TbxLDCIView::OnBnClickedBtnLpfLoad1()
{
    LoadLpfSet(0);
}

void TbxLDCIView::OnBnClickedBtnLpfLoad2()
{
    LoadLpfSet(1);
}

// The weight slots act on the level chosen in the combo box, so the same button fills a different
// set after a level change.
void TbxLDCIView::OnBnClickedBtnPosSet1()
{
    StoreGroupSet(POSITIVE, 0);
}

void TbxLDCIView::OnBnClickedBtnPosSet2()
{
    StoreGroupSet(POSITIVE, 1);
}

void TbxLDCIView::OnBnClickedBtnPosLoad1()
{
    LoadGroupSet(POSITIVE, 0);
}

void TbxLDCIView::OnBnClickedBtnPosLoad2()
{
    LoadGroupSet(POSITIVE, 1);
}

void TbxLDCIView::OnBnClickedBtnNegSet1()
{
    StoreGroupSet(NEGATIVE, 0);
}

void TbxLDCIView::OnBnClickedBtnNegSet2()
{
    StoreGroupSet(NEGATIVE, 1);
}

// Loading writes columns 3 to 5 of the shown level, from the set stored for that same level.
void TbxLDCIView::OnBnClickedBtnNegLoad1()
{
    LoadGroupSet(NEGATIVE, 0);
}

void TbxLDCIView::OnBnClickedBtnNegLoad2()
{
    LoadGroupSet(NEGATIVE, 1);
}
