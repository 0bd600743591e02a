// The merge page offscreen: its settings, the zoom ladder and field, the pixel graph around the
// mouse, the region statistics (against numpy) and the YUV choices.
#include "FrameTestKit.h"

#include "DialogAnswers.h"
#include "MessageParts.h"
#include "WorkFolder.h"

#include "agent/TbxRAWAgent.h"
#include "pages/RawDataGraph.h"
#include "pages/RawYuvMergePage.h"
#include "stats/TbxRawStatDlg.h"
#include "stats/TbxRawStatGraph.h"
#include "yuv/TbxYuvFrameReader.h"

#include "util/INIAgent.h"
#include "widgets/ImageViewer.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace TbxFrame;

namespace {

// Writes one setting of the page's section. Callers store first and build the page afterwards,
// since the tests look at the values that a new page starts with.
void Store(const char *key, const QString &value)
{
    INIAgent::WriteIni(QStringLiteral("RAW YUV Analyzer"), QString::fromLatin1(key), value, QString());
}

// Reads the text from the field itself, so a test can compare what the user sees with the scale
// that the viewer reports.
QString ZoomText(RawYuvMergePage &page)
{
    return page.findChild<QLineEdit *>(QStringLiteral("edMergeZoom"))->text();
}

void Click(RawYuvMergePage &page, const char *button)
{
    page.findChild<QPushButton *>(QString::fromLatin1(button))->click();
}

// 120 x 120 samples: v(x, y) = (x + 7 y) mod 256, 8 bits.
std::vector<quint16> Ramp(int width, int height, int modulo)
{
    std::vector<quint16> samples(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        // The factor 7 makes neighbouring rows differ as well as neighbouring columns: pixel (3,
        // 2) holds 3 + 14 = 17. The value wraps at the modulo, which has to fit the depth of the
        // frame.
        for (int x = 0; x < width; ++x)
            samples[size_t(y) * width + x] = quint16((x + 7 * y) % modulo);
    }
    return samples;
}

// GoogleTest builds a new fixture for each test, so each one runs with a WorkFolder of its own
// that lives until the test ends.
class MergePage : public ::testing::Test
{
protected:
    WorkFolder work;
};

} // namespace

TEST_F(MergePage, StoredZoomAndNeighbourhoodWithinTheirRanges)
{
    // A stored number outside its range gives the default instead of the nearest limit: 900
    // becomes 100%, not 800%, and both 5 and -1 become range 0. The limits themselves, 25 and 800,
    // are accepted.
    const struct {
        const char *zoom;
        const char *size;
        const char *zoomText;
        int range;
    } cases[] = {
        {"20", "2", "100%", 2}, {"900", "5", "100%", 0}, {"800", "-1", "800%", 0}, {"25", "1", "25%", 1}, {"x", "x", "100%", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoom);
        Store("ZoomSize", QString::fromLatin1(c.zoom));
        Store("AnalyzeSize", QString::fromLatin1(c.size));
        RawYuvMergePage page;
        EXPECT_EQ(ZoomText(page), QString::fromLatin1(c.zoomText));
        EXPECT_EQ(page.findChild<QComboBox *>(QStringLiteral("cbMergeRange"))->currentIndex(), c.range);
        EXPECT_EQ(page.Graph()->GetRange(), c.range);
    }
}

TEST_F(MergePage, StoredZoomAndNeighbourhoodThatAreNoNumbersAreNamed)
{
    // (An empty value reads as no value: the default.)
    for (const char *bad : {"abc", "nan", "inf", "1e999", "12abc", "0x", "1,5"}) {
        SCOPED_TRACE(bad);
        // Both keys get the same bad text, so one page has to report two settings at once, each
        // with its own range in the message.
        Store("ZoomSize", QString::fromLatin1(bad));
        Store("AnalyzeSize", QString::fromLatin1(bad));
        RawYuvMergePage page;
        EXPECT_EQ(ZoomText(page), QStringLiteral("100%"));
        EXPECT_EQ(page.Graph()->GetRange(), 0);
        EXPECT_TRUE(Names(page.SettingsError(),
                          {QStringLiteral("./Config.ini"), QStringLiteral("RAW YUV Analyzer/ZoomSize"),
                           QStringLiteral("\"%1\" is not a whole number from 25 to 800.").arg(QLatin1String(bad)),
                           QStringLiteral("RAW YUV Analyzer/AnalyzeSize"),
                           QStringLiteral("\"%1\" is not a whole number from 0 to 2.").arg(QLatin1String(bad))}));
    }
    // Numbers that parse but lie out of range fall back without a message; this sets them apart
    // from the texts above.
    Store("ZoomSize", QStringLiteral("900"));
    Store("AnalyzeSize", QStringLiteral("5"));
    EXPECT_TRUE(RawYuvMergePage().SettingsError().isEmpty()) << "numbers out of range are no error";
}

TEST_F(MergePage, ZoomButtonsFollowTheLadderAndTheFieldShowsTheScaleInForce)
{
    RawYuvMergePage page;
    ImageViewer *viewer = page.Viewer();
    // A scale between two rungs moves to the next rung in the chosen direction: 1.3 goes up to 2.0
    // or down to 1.0, not by a fixed factor. At the ends, 0.25 and 8.0, the button leaves the
    // scale as it is.
    const struct {
        float from;
        const char *button;
        float to;
    } steps[] = {
        {1.3f, "btnMergeZoomIn", 2.0f}, {1.3f, "btnMergeZoomOut", 1.0f}, {0.25f, "btnMergeZoomOut", 0.25f},
        {8.0f, "btnMergeZoomIn", 8.0f}, {4.0f, "btnMergeZoomIn", 6.0f},  {0.5f, "btnMergeZoomOut", 0.25f},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.from);
        viewer->SetScale(s.from, false);
        Click(page, s.button);
        EXPECT_FLOAT_EQ(viewer->GetScale(), s.to);
        // Adding 0.5 before the cut to int rounds the percentage, so a float a little below a
        // whole number does not show one per cent less.
        EXPECT_EQ(ZoomText(page), QStringLiteral("%1%").arg(int(s.to * 100 + 0.5f)));
    }
    // The rows depend on their order, because a refused text keeps the scale of the row before it:
    // "abc" stays at the 8.0 that "1000%" was limited to, and "1e3%" stays at the 0.25 that came
    // from "0". Unlike a stored zoom, a typed number out of range is moved to the nearest limit.
    const struct {
        const char *typed;
        float scale;
        const char *shown;
        bool refused;
    } typed[] = {{"150", 1.5f, "150%", false},
                 {"250%", 2.5f, "250%", false},
                 {"1000%", 8.0f, "800%", false},
                 {"abc", 8.0f, "800%", true},
                 {"0", 0.25f, "25%", false},
                 {"1e3%", 0.25f, "25%", true}};
    QLineEdit *field = page.findChild<QLineEdit *>(QStringLiteral("edMergeZoom"));
    DialogAnswers answers;
    for (const auto &t : typed) {
        SCOPED_TRACE(t.typed);
        // The messages pile up over the whole loop, so each row compares with the count taken
        // before its own input.
        const int boxes = answers.Messages().size();
        field->setText(QString::fromLatin1(t.typed));
        // setText does not emit editingFinished, so the test emits it as the end of typing would.
        emit field->editingFinished();
        EXPECT_FLOAT_EQ(viewer->GetScale(), t.scale);
        EXPECT_EQ(ZoomText(page), QString::fromLatin1(t.shown));
        // A zoom that is no number keeps the scale, named in a warning.
        EXPECT_EQ(answers.Messages().size(), boxes + (t.refused ? 1 : 0));
    }
    // The last message belongs to the last row. It quotes the text without its per cent sign.
    EXPECT_TRUE(Names(answers.Messages().last(), {QStringLiteral("Warning: "), QStringLiteral("Zoom"),
                                                  QStringLiteral("\"1e3\" is not a whole number")}));
}

TEST_F(MergePage, ThePixelGraphColoursTheCellsAroundTheMouseByChannel)
{
    std::vector<quint16> samples = Ramp(120, 120, 256);
    ASSERT_TRUE(HoldFrame(120, 120, 8, 0, samples));
    RawYuvMergePage page;
    page.Refresh();
    // Emitting the viewer's signal directly names the pixel, so the test needs no conversion from
    // widget coordinates through zoom and scroll position.
    emit page.Viewer()->MsgImgViewMove(0, 0);
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("labMouse"))->text(), QStringLiteral(" 0, 0"));
    RawDataGraph *graph = page.Graph();
    EXPECT_EQ(graph->GetCenter(), QPoint(0, 0));
    // 261 and 171 divide by three without a rest, giving cells of 87 by 57 pixels whose borders
    // are known exactly.
    graph->resize(261, 171);
    const QImage picture = graph->grab().toImage();
    const int n = 3;
    // Cell (i, j) shows pixel (i - 1, j - 1); outside the frame white.
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(QStringLiteral("cell %1, %2").arg(i).arg(j).toStdString());
            // Samples a quarter of the way into the cell, away from its borders and its middle.
            // For cell (1, 2) that is x = 87 + 21 = 108 and y = 114 + 14 = 128.
            const int x = 261 * i / n + 261 / n / 4;
            const int y = 171 * j / n + 171 / n / 4;
            // With the centre at (0, 0), the first column and the first row of cells stand for x =
            // -1 and y = -1, so they have no channel. Cell (2, 1) shows pixel (1, 0).
            const int channel = i == 0 || j == 0 ? -1 : BayerChannel(0, i - 1, j - 1);
            EXPECT_EQ(picture.pixelColor(x, y), ChannelColour(channel));
        }
    }
    // The legend uses the same colours.
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("labMergeGr"))->styleSheet(),
              QStringLiteral("QLabel{background-color:rgb(232, 252, 205);}"));

    // In YUV mode only the coordinates follow the mouse, and the cells leave the RAW frame
    // behind the YUV one unshown.
    const auto cellsColoured = [&]() {
        const QImage shown = graph->grab().toImage();
        int coloured = 0;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                coloured += shown.pixelColor(261 * i / n + 261 / n / 4, 171 * j / n + 171 / n / 4) != ChannelColour(-1);
        return coloured;
    };
    page.SetYuvMode(true);
    emit page.Viewer()->MsgImgViewMove(5, 6);
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("labMouse"))->text(), QStringLiteral(" 5, 6"));
    // The centre stays where RAW mode left it, and the count after the return to RAW mode relies
    // on that.
    EXPECT_EQ(graph->GetCenter(), QPoint(0, 0));
    EXPECT_EQ(cellsColoured(), 0);
    page.SetYuvMode(false);
    // Around (0, 0) four of the nine cells lie in the frame: (0, 0), (1, 0), (0, 1) and (1, 1).
    // Had the centre followed the mouse to (5, 6), all nine would be coloured.
    EXPECT_EQ(cellsColoured(), 4);
}

TEST_F(MergePage, ASelectionShowsItsStatisticsAndAnEmptyOneHidesThem)
{
    ASSERT_TRUE(HoldFrame(120, 120, 8, 0, Ramp(120, 120, 256)));
    RawYuvMergePage page;
    page.resize(1000, 720);
    page.Refresh();
    // The page is never shown, and grab makes Qt apply the pending layout. Without it the viewer's
    // rectangle, from which the drag is worked out below, might not be the final one.
    page.grab();
    ImageViewer *viewer = page.Viewer();
    const QPoint origin = viewer->rect().center() - QPoint(30, 30);
    DragLeft(*viewer, origin, origin + QPoint(40, 25));
    const QRect sel = viewer->GetSel();
    // A selection without width would make the expected count below zero, so the test stops here
    // in that case.
    ASSERT_LT(sel.left(), sel.right());
    TbxRawStatDlg &stats = page.StatDialog();
    EXPECT_TRUE(stats.isVisible());
    // The right and bottom edges are exclusive: a selection from 10 to 50 holds 40 columns, not
    // 41. Histogram 0 takes the samples of all channels together.
    EXPECT_EQ(stats.Histogram(0).count, quint32((sel.right() - sel.left()) * (sel.bottom() - sel.top())));

    // This drag moves straight down, so the selection has height but no width. That is enough to
    // count as empty and to hide the dialog shown before.
    DragLeft(*viewer, origin, origin + QPoint(0, 25));
    EXPECT_FALSE(stats.isVisible());

    // The same drag that opened the statistics in RAW mode must leave them hidden in YUV mode.
    page.SetYuvMode(true);
    DragLeft(*viewer, origin, origin + QPoint(40, 25));
    EXPECT_FALSE(stats.isVisible());
}

TEST_F(MergePage, ChangingTheYuvChoicesKeepsTheRawFrameOnScreen)
{
    ASSERT_TRUE(HoldFrame(120, 120, 8, 0, Ramp(120, 120, 256)));
    RawYuvMergePage page;
    page.Refresh();
    // Index 1 is chosen in both boxes so that their change handlers run while a RAW frame is on
    // screen.
    page.findChild<QComboBox *>(QStringLiteral("cbYuvColorGamut"))->setCurrentIndex(1);
    page.findChild<QComboBox *>(QStringLiteral("cbYuvNominalRange"))->setCurrentIndex(1);
    page.resize(1000, 720);
    const QImage shown = page.Viewer()->grab().toImage();
    // The grey ramp, not the empty YUV picture, is drawn.
    bool grey = false;
    // Looks along the middle row, every seventh column, until one pixel qualifies. The ramp has
    // equal red, green and blue; the limits 20 and 235 keep a nearly black or nearly white
    // background from passing for it.
    for (int x = 0; x < shown.width() && !grey; x += 7) {
        const QColor c = shown.pixelColor(x, shown.height() / 2);
        grey = c.red() == c.green() && c.green() == c.blue() && c.red() > 20 && c.red() < 235;
    }
    EXPECT_TRUE(grey);
}

namespace {

// Compares one histogram with the script's object. The script lists just the values that occur, in
// rising order with their counts, while the histogram has a bin for every value, so the loop walks
// the bins and advances k at the filled ones.
void ExpectEqualToTruth(const RawHistogramS &h, const QJsonObject &truth, unsigned bits)
{
    EXPECT_EQ(h.count, quint32(truth.value(QStringLiteral("count")).toInt()));
    EXPECT_EQ(h.peakValue, quint32(truth.value(QStringLiteral("peak")).toInt()));
    EXPECT_EQ(h.peakCount, quint32(truth.value(QStringLiteral("peakCount")).toInt()));
    EXPECT_EQ(h.median, quint32(truth.value(QStringLiteral("median")).toInt()));
    EXPECT_EQ(h.average, quint32(truth.value(QStringLiteral("average")).toInt()));
    const QJsonArray values = truth.value(QStringLiteral("values")).toArray();
    const QJsonArray counts = truth.value(QStringLiteral("counts")).toArray();
    int k = 0;
    // At 12 bits this visits the bins 0 to 4095.
    for (quint32 v = 0; v < (1u << bits); ++v) {
        if (h.bins[v] == 0)
            continue;
        // Leaves this function before values.at(k) could read past the end, when the histogram has
        // more filled bins than the script lists.
        ASSERT_LT(k, values.size());
        EXPECT_EQ(v, quint32(values.at(k).toInt()));
        EXPECT_EQ(h.bins[v], quint32(counts.at(k).toInt()));
        ++k;
    }
    // Catches the opposite case: values of the script that no filled bin answered.
    EXPECT_EQ(k, values.size());
}

} // namespace

TEST_F(MergePage, SelectionHistogramsEqualTheNumpyScript)
{
    // A 12-bit GBRG frame of many levels; regions inside it and over its border.
    const int w = 160, h = 120;
    std::vector<quint16> samples(size_t(w) * h);
    // Spreads the samples over many levels without a random generator, so each run sees the same
    // frame. The result lies between 1000 and 1617, well within 12 bits; sample 1 gives 579 + 1000
    // + 3 = 1582.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = quint16((i * 2654435761u >> 7) % 600 + 1000 + (i % 7) * 3);
    ASSERT_TRUE(HoldFrame(w, h, 12, 2, samples));
    const QString path = work.FilePath(QStringLiteral("frame.raw"));
    ASSERT_TRUE(WriteSamples(path, samples, 12));
    TbxRawStatDlg dialog;
    // A QRect built from two points returns those same points, so right() is 90 here and goes
    // unchanged to both sides as the exclusive edge. The second region reaches past the 160 x 120
    // frame, which leaves 10 x 20 samples to count.
    for (const QRect &region : {QRect(QPoint(3, 5), QPoint(90, 70)), QRect(QPoint(150, 100), QPoint(200, 150))}) {
        SCOPED_TRACE(region.left());
        dialog.Calculate(region.left(), region.top(), region.right(), region.bottom());
        const QJsonDocument truth = RunFrameStats(
            {QStringLiteral("histogram"), path, QStringLiteral("--size"), QString::number(w), QString::number(h),
             QStringLiteral("--bits"), QStringLiteral("12"), QStringLiteral("--bayer"), QStringLiteral("2"),
             QStringLiteral("--region"), QString::number(region.left()), QString::number(region.top()),
             QString::number(region.right()), QString::number(region.bottom())});
        ASSERT_TRUE(truth.isArray());
        // The script's array has the dialog's order, so index i means the same histogram on both
        // sides.
        for (int i = 0; i < TbxRawStatDlg::HISTOGRAMS; ++i) {
            SCOPED_TRACE(i);
            ExpectEqualToTruth(dialog.Histogram(i), truth.array().at(i).toObject(), 12);
        }
    }
}

TEST_F(MergePage, HistogramSummariesTableAndBars)
{
    // 120 x 120 RGGB, 10 bits: the top-left quad holds 10, 10, 20, 30.
    std::vector<quint16> samples(120 * 120, 500);
    // With 120 samples a row, indices 0 and 1 are the first two pixels of row 0, and 120 and 121
    // those of row 1. The rest stays at 500, so a region that reached too far would show at once.
    samples[0] = 10;
    samples[1] = 10;
    samples[120] = 20;
    samples[121] = 30;
    ASSERT_TRUE(HoldFrame(120, 120, 10, 0, samples));
    TbxRawStatDlg dialog;
    dialog.Calculate(0, 0, 2, 2);
    const RawHistogramS &all = dialog.Histogram(0);
    EXPECT_EQ(all.count, 4u);
    EXPECT_EQ(all.peakValue, 10u);
    EXPECT_EQ(all.peakCount, 2u);
    // With an even count the median is the upper of the two middle samples: of 10, 10, 20, 30 it
    // is 20, not 15.
    EXPECT_EQ(all.median, 20u);
    // The sum 70 divided by 4 is 17.5, and the fraction is cut off.
    EXPECT_EQ(all.average, 17u);
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(dialog.Histogram(c).count, 1u);
    QTableWidget *table = dialog.Table();
    // One row for each value that occurs, in rising order: 10, 20 and 30. The two samples of 10
    // share a row with the count 2.
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("10"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("30"));

    // Re-choosing a channel rebuilds the table; a single bar spans the whole plot.
    dialog.Combo()->setCurrentIndex(4);
    // Entry 4 is the channel of pixel (1, 1), whose one sample is 30.
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("30"));
    TbxRawStatGraph *graph = dialog.Graph();
    graph->resize(561, 421);
    QImage bars = graph->grab().toImage();
    const QRect plot = graph->PlotArea();
    // Both ends are probed two pixels inside the plot and five above its base, so the border and
    // the axis do not decide the result.
    EXPECT_EQ(bars.pixelColor(plot.left() + 2, plot.bottom() - 5), QColor(160, 160, 160));
    EXPECT_EQ(bars.pixelColor(plot.right() - 2, plot.bottom() - 5), QColor(160, 160, 160));

    // A single pixel: the channels without it are empty and draw no bar.
    dialog.Calculate(1, 0, 2, 1);
    // The region holds just pixel (1, 0), which in this frame does not belong to the channel of
    // histogram 1.
    const RawHistogramS &red = dialog.Histogram(1);
    EXPECT_EQ(red.count, 0u);
    // An empty histogram keeps its start values, the lowest at 1023 (the 10-bit maximum) and the
    // highest at 0. Code that reads this range has to expect a minimum above the maximum.
    EXPECT_EQ(red.minValue, 1023u);
    EXPECT_EQ(red.maxValue, 0u);
    EXPECT_EQ(red.peakValue, 0u);
    EXPECT_EQ(red.median, 0u);
    EXPECT_EQ(red.average, 0u);
    dialog.Combo()->setCurrentIndex(1);
    EXPECT_EQ(table->rowCount(), 0);
    bars = graph->grab().toImage();
    for (int x = plot.left(); x <= plot.right(); x += 3)
        ASSERT_NE(bars.pixelColor(x, plot.bottom() - 5), QColor(160, 160, 160)) << x;

    // Two values equally frequent: the lower one is the peak.
    dialog.Calculate(0, 1, 2, 2);
    EXPECT_EQ(dialog.Histogram(0).peakValue, 20u);
    EXPECT_EQ(dialog.Histogram(0).peakCount, 1u);
    // Beyond the frame nothing counts.
    dialog.Calculate(118, -3, 125, 1);
    // Of the columns 118 to 124 and the rows -3 to 0, pixels (118, 0) and (119, 0) lie in the
    // frame.
    EXPECT_EQ(dialog.Histogram(0).count, 2u);
}
