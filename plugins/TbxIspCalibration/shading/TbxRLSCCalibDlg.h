#pragma once

#include "shading/ShadingPages.h"
#include "shading/TbxRLSCCalibManager.h"

#include <QImage>
#include <QWidget>

class ImageViewer;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class RLSCCalibUnit;

// The radial shading page ("RLSC" tab, on chips with radial shading): imports flat-field
// RAWs of the RAW list as units of TbxRLSCCalibManager, edits the manual calibration zone
// and the gain scale, calibrates, shows the input and the corrected output, exports the
// header and table texts and writes a unit's result to the board.
class TbxRLSCCalibDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxRLSCCalibDlg(QWidget *parent = nullptr);
    ~TbxRLSCCalibDlg() override;

    bool Init();
    // With importOnly only the import button follows enable; else the page's full rule.
    void EnableControls(bool enable, bool importOnly = false);

public slots:
    void OnCalibrationFinish(bool result);
    void OnQueryRemoveUnit(int index);
    void OnRefreshAllDisplay();
    void OnCommunicationFinish();

private slots:
    void on_btnImportSelectedRaw_clicked();
    void on_edBeginX_editingFinished();
    void on_edBeginY_editingFinished();
    void on_edEndX_editingFinished();
    void on_edEndY_editingFinished();
    void on_edScale_editingFinished();
    void on_edRgain_editingFinished();
    void on_edBgain_editingFinished();
    void on_btnCalibrate_clicked();
    void on_btnExportHeadFile_clicked();
    void on_btnExportdataFile_clicked();
    void on_tableWidget_cellClicked(int row, int column);
    void on_chkManualEable_clicked(bool checked);

private:
    void BuildForm();
    void RefreshControls();
    void ShowCurrentUnit();
    void SelectRow(int row);
    void RemoveRow(int row);
    void InsertRow(int row, const RLSCCalibUnit *unit);
    void FillTable();
    void ApplyUnit(int row);
    bool CheckExport();
    // The field's number into value; false after a warning naming the field when it shows none.
    bool Number(const QLineEdit *edit, const QString &name, quint32 &value);

    QTableWidget *m_table = nullptr;
    ShadingPages::UnitRows<TbxRLSCCalibManager> m_rows{&TbxRLSCCalibManager::GetInstance, m_table};
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_import = nullptr;
    QCheckBox *m_manual = nullptr;
    QLineEdit *m_beginX = nullptr;
    QLineEdit *m_beginY = nullptr;
    QLineEdit *m_endX = nullptr;
    QLineEdit *m_endY = nullptr;
    QLabel *m_beginXRange = nullptr;
    QLabel *m_beginYRange = nullptr;
    QLabel *m_endXRange = nullptr;
    QLabel *m_endYRange = nullptr;
    QLineEdit *m_scale = nullptr;
    QLineEdit *m_gainR = nullptr;
    QLineEdit *m_gainB = nullptr;
    QPushButton *m_calibrate = nullptr;
    QPushButton *m_exportHead = nullptr;
    QPushButton *m_exportData = nullptr;
    ImageViewer *m_inputViewer = nullptr;
    ImageViewer *m_outputViewer = nullptr;
    QImage m_inputImage;
    QImage m_outputImage;
};
