#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPaintDevice>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

class QPaintEngine;

// A paint device that draws nothing and records where a painting puts its texts: each text
// item's rectangle, the rectangle of its ink, the part of it that the painter's clip lets show
// and its pen's colour, in device pixels; where it draws small marks (polygons, ellipses and
// paths of a few pixels, such as a plot's markers), pictures (a plot's coloured plane) and
// straight lines (a plot's grid). A style draws on it at the resolution of the
// widget it draws for.
class TextPaintRecorder : public QPaintDevice
{
public:
    struct Text {
        QString text;
        QRectF drawn;
        QRectF shown;
        QRectF ink;
        QColor colour;
        // What the painter's clip (or the device) lets show.
        QRectF clip;
    };
    // The largest mark, on each axis.
    static constexpr qreal MARK_SIZE = 16;

    TextPaintRecorder(const QSize &size, const QPaintDevice &resolutionOf);
    ~TextPaintRecorder() override;

    QPaintEngine *paintEngine() const override;
    const QList<Text> &Texts() const;
    const QList<QRectF> &Marks() const;
    // Where images and pixmaps larger than a mark were drawn.
    const QList<QRectF> &Pictures() const;
    const QList<QLineF> &Lines() const;

    // The texts drawn one after another, as read.
    QString Joined() const;
    // Where the rightmost text ends (0 without texts).
    qreal Right() const;
    // Whether a text was drawn past what shows of it (clipped or outside the device).
    bool Clipped() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;

    QSize m_size;
    const QPaintDevice &m_resolutionOf;
    std::unique_ptr<Engine> m_engine;
};
