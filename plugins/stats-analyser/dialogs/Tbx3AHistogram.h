#pragma once

#include "widgets/TbxChart.h"

#include <QColor>
#include <QString>

#include <vector>

class TbxChartRect;

namespace TUNEBENCH {

class Tbx3AHistInfo;

// Histogram item keys by key style (0 to 2), stitched (0 plain, 1 stitched) and slot (0 FE,
// 1 BE estimate, 2 BE, 3 BE after DRC). "_r_" matches no item.
extern const char *const kAeHist1024Keys[3][2][4];

// One 1024-bin AE histogram of the statistics group as a bar chart; its Y range follows the
// largest bin at every refresh.
class Tbx3AHistogram : public TbxChart
{
    Q_OBJECT

public:
    static constexpr int BINS = 1024;

    explicit Tbx3AHistogram(QWidget *parent = nullptr);
    ~Tbx3AHistogram() override;

    // False for no entry and for "MG", which has no histogram.
    bool Init(Tbx3AHistInfo *entry);
    void CreateBars();
    void Refresh();
    // The item key of the entry and the FE number the item's elements start at.
    static QString HistKey(const Tbx3AHistInfo *entry, int keyStyle, bool stitched, int &feNumber);

    void SetBackground(const QColor &color)
    {
        m_background = color;
        update();
    }
    QColor Background() const { return m_background; }
    void SetBinId(int id) { m_binId = id; }
    int BinId() const { return m_binId; }
    const std::vector<TbxChartRect *> &Bars() const { return m_bars; }
    float YMax() const { return m_params.yMax; }
    // The plot area of the last paint, in widget pixels.
    QRect PlotRect() const { return m_rcPlot; }

signals:
    void ClickAeBin(int binId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Tbx3AHistInfo *m_info = nullptr;
    int m_keyStyle = 0;
    std::vector<TbxChartRect *> m_bars; // owned by the chart
    QColor m_background;
    int m_binId = -1;
};

} // namespace TUNEBENCH
