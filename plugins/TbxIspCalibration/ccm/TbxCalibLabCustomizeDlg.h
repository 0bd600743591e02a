#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// "LAB Customization": edits the 24 target Lab triples of the colour matrix calculation in a
// working copy, from a text file of 72 numbers, an Imatest CSV export, a photograph of the
// chart, single patches picked on their Lab neighbourhood image, or by hand; OK and
// Calibrate publish the copy as the colour matrix data's Lab reference, Cancel drops it.
class TbxCalibLabCustomizeDlg : public QDialog
{
    Q_OBJECT

public:
    static const QString BusyText;

    explicit TbxCalibLabCustomizeDlg(QWidget *parent = nullptr);
    ~TbxCalibLabCustomizeDlg() override;

    void EnableCalibrate(bool enable);
    // The working copy of patch 0..23.
    const double *Lab(int patch) const { return m_lab[patch]; }
    QTableWidget *Table() const { return m_table; }

public slots:
    void OnClickImportTextFile();
    void OnClickImportCSV();
    void OnClickImportImg();
    void OnClickedLabCustomiseCalib();
    void OnBnClickedExportLab();
    void OnStdColorItemClicked(QTableWidgetItem *item);
    void OntableLABItemChanged(QTableWidgetItem *item);
    void OnOK();
    void OnCancel();

private:
    void BuildForm();
    void InitTable();
    void RefreshTable();
    // The refresh of an import: its values are stored unrounded.
    void RefreshTableQuietly();
    void UpdatePatchColor(int patch);
    void CopyFromData();
    void CopyToData() const;
    void ConnectEdits(bool connected);
    void Fail(const QString &text);
    bool ImportTextFile(const QString &path);
    bool ImportImatestCSV(const QString &path);
    bool ImportImage(const QString &path);
    bool ExportLabFile(const QString &path);

    double m_lab[24][3] = {};
    QTableWidget *m_table = nullptr;
    QPushButton *m_calibrate = nullptr;
};
