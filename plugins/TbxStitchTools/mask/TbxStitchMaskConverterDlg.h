#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The mask converter page: up to eight PNG masks, the output folder, the conversion into YUV masks
// and, side by side, the selected PNG and the grey preview of its YUV mask.
class TbxStitchMaskConverterDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxStitchMaskConverterDlg(QWidget *parent = nullptr);
    ~TbxStitchMaskConverterDlg() override;

    bool Init();
    bool InitTable();
    void EnableControls(bool enable);
    int32_t CurrentRow() const { return m_currentRow; }

public slots:
    void OnMaskConvertEnd(bool result);

private slots:
    void on_btnImport_clicked();
    void on_btnBrowse_clicked();
    void on_btnConvert_clicked();
    void on_tableFile_cellClicked(int row, int column);

private:
    void SetupForm();
    void AddRow(int32_t row, const QString &name);
    void RefreshTable();
    void ShowItem(int32_t row);
    void DeleteRow(int32_t row);
    void ShowScaled(QLabel *label, const QImage &image);
    // The first failed check before a conversion, or an empty text.
    QString ConvertRefusal() const;

    int32_t m_currentRow = 0;
    // A conversion started here whose end has not arrived.
    bool m_running = false;
    QPushButton *m_btnImport = nullptr;
    QLineEdit *m_edPath = nullptr;
    QPushButton *m_btnBrowse = nullptr;
    QPushButton *m_btnConvert = nullptr;
    QLabel *m_labPngView = nullptr;
    QLabel *m_labYuvView = nullptr;
    QTableWidget *m_tableFile = nullptr;
};
