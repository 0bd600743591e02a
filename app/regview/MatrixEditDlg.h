#pragma once

#include <QDialog>

#include <vector>

class TbxRegItem;
class Ui_MatrixEditDlg;

// Modeless dialog that shows one two-dimensional slice of a register item with several
// elements as a table of editable cells, with optional row and column sums, and imports and
// exports all of the item's values as a matrix text file.
class MatrixEditDlg : public QDialog
{
    Q_OBJECT

public:
    explicit MatrixEditDlg(QWidget *parent = nullptr);
    ~MatrixEditDlg() override;

    // Binds the item (not owned) and adds the dialog to its bound widgets.
    void BindItem(TbxRegItem *item);
    TbxRegItem *GetItem() const { return m_item; }
    // Prepares the dialog for its item (title, buttons, slice list, headers, connections);
    // false when no item is bound.
    bool InitDialog();
    void CalcSums();
    void ShowMatrix();
    bool IsSummaryShown() const { return m_summary; }
    // Column sums first, then row sums, of the current slice.
    const std::vector<qint64> &GetSums() const { return m_sums; }

public slots:
    void HandleTheEditChange();
    void OnBnClickedButtonMatrixImport();
    void OnBnClickedButtonMatrixExport();
    void OnBnClickedButtonMatrixSummary();
    void OnCbListDimension(int cur);

private:
    Q_DISABLE_COPY(MatrixEditDlg)

    bool HasSumMarker() const;
    bool HasCcmMarker() const;
    bool IsWritable() const;
    // The table's size with every row and column of its slice in view.
    QSize MatrixSize() const;
    // Grows the dialog to show the whole table at the widths its texts need; placing it on the
    // screen bounds it.
    void FitToMatrix();
    void InitSummary();
    void InitDimensions();
    void InitColumns();
    void InitRows();
    void ShowDimension(quint32 slice);
    QString FormatValue(double value, int radix) const;
    bool SetCellText(int row, int column, const QString &text);
    void ApplyCellText(int row, int column, const QString &text);
    bool ParseCellText(const QString &text, double &value) const;
    bool ParseHexValue(const QString &text, double &value) const;
    qint64 DecodeSignMagnitude(qint64 raw) const;

    Ui_MatrixEditDlg *ui = nullptr;
    TbxRegItem *m_item = nullptr;
    bool m_summary = false;
    std::vector<qint64> m_sums;
};
