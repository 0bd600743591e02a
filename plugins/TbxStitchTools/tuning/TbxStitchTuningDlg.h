#pragma once

#include "common/StitchGeometryFields.h"

#include <QImage>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The stitch tuning page: a calibration and two to four camera images projected into the output
// set on the page so that the part of each camera (its left and right point) can be placed, then
// one stitch LUT file per camera exported with the overlaps listed. A view over
// TbxStitchTuningManager.
class TbxStitchTuningDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxStitchTuningDlg(QWidget *parent = nullptr);
    ~TbxStitchTuningDlg() override;

    void Init();
    void InitImageBackground();
    void UpdateControls();
    void EnableOverlapControls(int count, bool on);
    void EnableControls(bool on);
    bool CheckDstSize();
    bool CheckOverlapPoints();
    const QImage &OutputImage() const { return m_outputImage; }

public slots:
    void OnStitchFinish(bool result);
    void OnExportFinish(bool result);

private slots:
    void OnEdCameraEditingFinished();
    void OnEdDstWidthEditingFinished();
    void OnEdDstHeightEditingFinished();
    void OnCbPrjModeCurrentIndexChanged(int index);
    void OnEdCenterXEditingFinished();
    void OnEdCenterYEditingFinished();
    void OnEdFovXEditingFinished();
    void OnEdFovYEditingFinished();
    void OnEdOriYawEditingFinished();
    void OnEdOriPitchEditingFinished();
    void OnEdOriRollEditingFinished();
    void OnEdYawEditingFinished();
    void OnEdPitchEditingFinished();
    void OnEdRollEditingFinished();
    void OnEdStitchDistanceEditingFinished();
    void OnImgLeftPointXChanged();
    void OnImgRightPointXChanged();
    void OnCbLoadImageCurrentIndexChanged(int index);
    void OnBtnLoadImageClicked();
    void OnBtnLoadCalClicked();
    void OnBtnStitchClicked();
    void OnBtnExportClicked();
    void OnBtnSaveClicked();

private:
    void SetupForm();
    QWidget *SetupSettings(QWidget *parent);
    QWidget *SetupImages(QWidget *parent);
    void ConnectForm();
    bool LoadImageSlot(int slot, const QString &path);
    void ShowError();
    // The right point of the last image follows the output width.
    void SetLastRightPoint();
    // The page's state while a job runs; ends give the busy count back.
    void StartJob();
    void EndJob();

    std::vector<QLabel *> m_labImage;
    QLabel *m_labLutFlag = nullptr;
    QImage m_outputImage;
    std::vector<QLineEdit *> m_leftPoint;
    std::vector<QLineEdit *> m_rightPoint;

    StitchGeometryFields m_geometry;
    QLineEdit *m_edStitchDistance = nullptr;
    QComboBox *m_cbImageType = nullptr, *m_cbLoadImage = nullptr;
    QPushButton *m_btnStitch = nullptr, *m_btnLoadCal = nullptr, *m_btnLoadImage = nullptr, *m_btnSave = nullptr,
                *m_btnExport = nullptr;
    QTextEdit *m_textEditOverlap = nullptr;
    QLabel *m_labOutPutImage = nullptr;
    bool m_running = false;
};
