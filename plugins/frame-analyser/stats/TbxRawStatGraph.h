#pragma once

#include <QRect>
#include <QWidget>

class QPainter;

namespace TbxFrame {

struct RawHistogramS;

// The bar graph of one region histogram with its peak and median marks and its summary line.
class TbxRawStatGraph : public QWidget
{
public:
    explicit TbxRawStatGraph(QWidget *parent = nullptr);
    ~TbxRawStatGraph() override;

    // The histogram stays the caller's.
    void SetHistogram(const RawHistogramS *histogram);
    const RawHistogramS *GetHistogram() const { return m_histogram; }
    QRect PlotArea() const { return m_plotArea; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateAreas();
    void DrawBars(QPainter &painter);
    void DrawTexts(QPainter &painter);

    const RawHistogramS *m_histogram = nullptr;
    QRect m_widgetArea;
    QRect m_plotArea;
};

} // namespace TbxFrame
