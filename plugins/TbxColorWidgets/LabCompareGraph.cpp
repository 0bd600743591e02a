/*
 * Plots reference and measured patch colours as points on the a*b* plane and joins each pair with
 * a line. RenderBackground computes the plane's colours into an image, which DrawReport stretches
 * over the room left beside the scale labels before drawing border, outline, grid, legend and
 * patches on top. DrawReport sets m_area first; ToChart, InsidePlane and NumberPlace all measure
 * against it, with the plane's top left corner as origin. Patch numbers come last, since each
 * looks for a place clear of the points, the texts and the numbers already placed.
 */
#include "LabCompareGraph.h"

#include "GraphColor.h"

#include "toolkit/CIEColor.h"
#include "widgets/TbxTextContrast.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <iterator>

using ColorBase::CC_PATCH_NUM;

namespace {

// The plane's left and top edge: image column x stands for a* = x - 70, row y for b* = 120 - y.
const int kAMin = -70;
const int kBMax = 120;
const int kCurvePoints = 150; // a* = -70 .. 79

// b* of the lower and upper edge of the plane's outline for a* = -70 + k.
const int kLowerCurve[kCurvePoints] = {
    29,   26,   24,   22,   20,   18,   15,   13,   11,   9,    7,    5,    3,    2,    0,    -1,   -3,   -5,
    -6,   -8,   -10,  -12,  -13,  -14,  -15,  -16,  -18,  -18,  -19,  -20,  -21,  -22,  -23,  -24,  -25,  -26,
    -27,  -28,  -29,  -30,  -31,  -32,  -33,  -33,  -34,  -35,  -36,  -37,  -38,  -39,  -40,  -41,  -42,  -42,
    -43,  -44,  -45,  -46,  -47,  -47,  -48,  -49,  -50,  -51,  -52,  -52,  -53,  -54,  -55,  -55,  -57,  -57,
    -58,  -59,  -60,  -61,  -62,  -62,  -63,  -64,  -65,  -65,  -66,  -66,  -67,  -68,  -69,  -70,  -70,  -71,
    -72,  -72,  -73,  -73,  -74,  -75,  -76,  -76,  -77,  -78,  -78,  -79,  -80,  -80,  -81,  -81,  -82,  -83,
    -84,  -84,  -85,  -86,  -86,  -87,  -87,  -88,  -89,  -89,  -90,  -90,  -91,  -91,  -92,  -93,  -94,  -94,
    -95,  -95,  -96,  -96,  -97,  -98,  -98,  -99,  -99,  -100, -100, -101, -101, -102, -103, -103, -104, -104,
    -105, -105, -106, -106, -107, -107,
};
const int kUpperCurve[kCurvePoints] = {
    85, 85, 85, 85, 85, 85, 86, 86, 86, 86, 86, 86, 87, 87, 87, 87, 87, 87, 88, 88, 88, 88, 88, 89, 89,
    89, 89, 89, 89, 90, 90, 90, 90, 90, 91, 91, 91, 91, 91, 92, 92, 92, 92, 92, 93, 93, 93, 93, 94, 94,
    93, 93, 93, 92, 92, 91, 91, 91, 90, 90, 90, 89, 89, 88, 88, 88, 87, 87, 87, 86, 86, 85, 85, 85, 84,
    84, 84, 83, 83, 83, 82, 82, 82, 81, 81, 81, 80, 80, 80, 80, 79, 79, 79, 78, 78, 78, 78, 77, 77, 77,
    76, 76, 76, 76, 75, 75, 75, 75, 74, 74, 74, 74, 73, 73, 73, 73, 72, 72, 72, 72, 72, 71, 71, 71, 71,
    71, 70, 70, 70, 70, 70, 69, 69, 69, 69, 69, 68, 68, 68, 68, 68, 68, 68, 67, 67, 67, 67, 67, 67, 67,
};

const int kGridA[] = {-60, -40, -20, 0, 20, 40, 60, 80};
// How many rings of places around its square a patch number tries when the square's is taken.
const int kNumberRings = 4;
const int kGridB[] = {-60, -40, -20, 0, 20, 40, 60, 80, 100};
// Pixels between the plane and its scale labels.
const int kLabelGap = 4;
// The half size of a measured point, and the arrow that marks a point beyond the plane's range.
const int kPointRadius = 5;
const int kArrow = 6;

// The widest text of values, as the painter's font draws it.
int WidestLabel(const QFontMetrics &metrics, const int *values, int count)
{
    // Every text is measured, because the minus sign can make a smaller number the wider one.
    int widest = 0;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(QString::number(values[i])));
    return widest;
}

// Truncation toward zero of a value that may come from a caller's record.
int TruncSafe(float value)
{
    // std::clamp would pass a NaN through, and converting that to int is undefined. The bounds
    // below keep other values, infinities included, within int: -3.7 gives -3 and 1e20 gives
    // 10000000.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -1.0e7f, 1.0e7f));
}

QPen GridPen(int value)
{
    if (value == 0)
        return QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return QPen(QBrush(QColor(127, 127, 127)), 1, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

LabCompareGraph::LabCompareGraph(QWidget *parent)
    : QWidget(parent)
{
    // Gives m_background its content before the first paint.
    RenderBackground();
}

LabCompareGraph::~LabCompareGraph() = default;

void LabCompareGraph::SetMode(int mode)
{
    m_mode = mode;
    update();
}

void LabCompareGraph::RenderBackground()
{
    // One pixel per unit of a* and b*, at a single lightness. The colours follow m_mode as it
    // stands at this call.
    QImage plane(PlaneWidth, PlaneHeight, QImage::Format_RGB32);
    const auto mode = static_cast<ColorBase::CcModeE>(m_mode);
    for (int y = 0; y < PlaneHeight; ++y) {
        // A Format_RGB32 row is an array of QRgb, so pixels can be written directly.
        QRgb *row = reinterpret_cast<QRgb *>(plane.scanLine(y));
        for (int x = 0; x < PlaneWidth; ++x) {
            const ColorBase::CcLabS lab{PlaneLightness, static_cast<float>(x + kAMin), static_cast<float>(kBMax - y)};
            float r = 0.0f;
            float g = 0.0f;
            float b = 0.0f;
            CIEColor::Lab2RgbColor(lab, r, g, b, mode);
            const QColor c = GraphColor::FromUnit(r, g, b);
            // Where the conversion gives a component that FromUnit refuses, the plane is black.
            row[x] = c.isValid() ? c.rgb() : qRgb(0, 0, 0);
        }
    }
    m_background = plane;
    update();
}

void LabCompareGraph::SetData(const ColorBase::CcInstS *inst)
{
    m_inst = inst;
    update();
}

void LabCompareGraph::ClearData()
{
    m_inst = nullptr;
    update();
}

QPoint LabCompareGraph::ChartPoint(float a, float b, int width, int height)
{
    // a* = -70 maps to x = 0 and b* = 120 to y = 0; b* is subtracted because it grows upward while
    // y grows downward. Values beyond the plane give points outside it, which DrawPatches relies
    // on to detect them.
    const float x = static_cast<float>(width) * (a - kAMin) / PlaneWidth;
    const float y = static_cast<float>(height) * (kBMax - b) / PlaneHeight;
    return QPoint(TruncSafe(x), TruncSafe(y));
}

QRect LabCompareGraph::PlaneArea(const QRect &area)
{
    if (area.width() <= 0 || area.height() <= 0)
        return QRect(area.topLeft(), QSize(0, 0));
    // Wider than the plane: the full height; otherwise the full width. Rounded to the pixel.
    const qint64 wide = qint64(area.width()) * PlaneHeight;
    // Comparing the cross products compares the two aspect ratios exactly, without a division; 64
    // bits keep large areas from overflowing.
    const qint64 tall = qint64(area.height()) * PlaneWidth;
    // The side that is not the limit is scaled to keep the plane's proportions; adding half the
    // divisor rounds the integer division to nearest.
    QSize size;
    if (wide > tall)
        size = QSize(int((tall + PlaneHeight / 2) / PlaneHeight), area.height());
    else
        size = QSize(area.width(), int((wide + PlaneWidth / 2) / PlaneWidth));
    // Centres the plane in the area. Of an odd remainder the extra pixel goes right or below: 7
    // spare pixels leave 3 before and 4 after.
    return QRect(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
}

QString LabCompareGraph::RatioText(float ratio)
{
    // A ratio of 0.875 reads 87.50%; only %1 is replaced, the last percent sign is text.
    return QStringLiteral("Mean Chroma (Staturation) = %1%").arg(GraphColor::TwoDecimals(ratio * 100.0f));
}

QPoint LabCompareGraph::ToChart(float a, float b) const
{
    return ChartPoint(a, b, m_area.width(), m_area.height());
}

void LabCompareGraph::DrawBorder(QPainter &painter) const
{
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Without this, a brush left in the painter would fill the polygon and hide the plane.
    painter.setBrush(Qt::NoBrush);
    const int r = m_area.width() - 2;
    const int b = m_area.height() - 2;
    const QPoint corners[4] = {QPoint(0, 0), QPoint(r, 0), QPoint(r, b), QPoint(0, b)};
    painter.drawPolygon(corners, 4);
}

void LabCompareGraph::DrawBoundary(QPainter &painter) const
{
    painter.setPen(QPen(QBrush(QColor(160, 160, 160)), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (int k = 1; k < kCurvePoints; ++k) {
        const float a0 = static_cast<float>(kAMin + k - 1);
        const float a1 = static_cast<float>(kAMin + k);
        painter.drawLine(ToChart(a0, kUpperCurve[k - 1]), ToChart(a1, kUpperCurve[k]));
        // The clip still covers the label margins at this stage, so a segment running below the
        // plane would cross the a* labels; it is left out instead. The curve never rises with a*,
        // so testing the segment's end is enough.
        const QPoint lowerEnd = ToChart(a1, kLowerCurve[k]);
        if (lowerEnd.y() <= m_area.bottom())
            painter.drawLine(ToChart(a0, kLowerCurve[k - 1]), lowerEnd);
    }
}

void LabCompareGraph::DrawGrid(QPainter &painter) const
{
    const int w = m_area.width();
    const int h = m_area.height();
    // The labels stand beside the plane, at the ends of their lines: a* below it, b* left of it.
    const QFontMetrics metrics = painter.fontMetrics();
    for (int a : kGridA) {
        // Only x is used here, so the b* passed along does not matter; the second loop does the
        // same with y.
        const int x = ToChart(static_cast<float>(a), 0.0f).x();
        painter.setPen(GridPen(a));
        painter.drawLine(x, 0, x, h);
        // GridPen may have set grey, and the label would take that colour.
        painter.setPen(Qt::black);
        const QString label = QString::number(a);
        // Centred under its line. The baseline lies one ascent below the gap, so the text's top
        // starts kLabelGap pixels under the plane.
        painter.drawText(QPoint(x - metrics.horizontalAdvance(label) / 2, h + kLabelGap + metrics.ascent()), label);
    }
    for (int b : kGridB) {
        const int y = ToChart(0.0f, static_cast<float>(b)).y();
        painter.setPen(GridPen(b));
        painter.drawLine(0, y, w, y);
        painter.setPen(Qt::black);
        const QString label = QString::number(b);
        // A negative x puts the label left of the plane, ending kLabelGap before it. The baseline
        // shift centres it on the line: ascent 11 and descent 3 move it 4 down, so the text
        // reaches from 7 above to 7 below.
        painter.drawText(QPoint(-kLabelGap - metrics.horizontalAdvance(label), y + (metrics.ascent() - metrics.descent()) / 2),
                         label);
    }
}

void LabCompareGraph::DrawLegend(QPainter &painter) const
{
    // Square for the reference and circle for the input, the shapes DrawPatches uses. The
    // positions are fixed pixels from the plane's corner and do not scale with it.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(127, 127, 127));
    // Outlines cover their rectangle's right and bottom edge: (15, 15) .. (29, 29) and (17, 40) .. (26, 49).
    painter.drawRect(QRect(QPoint(15, 15), QPoint(28, 28)));
    painter.drawEllipse(QRect(QPoint(17, 40), QPoint(25, 48)));
    painter.setBrush(Qt::NoBrush);
    painter.drawText(QPoint(36, 25), QStringLiteral("Reference"));
    painter.drawText(QPoint(36, 48), QStringLiteral("Input"));
}

QVector<QRect> LabCompareGraph::DrawRatio(QPainter &painter) const
{
    painter.save();
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QFontMetrics metrics = painter.fontMetrics();
    // In the plane's lower right corner, where no chart patch lies, right-aligned one over the other.
    QVector<QRect> boxes;
    const QString lines[] = {RatioText(m_inst->satRatio), QStringLiteral("sRGB (D65)")};
    // Leaves room for the second line: with height 400, descent 3 and line spacing 17 the
    // baselines are 376 and 393, and the lower text ends 4 pixels above the plane's bottom.
    int baseline = m_area.height() - 4 - metrics.descent() - metrics.lineSpacing();
    for (const QString &line : lines) {
        // On a narrow plane the text starts at 5 and may run past the right side, rather than
        // losing its beginning.
        const int left = std::max(5, m_area.width() - metrics.horizontalAdvance(line) - 20);
        painter.drawText(QPoint(left, baseline), line);
        // The space the line occupies, from ascent to descent; DrawPatches keeps the patch numbers
        // off it.
        boxes << QRect(left, baseline - metrics.ascent(), metrics.horizontalAdvance(line), metrics.height());
        baseline += metrics.lineSpacing();
    }
    painter.restore();
    return boxes;
}

void LabCompareGraph::DrawPatches(QPainter &painter, const QVector<QRect> &texts) const
{
    // The lines, measured points and reference squares first, the numbers over all of them, apart
    // from the texts.
    QVector<QRect> squares;
    QVector<QRect> taken = texts;
    for (int i = 1; i <= CC_PATCH_NUM; ++i) {
        const int p = i - 1;
        const float *ref = m_inst->referenceLab[p];
        const float *meas = m_inst->measuredLab[p];
        // Elements 1 and 2 are the a* and b* coordinates, cut to whole units before mapping: 12.9
        // plots as 12. The inset of 7 keeps the whole 14-pixel square on the plane.
        const QPoint r = InsidePlane(ToChart(TruncSafe(ref[1]), TruncSafe(ref[2])), 7);
        const QPoint chart = ToChart(TruncSafe(meas[1]), TruncSafe(meas[2]));
        // A point beyond the plane's range stands back from the edge by an arrow toward where it lies.
        const bool outside = !m_area.contains(chart);
        const QPoint at = InsidePlane(chart, outside ? kPointRadius + kArrow : kPointRadius);
        painter.setPen(QPen(Qt::black, 1));
        // Drawn before the circle and square of this patch, so that they cover the line's ends.
        painter.drawLine(r, at);
        if (outside)
            DrawBeyondArrow(painter, at, chart);

        const ColorBase::CcPatchS &patch = m_inst->patch[p];
        const QColor measured = GraphColor::FromUnit(patch.r, patch.g, patch.b);
        if (measured.isValid()) {
            const QRect point(QPoint(at.x() - 5, at.y() - 5), QPoint(at.x() + 4, at.y() + 4));
            painter.setPen(Qt::NoPen);
            painter.setBrush(measured);
            painter.drawEllipse(point);
            painter.setBrush(Qt::NoBrush);
            // Also reserves the room of the arrow, 5 + 6 = 11 pixels on each side, since the arrow
            // may point in any of eight directions.
            const int reach = outside ? kPointRadius + kArrow : 0;
            taken << point.adjusted(-reach, -reach, reach, reach);
        }
        const QRect square(QPoint(r.x() - 7, r.y() - 7), QPoint(r.x() + 6, r.y() + 6));
        const QColor reference = GraphColor::ReferenceColor(p);
        if (reference.isValid())
            painter.fillRect(square, reference);
        // Added even when no reference colour was painted, because the loop below uses the
        // position in this list as the patch index.
        squares << square;
    }
    // Each number in its square, or where its square's place is taken (patches of one hue lie on one
    // another, the greys all near the centre), in a square of its own colour close by.
    // Each number on a square of its patch's colour as wide as the number, over the squares of
    // the patches drawn after its own.
    const QFontMetrics metrics = painter.fontMetrics();
    QVector<QRect> numbers;
    for (int p = 0; p < squares.size(); ++p) {
        const QString number = QString::number(p + 1);
        // Keeps the square's top left corner and grows only where the number needs it: a text 16
        // wide and 17 high turns 14 x 14 into 18 x 17.
        const QRect chip(squares[p].topLeft(), squares[p].size().expandedTo(
                                                   QSize(metrics.horizontalAdvance(number) + 2, metrics.height())));
        const QRect at = NumberPlace(chip, numbers, taken);
        const QColor reference = GraphColor::ReferenceColor(p);
        // Without a reference colour, the colour at the middle of the plane image serves as the
        // number's ground.
        const QColor under = reference.isValid() ? reference : m_background.pixelColor(m_background.rect().center());
        // A number that had to move gets a line back to its square. The fill that follows covers
        // the line's end under the number.
        if (at != chip) {
            painter.setPen(QPen(Qt::black, 1));
            painter.drawLine(at.center(), squares[p].center());
        }
        painter.fillRect(at, under);
        painter.setPen(TbxTextContrast::Over(under, {Qt::white}));
        painter.drawText(at, Qt::TextDontClip, number);
        // Later numbers must avoid this one, so lower patch numbers choose their place first.
        numbers << at;
    }
}

// The square, or the nearest free place of its size around it (rings of its own size) inside the
// plane; the square itself when none is free.
QRect LabCompareGraph::NumberPlace(const QRect &square, const QVector<QRect> &numbers, const QVector<QRect> &points) const
{
    // A place must lie wholly on the plane, so a chip wider than its square can be refused at the
    // right edge even with nothing else near. It must also touch no earlier number and no reserved
    // box.
    const auto free = [&](const QRect &place) {
        if (!m_area.contains(place))
            return false;
        for (const QRect &number : numbers) {
            if (number.intersects(place))
                return false;
        }
        for (const QRect &point : points) {
            if (point.intersects(place))
                return false;
        }
        return true;
    };
    if (free(square))
        return square;
    // Two pixels more than the chip, so neighbouring places do not touch.
    const int across = square.width() + 2;
    const int down = square.height() + 2;
    for (int ring = 1; ring <= kNumberRings; ++ring) {
        for (int dy = -ring; dy <= ring; ++dy) {
            for (int dx = -ring; dx <= ring; ++dx) {
                // Only the rim of the ring is tried, as the smaller rings covered its inside: 8
                // places for ring 1, 32 for ring 4, 80 in all. Within a ring the search runs from
                // the top row down, left to right, and the first free place wins.
                if (std::max(std::abs(dx), std::abs(dy)) != ring)
                    continue;
                const QRect place = square.translated(dx * across, dy * down);
                if (free(place))
                    return place;
            }
        }
    }
    // With every place taken the number overlaps something, but it is still drawn.
    return square;
}

QPoint LabCompareGraph::InsidePlane(const QPoint &point, int inset) const
{
    // With width 400 and inset 7, x stays within 7..392. On a plane narrower than two insets the
    // upper bound would fall below the lower one, which std::clamp does not allow, so it is raised
    // to the inset.
    return QPoint(std::clamp(point.x(), inset, std::max(inset, m_area.width() - 1 - inset)),
                  std::clamp(point.y(), inset, std::max(inset, m_area.height() - 1 - inset)));
}

// A black arrow from the point's circle to the plane's edge, toward where the point lies.
void LabCompareGraph::DrawBeyondArrow(QPainter &painter, const QPoint &at, const QPoint &chart) const
{
    // Each direction is -1, 0 or 1, with both set when the point lies beyond a corner. The
    // comparisons with 0 hold because m_area starts at the origin.
    const int dx = chart.x() < 0 ? -1 : (chart.x() > m_area.right() ? 1 : 0);
    const int dy = chart.y() < 0 ? -1 : (chart.y() > m_area.bottom() ? 1 : 0);
    const QPoint tip = at + QPoint(dx, dy) * (kPointRadius + kArrow - 1);
    const QPoint base = at + QPoint(dx, dy) * kPointRadius;
    // At right angles to the direction. For a point beyond the right edge, the tip lies 10 pixels
    // right of the centre and the base corners 5 right, 3 above and 3 below.
    const QPoint side(-dy * 3, dx * 3);
    const QPoint arrow[3] = {tip, base + side, base - side};
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow, 3);
    painter.setBrush(Qt::NoBrush);
}

QRect LabCompareGraph::LabelledPlaneArea(const QRect &area, const QFontMetrics &metrics)
{
    // Room for the b* labels left of the plane, with a gap on both sides: a widest label of 24
    // pixels needs 24 + 8 = 32.
    const int side = WidestLabel(metrics, kGridB, int(std::size(kGridB))) + 2 * kLabelGap;
    // The a* labels are centred on their lines, so the last one can stick out by half its width on
    // the right.
    const int half = WidestLabel(metrics, kGridA, int(std::size(kGridA))) / 2 + kLabelGap;
    const int below = metrics.height() + 2 * kLabelGap;
    // Likewise for the upper half of a b* label near the plane's top.
    const int above = metrics.height() / 2 + kLabelGap;
    return PlaneArea(area.adjusted(side, above, -half, -below));
}

void LabCompareGraph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    DrawReport(&painter, rect());
}

void LabCompareGraph::DrawReport(QPainter *target, const QRect &area)
{
    QPainter &painter = *target;
    painter.save();
    // Measured with the painter's current font, which DrawGrid also draws with, so the margins fit
    // the labels.
    const QRect plane = LabelledPlaneArea(area, painter.fontMetrics());
    painter.translate(plane.topLeft());
    // The clip is given in the shifted coordinates, hence the area is moved back by the plane's
    // corner. It takes in the label margins, and intersecting keeps a clip the caller has set.
    painter.setClipRect(area.translated(-plane.topLeft()), Qt::IntersectClip);
    m_area = QRect(0, 0, plane.width(), plane.height());
    painter.drawImage(m_area, m_background);
    DrawBorder(painter);
    DrawBoundary(painter);
    DrawGrid(painter);
    DrawLegend(painter);
    if (m_inst) {
        const QVector<QRect> ratio = DrawRatio(painter);
        // From here on the drawing is confined to the plane; the scale labels outside it are
        // already done.
        painter.setClipRect(m_area, Qt::IntersectClip);
        DrawPatches(painter, ratio);
    }
    painter.restore();
}
