#pragma once

#include <QColor>
#include <QList>
#include <QObject>

class CCurve;

// One point of a CCurve.
struct CCurvePoint
{
    CCurve *curve = nullptr;
    bool flag = false;
    double x = 0.0;
    double y = 0.0;
    bool flags[3] = {false, false, false};
};

// An ordered list of points that the curve owns, with its line and point look.
class CCurve : public QObject
{
    Q_OBJECT

public:
    explicit CCurve(QObject *parent = nullptr);
    ~CCurve() override;

    CCurvePoint *AddPoint(double x, double y);
    // Takes the point over.
    CCurvePoint *AppendPoint(CCurvePoint *point);
    void RemovePoint(CCurvePoint *point);
    void ClearPoints();
    void SortByX();
    int GetPointCount() const { return m_points.size(); }
    // Null past the last point.
    CCurvePoint *GetPoint(unsigned index) const;
    void SetColor(const QColor &color);

    bool flag = false;
    int lineWidth = 0;
    // Half the size of a point's marker, in pixels.
    int markerSize = 0;
    QColor lineColor;
    QColor pointColor;

private:
    Q_DISABLE_COPY(CCurve)

    QList<CCurvePoint *> m_points;
};
