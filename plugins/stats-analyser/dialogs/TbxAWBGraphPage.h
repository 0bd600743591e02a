#pragma once

#include <QWidget>

#include <vector>

namespace TUNEBENCH {

class Tbx3AWBGraph;

// The "BIN ALL" tab: the graphs of all AWB bins in a 2 x 2 grid (bin 0 top left, 1 top right,
// 2 bottom left, 3 bottom right), the selected bin on white, the others on grey.
class TbxAWBGraphPage : public QWidget
{
    Q_OBJECT

public:
    explicit TbxAWBGraphPage(QWidget *parent = nullptr);
    ~TbxAWBGraphPage() override;

    void BuildGraphs();
    void RefreshHighlight();
    int SelectedBin() const { return m_selected; }
    const std::vector<Tbx3AWBGraph *> &Graphs() const { return m_graphs; }

    void SetShowStatistics(bool show);
    void SetShowCurve(bool show);
    void SetShowWhiteZone(bool show);

private:
    std::vector<Tbx3AWBGraph *> m_graphs; // children of the page, index = bin
    int m_selected = 0;
};

} // namespace TUNEBENCH
