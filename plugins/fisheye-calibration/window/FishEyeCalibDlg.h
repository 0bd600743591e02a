#pragma once

#include "toolkit/TbxYUVData.h"

#include <QMainWindow>

class ImageViewer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPaintEvent;
class QPushButton;
class TbxWindowWork;

namespace TbxFishEye {

// The fisheye calibration window: a frame captured or opened, its calibration, the marked image
// and the mask saved, and the result applied to the board.
class FishEyeCalibDlg : public QMainWindow
{
    Q_OBJECT

public:
    FishEyeCalibDlg();
    ~FishEyeCalibDlg() override;

    void InitDialog();
    void EnableControls(bool enable);

public slots:
    void OnClickCapture();
    void OnClickOpenYUV();
    void OnClickCalibrate();
    void OnClickSaveImg();
    void OnClickSaveMaskImage();
    void OnClickApply();
    void OnCapturedYUVImage(bool ret);
    void OnCalibrationFinished(bool ret);
    void OnCommunicationFinish();

protected:
    void paintEvent(QPaintEvent *event) override;
    // A window its layout widened (to show a result whole) moves back inside its screen's free
    // area; a window grown no wider than its least width is the layout's, not the user's.
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildForm();
    void StartCalibration(const QString &status);

    bool hasResult = false;
    bool imageFromFile = false;
    QLabel *statusLabel = nullptr;
    TbxWindowWork *work = nullptr;
    TbxYUVData::YUVHead frameHeader{};

    QComboBox *cbLevel = nullptr;
    QPushButton *btnCapture = nullptr;
    QComboBox *cbCapture = nullptr;
    QPushButton *btnOpenYUV = nullptr;
    QPushButton *btnCalibrate = nullptr;
    QLineEdit *edResult = nullptr;
    QPushButton *btnExportYUV = nullptr;
    QPushButton *btnExportMask = nullptr;
    QPushButton *btnApply = nullptr;
    QComboBox *cbApplyTo = nullptr;
    ImageViewer *imageView = nullptr;
};

} // namespace TbxFishEye
