#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class TbxCurve;
class TbxCurveCtrl;
class TbxRegFieldView;
class TbxRegItem;
struct TbxCurvePoint;

// The control column beside a curve chart: line and gain selection, point editing, standard
// control points, five reference sets, reset, curve text import and export and the axis mode.
// Bound to one register item per chart line, it writes edited points into the items itself;
// without bound items it hands writing, reset, import and export to its owner by signals.
class TbxCurveSet : public QWidget
{
    Q_OBJECT

public:
    static constexpr int REFERENCE_SETS = 5;

    explicit TbxCurveSet(QWidget *parent = nullptr);
    ~TbxCurveSet() override;

    // Feature switches from a comma-separated text of up to eight pieces; false when empty.
    bool SetCurveMode(const QString &mode);
    void SetCurveCtrl(TbxCurveCtrl *chart) { m_chart = chart; }
    TbxCurveCtrl *GetCurveCtrl() const { return m_chart; }
    void SetGainList(int count, int current, int base);
    void BindItem(TbxRegItem *item);
    void UnbindItem(TbxRegItem *item);
    void UnbindAllItems();
    const std::vector<TbxRegItem *> &GetBoundItems() const { return m_items; }
    // Prepares the controls, lays out and connects; nothing without curves or coordinate model.
    void ConnectSignals();

    TbxCurve *GetCurrentCurve() const;
    int GetCurrentLineIndex() const;
    int GetCurveModeIndex() const { return m_curveMode; }

    // Asks the number format and the file and writes the items' values.
    void ExportCurveText(std::vector<TbxRegItem *> items);
    // Lets the user choose a file and parses count values; true when they may be used.
    bool ImportCurveText(int count, double scale, std::vector<double> &out);

signals:
    void CurveImport(TbxCurveSet &set);
    void CurveExport(TbxCurveSet &set);
    void CurveResetAll(TbxCurveSet &curSets);
    void CurveCtrlPtModify(bool autoWrite, int lineIndex);
    void CurveValueModify(bool autoWrite, TbxCurveSet &curveSets);
    void CurveValueModify(bool autoWrite, int lineIndex);
    void ItemChangeNotify(TbxRegItem &pItem);

public slots:
    void OnBnClickedButtonCurveImport();
    void OnBnClickedButtonCurveExport();
    void OnCbnSelchangeComboCurveGain(int cur);
    void OnCbnSelchangeComboCurveSwitch(int cur);
    void OnEnChangeEditCh1X(const QString &str = QString());
    void OnEnChangeEditCh1Y(const QString &str = QString());
    void OnBnClickedButtonCh1Add();
    void OnBnClickedButtonCh1Set();
    void OnCbnSelchangeComboCurveRefSet(int cur = 0);
    void OnBnClickedButtonCurveRefSave();
    void OnBnClickedButtonCurveRefUse();
    void OnBnClickedButtonCurveReset();
    void OnCtrlPtMove(double x, double y);
    void OnCtrlPtModify(int lineIndex, int pointIndex);
    void OnSelectChange(int lineIndex, int pointIndex);
    void OnMouseMove(double x, double y);
    void OnMouseOutOfChart();
    void OnValueModify(bool autoWrite);
    void OnDataItemChanged(TbxRegItem *item);
    void OnModifyRecord(TbxRegItem &item, const double *value);
    void OnHScroll(int val);
    void OnCbnSelchangeComboCurveMode(int cur);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(TbxCurveSet)

    // Feature switches by mode text position.
    enum Switch {
        SWITCH_IMPORT_EXPORT = 1,
        SWITCH_SELECTORS = 2,
        SWITCH_ADJUST = 3,
        SWITCH_CTRL_POINTS = 4,
        SWITCH_REFERENCE_SETS = 5,
        SWITCH_RESET = 6,
        SWITCH_FIELD_ROW = 7,
        SWITCH_MODE = 8,
    };

    void BuildForm();
    bool InitControls();
    void LayoutGroups();
    void MakeConnections();
    void ShowControlPointCount(int count);
    double KeyStep() const;
    // The reference vector of set s for the current line, or null.
    std::vector<TbxCurvePoint> *ReferenceVector(int s);
    static void HideGroup(QWidget *group);

    TbxCurveCtrl *m_chart = nullptr;
    int m_curveMode = 0;
    bool m_switches[SWITCH_MODE + 1];
    bool m_fieldRowShown = false;
    bool m_gainShown = false;
    bool m_lineShown = false;
    int m_gainCount = 0;
    int m_gainIndex = 0;
    int m_gainBase = 0;
    std::vector<TbxRegItem *> m_items;
    TbxRegFieldView *m_fieldRow = nullptr;
    std::vector<std::vector<std::vector<TbxCurvePoint>>> m_referenceSets;

    QGridLayout *m_outer = nullptr;
    QWidget *m_column = nullptr;
    QGridLayout *m_columnLayout = nullptr;
    QGroupBox *m_groupLoadSave = nullptr;
    QPushButton *m_btnLoad = nullptr;
    QPushButton *m_btnSave = nullptr;
    QGroupBox *m_groupSwitch = nullptr;
    QLabel *m_labelGain = nullptr;
    QComboBox *m_comGain = nullptr;
    QLabel *m_labelLine = nullptr;
    QComboBox *m_comLine = nullptr;
    QGroupBox *m_groupAdjust = nullptr;
    QSpinBox *m_spinX = nullptr;
    QPushButton *m_btnAddCtrlPt = nullptr;
    QSpinBox *m_spinY = nullptr;
    QPushButton *m_btnSet = nullptr;
    QLabel *m_labelPosition = nullptr;
    QGroupBox *m_groupCtrlPt = nullptr;
    QLabel *m_labelNumber = nullptr;
    QSlider *m_sliderNum = nullptr;
    QGroupBox *m_groupRefSet = nullptr;
    QComboBox *m_comSets = nullptr;
    QPushButton *m_btnSetsSave = nullptr;
    QPushButton *m_btnSetsUse = nullptr;
    QGroupBox *m_groupReset = nullptr;
    QPushButton *m_btnReset = nullptr;
    QGroupBox *m_groupMode = nullptr;
    QComboBox *m_comMode = nullptr;
};
