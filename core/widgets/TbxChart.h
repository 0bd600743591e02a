#pragma once

#include "TbxCoreExport.h"
#include "widgets/ChartParamsS.h"

#include <QFont>
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <mutex>

class QPainter;
class TbxChartCurve;
class TbxChartElement;
class TbxChartPoint;
class TbxChartRect;

// A plot with title, captions, scale labels, a dotted grid and a list of
// elements in plot units. Elements may be added and removed from any thread;
// the list is guarded by its own mutex.
class TBXCORE_EXPORT TbxChart : public QFrame
{
    Q_OBJECT
public:
    explicit TbxChart(QWidget *parent = nullptr);
    ~TbxChart() override;

    void Initialize(bool ownElements, const ChartParamsS &params);
    void SetFeature(QString xCaption, QString yCaption);
    // printf formats of one double each, such as "%.1f".
    void SetSignFormat(QString xFormat, QString yFormat);
    void SetFonts(const QFont &title, const QFont &xCaption, const QFont &yCaption, const QFont &scale);
    void SetTipsFont(const QFont &font);
    // Synchronous repaint.
    void Populate();

    TbxChartElement *AddElement(TbxChartElement *element);
    void RemoveElement(TbxChartElement *element);
    void RemoveAllElements();

    QPoint ValueToChartPoint(float x, float y) const;

    // Where the last paint drew the scale labels of the axis (Qt::Horizontal: X).
    QVector<QRect> ScaleLabelRects(Qt::Orientation axis) const;
    // Wide and tall enough for the scale labels of each axis to keep apart.
    QSize minimumSizeHint() const override;

    // Drawing steps; each opens its own painter, so they run only from a paint event.
    void RefreshLayout();
    void RefreshSignalsY();
    void RefreshSignalsX();
    void RefreshFeatureX();
    void RefreshFeatureY();
    void DrawInnerScale();
    void DrawCoordinate();
    void ClipChart();
    void DrawElements();
    void DrawScale();
    void DrawFeature();
    void DrawTitle();
    void DrawPoint(TbxChartPoint &point, QPainter &painter);
    void DrawCurve(TbxChartCurve &curve, QPainter &painter);
    void DrawRect(TbxChartRect &rect, QPainter &painter);

protected:
    void paintEvent(QPaintEvent *event) override;

    ChartParamsS m_params;
    QString m_strTitle;
    bool m_bOwnElements = false;
    QFont m_titleFont;
    QFont m_xCaptionFont;
    QFont m_yCaptionFont;
    QFont m_scaleFont;
    QFont m_tipsFont;
    QString m_strXCaption;
    QString m_strYCaption;
    QString m_strXFormat;
    QString m_strYFormat;
    // Chart (outer) rectangle, plot rectangle and the text boxes.
    QRect m_rcChart;
    QRect m_rcPlot;
    QRect m_rcTitle;
    QRect m_rcXCaption;
    QRect m_rcYCaption;

private:
    struct ScaleLabel {
        QString text;
        QPoint baseline;
        QRect box;
    };
    // The labels of the axis at the plot rectangle laid out last.
    QVector<ScaleLabel> ScaleLabels(Qt::Orientation axis) const;
    // The width and height the chart keeps around its plot rectangle.
    QSize PlotMargins() const;

    // Elements are deleted outside the lock; the list is only ever touched under it.
    QList<TbxChartElement *> TakeAllElements();

    QList<TbxChartElement *> m_elements;
    std::mutex m_mutex;
};
