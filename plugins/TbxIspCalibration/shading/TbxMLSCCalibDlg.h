#pragma once

#include "shading/ShadingPages.h"
#include "shading/TbxMLSCCalibManager.h"

#include <QImage>
#include <QWidget>

class ImageViewer;
class MLSCCalibUnit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TbxCalibRaw;
class TbxCalibRawCopyDlg;

// The mesh shading page ("MLSC" tab): imports flat-field RAWs of the RAW list as units of
// TbxMLSCCalibManager, edits the mesh scale and the fisheye circle, calibrates, shows the
// input with the mesh grid and the corrected output, applies a unit to the board, exports
// the header and LUT texts and makes shading-corrected RAW copies.
class TbxMLSCCalibDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxMLSCCalibDlg(QWidget *parent = nullptr);
    ~TbxMLSCCalibDlg() override;

    bool Init();
    void EnableControls(bool enable);
    // Asks for a corrected copy with the RAW copy dialog and starts the correction.
    void GenerateCorrectedRaw(MLSCCalibUnit *unit);

signals:
    void MessageCreateTempRaw(TbxCalibRaw *pNewRAW);

public slots:
    int OnCalibrationFinish(bool bSuccess);
    int OnCorrectionFinish(bool bSuccess);
    int OnQueryRemoveUnit(int index);
    int OnRefreshAllDisplay();
    void OnCommunicationFinish();

private slots:
    void on_btnImportRaw_clicked();
    void on_chkShowGrid_clicked(bool checked);
    void on_tableWidget_cellClicked(int row, int column);
    void on_edGridSizeX_editingFinished();
    void on_edGridSizeY_editingFinished();
    void on_edMeshScale_editingFinished();
    void on_chkFishEyeEn_clicked(bool checked);
    void on_edCenterX_editingFinished();
    void on_edCenterY_editingFinished();
    void on_edRadius_editingFinished();
    void on_btnCalibrate_clicked();
    void on_btnExportHeadFile_clicked();
    void on_btnExportDataFile_clicked();

private:
    void BuildForm();
    void RefreshControls();
    void RefreshGridLines();
    void RefreshDisplay();
    void SelectRow(int row);
    void RemoveRow(int row);
    void InsertRow(int row, const MLSCCalibUnit *unit);
    void RebuildTable();
    void ApplyUnit(int row);

    QTableWidget *m_table = nullptr;
    ShadingPages::UnitRows<TbxMLSCCalibManager> m_rows{&TbxMLSCCalibManager::GetInstance, m_table};
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_importRaw = nullptr;
    QCheckBox *m_showGrid = nullptr;
    QLineEdit *m_gridSizeX = nullptr;
    QLineEdit *m_gridSizeY = nullptr;
    QLineEdit *m_meshScale = nullptr;
    QCheckBox *m_fishEyeEn = nullptr;
    QLineEdit *m_centerX = nullptr;
    QLineEdit *m_centerY = nullptr;
    QLineEdit *m_radius = nullptr;
    QPushButton *m_calibrate = nullptr;
    QPushButton *m_exportHeadFile = nullptr;
    QPushButton *m_exportDataFile = nullptr;
    ImageViewer *m_inputViewer = nullptr;
    ImageViewer *m_outputViewer = nullptr;
    QImage m_inputImage;
    QImage m_outputImage;
    TbxCalibRawCopyDlg *m_copyDialog = nullptr;
};
