#pragma once

#include <QWidget>

#include <vector>

namespace TUNEBENCH {

class Tbx3AHistogram;

// The "All Histograms" tab: the six histograms FE0 to BE0 in two rows of three, the chosen one on
// white; a click on a chart chooses it. The after-DRC chart is made but never shown.
class TbxAEChartPage : public QWidget
{
    Q_OBJECT

public:
    explicit TbxAEChartPage(QWidget *parent = nullptr);
    ~TbxAEChartPage() override;

    void Refresh();
    // Every chart on grey; the choice is kept.
    void RefreshPlain();
    void ShowAfterDrcHistogram(bool show);
    const std::vector<Tbx3AHistogram *> &Histograms() const { return m_histograms; }
    int Selected() const { return m_selected; }

signals:
    void RefreshAeAvg(int index);

public slots:
    void OnClickBinWin(int index);

private:
    void BuildLayout();

    std::vector<Tbx3AHistogram *> m_histograms; // children of the page
    int m_selected = 0;
};

} // namespace TUNEBENCH
