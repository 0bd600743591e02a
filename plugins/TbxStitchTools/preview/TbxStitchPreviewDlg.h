#pragma once

#include "common/StitchGeometryFields.h"

#include <QImage>
#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The stitch preview page: up to six camera images with their meshes stitched by the hardware
// model for the projection set on the page, shown with the frame rate the hardware would reach,
// and saved. A view over TbxStitchPreviewManager.
class TbxStitchPreviewDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxStitchPreviewDlg(QWidget *parent = nullptr);
    ~TbxStitchPreviewDlg() override;

    void Init();
    void InitImageBackground();
    void UpdateControls();
    void EnableControls(bool on);
    const QImage &OutputImage() const { return m_outputImage; }

public slots:
    void OnStitchFinish(bool result);

private slots:
    void on_edCamera_editingFinished();
    void on_edDstWidth_editingFinished();
    void on_edDstHeight_editingFinished();
    void on_cbPrjMode_currentIndexChanged(int index);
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
    void on_cbLutAccuracy_currentIndexChanged(int index);
    void on_cbLoadImage_currentIndexChanged(int index);
    void on_cbLoadLut_currentIndexChanged(int index);
    void on_btnLoadImage_clicked();
    void on_btnLoadLut_clicked();
    void on_btnStitch_clicked();
    void on_btnSave_clicked();

private:
    void SetupForm();
    QWidget *SetupSettings(QWidget *parent);
    QWidget *SetupImages(QWidget *parent);
    // Loads one camera's image; false when the load stops the page (image 0 out of range).
    bool LoadImageIndex(int index, const QString &path);
    void LoadLutIndex(int index, const QString &path);
    void ShowError();

    StitchGeometryFields m_geometry;
    QComboBox *m_cbLutAccuracy = nullptr, *m_cbImageType = nullptr;
    QComboBox *m_cbLoadImage = nullptr, *m_cbLoadLut = nullptr;
    QPushButton *m_btnStitch = nullptr, *m_btnLoadImage = nullptr, *m_btnLoadLut = nullptr, *m_btnSave = nullptr;
    QLabel *m_labFps = nullptr;
    QLabel *m_labOutPutImage = nullptr;
    std::array<QLabel *, 6> m_labImage{};
    std::array<QLabel *, 6> m_labLutFlag{};
    QImage m_outputImage;
    bool m_running = false;
};
