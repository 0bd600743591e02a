#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class DYNABLCCalibUnit;

// The dynamic black level page ("DynaBLC" tab): imports the selected 'Black' RAWs,
// edits the optical-black window and thresholds and each RAW's ISO and frame count,
// calibrates, exports and writes the offsets or the OB levels to the board.
class TbxDYNABLCCalibWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TbxDYNABLCCalibWidget(QWidget *parent = nullptr);
    ~TbxDYNABLCCalibWidget() override;

    void EnableControls(bool enable);
    void RefreshParams();
    void RefreshTable();
    void RemoveRow(int row);
    bool IsCalibrated() const { return m_calibrated; }

public slots:
    void OnBnClickedButtonDynblcImport();
    void OnBnClickedButtonDynblcCalib();
    void OnBnClickedButtonDynblcExport();
    void OnBnClickedButtonDynblcApply();
    void OnClickedButtonDynblcObBlcApply();
    void OnKillfocusEditDynblcObx();
    void OnKillfocusEditDynblcOby();
    void OnKillfocusEditDynblcObheight();
    void OnKillfocusEditDynblcObwidth();
    void OnKillfocusEditDynablcThrl();
    void OnKillfocusEditDynablcThrh();
    void OnCalibrateFinish(bool param);
    void OnQueryRemoveUnit(int index);
    void OnRefreshAllDisplay();
    void OnCellClicked(int row, int column);
    void OnItemChanged(QTableWidgetItem *item);
    void OnCommunicationFinish();

private:
    void BuildForm();
    void InitControls();
    void InitTable();
    void ConnectSignals();
    void InsertRow(int row, const DYNABLCCalibUnit &unit);
    void EnableResults(bool enable);
    // The field's number into value; false after a warning naming the field when it shows none.
    bool Value(QLineEdit *edit, const QString &name, qint32 &value);
    // Shows value in item unless it shows it already (a change would come back here).
    static void Show(QTableWidgetItem *item, qint32 value);
    void Apply(bool offsets);

    qint32 m_maxObWidth = 3840;
    qint32 m_maxObHeight = 2160;
    bool m_calibrated = false;

    QPushButton *m_import = nullptr;
    QLineEdit *m_obX = nullptr;
    QLineEdit *m_obY = nullptr;
    QLineEdit *m_width = nullptr;
    QLineEdit *m_height = nullptr;
    QLineEdit *m_thrLow = nullptr;
    QLineEdit *m_thrHigh = nullptr;
    QPushButton *m_calib = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_offsetApply = nullptr;
    QPushButton *m_obBlcApply = nullptr;
    QTableWidget *m_table = nullptr;
};
