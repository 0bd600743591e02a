#pragma once

#include <QList>
#include <QModelIndex>
#include <QWidget>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TbxAFChart;

// The page of the vertical five-tap FIR filter: a band on the 0.1 grid generates the taps from
// the FIR table, or the taps are typed; each change recomputes and draws the response; up to six
// references are kept and one of them is written to the board's FIR0 or FIR1 filter.
class TbxAFFIRDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxAFFIRDlg(QWidget *parent = nullptr);
    ~TbxAFFIRDlg() override;

    void InitDialog();
    // Locks or unlocks the inputs and buttons; the chart and the table stay enabled.
    void EnableControls(bool enable);

    float GetLow() const { return m_low; }
    float GetHigh() const { return m_high; }
    int GetSelected() const { return m_selected; }
    TbxAFChart *GetChart() const { return m_chart; }

signals:
    void CalcVerFinish();

public slots:
    void OnKillFocusLowFreq();
    void OnKillFocusHighFreq();
    void OnKillFocusH0();
    void OnKillFocusH1();
    void OnKillFocusH2();
    void OnKillFocusH3();
    void OnKillFocusH4();
    void OnClickGenerate();
    void OnClickAddRef();
    void OnClickClearRef();
    void OnClickedButtonAffirApplytoboard();
    void OnCalcVerResFinish(bool ok);
    void OnRowLButtonDown(const QModelIndex &index);

private:
    void SetupUi();
    void InitChart();
    void UpdateParamEdits(bool calculate);
    void UpdateCurve();
    // Takes the field's number as the band edge, on the 0.1 grid plus 0.005, within 0.1 .. 1.0,
    // and shows it; a text that is no number keeps the edge, with a warning.
    void AcceptEdge(QLineEdit *edit, const QString &name, float &edge);
    void AcceptTap(int tap);

    float m_low = 0.1f;
    float m_high = 1.0f;
    int m_selected = -1;

    QLineEdit *m_edFreqLow = nullptr;
    QLineEdit *m_edFreqHigh = nullptr;
    QPushButton *m_btnGen = nullptr;
    std::array<QLineEdit *, 5> m_edH{};
    QPushButton *m_btnAddRef = nullptr;
    QPushButton *m_btnClearRef = nullptr;
    QComboBox *m_cbFIRchn = nullptr;
    QPushButton *m_btnApplyToBoard = nullptr;
    TbxAFChart *m_chart = nullptr;
    QTableWidget *m_table = nullptr;
    // What EnableControls locks.
    QList<QWidget *> m_lockable;
};
