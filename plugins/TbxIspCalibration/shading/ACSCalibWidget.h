#pragma once

#include <QWidget>

class ACSLightRangeGraph;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The colour shading page ("ACS" tab): imports flat-field RAWs as units of
// TbxACSCalibManager, gives each a light type and a colour mark, edits the four model
// values, runs the colour shading calibration, shows where the lights fall in the model
// range and exports the C header.
class ACSCalibWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ACSCalibWidget(QWidget *parent = nullptr);
    ~ACSCalibWidget() override;

    void EnableControls(bool on);
    // The selection rules of a colour calibration; false after their warning.
    bool CheckColorSelection();

public slots:
    void OnBnClickedButtonImportRaw();
    void OnClickedButtonAcsColorCalibrate();
    void OnClickedButtonAcsYCalibrate();
    void OnBnClickedButtonExportHeadData();
    void OnKillfocusEditRMin();
    void OnKillfocusEditRStep();
    void OnKillfocusEditBMin();
    void OnKillfocusEditBStep();
    void OnTableWidgetCellClicked(int row, int col);
    int OnColorShadingCalibratFinish(bool result);
    int OnYShadingCalibratFinish(bool result);
    int OnQueryRemoveUnit(int index);
    int OnRefreshAllDisplay();
    void HandleTheComboBoxChange(int type);
    void HandleTheCheckBoxChange(int state);

private:
    void BuildForm();
    void RefreshEdits();
    void RefreshTable();
    // The row whose cell holds widget in column; -1 when none does.
    int RowOf(const QWidget *widget, int column) const;
    // Fills the configuration for a run; false after its error box.
    bool Prepare(bool luminance);

    QPushButton *m_importRaw = nullptr;
    ACSLightRangeGraph *m_graph = nullptr;
    QLineEdit *m_rMin = nullptr;
    QLineEdit *m_bMin = nullptr;
    QLineEdit *m_rStep = nullptr;
    QLineEdit *m_bStep = nullptr;
    QPushButton *m_calibColor = nullptr;
    QPushButton *m_calibY = nullptr;
    QPushButton *m_exportHead = nullptr;
    QTableWidget *m_table = nullptr;
    bool m_result = false;
};
