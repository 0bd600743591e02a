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

class Tbx3AWBGraph;
class TbxAWBGraphPage;

// The AWB statistics window: the global statistics and those of the selected zone, the value the
// zone view prints, plain or stitched statistics, one graph tab per AWB bin (and "BIN ALL" with
// more than one), the extra light sources and the export.
class Tbx3AStatDlgAWB : public QWidget
{
    Q_OBJECT

public:
    explicit Tbx3AStatDlgAWB(QWidget *parent = nullptr);
    ~Tbx3AStatDlgAWB() override;

    void Init();
    void Refresh(bool captured);
    bool HasData() const { return m_hasData; }
    const std::vector<Tbx3AWBGraph *> &Graphs() const { return m_graphs; }
    TbxAWBGraphPage *Page() const { return m_page; }

signals:
    void Msg3AChange();

public slots:
    void OnClickStitch(bool isCheck);
    void OnClickShowStat(bool isCheck);
    void OnClickShowCTCurves(bool isCheck);
    void OnClickShowLightSource(bool isCheck);
    void OnClickELS();
    void OnClickStatExport();
    void OnCbnSelchangeComboAwbSelItem(int index);
    void OnChangeWbGraph(int index);

private:
    void SetupUi();
    void BuildGraphTabs();
    bool WarnWithoutData();

    std::vector<Tbx3AWBGraph *> m_graphs; // owned; index = bin
    TbxAWBGraphPage *m_page = nullptr;    // owned
    bool m_hasData = false;

    QCheckBox *m_chkStitch = nullptr;
    QCheckBox *m_chkStat = nullptr;
    QCheckBox *m_chkCTC = nullptr;
    QCheckBox *m_chkLS = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_label3 = nullptr;
    QComboBox *m_cbSelItem = nullptr;
    QPushButton *m_btnELS = nullptr;
    QPushButton *m_btnExport = nullptr;
    QTabWidget *m_tabGraphWB = nullptr;
};

} // namespace TUNEBENCH
