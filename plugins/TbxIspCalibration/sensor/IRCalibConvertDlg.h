#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TbxCalibRaw;

// "Tbx ISP RGBIR Convert Tools": converts one RAW of the RAW list into an IR-removed Bayer
// RAW file with a typed or imported matrix, exposure control, gains, output pattern and
// output black level switch. Modeless; kept by the RGB-IR page.
class IRCalibConvertDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MatrixSize = 12;

    explicit IRCalibConvertDlg(QWidget *parent = nullptr);
    ~IRCalibConvertDlg() override;

    const qint32 *GetMatrix() const { return m_matrix; }
    qint32 GetExpCtrl(int i) const { return m_expCtrl[i]; }
    qint32 GetGain(int i) const { return m_gain[i]; }
    QString GetOutputPath() const { return m_outputPath; }
    QString GetSelectedRawName() const { return m_selectedRawName; }

public slots:
    void RefreshRawSel();
    void OnItemChanged(QTableWidgetItem *item);
    void OnSelchangeComboIrRawSel(int idx);
    void OnClickedButtonBrowse();
    void OnClickedButtonCvtMatrixImport();
    void OnOK();
    void OnCancel();

private:
    void BuildForm();
    void InitTable(QTableWidget *table, int rows, int columns);
    void SetTableValues(QTableWidget *table);
    void SetMatrixValue(int index, qint32 value);
    void SetExpCtrlValue(int index, qint32 value);
    void SetGainValue(int index, qint32 value);
    void UpdateOutputPath();
    void ApplyToConfig();
    void ImportCalibResult();
    // The RAW the selector shows, null when it has left the RAW list.
    TbxCalibRaw *SelectedRaw() const;

    qint32 m_matrix[MatrixSize] = {1000, 0, 0, -1000, 0, 1000, 0, -1000, 0, 0, 1000, -1000};
    qint32 m_expCtrl[2] = {1500, 75};
    qint32 m_gain[2] = {256, 256};
    QString m_saveFolder;
    QString m_selectedRawName;
    QString m_outputPath;
    qint32 m_rawsListed = -1;

    QComboBox *m_outPattern = nullptr;
    QCheckBox *m_rawOutBlc = nullptr;
    QComboBox *m_rawSel = nullptr;
    QLineEdit *m_savePath = nullptr;
    QPushButton *m_browse = nullptr;
    QTableWidget *m_convertTable = nullptr;
    QTableWidget *m_expCtrlTable = nullptr;
    QTableWidget *m_gainTable = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_convert = nullptr;
    QPushButton *m_cancel = nullptr;
};
