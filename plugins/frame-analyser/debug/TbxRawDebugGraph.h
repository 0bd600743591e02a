#pragma once

#include <QLabel>
#include <QRect>

class QPainter;

namespace TbxFrame {

class TbxRAWAgent;

// Variance against mean of every noise region phase with the board's model line, its
// coefficients and the deviations of the points from it.
class TbxRawDebugGraph : public QLabel
{
    Q_OBJECT

public:
    explicit TbxRawDebugGraph(QWidget *parent = nullptr);
    ~TbxRawDebugGraph() override;

    int VarianceRange() const { return m_varianceRange; }
    QRect PlotArea() const { return m_plotArea; }
    void CalcLayout();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void DrawAxes(QPainter &painter);
    void DrawSamples(QPainter &painter);
    void DrawFitInfo(QPainter &painter);
    void DrawLegend(QPainter &painter);

    int m_varianceRange = 0;
    QRect m_widgetArea;
    QRect m_plotArea;
    QRect m_legendArea;
    TbxRAWAgent *m_agent = nullptr;
};

} // namespace TbxFrame
