#pragma once

#include "dataset/TbxDpuDataSet.h"
#include "images/DepthColoring.h"

#include "toolkit/TbxYUVData.h"

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class ImageViewer;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TbxWindowWork;

namespace cv {
class Mat;
}

namespace TbxStereoDepth {

// The depth-map tool window: captures the depth unit's frames again and again while "Dump" is on,
// or opens a saved data set, and shows the camera frames, the coloured disparity, confidence and
// depth, and the value under the mouse.
class TbxStereoDepthDlg : public QWidget
{
    Q_OBJECT

public:
    // Display modes of the left depth viewer (image indices).
    enum DisplayMode { MODE_DISP = 0, MODE_CONF = 1, MODE_DEPTH = 2, MODE_DISP2DEPTH = 3 };

    explicit TbxStereoDepthDlg(QWidget *parent = nullptr);
    ~TbxStereoDepthDlg() override;

    // Redraws everything from the manager's frame slots.
    void RefreshAllFrames();

    // What the window shows and keeps (read by the tests).
    const QImage &Image(int index) const { return m_images[index]; }
    int GetDisplayMode() const { return m_displayMode; }
    int GetFrameCount() const { return m_frameCount; }
    const TbxDpuDisplayParam &GetDisplayParam() const { return m_param; }
    const TbxDpuDataSet &GetDataSet() const { return m_dataSet; }
    const std::vector<quint16> &GetDispSamples() const { return m_dispSamples; }
    const std::vector<quint16> &GetDepthSamples() const { return m_depthSamples; }
    bool IsCapturing() const { return m_captureTimer != nullptr; }

public slots:
    void OnAlphaEditFinished();
    void OnBetaEditFinished();
    void OnDispMaxEditFinished();
    void OnDispInvalidEditFinished();
    void OnDispFractionalBitsChanged(const QString &text);
    void OnTimer();
    void OnImageMapLeftMouseMove(int x, int y);
    void OnTransformImageDisplay(int index);
    void OnPbtOpenClicked();
    void OnPbtSaveClicked();
    void OnCapturedYuv(bool ret);
    void OnChkCaptureStateChanged(int checked);
    void OnPbtResetLeftClicked();
    void OnPbtResetRightClicked();

private:
    void BuildForm();
    void InitViewers();
    void KeepPreviewsInView();
    void InitConnections();
    void InitControls();
    void UpdateViewerSizes();
    void ShowYuvFrames();
    void ShowYuvFrame(const TbxYUVData::YUVHead &head, const uchar *data, quint32 count, int slot, ImageViewer *viewer);
    void ShowDispFrame();
    void ShowDepthFrame();
    void ShowDispToDepthFrame();
    void ShowConfFrame();
    // Colours the 16-bit W x H frame of a slot in place into image index; samples takes a copy of
    // the slot's samples after the colouring. A slot shorter than its frame draws nothing.
    void ShowSampleSlot(int slot, int index, const char *fileName, std::vector<quint16> &samples);
    // W x H when the slot holds that many 16-bit samples, else 0.
    quint64 SampleCount(int slot) const;
    // Colours a 16-bit frame into image index and writes it as its PNG file in the temporary folder.
    void ColorIntoImage(cv::Mat &frame, int index, const char *fileName);
    void ShowModeImage();
    void StopCapture();
    bool IsChip14() const;
    // The edit's number held within min..max and shown again; kept, with a warning, when it is none.
    qint64 TakeNumber(QLineEdit *edit, const char *name, qint64 min, qint64 max, qint64 kept);

    bool SaveYuvFrameFile(int slot, const QString &path);
    bool SaveBinFrameFile(int slot, const QString &path);
    // The names of the frames of a data set that no capture or open has filled.
    QStringList UncapturedFrames() const;

    TbxDpuDataSet m_dataSet;
    QImage m_images[4];
    std::vector<quint16> m_dispSamples;
    std::vector<quint16> m_depthSamples;
    ImageViewer *m_correctionViewers[4] = {};
    int m_mouseX = -1;
    int m_mouseY = -1;
    qint32 m_beforeWidth = 0;
    qint32 m_beforeHeight = 0;
    qint32 m_afterWidth = 0;
    qint32 m_afterHeight = 0;
    std::unique_ptr<QTimer> m_captureTimer;
    TbxWindowWork *m_work = nullptr;
    QString m_chipName;
    int m_frameCount = 7;
    int m_displayMode = MODE_DEPTH;
    QElapsedTimer m_captureClock;
    TbxDpuDisplayParam m_param;

    QCheckBox *chkCapture = nullptr;
    QLineEdit *lineEditRefresh = nullptr;
    QPushButton *pbtOpen = nullptr;
    QPushButton *pbtSave = nullptr;
    QLineEdit *lineEditAlpha = nullptr;
    QLineEdit *lineEditBeta = nullptr;
    QLineEdit *lineEditDispMax = nullptr;
    QLineEdit *lineEditDispInvalid = nullptr;
    QComboBox *comboBoxDispFractionalBits = nullptr;
    QPushButton *pbtResetLeft = nullptr;
    QComboBox *comboBoxTransform = nullptr;
    QCheckBox *checkBoxTransform = nullptr;
    QPushButton *pbtResetRight = nullptr;
    QLabel *labelRight = nullptr;
    ImageViewer *depthMapLeft = nullptr;
    ImageViewer *depthMapRight = nullptr;
    QLabel *labMouse = nullptr;
    ImageViewer *afterCorrectionLeft = nullptr;
    ImageViewer *afterCorrectionRight = nullptr;
    ImageViewer *originalImageLeft = nullptr;
    ImageViewer *originalImageRight = nullptr;
};

} // namespace TbxStereoDepth
