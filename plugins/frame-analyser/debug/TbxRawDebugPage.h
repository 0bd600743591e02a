#pragma once

#include "agent/RawRoiResultS.h"

#include <QDialog>

class QTableWidget;

namespace TbxFrame {

class TbxRawDebugViewer;

// The "RAW Debug" tab: the debug image, noise regions drawn on it with their results in a table,
// and the noise chart against the board's model.
class TbxRawDebugPage : public QDialog
{
    Q_OBJECT

public:
    explicit TbxRawDebugPage(QWidget *parent = nullptr);
    ~TbxRawDebugPage() override;

    void Refresh();
    TbxRawDebugViewer *Viewer() const { return m_viewer; }
    QTableWidget *Table() const { return m_table; }

private slots:
    void OnSelectedZone();
    void on_tableWidget_cellClicked(int row, int column);
    void on_btnClearAll_clicked();
    void on_btnCreateChart_clicked();

private:
    void SetupUi();
    void InitTable();
    void AddRoiRow(const RawRoiResultS &roi);

    TbxRawDebugViewer *m_viewer = nullptr;
    QTableWidget *m_table = nullptr;
};

} // namespace TbxFrame
