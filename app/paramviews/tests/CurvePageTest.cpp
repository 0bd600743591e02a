/*
 * Drives the tab container TbxCurveBase and the tab factory TbxParamViewTable with register pages
 * built from small parameter tables. Most tests load a page, hand the container a lambda that
 * makes the special views, call SetRegPage, and then read back tab titles, widgets and scroll
 * positions. ProbeView stands in for a real view where a test has to see which calls arrive or has
 * to force a refusal. Widget positions count the common parameter tab when it is shown, whereas
 * GetTabIndex counts the special views alone, so the two numbers often differ by one.
 */
#include "ParamViewFixture.h"

#include "curves/TbxCurveBase.h"
#include "curves/TbxSpecialView.h"
#include "regview/TbxRegPageView.h"
#include "paramviews/TbxDRCLocalMixingView.h"
#include "paramviews/TbxParamViewTable.h"

#include "widgets/QTableCtrlEx.h"

#include <QPointer>

using namespace special_fixture;

namespace {

// A view that records what the container does with it.
class ProbeView : public TbxSpecialView
{
public:
    // With overrides set to false, SetRegPage goes to the base class: accepts then has no
    // influence and boundTo stays null.
    explicit ProbeView(bool accepts = true, bool overrides = true)
        : m_accepts(accepts)
        , m_overrides(overrides)
    {
    }

    bool SetRegPage(TbxRegPage *page) override
    {
        if (!m_overrides)
            return TbxSpecialView::SetRegPage(page);
        boundTo = page;
        return m_accepts;
    }
    void SetTabIndex(int index) override { m_tabIndex = index; }
    void InitConnections() override { connected = true; }
    void ScrollTo(int horizontal, int vertical) override { scrolled = {horizontal, vertical}; }

    TbxRegPage *boundTo = nullptr;
    bool connected = false;
    // The start value (-1, -1) lets a test tell that ScrollTo was not called from a call with real
    // coordinates.
    std::pair<int, int> scrolled{-1, -1};

private:
    bool m_accepts;
    bool m_overrides;
};

class CurvePageTest : public SpecialTable
{
protected:
    // A page of module with parameters, on chip.
    TbxRegPage *LoadPage(const QString &module, const Params &params, const QString &chip = QStringLiteral("KV530"))
    {
        // The page is named "Curves" whatever the module, so the lookup at the end does not depend
        // on the module under test.
        FixtureTable table = Structures(chip);
        table.Page({QStringLiteral("Curves"), module, {QStringLiteral("CURVES_S")}, params});
        Load(table);
        return Page(QStringLiteral("Curves"));
    }

    // Reads the titles from the tab control itself, in display order, and not from the factory
    // result, so a view that was made but not placed does not appear.
    static QStringList Titles(const TbxCurveBase &base)
    {
        QStringList titles;
        for (int i = 0; i < base.GetTabControl()->count(); ++i)
            titles << base.GetTabControl()->tabText(i);
        return titles;
    }
};

} // namespace

// Checks the factory from two sides: TabNames gets the chip as an argument, while Create gets just
// the page. Both have to agree on names and order for each row.
TEST_F(CurvePageTest, FactoryTabsFollowModuleChipAndPaletteSwitch)
{
    // Names are case-sensitive: "kv530" loses the fourth DRC tab that "KV530" has, and "bnr"
    // yields nothing where "BNR" yields a curve. CP does ignore case between "TRUE" and "true",
    // but "1" does not switch the palette on. A null cp leaves the parameter out of the page.
    const struct {
        const char *module;
        const char *chip;
        const char *cp;
        QStringList tabs;
    } cases[] = {
        {"DRC", "KV530", nullptr, {"Tone Mapping", "User-defined TM", "Correction LUT", "Local Mixing"}},
        {"DRC", "CHIP14", nullptr, {"Tone Mapping", "User-defined TM", "Correction LUT", "Local Mixing"}},
        {"DRC", "KV520", nullptr, {"Tone Mapping", "User-defined TM", "Correction LUT", "Cubic TM"}},
        {"DRC", "CHIP2", nullptr, {"Tone Mapping", "User-defined TM", "Correction LUT", "Cubic TM"}},
        {"DRC", "CHIP6", nullptr, {"Tone Mapping", "User-defined TM", "Correction LUT"}},
        {"HDRTM", "KV530", nullptr, {"Curve"}},
        {"LDCI", "KV530", nullptr, {"Curve"}},
        {"DRC", "kv530", nullptr, {"Tone Mapping", "User-defined TM", "Correction LUT"}},
        {"BAYERSHP", "KV530", nullptr, {"Curve"}},
        {"BAYERSHP", "CHIP2", nullptr, {}},
        {"CA", "KV530", "TRUE", {"Curve", "Color Palette"}},
        {"CA", "KV530", "true", {"Curve", "Color Palette"}},
        {"CA", "KV530", "1", {"Curve"}},
        {"CA", "KV530", nullptr, {"Curve"}},
        {"3DNR", "CHIP4", nullptr, {"Curve"}},
        {"BNR", "KV530", nullptr, {"Curve"}},
        {"bnr", "KV530", nullptr, {}},
        {"Gamma", "KV530", nullptr, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.module) + " on " + c.chip);
        Params params;
        if (c.cp)
            params.emplace_back(QStringLiteral("CP"), QLatin1String(c.cp));
        TbxRegPage *page = LoadPage(QLatin1String(c.module), params, QLatin1String(c.chip));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(TbxParamViewTable::TabNames(*page, QLatin1String(c.chip)), c.tabs);
        const TbxSpecialTabs made = TbxParamViewTable::Create(*page);
        // Has to be an ASSERT: the loop below indexes c.tabs by the size of made, and a longer
        // result would read past the end.
        ASSERT_EQ(int(made.size()), c.tabs.size());
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].name, c.tabs[int(i)]);
            EXPECT_NE(made[i].view, nullptr);
        }
    }
}

TEST_F(CurvePageTest, CommonParamsTabFollowsTheParamsSwitch)
{
    // Without the parameter the tab is shown. The numbers 1 and 7 keep it, while 0 and the word
    // "no" remove it.
    const struct {
        const char *params;
        bool shown;
    } cases[] = {{nullptr, true}, {"1", true}, {"7", true}, {"0", false}, {"no", false}, {"", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.params ? c.params : "(absent)");
        Params params;
        if (c.params)
            params.emplace_back(QStringLiteral("params"), QLatin1String(c.params));
        TbxRegPage *page = LoadPage(QStringLiteral("NONE"), params);
        TbxCurveBase base(nullptr, [](const TbxRegPage &) {
            TbxSpecialTabs tabs;
            tabs.push_back({std::make_unique<ProbeView>(), QStringLiteral("Probe")});
            return tabs;
        });
        ASSERT_TRUE(base.SetRegPage(page));
        // The lambda always supplies one probe, so the container holds one widget without the
        // common tab and two with it.
        const int common = c.shown ? 1 : 0;
        ASSERT_EQ(int(base.GetTabWidgets().size()), common + 1);
        EXPECT_EQ(Titles(base), c.shown ? (QStringList{"Common Params", "Probe"}) : QStringList{"Probe"});
        if (c.shown) {
            EXPECT_EQ(qobject_cast<TbxRegPageView *>(base.GetTabWidgets().front())->GetRegPage(), page);
        }
        // ProbeView has no Q_OBJECT macro, so qobject_cast cannot identify it. The static_cast
        // relies on the special views being placed after the common tab.
        auto *probe = static_cast<ProbeView *>(base.GetTabWidgets().back());
        EXPECT_EQ(probe->GetTabIndex(), 0) << "special views count among themselves";
        EXPECT_EQ(probe->boundTo, page);
        EXPECT_TRUE(probe->connected);
        EXPECT_TRUE(base.windowFlags().testFlag(Qt::FramelessWindowHint));
    }
}

// The first view accepts, the second refuses and the third is still waiting. SetRegPage has to
// fail as a whole, keep what is already placed and delete the other two.
TEST_F(CurvePageTest, ViewRefusingThePageStopsTheTabsAndDeletesTheRest)
{
    TbxRegPage *page = LoadPage(QStringLiteral("NONE"), {});
    // A QPointer turns null when its object is destroyed, which makes deletion visible without
    // touching freed memory.
    QPointer<ProbeView> first;
    QPointer<ProbeView> refusing;
    QPointer<ProbeView> last;
    // Held by a unique_ptr so that the test can destroy the container midway and watch the placed
    // view go with it.
    auto base = std::make_unique<TbxCurveBase>(nullptr, [&](const TbxRegPage &) {
        TbxSpecialTabs tabs;
        tabs.push_back({std::make_unique<ProbeView>(true, false), QStringLiteral("Base binding")});
        tabs.push_back({std::make_unique<ProbeView>(false), QStringLiteral("Refusing")});
        tabs.push_back({std::make_unique<ProbeView>(), QStringLiteral("Never")});
        // The raw pointers are taken while the vector still owns the views. Returning it moves the
        // ownership, but the view objects stay at their addresses.
        first = static_cast<ProbeView *>(tabs[0].view.get());
        refusing = static_cast<ProbeView *>(tabs[1].view.get());
        last = static_cast<ProbeView *>(tabs[2].view.get());
        return tabs;
    });
    EXPECT_FALSE(base->SetRegPage(page));
    EXPECT_TRUE(refusing.isNull());
    EXPECT_TRUE(last.isNull());
    ASSERT_FALSE(first.isNull()) << "placed views stay until the container goes";
    EXPECT_EQ(Titles(*base), (QStringList{"Common Params", "Base binding"}));
    base.reset();
    EXPECT_TRUE(first.isNull());

    // The base binding accepts any page, none included.
    ProbeView plain(true, false);
    EXPECT_TRUE(plain.SetRegPage(nullptr));
}

TEST_F(CurvePageTest, LocateItemSwitchesTabsAndScrolls)
{
    // A container without tabs ignores locations.
    {
        TbxRegPage *hidden = LoadPage(QStringLiteral("NONE"), {{"params", "0"}});
        // With params at 0 there is no common tab, and no factory is passed in, so both LocateItem
        // calls below run against an empty container and just have to return.
        TbxCurveBase empty;
        ASSERT_TRUE(empty.SetRegPage(hidden));
        EXPECT_TRUE(empty.GetTabWidgets().empty());
        empty.LocateItem(1, 1, QStringLiteral("0,1"));
        empty.LocateItem(1, 1, QString());
    }
    TbxRegPage *page = LoadPage(QStringLiteral("NONE"), {});
    TbxCurveBase base(nullptr, [](const TbxRegPage &) {
        TbxSpecialTabs tabs;
        tabs.push_back({std::make_unique<ProbeView>(), QStringLiteral("One")});
        tabs.push_back({std::make_unique<ProbeView>(), QStringLiteral("Two")});
        return tabs;
    });
    ASSERT_TRUE(base.SetRegPage(page));
    // Widget 0 is the common tab, 1 is "One" and 2 is "Two"; the last one therefore has tab index
    // 1 among the special views.
    auto *last = static_cast<ProbeView *>(base.GetTabWidgets()[2]);
    auto *second = static_cast<ProbeView *>(base.GetTabWidgets()[1]);
    EXPECT_EQ(last->GetTabIndex(), 1);

    // The first number in the text picks the tab and is limited to the existing ones: 7 ends at
    // index 2, the last of three, and -4 below ends at 0. The 9 passed as second argument does not
    // reach the view, which is scrolled to 1000 instead.
    base.LocateItem(7, 9, QStringLiteral("7,2"));
    EXPECT_EQ(base.GetTabControl()->currentIndex(), 2);
    EXPECT_EQ(last->scrolled, std::make_pair(7, 1000));

    base.LocateItem(3, 9, QStringLiteral("-4,1"));
    EXPECT_EQ(base.GetTabControl()->currentIndex(), 0) << "a negative tab is the first";

    // Tab 0 is current from here on, so if one of the incomplete texts were accepted as tab 1, the
    // index would change and the second probe would lose its (-1, -1).
    base.LocateItem(3, 9, QStringLiteral("1"));
    EXPECT_EQ(base.GetTabControl()->currentIndex(), 0) << "one number does nothing";
    base.LocateItem(3, 9, QStringLiteral("1,,"));
    EXPECT_EQ(second->scrolled, std::make_pair(-1, -1));

    base.LocateItem(5, 9, QStringLiteral("1,x"));
    EXPECT_EQ(base.GetTabControl()->currentIndex(), 0) << "a text that is no number does nothing";
    EXPECT_EQ(second->scrolled, std::make_pair(-1, -1));

    base.LocateItem(4, 60, QString());
    EXPECT_EQ(base.GetTabControl()->currentIndex(), 0);
}

TEST_F(CurvePageTest, RealViewsGetTheirTabIndexes)
{
    // Together with the tone parameters appended below, these satisfy all four special DRC tabs of
    // KV530, so each real view can bind.
    Params params = {{"ColorCorrectionLut", "au16A"}, {"LocalMixingBright", "au16B"},
                           {"LocalMixingDark", "au16C"},    {"LocalMixingBrightX", "au16D"},
                           {"LocalMixingDarkX", "au16E"},   {"coordinate_model3", AXES},
                           {"curve_model3", LOOK},          {"coordinate_model4", AXES},
                           {"curve_model4", LOOK},          {"Curve_name2.0", "LUT"}};
    for (const auto &param : DrcToneParams())
        params.push_back(param);
    {
        TbxRegPage *page = LoadPage(QStringLiteral("DRC"), params);
        // The block ends the container's life before the next page is loaded, so no view is bound
        // to the first page by then.
        TbxCurveBase base(nullptr, [](const TbxRegPage &shown) { return TbxParamViewTable::Create(shown); });
        ASSERT_TRUE(base.SetRegPage(page));
        EXPECT_EQ(Titles(base), (QStringList{"Common Params", "Tone Mapping", "User-defined TM", "Correction LUT",
                                             "Local Mixing"}));
        auto *mixing = qobject_cast<TbxDRCLocalMixingView *>(base.GetTabWidgets().back());
        ASSERT_NE(mixing, nullptr);
        // The view is the fifth widget, at position 4, but the fourth special view, hence index 3.
        EXPECT_EQ(mixing->GetTabIndex(), 3);
        EXPECT_EQ(base.GetTabControl()->currentIndex(), 0);
    }

    // Without the fourth local mixing item the page gets no editor.
    TbxRegPage *broken = LoadPage(QStringLiteral("DRC"), With(params, QStringLiteral("LocalMixingDarkX"), QString()));
    TbxCurveBase refused(nullptr, [](const TbxRegPage &shown) { return TbxParamViewTable::Create(shown); });
    // One refusing view is enough: the parameters of the other three special tabs are unchanged,
    // yet the container reports failure.
    EXPECT_FALSE(refused.SetRegPage(broken));
}
