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

// The page of the horizontal IIR filter: a band on the 0.01 grid, narrow (up to 0.25) or wide
// (up to 0.50) by its lower edge, generates the 14 parameters from the IIR table, or they are
// typed; each change recomputes and draws the response with its IIR shift; up to six references
// are kept and one of them is written to the board's IIR0 or IIR1 filter.
class TbxAFIIRDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxAFIIRDlg(QWidget *parent = nullptr);
    ~TbxAFIIRDlg() override;

    void InitDialog();
    // Locks or unlocks the band and parameter inputs and the buttons; DS, the chart and the
    // table stay as they are.
    void EnableControls(bool enable);

    float GetLow() const { return m_low; }
    float GetHigh() const { return m_high; }
    float GetNormLow() const { return m_normLow; }
    float GetNormHigh() const { return m_normHigh; }
    int GetSelected() const { return m_selected; }
    TbxAFChart *GetChart() const { return m_chart; }

signals:
    void CalcHorFinish(bool ret);

public slots:
    void OnClickGenerate();
    void OnClickAddRef();
    void OnClickClearRef();
    void OnClickedButtonAfiirApplytoboard();
    void OnKillFocusLowFreq();
    void OnKillFocusHighFreq();
    void OnKillFocusDS();
    void OnKillFocusG0();
    void OnKillFocusG1();
    void OnKillFocusG2();
    void OnKillFocusG3();
    void OnKillFocusG4();
    void OnKillFocusG5();
    void OnKillFocusG6();
    void OnKillFocusShift0();
    void OnKillFocusShift1();
    void OnKillFocusShift2();
    void OnKillFocusShift3();
    void OnKillFocusEn1();
    void OnKillFocusEn2();
    void OnKillFocusEn3();
    void OnRowLButtonDown(const QModelIndex &index);
    void OnCalcHorResFinish(bool ok);

private:
    static constexpr int TABLE_PARAMS = 14;

    void SetupUi();
    void InitChart();
    // Band, clamps and the edges on the table's scale, from low and high.
    void UpdateFreqBand();
    void UpdateParamEdits(bool calculate);
    void UpdateCurve();
    // Takes the field's number as the band edge, on the 0.01 grid plus 0.00005, then shows the
    // band; a text that is no number keeps the edge, with a warning.
    void AcceptEdge(const QLineEdit *edit, const QString &name, float &edge);
    void AcceptParam(int index);

    float m_low = 0.0f;
    float m_high = 0.25f;
    float m_normLow = 0.0f;
    float m_normHigh = 0.0f;
    int m_selected = -1;

    QLineEdit *m_edFreqLow = nullptr;
    QLineEdit *m_edFreqHigh = nullptr;
    QLineEdit *m_edBand = nullptr;
    QPushButton *m_btnGen = nullptr;
    QLineEdit *m_edDs = nullptr;
    // G0 .. G6, SHIFT0 .. SHIFT3, EN1 .. EN3: the edits of parameters 0 .. 13.
    std::array<QLineEdit *, TABLE_PARAMS> m_edParams{};
    QLineEdit *m_edIIRShift = nullptr;
    QPushButton *m_btnAddRef = nullptr;
    QPushButton *m_btnClearRef = nullptr;
    QComboBox *m_cbIIRchn = nullptr;
    QPushButton *m_btnApplyToBoard = nullptr;
    TbxAFChart *m_chart = nullptr;
    QTableWidget *m_table = nullptr;
    // What EnableControls locks.
    QList<QWidget *> m_lockable;
};
