#pragma once

#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QTabWidget;
class TbxStitchCalibrationDlg;
class TbxStitchConversionDlg;
class TbxStitchColorCorrectionDlg;
class TbxStitchAutoFineTuningView;
class TbxStitchMaskConverterDlg;
class TbxStitchPreviewDlg;
class TbxStitchTuningDlg;
class TbxStitchImageDlg;

// The stitching tool's window: its pages in a tab widget (the tabs follow the chip of the loaded
// table), the busy state under them, the gating of the pages that share the calibration data while
// a run writes it, and the move of a fresh calibration result to the conversion page. The window
// owns every page, also those it does not show.
class TbxStitchToolsDlg : public QMainWindow
{
    Q_OBJECT

public:
    explicit TbxStitchToolsDlg(QWidget *parent = nullptr);
    ~TbxStitchToolsDlg() override;

    // Creates the pages and tabs, connects the signals and shows the busy state; false when a page
    // could not be created.
    bool Init();

    // One tab of a layout: its title and the page it shows.
    struct TabRow {
        const char *title;
        QWidget *(*page)(const TbxStitchToolsDlg &dialog);
    };
    // The tabs, in order, for a table of this chip code name.
    static std::vector<TabRow> TabLayout(const QString &codeName);

    TbxStitchCalibrationDlg *CalibrationPage() const { return m_calibrationPage.get(); }
    TbxStitchConversionDlg *ConversionPage() const { return m_conversionPage.get(); }
    TbxStitchColorCorrectionDlg *ColorCorrectionPage() const { return m_colorCorrectionPage.get(); }
    TbxStitchMaskConverterDlg *MaskConverterPage() const { return m_maskConverterPage.get(); }
    TbxStitchPreviewDlg *PreviewPage() const { return m_previewPage.get(); }
    TbxStitchAutoFineTuningView *AutoFineTuningPage() const { return m_autoFineTuningPage.get(); }
    TbxStitchTuningDlg *TuningPage() const { return m_tuningPage.get(); }
    TbxStitchImageDlg *ImagePage() const { return m_imagePage.get(); }
    // The pages, in creation order.
    std::vector<QWidget *> Pages() const;

public slots:
    void OnNotifyBusy();
    void OnMoveCalibResult();
    void OnRAWLoadStart();
    void OnRAWLoadEnd(bool bLeftOrRight, bool bSuccess);
    void OnCCStart();
    void OnCCEnd(bool bSuccess);
    void OnAVSPClibStart();
    void OnAVSPClibEnd(bool success);
    void OnCommunicationEnd();

private:
    // The operations during which the pages that share their data are disabled.
    enum GatingRun { GATE_RAW_LOAD, GATE_COLOR_CORRECTION, GATE_CALIBRATION, GATE_COUNT };

    void SetupForm();
    bool CreatePages();
    void AddTabs();
    void ConnectSignals();
    void SetBusyState(bool busy);
    void UpdateBusyState();
    void StartGatingRun(GatingRun run);
    void EndGatingRun(GatingRun run);
    // Enables the gated pages only when no gating operation runs.
    void ApplyGating();

    QTabWidget *m_tabWidget = nullptr;
    QLabel *m_labStatus = nullptr;
    QProgressBar *m_progressBar = nullptr;
    std::array<int, GATE_COUNT> m_gatingRuns{};

    std::unique_ptr<TbxStitchCalibrationDlg> m_calibrationPage;
    std::unique_ptr<TbxStitchConversionDlg> m_conversionPage;
    std::unique_ptr<TbxStitchColorCorrectionDlg> m_colorCorrectionPage;
    std::unique_ptr<TbxStitchMaskConverterDlg> m_maskConverterPage;
    std::unique_ptr<TbxStitchPreviewDlg> m_previewPage;
    std::unique_ptr<TbxStitchAutoFineTuningView> m_autoFineTuningPage;
    std::unique_ptr<TbxStitchTuningDlg> m_tuningPage;
    std::unique_ptr<TbxStitchImageDlg> m_imagePage;
};
