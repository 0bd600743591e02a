/*
 * Paints the view in layers, background, frame, grid, dots and values, each over the one before.
 * The grid, the zone rectangles, the hit test and the colour sampling all start from ImageRect,
 * which keeps them aligned when the view is resized or the frame changes. Selection flags, focus
 * values and the chosen set live in the manager's zone block; the view holds only its image and
 * whether to show the values. A click writes its flag straight into that block, while a change
 * made elsewhere shows with the next repaint.
 */
#include "view/TbxFAZoneView.h"

#include "manager/TbxFAManager.h"
#include "widgets/TbxFitRect.h"
#include "widgets/TbxTextContrast.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Also what ColourUnder reports without a frame, so the text colour is chosen against the grey
// really painted.
const QColor BACKGROUND(128, 128, 128);
const QColor SELECTED(0, 128, 0);
// The current value in yellow and the largest in cyan; over a light zone dark shades of them.
const QColor CURRENT_LIGHT(Qt::yellow);
const QColor CURRENT_DARK(77, 58, 0);
const QColor LARGEST_LIGHT(Qt::cyan);
const QColor LARGEST_DARK(0, 58, 71);
// The values keep this far from the zone's right edge (the grid line and the view's frame).
constexpr int VALUE_INSET = 2;
// Every how many pixels of the frame its mean colour under a value is sampled.
constexpr int SAMPLE_STEP = 2;
// The frame's mean colour under a value only estimates what its digits cover: a margin over the least.
constexpr double VALUE_CONTRAST = TbxTextContrast::MIN_RATIO + 0.6;

// A reference to the manager's own block, not a copy: a flag changed through it is changed for the
// manager too.
TbxFAZoneBlock &Zones() { return *TbxFAManager::GetInstance()->GetZoneBlock(); }

// Zones are stored row by row: row 3, column 16 is 3 * 17 + 16 = 67.
int At(int row, int column) { return row * FA_ZONE_COLUMNS + column; }

} // namespace

TbxFAZoneView::TbxFAZoneView(QWidget *parent)
    : QWidget(parent)
{
}

TbxFAZoneView::~TbxFAZoneView() = default;

void TbxFAZoneView::SetImage(QImage *image)
{
    // QImage shares its pixels until one side changes them, so this copy is cheap. Null also
    // releases the frame held before.
    m_shown = image ? *image : QImage();
    m_image = image ? &m_shown : nullptr;
    update();
}

void TbxFAZoneView::SetShowZoneFv(bool show)
{
    m_showZoneFv = show;
    update();
}

QRect TbxFAZoneView::ImageRect() const
{
    // An image without pixels counts as no frame, since it has no proportions to fit.
    if (!m_image || m_image->isNull())
        return rect();
    return AspectFitRect(m_image->size(), rect());
}

QRect TbxFAZoneView::ZoneRect(int row, int column) const
{
    const QRect view = ImageRect();
    const int w = view.width();
    const int h = view.height();
    // Each edge is divided on its own and a zone ends one pixel before the next begins, so
    // rounding leaves no gap or overlap. In a width of 971, column 0 covers 0 to 56 and column 16
    // covers 913 to 970, one pixel wider.
    return QRect(view.topLeft() + QPoint(column * w / m_columns, row * h / m_rows),
                 view.topLeft() + QPoint((column + 1) * w / m_columns - 1, (row + 1) * h / m_rows - 1));
}

void TbxFAZoneView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawView(painter);
}

void TbxFAZoneView::DrawView(QPainter &painter)
{
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.setBrush(BACKGROUND);
    // A one pixel pen draws the right and bottom sides just outside the rectangle's size; the -1
    // keeps them in the view.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    DrawImage(painter);
    DrawGrid(painter);
    DrawSelection(painter);
    DrawZoneFv(painter);
}

void TbxFAZoneView::DrawImage(QPainter &painter)
{
    if (!m_image || m_image->isNull())
        return;
    painter.drawImage(ImageRect(), *m_image, QRect(0, 0, m_image->width(), m_image->height()));
}

void TbxFAZoneView::DrawGrid(QPainter &painter)
{
    painter.setPen(QPen(Qt::yellow, 1, Qt::SolidLine));
    const QRect view = ImageRect();
    const int x = view.left();
    const int y = view.top();
    const int w = view.width();
    const int h = view.height();
    // The same division as in ZoneRect, so a line lies on the first pixels of its zone. Starting
    // at 0 draws the top edge too.
    for (int i = 0; i < m_rows; ++i)
        painter.drawLine(x, y + i * h / m_rows, x + w, y + i * h / m_rows);
    for (int i = 0; i < m_columns; ++i)
        painter.drawLine(x + i * w / m_columns, y, x + i * w / m_columns, y + h);
}

void TbxFAZoneView::DrawSelection(QPainter &painter)
{
    // Only the brush is set: the dots are outlined with the yellow pen that DrawGrid left in the
    // painter.
    painter.setBrush(QBrush(SELECTED, Qt::SolidPattern));
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            if (Zones().selected[At(row, column)] == 0)
                continue;
            const QPoint corner = ZoneRect(row, column).topLeft();
            painter.drawEllipse(QRect(corner + QPoint(1, 1), corner + QPoint(7, 7)));
        }
    }
}

void TbxFAZoneView::DrawZoneFv(QPainter &painter)
{
    if (!m_showZoneFv)
        return;
    const TbxFAZoneBlock &zones = Zones();
    // Any fvSet other than 1 shows the first set.
    const bool second = zones.fvSet == 1;
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const QRect zone = ZoneRect(row, column);
            // bottom() is inclusive, so b is the first row below the zone. With a zone from 0 to
            // 39, b is 40, the current value gets rows 13 to 26 and the largest 26 to 39.
            const int b = zone.bottom() + 1;
            const int at = At(row, column);
            const QRect current(QPoint(zone.left(), b - 27), QPoint(zone.right() - VALUE_INSET, b - 14));
            const QRect largest(QPoint(zone.left(), b - 14), QPoint(zone.right() - VALUE_INSET, b - 1));
            DrawValue(painter, current, QString::number(second ? zones.fv2[at] : zones.fv1[at]), CURRENT_LIGHT,
                      CURRENT_DARK);
            DrawValue(painter, largest, QString::number(second ? zones.max2[at] : zones.max1[at]), LARGEST_LIGHT,
                      LARGEST_DARK);
        }
    }
}

// Right-aligned in its room, in the light colour or, over a light part of the frame, the dark one.
void TbxFAZoneView::DrawValue(QPainter &painter, const QRect &room, const QString &text, const QColor &light,
                              const QColor &dark) const
{
    // Only the part behind the digits is judged, not the whole room; text wider than the zone is
    // cut to it.
    const QRect drawn = painter.boundingRect(room, Qt::AlignRight, text).intersected(room);
    const bool estimated = m_image && !m_image->isNull();
    painter.setPen(TbxTextContrast::Over(ColourUnder(drawn), {light, dark},
                                         estimated ? VALUE_CONTRAST : TbxTextContrast::MIN_RATIO));
    painter.drawText(room, Qt::AlignRight, text);
}

QColor TbxFAZoneView::ColourUnder(const QRect &area) const
{
    const QRect view = ImageRect();
    // The empty view is caught here because its width and height are divisors below.
    if (!m_image || m_image->isNull() || view.isEmpty())
        return BACKGROUND;
    // The area in the frame's pixels.
    const double sx = double(m_image->width()) / view.width();
    const double sy = double(m_image->height()) / view.height();
    const QRect shown = area.intersected(view).translated(-view.topLeft());
    // Edges are inclusive, so the far one is scaled from the pixel after it. At two frame pixels
    // per view pixel, 10 to 19 becomes 20 to 39.
    const QRect pixels = QRect(QPoint(int(shown.left() * sx), int(shown.top() * sy)),
                               QPoint(int((shown.right() + 1) * sx) - 1, int((shown.bottom() + 1) * sy) - 1))
                             .intersected(m_image->rect());
    double red = 0;
    double green = 0;
    double blue = 0;
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); y += SAMPLE_STEP) {
        for (int x = pixels.left(); x <= pixels.right(); x += SAMPLE_STEP) {
            const QRgb pixel = m_image->pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    }
    // No pixel was sampled, for instance when the area lies outside the frame; the means below
    // would divide by zero.
    if (count == 0)
        return BACKGROUND;
    return QColor(int(red / count + 0.5), int(green / count + 0.5), int(blue / count + 0.5));
}

// The button is not looked at, so a right click toggles as a left one does.
void TbxFAZoneView::mousePressEvent(QMouseEvent *event)
{
    const QRect view = ImageRect();
    if (view.width() <= 0 || view.height() <= 0 || !view.contains(event->pos()))
        return;
    const QPoint position = event->pos() - view.topLeft();
    // The inverse of ZoneRect: at 500, 300 in 971 x 600 the row is 300 * 15 / 600 = 7 and the
    // column 8.75, cut to 8.
    const int row = int(std::trunc(double(position.y()) * m_rows / view.height()));
    const int column = int(std::trunc(double(position.x()) * m_columns / view.width()));
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    qint32 &flag = Zones().selected[At(row, column)];
    // Any value but 0 counts as selected and goes back to 0.
    flag = flag == 0 ? 1 : 0;
    update();
}
