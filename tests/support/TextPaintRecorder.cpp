#include "TextPaintRecorder.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <algorithm>

class TextPaintRecorder::Engine : public QPaintEngine
{
public:
    explicit Engine(const QSize &size)
        : QPaintEngine(AllFeatures), m_size(size)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return User; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawEllipse(const QRect &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}

    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        const QPainter *p = painter();
        const QRectF logical(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        QRectF visible = p->hasClipping() ? p->clipBoundingRect() : logical;
        visible = visible.intersected(logical);
        const QTransform &toDevice = p->deviceTransform();
        const QRectF device(QPointF(0, 0), QSizeF(m_size));
        texts.append({item.text(), toDevice.mapRect(logical), toDevice.mapRect(visible).intersected(device)});
    }

    QList<Text> texts;

private:
    QSize m_size;
};

TextPaintRecorder::TextPaintRecorder(const QSize &size, const QPaintDevice &resolutionOf)
    : m_size(size), m_resolutionOf(resolutionOf), m_engine(std::make_unique<Engine>(size))
{
}

TextPaintRecorder::~TextPaintRecorder() = default;

QPaintEngine *TextPaintRecorder::paintEngine() const
{
    return m_engine.get();
}

const QList<TextPaintRecorder::Text> &TextPaintRecorder::Texts() const
{
    return m_engine->texts;
}

QString TextPaintRecorder::Joined() const
{
    QString joined;
    for (const Text &text : Texts())
        joined += text.text;
    return joined;
}

qreal TextPaintRecorder::Right() const
{
    qreal right = 0;
    for (const Text &text : Texts())
        right = std::max(right, text.drawn.right());
    return right;
}

bool TextPaintRecorder::Clipped() const
{
    // Half a pixel of a glyph's advance past the clip draws no ink.
    const qreal slack = 0.5;
    for (const Text &text : Texts()) {
        if (text.shown.left() > text.drawn.left() + slack || text.shown.right() < text.drawn.right() - slack)
            return true;
    }
    return false;
}

int TextPaintRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return m_size.width() * 254 / (10 * m_resolutionOf.logicalDpiX());
    case PdmHeightMM:
        return m_size.height() * 254 / (10 * m_resolutionOf.logicalDpiY());
    case PdmNumColors:
        return 0;
    case PdmDepth:
        return 32;
    case PdmDpiX:
        return m_resolutionOf.logicalDpiX();
    case PdmDpiY:
        return m_resolutionOf.logicalDpiY();
    case PdmPhysicalDpiX:
        return m_resolutionOf.physicalDpiX();
    case PdmPhysicalDpiY:
        return m_resolutionOf.physicalDpiY();
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}
