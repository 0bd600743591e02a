#pragma once

#include "ColorSampleUnit.h"

#include <QImage>
#include <QWidget>

#include <memory>

class CCMCalibUnit;
class CCMColorAnalysisDlg;
class QTableWidgetItem;
class TbxCalibLabCustomizeDlg;
class TbxCalibRaw;

namespace Ui {
class CCMCalibWidget;
}

// The colour matrix page of the ISP calibration window: takes the first checked 24-patch
// chart RAW, sets the calculation's inputs, runs the calculation, shows and trims the
// matrix, records result sets per colour temperature, exports them and writes the checked
// ones to the board. The state lives in CCMCalibManager; the page edits it and reacts to
// the manager's and the runner's signals. GUI thread.
class CCMCalibWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CCMCalibWidget(QWidget *parent = nullptr);
    ~CCMCalibWidget() override;

    void EnableControls(bool enable);

    Ui::CCMCalibWidget *Form() const { return m_ui.get(); }
    CCMColorAnalysisDlg *AnalysisDialog() const { return m_analysis.get(); }
    TbxCalibLabCustomizeDlg *LabDialog() const { return m_labDialog.get(); }
    int GetGroupCount() const { return m_groupCount; }

public slots:
    void OnItemEditWeight(QTableWidgetItem *item);
    void OnItemEditManual(QTableWidgetItem *item);
    void OnClickLoadImage();
    void OnCloseUpISPGamma(int index);
    void OnChangeTargetGamma(int index);
    void OnCloseUpLabRef(int index);
    void OnChangeEC(int index);
    void OnChangeEM(int index);
    void OnClickCalib();
    void OnBnClickedCheckCcmcalibAutogain(bool state);
    void OnBnClickedCheckCcmcalibBt2020(bool state);
    void RefreshAllDisplay();
    void OnKillfocusEditRGain();
    void OnKillfocusEditBGain();
    void OnKillfocusEditDGain();
    void OnClickedCheckAutoWbGain(bool state);
    void OnSelectCCM();
    void OnClickManualAdjust();
    void OnLostFocusHueCorr();
    void OnLostFocusSatCorr();
    void OnBnClickedButtonAdjustCcmcRefresh();
    void OnBnClickedButtonShowColorAnalysis();
    void OnClickedButtonImportMatrixCcm();
    void OnHScrollHueCorr(int nPos);
    void OnHScrollSatCorr(int nPos);
    void OnCorrImageReady(bool bSuccess);
    void OnMatlabCalcFinish(bool bSuccess);
    void OnClickRecord();
    void OnClickExport();
    void OnClickClear();
    void OnClickApply();
    int OnBnClickedButton(int wParam, int bSuccess);
    int OnCommunicationFinish();
    int OnQueryRemoveUnit(int index);
    int OnNeedDropRaw();
    int OnRefreshAllDisplay();
    void OnColorSampleOver(COLOR_SAMPLE_UNIT_S &colorSampleUnit);
    void OnBnClickedButtonCcmcalibExportAll();
    void OnEnKillfocusEditCcmcalibGroup();
    void OnItemEdit(QTableWidgetItem *item);
    void OnItemClicked(QTableWidgetItem *item);

private:
    enum Gamma { IspGamma, TargetGamma };

    void InitCalibData();
    void InitControls();
    void InitPatchWeightTable();
    void RefreshPatchWeightTable();
    void InitManualCCMTable();
    void InitMatrixCCMTable();
    void InitRecordTable();
    // Headers hidden, columns stretched, every cell text (none when null).
    void InitGrid(class QTableWidget *table, int rows, int columns, const QString &text = QString());
    void RefreshParams();
    void RefreshHueSat();
    void RefreshMatrixCCM();
    void RefreshManualCCM();
    void EnableCalibSettings(bool enable);
    void EnableResultControls(bool enable);
    // The chart selection on the RAW's colour preview, for a RAW whose patches were never placed;
    // true when the user placed them.
    bool PlacePatches(TbxCalibRaw *raw);
    void LoadRaw(TbxCalibRaw *raw);
    void RefreshRawImage();
    void DropRaw();
    void ShowCorrectedImage(bool keep);
    // The success box of a calculation; a chart placement the corrected image asks for meanwhile
    // follows once the box is confirmed.
    void ReportCalibrated();
    void ChangeTargetGamma(int index);
    bool ImportGammaFile(Gamma which);
    void StoreBuiltinGamma(Gamma which, int builtin);
    void UpdateWbGains();
    void UseUnit(int index);
    void AddRecordRow(CCMCalibUnit *unit);
    int GetFreeGroup() const;
    void SetCell(class QTableWidget *table, int row, int column, const QString &text);
    void ExportResults(bool all);
    void ReadGainField(class QLineEdit *field, void (*store)(int));
    // The text's whole number held within min..max into value; false, value unchanged, after a
    // warning naming the field when it is none.
    bool TakeWhole(const QString &text, const QString &name, qint64 min, qint64 max, qint64 &value);
    // A correction field's text: refused with its warning when it is no fraction or no finite
    // number (value unchanged), else held within low..high into value; the display follows.
    void TakeCorrection(const QString &text, const QString &name, double low, double high, double &value);
    void Critical(const QString &title, const QString &text);

    std::unique_ptr<Ui::CCMCalibWidget> m_ui;
    bool m_manual = false;
    bool m_placementKept = true;
    bool m_imageLoaded = false;
    // The success box is up; the analysis placement waits (with its keep flag) until it is confirmed.
    bool m_reporting = false;
    bool m_analysisWaiting = false;
    bool m_analysisKeep = true;
    int m_groupCount = 3;
    QImage m_rawImage;
    QImage m_correctedImage;
    std::unique_ptr<TbxCalibLabCustomizeDlg> m_labDialog;
    std::unique_ptr<CCMColorAnalysisDlg> m_analysis;
};
