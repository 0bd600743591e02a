/*
 * Checks a view showing one table item as two curves, one linear and one with both axes on a log
 * scale. Helpers for node positions, log scale and text are called directly; the other checks load
 * a page from fixture parameters and bind a view to it. Buttons open dialogs, so the answers are
 * queued in a script before the click, and results are read back from the item, curves or written
 * file. The last test drags a log chart point and follows the value to the item, the linear curve,
 * the undo record and the board.
 */
#include "GammaFixture.h"
#include "TestLog.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveBase.h"
#include "curves/TbxCurveChartGeometry.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveSet.h"
#include "regview/TbxRegFieldView.h"
#include "paramviews/TbxPreGammaView.h"
#include "paramviews/TbxParamViewTable.h"
#include "widgets/QTableCtrlEx.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QTest>

#include <cmath>

using namespace special_fixture;
using namespace gamma_fixture;

namespace {

constexpr double M_20 = 1048575; // the table bound, 2^20 - 1

// Parameters of a page the view accepts. Tests make refused pages from it by changing one entry,
// and pass another item to try short tables with the same curve settings.
Params PreGammaParams(const QString &item = QStringLiteral("au32Pre"))
{
    return {{"Enable", "u8Enable"},
            {"PreGammaCurve", item},
            {"coordinate_model0", "0,1,0,1,4,4,X,Y,2,2,0.01"},
            {"curve_model0", "257,0,4,1,GREEN,3,CIRCLE_SOLID,BLUE"},
            {"Curve_name0.0", "PreGamma"},
            {"Curve_name0.1", "PreGamma Log"}};
}

class PreGammaViewTest : public SpecialTable
{
protected:
    TbxRegPage *LoadPage(const Params &params = PreGammaParams(), const QString &chip = QStringLiteral("KV530"))
    {
        Load(TableWithPage(QStringLiteral("Page"), QStringLiteral("PREGAMMA"), params, chip));
        return Page(QStringLiteral("Page"));
    }

    static TbxRegItem *Pre(const char *name) { return Item(QStringLiteral("Page"), QLatin1String(name)); }


    // Uses isHidden because most views here are not shown: isVisible would be false for a child of
    // a window that is not on screen, while isHidden tells whether the group itself was hidden.
    static bool Shown(TbxCurveSet *panel, const char *group)
    {
        return !panel->findChild<QGroupBox *>(QLatin1String(group))->isHidden();
    }
};

} // namespace

TEST_F(PreGammaViewTest, NodeSpacingByChip)
{
    EXPECT_EQ(TbxPreGammaView::NodeRow(QStringLiteral("CHIP3")), 1);
    EXPECT_EQ(TbxPreGammaView::NodeRow(QStringLiteral("kv530")), 2) << "compared without case";
    EXPECT_EQ(TbxPreGammaView::NodeRow(QStringLiteral("CHIP14")), 2);
    EXPECT_EQ(TbxPreGammaView::NodeRow(QStringLiteral("CHIP6")), 0);
    EXPECT_EQ(TbxPreGammaView::NodeRow(QString()), 0);
    for (int row = 0; row < 3; ++row) {
        const std::vector<qint32> &nodes = TbxPreGammaView::NodePositions(row);
        ASSERT_EQ(nodes.size(), 257u);
        EXPECT_EQ(nodes.front(), 0);
        // The last node is 2^20, one more than the table bound M_20, so a value written from it
        // has to be limited to 1048575.
        EXPECT_EQ(nodes.back(), 1 << 20);
    }
    const std::vector<qint32> &chip3 = TbxPreGammaView::NodePositions(1);
    // The spacing widens with the position: 64 steps of 256 put node 64 at 16384, and the last 32
    // steps of 16384 cover 524288, half the range. The checks sample both sides of the change at
    // node 64.
    EXPECT_EQ(chip3[1] - chip3[0], 256);
    EXPECT_EQ(chip3[64] - chip3[63], 256);
    EXPECT_EQ(chip3[65] - chip3[64], 512);
    EXPECT_EQ(chip3[225] - chip3[224], 16384);
    EXPECT_EQ(chip3[256] - chip3[255], 16384);
    const std::vector<qint32> &fine = TbxPreGammaView::NodePositions(2);
    EXPECT_EQ(fine[8], 128);
    EXPECT_EQ(fine[9] - fine[8], 32);
    EXPECT_EQ(fine[256] - fine[255], 32768);
    const std::vector<qint32> &even = TbxPreGammaView::NodePositions(0);
    for (int i = 1; i < 257; ++i)
        ASSERT_EQ(even[size_t(i)] - even[size_t(i) - 1], 4096) << i;

    // The log scale maps x to 1 + log2(x) / 20, so 0.5 gives 1 - 1/20 = 0.95. At 2^-21 the formula
    // gives -0.05, which is limited to 0; zero and negative input have no logarithm and give 0
    // too.
    EXPECT_DOUBLE_EQ(TbxPreGammaView::LogScale(1.0), 1.0);
    EXPECT_DOUBLE_EQ(TbxPreGammaView::LogScale(0.5), 0.95);
    EXPECT_EQ(TbxPreGammaView::LogScale(std::exp2(-21)), 0.0) << "below 2^-20 lies at 0";
    EXPECT_EQ(TbxPreGammaView::LogScale(0.0), 0.0);
    EXPECT_EQ(TbxPreGammaView::LogScale(-0.5), 0.0);
    EXPECT_NEAR(TbxPreGammaView::InverseLogScale(0.95), 0.5, 1e-12);

    // The curves of a CHIP3 table.
    auto view = BindView<TbxPreGammaView>(LoadPage(PreGammaParams(), QStringLiteral("CHIP3")));
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(view->GetCurve(0)->points[64].x, 16384 / M_20);
    EXPECT_EQ(view->GetCurve(1)->points[0].x, 0);
    EXPECT_DOUBLE_EQ(view->GetCurve(1)->points[64].x, TbxPreGammaView::LogScale(16384 / M_20));
}

TEST_F(PreGammaViewTest, BindsRowsAndKeepsBothCurvesWithTheItem)
{
    TbxRegPage *page = LoadPage();
    TbxRegItem *table = Pre("au32Pre");
    // Set before the view is bound, so the curves have to take it over while binding. The item
    // keeps the fraction 524287.5: rounded to 524288 the curve would show about 0.5000005, which
    // the comparison below refuses.
    table->SetValue(M_20 / 2, 128, false);
    {
        auto view = BindView<TbxPreGammaView>(page);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetItem(), table);
        auto *grid = view->findChild<QGridLayout *>(QStringLiteral("gridLayout"));
        EXPECT_EQ(grid->itemAtPosition(1, 0)->widget(), view->GetEnableRow());
        EXPECT_EQ(grid->itemAtPosition(2, 0)->widget(), view->GetTableRow());
        EXPECT_EQ(grid->itemAtPosition(3, 0)->widget(), view->GetPanel(0));
        EXPECT_EQ(grid->itemAtPosition(4, 2)->widget(), view->GetPanel(1));
        EXPECT_EQ(view->GetTableRow()->GetRegItem(), table);
        EXPECT_TRUE(view->GetPanel(0)->GetBoundItems().empty()) << "the view keeps the item itself";
        EXPECT_TRUE(Shown(view->GetPanel(0), "groupLoadSave"));
        EXPECT_FALSE(Shown(view->GetPanel(0), "groupAdjust"));
        EXPECT_FALSE(Shown(view->GetPanel(1), "groupLoadSave"));
        EXPECT_TRUE(Shown(view->GetPanel(1), "groupCtrlPt"));
        EXPECT_EQ(view->GetChart(1)->title, QStringLiteral("PreGamma Log"));

        // Both names refer to the view's own curve objects, so the checks after NotifyChange see
        // those objects updated in place.
        const TbxCurve &linear = *view->GetCurve(0);
        const TbxCurve &log = *view->GetCurve(1);
        ASSERT_EQ(linear.points.size(), 257u);
        EXPECT_EQ(linear.interpolation, TbxCurve::FOLLOW_HERMITE);
        EXPECT_EQ(linear.KeyPointCount(), 17);
        EXPECT_DOUBLE_EQ(linear.points[128].y, 0.5);
        EXPECT_DOUBLE_EQ(log.points[128].y, 0.95);

        table->SetValue(M_20, 10, false);
        table->NotifyChange();
        EXPECT_DOUBLE_EQ(linear.points[10].y, 1.0);
        EXPECT_DOUBLE_EQ(log.points[10].y, 1.0);
    }
    const Params refused[] = {With(PreGammaParams(), "Enable", QString()), PreGammaParams("au32None"),
                              With(PreGammaParams(), "curve_model0", "1")};
    for (const Params &params : refused) {
        TbxPreGammaView view;
        EXPECT_FALSE(view.SetRegPage(LoadPage(params)));
    }
}

TEST_F(PreGammaViewTest, ResetWritesTheIdentity)
{
    auto view = BindView<TbxPreGammaView>(LoadPage());
    ASSERT_NE(view, nullptr);
    TbxRegItem *table = Pre("au32Pre");
    const std::vector<qint32> &nodes = TbxPreGammaView::NodePositions(2);
    view->OnResetAll(*view->GetPanel(0));
    EXPECT_EQ(table->GetValue(0), 0);
    EXPECT_EQ(table->GetValue(100), nodes[100]);
    EXPECT_EQ(table->GetValue(256), M_20) << "limited to the bound";
    // On the log axis position 0 stands for 2^-20, and 2^-20 * 1048575 = 0.999999 rounds to 1.
    // Node 100 passes through the log scale and back and still rounds to its own position.
    view->OnResetAll(*view->GetPanel(1));
    EXPECT_EQ(table->GetValue(0), 1) << "the log axis starts at 2^-20";
    EXPECT_EQ(table->GetValue(100), nodes[100]);
    // One record for a whole reset, not one for each of its 257 values.
    EXPECT_EQ(ModifyRecorder::getInstance()->GetRecordCount(), 2);
}

TEST_F(PreGammaViewTest, TextLayoutAndGoldenExport)
{
    // The last argument picks the layout: 0 divides by the bound and prints ten characters with
    // six decimals, 2 prints eight hex digits, where 255.4 gives FF and a negative value gives 0.
    // Commas stand between values only, so ten values have nine.
    EXPECT_EQ(TbxPreGammaView::FormatText({M_20 / 2, 0}, M_20, 0), QStringLiteral("  0.500000,  0.000000"));
    EXPECT_EQ(TbxPreGammaView::FormatText({255.4, -3}, M_20, 2), QStringLiteral("0x000000FF,0x00000000"));
    EXPECT_EQ(TbxPreGammaView::FormatText({}, M_20, 1), QString());
    const QString ten = TbxPreGammaView::FormatText(std::vector<double>(10, 5), M_20, 1);
    EXPECT_FALSE(ten.contains(QLatin1Char('\n')));
    EXPECT_EQ(ten.count(QLatin1Char(',')), 9);

    auto view = BindView<TbxPreGammaView>(LoadPage());
    ASSERT_NE(view, nullptr);
    TbxRegItem *table = Pre("au32Pre");
    for (int i = 0; i < 257; ++i)
        table->SetValue(std::min(i * 4096.0, M_20), i, false);
    const QString path = dir.filePath(QStringLiteral("pregamma.txt"));
    DialogScript script;
    ExportAs(script, "rbDecOrDebug", path);
    script.Box(QStringLiteral("Save Success!"), QMessageBox::Ok);
    view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
    ASSERT_TRUE(script.Done());
    const QString proposed = QFileInfo(script.Requests()[1].startPath).fileName();
    EXPECT_TRUE(QRegExp(QStringLiteral("PreGamma_Data_DEC_\\d{14}\\.txt")).exactMatch(proposed)) << proposed.toStdString();
    QFile golden(QDir(QStringLiteral(GAMMA_TEST_DATA_DIR)).filePath(QStringLiteral("PreGamma_Data_DEC_257.txt")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray written = ReadFile(path);
    EXPECT_EQ(written, golden.readAll());
    // Sixteen values go on a line: 257 values fill 16 lines and leave one for the 17th, which ends
    // without a line break.
    EXPECT_EQ(written.count('\n'), 16) << "17 lines";

    DialogScript refused;
    ExportAs(refused, "rbFloat", dir.filePath(QStringLiteral("missing/pregamma.txt")));
    refused.Box(QStringLiteral("Cannot save PreGamma Data to the selected file!"), QMessageBox::Ok);
    view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
    EXPECT_TRUE(refused.Done());
    EXPECT_EQ(refused.Unexpected(), 0);
}

TEST_F(PreGammaViewTest, Imports)
{
    // A number without a decimal point is taken as it is; 0.5 is a fraction of the bound and
    // becomes 0.5 * 1048575 = 524287.5, rounded to 524288. A wrong count asks first: Yes fills the
    // gap with 0 or drops the surplus value, No leaves the item unchanged. A negative number or an
    // exponent refuses the whole file without a question.
    const struct {
        const char *item;
        const char *text;
        std::vector<double> before;
        std::vector<double> after;
        // Message box texts and answers, in order.
        std::vector<std::pair<const char *, QMessageBox::StandardButton>> boxes;
    } cases[] = {
        {"au32One", "7", {0}, {7}, {{"Load Success!", QMessageBox::Ok}}},
        {"au32One", "0.5", {0}, {524288}, {{"Load Success!", QMessageBox::Ok}}},
        {"au32Three",
         "1,,3",
         {9, 9, 9},
         {1, 0, 3},
         {{"number count is not match", QMessageBox::Yes}, {"Load Success!", QMessageBox::Ok}}},
        {"au32Three", "1,,3", {9, 9, 9}, {9, 9, 9}, {{"number count is not match", QMessageBox::No}}},
        {"au32Three", "1,-1,3", {9, 9, 9}, {9, 9, 9}, {{"invalid string:-1", QMessageBox::Ok}}},
        {"au32Three", "1e3,2,3", {9, 9, 9}, {9, 9, 9}, {{"invalid string:1e3", QMessageBox::Ok}}},
        {"au32Three",
         "1,2,3,4",
         {9, 9, 9},
         {1, 2, 3},
         {{"number count is not match", QMessageBox::Yes}, {"Load Success!", QMessageBox::Ok}}},
        {"au32Three", "0x10,\r\n2,\t3", {9, 9, 9}, {16, 2, 3}, {{"Load Success!", QMessageBox::Ok}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.text);
        auto view = BindView<TbxPreGammaView>(LoadPage(PreGammaParams(QLatin1String(c.item))));
        ASSERT_NE(view, nullptr);
        TbxRegItem *item = Pre(c.item);
        Fill(item, c.before);
        // Empties the log, so the check at the end of the loop sees only lines from this import.
        DrainLog();
        const QString path = dir.filePath(QStringLiteral("import.txt"));
        ASSERT_TRUE(WriteFile(path, QByteArray(c.text)));
        DialogScript script;
        script.File(path);
        for (const auto &box : c.boxes)
            script.Box(QLatin1String(box.first), box.second);
        view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
        EXPECT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(script.Unexpected(), 0);
        EXPECT_EQ(Values(item), c.after);
        // Holds for both answers, since the Yes and No cases share this text. Positions in the
        // message count from 1, so the gap at index 1 is reported as 2.
        if (QByteArray(c.text) == "1,,3") {
            EXPECT_TRUE(DrainLog().contains(QStringLiteral("The 2th value is null.\r\n")));
        }
    }
}

// The view against the emulated board over TCP.
using PreGammaBoardTest = EmulatedBoard<PreGammaViewTest>;

TEST_F(PreGammaBoardTest, LogDragWritesTheItemAndTheLinearCurveFollows)
{
    auto view = BindView<TbxPreGammaView>(LoadPage());
    ASSERT_NE(view, nullptr);
    SetAutoWrite(true);
    // The chart needs its final size before mouse positions are computed from it, so the window is
    // shown and its pending events are handled first.
    view->resize(1000, 1200);
    view->show();
    QApplication::processEvents();
    TbxCurveCtrl *chart = view->GetChart(1);
    chart->ResetChartRect();
    const TbxCurve &log = *view->GetCurve(1);
    const double x = log.points[128].x;
    const auto at = [chart](double px, double py) {
        return *chart->GetGeometry().WidgetPosOf(*chart->coordinateModel, QPointF(px, py));
    };
    // The table is zero, so point 128 sits at height 0. The pointer moves there before the press,
    // then drags to 0.8 and releases.
    Mouse(chart, QEvent::MouseMove, Qt::NoButton, at(x, 0));
    Mouse(chart, QEvent::MouseButtonPress, Qt::LeftButton, at(x, 0));
    Mouse(chart, QEvent::MouseMove, Qt::NoButton, at(x, 0.8));
    Mouse(chart, QEvent::MouseButtonRelease, Qt::LeftButton, at(x, 0.8));
    ASSERT_TRUE(WaitForWrite(GAMMA_ADDRESS));
    TbxRegItem *table = Pre("au32Pre");
    const double written = table->GetValue(128);
    // The expected value is 1048575 / 16, about 65536. The margin of 5 percent is about 0.0035 on
    // the log axis, where a doubling takes up 0.05.
    EXPECT_NEAR(written, std::exp2(-4) * M_20, 0.05 * M_20 / 16) << "0.8 on the log axis is 2^-4";
    EXPECT_DOUBLE_EQ(view->GetCurve(0)->points[128].y, written / M_20) << "the linear curve follows";
    EXPECT_EQ(ModifyRecorder::getInstance()->GetRecordCount(), 1);

    // Records of other items leave the table alone; its own undo applies.
    const double other[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    emit ModifyRecorder::getInstance()->ModifyRec(*Pre("au32Ten"), other);
    emit ModifyRecorder::getInstance()->ModifyRec(*table, nullptr);
    EXPECT_EQ(table->GetValue(128), written);
    // The two signals above were emitted directly and are no entries of the recorder, so the drag
    // is still the latest one and a single undo returns to 0.
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(table->GetValue(128), 0);
    EXPECT_EQ(view->GetCurve(0)->points[128].y, 0);
    ASSERT_TRUE(WaitUntil([this]() { return Writes(GAMMA_ADDRESS) >= 2; })) << "the undo is written too";
}
