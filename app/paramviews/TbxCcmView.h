#pragma once

#include "curves/TbxSpecialView.h"
#include "paramviews/TbxCcmColors.h"
#include "paramviews/TbxFrameCapture.h"

#include "ccm_calib.h"

#include <QtGlobal>

#include <array>
#include <memory>

class CommRequest;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTableWidget;
class QTableWidgetItem;
class TbxCcmHsvView;
class TbxDoubleSpinBox;
class TbxRegGroup;
class TbxRegItem;
class TbxRegPage;
class TbxSpinBox;
class TunerInputViewer;

// The colour-matrix view: the matrices of the colour-temperature table, one of which is
// copied into the manual matrix and tuned live on the board by a hue turn and a saturation
// gain, the hue-saturation picker with the original and target colours of its eight zones,
// and "Finish CT Calibration", which stores the tuned matrix back into the CT's entry.
// A frame captured from the board shows in the frame viewer; a rectangle dragged over it
// measures its zone's original colour through the inverse of the board's gamma curve, and
// "Calibrate" fits a correction from the eight colour pairs with the colour-matrix library.
class TbxCcmView : public TbxSpecialView
{
    Q_OBJECT

public:
    static constexpr int CT_ENTRIES = 7;
    static constexpr int MATRIX_SIZE = 9;
    static constexpr int GAMMA_SIZE = 1025;
    using Matrix = std::array<double, MATRIX_SIZE>;
    using U16Matrix = std::array<quint16, MATRIX_SIZE>;

    explicit TbxCcmView(QWidget *parent = nullptr);
    ~TbxCcmView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void SetTabIndex(int index) override;
    void InitConnections() override;
    void ScrollTo(int horizontal, int vertical) override;

    // The CT matrix turned by a * 20 degrees in the chroma plane and its chroma scaled by b.
    static Matrix CalcHsCorrectedCcm(const Matrix &ct, double a, double b);

    int GetChosenCt() const { return m_chosenCt; }
    const U16Matrix &GetManualMatrix() const { return m_manual; }
    // Whether a manual-matrix write is on its way to the board.
    bool IsWriting() const { return m_write != nullptr; }
    TbxFrameCapture &GetCapture() { return *m_capture; }
    const QImage *GetCapturedPicture() const { return m_captured.get(); }
    const std::array<double, GAMMA_SIZE> &GetInverseGamma() const { return m_inverseGamma; }

    // The calculation input and the patch colours of the eight zones.
    void FillCcmUserData(ccm_user_data &data) const;
    void FillCcmPatches(double (&patches)[CCM_PATCH_NUM][3]) const;

public slots:
    void OnCcmColorTempChanged();
    void OnBtnCCMReset();
    void OnBtnCCMFinish();
    void OnColorTempIndexChanged(int index);
    void OnSliderValueChanged(int value);
    void OnEditFinished();
    void OnOriginalRgbChanged();
    void OnOriginalHsvChanged();
    void OnTargetRgbChanged();
    void OnTargetHsvChanged();
    void OnHsvSelectIndexChanged(int index);
    void OnOriginalColorChanged(TbxCcmNode node);
    void OnTargetColorChanged(TbxCcmNode node);
    void OnZoneIndexChanged(int index);
    void OnWeightTableChanged(QTableWidgetItem *item);
    void OnReset();
    void OnResetAll();
    void OnCommunicationFinish();
    void OnCaptrueImage();
    void OnSrcSelChanged();
    void OnCalibrate();

private:
    Q_DISABLE_COPY(TbxCcmView)

    void BuildForm();
    bool BindCcmGroup();
    bool BindGammaGroup();
    TbxRegItem *BindItem(TbxRegGroup *group, const QString &name);

    void InitWeightTable();
    void InitZoneList();
    void InitColorRanges();
    void InitPicture();

    bool ApplyManualCcm();
    void StartManualWrite();
    bool CheckColorTempSelected();
    void ResetHsCorrection();
    static double SetSliderValue(QSlider *slider, double value);
    static QString CorrectionText(double value);

    // The capture's steps of this view (the gamma switch while DRC runs, the frame viewer).
    void InitCapture();
    bool LoadGamma();
    bool SwitchGammaOff(QString &error);
    void RestoreGamma();
    bool ShowCapturedImage(TbxYUVData::YUVHead &head, OrbBuffer<uchar> &luma, OrbBuffer<uchar> &chroma);
    void LogCaptureFailure(const QString &text);

    // The library's correction on top of the CT matrix as the manual matrix; false when it
    // gave no usable matrix.
    bool ApplyCalibratedCcm(const double (&matrix)[3][3], double first, double second);
    double ZoneWeight(int zone) const;

    void UpdateColorLabels();
    void RefreshColorEdits();
    void ShowNode(const TbxCcmNode &node, bool original, bool rgb, bool hsv);
    TUNEBENCH::rgb EditedSrgb(bool original) const;
    TUNEBENCH::hsv EditedHsv(bool original) const;
    int CurrentZone() const;

    // Form.
    TbxCcmHsvView *m_hsv = nullptr;
    TunerInputViewer *m_srcRgb = nullptr;
    TbxSpinBox *m_rgbEdits[2][3] = {};      // [original, target][R, G, B]
    TbxDoubleSpinBox *m_hsvEdits[2][3] = {}; // [original, target][H, S, V]
    QLabel *m_colorOri = nullptr;
    QLabel *m_colorTar = nullptr;
    QComboBox *m_cbZone = nullptr;
    QPushButton *m_btnReset = nullptr;
    QPushButton *m_btnResetAll = nullptr;
    QComboBox *m_cbErrorCriterion = nullptr;
    QComboBox *m_cbErrorMatrix = nullptr;
    QTableWidget *m_weights = nullptr;
    QPushButton *m_btnCalibrate = nullptr;
    QComboBox *m_cbColorTemp = nullptr;
    QPushButton *m_btnCap = nullptr;
    QPushButton *m_btnCCMReset = nullptr;
    QPushButton *m_btnFinish = nullptr;
    QSlider *m_slidHue = nullptr;
    QSlider *m_slidSat = nullptr;
    QLineEdit *m_edHue = nullptr;
    QLineEdit *m_edSat = nullptr;

    std::unique_ptr<QImage> m_picture;
    std::unique_ptr<QImage> m_captured;
    std::unique_ptr<TbxFrameCapture> m_capture;

    // Bindings.
    TbxRegGroup *m_ccmGroup = nullptr;
    TbxRegItem *m_manualItem = nullptr;
    TbxRegItem *m_opTypeItem = nullptr;
    TbxRegItem *m_ctCountItem = nullptr;
    TbxRegItem *m_ctItems[CT_ENTRIES] = {};
    TbxRegItem *m_ctMatrixItems[CT_ENTRIES] = {};
    TbxRegGroup *m_gammaGroup = nullptr;
    TbxRegItem *m_gammaTable = nullptr;
    TbxRegItem *m_gammaEnable = nullptr;
    TbxRegGroup *m_drcGroup = nullptr;
    TbxRegItem *m_drcColor = nullptr;

    U16Matrix m_manual{};
    U16Matrix m_ct{};
    Matrix m_ctValues{};
    int m_chosenCt = -1;

    TbxYUVData::YUVHead m_head{};
    std::array<double, GAMMA_SIZE> m_gamma{};
    std::array<double, GAMMA_SIZE> m_inverseGamma{};
    bool m_drcInUse = false;
    bool m_savedGammaEnable = false;
    bool m_gammaSwitched = false;

    // One manual-matrix write at a time; a change made meanwhile is written when it ends.
    std::unique_ptr<CommRequest> m_write;
    bool m_writeAgain = false;
};
