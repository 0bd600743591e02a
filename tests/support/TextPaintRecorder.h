#pragma once

#include <QList>
#include <QPaintDevice>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

class QPaintEngine;

// A paint device that draws nothing and records where a painting puts its texts: each text
// item's rectangle and the part of it that the painter's clip lets show, in device pixels. A
// style draws on it at the resolution of the widget it draws for.
class TextPaintRecorder : public QPaintDevice
{
public:
    struct Text {
        QString text;
        QRectF drawn;
        QRectF shown;
    };

    TextPaintRecorder(const QSize &size, const QPaintDevice &resolutionOf);
    ~TextPaintRecorder() override;

    QPaintEngine *paintEngine() const override;
    const QList<Text> &Texts() const;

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
