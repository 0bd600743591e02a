#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The conversion page: a calibration data file's cameras as routes bound to AVSP pipes and
// masks, their conversion into mesh LUT files saved into a chosen folder, and the write of the
// LUTs to the board. A view over TbxStitchConversionManager.
class TbxStitchConversionDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxStitchConversionDlg(QWidget *parent = nullptr);
    ~TbxStitchConversionDlg() override;

    void Init();
    // Enables the controls as far as the page's state allows; nothing changes while a
    // conversion or a write runs.
    void EnableControls(bool enable);
    // Imports a calibration file; during a conversion it is imported when the conversion ends.
    void SetCalibFile(const QString &path);

public slots:
    void OnConvertFinish(bool result);
    void OnCommunicationFinish();
    void HandleTheBrowseBtnClicked();

private slots:
    void on_btnOpenFile_clicked();
    void on_rbAccHigh_clicked();
    void on_rbAccLow_clicked();
    void on_edDistance_editingFinished();
    void on_btnConvert_clicked();
    void on_btnApply_clicked();
    void on_tableWidget_cellChanged(int row, int column);

private:
    void SetupForm();
    void SetupTable();
    void UpdateControls(bool enable);
    void ShowSettings();
    void RefreshTable();
    bool CheckRoutes();
    // Copies the conversion's files into a chosen folder; true when all were saved.
    enum SaveOutcome { SAVED, NOT_SAVED, SAVE_FAILED };
    // Copies the LUT files into a folder the user picks; SAVE_FAILED after its error box.
    SaveOutcome SaveResults(QString &folder);
    // After a conversion that succeeded: the save, and a notice of what became of it.
    void ReportConversion();
    void EndRun();

    QPushButton *m_btnOpenFile = nullptr;
    QRadioButton *m_rbAccHigh = nullptr;
    QRadioButton *m_rbAccLow = nullptr;
    QLineEdit *m_edDistance = nullptr;
    QPushButton *m_btnConvert = nullptr;
    QPushButton *m_btnApply = nullptr;
    QTableWidget *m_tableWidget = nullptr;
    bool m_dataLoaded = false;
    bool m_converted = false;
    bool m_distanceApplicable = false;
    bool m_refreshing = false;
    bool m_running = false;
    bool m_converting = false;
    QString m_pendingCalibFile;
};
