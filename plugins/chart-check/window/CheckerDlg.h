#pragma once

#include "records/ChartImageRecord.h"
#include "records/ColorHistogramData.h"
#include "window/BoardFrame.h"

#include <QFutureWatcher>
#include <QImage>
#include <QMainWindow>
#include <QRect>

#include <memory>

class ChartSampler;
class ColorStatGraph;
class CommRequest;
class Communicator;
class CorrectionGraph;
class ImageViewer;
class LabCompareGraph;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QTimer;
class WBErrorGraph;

// The colour checker's window: takes the chart picture live from the board (a YUV frame every
// 2.5 s, converted on the pool) or from an image file, measures its 24 patches against the
// reference values, shows the colour errors, the RGB histograms of an area and the noise of a
// rectangle, and saves a report image.
class CheckerDlg : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int REFRESH_MS = 2500;
    static constexpr int FRAME_DEFER_MS = 50;
    static constexpr unsigned SOURCE_ADDRESSES[3] = {0xFF091000u, 0xFF092000u, 0xFF094000u};
    // Longest wait of the destructor for the conversion of a frame.
    static constexpr int CONVERSION_WAIT_MS = 30000;

    explicit CheckerDlg(QWidget *parent = nullptr);
    ~CheckerDlg() override;

    void Initialize();
    void SetTitle(const QString &text);
    void UpdateSourceMode();
    void SetRefreshing(bool on);

    // Controls and state, for the tests.
    QRadioButton *RadioOnline() const { return m_radioOnline; }
    QRadioButton *RadioLocal() const { return m_radioLocal; }
    QComboBox *SourceBox() const { return m_cbSource; }
    QComboBox *ModeBox() const { return m_comBoxMode; }
    QPushButton *RefreshButton() const { return m_btnRefresh; }
    QTabWidget *Tabs() const { return m_tabs; }
    QTextEdit *Result() const { return m_edResult; }
    QLabel *Status() const { return m_status; }
    ImageViewer *Viewer() const { return m_viewer; }
    LabCompareGraph *CompareGraph() const { return m_graphCompare; }
    CorrectionGraph *CorrectGraph() const { return m_graphCorrent; }
    WBErrorGraph *WBGraph() const { return m_graphWBError; }
    ColorStatGraph *StatGraph(int channel) const { return m_statGraphs[channel]; }
    const ChartImageRecord &BoardRecord() const { return m_boardRecord; }
    const ChartImageRecord &LocalRecord() const { return m_localRecord; }
    const ColorHistogramData &Histograms() const { return m_histograms; }
    const QImage &BoardImage() const { return m_boardImage; }
    const QImage &LocalImage() const { return m_localImage; }
    CommRequest *FrameRequest() const { return m_request.get(); }
    bool IsOnline() const { return m_online; }
    bool IsImageReady() const { return m_imageReady; }
    bool IsCheckAreaSet() const { return m_checkAreaSet; }
    bool IsAnalysisAreaSet() const { return m_analysisAreaSet; }
    bool IsRefreshing() const { return m_refreshing; }
    bool IsBusy() const { return m_busy; }
    bool IsRequestPending() const { return m_requestPending; }
    bool IsSampling() const;

    // Loads a picture file as "Open Image" does after its file dialog.
    void OpenImageFile(const QString &path);

signals:
    void YuvEnd(bool ret);

public slots:
    void OnOpenImage();
    void OnBnClickedButtonStopRefresh();
    void OnBnClickedRadioOnline();
    void OnBnClickedRadioLocal();
    void OnSelectColorMode(int index);
    void OnClickSelectCheckArea();
    void OnClickAnalysisArea();
    void OnClickSaveReport();
    void OnClickedCustomize();
    void OnTbxColorSampleOver();
    void OnROISelected();
    void OnClickResetImage();
    void OnTbxMsgYuvEnd(bool ret);
    void OnTimer1();
    void OnTimer2();
    void OnTbxCommRwEnd();

private slots:
    void OnConversionFinished();

private:
    // A stored choice (0 and up); 0, with the reason in the status bar, when it is no such number.
    int StoredChoice(const QString &key);
    void BuildForm();
    QWidget *BuildComparisonTab();
    QWidget *BuildHistogramTab();
    QWidget *BuildNoiseTab();
    void ConnectSignals();

    void ProcessFrame();
    void BoardImageReady();
    void SelectCheckArea();
    void SelectAnalysisArea();
    void UpdateComparison(ChartImageRecord &record, const QImage &image);
    void RecomputeComparison();
    void ComputeBoardHistograms(const QRect &area);
    void ComputeImageHistograms(const QImage &image, const QRect &area);
    void ClearHistograms();
    void ClearComparison();
    void UpdateNoise();
    void SaveReport();
    void StartSampling(ChartImageRecord &record);
    // Runs a dialog on the current source; for the board source the capture waits (busy) while
    // it is open, and no sampling end ends that wait.
    bool RunSourceDialog(QDialog &dialog);
    void ShowTabDialog();

    const QImage &CurrentImage() const;
    ChartImageRecord &CurrentRecord();
    // Waits (bounded) for the frame request and the conversion before the window goes.
    void StopCapture();

    QLabel *m_status = nullptr;
    QTimer *m_refreshTimer = nullptr;
    QTimer *m_frameTimer = nullptr;
    Communicator *m_comm = nullptr;
    std::unique_ptr<CommRequest> m_request;
    QImage m_localImage;
    QRect m_localArea;
    ChartImageRecord m_localRecord;
    QImage m_boardImage;
    QRect m_boardArea;
    ChartImageRecord m_boardRecord;
    std::shared_ptr<BoardFrame> m_frame;
    QFutureWatcher<bool> m_conversion;
    ChartSampler *m_sampler = nullptr;
    ColorHistogramData m_histograms;
    int m_colorMode = 0;
    bool m_checkAreaSet = false;
    bool m_imageReady = false;
    bool m_online = false;
    bool m_analysisAreaSet = false;
    bool m_refreshing = false;
    bool m_busy = false;
    bool m_dialogOpen = false; // a board-source dialog or the report is open
    bool m_requestPending = false;

    QRadioButton *m_radioOnline = nullptr;
    QRadioButton *m_radioLocal = nullptr;
    QComboBox *m_cbSource = nullptr;
    QPushButton *m_btnRefresh = nullptr;
    QPushButton *m_btnOpenImage = nullptr;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_btnSelectCheckArea = nullptr;
    QPushButton *m_btnSaveReport = nullptr;
    QPushButton *m_btnCustomize = nullptr;
    QComboBox *m_comBoxMode = nullptr;
    LabCompareGraph *m_graphCompare = nullptr;
    CorrectionGraph *m_graphCorrent = nullptr;
    WBErrorGraph *m_graphWBError = nullptr;
    QPushButton *m_btnSelectAnalysisArea = nullptr;
    ColorStatGraph *m_statGraphs[4] = {};
    QComboBox *m_cbBoxMode = nullptr;
    QTextEdit *m_edResult = nullptr;
    QPushButton *m_btnResetImage = nullptr;
    ImageViewer *m_viewer = nullptr;
};
