/*
 * Tests the two cubic tone views, DRC and HDR TM, with one set of cases run over a table of their
 * differences. Fifteen register items hold x, y and slope of five points; a test writes them,
 * binds a view to the page and checks the generated curve, the text export and import, or the
 * banks. Items run point by point, but the text runs kind by kind, so the import test has to map
 * one order to the other. Dialogs are scripted before the click that opens them. The last test
 * repeats export and import against an emulated board.
 */
#include "ParamViewFixture.h"
#include "TestLog.h"
#include "TestWait.h"

#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "paramviews/TbxDRCCubicView.h"
#include "paramviews/TbxHDRTMView.h"
#include "paramviews/TbxItemNamePattern.h"


#include <QRadioButton>
#include <QTest>

#include <array>
#include <cmath>
#include <functional>

using namespace special_fixture;

namespace {

using PointValues = std::array<double, 15>;

// x, y and slope of points 0 to 4, in item order (x0, y0, slope0, x1, ...).
PointValues Points(std::array<double, 5> x, std::array<double, 5> y, std::array<double, 5> slope)
{
    PointValues values{};
    for (size_t p = 0; p < 5; ++p) {
        // Point p owns items 3p to 3p + 2, so y of point 2 is item 7.
        values[3 * p] = x[p];
        values[3 * p + 1] = y[p];
        values[3 * p + 2] = slope[p];
    }
    return values;
}

// In all three sets point 4 has x 0 and slope 0, and y 1000 is the one value it contributes.
const PointValues IDENTITY = Points({0, 250, 500, 750, 0}, {0, 250, 500, 750, 1000}, {1000, 1000, 1000, 1000, 0});
// Follows y = x * x / 1000 without the fraction (250 gives 62, 750 gives 562), with slope 2x. The
// generator is expected to reject this set.
const PointValues CONVEX = Points({0, 250, 500, 750, 0}, {0, 62, 250, 562, 1000}, {0, 500, 1000, 1500, 0});
// A usable set whose curve differs from IDENTITY, so tests take it as the state that has to
// survive or come back.
const PointValues OTHER = Points({0, 200, 450, 700, 0}, {0, 300, 600, 800, 1000}, {1200, 900, 800, 700, 0});

const char *const KINDS[3] = {"X", "Y", "S"};

// One of the two cubic views, on its page.
struct ViewKind
{
    const char *name;
    const char *module;
    const char *chip;
    // Number at the end of the page's coordinate_model parameter for this view.
    int modelIndex;
    const char *titleKey;
    // Builds a new view on each call, so no state passes from one case to the next.
    std::function<std::unique_ptr<TbxCubicToneView>()> make;
    // The word this view logs for an empty value in an imported file; the two views differ in it.
    const char *nullWord;
    const char *openFailed;
};

const ViewKind KINDS_OF_VIEW[] = {
    {"DRC cubic", "DRC", "KV520", 1, "Curve_name3", [] { return std::make_unique<TbxDRCCubicView>(); }, "nullptr",
     "Cannot load Cubic TM data from the selected file!"},
    {"HDR TM", "HDRTM", "KV530", 0, "Curve_name0", [] { return std::make_unique<TbxHDRTMView>(); }, "null",
     "Cannot load HDR TM Curve data from the selected file!"},
};

// Loads a page for either view, binds the view and scripts its dialogs. Point looks its item up on
// each call, so it refers to the table loaded last, not to one from an earlier round.
class CubicToneViewTest : public SpecialTable
{
protected:
    TbxRegPage *LoadPage(const ViewKind &kind, const Params &params)
    {
        FixtureTable table = Structures(QLatin1String(kind.chip));
        table.Page({QStringLiteral("Tone"), QLatin1String(kind.module), {QStringLiteral("CURVES_S")}, params});
        Load(table);
        return Page(QStringLiteral("Tone"));
    }

    TbxRegPage *LoadPage(const ViewKind &kind)
    {
        return LoadPage(kind, CubicParams(kind.modelIndex, QLatin1String(kind.titleKey)));
    }

    static TbxRegItem *Point(int p, int k)
    {
        return Item(QStringLiteral("Tone"), QStringLiteral("u16Cubic%1%2").arg(QLatin1String(KINDS[k])).arg(p));
    }

    // With notify set, an item announces its change straight after its own write, so a bound view
    // sees mixtures of old and new points until the fifteenth one. Index 7 is point 2, kind Y.
    static void SetPoints(const PointValues &values, bool notify)
    {
        for (int i = 0; i < 15; ++i) {
            Point(i / 3, i % 3)->SetValue(values[size_t(i)], 0, false);
            if (notify)
                Point(i / 3, i % 3)->NotifyChange();
        }
    }

    static PointValues Current()
    {
        PointValues values{};
        for (int i = 0; i < 15; ++i)
            values[size_t(i)] = Point(i / 3, i % 3)->GetValue(0);
        return values;
    }

    std::unique_ptr<TbxCubicToneView> Bind(const ViewKind &kind, TbxRegPage *page)
    {
        std::unique_ptr<TbxCubicToneView> view = kind.make();
        // The null result is how tests see that a view refused its page; the tab and the
        // connections are set up for an accepted page only.
        if (!view->SetRegPage(page))
            return nullptr;
        view->SetTabIndex(0);
        view->InitConnections();
        return view;
    }

    // A file of text, chosen by the script's next file dialog.
    void ChooseFile(const QByteArray &text, DialogScript &script)
    {
        const QString path = dir.filePath(QStringLiteral("cubic.txt"));
        // ASSERT leaves just this helper. The calling test would go on without a scripted file and
        // fail at its own checks.
        ASSERT_TRUE(WriteFile(path, text));
        script.File(path);
    }

    void Export(TbxCubicToneView &view, const char *choice, const QString &path)
    {
        DialogScript script;
        // Answers are queued in the order in which the export asks: format, file, success box. All
        // must be in place before the click, which waits on these dialogs.
        script.Dialog([choice](QDialog *d) {
            // The float choice may exist in the dialog, but it must not be both visible and
            // enabled.
            EXPECT_FALSE(d->findChild<QRadioButton *>(QStringLiteral("rbFloat"))->isEnabled()
                         && d->findChild<QRadioButton *>(QStringLiteral("rbFloat"))->isVisible());
            d->findChild<QRadioButton *>(QLatin1String(choice))->setChecked(true);
            d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        });
        script.File(path);
        script.Box(QStringLiteral("Save Success!"), QMessageBox::Ok);
        view.findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
        EXPECT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
    }
};

int64_t Fixed(double value)
{
    // 1048575 is 2^20 - 1, so 1.0 maps to the largest 20-bit value, and one step of the result is
    // the finest difference the curve test looks at.
    return std::llround(value * 1048575.0);
}

} // namespace

// A pattern comes from the page's parameters and would be unsafe as a free printf format. Flags, a
// small width and %% are accepted, and a pattern without a conversion gives the same name for any
// index. Strings, %n, a second or unfinished conversion, length modifiers, a precision and a huge
// width are refused.
TEST(ItemNamePattern, OneIntegerConversionAtMost)
{
    const struct {
        const char *pattern;
        int index;
        const char *name; // null: names no item
    } cases[] = {
        {"x%d", 3, "x3"},       {"x%02d", 3, "x03"},   {"x%-3u.y", 4, "x4  .y"}, {"plain", 2, "plain"},
        {"a%%b%d", 1, "a%b1"},  {"%X", 11, "B"},        {"x%s", 1, nullptr},      {"x%n", 1, nullptr},
        {"%d%d", 1, nullptr},   {"x%", 1, nullptr},    {"x%ld", 1, nullptr},     {"x%.2d", 1, nullptr},
        {"x%99999d", 1, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        QString name = QStringLiteral("unchanged");
        EXPECT_EQ(TbxItemNamePattern::Format(QLatin1String(c.pattern), c.index, name), c.name != nullptr);
        if (c.name) {
            EXPECT_EQ(name, QLatin1String(c.name));
        }
    }
}

TEST_F(CubicToneViewTest, PatternsNameTheItems)
{
    // The last three are valid patterns that miss the items: for point 0 they give the name with
    // two trailing spaces, "u16CubicX00" and a literal "u16CubicX%d". The ones with %s, %n and two
    // conversions already fail as patterns.
    const struct {
        const char *pattern;
        bool binds;
    } cases[] = {{"u16CubicX%d", true}, {"u16CubicX%s", false}, {"u16CubicX%n", false}, {"u16CubicX%d%d", false},
                 {"u16CubicX%-3u", false}, {"u16CubicX%02d", false}, {"u16CubicX%%d", false}};
    for (const ViewKind &kind : KINDS_OF_VIEW) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " " + c.pattern);
            const Params params = With(CubicParams(kind.modelIndex, QLatin1String(kind.titleKey)),
                                       QStringLiteral("PointX"), QLatin1String(c.pattern));
            auto view = Bind(kind, LoadPage(kind, params));
            ASSERT_EQ(view != nullptr, c.binds);
            if (view) {
                EXPECT_EQ(view->GetItems().size(), 15u);
            }
        }
        // Without a pattern the points share the item of that name.
        auto shared = Bind(kind, LoadPage(kind, With(CubicParams(kind.modelIndex, QLatin1String(kind.titleKey)),
                                                     QStringLiteral("PointX"), QStringLiteral("u16CubicX1"))));
        ASSERT_NE(shared, nullptr);
        // Items 0 and 12 are x of points 0 and 4, which now share one register item; item 1, y of
        // point 0, keeps its own pattern.
        EXPECT_EQ(shared->GetItems()[0], shared->GetItems()[12]);
        EXPECT_EQ(shared->GetItems()[1], Point(0, 1));
        // Drops the view before the next LoadPage replaces the table it is bound to.
        shared.reset();
        EXPECT_EQ(Bind(kind, LoadPage(kind, With(CubicParams(kind.modelIndex, QLatin1String(kind.titleKey)),
                                                 QStringLiteral("coordinate_model") + QString::number(kind.modelIndex),
                                                 QStringLiteral("0,1")))),
                  nullptr);
    }
}

TEST_F(CubicToneViewTest, GeneratesAndKeepsTheLastGoodCurve)
{
    for (const ViewKind &kind : KINDS_OF_VIEW) {
        SCOPED_TRACE(kind.name);
        TbxRegPage *page = LoadPage(kind);
        SetPoints(IDENTITY, false);
        auto view = Bind(kind, page);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetChart(0)->title, QStringLiteral("Cubic"));
        const TbxCurve &log = *view->GetCurve(1);
        ASSERT_EQ(log.points.size(), 6279u);
        // The mismatches are counted over points 1 to 6277, leaving out both ends, so one wrong
        // curve gives one failure and not thousands.
        int mismatches = 0;
        for (size_t j = 1; j < 6278; ++j)
            mismatches += Fixed(log.points[j].y) != Fixed(log.points[j].x) - 1 ? 1 : 0;
        EXPECT_EQ(mismatches, 0) << "Y = X - 1";
        EXPECT_GT(view->GetCurve(0)->points[3000].x, 0);

        // A copy, because the points are compared again after later generations.
        const std::vector<TbxCurvePoint> before = view->GetCurve(0)->points;
        // Empties the log so that the count below covers the two notifications alone.
        DrainLog();
        SetPoints(CONVEX, false);
        Point(1, 1)->NotifyChange();
        Point(2, 1)->NotifyChange();
        const QStringList lines = DrainLog();
        // Each of the two notifications tries to generate and fails once, and the curve drawn
        // before stays in place.
        EXPECT_EQ(lines.filter(QStringLiteral("Failed to generate cubic curve")).size(), 2) << lines.join('|').toStdString();
        EXPECT_EQ(view->GetCurve(0)->points[3000].y, before[3000].y);

        // Mixtures of CONVEX and OTHER may fail on the way; what counts is the last notification,
        // when all fifteen values belong to OTHER.
        SetPoints(OTHER, true);
        EXPECT_NE(view->GetCurve(0)->points[3000].y, before[3000].y);
    }
}

TEST_F(CubicToneViewTest, TextLayout)
{
    std::vector<double> values(15, 0);
    values[0] = 100;  // x0
    values[3] = -3;   // x1
    values[6] = 2.5;  // x2
    values[2] = 255;  // slope0
    // The rows are the five x, the five y and the five slopes. A negative value is written as 0
    // and 2.5 is rounded to 3; the last value has no comma after it.
    EXPECT_EQ(TbxCubicToneView::FormatText(values, 1),
              QStringLiteral("      100,        0,        3,        0,        0,\n"
                             "        0,        0,        0,        0,        0,\n"
                             "      255,        0,        0,        0,        0"));
    // Format 2 writes the same values in four hex digits: 100 is 0x0064 and 255 is 0x00FF.
    EXPECT_TRUE(TbxCubicToneView::FormatText(values, 2).startsWith(QStringLiteral(" 0x0064 , 0x0000 , 0x0003 ,")));
    EXPECT_TRUE(TbxCubicToneView::FormatText(values, 2).contains(QStringLiteral(",\n 0x00FF , 0x0000 ,")));
}

// A trailing comma adds no value. Another count, or an empty value among fifteen, asks first and
// goes on after Yes. A fraction or a minus sign rejects the file without asking.
TEST_F(CubicToneViewTest, ImportChecksTheCountAndEveryValue)
{
    // One value short, so after Yes the last position, the slope of point 4, has to keep what it
    // had.
    const QByteArray fourteen = "1,2,3,4,5,6,7,8,9,10,11,12,13,14";
    const struct {
        const char *what;
        QByteArray text;
        const char *box; // an error box, or null
        bool question;
        // Used just where question is set; the other rows carry a filler.
        QMessageBox::StandardButton answer;
        bool applied;
        int nullAt; // position logged as empty, or 0
    } cases[] = {
        {"fifteen with a trailing comma", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,", nullptr, false, QMessageBox::Ok, true, 0},
        {"sixteen, Yes", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", nullptr, true, QMessageBox::Yes, true, 0},
        {"fourteen, Yes", fourteen, nullptr, true, QMessageBox::Yes, true, 0},
        {"fourteen, No", fourteen, nullptr, true, QMessageBox::No, false, 0},
        {"empty third", "1,2,,4,5,6,7,8,9,10,11,12,13,14,15", nullptr, true, QMessageBox::Yes, true, 3},
        {"a real", "1,2,3,4,5,6,1.5,8,9,10,11,12,13,14,15", "The text file contains invalid string!", false,
         QMessageBox::Ok, false, 0},
        {"a minus", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,-15", "The text file contains invalid string!", false,
         QMessageBox::Ok, false, 0},
        {"hex", "0x10,2,3,4,5,6,7,8,9,10,11,12,13,14,15", nullptr, false, QMessageBox::Ok, true, 0},
    };
    for (const ViewKind &kind : KINDS_OF_VIEW) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
            TbxRegPage *page = LoadPage(kind);
            SetPoints(OTHER, false);
            auto view = Bind(kind, page);
            ASSERT_NE(view, nullptr);
            DrainLog();
            DialogScript script;
            ChooseFile(c.text, script);
            if (c.box)
                script.Box(QLatin1String(c.box), QMessageBox::Ok);
            // The question comes before the success box, so it is queued first. After No there is
            // no further box.
            if (c.question)
                script.Box(QStringLiteral("number count is not match"), c.answer);
            if (c.applied)
                script.Box(QStringLiteral("Load Success!"), QMessageBox::Ok);
            view->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
            EXPECT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
            // Catches boxes that the script did not foresee, such as a question for the fifteen
            // values with a trailing comma.
            EXPECT_EQ(script.Unexpected(), 0);
            const PointValues now = Current();
            if (!c.applied) {
                // In the row with the minus sign the bad value is the last one, so an import that
                // wrote while it parsed would already have changed fourteen items.
                EXPECT_EQ(now, OTHER) << "nothing changes";
                continue;
            }
            const QList<QByteArray> pieces = c.text.split(',');
            // File position 5k + p is item 3p + k.
            for (int at = 0; at < 15; ++at) {
                // Position 5 is the first y and gives 3 * 0 + 1 = item 1; position 7 gives 3 * 2 +
                // 1 = item 7. A sixteenth value has no item and is never looked at here.
                const size_t item = size_t(3 * (at % 5) + at / 5);
                if (at >= pieces.size()) {
                    EXPECT_EQ(now[item], OTHER[item]) << "position " << at << " keeps its value";
                } else if (pieces[at].isEmpty()) {
                    // An empty piece writes 0, unlike a missing one, which leaves its item alone.
                    EXPECT_EQ(now[item], 0);
                } else {
                    EXPECT_EQ(now[item], pieces[at].startsWith("0x") ? 16 : pieces[at].toDouble()) << at;
                }
            }
            if (c.nullAt) {
                const QString expected = QStringLiteral("The %1th value is %2.").arg(c.nullAt).arg(QLatin1String(kind.nullWord));
                // The logged position counts from 1, so the empty piece at index 2 is reported as
                // the 3th value, with the view's own word for empty.
                EXPECT_EQ(DrainLog().filter(expected).size(), 1);
            }
        }
    }
}

TEST_F(CubicToneViewTest, UnreadableFileAndBanks)
{
    for (const ViewKind &kind : KINDS_OF_VIEW) {
        SCOPED_TRACE(kind.name);
        TbxRegPage *page = LoadPage(kind);
        SetPoints(OTHER, false);
        auto view = Bind(kind, page);
        ASSERT_NE(view, nullptr);
        {
            DialogScript script;
            // The chosen file was never written, so opening it fails and the view shows its own
            // message.
            script.File(dir.filePath(QStringLiteral("absent.txt")));
            script.Box(QLatin1String(kind.openFailed), QMessageBox::Ok);
            view->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
            EXPECT_TRUE(script.Done());
        }
        auto *load2 = view->findChild<QPushButton *>(QStringLiteral("btnLoad2"));
        EXPECT_FALSE(load2->isEnabled());
        view->findChild<QPushButton *>(QStringLiteral("btnTo2"))->click();
        EXPECT_TRUE(load2->isEnabled());
        // Storing to bank 2 makes that bank loadable and leaves bank 1 locked, as nothing was
        // stored there.
        EXPECT_FALSE(view->findChild<QPushButton *>(QStringLiteral("btnLoad1"))->isEnabled());
        // Replaces the stored points first, so finding OTHER again proves that it came from the
        // bank.
        SetPoints(IDENTITY, true);
        load2->click();
        EXPECT_EQ(Current(), OTHER);
    }
}

// The cubic views against the emulated board over TCP.
using CubicToneBoardTest = EmulatedBoard<CubicToneViewTest>;

TEST_F(CubicToneBoardTest, ExportImportRestoresAndWritesThePage)
{
    for (const ViewKind &kind : KINDS_OF_VIEW) {
        for (const char *choice : {"rbDecOrDebug", "rbHexOrStruct"}) {
            SCOPED_TRACE(std::string(kind.name) + " " + choice);
            TbxRegPage *page = LoadPage(kind);
            // With automatic writing off, changing the items does not by itself send them, so the
            // write awaited at the end has to come from the import.
            SetAutoWrite(false);
            SetPoints(OTHER, false);
            auto view = Bind(kind, page);
            ASSERT_NE(view, nullptr);
            const QString path = dir.filePath(QStringLiteral("export.txt"));
            Export(*view, choice, path);
            // Two line breaks separate the three rows, and none follows the last one.
            EXPECT_EQ(ReadFile(path).count('\n'), 2);
            SetPoints(IDENTITY, true);
            // Packets sent up to here are forgotten, so an earlier one cannot satisfy the wait
            // below.
            link.board.ClearPackets();
            DialogScript script;
            script.File(path);
            script.Box(QStringLiteral("Load Success!"), QMessageBox::Ok);
            view->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
            EXPECT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
            // Both formats have to read back to the same fifteen values, so the import recognises
            // decimal and hex text without being told which it is.
            EXPECT_EQ(Current(), OTHER);
            ASSERT_TRUE(WaitForWrite(0x1000));
        }
    }
}
