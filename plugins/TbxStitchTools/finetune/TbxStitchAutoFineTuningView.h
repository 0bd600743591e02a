#pragma once

#include "cameras/StitchPreviewCamera.h"
#include "pano_fine_tune.h"

#include <QFuture>
#include <QString>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <vector>

class CommRequest;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The auto fine-tuning page: the whole fine-tuning configuration in edits and combo boxes, up to
// eight camera images turned by their stitching rotation, the stitch parameters read from the
// board's "AutoFineTuning" register page, camera JPEGs captured on the board or loaded from files,
// the calibration file, the fine-tuning run on the tool's pool and the write of its LUTs to the
// board's stitching block.
class TbxStitchAutoFineTuningView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kColumns = AVS_FINE_TUNING_CAMERAS;
    static constexpr int kCalibTextBytes = 22528;
    static constexpr unsigned kLutBytes = 4194304;

    explicit TbxStitchAutoFineTuningView(QWidget *parent = nullptr);
    ~TbxStitchAutoFineTuningView() override;

    void Init();
    void UpdateControls();
    void ClampConfig();
    void EnableControls(bool enable);
    void EnableCameraColumns(unsigned count, bool enable);
    void ShowCamera(int column, int rotation);
    void UpdateCameraLabels();

    // Read Parameters: queues the reads of every group the parameters name; the current value
    // of a parameter's register item, rounded.
    bool ReadParameterGroups();
    int ReadParameterValue(const QString &name);
    // Capture: the received packages as image files of the folder and camera images.
    bool StoreCapturedImages(const QString &folder);
    void RemoveCapturedImages(const QString &folder);
    bool LoadImageFiles(const std::vector<QString> &paths, int &count);
    void UpdateSourceSize();
    // Opens a calibration file into the calibration text; false with the last error text.
    bool LoadCalibData(const QString &path);

    bool CheckCameraOrders() const;
    bool CheckCalibData() const;
    bool PrepareFilePrefix();
    // The apply payload: the lead and every camera's LUT record; false when a camera has no LUT.
    bool BuildApplyPayload(std::vector<unsigned char> &payload) const;

    avs_auto_fine_tuning_cfg &Config() { return m_config; }
    const avs_auto_fine_tuning_output &Output() const { return m_output; }
    avs_lut_mask &Mask() { return *m_mask; }
    unsigned SourceSeq(int column) const { return m_captureParams.seq[size_t(column)]; }
    const std::map<int, int> &SeqTable() const { return m_seqTable; }
    StitchPreviewCamera &Camera(int index) { return m_cameras[size_t(index)]; }
    CommRequest *CaptureRequest() const { return m_captureRequest.get(); }
    CommRequest *ApplyRequest() const { return m_applyRequest.get(); }
    const char *CalibText() const { return m_calibText.get(); }
    QString LastError() const { return m_lastError; }
    bool IsRunning() const { return m_running; }
    // The longest Read Parameters waits for the board, in milliseconds.
    void SetReadTimeout(int ms) { m_readTimeoutMs = ms; }

signals:
    void MessageAft(int ret);

protected slots:
    void OnAFTEnd(int result);
    void OnCommunicationEnd();

private slots:
    void OnCameraRotateComboxsSelChange(int index);
    void OnMaskShapeComboxsSelChange(int index);
    void OnCameraPipeNoEditingFinished();
    void OnCameraOrderEditingFinished();
    void OnMaskOffsetHEditingFinished();
    void OnMaskOffsetVEditingFinished();
    void OnMaskMajorEditingFinished();
    void OnMaskMinorEditingFinished();
    void on_btnReadParam_clicked();
    void on_btnCaptureOnLine_clicked();
    void on_btnLoadImageOffline_clicked();
    void on_btnOpenCalibData_clicked();
    void on_edCameraNum_editingFinished();
    void on_edAnchorCam_editingFinished();
    void on_edDstWidth_editingFinished();
    void on_edDstHeight_editingFinished();
    void on_edCenterX_editingFinished();
    void on_edCenterY_editingFinished();
    void on_edFovX_editingFinished();
    void on_edFovY_editingFinished();
    void on_edOriYaw_editingFinished();
    void on_edOriPitch_editingFinished();
    void on_edOriRoll_editingFinished();
    void on_edYaw_editingFinished();
    void on_edPitch_editingFinished();
    void on_edRoll_editingFinished();
    void on_cbPrjMode_currentIndexChanged(int index);
    void on_cbLutAccuracy_currentIndexChanged(int index);
    void on_edStitchDistance_editingFinished();
    void on_edMaxOffset_editingFinished();
    void on_edScaleRatio_editingFinished();
    void on_btnAutoFineTuning_clicked();
    void on_btnApplayToDevice_clicked();

private:
    // The capture's parameters after the leading word of the request's block.
    struct CaptureParams {
        std::array<unsigned char, kColumns> seq{};
        quint32 zero = 0;
        quint32 one = 1;
        std::array<unsigned char, 12> reserved{};
    };
    static_assert(sizeof(CaptureParams) == 28, "capture parameters are 28 bytes");

    struct Columns {
        std::array<QLineEdit *, kColumns> seq{}, order{}, offsetH{}, offsetV{}, major{}, minor{};
        std::array<QLineEdit *, kColumns> yaw{}, pitch{}, roll{};
        std::array<QComboBox *, kColumns> rotate{}, shape{};
        std::array<QLabel *, kColumns> label{};
    };

    void SetupForm();
    QWidget *SetupSettings();
    QWidget *SetupColumns();
    void SetupRequests();
    void ConnectColumns();
    void SetMaskAxes(unsigned width, unsigned height, int columns);
    void ShowError(const QString &text);
    void ShowWarning(const QString &text);
    bool WaitForGroupReads(const std::vector<class TbxRegGroup *> &groups);
    bool PrepareRunBuffers();
    void StartFineTuning();
    void EndCapture();
    void EndApply();
    void FreeBuffers();
    // The column of a sender among a row's edits, -1 for none.
    int ColumnOf(const std::array<QLineEdit *, kColumns> &row) const;
    int ColumnOf(const std::array<QComboBox *, kColumns> &row) const;

    Columns m_columns;
    QLineEdit *m_edCameraNum = nullptr, *m_edAnchorCam = nullptr, *m_edSrcWidth = nullptr, *m_edSrcHeight = nullptr;
    QLineEdit *m_edDstWidth = nullptr, *m_edDstHeight = nullptr, *m_edCenterX = nullptr, *m_edCenterY = nullptr;
    QLineEdit *m_edFovX = nullptr, *m_edFovY = nullptr, *m_edOriYaw = nullptr, *m_edOriPitch = nullptr;
    QLineEdit *m_edOriRoll = nullptr, *m_edYaw = nullptr, *m_edPitch = nullptr, *m_edRoll = nullptr;
    QLineEdit *m_edStitchDistance = nullptr, *m_edMaxOffset = nullptr, *m_edScaleRatio = nullptr;
    QLineEdit *m_edFilePathofCalib = nullptr;
    QComboBox *m_cbPrjMode = nullptr, *m_cbLutAccuracy = nullptr, *m_cbImageType = nullptr;
    QPushButton *m_btnReadParam = nullptr, *m_btnCaptureOnLine = nullptr, *m_btnLoadImageOffline = nullptr;
    QPushButton *m_btnOpenCalibData = nullptr, *m_btnAutoFineTuning = nullptr, *m_btnApplayToDevice = nullptr;

    std::array<StitchPreviewCamera, kColumns> m_cameras;
    avs_auto_fine_tuning_cfg m_config{};
    avs_auto_fine_tuning_output m_output{};
    std::unique_ptr<avs_lut_mask> m_mask;
    std::unique_ptr<char[]> m_calibText;
    std::unique_ptr<char[]> m_filePrefix;
    std::array<std::unique_ptr<unsigned char[]>, kColumns> m_luts;
    std::array<std::unique_ptr<uint16_t[]>, kColumns> m_maskBuffers;
    CaptureParams m_captureParams;
    std::unique_ptr<CommRequest> m_captureRequest;
    std::unique_ptr<CommRequest> m_applyRequest;
    std::map<int, int> m_seqTable;
    QString m_lastError;
    int m_readTimeoutMs = 3000;
    bool m_running = false;
    QFuture<void> m_worker; // the fine-tuning task, which signals this page at its end
    bool m_applying = false;
    // "Apply To Device" needs the LUTs of a run that returned 0.
    bool m_tuned = false;
};
