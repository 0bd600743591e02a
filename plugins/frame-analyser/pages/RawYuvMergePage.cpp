/*
 * Shows one frame in an ImageViewer, with m_yuvMode choosing between the RAW agent's image and the
 * YUV reader's. Viewer signals drive the position label, the pixel graph and the statistics
 * dialog, the last two for RAW frames only. The viewer owns the current scale: each zoom action
 * changes it there and the zoom field is then rewritten from it. Changes to the YUV combos go to
 * the reader, which converts the frame again before the view is refreshed.
 */
#include "pages/RawYuvMergePage.h"

#include "agent/TbxRAWAgent.h"
#include "dialogs/AnalyserSettings.h"
#include "pages/RawDataGraph.h"
#include "yuv/TbxYuvFrameReader.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"
#include "widgets/ImageViewer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <iterator>
#include <limits>

namespace TbxFrame {

namespace {

// Has to stay in ascending order: the zoom buttons take the first larger step from the front or
// the first smaller one from the back.
const float kZoomSteps[] = {0.25f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f};

const char kUsage[] = "<pre style=\"font-family:SimSun; font-size:9pt;\">"
                      "Mouse Right:  Hold right button and move\n"
                      "              the mouse to drag the image.\n"
                      "Mouse Wheel:  Zoon in/out\n"
                      "\n"
                      "Mouse Left:   Hold left button and move \n"
                      "              the mouse to draw \n"
                      "              an ROI rectangle, \n"
                      "              then the histogram\n"
                      "              for components  will be shown.</pre>";

// SetupUi creates a label under each name and InitControls looks it up by that name to give it its
// text and style.
struct LegendEntry {
    const char *name;
    const char *text;
    const char *style;
};

// In the order the legend shows them.
const LegendEntry kLegend[] = {
    {"labMergeIR", "IR", "QLabel{background-color:rgb(192, 192, 192);}"},
    {"labMergeR", "R", "QLabel{background-color:rgb(255,202,203);}"},
    {"labMergeGr", "Gr", "QLabel{background-color:rgb(232, 252, 205);}"},
    {"labMergeGb", "Gb", "QLabel{background-color:rgb(213, 253, 239);}"},
    {"labMergeB", "B", "QLabel{background-color:rgb(213, 215, 253);}"},
};

// A stored number; the fallback for one beyond int. A text that is no number gives the fallback
// too, its message (naming the range lo..hi the page takes) added to errors.
int ReadSetting(const char *key, int fallback, int lo, int hi, QString &errors)
{
    qint64 value = fallback;
    QString error;
    if (!AnalyserSettings::ReadWhole(key, QByteArray::number(fallback).constData(), lo, hi, value, error)) {
        AnalyserSettings::AppendError(errors, error);
        return fallback;
    }
    // The value is read as 64 bits and narrowed only when it fits, so 3000000000 gives the
    // fallback. This check covers int alone, not lo to hi, which is why InitControls tests the
    // ranges itself.
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max() ? int(value) : fallback;
}

// Hands back the same pointer with its own type, so a widget can be named inside a layout call.
// The names matter: connectSlotsByName pairs btnMergeZoomIn with on_btnMergeZoomIn_clicked, and a
// mismatch leaves the button without effect.
template <typename T>
T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The order counts. SetupUi has to create and name the children before connectSlotsByName can find
// them and before InitControls uses them. The viewer is connected last, so the initial SetScale
// reaches none of this page's slots.
RawYuvMergePage::RawYuvMergePage(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    SetupUi();
    QMetaObject::connectSlotsByName(this);
    InitControls();
    ConnectViewer();
}

RawYuvMergePage::~RawYuvMergePage() = default;

void RawYuvMergePage::SetupUi()
{
    setObjectName(QStringLiteral("RawYuvMergePage"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(983, 707);
    auto *grid = new QGridLayout(this);
    auto *controls = new QVBoxLayout();

    auto *position = new QGroupBox(QStringLiteral("Image Position and Strech"), this);
    auto *positionRows = new QGridLayout(position);
    m_edZoom = Named(new QLineEdit(position), "edMergeZoom");
    m_edZoom->setMinimumSize(101, 20);
    m_edZoom->setAlignment(Qt::AlignCenter);
    positionRows->addWidget(Named(new QPushButton(QStringLiteral("-"), position), "btnMergeZoomOut"), 0, 0);
    positionRows->addWidget(m_edZoom, 0, 1);
    positionRows->addWidget(Named(new QPushButton(QStringLiteral("+"), position), "btnMergeZoomIn"), 0, 2);
    positionRows->addWidget(Named(new QPushButton(QStringLiteral("Position Reset"), position), "btnMergePoseReset"), 1, 0, 1, 2);
    positionRows->addWidget(Named(new QPushButton(QStringLiteral("All Reset"), position), "btnMergeAllReset"), 1, 2);
    controls->addWidget(position);

    auto *data = new QGroupBox(QStringLiteral("Raw Data graph"), this);
    data->setMinimumSize(281, 282);
    data->setMaximumSize(296, 290);
    auto *dataRows = new QGridLayout(data);
    dataRows->addWidget(new QLabel(QStringLiteral("Pixels Around Mouse Point:"), data), 0, 0);
    m_cbRange = Named(new QComboBox(data), "cbMergeRange");
    m_cbRange->addItems({QStringLiteral("3x3"), QStringLiteral("5x5"), QStringLiteral("7x7")});
    m_cbRange->setMinimumSize(101, 20);
    dataRows->addWidget(m_cbRange, 0, 1);
    dataRows->addWidget(new QLabel(QStringLiteral("Mouse:"), data), 1, 0);
    m_labMouse = Named(new QLabel(data), "labMouse");
    dataRows->addWidget(m_labMouse, 1, 1);
    m_graph = Named(new RawDataGraph(data), "widgetData");
    m_graph->setEnabled(false);
    m_graph->setMinimumSize(261, 171);
    dataRows->addWidget(m_graph, 2, 0, 1, 2);
    auto *legend = new QHBoxLayout();
    legend->addWidget(new QLabel(QStringLiteral("Components Color Label:"), data));
    for (const LegendEntry &entry : kLegend) {
        auto *label = Named(new QLabel(data), entry.name);
        label->setFixedSize(16, 16);
        legend->addWidget(label);
    }
    dataRows->addLayout(legend, 3, 0, 1, 2);
    controls->addWidget(data);

    auto *yuv = new QGroupBox(QStringLiteral("YUV Parameter"), this);
    yuv->setMinimumSize(281, 78);
    auto *yuvRows = new QGridLayout(yuv);
    yuvRows->addWidget(new QLabel(QStringLiteral("Color Gamut:"), yuv), 0, 0);
    m_cbGamut = Named(new QComboBox(yuv), "cbYuvColorGamut");
    m_cbGamut->addItems({QStringLiteral("BT601"), QStringLiteral("BT709")});
    yuvRows->addWidget(m_cbGamut, 0, 1);
    yuvRows->addWidget(new QLabel(QStringLiteral("Nominal Range:"), yuv), 1, 0);
    m_cbNominal = Named(new QComboBox(yuv), "cbYuvNominalRange");
    m_cbNominal->addItems({QStringLiteral("0~255"), QStringLiteral("15~235")});
    yuvRows->addWidget(m_cbNominal, 1, 1);
    controls->addWidget(yuv);

    auto *usage = Named(new QTextEdit(this), "textEdUsege");
    usage->setEnabled(false);
    usage->setFixedSize(281, 141);
    usage->setHtml(QString::fromLatin1(kUsage));
    controls->addWidget(usage);
    controls->addStretch();
    grid->addLayout(controls, 0, 0);

    m_viewer = Named(new ImageViewer(this), "labImageView");
    m_viewer->setMinimumSize(661, 681);
    TbxFormFit::LetYield(*m_viewer); // it zooms the picture: a smaller screen gets a smaller view
    // Without tracking, Qt delivers mouse moves only while a button is held, and the position
    // under a hovering mouse would not be followed.
    m_viewer->setMouseTracking(true);
    grid->addWidget(m_viewer, 0, 1);
    grid->setColumnStretch(1, 1);
}

void RawYuvMergePage::InitControls()
{
    const int range = ReadSetting("AnalyzeSize", 0, 0, 2, m_settingsError);
    const int zoom = ReadSetting("ZoomSize", 100, 25, 800, m_settingsError);
    m_viewer->SetScaleMode(ImageViewer::SCALE_MODE_POINTER);
    // A stored zoom outside 25 to 800 percent is replaced by 100, not clamped: 900 opens at 100%.
    const int percent = zoom >= 25 && zoom <= 800 ? zoom : 100;
    m_viewer->SetScale(float(percent) / 100.0f, false);
    m_edZoom->setText(QStringLiteral("%1%").arg(percent));
    m_cbRange->setCurrentIndex(range >= 0 && range <= 2 ? range : 0);
    // Set directly because the combo emits no change when the stored range is 0, the entry it
    // already shows after addItems.
    m_graph->SetRange(m_cbRange->currentIndex());
    for (const LegendEntry &entry : kLegend) {
        auto *label = findChild<QLabel *>(QString::fromLatin1(entry.name));
        label->setText(QString::fromLatin1(entry.text));
        label->setStyleSheet(QString::fromLatin1(entry.style));
    }
    // Both combos already stand at entry 0, so these calls emit nothing and start no YUV
    // conversion during construction.
    m_cbGamut->setCurrentIndex(0);
    m_cbNominal->setCurrentIndex(0);
}

void RawYuvMergePage::ConnectViewer()
{
    connect(m_viewer, SIGNAL(MsgImgViewMove(int, int)), this, SLOT(OnImageMouseMove(int, int)));
    connect(m_viewer, SIGNAL(MsgImgViewScale()), this, SLOT(OnImageScale()));
    connect(m_viewer, SIGNAL(SelectImg()), this, SLOT(OnSelectStatROI()));
}

// Gives the viewer the address of the image held by the agent or reader, then reads the scale back
// in case the new image altered it.
void RawYuvMergePage::Refresh()
{
    if (m_yuvMode)
        m_viewer->SetImage(&TbxYuvFrameReader::GetInstance()->GetImage(), true);
    else
        m_viewer->SetImage(&TbxRAWAgent::GetInstance()->GetRawImage(), true);
    UpdateZoomText();
}

// The graph is told first, so that its cells stay empty while a YUV frame is shown; Refresh then
// picks the image by the new mode. Setting the mode already in force does nothing, not even a
// refresh.
void RawYuvMergePage::SetYuvMode(bool yuv)
{
    if (yuv == m_yuvMode)
        return;
    m_yuvMode = yuv;
    m_graph->SetShowsRaw(!yuv);
    Refresh();
}

void RawYuvMergePage::UpdateZoomText()
{
    // Adding 0.5 rounds to the nearest percent where the cast alone would cut off: a scale of
    // 0.666 shows as 67%, not 66%.
    m_edZoom->setText(QStringLiteral("%1%").arg(int(m_viewer->GetScale() * 100 + 0.5f)));
}

// Moves to the next fixed step above the current scale, which need not be a step itself: 1.5 goes
// to 2.0, and on_btnMergeZoomOut_clicked takes 1.5 to 1.0. At 8.0 or more no step is larger and
// the scale stays.
void RawYuvMergePage::on_btnMergeZoomIn_clicked()
{
    const float scale = m_viewer->GetScale();
    for (float step : kZoomSteps) {
        if (step > scale) {
            m_viewer->SetScale(step, true);
            break;
        }
    }
    UpdateZoomText();
}

void RawYuvMergePage::on_btnMergeZoomOut_clicked()
{
    const float scale = m_viewer->GetScale();
    for (auto step = std::rbegin(kZoomSteps); step != std::rend(kZoomSteps); ++step) {
        if (*step < scale) {
            m_viewer->SetScale(*step, true);
            break;
        }
    }
    UpdateZoomText();
}

void RawYuvMergePage::on_edMergeZoom_editingFinished()
{
    QString text = m_edZoom->text();
    // The percent sign is optional: both 150% and 150 set a scale of 1.5. An emptied field is no
    // error; it simply gets the current zoom back below.
    if (!text.isEmpty()) {
        if (text.endsWith(QLatin1Char('%')))
            text.chop(1);
        int percent = 0;
        QString error;
        // A zoom that is no number keeps the scale; the field shows it again.
        if (TbxFiniteNumber::ReadIntIn(text, 0, std::numeric_limits<int>::max(), TbxFiniteNumber::Field(QStringLiteral("Zoom")),
                                       percent, error))
            m_viewer->SetScale(float(percent) / 100.0f, true);
        else
            TbxMessageBox::Warning(QStringLiteral("Warning"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
    }
    UpdateZoomText();
}

void RawYuvMergePage::OnImageScale() { UpdateZoomText(); }

void RawYuvMergePage::on_btnMergePoseReset_clicked()
{
    m_viewer->Reset(true, true);
    UpdateZoomText();
}

void RawYuvMergePage::on_btnMergeAllReset_clicked()
{
    m_viewer->Reset(false, true);
    UpdateZoomText();
}

// The position label follows the mouse in both modes. The graph's centre moves only for RAW
// frames, so after a spell in YUV mode it still stands at the last RAW position.
void RawYuvMergePage::OnImageMouseMove(int x, int y)
{
    m_labMouse->setText(QStringLiteral(" %1, %2").arg(x).arg(y));
    if (!m_yuvMode)
        m_graph->SetCenter(x, y, true);
}

void RawYuvMergePage::on_cbMergeRange_currentIndexChanged(int index) { m_graph->SetRange(index); }

void RawYuvMergePage::OnSelectStatROI()
{
    if (m_yuvMode)
        return;
    const QRect sel = m_viewer->GetSel();
    // QRect's right() and bottom() are the last column and row inside it, so equal edges mean a
    // selection one pixel wide or high, as a mere click may leave. That closes the statistics
    // instead of computing them.
    if (sel.left() == sel.right() || sel.top() == sel.bottom()) {
        m_statDlg.hide();
        return;
    }
    m_statDlg.Calculate(sel.left(), sel.top(), sel.right(), sel.bottom());
    // show() does nothing on a dialog that is already visible; hiding it first makes each new
    // selection show it afresh.
    m_statDlg.hide();
    m_statDlg.show();
}

// The reader has to have the new setting before this is called, and the conversion has to precede
// Refresh, which only hands over the finished image. In RAW mode the YUV frame is still converted,
// while the view keeps the RAW picture.
void RawYuvMergePage::ReconvertYuv()
{
    TbxYuvFrameReader::GetInstance()->ConvertToRgb();
    Refresh();
}

void RawYuvMergePage::on_cbYuvColorGamut_currentIndexChanged(int index)
{
    // The combo position is passed on as the standard's code, 0 for BT601 and 1 for BT709, so the
    // item order in SetupUi matters.
    TbxYuvFrameReader::GetInstance()->SetVideoStandard(index);
    ReconvertYuv();
}

void RawYuvMergePage::on_cbYuvNominalRange_currentIndexChanged(int index)
{
    // Entry 0, 0~255, is the full range; the other entry selects the limited one.
    TbxYuvFrameReader::GetInstance()->SetLimitedRange(index != 0);
    ReconvertYuv();
}

} // namespace TbxFrame
