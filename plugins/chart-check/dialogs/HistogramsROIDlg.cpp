/*
 * Shows a picture in a chart with a draggable selection and carries that selection from one use of
 * the dialog to the next through the settings. The image has to be set before the first paint,
 * because that paint hands it to the chart and then maps the stored corners onto the current
 * display size. OK writes the corners back together with the display size they were measured in,
 * while Cancel writes nothing.
 */
#include "dialogs/HistogramsROIDlg.h"

#include "dialogs/ChartSettings.h"
#include "dialogs/ROISelectChart.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

#include <vector>

namespace {

const QString kStatBox = QStringLiteral("StatBox");
// Bounds of the stored widget coordinates and display sizes.
constexpr int kMaxStoredSide = 1 << 16;

} // namespace

HistogramsROIDlg::HistogramsROIDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HistogramsROIDlg"));
    resize(991, 606);
    QFont arial = font();
    arial.setFamily(QStringLiteral("Arial"));
    setFont(arial);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    m_chart = new ROISelectChart(this);
    m_chart->setObjectName(QStringLiteral("widgetChart"));
    m_chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(m_chart, 0, 0, 1, 4);
    // Takes up the spare width of the button row, so that OK and Cancel stay at the right edge.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setMinimumSize(110, 23);
    grid->addWidget(m_ok, 1, 2);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setMinimumSize(110, 23);
    grid->addWidget(m_cancel, 1, 3);

    setWindowIcon(QIcon(QStringLiteral(":/images/color_check.ico")));
    setWindowTitle(QStringLiteral("Color Statistics - Select Area"));
    setWindowFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    connect(m_ok, SIGNAL(clicked()), this, SLOT(OnClickOK()));
    connect(m_cancel, SIGNAL(clicked()), this, SLOT(OnClickCancel()));
}

HistogramsROIDlg::~HistogramsROIDlg() = default;

// The chart does not see the picture here; RestoreSelection passes it on. A null argument leaves
// m_image null and drops the earlier copy.
void HistogramsROIDlg::SetImage(const QImage *image)
{
    m_shown = image ? *image : QImage();
    m_image = image ? &m_shown : nullptr;
}

QRect HistogramsROIDlg::GetSelection() const
{
    return m_chart->GetImageROI();
}

// Setting the image first gives the chart its default selection, so each early return below leaves
// that default in place.
void HistogramsROIDlg::RestoreSelection()
{
    m_chart->SetImage(m_image);
    const QStringList parts = ChartSettings::Read(kStatBox).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() != 6)
        return;
    // Four corners in the widget and the display's width and height, as OK stored them.
    std::vector<int> f;
    for (int i = 0; i < parts.size(); ++i) {
        int value = 0;
        QString error;
        if (!TbxFiniteNumber::ReadIntIn(parts[i], i < 4 ? -kMaxStoredSide : 0, kMaxStoredSide, ChartSettings::NumberField(kStatBox, i + 1),
                                        value, error)) {
            // Shown once the dialog is up: this runs from its first paint.
            QTimer::singleShot(0, this, [this, error] {
                TbxMessageBox::Warning(QStringLiteral("Warning"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
            });
            return;
        }
        f.push_back(value);
    }
    // Both sizes are divisors in the scale factors below.
    if (f[4] == 0 || f[5] == 0)
        return;
    m_chart->UpdateLayout();
    const QRect d = m_chart->GetDisplayRect();
    const float sx = static_cast<float>(d.width()) / f[4];
    const float sy = static_cast<float>(d.height()) / f[5];
    const int m = ROISelectChart::MARGIN;
    // Distances are scaled from the margin, not from the widget's edge. A display saved 800 wide
    // and now 400 wide gives sx = 0.5, so a stored x of 250 becomes (250 - 50) * 0.5 + 0.5 =
    // 100.5, cut to 100, plus 50 = 150.
    auto mx = [&](int v) { return static_cast<int>((v - m) * sx + 0.5f) + m; };
    auto my = [&](int v) { return static_cast<int>((v - m) * sy + 0.5f) + m; };
    m_chart->SetImageROIFromWidget(QRect(QPoint(mx(f[0]), my(f[1])), QPoint(mx(f[2]), my(f[3]))));
    m_chart->update();
}

void HistogramsROIDlg::OnClickOK()
{
    // ImageToWidget refreshes the chart's layout before it maps, so the display rectangle read
    // next belongs to the same widget size as these corners. Keep this order, as RestoreSelection
    // relates the two to each other.
    const QRect s = m_chart->ImageToWidget(m_chart->GetImageROI());
    const QRect d = m_chart->GetDisplayRect();
    ChartSettings::Write(kStatBox, QStringLiteral("%1,%2,%3,%4,%5,%6")
                                       .arg(s.left())
                                       .arg(s.top())
                                       .arg(s.right())
                                       .arg(s.bottom())
                                       .arg(d.width())
                                       .arg(d.height()));
    accept();
}

void HistogramsROIDlg::OnClickCancel()
{
    // Closing a visible QDialog rejects it, so the result differs from that of OK.
    close();
}

// Restoring needs the chart's laid out size, which is not settled in the constructor, so it waits
// for the first paint. The flag keeps later repaints from overwriting what the user has dragged
// since.
void HistogramsROIDlg::paintEvent(QPaintEvent *event)
{
    if (m_firstPaint) {
        RestoreSelection();
        m_firstPaint = false;
    }
    QDialog::paintEvent(event);
}
