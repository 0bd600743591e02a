#pragma once

#include <QDialog>

namespace TbxFrame {

class TbxRawDebugGraph;

// The window of the noise chart.
class TbxRawDebugChartDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TbxRawDebugChartDlg(QWidget *parent = nullptr);
    ~TbxRawDebugChartDlg() override;

    TbxRawDebugGraph *Graph() const { return m_graph; }

private:
    TbxRawDebugGraph *m_graph = nullptr;
};

} // namespace TbxFrame
