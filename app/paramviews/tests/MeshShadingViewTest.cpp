/*
 * Tests the view that turns a curve of gain control points into eight shading gain tables around a
 * movable centre. MeshSetup describes a variant of the register table, MeshTable builds it, and
 * Bind or BindFullHd attach a view to it. A test then changes the curve, an edit, the scale box or
 * a text file and checks the control points and the gain tables made from them. The integer
 * distance of a cell from the centre is the index of the control point it takes. The last two
 * tests run against an emulated board, where the LUT group has to arrive as a whole.
 */
#include "ParamViewFixture.h"

#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveSet.h"
#include "paramviews/TbxMeshShadingText.h"
#include "paramviews/TbxMeshShadingView.h"
#include "paramviews/TbxParamViewTable.h"

#include "model/TbxRegGroup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

#include <cmath>

using namespace special_fixture;

namespace {

// The name is also part of the file name proposed for an exported text, so the pattern in
// ControlPointTextFormats depends on it.
const QString MESH_PAGE = QStringLiteral("Mesh Shading");
// Has to equal the address text 0x6000 that MeshTable gives the LUT structure, or the board tests
// wait for a write at the wrong place.
constexpr quint32 LUT_ADDRESS = 0x6000;

// A mesh shading table: the grid macros, the gain tables of rows x cols values on the page
// "Mesh Shading", the control points on "Bin" and the window size on "Pub Attr".
struct MeshSetup
{
    QString platform;               // "", "V8" or "UD"
    QString chip = QStringLiteral("KV530");
    // Rows run along X and columns along Y, and a gain table is stored row by row: element x *
    // cols + y. Mixing the two up goes unnoticed on a square grid, which is why one test uses 15 x
    // 17.
    int rows = 17;
    int cols = 17;
    // Left shift of the squared distance before the root is taken. With 2, a cell one block from
    // the centre takes point IntSqrt(1 << 2) = 2 instead of point 0.
    int shift = 0;
    // Sets the length of the control point item and of the curve model together, so that the two
    // match.
    int points = 17;
    // The upper bound scales float text: with 1023, the text 0.5 stands for 511.5. With [0,0] the
    // scale becomes 1.
    QString gainRange = QStringLiteral("[0,1023]");
    // Elements of each gain table; 0: rows x cols.
    int cells = 0;
    // False leaves u32Height out of the window structure; the view then shows 0 for the width as
    // well.
    bool windowHeight = true;
};

// Names of the table by platform row (0 or 1; "UD" tables use the platform 0 spelling).
struct MeshNames
{
    const char *lut;
    const char *gainStruct;
    // The order fixes the numbering of GetGainItem: table t is channel t % 4 of LUT element t / 4,
    // so table 7 is the last channel of element 1.
    const char *gains[4];
    const char *lutArray;
    const char *scale;
    const char *xGrid;
    const char *yGrid;
    const char *pub;
    const char *window;
};

const MeshNames NAMES[2] = {
    {"ISP_SHADING_LUT_ATTR_S", "ISP_LSC_GAIN_S", {"au16RGain", "au16GrGain", "au16GbGain", "au16BGain"},
     "astLscGainLut", "u8MeshScale", "au16XGridWidth", "au16YGridWidth", "ISP_PUB_ATTR_S", "stWndRect"},
    {"isp_shading_lut_attr", "isp_lsc_gain_s", {"r_gain", "gr_gain", "gb_gain", "b_gain"}, "lsc_gain_lut",
     "mesh_scale", "x_grid_width", "y_grid_width", "isp_pub_attr", "wnd_rect"},
};

const MeshNames &NamesOf(const MeshSetup &setup)
{
    // "UD" falls to row 0 so that its table can be built with usable names; the view still refuses
    // it because of the platform.
    return NAMES[setup.platform == QLatin1String("V8") ? 1 : 0];
}

Params MeshParams(const MeshSetup &setup)
{
    const MeshNames &names = NamesOf(setup);
    // The axis ends at points - 1, which makes one point one unit wide: with 17 points it runs
    // from 0 to 16, and a point's x equals the distance it stands for.
    return {{"coordinate_model0", QStringLiteral("0,%1,0,1023,4,4,X,Y,0,0,1").arg(setup.points - 1)},
            {"curve_model0", QStringLiteral("%1,0,4,1,GREEN,3,CIRCLE_SOLID,BLUE").arg(setup.points)},
            {"Curve_name0.0", "Mesh Gain"},
            {"MeshScale", QLatin1String(names.scale)},
            {"XGridWidth", QLatin1String(names.xGrid)},
            {"YGridWidth", QLatin1String(names.yGrid)}};
}

FixtureTable MeshTable(const MeshSetup &setup, const Params &params)
{
    const MeshNames &names = NamesOf(setup);
    FixtureTable table(setup.chip, setup.platform);
    table.Macro(QStringLiteral("ISP_LSC_GRID_ROW"), QString::number(setup.rows));
    table.Macro(QStringLiteral("ISP_LSC_GRID_COL"), QString::number(setup.cols));
    table.Macro(QStringLiteral("ISP_LSC_ALGORITHM_OFFSET"), QString::number(setup.shift));
    const quint32 cells = quint32(setup.cells > 0 ? setup.cells : setup.rows * setup.cols);
    std::vector<M> gains;
    for (const char *gain : names.gains)
        gains.push_back(M{QLatin1String(gain), QStringLiteral("OSAL_U16"), {cells}, setup.gainRange});
    table.Struct(QLatin1String(names.gainStruct), QString(), gains);
    // The scale is the first member and therefore byte 0 of the block that the board test reads.
    // Two gain structures of four channels each make up the eight tables.
    table.Struct(QLatin1String(names.lut), QStringLiteral("0x6000"),
                 {M{QLatin1String(names.scale), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,7]")},
                  M{QLatin1String(names.xGrid), QStringLiteral("OSAL_U16"), {8}},
                  M{QLatin1String(names.yGrid), QStringLiteral("OSAL_U16"), {8}},
                  M{QLatin1String(names.lutArray), QLatin1String(names.gainStruct), {2}}});
    table.Struct(QStringLiteral("TBX_MESH_SHADING_CTR_POINTS_S"), QStringLiteral("0x7000"),
                 {M{QStringLiteral("au16MeshShaindCtrPoints"), QStringLiteral("OSAL_U16"), {quint32(setup.points)},
                    QStringLiteral("[0,1023]")}});
    std::vector<M> window = {M{QStringLiteral("u32Width"), QStringLiteral("OSAL_U32")}};
    if (setup.windowHeight)
        window.push_back(M{QStringLiteral("u32Height"), QStringLiteral("OSAL_U32")});
    table.Struct(QStringLiteral("WND_S"), QString(), window);
    table.Struct(QLatin1String(names.pub), QStringLiteral("0x100"),
                 {M{QLatin1String(names.window), QStringLiteral("WND_S")}});
    table.Page({MESH_PAGE, QStringLiteral("MESHSHADING"), {QLatin1String(names.lut)}, params});
    table.Page({QStringLiteral("Bin"), QString(), {QStringLiteral("TBX_MESH_SHADING_CTR_POINTS_S")}, {}});
    table.Page({QStringLiteral("Pub Attr"), QString(), {QLatin1String(names.pub)}, {}});
    return table;
}

class MeshShadingViewTest : public SpecialTable
{
protected:
    TbxRegPage *LoadMesh(const MeshSetup &setup, const Params &params)
    {
        Load(MeshTable(setup, params));
        return Page(MESH_PAGE);
    }
    TbxRegPage *LoadMesh(const MeshSetup &setup = MeshSetup()) { return LoadMesh(setup, MeshParams(setup)); }

    // The window size of the "Pub Attr" page.
    static void SetWindow(const MeshSetup &setup, double width, double height)
    {
        const QString window = QLatin1String(NamesOf(setup).window);
        Item(QStringLiteral("Pub Attr"), window + QStringLiteral(".u32Width"))->SetValue(width, 0, false);
        // The lookup gives null when the setup leaves the height out, so the item is tested before
        // use.
        if (TbxRegItem *item = Item(QStringLiteral("Pub Attr"), window + QStringLiteral(".u32Height")))
            item->SetValue(height, 0, false);
    }

    // Returns null for a missing page as well as for a refused one. The tab index and the
    // connections follow only after SetRegPage has succeeded.
    std::unique_ptr<TbxMeshShadingView> Bind(TbxRegPage *page)
    {
        auto view = std::make_unique<TbxMeshShadingView>();
        if (!page || !view->SetRegPage(page))
            return nullptr;
        view->SetTabIndex(0);
        view->InitConnections();
        return view;
    }

    // The view bound to a loaded table whose window is 1920 x 1080.
    std::unique_ptr<TbxMeshShadingView> BindFullHd(const MeshSetup &setup)
    {
        // The window size has to be set between loading and binding, because the view copies it
        // into its size edits when it binds and later generates the tables with the sizes from
        // those edits.
        TbxRegPage *page = LoadMesh(setup);
        SetWindow(setup, 1920, 1080);
        return Bind(page);
    }

    static TbxRegItem *CtrlPoints() { return Item(QStringLiteral("Bin"), QStringLiteral("au16MeshShaindCtrPoints")); }

    // Changes just the drawn points; the item and the gain tables stay as they are until
    // OnValueModify runs. ys may be shorter than the curve but not longer, since the index is not
    // checked.
    static void SetCurve(TbxMeshShadingView &view, const std::vector<double> &ys)
    {
        for (size_t i = 0; i < ys.size(); ++i)
            view.GetCurve()->points[i].y = ys[i];
    }

    // Ramp(17, 10, 5) gives 5, 15 and so on up to 165, so a table value v reveals the distance it
    // was made from as (v - 5) / 10.
    static std::vector<double> Ramp(int count, double step, double start = 0)
    {
        std::vector<double> values;
        for (int i = 0; i < count; ++i)
            values.push_back(start + step * i);
        return values;
    }

    // QLineEdit::setText does not emit editingFinished, so a test that wants the entry processed
    // calls the matching OnEndEdit method itself.
    static void SetEdit(TbxMeshShadingView &view, int edit, const QString &text)
    {
        view.GetEdit(edit)->setText(text);
    }
};

TEST_F(MeshShadingViewTest, IntSqrtIsTheTablesApproximation)
{
    // The exact results matter because they pick the control point of a cell. They are neither the
    // rounded-down nor the nearest root: 1 gives 0, while 35 gives 6 although its root is about
    // 5.92.
    const struct {
        quint32 u;
        quint32 root;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 2}, {35, 6}, {99, 10}, {100, 10}, {128, 11}, {4096, 64}};
    for (const auto &c : cases)
        EXPECT_EQ(TbxMeshShadingView::IntSqrt(c.u), c.root) << c.u;
    // Large squares stay near the true root.
    EXPECT_NEAR(double(TbxMeshShadingView::IntSqrt(4000000000u)), std::sqrt(4e9), 2.0);
}

TEST_F(MeshShadingViewTest, BindsByPlatformAndShowsTheControls)
{
    for (const char *platform : {"", "V8"}) {
        SCOPED_TRACE(platform);
        MeshSetup setup;
        setup.platform = QLatin1String(platform);
        TbxRegPage *page = LoadMesh(setup);
        ASSERT_NE(page, nullptr);
        SetWindow(setup, 1920, 1080);
        auto view = Bind(page);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(TbxParamViewTable::TabNames(*page, QStringLiteral("KV530")), QStringList{"Curve"});
        // The centre starts at half the grid, 17 / 2 = 8.
        EXPECT_EQ(view->GetEdit(TbxMeshShadingView::EDIT_OFFSET_X)->text(), QStringLiteral("8"));
        EXPECT_EQ(view->GetEdit(TbxMeshShadingView::EDIT_OFFSET_Y)->text(), QStringLiteral("8"));
        EXPECT_EQ(view->GetEdit(TbxMeshShadingView::EDIT_WIDTH)->text(), QStringLiteral("1920"));
        EXPECT_EQ(view->GetEdit(TbxMeshShadingView::EDIT_HEIGHT)->text(), QStringLiteral("1080"));
        // A corner lies 8 blocks from the centre in both directions: 64 + 64 = 128, and
        // IntSqrt(128) is 11.
        EXPECT_EQ(view->GetDistanceLabel()->text(),
                  QStringLiteral("        The max distance from center patch to side patch in curve: X = 11"));
        EXPECT_EQ(view->GetScaleBox()->count(), 8);
        EXPECT_EQ(view->GetScaleBox()->currentIndex(), 4);
        // The number in brackets is the gain to which choosing this entry flattens the curve, as
        // the board test shows with 128.
        EXPECT_EQ(view->GetScaleBox()->itemText(2), QStringLiteral("2(128)"));
        EXPECT_EQ(view->GetChart()->title, QStringLiteral("Mesh Gain"));
        EXPECT_EQ(view->GetCurve()->points.size(), 17u);
        EXPECT_EQ(view->GetGainItem(7)->GetName(),
                  setup.platform.isEmpty() ? QStringLiteral("astLscGainLut[1].au16BGain")
                                           : QStringLiteral("lsc_gain_lut[1].b_gain"));
        EXPECT_EQ(view->objectName(), QStringLiteral("TbxMeshShadingView"));
        EXPECT_NE(view->findChild<QPushButton *>(QStringLiteral("btnSave")), nullptr);
    }

    // Without both window items the size edits show 0.
    {
        MeshSetup setup;
        setup.windowHeight = false;
        TbxRegPage *page = LoadMesh(setup);
        SetWindow(setup, 1920, 1080);
        auto view = Bind(page);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetEdit(TbxMeshShadingView::EDIT_WIDTH)->text(), QStringLiteral("0"));
        EXPECT_EQ(view->GetEdit(TbxMeshShadingView::EDIT_HEIGHT)->text(), QStringLiteral("0"));
    }

    // Platform 2 names nothing; a missing control-point item or a broken model refuses too.
    MeshSetup ud;
    ud.platform = QStringLiteral("UD");
    // The view reads the platform when it is made.
    TbxRegPage *udPage = LoadMesh(ud);
    TbxMeshShadingView refused;
    EXPECT_FALSE(refused.SetRegPage(udPage));
    TbxRegPage *badPage = LoadMesh(MeshSetup(), With(MeshParams(MeshSetup()), "curve_model0", "x"));
    TbxMeshShadingView badModel;
    EXPECT_FALSE(badModel.SetRegPage(badPage));
}

TEST_F(MeshShadingViewTest, GeneratesSymmetricTablesAroundTheCentre)
{
    MeshSetup setup;
    auto view = BindFullHd(setup);
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    SetCurve(*view, Ramp(17, 10, 5));
    // One call stores the curve in the control point item and rebuilds the eight tables from it.
    view->OnValueModify(false, *view->GetPanel());
    EXPECT_EQ(Values(CtrlPoints()), Ramp(17, 10, 5));

    const TbxRegItem *table = view->GetGainItem(0);
    auto at = [table](int x, int y) { return table->GetValue(quint32(x * 17 + y)); };
    EXPECT_EQ(at(8, 8), 5) << "the centre takes point 0";
    EXPECT_EQ(at(9, 8), 5) << "one block away: IntSqrt(1) is 0";
    EXPECT_EQ(at(8, 7), 5);
    EXPECT_EQ(at(10, 8), 25) << "two blocks away take point 2";
    EXPECT_EQ(at(0, 0), 5 + 10 * 11);
    // Mirroring about the centre and swapping x with y leave the distance unchanged. The swap can
    // be checked because this grid is square and its centre lies on the diagonal.
    for (int x = 0; x < 17; ++x) {
        for (int y = 0; y < 17; ++y) {
            EXPECT_EQ(at(x, y), at(16 - x, y)) << x << "," << y;
            EXPECT_EQ(at(x, y), at(x, 16 - y)) << x << "," << y;
            EXPECT_EQ(at(x, y), at(y, x)) << x << "," << y;
        }
    }
    for (int t = 1; t < 8; ++t)
        EXPECT_EQ(Values(view->GetGainItem(t)), Values(table)) << t;

    // A width that is no multiple of 4 keeps the tables; the control points are still stored.
    SetEdit(*view, TbxMeshShadingView::EDIT_WIDTH, QStringLiteral("1922"));
    const std::vector<double> kept = Values(table);
    // The curve is changed too, so that tables rebuilt in spite of the refused width would show
    // 300.
    SetCurve(*view, std::vector<double>(17, 300));
    view->OnValueModify(false, *view->GetPanel());
    EXPECT_EQ(Values(CtrlPoints()), std::vector<double>(17, 300));
    EXPECT_EQ(Values(table), kept);
    // An offset outside the grid refuses the tables and the label.
    EXPECT_FALSE(view->GenerateMeshGains(17, 0, 1920, 1080));
    // Offsets are grid indices, here 0 to 16. The sizes are passed in directly, so the 1922 left
    // in the edit plays no part. With the centre at row 16, column 0, that cell is at distance 0
    // and takes point 0, which is now 300.
    EXPECT_TRUE(view->GenerateMeshGains(16, 0, 1920, 1080));
    EXPECT_EQ(table->GetValue(16 * 17), 300);
}

TEST_F(MeshShadingViewTest, ResetAndShiftFollowTheControlPoints)
{
    MeshSetup setup;
    setup.shift = 2;
    auto view = BindFullHd(setup);
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    // With s = 2 the corners lie IntSqrt(128 << 2) = 22 away; the label shows it.
    EXPECT_TRUE(view->GetDistanceLabel()->text().endsWith(QStringLiteral("X = 22")));
    view->GetPanel()->findChild<QPushButton *>(QStringLiteral("btnReset"))->click();
    std::vector<double> diagonal;
    // Reset draws a straight line from 0 to 1023, and the item stores whole numbers with halves
    // rounded upwards: point 8 is 511.5 and becomes 512.
    for (int i = 0; i < 17; ++i)
        diagonal.push_back(std::floor(i * 1023.0 / 16 + 0.5));
    EXPECT_EQ(Values(CtrlPoints()), diagonal);
    const TbxRegItem *table = view->GetGainItem(3);
    // One block away: IntSqrt(1 << 2) = 2; two blocks: IntSqrt(16) = 4.
    EXPECT_EQ(table->GetValue(9 * 17 + 8), diagonal[2]);
    EXPECT_EQ(table->GetValue(10 * 17 + 8), diagonal[4]);
}

TEST_F(MeshShadingViewTest, EditsAreClampedByChip)
{
    // The offset limit depends on the chip name regardless of case: 16 for CHIP7, 32 for the other
    // two. CHIP14 shows that 16 is not the limit of every name beginning with CHIP.
    const struct {
        const char *chip;
        int limit;
    } chips[] = {{"CHIP7", 16}, {"chip7", 16}, {"Chip7", 16}, {"KV530", 32}, {"CHIP14", 32}};
    for (const auto &c : chips) {
        SCOPED_TRACE(c.chip);
        MeshSetup setup;
        setup.chip = QLatin1String(c.chip);
        auto view = Bind(LoadMesh(setup));
        ASSERT_NE(view, nullptr);
        SetEdit(*view, TbxMeshShadingView::EDIT_OFFSET_X, QStringLiteral("40"));
        view->OnEndEditOffSetX();
        EXPECT_EQ(view->GetEdit(TbxMeshShadingView::EDIT_OFFSET_X)->text(), QString::number(c.limit));
        SetEdit(*view, TbxMeshShadingView::EDIT_OFFSET_Y, QStringLiteral("3"));
        view->OnEndEditOffSetY();
        SetEdit(*view, TbxMeshShadingView::EDIT_WIDTH, QStringLiteral("9000"));
        view->OnEndEditResWidth();
        EXPECT_EQ(view->GetEdit(TbxMeshShadingView::EDIT_WIDTH)->text(), QStringLiteral("8192"));
        // A negative number is still a whole number, so it is raised to 0 and not refused with a
        // message.
        SetEdit(*view, TbxMeshShadingView::EDIT_HEIGHT, QStringLiteral("-5"));
        view->OnEndEditResHeight();
        EXPECT_EQ(view->GetEdit(TbxMeshShadingView::EDIT_HEIGHT)->text(), QStringLiteral("0"));
    }
    // An offset past the grid leaves the label as it was.
    auto view = Bind(LoadMesh());
    ASSERT_NE(view, nullptr);
    const QString label = view->GetDistanceLabel()->text();
    // 20 is below this chip's limit of 32, so it is not clamped, but it lies outside the 17 rows.
    SetEdit(*view, TbxMeshShadingView::EDIT_OFFSET_X, QStringLiteral("20"));
    view->OnEndEditOffSetX();
    EXPECT_EQ(view->GetDistanceLabel()->text(), label);
    // X gets no finishing call of its own, because the one for Y reads both offsets. From this
    // corner the opposite one is 16 blocks away in both directions: 256 + 256 = 512, and the root
    // is 22.
    SetEdit(*view, TbxMeshShadingView::EDIT_OFFSET_X, QStringLiteral("0"));
    SetEdit(*view, TbxMeshShadingView::EDIT_OFFSET_Y, QStringLiteral("0"));
    view->OnEndEditOffSetY();
    EXPECT_TRUE(view->GetDistanceLabel()->text().endsWith(QStringLiteral("X = 22"))) << "IntSqrt(512)";
}

TEST_F(MeshShadingViewTest, EditsThatAreNoNumbersAreRefusedAndKeepTheirNumber)
{
    auto view = Bind(LoadMesh());
    ASSERT_NE(view, nullptr);
    const struct {
        TbxMeshShadingView::Edit edit;
        const char *name;
        void (TbxMeshShadingView::*finish)();
    } edits[] = {{TbxMeshShadingView::EDIT_OFFSET_X, "Offset X", &TbxMeshShadingView::OnEndEditOffSetX},
                 {TbxMeshShadingView::EDIT_OFFSET_Y, "Offset Y", &TbxMeshShadingView::OnEndEditOffSetY},
                 {TbxMeshShadingView::EDIT_WIDTH, "Width", &TbxMeshShadingView::OnEndEditResWidth},
                 {TbxMeshShadingView::EDIT_HEIGHT, "Height", &TbxMeshShadingView::OnEndEditResHeight}};
    for (const auto &e : edits) {
        // 7 is accepted first, so that the edit has a last good number to return to when the texts
        // below are refused.
        SetEdit(*view, e.edit, QStringLiteral("7"));
        (view.get()->*e.finish)();
        for (const char *text : {"abc", "", "nan", "inf", "1e999", "12abc", "0x", "1,5", "1.5"}) {
            SCOPED_TRACE(std::string(e.name) + " " + text);
            const QString label = view->GetDistanceLabel()->text();
            DialogAnswers answers;
            SetEdit(*view, e.edit, QLatin1String(text));
            (view.get()->*e.finish)();
            EXPECT_EQ(view->GetEdit(e.edit)->text(), QStringLiteral("7"));
            EXPECT_EQ(view->GetDistanceLabel()->text(), label);
            ASSERT_EQ(answers.Messages().size(), 1);
            EXPECT_TRUE(answers.Messages()[0].contains(QStringLiteral("%1: \"%2\" is not a whole number")
                                                           .arg(QLatin1String(e.name), QLatin1String(text))))
                << answers.Messages()[0].toStdString();
        }
    }
}

TEST_F(MeshShadingViewTest, OnlyControlPointRecordsRegenerateTheTables)
{
    MeshSetup setup;
    auto view = BindFullHd(setup);
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);

    // Calibrated tables, then a change of an unrelated item and its undo.
    for (int t = 0; t < 8; ++t)
        Fill(view->GetGainItem(t), std::vector<double>(289, 777));
    TbxRegItem *width = Item(QStringLiteral("Pub Attr"), QStringLiteral("stWndRect.u32Width"));
    // These two calls change the width and record it, so the Undo below replays a record that has
    // nothing to do with the control points. Rebuilding the tables on it would overwrite the
    // calibrated 777.
    width->SetValue(1280, 0, true);
    width->OnValueChange(false, recorderHost.get());
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(width->GetValue(0), 1920);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(Values(view->GetGainItem(t)), std::vector<double>(289, 777)) << t;

    // Undo and redo of a curve edit bring back the points, the curve and the tables made from them.
    SetCurve(*view, Ramp(17, 10, 5));
    view->OnValueModify(false, *view->GetPanel());
    // Cell 0 is a corner, 11 points out: 5 + 10 * 11 = 115.
    EXPECT_EQ(view->GetGainItem(2)->GetValue(0), 115);
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(Values(CtrlPoints()), std::vector<double>(17, 0));
    EXPECT_EQ(view->GetCurve()->points[3].y, 0);
    // Undo brings back the zeros of the control points and builds the tables from them, so the
    // tables end at 0 and not at the 777 they held before the edit.
    EXPECT_EQ(Values(view->GetGainItem(2)), std::vector<double>(289, 0));
    ModifyRecorder::getInstance()->Redo();
    EXPECT_EQ(view->GetCurve()->points[3].y, 35);
    EXPECT_EQ(view->GetGainItem(2)->GetValue(8 * 17 + 8), 5);
    EXPECT_EQ(view->GetGainItem(7)->GetValue(0), 115);
}

TEST_F(MeshShadingViewTest, NonSquareGridsKeepOneElementOrder)
{
    MeshSetup setup;
    setup.rows = 15;
    setup.cols = 17;
    auto view = BindFullHd(setup);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetEdit(TbxMeshShadingView::EDIT_OFFSET_X)->text(), QStringLiteral("7"));
    SetEdit(*view, TbxMeshShadingView::EDIT_OFFSET_Y, QStringLiteral("3"));
    SetCurve(*view, Ramp(17, 10, 5));
    view->OnValueModify(false, *view->GetPanel());
    const TbxRegItem *table = view->GetGainItem(5);
    // Row r (along X) holds the 17 values of its column positions c.
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 17; ++c) {
            // The centre is row 7, column 3. The cell at row 7, column 5 has the squared distance
            // 4 and the root 2, so it gets 5 + 10 * 2 = 25. A row length of 15 in place of 17
            // would misplace the rows after the first.
            const quint32 d = TbxMeshShadingView::IntSqrt(quint32((r - 7) * (r - 7) + (c - 3) * (c - 3)));
            const double expected = d < 17 ? 5 + 10.0 * d : 0;
            EXPECT_EQ(table->GetValue(quint32(r * 17 + c)), expected) << r << "," << c;
        }
    }
    const QString path = dir.filePath(QStringLiteral("grid.h"));
    ASSERT_TRUE(view->SaveHeaderFile(path));
    const QString header = QString::fromUtf8(ReadFile(path));
    // 31 is the length of the searched text, so start is the first character of row 0. The text
    // has a bare line feed after the channel comment but a carriage return and line feed after the
    // brace.
    const int start = header.indexOf(QStringLiteral("/* Channel RGain */\n        {\r\n")) + 31;
    const QStringList lines = header.mid(start).split(QLatin1Char('\n'));
    for (int r = 0; r < 15; ++r) {
        QString line(12, QLatin1Char(' '));
        for (int c = 0; c < 17; ++c)
            line += QString::asprintf("%4d, ", int(view->GetGainItem(0)->GetValue(quint32(r * 17 + c))));
        EXPECT_EQ(lines[r], line) << r;
    }
    // The value rows end in a bare line feed, while this closing line has a carriage return before
    // it. The comparison holds the export to that mix.
    EXPECT_EQ(lines[15], QStringLiteral("        },\r"));

    // Tables smaller than the grid are left alone and not exported.
    view.reset();
    MeshSetup small = setup;
    // One element short of 15 * 17 = 255 is enough to refuse both the generation and the export.
    // The tables are not filled in part, and no file is created.
    small.cells = 15 * 17 - 1;
    auto refused = Bind(LoadMesh(small));
    ASSERT_NE(refused, nullptr);
    Fill(refused->GetGainItem(0), std::vector<double>(254, 3));
    EXPECT_FALSE(refused->GenerateMeshGains(7, 8, 1920, 1080));
    EXPECT_EQ(Values(refused->GetGainItem(0)), std::vector<double>(254, 3));
    EXPECT_FALSE(refused->SaveHeaderFile(dir.filePath(QStringLiteral("small.h"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("small.h"))));
}

TEST_F(MeshShadingViewTest, HeaderMatchesTheGolden)
{
    MeshSetup setup;
    TbxRegPage *page = LoadMesh(setup);
    auto view = Bind(page);
    ASSERT_NE(view, nullptr);
    for (int t = 0; t < 8; ++t) {
        std::vector<double> values;
        // Values differ between neighbouring cells and between tables, so a swapped channel or a
        // shifted index changes the file. Table 1 starts with 97; in table 0, cell 79 wraps from
        // 1027 to 3.
        for (int i = 0; i < 289; ++i)
            values.push_back(double((t * 97 + i * 13) % 1024));
        Fill(view->GetGainItem(t), values);
    }
    TbxRegGroup *lut = view->GetLutGroup();
    Fill(lut->QueryItem(QStringLiteral("au16XGridWidth")), {60, 60, 60, 60, 60, 60, 60, 60});
    Fill(lut->QueryItem(QStringLiteral("au16YGridWidth")), {34, 34, 34, 33, 34, 34, 34, 33});
    const QString path = dir.filePath(QStringLiteral("alg_lsc_calib_info.h"));
    {
        DialogScript script;
        script.File(path);
        script.Box(QStringLiteral("Successfully exported ShadingLut data header file."), QMessageBox::Ok);
        view->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        ASSERT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(script.Requests()[0].startPath.endsWith(QStringLiteral("alg_lsc_calib_info")));
        EXPECT_TRUE(script.Requests()[0].filter.contains(QStringLiteral("C/C++ Header Files (*.h)")));
    }
    // The golden file is opened without text translation, so its line ends take part in the
    // comparison.
    QFile golden(QStringLiteral(SPECIAL_GOLDEN_DIR "/alg_lsc_calib_info_17x17.h"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadFile(path), golden.readAll());

    // Without the grid items nothing is written, and the old file stays.
    view.reset();
    // An empty YGridWidth does not stop the view from binding; the lack shows up at the export.
    Load(MeshTable(setup, With(MeshParams(setup), "YGridWidth", QString())));
    auto broken = Bind(Page(MESH_PAGE));
    ASSERT_NE(broken, nullptr);
    {
        DialogScript script;
        script.File(path);
        script.Box(QStringLiteral("Export ShadingLut data Error"), QMessageBox::Ok);
        broken->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        ASSERT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
    }
    // The first readAll left the position at the end of the file, and without going back the
    // second one would return nothing.
    golden.seek(0);
    EXPECT_EQ(ReadFile(path), golden.readAll());
    // A folder that cannot take the file reports it.
    {
        DialogScript script;
        // The view still lacks YGridWidth, yet it shows one box more than above, so the target is
        // tried before the export as a whole is reported as failed.
        script.File(dir.filePath(QStringLiteral("missing/alg.h")));
        script.Box(QStringLiteral("Cannot save MeshShading Lut Data to the selected file!"), QMessageBox::Ok);
        script.Box(QStringLiteral("Export ShadingLut data Error"), QMessageBox::Ok);
        broken->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        EXPECT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(MeshShadingViewTest, ControlPointTextFormats)
{
    // The last argument chooses the form: 0 a fraction of the bound, 1 a rounded whole number, 2
    // hexadecimal. These results are ten characters wide. For form 0 the value is divided, 512 /
    // 1023 = 0.500489.
    EXPECT_EQ(TbxMeshShadingText::FormatPoint(511.5, 1023, 1), QStringLiteral("       512"));
    EXPECT_EQ(TbxMeshShadingText::FormatPoint(-3, 1023, 1), QStringLiteral("         0"));
    EXPECT_EQ(TbxMeshShadingText::FormatPoint(512, 1023, 2), QStringLiteral("0x00000200"));
    EXPECT_EQ(TbxMeshShadingText::FormatPoint(512, 1023, 0), QStringLiteral("  0.500489"));
    // A line takes sixteen values, so 33 values give lines of 16, 16 and 1. The comma that ends a
    // full line is among the 16 counted.
    const QString text = TbxMeshShadingText::LutText(Ramp(33, 1), 1023, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].count(QLatin1Char(',')), 16);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("        31,")));
    EXPECT_EQ(lines[2], QStringLiteral("        32")) << "no separator after the last value";

    // Through the panel: 33 points with the chosen type and the proposed name.
    MeshSetup setup;
    setup.points = 33;
    auto view = Bind(LoadMesh(setup));
    ASSERT_NE(view, nullptr);
    // The points are not stored with OnValueModify, so the text written below has to come from the
    // curve and not from the item.
    SetCurve(*view, Ramp(33, 16));
    const QString path = dir.filePath(QStringLiteral("points.txt"));
    DialogScript script;
    script.Dialog([](QDialog *d) {
        d->findChild<QRadioButton *>(QStringLiteral("rbHexOrStruct"))->setChecked(true);
        d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    script.File(path);
    script.Box(QStringLiteral("Save Success!"), QMessageBox::Ok);
    view->GetPanel()->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
    ASSERT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
    // Request 0 is the type dialog and request 1 the file dialog. HEX follows from the chosen
    // button, and of the fourteen digits just their number is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|/)Mesh Shading_Data_HEX_\\d{14}\\.txt$"))
                    .match(script.Requests()[1].startPath)
                    .hasMatch())
        << script.Requests()[1].startPath.toStdString();
    const QByteArray written = ReadFile(path);
    EXPECT_TRUE(written.startsWith("0x00000000,0x00000010,"));
    EXPECT_EQ(written.count('\n'), 2);
    // The last point is 32 * 16 = 512, or 0x200, and stands alone on the third line.
    EXPECT_TRUE(written.endsWith(",\n0x00000200"));
}

TEST_F(MeshShadingViewTest, ImportReadsAndAsks)
{
    MeshSetup setup;
    setup.points = 4;
    auto view = Bind(LoadMesh(setup));
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    // Blanks and line breaks go before the text is split at commas, which joins a 1 and a 3 on two
    // lines into 13. Text with a decimal point is a fraction of the bound: 0.5 * 1023 = 511.5. A
    // minus sign or an exponent is refused. A wrong count raises a question: Yes puts 0 in the
    // empty place, No keeps the old points.
    const struct {
        const char *text;
        const char *box;
        QMessageBox::StandardButton answer;
        std::vector<double> values; // empty: refused
    } cases[] = {
        {"0x1F,12,0.5,7", nullptr, QMessageBox::Ok, {31, 12, 511.5, 7}},
        {"0x1F,\r\n12,\t0.5 , 7,", nullptr, QMessageBox::Ok, {31, 12, 511.5, 7}},
        {"1\n3,1,2,3", nullptr, QMessageBox::Ok, {13, 1, 2, 3}},
        {"-1,1,2,3", "The text file contains invalid string:-1 \n", QMessageBox::Ok, {}},
        {"1e3,1,2,3", "The text file contains invalid string:1e3", QMessageBox::Ok, {}},
        {"1,2,,4", "number count is not match", QMessageBox::Yes, {1, 2, 0, 4}},
        {"1,2,,4", "number count is not match", QMessageBox::No, {}},
        {"1,2,3,4,5", "number count is not match", QMessageBox::No, {}},
        {" \r\n\t", "Imported file is empty!", QMessageBox::Ok, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // A case starts with nines in the item and, after the notice, in the curve, so a refused
        // import has to leave nines behind.
        Fill(CtrlPoints(), {9, 9, 9, 9});
        CtrlPoints()->NotifyChange();
        ASSERT_TRUE(WriteFile(path, QByteArray(c.text)));
        DialogScript script;
        script.File(path);
        if (c.box)
            script.Box(QLatin1String(c.box), c.answer);
        if (!c.values.empty())
            script.Box(QStringLiteral("Successfully imported the text file."), QMessageBox::Ok);
        view->GetPanel()->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
        EXPECT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
        std::vector<double> expected = c.values.empty() ? std::vector<double>{9, 9, 9, 9} : c.values;
        // The cases list the numbers as read, but the item stores whole ones, so 511.5 is expected
        // as 512.
        for (double &v : expected)
            v = std::floor(v + 0.5);
        EXPECT_EQ(Values(CtrlPoints()), expected);
    }
}

TEST_F(MeshShadingViewTest, LineBreaksMergeNumbers)
{
    MeshSetup setup;
    setup.points = 2;
    auto view = Bind(LoadMesh(setup));
    ASSERT_NE(view, nullptr);
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    ASSERT_TRUE(WriteFile(path, "12\n13,0x10"));
    DialogScript script;
    script.File(path);
    std::vector<double> values;
    // Called directly, the parser asks for the file and shows no success box. 1213 lies above the
    // gain bound of 1023 and still comes out unchanged, so limiting values is not part of this
    // step.
    ASSERT_TRUE(view->ParseImportValues(values));
    EXPECT_EQ(values, (std::vector<double>{1213, 16}));
    EXPECT_TRUE(script.Done());
}

TEST_F(MeshShadingViewTest, FloatTextWithoutAGainBoundIsUnscaled)
{
    MeshSetup setup;
    setup.points = 4;
    setup.gainRange = QStringLiteral("[0,0]");
    auto view = Bind(LoadMesh(setup));
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    // A bound of 0 cannot serve as a divisor. With the scale 1 the float text holds the plain
    // values.
    EXPECT_EQ(view->GetScaleBound(), 1.0);
    SetCurve(*view, {1.5, 2, 300, 0});
    const QString path = dir.filePath(QStringLiteral("float.txt"));
    ASSERT_TRUE(view->SaveLutText(path, 0));
    EXPECT_EQ(ReadFile(path), QByteArray("  1.500000,  2.000000,300.000000,  0.000000"));
    SetCurve(*view, {0, 0, 0, 0});
    DialogScript script;
    script.File(path);
    script.Box(QStringLiteral("Successfully imported the text file."), QMessageBox::Ok);
    view->GetPanel()->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
    ASSERT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
    // 1.5 times the scale 1 stays 1.5 and is rounded upwards to 2 when it is stored.
    EXPECT_EQ(Values(CtrlPoints()), (std::vector<double>{2, 2, 300, 0}));
}

// The view against the emulated board over TCP.
using MeshShadingBoardTest = EmulatedBoard<MeshShadingViewTest>;

TEST_F(MeshShadingBoardTest, MeshScaleFlattensAndWritesTheTables)
{
    MeshSetup setup;
    TbxRegPage *page = LoadMesh(setup);
    SetWindow(setup, 1920, 1080);
    auto view = Bind(page);
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    // Dropping earlier packets keeps them out of the wait below. Since auto-write is off, the
    // write that arrives comes from the scale change itself.
    link.board.ClearPackets();
    // The box starts at entry 4, so this is a real change; QComboBox emits no change signal when
    // the index stays the same.
    view->GetScaleBox()->setCurrentIndex(2);
    EXPECT_EQ(Values(CtrlPoints()), std::vector<double>(17, 128));
    EXPECT_EQ(page->QueryItem(QStringLiteral("u8MeshScale"))->GetValue(0), 2);
    ASSERT_TRUE(WaitForWrite(LUT_ADDRESS));
    TbxRegGroup *lut = view->GetLutGroup();
    const QByteArray block = link.board.Register(1, LUT_ADDRESS, int(lut->GetByteSize()));
    EXPECT_EQ(block.at(0), 2) << "the scale goes with the tables";
    // 128 takes two bytes here, the low one first. The explicit length in the append is needed
    // because the second byte is zero and would otherwise end the text.
    QByteArray table;
    for (int i = 0; i < 289; ++i)
        table.append("\x80\x00", 2);
    EXPECT_TRUE(block.contains(table));

    // Entry 5 flattens the curve to 0, and the gain tables follow without a further call.
    view->GetScaleBox()->setCurrentIndex(5);
    EXPECT_EQ(view->GetCurve()->points[9].y, 0);
    EXPECT_EQ(view->GetGainItem(6)->GetValue(100), 0);
}

TEST_F(MeshShadingBoardTest, ImportWritesTheGroup)
{
    MeshSetup setup;
    setup.points = 4;
    auto view = BindFullHd(setup);
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    ASSERT_TRUE(WriteFile(path, "0x1F,31,31,31"));
    link.board.ClearPackets();
    DialogScript script;
    script.File(path);
    script.Box(QStringLiteral("Successfully imported the text file."), QMessageBox::Ok);
    view->GetPanel()->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
    ASSERT_TRUE(script.Done());
    ASSERT_TRUE(WaitForWrite(LUT_ADDRESS));
    // Just four control points exist in this setup, so the check takes the centre cell, which uses
    // point 0.
    EXPECT_EQ(view->GetGainItem(4)->GetValue(8 * 17 + 8), 31);
    TbxRegGroup *lut = view->GetLutGroup();
    // The block on the board is compared with the group's own byte image. That covers the scale
    // and the grid widths along with the gain tables.
    QByteArray image(int(lut->GetByteSize()), 0);
    lut->ToBuffer(reinterpret_cast<unsigned char *>(image.data()), size_t(image.size()));
    EXPECT_EQ(link.board.Register(1, LUT_ADDRESS, image.size()), image);
}

} // namespace
