#pragma once

#include "stats/RawHistogramS.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QTableWidget;

namespace TbxFrame {

class TbxRawStatGraph;

// "RAW Statistics": the brightness histograms of a region of the RAW frame held (all pixels and
// each Bayer channel), the chosen one as bars with its summaries and as a table of the values that
// occur.
class TbxRawStatDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int HISTOGRAMS = 5; // ALL, R, Gr, Gb, B

    explicit TbxRawStatDlg(QWidget *parent = nullptr);
    ~TbxRawStatDlg() override;

    // Counts the region, right and bottom exclusive, and shows the chosen histogram.
    void Calculate(int left, int top, int right, int bottom);
    const RawHistogramS &Histogram(int index) const { return m_histograms[index]; }
    QComboBox *Combo() const { return m_combo; }
    QTableWidget *Table() const { return m_table; }
    TbxRawStatGraph *Graph() const { return m_graph; }

private slots:
    void on_cbRawStat_currentIndexChanged(int index);

private:
    void SetupUi();
    void Accumulate(int left, int top, int right, int bottom);
    void ShowHistogram();

    QTableWidget *m_table = nullptr;
    TbxRawStatGraph *m_graph = nullptr;
    QComboBox *m_combo = nullptr;
    std::unique_ptr<RawHistogramS[]> m_histograms;
};

} // namespace TbxFrame
