#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class CCurve;
class QPainter;

// The recent average focus values of the selected zones, newest at the left, with a red line at
// the highest value seen.
class TbxFAFVChart : public QWidget
{
    Q_OBJECT

public:
    explicit TbxFAFVChart(QWidget *parent = nullptr);
    ~TbxFAFVChart() override;

    // n points at x = 1 .. n, y = 0, in blue.
    void SetPointCount(unsigned n);
    // Every point back to (i + 1, 0), the maxima to 0, the range to 100; no repaint.
    void Reset();
    // Takes the manager's recent averages of the current FV set and repaints.
    void Refresh();

    CCurve *GetCurve() const { return m_curve.get(); }
    double GetYRange() const { return m_yRange; }
    unsigned GetMax(int set) const { return set == 0 || set == 1 ? m_max[set] : 0; }
    QRect PlotRect() const { return m_plot; }
    QPoint MapToPixel(double x, double y) const;
    // The scale labels from the bottom up.
    QStringList YLabels() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void DrawChart(QPainter &painter);
    void DrawGrid(QPainter &painter);
    void DrawMaxLine(QPainter &painter);
    void DrawCurve(QPainter &painter);
    void DrawAxisLabels(QPainter &painter);
    void DrawAxisTitles(QPainter &painter);
    void DrawTitle(QPainter &painter);
    int ClampX(int x) const;
    int ClampY(int y) const;
    int PlotWidth() const { return m_plot.right() - m_plot.left() + 1; }
    int PlotHeight() const { return m_plot.bottom() - m_plot.top() + 1; }

    QRect m_widget;
    QRect m_plot;
    QString m_title = QStringLiteral("FV Curve");
    std::unique_ptr<CCurve> m_curve;
    unsigned m_pointCount = 0;
    unsigned m_max[2] = {0, 0};
    double m_yRange = 100.0;
};
