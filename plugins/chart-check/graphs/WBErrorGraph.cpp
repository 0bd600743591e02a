/*
 * Draws a report on the grey patches of a photographed chart: a crop of each patch with its
 * reference colour in a corner, its saturation as the error figure, and a line of SNR values.
 * SetData does the costly part, cutting and converting the crops in parallel bands. DrawReport
 * recomputes saturations and reference colours at each call and draws them into the given area
 * with the given painter. Record and image are borrowed, so they have to stay alive until
 * ClearData or until others replace them.
 */
#include "graphs/WBErrorGraph.h"

#include "records/ChartImageRecord.h"

#include "toolkit/CIEColor.h"
#include "toolkit/ColorAlg.h"
#include "toolkit/QValueMan.h"
#include "util/TbxBlockingMap.h"
#include "util/TbxWholeNumber.h"
#include "widgets/TbxTextContrast.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kBandRows = 32;

int ToByte(float v)
{
    if (!std::isfinite(v))
        return 0;
    // The added half turns truncation into rounding: 0.5 gives 127.5 + 0.5 = 128. Non-finite input
    // has already left as 0.
    return TbxWholeNumber::TruncIn(v * 255.0f + 0.5f, 0, 255);
}

QColor UnitColor(const float rgb[3])
{
    return QColor(ToByte(rgb[0]), ToByte(rgb[1]), ToByte(rgb[2]));
}

ColorBase::CcModeE Mode(int mode)
{
    return static_cast<ColorBase::CcModeE>(mode);
}

} // namespace

WBErrorGraph::WBErrorGraph(QWidget *parent)
    : QWidget(parent)
    , m_font(QStringLiteral("Arial"), 9, 75)
{
}

WBErrorGraph::~WBErrorGraph() = default;

// Set the mode before the data: the crops are converted with the mode in force when SetData runs,
// and a later change reaches only the reference colours, at the next paint.
void WBErrorGraph::SetColorMode(int mode)
{
    m_mode = mode;
    update();
}

// A null argument leaves the earlier data in place; ClearData is what empties the graph.
void WBErrorGraph::SetData(const ChartImageRecord *record, const QImage *image)
{
    if (!record || !image)
        return;
    m_record = record;
    m_image = image;
    for (int k = 0; k < GREY_COUNT; ++k) {
        BuildCrop(k);
        const ColorBase::CcPatchS &p = record->inst.patch[FIRST_GREY + k];
        m_hsv[k][0] = p.hsvH;
        m_hsv[k][1] = p.hsvS;
        m_hsv[k][2] = p.hsvV;
    }
    update();
}

void WBErrorGraph::BuildCrop(int k)
{
    // A patch that reaches over the image's edge is cut to the part inside. One that lies wholly
    // outside gets a null crop, which DrawReport tests for.
    const QRect r = m_record->patches[FIRST_GREY + k].intersected(m_image->rect());
    if (r.isEmpty()) {
        m_crops[k] = QImage();
        return;
    }
    QImage crop(r.size(), QImage::Format_RGB32);
    const auto mode = Mode(m_mode);
    // Bands of rows on the global pool, each cut, converted and mapped on its own.
    std::vector<int> bands;
    for (int y = 0; y < r.height(); y += kBandRows)
        bands.push_back(y);
    // Taken once before the tasks start, because bits() may detach the image. The tasks write
    // through this pointer into a local image, so they must have ended before the crop is stored
    // below.
    uchar *const bits = crop.bits();
    const qsizetype stride = crop.bytesPerLine();
    const QImage *image = m_image;
    TbxBlockingMap(bands, [image, r, bits, stride, mode](int first) {
        // The last band may be shorter: a crop of 70 rows is split into 32, 32 and 6.
        const int rows = std::min(kBandRows, r.height() - first);
        // Cutting first means that just this band is converted, and the fixed 32-bit format is
        // what allows its rows to be read as QRgb.
        const QImage band = image->copy(QRect(r.x(), r.y() + first, r.width(), rows)).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rows; ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(band.constScanLine(y));
            // y counts within the band and first + y within the crop. Bands share no rows, so the
            // tasks write without a lock.
            QRgb *out = reinterpret_cast<QRgb *>(bits + (first + y) * stride);
            CIEColor::ChromaRoundTrip(in, out, static_cast<size_t>(r.width()), 5.0f, mode);
        }
    });
    m_crops[k] = crop;
}

// The saturations and reference colours keep their last numbers, which does no harm because
// DrawReport recomputes them from a record before it draws them.
void WBErrorGraph::ClearData()
{
    m_record = nullptr;
    m_image = nullptr;
    for (QImage &crop : m_crops)
        crop = QImage();
    update();
}

int WBErrorGraph::ColumnWidth(int width)
{
    return (width - 1 - 79) / 7;
}

// With x1 = 0 and a width of 780, ColumnWidth gives 700 / 7 = 100, so the columns start at 120,
// 230, 340 and so on, with 10 pixels between them; the one for k = 5 runs from 670 to 770.
int WBErrorGraph::ColumnLeft(int x1, int width, int k)
{
    const int cw = ColumnWidth(width);
    return x1 + cw + 20 + k * (cw + 10);
}

// Cuts toward zero before formatting, so 0.0009 and -0.0009 both read "0.000"; plain rounding
// would print 0.001 and -0.001.
QString WBErrorGraph::SaturationText(float saturation)
{
    if (!std::isfinite(saturation) || static_cast<int>(saturation * 1000.0f) == 0)
        return QStringLiteral("0.000");
    return QString::number(saturation, 'f', 3);
}

QColor WBErrorGraph::SaturationColor(float saturation)
{
    if (!std::isfinite(saturation))
        return Qt::black;
    // The same cut as in SaturationText, so a text of "0.000" is black. A saturation of 0.0025
    // gives 2 and red, -0.0025 gives -2 and blue.
    const int milli = static_cast<int>(saturation * 1000.0f);
    if (milli >= 1)
        return QColor(255, 0, 0);
    if (milli == 0)
        return Qt::black;
    return QColor(0, 0, 255);
}

// Positions are relative to the area, and the painter's state is saved and restored for the
// caller. Without a record the title, the labels and the empty cell frames are still drawn.
void WBErrorGraph::DrawReport(QPainter *painter, const QRect &area)
{
    const int x1 = area.left();
    const int y1 = area.top();
    const int x2 = area.right();
    const int y2 = area.bottom();
    painter->save();
    painter->fillRect(area, Qt::white);
    const QPen blackPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(blackPen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));

    painter->setFont(m_font);
    const QFontMetrics metrics = painter->fontMetrics();
    const QString title = QStringLiteral("White Balance Error (Color Block 19~24)");
    painter->drawText(QPoint(x1 + (area.width() - metrics.horizontalAdvance(title)) / 2, y1 + 20), title);

    const int width = x2 - x1 + 1;
    const int cw = ColumnWidth(width);
    const int labelFlags = Qt::AlignTop | Qt::AlignLeft;
    painter->drawText(QRect(x1 + 10, y1 + 50, cw + 10, 20), labelFlags, QStringLiteral("Gray Color"));
    painter->drawText(QRect(x1 + 10, y1 + 100, cw + 10, 20), labelFlags, QStringLiteral("Sat.Error"));
    painter->drawText(QRect(x1 + 10, y1 + 125, cw + 10, 20), labelFlags, QStringLiteral("Pixel SNR"));

    const bool withRecord = m_record != nullptr;
    const bool withImage = withRecord && m_image != nullptr;
    if (withRecord) {
        const auto mode = Mode(m_mode);
        for (int k = 0; k < GREY_COUNT; ++k) {
            const ColorBase::CcPatchS &p = m_record->inst.patch[FIRST_GREY + k];
            float h = 0.0f;
            // Read from the borrowed record at each call, so changed patch colours show at the
            // next paint without a new SetData. The new hue is dropped, and m_hsv keeps the
            // record's.
            ColorAlg::CalculateHSV(ColorBase::CcRgbS{p.r, p.g, p.b}, h, m_hsv[k][1], m_hsv[k][2]);
            float L = 0.0f;
            float a = 0.0f;
            float b = 0.0f;
            QValueMan::GetInstance()->GetDefaultLAB(FIRST_GREY + k, L, a, b);
            CIEColor::Lab2RgbColor(ColorBase::CcLabS{L, a, b}, m_reference[k][0], m_reference[k][1],
                                   m_reference[k][2], mode);
        }
    }

    for (int k = 0; k < GREY_COUNT; ++k) {
        const int xk = ColumnLeft(x1, width, k);
        if (withImage) {
            if (!m_crops[k].isNull())
                painter->drawImage(QRect(xk, y1 + 40, cw + 1, 51), m_crops[k]);
            // Painted over the crop for direct comparison: with cw = 100 the reference takes x 75
            // to 100 of the cell, in its lower half.
            painter->fillRect(QRect(QPoint(xk + cw - cw / 4, y1 + 65), QPoint(xk + cw, y1 + 90)),
                              UnitColor(m_reference[k]));
            // The darker greys' numbers in white, the lighter ones' in black, unless the captured
            // grey under the number asks for the other.
            const QColor usual = k >= 3 ? QColor(Qt::white) : QColor(Qt::black);
            // Smooth scaling to a single pixel blends the whole crop into one colour, which stands
            // for the background in the contrast test.
            const QColor under = m_crops[k].isNull()
                                     ? usual == Qt::white ? QColor(Qt::black) : QColor(Qt::white)
                                     : m_crops[k].scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
            painter->setPen(TbxTextContrast::Over(under, {usual}));
            painter->drawText(QRect(xk + 5, y1 + 40, cw, 20), labelFlags, QString::number(FIRST_GREY + 1 + k));
            const float s = m_hsv[k][1];
            painter->setPen(SaturationColor(s));
            const QString text = SaturationText(s);
            painter->drawText(QPoint(xk + (cw + 1 - metrics.horizontalAdvance(text)) / 2, y1 + 110), text);
            painter->setPen(blackPen);
        }
        // The frame comes after the crop and the reference, so neither covers it.
        painter->drawLine(xk, y1 + 40, xk + cw, y1 + 40);
        painter->drawLine(xk + cw, y1 + 40, xk + cw, y1 + 90);
        painter->drawLine(xk + cw, y1 + 90, xk, y1 + 90);
        painter->drawLine(xk, y1 + 90, xk, y1 + 40);
    }

    if (withImage) {
        painter->setPen(blackPen);
        const float *snr = m_record->snr.snr;
        const QString line = QStringLiteral("R: %1     G: %2     B: %3     Y: %4")
                                 .arg(snr[0], 0, 'f', 1)
                                 .arg(snr[1], 0, 'f', 1)
                                 .arg(snr[2], 0, 'f', 1)
                                 .arg(snr[3], 0, 'f', 1);
        painter->drawText(QPoint(x1 + (area.width() - metrics.horizontalAdvance(line)) / 2, y1 + 135), line);
    }
    painter->restore();
}

void WBErrorGraph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawReport(&painter, QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
}
