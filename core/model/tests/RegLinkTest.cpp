/*
 * Loads small register tables that carry one or two links, edits a publishing item and checks the
 * values the links leave behind. Start values go in through Apply, which runs no links; Edit then
 * changes one item and lets its links run. Further tests check which links a table may hold, call
 * a link's actions directly with extreme values, and follow two links that feed each other. The
 * table manager and the modification recorder are singletons shared by the tests, so the fixture
 * resets both after each one.
 */
#include "ModelTables.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegLink.h"

#include <QSignalSpy>

#include <limits>
#include <utility>

namespace {

using Values = std::vector<std::pair<const char *, const char *>>; // item of LNK_S (or a page path), value text

class RegLink : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the manager is reset while
        // the files object still exists.
        manager->Reset();
        ModifyRecorder::getInstance()->ReSet();
    }

    // A name with two or more dots is taken as a full path; anything shorter gets the prefix of
    // the Links page. So "u16A" becomes "Links.LNK_S.u16A", while "Pub
    // Attr.ISP_PUB_ATTR_S.u32Count" is used as it stands. Edit and Apply check the result for null
    // before they use it.
    TbxRegItem *Item(const std::string &name)
    {
        const QString path = QString::fromStdString(name);
        return path.count(QLatin1Char('.')) >= 2 ? manager->QueryItem(path)
                                                 : manager->QueryItem(QStringLiteral("Links.LNK_S.") + path);
    }

    // An edit as a value editor makes it; the item's links run.
    void Edit(const std::string &name, const char *text)
    {
        TbxRegItem *item = Item(name);
        ASSERT_NE(item, nullptr) << name;
        const QStringList pieces = QString::fromLatin1(text).split(QLatin1Char(','));
        for (int i = 0; i < pieces.size(); ++i)
            item->SetValue(pieces[i].toDouble(), i, true);
        // Called once, after the last element is set, so that the links see the whole array and
        // not a half-written one.
        item->OnValueChange(false, nullptr);
    }

    // Puts start values in place without running links. The first case below depends on that: had
    // setting u16B to 10 run the second link, u16C would have gone to 11 and stayed there instead
    // of ending at 10.
    void Apply(const Values &values)
    {
        for (const auto &value : values) {
            TbxRegItem *item = Item(value.first);
            // A failed ASSERT returns from this helper only; the calling test goes on. The helper
            // has to return void for ASSERT to compile.
            ASSERT_NE(item, nullptr) << value.first;
            ASSERT_TRUE(item->FromValueString(QString::fromLatin1(value.second))) << value.first;
        }
    }

    TbxDebugManager *manager = TbxDebugManager::getInstance();
    TableFiles files;
};

struct ActionCase {
    const char *name;
    // One link, or several joined end to end; the first case has two.
    std::string links;
    // Items not named here keep the value they have after loading.
    Values before;
    std::pair<const char *, const char *> edit;
    // Only the items listed are compared, so a row has to name an item it expects to stay
    // unchanged.
    Values after;
};

// A condition names the relation wanted between publisher and subscriber, and in these rows the
// action runs when that relation is broken. GREATE_THAN with A = 3 and B = 5 fires and brings B to
// 2; with A = 6 it does not, and B stays 5. EQUAL fires for 7 and 3 because they differ. An empty
// condition does not fire at all.
TEST_F(RegLink, ConditionsAndActionsOnATableOfCases)
{
    // Leaves the condition out of play, so that a row tests its action alone.
    const std::string any = "CONDITION_TYPE_ANY";
    // Links name an item by group and member, without the page; the rows that edit this item put
    // the page "Pub Attr" in front. It is publisher and subscriber at once, so the action corrects
    // the very item that was edited: 9000 comes back as 8192 or 4096, depending on the sensor size
    // set before.
    const std::string pub = "ISP_PUB_ATTR_S.u32Count";
    // First row in numbers: A = B = 10 breaks "less than", so B drops to 9; that change runs the
    // second link, which lifts C to 10. Align cuts toward zero: 37 in steps of 16 gives 32 and -37
    // gives -32, while a step of 0 or none leaves the value alone. Frames fall to the largest
    // power of two not above them: 5 to 4, 4294967295 to 2147483648, and 0.7 to 0. A centre of 700
    // in a size of 640 stops at 639.
    const ActionCase cases[] = {
        {"less than fires at equal values and cascades",
         Link("LNK_S.u16A", "CONDITION_TYPE_LESS_THAN", "LNK_S.u16B", "ACTION_TYPE_RANGE_LESS_THAN")
             + Link("LNK_S.u16B", any, "LNK_S.u16C", "ACTION_TYPE_RANGE_GREATE_THAN"),
         {{"u16B", "10"}}, {"u16A", "10"}, {{"u16B", "9"}, {"u16C", "10"}}},
        {"greater-than condition holds when A <= B", Link("LNK_S.u16A", "CONDITION_TYPE_GREATE_THAN", "LNK_S.u16B",
                                                          "ACTION_TYPE_RANGE_LESS_THAN"),
         {{"u16B", "5"}}, {"u16A", "3"}, {{"u16B", "2"}}},
        {"greater-than condition false when A > B", Link("LNK_S.u16A", "CONDITION_TYPE_GREATE_THAN", "LNK_S.u16B",
                                                         "ACTION_TYPE_RANGE_LESS_THAN"),
         {{"u16B", "5"}}, {"u16A", "6"}, {{"u16B", "5"}}},
        {"equal condition holds when values differ",
         Link("LNK_S.u16A", "CONDITION_TYPE_EQUAL", "LNK_S.u16B", "ACTION_TYPE_RANGE_GREATE_THAN_EQUAL"),
         {{"u16B", "3"}}, {"u16A", "7"}, {{"u16B", "7"}}},
        {"less than or equal", Link("LNK_S.u16A", any, "LNK_S.u16B", "ACTION_TYPE_RANGE_LESS_THAN_EQUAL"),
         {{"u16B", "8"}}, {"u16A", "5"}, {{"u16B", "5"}}},
        {"greater than", Link("LNK_S.u16A", any, "LNK_S.u16B", "ACTION_TYPE_RANGE_GREATE_THAN"),
         {{"u16B", "5"}}, {"u16A", "5"}, {{"u16B", "6"}}},
        {"enable", Link("LNK_S.u16A", any, "LNK_S.u8Flag", "ACTION_TYPE_ENABLE"), {}, {"u16A", "1"}, {{"u8Flag", "1"}}},
        {"disable", Link("LNK_S.u16A", any, "LNK_S.u8Flag", "ACTION_TYPE_DISENABLE"), {{"u8Flag", "1"}},
         {"u16A", "1"}, {{"u8Flag", "0"}}},
        {"AE route", Link("LNK_S.astRouteExNode", any, "LNK_S.u16B", "ACTION_TYPE_AE_ROUTE"), {},
         {"astRouteExNode", "5,0,0,0,0,0,1,0,0,0,0,0,7,0,0,0,0,0,1,0,0,0,0,0"}, {{"u16B", "3"}}},
        {"defect pixels on a 4K sensor", Link(pub, any, pub, "ACTION_TYPE_DP_STATIC_COUNTMAX"),
         {{"Pub Attr.ISP_PUB_ATTR_S.stSnsSize.u32Width", "3840"}, {"Pub Attr.ISP_PUB_ATTR_S.stSnsSize.u32Height", "2160"}},
         {"Pub Attr.ISP_PUB_ATTR_S.u32Count", "9000"}, {{"Pub Attr.ISP_PUB_ATTR_S.u32Count", "8192"}}},
        {"defect pixels on a 1080p sensor", Link(pub, any, pub, "ACTION_TYPE_DP_STATIC_COUNTMAX"),
         {{"Pub Attr.ISP_PUB_ATTR_S.stSnsSize.u32Width", "1920"}, {"Pub Attr.ISP_PUB_ATTR_S.stSnsSize.u32Height", "1080"}},
         {"Pub Attr.ISP_PUB_ATTR_S.u32Count", "9000"}, {{"Pub Attr.ISP_PUB_ATTR_S.u32Count", "4096"}}},
        {"QP limited while the region is on", Link("LNK_S.u32Qp", any, "LNK_S.u8Flag", "ACTION_TYPE_VENCEX_ROI_QP"),
         {{"u8Flag", "1"}}, {"u32Qp", "60"}, {{"u32Qp", "51"}}},
        {"QP free while the region is off", Link("LNK_S.u32Qp", any, "LNK_S.u8Flag", "ACTION_TYPE_VENCEX_ROI_QP"),
         {}, {"u32Qp", "60"}, {{"u32Qp", "60"}}},
        {"align down", Link("LNK_S.s32Align", any, "LNK_S.s32Align", "ACTION_TYPE_ALIGN", "16"), {},
         {"s32Align", "37"}, {{"s32Align", "32"}}},
        {"align negative", Link("LNK_S.s32Align", any, "LNK_S.s32Align", "ACTION_TYPE_ALIGN", "16"), {},
         {"s32Align", "-37"}, {{"s32Align", "-32"}}},
        {"aligned stays", Link("LNK_S.s32Align", any, "LNK_S.s32Align", "ACTION_TYPE_ALIGN", "16"), {},
         {"s32Align", "48"}, {{"s32Align", "48"}}},
        {"align by 0", Link("LNK_S.s32Align", any, "LNK_S.s32Align", "ACTION_TYPE_ALIGN", "0"), {},
         {"s32Align", "37"}, {{"s32Align", "37"}}},
        {"align without parameters", Link("LNK_S.s32Align", any, "LNK_S.s32Align", "ACTION_TYPE_ALIGN"), {},
         {"s32Align", "37"}, {{"s32Align", "37"}}},
        {"centre inside the size", Link("LNK_S.u16Center", any, "LNK_S.u16Size", "ACTION_TYPE_CENTER_COOR"),
         {{"u16Size", "640"}}, {"u16Center", "700"}, {{"u16Center", "639"}}},
        {"centre 0 stays", Link("LNK_S.u16Center", any, "LNK_S.u16Size", "ACTION_TYPE_CENTER_COOR"),
         {{"u16Size", "640"}}, {"u16Center", "0"}, {{"u16Center", "0"}}},
        {"frames 5", Link("LNK_S.u32Frames", any, "LNK_S.u32Frames", "ACTION_TYPE_FPN_FRAMENUM"), {},
         {"u32Frames", "5"}, {{"u32Frames", "4"}}},
        {"frames 8", Link("LNK_S.u32Frames", any, "LNK_S.u32Frames", "ACTION_TYPE_FPN_FRAMENUM"), {},
         {"u32Frames", "8"}, {{"u32Frames", "8"}}},
        {"frames 0.7", Link("LNK_S.u32Frames", any, "LNK_S.u32Frames", "ACTION_TYPE_FPN_FRAMENUM"), {},
         {"u32Frames", "0.7"}, {{"u32Frames", "0"}}},
        {"fisheye mounted", Link("LNK_S.u8Mount[%d]", any, "LNK_S.u8View", "ACTION_TYPE_FISHEYE_MOUNT_VIEW", "0,0,2"),
         {}, {"u8Mount1", "1"}, {{"u8View", "2"}}},
        {"fisheye unmounted", Link("LNK_S.u8Mount[%d]", any, "LNK_S.u8View", "ACTION_TYPE_FISHEYE_MOUNT_VIEW", "0,0,2"),
         {{"u8View", "2"}}, {"u8Mount0", "0"}, {{"u8View", "0"}}},
        {"shading grid", Link("LNK_S.au16Grid", any, "LNK_S.u16Width", "ACTION_TYPE_SHADING_LUT_GRIDWIDTH"),
         {{"u16Width", "400"}}, {"au16Grid", "2,50,30,100"}, {{"au16Grid", "4,40,30,40"}}},
        {"one value makes another equal",
         Link("LNK_S.u8Mount[%d]", any, "LNK_S.u8View", "ACTION_TYPE_VAL_CHANGE_EQUAL", "2,1,2"), {{"u8View", "2"}},
         {"u8Mount1", "5"}, {{"u8Mount1", "1"}, {"u8Mount0", "0"}}},
        {"one value raises another",
         Link("LNK_S.u8Mount[%d]", any, "LNK_S.u8View", "ACTION_TYPE_GREATE_THAN_EQUAL", "3,4,2"), {},
         {"u8Mount0", "1"}, {{"u8Mount0", "4"}}},
        {"3DNR clamps 12", Link("LNK_S.u8Mx", any, "LNK_S.u8Nr", "ACTION_TYPE_MXMABW_VAL_CHANGE_EQUAL", "1,0,0"), {},
         {"u8Mx", "12"}, {{"u8Mx", "9"}}},
        {"3DNR raises 3", Link("LNK_S.u8Mx", any, "LNK_S.u8Nr", "ACTION_TYPE_MXMABW_VAL_CHANGE_EQUAL", "1,0,0"), {},
         {"u8Mx", "3"}, {{"u8Mx", "5"}}},
        {"3DNR mode 0", Link("LNK_S.u8Mx", any, "LNK_S.u8Nr", "ACTION_TYPE_MXMABW_VAL_CHANGE_EQUAL", "0,0,0"),
         {{"u8Nr", "1"}}, {"u8Mx", "7"}, {{"u8Mx", "4"}}},
        {"frames 0", Link("LNK_S.u32Frames", any, "LNK_S.u32Frames", "ACTION_TYPE_FPN_FRAMENUM"), {},
         {"u32Frames", "0"}, {{"u32Frames", "0"}}},
        {"frames at the top of the range", Link("LNK_S.u32Frames", any, "LNK_S.u32Frames", "ACTION_TYPE_FPN_FRAMENUM"),
         {}, {"u32Frames", "4294967295"}, {{"u32Frames", "2147483648"}}},
        {"an empty condition never fires", Link("LNK_S.u16A", "", "LNK_S.u16B", "ACTION_TYPE_RANGE_LESS_THAN"),
         {{"u16B", "10"}}, {"u16A", "10"}, {{"u16B", "10"}}},
        {"hide does nothing", Link("LNK_S.u16A", any, "LNK_S.u16B", "ACTION_TYPE_HIDE"), {{"u16B", "3"}},
         {"u16A", "9"}, {{"u16B", "3"}}},
    };
    for (const ActionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row loads its own table, which also brings the items back to their start values.
        // The row with the region off needs this: it sets no flag, and the row before it left
        // u8Flag at 1.
        ASSERT_TRUE(files.Load(FixtureTable(c.links))) << qPrintable(manager->lastError);
        // Start values must be in place before the edit, because the links compare against them as
        // soon as it runs.
        Apply(c.before);
        Edit(c.edit.first, c.edit.second);
        // Values are compared as text, which covers arrays too: the elements are joined by commas,
        // as in "4,40,30,40".
        for (const auto &expected : c.after)
            EXPECT_EQ(Item(expected.first)->ToValueString(), QString::fromLatin1(expected.second)) << expected.first;
    }
}

// A link is checked while the table loads, and one bad link refuses the table. What must exist
// depends on the action: HIDE is built with an unknown subscriber, ENABLE is not. Names are
// matched with their case.
TEST_F(RegLink, LinksAreBuiltOrRefusedWhenTheTableLoads)
{
    struct Case {
        const char *name;
        std::string link;
        const char *error; // null: the link is built
    };
    const std::string any = "CONDITION_TYPE_ANY";
    // For a publisher list the third parameter is the number of items put in place of %d. "0,0,3"
    // asks for three u8Mount items where two exist, so the publisher counts as not found, and a
    // count of 2000000000 has to end with the same message.
    const Case cases[] = {
        {"condition in lower case", Link("LNK_S.u16A", "condition_type_any", "LNK_S.u16B", "ACTION_TYPE_HIDE"),
         "Condition not match."},
        {"unknown action", Link("LNK_S.u16A", any, "LNK_S.u16B", "ACTION_TYPE_SHOW"), "Action not match."},
        {"unknown publisher", Link("LNK_S.nothing", any, "LNK_S.u16B", "ACTION_TYPE_HIDE"),
         "Publisher can't be empty or not found."},
        {"publisher list of three with two items",
         Link("LNK_S.u8Mount[%d]", any, "LNK_S.u8View", "ACTION_TYPE_VAL_CHANGE_EQUAL", "0,0,3"),
         "Publisher can't be empty or not found."},
        {"unknown subscriber for an action that needs none",
         Link("LNK_S.u16A", any, "LNK_S.nothing", "ACTION_TYPE_HIDE"), nullptr},
        {"unknown subscriber for an action that needs one",
         Link("LNK_S.u16A", any, "LNK_S.nothing", "ACTION_TYPE_ENABLE"), "Subscriber can't be empty or not found."},
        {"subscriber list without its count", Link("LNK_S.u16A", any, "LNK_S.u8Mount[%d]", "ACTION_TYPE_HIDE", "2"),
         "Subscriber can't be empty or not found."},
        {"comparison without a single publisher",
         Link("LNK_S.u8Mount[%d]", "CONDITION_TYPE_LESS_THAN", "LNK_S.u8View", "ACTION_TYPE_HIDE", "0,0,2"),
         "Publisher can't be empty or not found."},
        {"fisheye without a publisher list",
         Link("LNK_S.u8Mount0", any, "LNK_S.u8View", "ACTION_TYPE_FISHEYE_MOUNT_VIEW"),
         "Publisher can't be empty or not found."},
        {"a list count far beyond the items that exist",
         Link("LNK_S.u8Mount[%d]", any, "LNK_S.u8View", "ACTION_TYPE_VAL_CHANGE_EQUAL", "0,0,2000000000"),
         "Publisher can't be empty or not found."},
        {"3DNR without its three parameters", Link("LNK_S.u8Mx", any, "LNK_S.u8Nr", "ACTION_TYPE_MXMABW_VAL_CHANGE_EQUAL", "1"),
         "Parameter can't be empty or not found."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool loaded = files.Load(FixtureTable(c.link));
        EXPECT_EQ(loaded, c.error == nullptr) << qPrintable(manager->lastError);
        // The message is compared for refused links only; a successful load makes no promise here
        // about lastError.
        if (c.error) {
            EXPECT_EQ(manager->lastError, QString::fromLatin1(c.error));
        }
        // A refused table must leave no link behind, neither its own nor the one built by an
        // earlier row.
        EXPECT_EQ(manager->GetLinks().size(), c.error ? 0u : 1u);
    }

    // The centre starts at half the size, which its range starts at.
    ASSERT_TRUE(files.Load(FixtureTable(Link("LNK_S.u16Center", any, "LNK_S.u16Size", "ACTION_TYPE_CENTER_COOR"))));
    // No edit comes before this check: loading alone has to bring the centre to 320, half of 640.
    EXPECT_EQ(Item("u16Center")->GetValue(0), 320.0);
}

// Each form puts a bad text in one parameter and good numbers in the others, so the message must
// point at exactly that position.
TEST_F(RegLink, ParametersThatAreNoNumbersRefuseTheTable)
{
    struct Form {
        const char *action;
        const char *params; // %1: the refused text
        // Has to agree with the place of %1 in params: in "2,%1,2" it is 2.
        int refused;        // its parameter, from 1
    };
    const Form forms[] = {
        {"ACTION_TYPE_VAL_CHANGE_EQUAL", "%1,1,2", 1},
        {"ACTION_TYPE_VAL_CHANGE_EQUAL", "2,%1,2", 2},
        {"ACTION_TYPE_VAL_CHANGE_EQUAL", "2,1,%1", 3},
        {"ACTION_TYPE_GREATE_THAN_EQUAL", "%1,4,2", 1},
        {"ACTION_TYPE_GREATE_THAN_EQUAL", "3,%1,2", 2},
        {"ACTION_TYPE_MXMABW_VAL_CHANGE_EQUAL", "%1,0,0", 1},
        {"ACTION_TYPE_MXMABW_VAL_CHANGE_EQUAL", "1,0,%1", 3},
    };
    for (const Form &form : forms) {
        // The texts fail in different ways. "nan" and "inf" are accepted by common number parsers,
        // so they need a check of their own; "1e999" is too large for a double; "12abc" only
        // begins with a number; "0x" is a prefix without digits. None holds a comma, which would
        // split it into two parameters and shift the positions.
        for (const char *text : {"abc", "nan", "inf", "1e999", "12abc", "0x", "1;5"}) {
            const QString params = QString::fromLatin1(form.params).arg(QLatin1String(text));
            SCOPED_TRACE(params.toStdString() + " " + form.action);
            // Only the MXMABW action is given a single publisher here; the others get a list,
            // whose count is the third parameter.
            const bool list = QString::fromLatin1(form.action) != QLatin1String("ACTION_TYPE_MXMABW_VAL_CHANGE_EQUAL");
            const std::string publisher = list ? "LNK_S.u8Mount[%d]" : "LNK_S.u8Mx";
            const std::string subscriber = list ? "LNK_S.u8View" : "LNK_S.u8Nr";
            EXPECT_FALSE(files.Load(FixtureTable(
                Link(publisher, "CONDITION_TYPE_ANY", subscriber, form.action, params.toStdString()))));
            const QString &error = manager->lastError;
            // The message opens with a path inside the test's own directory, followed by a line
            // number.
            EXPECT_TRUE(error.startsWith(files.dir.path())) << qPrintable(error);
            EXPECT_TRUE(error.contains(QStringLiteral(", line "))) << qPrintable(error);
            // The position fills %1 first; the three texts then go in together, so what one of
            // them contains is not taken for a marker. The second form with "abc" gives: PARAM 2
            // of the link LNK_S.u8Mount[%d] -> LNK_S.u8View: "abc" is not a. The rest of the
            // sentence is left open.
            EXPECT_TRUE(error.contains(QStringLiteral("PARAM %1 of the link %2 -> %3: \"%4\" is not a ")
                                           .arg(form.refused)
                                           .arg(QString::fromStdString(publisher), QString::fromStdString(subscriber),
                                                QLatin1String(text))))
                << qPrintable(error);
            EXPECT_TRUE(manager->GetLinks().empty());
        }
    }
    // The copying form of GREATE_THAN_EQUAL has an empty p0 only with a subscriber list.
    EXPECT_FALSE(files.Load(FixtureTable(
        Link("LNK_S.u8Mount[%d]", "CONDITION_TYPE_ANY", "LNK_S.u8View", "ACTION_TYPE_GREATE_THAN_EQUAL", " ,4,2"))));
}

// A loop that halves, doubles or steps such a value might not end, and converting it to an integer
// is undefined in C++. The frame count falls back to 4294967295 for infinity; align leaves 1e300
// and minus infinity as they are.
TEST_F(RegLink, ValuesBeyondEveryIntegerEndTheirActions)
{
    // Values decoded from a board bypass the range checks; the actions must still end.
    const std::string any = "CONDITION_TYPE_ANY";
    struct Case {
        const char *action;
        const char *params;
        double value;
        double after;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case &c : {Case{"ACTION_TYPE_FPN_FRAMENUM", "", inf, 4294967295.0},
                          Case{"ACTION_TYPE_ALIGN", "16", 1e300, 1e300}, Case{"ACTION_TYPE_ALIGN", "-1", -inf, -inf}}) {
        SCOPED_TRACE(c.action);
        ASSERT_TRUE(files.Load(FixtureTable(Link("LNK_S.u32Frames", any, "LNK_S.u32Frames", c.action, c.params))));
        TbxRegItem *item = Item("u32Frames");
        // Takes the value straight from a record of doubles, so it reaches the item although it is
        // far outside the range of a u32.
        item->FromRecord(&c.value);
        // Must hold before front() is called, which is undefined on an empty container.
        ASSERT_EQ(manager->GetLinks().size(), 1u);
        TbxRegLink *link = manager->GetLinks().front();
        // Both actions are called directly on the link, without an edit or a condition in between;
        // each has to return, and the second must not alter what the first settled.
        link->DoAction();
        link->DoAction1(0);
        EXPECT_EQ(item->GetValue(0), c.after);
    }
}

// A = 5 makes the first link raise B to 6, and that change makes the second raise A to 7. The
// round ends there: A's second change does not run the first link again, otherwise B would become
// 8 and the two would climb on.
TEST_F(RegLink, LinksThatFeedEachOtherStopAfterOneRound)
{
    const std::string any = "CONDITION_TYPE_ANY";
    ASSERT_TRUE(files.Load(FixtureTable(Link("LNK_S.u16A", any, "LNK_S.u16B", "ACTION_TYPE_RANGE_GREATE_THAN")
                                        + Link("LNK_S.u16B", any, "LNK_S.u16A", "ACTION_TYPE_RANGE_GREATE_THAN"))));
    // Set up after the load, since the item belongs to the loaded table, and before the edit,
    // since a spy counts only signals sent while it exists.
    QSignalSpy bChanged(Item("u16B"), SIGNAL(ItemChangeNotify(TbxRegItem *)));
    Edit("u16A", "5");
    EXPECT_EQ(Item("u16B")->GetValue(0), 6.0);
    EXPECT_EQ(Item("u16A")->GetValue(0), 7.0);
    EXPECT_EQ(bChanged.count(), 1);
    // The commits were recorded with the values from before each of them.
    EXPECT_EQ(ModifyRecorder::getInstance()->GetRecordCount(), 3);
}

} // namespace
