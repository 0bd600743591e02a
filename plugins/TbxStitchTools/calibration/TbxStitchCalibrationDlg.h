#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class StitchCalibRoute;

// The calibration page: the image folder, the routes with their size, field of view, lens type and
// file name prefix, the chessboard, the calibration run with its five quality figures, the export
// of the calibration file and its move to the conversion page.
class TbxStitchCalibrationDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxStitchCalibrationDlg(QWidget *parent = nullptr);
    ~TbxStitchCalibrationDlg() override;

    // The second construction step: the manager's routes and the route table.
    bool Init();
    void EnableControls(bool enable);
    bool IsCalibrated() const { return m_calibrated; }

signals:
    void MSG_CALIB_RESULT_MOVE();

public slots:
    void OnCalibrateFinish(bool success);

private slots:
    void on_btnBrowse_clicked();
    void on_cbRouteCount_currentIndexChanged(int index);
    void on_edCountX_editingFinished();
    void on_edCountY_editingFinished();
    void on_edSize_editingFinished();
    void on_tableWidget_cellChanged(int row, int column);
    void on_btnCalib_clicked();
    void on_btnExportCal_clicked();
    void on_btnMove_clicked();
    void HandleTheSelectChange(int index);

private:
    void SetupForm();
    QGridLayout *SetupSettings();
    QGridLayout *SetupResults();
    void RefreshTable();
    void FillRow(int row, const StitchCalibRoute &route);
    void ClearLensCombos();
    void RefreshCell(int row, int column);
    void CopyRouteToOthers(const StitchCalibRoute &route);
    void ShowChessboardCountX();
    void ShowChessboardCountY();
    void ShowSquareSize();
    // Stores the size typed into its field unless the field shows the stored size; a text that
    // is no number above 0 is refused with its message and stays in the field.
    bool ApplySquareSize();
    void ShowResult();
    void ExportCalibration();

    QTableWidget *m_table = nullptr;
    bool m_calibrated = false;
    bool m_filling = false;
    bool m_lensGuard = true;
    // A run started here whose end has not arrived.
    bool m_running = false;
    QList<QPointer<QComboBox>> m_lensBoxes;

    QPushButton *m_btnBrowse = nullptr;
    QLineEdit *m_edDir = nullptr;
    QPushButton *m_btnCalib = nullptr;
    QPushButton *m_btnExportCal = nullptr;
    QPushButton *m_btnMove = nullptr;
    QComboBox *m_cbRouteCount = nullptr;
    QCheckBox *m_chkSameOption = nullptr;
    QLineEdit *m_edCountX = nullptr;
    QLineEdit *m_edCountY = nullptr;
    QLineEdit *m_edSize = nullptr;
    QLabel *m_labMaxi = nullptr;
    QLabel *m_labAverage = nullptr;
    QLabel *m_labTotalMat = nullptr;
    QLabel *m_labTotalDis = nullptr;
    QLabel *m_labMin = nullptr;
};
