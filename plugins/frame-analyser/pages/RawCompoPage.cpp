/*
 * Paints the RAW agent's component image, fitted to the widget, and labels its quadrants. Nothing
 * is cached here: each paint reads the agent again, so after the agent's frame changes
 * RawCompoPage::Refresh has to be called to schedule a new paint.
 */
#include "pages/RawCompoPage.h"

#include "agent/TbxRAWAgent.h"
#include "widgets/TbxFitRect.h"

#include <QGridLayout>
#include <QPainter>

namespace TbxFrame {

namespace {

const char *const kChannelNames[4] = {"R", "Gr", "Gb", "B"};
const QColor kTextGreen(0, 255, 0);

} // namespace

CompoGraph::CompoGraph(QWidget *parent)
    : QWidget(parent)
{
}

CompoGraph::~CompoGraph() = default;

QRect CompoGraph::ImageRect() const
{
    return AspectFitRect(TbxRAWAgent::GetInstance()->GetComponentImage().size(), rect());
}

void CompoGraph::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    const QImage &image = agent->GetComponentImage();
    if (image.isNull()) {
        painter.fillRect(rect(), QColor(0, 0, 0));
        painter.setPen(kTextGreen);
        painter.drawText(QPoint(20, 20), QStringLiteral("No image to show."));
        return;
    }
    painter.fillRect(rect(), QColor(0, 0, 0));
    const QRect target = ImageRect();
    painter.drawImage(target, image);
    painter.setPen(kTextGreen);
    const int x = target.left() + 20;
    const int y = target.top() + 20;
    const int w = target.width() / 2;
    const int h = target.height() / 2;
    // Quadrants in the order left to right, then top to bottom. A 400 x 200 target at the origin
    // gives (20, 20), (220, 20), (20, 120) and (220, 120).
    const QPoint places[4] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
    for (int phase = 0; phase < 4; ++phase) {
        int value = 0, channel = -1;
        // The frame's top left 2 x 2 pixels tell which channel each quadrant holds: phase 2 reads
        // column 0, row 1 and names the lower left one. A channel outside 0 to 3 leaves its
        // quadrant without a name.
        agent->GetPixel(phase & 1, phase / 2, value, channel);
        if (channel >= 0 && channel < 4)
            painter.drawText(places[phase], QString::fromLatin1(kChannelNames[channel]));
    }
}

RawCompoPage::RawCompoPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RawCompoPage"));
    setWindowTitle(QStringLiteral("Form"));
    resize(877, 566);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_graph = new CompoGraph(this);
    m_graph->setObjectName(QStringLiteral("widgetGragh"));
    grid->addWidget(m_graph, 0, 0);
}

RawCompoPage::~RawCompoPage() = default;

void RawCompoPage::Refresh() { m_graph->update(); }

} // namespace TbxFrame
