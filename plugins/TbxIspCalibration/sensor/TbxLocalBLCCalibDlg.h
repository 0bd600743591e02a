#pragma once

#include <QWidget>

#include <memory>

class ImageViewer;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TbxLocalBLCPreview;

// The local black level page ("LocalBLC" tab): takes the first selected RAW of the RAW
// list, edits the region of interest, calibrates into a header text and corrects the RAW
// into a RAW file; shows the RAW's preview ("Input") and the corrected one ("Output").
class TbxLocalBLCCalibDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxLocalBLCCalibDlg(QWidget *parent = nullptr);
    ~TbxLocalBLCCalibDlg() override;

    bool Init();
    void EnableControls(bool enabled);
    void UpdateControls();

    bool IsImported() const { return m_imported; }
    bool IsCalibrated() const { return m_calibrated; }

public slots:
    void OnCalibrationFinish(bool bSuccess);
    void OnCorrectionFinish(bool bSuccess);
    void OnQueryRemoveUnit();
    void OnChkRoiEnClicked(int checked);
    void OnEdRoiXEditingFinished();
    void OnEdRoiYEditingFinished();
    void OnEdRoiWidthEditingFinished();
    void OnEdRoiHeightEditingFinished();
    void OnClickImportRaw();
    void OnBtnCalibrateClicked();
    void OnBtnCorrectRawAndExportClicked();

private:
    void BuildForm();
    void ConnectSignals();
    // The edit's number limited to at most high, then at least low, shown and returned.
    // The field's number held within low..high, shown back; false after a warning naming the
    // field when it shows none.
    bool Limit(QLineEdit *edit, const QString &name, qint32 high, qint32 low, qint32 &value);
    // The chosen save path; empty when cancelled or refused (a CJK path, warned about).
    QString AskSavePath(const QString &filter, const QString &chineseText);
    // Warns and returns false when another calibration runs.
    bool CheckIdle();

    QPushButton *m_import = nullptr;
    QCheckBox *m_roiEnable = nullptr;
    QLineEdit *m_roiX = nullptr;
    QLineEdit *m_roiY = nullptr;
    QLineEdit *m_roiWidth = nullptr;
    QLineEdit *m_roiHeight = nullptr;
    QPushButton *m_calibrate = nullptr;
    QPushButton *m_correct = nullptr;
    QTabWidget *m_tabs = nullptr;
    ImageViewer *m_inputViewer = nullptr;
    ImageViewer *m_outputViewer = nullptr;
    std::unique_ptr<TbxLocalBLCPreview> m_preview;
    bool m_imported = false;
    bool m_calibrated = false;
    qint32 m_rawWidth = 0;
    qint32 m_rawHeight = 0;
};
