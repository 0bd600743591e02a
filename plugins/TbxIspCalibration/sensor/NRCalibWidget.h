#pragma once

#include "buffers/TbxCalibRGBBuffer.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <memory>

class NRCalibChart;
class NRCalibResultCheckDlg;
class NRCalibUnit;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class TbxCalibRaw;
class TbxChartCurve;
class XriteViewer;

// The noise page ("NR" tab): bright and dark flat fields of the 24-patch chart paired by ISO
// and black frames in three tables, the selected RAW with its patches, the checks and the run
// with its progress dialog, the K curve chart, the header exports, the K curve's conversion
// into a calibration header, the board's maximum analogue gain and the result check dialog.
class NRCalibWidget : public QWidget
{
    Q_OBJECT

public:
    // The progress timer's interval, ms.
    static constexpr int ProgressIntervalMs = 50;

    explicit NRCalibWidget(QWidget *parent = nullptr);
    ~NRCalibWidget() override;

    void ClearImage();
    // With importsOnly only the three import buttons follow enable.
    void EnableControls(bool enable, bool importsOnly);
    void EnableAllControls(bool enable);

    bool HasResult() const { return m_hasResult; }
    TbxCalibRaw *GetCurrentRaw() const { return m_currentRaw; }
    QProgressDialog *GetProgressDialog() const { return m_progress.get(); }
    QTimer *GetProgressTimer() const { return m_timer.get(); }
    NRCalibResultCheckDlg *GetResultCheckDialog() const { return m_checkDialog.get(); }
    // The K curve drawn on the chart (the chart owns it), null before the first drawing.
    const TbxChartCurve *GetKCurve() const { return m_kCurve; }

public slots:
    void OnClickImportBrightRaw();
    void OnClickedImportDarkRaw();
    void OnBnClickedImportBlackRaw();
    void OnClickCalib();
    void OnCalibFinish(int state);
    void OnImageViewSelChange();
    void OnClickExportCurve();
    void OnClickExportHeader();
    void OnQueryRemoveUnit(int index);
    void OnClickedCheckCoarse(bool state);
    void OnClickGetAgainMax();
    void OnRefreshAllDisplay();
    void OnClickItemButton(QTableWidgetItem *item);
    void OnTableWidgetItemChanged(QTableWidgetItem *item);
    void OnPatchSizeXChanged(int pos);
    void OnPatchSizeYChanged(int pos);
    void OnClickedButtonHnrResultJudge();
    void OnClickKCurveToHeader();
    void OnBeginProgressDialog(int sets);
    void OnChangProgressDialog();
    void OnEndProgressDialog(int state);
    void OnRefreshCurves();
    void OnClipDcgValue();

private:
    void BuildForm();
    void InitControls();
    void InitTables();
    void InitProgress();
    void ConnectSignals();

    void ImportSelectedRaws(int kind);
    void ImportRaw(int kind, TbxCalibRaw *raw);
    void RefreshTables();
    void AddTableRow(const NRCalibUnit *bright, const NRCalibUnit *dark, const NRCalibUnit *black);
    int TableKind(const QTableWidget *table) const;
    void ShowUnitRaw(int row, int kind);
    void ShowRaw(TbxCalibRaw *raw);
    void ApplyCellEdit(QTableWidgetItem *item);
    void StoreRoi();

    bool CheckPairs();
    // At least 16 frames (else the frames text, as a warning or an error) and the first
    // bright RAW's number of frames; false with its message.
    static bool CheckFrames(const NRCalibUnit &unit, qint32 frames, bool warnFewFrames);
    bool CheckBrightRaws(qint32 againIso, qint32 frames);
    bool CheckDarkRaws(qint32 frames);
    bool CheckBlackRaws(qint32 gain, qint32 frames);
    void NotifyDuration();
    static QString FrameCountMessage(const TbxCalibRaw &raw);

    // "edAgainMax" (an ISO) as the gain of 1024 = 1x, and "edDcg", into the manager.
    // False after a warning when a gain field shows no number.
    bool PassGainSettings();
    void ExportHeader(bool curve);
    void ConvertKCurveToHeader();
    void ReadAgainMax();

    bool m_hasResult = false;
    bool m_roiSync = false;
    TbxCalibRaw *m_currentRaw = nullptr; // borrowed from the RAW list
    QImage m_displayImage;
    TbxCalibRGBBuffer m_previewBuffer;
    QFont m_titleFont;
    QFont m_xCaptionFont;
    QFont m_yCaptionFont;
    QFont m_scaleFont;
    QFont m_tipsFont;
    std::unique_ptr<NRCalibResultCheckDlg> m_checkDialog;
    std::unique_ptr<QProgressDialog> m_progress;
    std::unique_ptr<QTimer> m_timer;
    TbxChartCurve *m_kCurve = nullptr;

    QPushButton *m_importBright = nullptr;
    QPushButton *m_importDark = nullptr;
    QPushButton *m_importBlack = nullptr;
    QPushButton *m_calib = nullptr;
    QPushButton *m_exportHeader = nullptr;
    QPushButton *m_resultJudge = nullptr;
    QLineEdit *m_againMax = nullptr;
    QPushButton *m_getAgainMax = nullptr;
    QPushButton *m_saveKCurve = nullptr;
    QPushButton *m_kCurveToHeader = nullptr;
    QLineEdit *m_dcg = nullptr;
    XriteViewer *m_viewer = nullptr;
    NRCalibChart *m_chart = nullptr;
    QTableWidget *m_brightTable = nullptr;
    QTableWidget *m_darkTable = nullptr;
    QTableWidget *m_blackTable = nullptr;
};
