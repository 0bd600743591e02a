#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "HNR Result Judge": whether the noise profile of the last calibration ("CALIB") or of an
// imported noise header ("IMPORT_FILE") supports the ISO range to tune with a bin, with the
// highest usable ISO it suggests. Its numbers live in the noise manager.
class NRCalibResultCheckDlg : public QDialog
{
    Q_OBJECT

public:
    enum Source { SourceCalib = 0, SourceImportFile = 1 };
    enum Mode { ModeLinear = 0, ModeWdr = 1 };

    explicit NRCalibResultCheckDlg(QWidget *parent = nullptr);
    ~NRCalibResultCheckDlg() override;

    void UpdateSuggestion(int source);
    void Judge(int source);
    float GetRefScore() const { return m_refScore; }

public slots:
    void OnBinIndexChanged(int index);
    void OnModeIndexChanged(int index);
    void OnCbFromCurrentIndexChanged(int index);
    void OnBtnBrowseClicked();
    void OnEdMinIsoEditingFinished();
    void OnEdMaxIsoEditingFinished();

private:
    void BuildForm();
    void InitControls();
    void InitConnections();
    void SetIsoRangeByMode(int mode, int bin);
    void ShowLevel(float score);
    // The field's number into value; false after a warning naming the field when it shows none,
    // and the field then shows the manager's ISO bound again.
    bool Value(QLineEdit *edit, const QString &name, qint32 &value);

    float m_refScore = 0.0f;
    QComboBox *m_from = nullptr;
    QPushButton *m_browse = nullptr;
    QLineEdit *m_filePath = nullptr;
    QComboBox *m_binName = nullptr;
    QComboBox *m_mode = nullptr;
    QLineEdit *m_minIso = nullptr;
    QLineEdit *m_maxIso = nullptr;
    QLineEdit *m_level = nullptr;
    QLabel *m_limit = nullptr;
    QLabel *m_suggest = nullptr;
    QLabel *m_suggestContent = nullptr;
};
