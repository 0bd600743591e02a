/*
 * A QPainter opened on the recorder sends its primitives to the engine, which keeps geometry
 * instead of pixels. The recording callbacks read pen, brush, clip and transform from the active
 * painter, map the shape to device pixels and append it to a list. The queries then read those
 * lists, so painting comes first. Nothing empties the lists, so several paintings on one recorder
 * add up.
 */
#include "TextPaintRecorder.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QTextItem>

#include <algorithm>

class TextPaintRecorder::Engine : public QPaintEngine
{
public:
    // AllFeatures keeps QPainter from emulating transforms itself, so the callbacks receive
    // untransformed coordinates and must map them.
    explicit Engine(const QSize &size)
        : QPaintEngine(AllFeatures), m_size(size)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Nothing is cached here because the callbacks ask painter() for the current state when they
    // draw.
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return User; }
    void drawPixmap(const QRectF &rect, const QPixmap &, const QRectF &) override { Picture(rect); }
    void drawImage(const QRectF &rect, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        Picture(rect);
    }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPath(const QPainterPath &path) override { Mark(path.boundingRect()); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        Mark(QPolygonF(QVector<QPointF>(points, points + count)).boundingRect());
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode) override
    {
        Mark(QPolygonF(QPolygon(QVector<QPoint>(points, points + count))).boundingRect());
    }
    // Overridden as empty because the base class would turn rectangles into paths, which would
    // reach Mark through drawPath.
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            Line(lines[i]);
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            Line(QLineF(lines[i]));
    }
    void drawEllipse(const QRectF &rect) override { Mark(rect); }
    void drawEllipse(const QRect &rect) override { Mark(QRectF(rect)); }
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}

    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        const QPainter *p = painter();
        const QRectF logical(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // The clip is in logical coordinates here, so it is intersected before mapping. With at
        // (10, 20), ascent 8, descent 2 and width 30, the text spans x 10 to 40 and y 12 to 22; a
        // clip ending at x 25 leaves 10 to 25 visible.
        QRectF visible = p->hasClipping() ? p->clipBoundingRect() : logical;
        visible = visible.intersected(logical);
        const QTransform &toDevice = p->deviceTransform();
        const QRectF device(QPointF(0, 0), QSizeF(m_size));
        const QRectF ink = QFontMetricsF(item.font()).tightBoundingRect(item.text()).translated(at);
        const QRectF clip = p->hasClipping() ? toDevice.mapRect(p->clipBoundingRect()).intersected(device) : device;
        texts.append({item.text(), toDevice.mapRect(logical), toDevice.mapRect(visible).intersected(device),
                      toDevice.mapRect(ink), p->pen().color(), clip});
    }

    QList<Text> texts;
    QList<QRectF> marks;
    QList<QRectF> pictures;
    QList<QLineF> lines;

private:
    void Picture(const QRectF &rect)
    {
        const QRectF device = painter()->deviceTransform().mapRect(rect);
        // Both sides must exceed the limit: a 200 by 10 strip is not kept.
        if (device.width() > MARK_SIZE && device.height() > MARK_SIZE)
            pictures.append(device);
    }

    void Line(const QLineF &line)
    {
        if (painter()->pen().style() != Qt::NoPen)
            lines.append(painter()->deviceTransform().map(line));
    }

    // A small shape the painter fills or outlines, in device pixels.
    void Mark(const QRectF &bounds)
    {
        const QPainter *p = painter();
        if (p->pen().style() == Qt::NoPen && p->brush().style() == Qt::NoBrush)
            return;
        // An outline reaches half the pen width beyond the shape. A 10 by 10 ellipse with a pen 2
        // wide grows to 12 by 12 and is kept; under a scale of 2 it becomes 24 by 24 and is
        // dropped.
        const qreal pen = p->pen().style() == Qt::NoPen ? 0 : p->pen().widthF() / 2;
        const QRectF device = p->deviceTransform().mapRect(bounds.adjusted(-pen, -pen, pen, pen));
        if (device.width() <= MARK_SIZE && device.height() <= MARK_SIZE && !device.isEmpty())
            marks.append(device);
    }

    QSize m_size;
};

// Keeps a reference to resolutionOf, which must outlive the recorder because metric reads its
// resolution on demand.
TextPaintRecorder::TextPaintRecorder(const QSize &size, const QPaintDevice &resolutionOf)
    : m_size(size), m_resolutionOf(resolutionOf), m_engine(std::make_unique<Engine>(size))
{
}

// Defined here, where Engine is complete, as the unique_ptr needs that to delete it.
TextPaintRecorder::~TextPaintRecorder() = default;

QPaintEngine *TextPaintRecorder::paintEngine() const
{
    return m_engine.get();
}

const QList<TextPaintRecorder::Text> &TextPaintRecorder::Texts() const
{
    return m_engine->texts;
}

const QList<QRectF> &TextPaintRecorder::Marks() const
{
    return m_engine->marks;
}

const QList<QRectF> &TextPaintRecorder::Pictures() const
{
    return m_engine->pictures;
}

const QList<QLineF> &TextPaintRecorder::Lines() const
{
    return m_engine->lines;
}

QString TextPaintRecorder::Joined() const
{
    QString joined;
    for (const Text &text : Texts())
        joined += text.text;
    return joined;
}

// Uses the unclipped rectangles, so the result can lie beyond the device width.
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
        // Compares horizontal edges only. A text drawn from 10 to 40 but shown to 25 counts, since
        // 25 < 39.5; one shown to 39.6 does not.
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
        // An inch is 254 tenths of a millimetre. Multiplying before the integer division loses
        // less precision: 960 pixels at 96 dpi give 243840 / 960 = 254 mm.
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
