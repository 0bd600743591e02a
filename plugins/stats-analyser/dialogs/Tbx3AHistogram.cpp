/*
 * Turns one 1024-element run of a statistics item into a bar chart. Init binds the chart to its
 * entry and sets up the axes, CreateBars then adds the bars once, and from there on Refresh looks
 * up the item, copies its elements into the bars, rescales the Y axis and repaints. HistKey
 * decides which item and which run within it belong to the entry.
 */
#include "dialogs/Tbx3AHistogram.h"

#include "manager/Tbx3AAnalyzeManager.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "widgets/TbxChartRect.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace TUNEBENCH {

const char *const kAeHist1024Keys[3][2][4] = {
    {{"stAeStat.au32FEHist1024Value", "_r_", "stAeStat.au32BEHist1024Value", "stAeStatAfterDrc.au32BEHist1024Value"},
     {"stAeStitchStat.au32FEHist1024Value", "_r_", "stAeStitchStat.au32BEHist1024Value",
      "stAeStitchStatAfterDrc.au32BEHist1024Value"}},
    {{"stAeStat.fe_hist1024_value", "stAeStat.be_estimate_hist1024_value", "stAeStat.be_hist1024_value",
      "stAeStatAfterDrc.be_hist1024_value"},
     {"stAeStitchStat.fe_hist1024_value", "_r_", "stAeStitchStat.be_hist1024_value",
      "stAeStitchStatAfterDrc.be_hist1024_value"}},
    {{"", "", "", ""}, {"", "", "", ""}},
};

namespace {

constexpr int MG_INDEX = 7;
const QColor kBarColor(128, 128, 255);

// The fraction is dropped first and a NaN or infinite value counts as 0. Going through qint64
// keeps negative values defined: -1 becomes 4294967295, and 4294967301 becomes 5.
quint32 ElementAsU32(const TbxRegItem *item, quint32 index)
{
    const double value = std::trunc(item->GetValue(index));
    if (!std::isfinite(value))
        return 0;
    // Taken modulo 2^32, as an unsigned 32-bit number holds it.
    return quint32(qint64(std::fmod(value, 4294967296.0)));
}

} // namespace

Tbx3AHistogram::Tbx3AHistogram(QWidget *parent)
    : TbxChart(parent)
    , m_keyStyle(TbxDebugManager::getInstance()->GetDevicePlatform())
{
}

Tbx3AHistogram::~Tbx3AHistogram() = default;

// The entry is kept by pointer and must outlive the chart. For the MG index it returns false
// before the axes are set up, and the caller is expected to drop the chart.
bool Tbx3AHistogram::Init(Tbx3AHistInfo *entry)
{
    if (!entry)
        return false;
    m_info = entry;
    if (entry->GetIndex() == MG_INDEX)
        return false;
    Initialize(true, ChartParamsS{0.0f, 1024.0f, 0.0f, 65535.0f, 8, 4});
    m_strTitle = entry->GetName();
    SetFeature(QStringLiteral("Part"), QStringLiteral("Hist Value"));
    QFont title(QStringLiteral("Arial"));
    title.setWeight(75);
    SetFonts(title, QFont(QStringLiteral("Arial")), QFont(), QFont());
    SetSignFormat(QStringLiteral("%.0f"), QStringLiteral("%.0f"));
    return true;
}

// Bar i spans i to i + 1, so the 1024 bars fill the X range 0 to 1024 set in Init. Call it once: a
// second call would leave 2048 bars, and Refresh does nothing unless there are exactly BINS.
void Tbx3AHistogram::CreateBars()
{
    for (int i = 0; i < BINS; ++i) {
        auto *bar = new TbxChartRect;
        bar->start = float(i);
        bar->end = float(i + 1);
        bar->value = 0.0f;
        bar->color = kBarColor;
        AddElement(bar);
        m_bars.push_back(bar);
    }
}

// Indexes 0 to 3 share the FE item and differ in feNumber; 4, 5 and 6 map to slots 1, 2 and 3 with
// feNumber 0. Index 2 thus reads the FE item from element 2 * 1024 = 2048 on.
QString Tbx3AHistogram::HistKey(const Tbx3AHistInfo *entry, int keyStyle, bool stitched, int &feNumber)
{
    feNumber = 0;
    if (!entry || keyStyle < 0 || keyStyle > 2)
        return QString();
    const int index = entry->GetIndex();
    int slot = -1;
    if (index >= 0 && index <= 3) {
        slot = 0;
        feNumber = index;
    } else if (index >= 4 && index <= 6) {
        slot = index - 3;
    }
    if (slot < 0)
        return QString();
    return QString::fromLatin1(kAeHist1024Keys[keyStyle][stitched ? 1 : 0][slot]);
}

void Tbx3AHistogram::Refresh()
{
    Tbx3AStatModel *model = Tbx3AAnalyzeManager::GetInstance()->GetStatModel();
    const TbxRegGroup *group = model->StatGroup();
    if (!m_info || !group || m_bars.size() != size_t(BINS))
        return;
    int fe = 0;
    const QString key = HistKey(m_info, m_keyStyle, model->AeInfo().stitch, fe);
    const TbxRegItem *item = key.isEmpty() ? nullptr : group->QueryItem(key);
    if (!item)
        return;
    quint32 largest = 0;
    for (int i = 0; i < BINS; ++i) {
        const quint32 v = ElementAsU32(item, quint32(fe) * BINS + quint32(i));
        m_bars[size_t(i)]->value = float(v);
        largest = std::max(largest, v);
    }
    // An all-zero histogram gets the range 0 to 1, so that the axis never has zero height.
    m_params.yMax = largest > 0 ? float(largest) : 1.0f;
    // Whole-number labels tell the scale's marks apart while a mark is at least one count; below,
    // (zero statistics span 0 to 1) they read "1, 1, 0, 0, 0": two decimals then.
    const bool fine = m_params.yMax < float(std::max(m_params.yDivs, 1));
    SetSignFormat(QStringLiteral("%.0f"), fine ? QStringLiteral("%.2f") : QStringLiteral("%.0f"));
    repaint();
}

// The inner block ends its painter before the layout and drawing calls, as a widget can have just
// one active painter at a time.
void Tbx3AHistogram::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    m_rcChart.setCoords(0, 0, width() - 1, height() - 1);
    {
        QPainter painter(this);
        painter.fillRect(m_rcChart, m_background);
    }
    RefreshLayout();
    DrawInnerScale();
    DrawCoordinate();
    ClipChart();
    DrawElements();
    DrawScale();
    DrawFeature();
    DrawTitle();
}

// Reports the id given through SetBinId, wherever in the chart the click lands.
void Tbx3AHistogram::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit ClickAeBin(m_binId);
}

} // namespace TUNEBENCH
