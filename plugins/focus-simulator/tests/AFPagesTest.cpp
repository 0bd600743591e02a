// The FIR and IIR pages offscreen: band entry, generation from the tables, parameter clamps, the
// responses calculated and drawn, the reference lists, and the applies against the emulator.
#include "AFBoardTest.h"
#include "AFPageTestKit.h"
#include "DialogScript.h"
#include "TestWait.h"

#include "TbxAFManager.h"
#include "TbxAFTables.h"
#include "af_calib.h"
#include "pages/TbxAFChart.h"
#include "pages/TbxAFFIRDlg.h"
#include "pages/TbxAFIIRDlg.h"

#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

TbxAFManager &Manager() { return *TbxAFManager::GetInstance(); }

// The colours of a reference curve: grey, or blue while it is the selected one. Grey is also the
// colour a snapshot starts with, so a new reference looks unselected without being coloured.
const QColor GREY(224, 224, 224);
const QColor BLUE(0, 0, 192);

// A page of either kind, shown offscreen, with the count of its finish notices.
template <class Page> class PageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager outlives the pages, so the filters and references a former test left there
        // must go before the new page reads them.
        ResetManager();
        page = std::make_unique<Page>();
        page->InitDialog();
        page->show();
        // The spies are made after the page is built and shown, so they count what the test itself
        // causes. CalcResHorStart is sent for vertical calculations too, so one spy on it serves
        // both kinds of page.
        finishes = std::make_unique<QSignalSpy>(page.get(), FinishSignal());
        starts = std::make_unique<QSignalSpy>(&Manager(), SIGNAL(CalcResHorStart()));
    }

    void TearDown() override
    {
        // The page goes before the references are cleared: its chart shows curves that belong to
        // the manager's filters and does not own them.
        page.reset();
        ResetManager();
    }

    // The two pages have finish signals with different arguments, so each page type needs its own
    // specialization. There is no general definition, and a further page type without one would
    // not link.
    static const char *FinishSignal();

    QLineEdit *Edit(const char *name) const { return Child<QLineEdit>(page.get(), name); }
    QPushButton *Button(const char *name) const { return Child<QPushButton>(page.get(), name); }
    QTableWidget *Table() const { return Child<QTableWidget>(page.get(), "tableWidget"); }
    // Sends the table's signal without a mouse event. A row beyond the table gives an invalid
    // index, which lets a test try a click that hits no reference.
    void ClickRow(int row) const { emit Table()->clicked(Table()->model()->index(row, 0)); }

    // Runs the action and waits for the finish notice of the calculation it starts.
    void Calculated(const std::function<void()> &action)
    {
        // Counted before the action runs, so a finish notice that arrives during the action is not
        // missed.
        const int before = finishes->count();
        action();
        ASSERT_TRUE(WaitUntil([&]() { return finishes->count() > before; }));
    }

    std::unique_ptr<Page> page;
    std::unique_ptr<QSignalSpy> finishes;
    std::unique_ptr<QSignalSpy> starts;
};

template <> const char *PageTest<TbxAFFIRDlg>::FinishSignal() { return SIGNAL(CalcVerFinish()); }
template <> const char *PageTest<TbxAFIIRDlg>::FinishSignal() { return SIGNAL(CalcHorFinish(bool)); }

using FIRPage = PageTest<TbxAFFIRDlg>;
using IIRPage = PageTest<TbxAFIIRDlg>;

std::array<int, 5> Taps() { return Manager().GetFIRFilter()->taps; }

// The curve a filter of these parameters and band draws.
std::vector<TbxChartCurve::KeyPoint> ExpectedIIRCurve(const int *params, bool wide)
{
    // Runs the library's calculation and passes the result through a filter of its own. The floor
    // and the x scale are then those of UpdateCurve and need not be repeated here.
    af_calib_config config{0};
    af_calib_params values{};
    std::copy(params, params + AF_PARAM_COUNT, values.param);
    std::vector<double> response(AF_RESPONSE_POINTS);
    int shift = 0;
    EXPECT_EQ(AF_calibration(&config, &values, response.data(), &shift), 0);
    TbxAFIIRFilter filter;
    std::copy(response.begin(), response.end(), filter.response.begin());
    // The band sets the x scale of the points, so it must be known before UpdateCurve builds them.
    filter.SetWideBand(wide);
    filter.UpdateCurve();
    return Points(*filter.GetCurve());
}

bool SamePoints(const std::vector<TbxChartCurve::KeyPoint> &a, const std::vector<TbxChartCurve::KeyPoint> &b)
{
    // With both ends given, curves of different length are unequal. The values are compared
    // exactly, which works because both sides come from the same calculation.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto &p, const auto &q) { return p.x == q.x && p.y == q.y; });
}

TEST_F(FIRPage, StartsWithTheDefaultBandAndNoCurve)
{
    EXPECT_EQ(Edit("edFreqLow")->text(), QStringLiteral("0.1"));
    EXPECT_EQ(Edit("edFreqHigh")->text(), QStringLiteral("1.0"));
    for (const char *name : {"edH0", "edH1", "edH2", "edH3", "edH4"})
        EXPECT_EQ(Edit(name)->text(), QStringLiteral("0")) << name;
    const auto *channel = Child<QComboBox>(page.get(), "cbFIRchn");
    ASSERT_EQ(channel->count(), 2);
    EXPECT_EQ(channel->itemText(0), QStringLiteral("FIR0"));
    EXPECT_EQ(channel->itemText(1), QStringLiteral("FIR1"));
    EXPECT_EQ(channel->currentIndex(), 0);
    EXPECT_EQ(page->GetChart()->Title(), QStringLiteral("Auto Focus Vertical FIR Sharpness Filter"));
    EXPECT_EQ(Manager().GetFIRFilter()->GetCurve()->GetKeyPtNum(), 0);
    EXPECT_EQ(page->GetSelected(), -1);
    // Opening a page must not start a calculation; the curve stays empty until the user generates
    // or edits.
    EXPECT_EQ(starts->count(), 0);
}

TEST_F(FIRPage, BandEdgesSnapToTheGridWithoutCalculating)
{
    // An edge is cut down to a tenth and stored 0.005 above it: 0.37 becomes 0.305 and shows as
    // 0.3. The limits 0.1 and 1.0 are stored as they are. The added 0.005 does not change the
    // table index: 3.05 + 0.5 is still cut to 3.
    const struct {
        const char *typed;
        float stored;
        const char *shown;
    } cases[] = {{"0.37", 0.305f, "0.3"}, {"0.96", 0.905f, "0.9"}, {"1", 1.0f, "1.0"},
                 {"0.05", 0.1f, "0.1"},   {"-2", 0.1f, "0.1"},    {"1e30", 1.0f, "1.0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EditAndLeave(Edit("edFreqLow"), QLatin1String(c.typed));
        EXPECT_FLOAT_EQ(page->GetLow(), c.stored);
        EXPECT_EQ(Edit("edFreqLow")->text(), QLatin1String(c.shown));
        // Both edges take the same text, so they end up equal. That is accepted while typing and
        // refused by the generate button.
        EditAndLeave(Edit("edFreqHigh"), QLatin1String(c.typed));
        EXPECT_FLOAT_EQ(page->GetHigh(), c.stored);
        EXPECT_EQ(Edit("edFreqHigh")->text(), QLatin1String(c.shown));
    }
    EXPECT_EQ(starts->count(), 0);

    // A text that is no number keeps the edge, with the field's name.
    EditAndLeave(Edit("edFreqLow"), QStringLiteral("0.37"));
    // The value 1e39 is a number but exceeds the largest float, about 3.4e38, so it is refused,
    // while 1e30 above is merely clamped to 1.0.
    for (const char *typed : {"abc", "nan", "1e39", ""}) {
        SCOPED_TRACE(typed);
        DialogScript script;
        script.Box(QStringLiteral("Low: \"%1\" is not a finite number.").arg(QLatin1String(typed)), QMessageBox::Ok);
        EditAndLeave(Edit("edFreqLow"), QLatin1String(typed));
        EXPECT_TRUE(script.Done());
        EXPECT_FLOAT_EQ(page->GetLow(), 0.305f);
        // The field must show the stored edge again, not the refused text; otherwise the user
        // would generate from a band other than the one displayed.
        EXPECT_EQ(Edit("edFreqLow")->text(), QStringLiteral("0.3"));
    }
}

TEST_F(FIRPage, GenerateTakesTheTapsOfTheBandAndDrawsTheResponse)
{
    // The default band 0.1 to 1.0 has L = 1 and H = 10. The group before L holds 10 entries and H
    // - L - 1 is 8, so this is entry 18 of the FIR table.
    Calculated([&]() { Button("btnGen")->click(); });
    EXPECT_EQ(Taps(), (std::array<int, 5>{11, 23, -23, -23, 11}));
    EXPECT_EQ(Edit("edH1")->text(), QStringLiteral("23"));
    EXPECT_EQ(Edit("edH3")->text(), QStringLiteral("-23"));
    const std::vector<TbxChartCurve::KeyPoint> drawn = Points(*Manager().GetFIRFilter()->GetCurve());
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), [](const auto &p) { return p.y >= -25.0f && p.x < 1.0f; }));
    // The response is measured against its own peak, so its highest point lies at 0 dB.
    EXPECT_NEAR(std::max_element(drawn.begin(), drawn.end(), [](auto &p, auto &q) { return p.y < q.y; })->y, 0.0f,
                1e-5f);

    EditAndLeave(Edit("edFreqLow"), QStringLiteral("0.4"));
    EditAndLeave(Edit("edFreqHigh"), QStringLiteral("0.5"));
    // L = 4 and H = 5: the groups before L hold 10 + 9 + 8 + 7 = 34 entries and H - L - 1 is 0,
    // which gives entry 34.
    Calculated([&]() { Button("btnGen")->click(); });
    EXPECT_EQ(Taps(), (std::array<int, 5>{16, 0, -31, 0, 16}));

    // Equal edges are refused.
    EditAndLeave(Edit("edFreqLow"), QStringLiteral("0.5"));
    // Taken after the two runs above, so the check at the end shows that the refused click started
    // nothing.
    const int started = starts->count();
    DialogScript script;
    script.Box(QStringLiteral("The high frequency value must be greater than the low frequency."), QMessageBox::Ok);
    Button("btnGen")->click();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Taps(), (std::array<int, 5>{16, 0, -31, 0, 16}));
    EXPECT_EQ(starts->count(), started);
}

TEST_F(FIRPage, TypedTapsAreClampedAndEachEditCalculates)
{
    // A tap is limited to -32 to 31. The last case types the value already stored, to show that an
    // edit is not skipped for being unchanged.
    const struct {
        const char *edit;
        const char *typed;
        const char *shown;
    } cases[] = {{"edH2", "100", "31"}, {"edH0", "-40", "-32"}, {"edH0", "-32", "-32"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Calculated([&]() { EditAndLeave(Edit(c.edit), QLatin1String(c.typed)); });
        EXPECT_EQ(Edit(c.edit)->text(), QLatin1String(c.shown));
    }
    EXPECT_EQ(starts->count(), 3) << "even an unchanged value calculates";

    // A text that is no whole number keeps the tap and calculates nothing.
    for (const char *typed : {"q", "1.5", "99999999999"}) {
        // The text 99999999999 is all digits but does not fit a 32-bit int. It is refused like the
        // others, not clamped to 31.
        SCOPED_TRACE(typed);
        DialogScript script;
        script.Box(QStringLiteral("H2: \"%1\" is not a whole number").arg(QLatin1String(typed)), QMessageBox::Ok);
        EditAndLeave(Edit("edH2"), QLatin1String(typed));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(Edit("edH2")->text(), QStringLiteral("31"));
        EXPECT_EQ(Taps()[2], 31);
    }
    EXPECT_EQ(starts->count(), 3);
}

TEST_F(FIRPage, AFailedCalculationKeepsThePreviousCurve)
{
    Calculated([&]() { Button("btnGen")->click(); });
    const std::vector<TbxChartCurve::KeyPoint> before = Points(*Manager().GetFIRFilter()->GetCurve());
    // The FIR page's finish notice has no argument, so whether the calculation succeeded can be
    // read from the manager's signal alone.
    QSignalSpy results(&Manager(), SIGNAL(CalcResVerFinish(bool)));
    Calculated([&]() {
        // The five edits start five calculations. The last one has five zero taps and fails; the
        // earlier ones are overtaken and report nothing.
        for (const char *name : {"edH0", "edH1", "edH2", "edH3", "edH4"})
            EditAndLeave(Edit(name), QStringLiteral("0"));
    });
    ASSERT_EQ(results.count(), 1) << "only the newest calculation reports";
    EXPECT_FALSE(results.at(0).at(0).toBool());
    // A failed run leaves the response as it was, so the curve is still the one of the generated
    // taps although the fields now show zeros.
    EXPECT_TRUE(SamePoints(Points(*Manager().GetFIRFilter()->GetCurve()), before));
}

TEST_F(FIRPage, SixReferencesAreKeptListedAndSelected)
{
    Calculated([&]() { Button("btnGen")->click(); });
    // Six is MAX_REFERENCES, so the list is full afterwards. The entries may be equal: adding does
    // not look for duplicates.
    for (int i = 0; i < 6; ++i)
        Button("btnAddRef")->click();
    EXPECT_EQ(Manager().GetFIRRefCount(), 6);
    QTableWidget *table = Table();
    ASSERT_EQ(table->rowCount(), 6);
    EXPECT_EQ(table->verticalHeaderItem(5)->text(), QStringLiteral("6"));
    // The columns follow the tap order, so column 2 shows tap 2 of the generated 11, 23, -23, -23,
    // 11.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("-23"));
    EXPECT_EQ(table->item(0, 2)->textAlignment(), int(Qt::AlignCenter));
    {
        DialogScript script;
        script.Box(QStringLiteral("You can add 6 reference set at most. If you want to add new reference set, please "
                                  "clear the reference list first."),
                   QMessageBox::Ok);
        Button("btnAddRef")->click();
        EXPECT_TRUE(script.Done());
    }
    // The refusal must come before anything is added, or the list of the manager and the rows of
    // the table would no longer match.
    EXPECT_EQ(Manager().GetFIRRefCount(), 6);
    EXPECT_EQ(table->rowCount(), 6);
    EXPECT_EQ(page->GetSelected(), -1) << "adding selects nothing";

    Button("btnClearRef")->click();
    EXPECT_EQ(Manager().GetFIRRefCount(), 0);
    EXPECT_EQ(table->rowCount(), 0);
    for (int i = 0; i < 3; ++i)
        Button("btnAddRef")->click();
    ClickRow(2);
    EXPECT_EQ(page->GetSelected(), 2);
    EXPECT_EQ(Manager().GetFIRRef(0)->GetCurve()->color, GREY);
    EXPECT_EQ(Manager().GetFIRRef(1)->GetCurve()->color, GREY);
    EXPECT_EQ(Manager().GetFIRRef(2)->GetCurve()->color, BLUE);
    // Selecting another row has to turn the former one grey as well, so that one blue curve at
    // most is on the chart.
    ClickRow(0);
    EXPECT_EQ(page->GetSelected(), 0);
    EXPECT_EQ(Manager().GetFIRRef(0)->GetCurve()->color, BLUE);
    EXPECT_EQ(Manager().GetFIRRef(2)->GetCurve()->color, GREY);
    EXPECT_EQ(Manager().GetFIRFilter()->GetCurve()->color, QColor(192, 0, 0)) << "the current curve keeps its look";

    Button("btnClearRef")->click();
    // A selection kept after clearing would point at a reference that no longer exists, and the
    // apply button would not refuse.
    EXPECT_EQ(page->GetSelected(), -1);
}

TEST_F(FIRPage, ApplyNeedsASelectionAndTheLink)
{
    Calculated([&]() { Button("btnGen")->click(); });
    DialogScript script;
    // This fixture opens no link, so both reasons to refuse hold at first. The box about the
    // selection shows that it is checked before the link.
    script.Box(QStringLiteral("Please Select the table item before Apply to board."), QMessageBox::Ok);
    Button("btnApplyToBoard")->click();
    Button("btnAddRef")->click();
    ClickRow(0);
    script.Box(QStringLiteral("Communication is not ready."), QMessageBox::Ok);
    Button("btnApplyToBoard")->click();
    EXPECT_TRUE(script.Done());
}

TEST_F(FIRPage, LockingLeavesTheChartAndTableEnabled)
{
    // Called directly to look at the locked state by itself, without a calculation that would
    // unlock the page again.
    page->EnableControls(false);
    for (const char *name : {"edFreqLow", "edFreqHigh", "edH0", "edH4"})
        EXPECT_FALSE(Edit(name)->isEnabled()) << name;
    for (const char *name : {"btnGen", "btnAddRef", "btnClearRef", "btnApplyToBoard"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_FALSE(Child<QComboBox>(page.get(), "cbFIRchn")->isEnabled());
    // The table and the chart stay usable while the page is locked, so references can still be
    // looked at.
    EXPECT_TRUE(Table()->isEnabled());
    EXPECT_TRUE(page->GetChart()->isEnabled());
    page->EnableControls(true);
    EXPECT_TRUE(Button("btnGen")->isEnabled());
}

TEST_F(IIRPage, StartsNarrowWithTheFullNarrowBand)
{
    EXPECT_EQ(Edit("edFreqLow")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(Edit("edFreqHigh")->text(), QStringLiteral("0.25"));
    EXPECT_EQ(Edit("edBand")->text(), QStringLiteral("Narrow"));
    EXPECT_FALSE(Edit("edBand")->isEnabled());
    EXPECT_FALSE(Edit("edIIRShift")->isEnabled());
    EXPECT_EQ(Edit("edIIRShift")->text(), QStringLiteral("0"));
    EXPECT_EQ(Edit("edDs")->text(), QStringLiteral("1"));
    EXPECT_EQ(Edit("edG3")->text(), QStringLiteral("0"));
    // The scaled lower edge is a little above 0, and the upper edge 0.25 would scale to 1.0 but is
    // held at 0.92. The small 0.00005 on top keeps the values clear of a grid line.
    EXPECT_NEAR(page->GetNormLow(), 0.00005f, 1e-7f);
    EXPECT_NEAR(page->GetNormHigh(), 0.92005f, 1e-6f);
    EXPECT_FALSE(Manager().GetIIRFilter()->IsWideBand());
    const auto *channel = Child<QComboBox>(page.get(), "cbIIRchn");
    ASSERT_EQ(channel->count(), 2);
    EXPECT_EQ(channel->itemText(1), QStringLiteral("IIR1"));
    EXPECT_EQ(Table()->columnCount(), 16);
    EXPECT_EQ(Table()->horizontalHeaderItem(15)->text(), QStringLiteral("IIRShift"));
    EXPECT_EQ(page->GetChart()->Title(), QStringLiteral("Auto Focus Horizontal IIR Sharpness Filter"));
    EXPECT_EQ(starts->count(), 0);
}

TEST_F(IIRPage, TheLowerEdgeChoosesTheBandAndTheTableScale)
{
    // The expected scaled edges follow from the entry plus 0.00005, times 4 in the narrow and 2 in
    // the wide band, plus 0.00005: 0.03 gives 0.03005 * 4 + 0.00005 = 0.12025, and 0.04 gives
    // 0.04005 * 2 + 0.00005 = 0.08015. Entries moved to a limit, such as 0.005 raised to 0.01, go
    // without the first addition. Scaled values are held at 0.88 for the lower and 0.92 for the
    // upper edge, before the last addition.
    const struct {
        const char *low, *high, *shownLow, *shownHigh, *band;
        float normLow, normHigh;
    } cases[] = {
        {"0.03", "0.3", "0.03", "0.25", "Narrow", 0.12025f, 0.92005f},
        {"0.04", "0.5", "0.04", "0.50", "Wide", 0.08015f, 0.92005f},
        {"-1", "0.2", "0.00", "0.20", "Narrow", 0.00005f, 0.80025f},
        {"0.02", "0.005", "0.02", "0.01", "Narrow", 0.08025f, 0.04005f},
        {"0.1", "0.005", "0.10", "0.05", "Wide", 0.20015f, 0.10005f},
        {"0.44", "0.5", "0.44", "0.50", "Wide", 0.88005f, 0.92005f},
        {"0.43", "0.45", "0.43", "0.45", "Wide", 0.86015f, 0.90015f},
        {"0.6", "0.5", "0.50", "0.50", "Wide", 0.88005f, 0.92005f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.low);
        // The lower edge goes first because it chooses the band, and the band sets the limits of
        // the upper edge: 0.01 to 0.25 in the narrow one, 0.05 to 0.50 in the wide one.
        EditAndLeave(Edit("edFreqLow"), QLatin1String(c.low));
        EditAndLeave(Edit("edFreqHigh"), QLatin1String(c.high));
        EXPECT_EQ(Edit("edFreqLow")->text(), QLatin1String(c.shownLow));
        EXPECT_EQ(Edit("edFreqHigh")->text(), QLatin1String(c.shownHigh));
        EXPECT_EQ(Edit("edBand")->text(), QLatin1String(c.band));
        EXPECT_EQ(Manager().GetIIRFilter()->IsWideBand(), c.band[0] == 'W');
        EXPECT_NEAR(page->GetNormLow(), c.normLow, 1e-6f);
        EXPECT_NEAR(page->GetNormHigh(), c.normHigh, 1e-6f);
    }
    EXPECT_EQ(starts->count(), 0);

    // 0.50 to 0.50 is no band.
    DialogScript script;
    script.Box(QStringLiteral("The high frequency value must be greater than the low frequency."), QMessageBox::Ok);
    // The page still holds 0.50 and 0.50 from the last case. Their scaled edges, 0.88005 and
    // 0.92005, differ, so the refusal must compare the edges as entered.
    Button("btnGen")->click();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(starts->count(), 0);
}

TEST_F(IIRPage, GenerateLooksUpTheEntryOfTheScaledBand)
{
    const struct {
        const char *low, *high;
        float entryLow, entryHigh;
    } cases[] = {{"0.03", "0.3", 0.12f, 0.92f}, {"0.04", "0.5", 0.08f, 0.92f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.low);
        EditAndLeave(Edit("edFreqLow"), QLatin1String(c.low));
        EditAndLeave(Edit("edFreqHigh"), QLatin1String(c.high));
        Calculated([&]() { Button("btnGen")->click(); });
        // For 0.12 to 0.92, L = 12 and H = 92. The groups before L hold 100 + 99 + ... + 89 = 1134
        // entries and H - L - 1 is 79, so the entry is 1213. The second case, with L = 8, gives
        // 772 + 83 = 855.
        const TbxAFIIRTableEntry *entry = FindIIRTableEntry(c.entryLow, c.entryHigh);
        ASSERT_NE(entry, nullptr);
        EXPECT_NEAR(entry->low, c.entryLow, 1e-6);
        EXPECT_NEAR(entry->high, c.entryHigh, 1e-6);
        // The comparison stops at 14 because the table holds no more parameters; the filter's last
        // two do not come from it.
        EXPECT_TRUE(std::equal(entry->params, entry->params + 14, Manager().GetIIRFilter()->GetParams()));
        EXPECT_EQ(Edit("edG0")->text(), QString::number(entry->params[0]));
        EXPECT_EQ(Edit("edEn3")->text(), QString::number(entry->params[13]));
        EXPECT_TRUE(finishes->last().at(0).toBool());
        // The shift is a result of the calculation, not of the table, so the field can be checked
        // after the finish notice and not before.
        EXPECT_EQ(Edit("edIIRShift")->text(), QString::number(Manager().GetIIRFilter()->GetIIRShift()));
    }
}

TEST_F(IIRPage, TypedParametersAreClampedAndCalculated)
{
    // The limits depend on the field: 0 to 255 for G0, -512 to 511 for the other gains, 0 to 15
    // for a shift and 0 or 1 for an enable. So -3 stays in G6, where G0 would make it 0.
    const struct {
        const char *edit;
        const char *typed;
        const char *shown;
    } cases[] = {{"edG0", "300", "255"}, {"edG3", "-600", "-512"}, {"edShift1", "20", "15"},
                 {"edEn2", "7", "1"},    {"edG6", "-3", "-3"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edit);
        Calculated([&]() { EditAndLeave(Edit(c.edit), QLatin1String(c.typed)); });
        EXPECT_EQ(Edit(c.edit)->text(), QLatin1String(c.shown));
    }
    EXPECT_EQ(starts->count(), 5);

    // A text that is no whole number keeps the parameter and calculates nothing.
    const std::pair<const char *, const char *> refused[] = {
        {"edG6", "G6: \"x\" is not a whole number"}, {"edDs", "DS: \"nan\" is not a whole number"}};
    for (const auto &[edit, message] : refused) {
        SCOPED_TRACE(edit);
        const QString before = Edit(edit)->text();
        DialogScript script;
        script.Box(QLatin1String(message), QMessageBox::Ok);
        // Takes the typed text out of the expected message, from between its first two quotation
        // marks: x for G6 and nan for DS.
        EditAndLeave(Edit(edit), QString::fromUtf8(message).section(QLatin1Char('"'), 1, 1));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(Edit(edit)->text(), before);
    }
    EXPECT_EQ(Manager().GetIIRFilter()->GetParam(6), -3);
    EXPECT_EQ(starts->count(), 5);
}

TEST_F(IIRPage, DsEntrySetsTheBandOfTheNextCurve)
{
    EditAndLeave(Edit("edFreqLow"), QStringLiteral("0.04"));
    EditAndLeave(Edit("edFreqHigh"), QStringLiteral("0.3"));
    Calculated([&]() { Button("btnGen")->click(); });
    // DS is 1 for the narrow band and 0 for the wide one. The lower edge 0.04 has made the band
    // wide.
    EXPECT_EQ(Edit("edDs")->text(), QStringLiteral("0"));
    auto lastX = [&]() {
        const std::vector<TbxChartCurve::KeyPoint> points = Points(*Manager().GetIIRFilter()->GetCurve());
        // An empty curve gives -1, which fails the checks that expect points beyond 0.25.
        return points.empty() ? -1.0f : points.back().x;
    };
    EXPECT_GT(lastX(), 0.25f);

    // The entry 5 is clamped to 1. The parameters stay the same, so what changes is the x scale:
    // the curve now ends below 0.25 instead of 0.5.
    Calculated([&]() { EditAndLeave(Edit("edDs"), QStringLiteral("5")); });
    EXPECT_EQ(Edit("edDs")->text(), QStringLiteral("1"));
    EXPECT_FALSE(Manager().GetIIRFilter()->IsWideBand());
    EXPECT_LE(lastX(), 0.25f);
    EXPECT_EQ(Edit("edBand")->text(), QStringLiteral("Wide")) << "the band field stays";

    Calculated([&]() { EditAndLeave(Edit("edDs"), QStringLiteral("0")); });
    EXPECT_EQ(Edit("edDs")->text(), QStringLiteral("0"));
    EXPECT_GT(lastX(), 0.25f);
}

TEST_F(IIRPage, ABurstOfEditsEndsOnTheNewestCurve)
{
    EditAndLeave(Edit("edFreqLow"), QStringLiteral("0.05"));
    EditAndLeave(Edit("edFreqHigh"), QStringLiteral("0.4"));
    Calculated([&]() { Button("btnGen")->click(); });
    const int g1 = Manager().GetIIRFilter()->GetParam(1);
    const int before = finishes->count();
    for (int step = 1; step <= 4; ++step)
        EditAndLeave(Edit("edG1"), QString::number(g1 - 10 * step));
    // One finish notice is enough to wait for: the overtaken runs do not report, so the first
    // notice belongs to the last edit, g1 - 40.
    ASSERT_TRUE(WaitUntil([&]() { return finishes->count() > before; }));
    EXPECT_EQ(Manager().GetIIRFilter()->GetParam(1), g1 - 40);
    // Compared over the whole curve, since a response left from an earlier step would differ in
    // its values but not in its range. The band is wide because the lower edge is 0.05.
    EXPECT_TRUE(SamePoints(Points(*Manager().GetIIRFilter()->GetCurve()),
                           ExpectedIIRCurve(Manager().GetIIRFilter()->GetParams(), true)));
}

TEST_F(IIRPage, AReferenceKeepsItsShiftAndTheSelectedOneIsDrawnBlue)
{
    EditAndLeave(Edit("edFreqLow"), QStringLiteral("0.01"));
    EditAndLeave(Edit("edFreqHigh"), QStringLiteral("0.1"));
    Calculated([&]() { Button("btnGen")->click(); });
    const int shift = Manager().GetIIRFilter()->GetIIRShift();
    Button("btnAddRef")->click();
    QTableWidget *table = Table();
    ASSERT_EQ(table->rowCount(), 1);
    // Column 0 is the DS value, 1 for narrow. The parameters follow from column 1 and the shift
    // comes last, in column 15.
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(table->item(0, 1)->text(), QString::number(Manager().GetIIRFilter()->GetParam(0)));
    EXPECT_EQ(table->item(0, 15)->text(), QString::number(shift));
    EXPECT_EQ(table->item(0, 1)->textAlignment(), int(Qt::AlignCenter));
    // The shift column lies outside the range of centred cells.
    EXPECT_NE(table->item(0, 15)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(Manager().GetIIRRef(0)->GetIIRShift(), shift);

    // Generates a second, wide band so that the current filter changes; the first reference and
    // its row must not follow it.
    EditAndLeave(Edit("edFreqLow"), QStringLiteral("0.2"));
    EditAndLeave(Edit("edFreqHigh"), QStringLiteral("0.45"));
    Calculated([&]() { Button("btnGen")->click(); });
    Button("btnAddRef")->click();
    EXPECT_EQ(table->item(0, 15)->text(), QString::number(shift));
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("0"));
    EXPECT_EQ(table->item(1, 15)->text(), QString::number(Manager().GetIIRFilter()->GetIIRShift()));

    ClickRow(1);
    EXPECT_EQ(page->GetSelected(), 1);
    EXPECT_EQ(Manager().GetIIRRef(0)->GetCurve()->color, GREY);
    EXPECT_EQ(Manager().GetIIRRef(1)->GetCurve()->color, BLUE);
    // The table has two rows, so this click has no valid row. It must leave the selection alone
    // instead of clearing it or selecting beyond the list.
    ClickRow(7);
    EXPECT_EQ(page->GetSelected(), 1) << "no such reference";
    // Two references exist already, so four more fill the list to six and the next click is
    // refused.
    for (int i = 0; i < 4; ++i)
        Button("btnAddRef")->click();
    DialogScript script;
    script.Box(QStringLiteral("You can add 6 reference set at most."), QMessageBox::Ok);
    Button("btnAddRef")->click();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(table->rowCount(), 6);
    Button("btnClearRef")->click();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(Manager().GetIIRRefCount(), 0);
    EXPECT_EQ(page->GetSelected(), -1);
    // After clearing, the apply button must ask for a selection again, although a row had been
    // selected before.
    script.Box(QStringLiteral("Please Select the table item before Apply to board."), QMessageBox::Ok);
    Button("btnApplyToBoard")->click();
    EXPECT_TRUE(script.Done());
}

TEST_F(IIRPage, LockingLeavesDsTheChartAndTableAsTheyAre)
{
    page->EnableControls(false);
    for (const char *name : {"edFreqLow", "edFreqHigh", "edG0", "edG6", "edShift3", "edEn1"})
        EXPECT_FALSE(Edit(name)->isEnabled()) << name;
    for (const char *name : {"btnGen", "btnAddRef", "btnClearRef", "btnApplyToBoard"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_FALSE(Child<QComboBox>(page.get(), "cbIIRchn")->isEnabled());
    // DS is not among the locked controls, so it stays enabled while the others are off.
    EXPECT_TRUE(Edit("edDs")->isEnabled());
    EXPECT_TRUE(Table()->isEnabled());
    page->EnableControls(true);
    EXPECT_TRUE(Edit("edG0")->isEnabled());
}

// The applies of both pages through the emulated board, on both platforms.
class AFPageApply : public AFBoardTest
{
protected:
    template <class Page> void Wait(Page &page, const char *finish, const std::function<void()> &action)
    {
        // A new spy starts at 0, so any notice it has seen was caused by this action.
        QSignalSpy spy(&page, finish);
        action();
        ASSERT_TRUE(WaitUntil([&]() { return spy.count() > 0; }));
    }

    static void ClickFirstRow(QWidget &page)
    {
        QTableWidget *table = Child<QTableWidget>(&page, "tableWidget");
        // Index 0 is the one reference the page has at that point. The signal is sent directly, so
        // the page need not be shown.
        emit table->clicked(table->model()->index(0, 0));
    }
};

TEST_F(AFPageApply, TheSelectedReferenceIsWrittenUnderThePlatformsNames)
{
    for (int platform : {0, 1}) {
        SCOPED_TRACE(platform);
        // The references of the former pass must go first, as this pass reads its snapshot at
        // index 0. The former pages, local to the loop body, are already destroyed by then.
        ResetManager();
        Load(platform);
        TbxAFIIRDlg iir;
        iir.InitDialog();
        // The lower edge 0.01 selects the narrow band, which is why the board item is expected to
        // be 1 below.
        EditAndLeave(Child<QLineEdit>(&iir, "edFreqLow"), QStringLiteral("0.01"));
        EditAndLeave(Child<QLineEdit>(&iir, "edFreqHigh"), QStringLiteral("0.2"));
        Wait(iir, SIGNAL(CalcHorFinish(bool)), [&]() { Child<QPushButton>(&iir, "btnGen")->click(); });
        Child<QPushButton>(&iir, "btnAddRef")->click();
        ClickFirstRow(iir);
        // The link to the board is open since SetUp; forgetting its packets here leaves the
        // apply's read and write as the commands to be checked.
        link.board.ClearPackets();
        {
            DialogScript script;
            script.Box(QStringLiteral("Successfully applied AFIIR parameters to the board"), QMessageBox::Ok);
            Child<QPushButton>(&iir, "btnApplyToBoard")->click();
            ASSERT_TRUE(WaitUntil([&]() { return script.Done(); })) << script.BoxTexts().join('|').toStdString();
        }
        EXPECT_EQ(Commands(), (QList<quint32>{10, 11}));
        TbxRegGroup *group = Group("ISP_AF_H0_PARAM_S");
        // Refers to the manager's own snapshot, so it must not be used once the references are
        // cleared.
        const TbxAFIIRFilter &snapshot = *Manager().GetIIRRef(0);
        EXPECT_EQ(group->QueryItem(TbxAFManager::ItemName(TbxAFManager::NARROW_BAND, platform))->GetValue(0), 1);
        // Compared with the snapshot, because an apply writes the selected reference and not the
        // fields of the page.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(group->QueryItem(TbxAFManager::ItemName(TbxAFManager::IIR_GAIN, platform))->GetValue(i),
                      snapshot.GetParam(i));
        EXPECT_EQ(group->QueryItem(TbxAFManager::ItemName(TbxAFManager::IIR_SHIFT, platform))->GetValue(0),
                  snapshot.GetIIRShift());
        EXPECT_EQ(link.board.Register(1, 0xA000, int(group->GetByteSize())), Image(*group));

        TbxAFFIRDlg fir;
        fir.InitDialog();
        Wait(fir, SIGNAL(CalcVerFinish()), [&]() { Child<QPushButton>(&fir, "btnGen")->click(); });
        Child<QPushButton>(&fir, "btnAddRef")->click();
        ClickFirstRow(fir);
        {
            DialogScript script;
            script.Box(QStringLiteral("Successfully applied AFIIR parameters to the board"), QMessageBox::Ok);
            Child<QPushButton>(&fir, "btnApplyToBoard")->click();
            ASSERT_TRUE(WaitUntil([&]() { return script.Done(); })) << script.BoxTexts().join('|').toStdString();
        }
        TbxRegGroup *vertical = Group("ISP_AF_V0_PARAM_S");
        // The new FIR page starts with the band 0.1 to 1.0, whose second tap is 23.
        EXPECT_EQ(vertical->QueryItem(TbxAFManager::ItemName(TbxAFManager::FIR_TAPS, platform))->GetValue(1), 23);
        // The FIR group has its own address, so this also shows that the vertical apply did not
        // write to the horizontal group.
        EXPECT_EQ(link.board.Register(1, 0xA100, int(vertical->GetByteSize())), Image(*vertical));
    }
}

} // namespace
