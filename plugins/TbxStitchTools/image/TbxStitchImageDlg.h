#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The image stitching page: two to four camera images joined through their stitch LUTs with the
// seams the user sets, the stitched image shown and saved. A view over TbxStitchImageManager.
class TbxStitchImageDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxStitchImageDlg(QWidget *parent = nullptr);
    ~TbxStitchImageDlg() override;

    void Init();
    void InitImageBackground();
    void UpdateControls();
    void EnableSeamControls(int count, bool on);
    void EnableControls(bool on);
    bool CheckParameters();
    const QImage &ResultImage() const { return m_resultImage; }

public slots:
    void OnStitchFinish(bool result);

private slots:
    void OnLdtOverlapPointXEditingFinished();
    void OnEdCameraEditingFinished();
    void OnStitchModeCurrentIndexChanged(int index);
    void OnLdtBlendPositionXEditingFinished();
    void OnLdtBlendRangeEditingFinished();
    void OnCbLoadImageCurrentIndexChanged(int index);
    void OnCbLoadLutCurrentIndexChanged(int index);
    void OnBtnLoadImageClicked();
    void OnBtnLoadLutClicked();
    void OnBtnStitchClicked();
    void OnBtnSaveClicked();

private:
    void SetupForm();
    QWidget *SetupSettings(QWidget *parent);
    QWidget *SetupImages(QWidget *parent);
    void ConnectForm();
    // Loads one image into a slot and shows it; false (with the box shown) on a failure.
    bool LoadImageSlot(int slot, const QString &path);
    bool LoadLutSlot(int slot, const QString &path);
    void ShowLut(int slot);
    void ShowOutputSize();

    std::array<QLabel *, 4> m_labImage{};
    std::array<QLabel *, 4> m_labLutFlag{};
    QImage m_resultImage;
    std::vector<QLineEdit *> m_ldtSrcWidth, m_ldtSrcHeight, m_ldtTransformWidth, m_ldtTransformHeight;
    std::array<QComboBox *, 4> m_cbxLutCellSize{};
    std::vector<QLineEdit *> m_ldtOverlapPointX, m_ldtBlendPositionX, m_ldtBlendRange;

    QPushButton *m_btnLoadImage = nullptr;
    QPushButton *m_btnLoadLut = nullptr;
    QComboBox *m_cbLoadImage = nullptr;
    QComboBox *m_cbLoadLut = nullptr;
    QPushButton *m_btnSave = nullptr;
    QLabel *m_labOutPutImage = nullptr;
    QLineEdit *m_edCamera = nullptr;
    QComboBox *m_cbxStitchMode = nullptr;
    QLineEdit *m_ldtDstWidth = nullptr;
    QLineEdit *m_ldtDstHeight = nullptr;
    QPushButton *m_btnStitch = nullptr;
    bool m_running = false;
};
