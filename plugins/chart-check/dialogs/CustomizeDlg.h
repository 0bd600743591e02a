#pragma once

#include "toolkit/ColorBase.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QImage;
class QPushButton;
class QRect;
class QTableWidget;
class QTextStream;

// Edits the 24 reference Lab values: typed into a table laid out like the chart, loaded from a
// preset, measured on a photograph of a reference chart or imported from an Imatest CSV export.
// OK stores them in QValueMan and saves them; Cancel leaves the store as it was.
class CustomizeDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ROWS = 19;
    static constexpr int COLUMNS = 8;

    explicit CustomizeDlg(QWidget *parent = nullptr);
    ~CustomizeDlg() override;

    void SetColorMode(int mode);
    // Presets, table layout, the store's values.
    void LoadTable();

    QTableWidget *Table() const { return m_table; }
    QComboBox *Preset() const { return m_preset; }
    const float (&Values() const)[ColorBase::CC_PATCH_NUM][3] { return m_lab; }

    // Table cell of component k (0 swatch, 1 L*, 2 a*, 3 b*) of patch n.
    static int CellRow(int patch, int component);
    static int CellColumn(int patch);
    // A value as the table shows it: two decimals after 0.0005 is added (positive) or subtracted.
    static QString ValueText(float value);

    // Averages the image's own pixels of rectangle (both ends included) into patch i's values.
    void MeasurePatch(int patch, const QImage &image, const QRect &rect);
    void ImportImatestCsv(const QString &path);

public slots:
    void OnClickedOK();
    void OnClickedCancel();
    void OnClickedImageFile();
    void OnClickedDataFile();
    void OnComboBoxPresetChanged(int index);
    void OnTableValChanged(int row, int col);

private:
    void BuildTable();
    void FillTable();
    void FillSwatch(int patch);
    void ConnectTable();
    void DisconnectTable();
    // Where the data lines of an export come from: its path, its header's fields and line (from 1).
    struct ImatestRows {
        QString path;
        QStringList header;
        int headerLine;
    };
    // The name of a field (from 0) by the export's header.
    static QString FieldName(const ImatestRows &rows, int field);
    // False when a data line is missing (error empty), its zone is not its patch's number or a value
    // is no number (error says which).
    bool ReadImatestRows(QTextStream &in, const ImatestRows &rows, double measured[][3], double ideal[][3],
                         QString &error);
    void ChooseLabSet(const double measured[][3], const double ideal[][3], const ImatestRows &rows);

    float m_lab[ColorBase::CC_PATCH_NUM][3] = {};
    int m_mode = 0;
    QTableWidget *m_table = nullptr;
    QComboBox *m_preset = nullptr;
    QPushButton *m_imageFile = nullptr;
    QPushButton *m_dataFile = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
