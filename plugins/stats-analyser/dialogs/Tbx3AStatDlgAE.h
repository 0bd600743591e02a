#pragma once

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace TUNEBENCH {

class Tbx3AHistogram;
class TbxAEChartPage;

// The AE statistics window: the global and selected-zone Bayer averages of the chosen AE source,
// the seven 1024-bin histograms one per tab and together on "All Histograms", the stitch, pipe,
// printed value and after-DRC choices, and the export.
class Tbx3AStatDlgAE : public QWidget
{
    Q_OBJECT

public:
    explicit Tbx3AStatDlgAE(QWidget *parent = nullptr);
    ~Tbx3AStatDlgAE() override;

    void Init();
    void Refresh(bool newData);
    bool HasData() const { return m_hasData; }
    const std::vector<Tbx3AHistogram *> &Histograms() const { return m_histograms; }
    TbxAEChartPage *ChartPage() const { return m_chartPage; }

signals:
    void Msg3AChange();

public slots:
    void OnClickStatExport();
    void OnSelectJump(int index);
    void OnSelectPipe(int index);
    void OnSelectAeItem(int index);
    void OnClickedCheckAfterDrc(bool checked);
    void OnClickedCheckStitch(bool checked);
    void OnChangeHistogram(int index);
    void OnRefreshAEAvg(int index);

private:
    void SetupUi();
    void InitTable();
    void InitHistograms();
    void ApplyAfterDrc();
    // The after-DRC warning, at most once per window.
    void WarnAfterDrcOnce();

    std::vector<Tbx3AHistogram *> m_histograms; // owned
    TbxAEChartPage *m_chartPage = nullptr;       // owned
    bool m_hasData = false;
    bool m_warnAfterDrc = true;
    int m_singleCount = 7;
    int m_pageSelection = 0;

    QTableWidget *m_table = nullptr;
    QCheckBox *m_chkStitch = nullptr;
    QCheckBox *m_chkAfterDrc = nullptr;
    QLabel *m_label = nullptr;
    QComboBox *m_cbPipe = nullptr;
    QLabel *m_label2 = nullptr;
    QComboBox *m_cbJump = nullptr;
    QTabWidget *m_tabHistograms = nullptr;
    QLabel *m_label3 = nullptr;
    QComboBox *m_cbSelectItem = nullptr;
    QPushButton *m_btnExport = nullptr;
};

} // namespace TUNEBENCH
