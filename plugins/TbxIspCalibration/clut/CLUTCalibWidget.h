#pragma once

#include <QWidget>

class CLUTCalibROIFreeDlg;
class CLUTCalibROIHSLDlg;
class ImageViewer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class TbxCalibRaw;
struct ClutGammaTable;
struct CLUTRgbItem;

// The colour LUT page ("CLUT" tab): collects colour pairs into the RGB table (from a chart
// RAW and a target image, free regions or HSL changes of a source image, or a text file),
// has the LUT calculated from them, saves it as header or table text for the loaded chip,
// writes it into the board's CLUT registers and converts ".3dl" cubes. Everything it shows
// lives in CLUTCalibManager. The form is built in code; tests find its controls by name.
class CLUTCalibWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CLUTCalibWidget(QWidget *parent = nullptr);
    ~CLUTCalibWidget() override;

    // With onlyRawButton only "Get the First Selected Raw" follows enable.
    void EnableControls(bool enable, bool onlyRawButton);
    void EnableAllControls(bool enable);
    void RemoveRaw(TbxCalibRaw &raw);
    bool HasResult() const { return m_hasResult; }

    // The gamma data text into table (which 0: ISP gamma, 1: target gamma); from the
    // project the stored path, else a file dialog. False leaves the table.
    bool LoadGammaFile(ClutGammaTable &table, bool fromProject, int which);

protected slots:
    void OnClickImportRaw();
    void OnBnClickedButtonClutcalibOpesrc();
    void OnClickOpenTar();
    void OnCbnCloseupComboClutcalibIspGamma(int sel);
    void OnCbnSelchangeComboClutcalibChoice(int sel);
    void OnKillFocusSmoothness();
    void OnCCMItemEdit(QTableWidgetItem *item);
    void OnCSCItemEdit(QTableWidgetItem *item);
    void OnBnClickedButtonClutcalibLoadccm();
    void OnBnClickedButtonClutcalibLoadCsc();
    void OnClickCalibCC24();
    void OnClickCalibCC140();
    void OnBnClickedButtonClutcalibCcfree();
    void OnBnClickedButtonClutcalibCchsl();
    void OnBnClickedButtonClutcalibGenerateClut();
    int OnCalibrateFinish(bool result);
    void OnClickItemButton(QTableWidgetItem *item);
    void OnBnClickedButtonClutcalibLoadrgb();
    void OnBnClickedButtonClutcalibExportrgb();
    void OnBnClickedButtonClutcalibClearrgb();
    void OnClickSaveMatrix();
    void OnBnClickedButtonClutcalibSavemtx2();
    void OnClickApplyMatrix();
    int OnCommunicationFinish();
    void OnCubeTo3Dlut();
    int OnRefreshAllDisplay();
    int OnRemoveAndRefreshViewer(TbxCalibRaw &pRaw);

private:
    void BuildForm();
    QWidget *BuildLeftPanel();
    QLayout *BuildRightPanel();
    void InitRgbTable();
    void InitCombos();
    void ConnectSignals();
    void RefreshCcmTable();
    void RefreshCscTable();
    void RefreshRgbTable();
    void AddRgbRow(int index, const CLUTRgbItem &row);
    bool CheckRawAndTarget();
    void SyncSettings();
    bool CheckNotBusy();
    void StartChartCalib(bool chart24);
    void StartFreeCalib();
    void StartHslCalib();
    void StartTask();
    void OpenImage(bool source);
    void SaveLut(bool header);
    // A swatch of three values through the ISP gamma curve.
    static QColor Swatch(float r, float g, float b);

    bool m_hasResult = false;
    qint32 m_previousIspGamma = 0;
    CLUTCalibROIFreeDlg *m_freeDialog = nullptr;
    CLUTCalibROIHSLDlg *m_hslDialog = nullptr;

    QPushButton *m_getRaw = nullptr;
    QPushButton *m_openSource = nullptr;
    QPushButton *m_openTarget = nullptr;
    QComboBox *m_colorSpace = nullptr;
    QComboBox *m_ispGamma = nullptr;
    QPushButton *m_loadCcm = nullptr;
    QTableWidget *m_ccmTable = nullptr;
    QPushButton *m_loadCsc = nullptr;
    QTableWidget *m_cscTable = nullptr;
    QPushButton *m_check24 = nullptr;
    QPushButton *m_check140 = nullptr;
    QPushButton *m_checkFree = nullptr;
    QPushButton *m_checkHsl = nullptr;
    QComboBox *m_mode = nullptr;
    QLineEdit *m_smoothness = nullptr;
    QPushButton *m_calibrate = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_saveHead = nullptr;
    QPushButton *m_saveText = nullptr;
    QPushButton *m_cube = nullptr;
    QTabWidget *m_inputTabs = nullptr;
    QTabWidget *m_targetTabs = nullptr;
    ImageViewer *m_inputRaw = nullptr;
    ImageViewer *m_inputJpg = nullptr;
    ImageViewer *m_targetImage = nullptr;
    QPushButton *m_importRgb = nullptr;
    QPushButton *m_exportRgb = nullptr;
    QPushButton *m_clearRgb = nullptr;
    QLabel *m_value = nullptr;
    QTableWidget *m_rgbTable = nullptr;
};
