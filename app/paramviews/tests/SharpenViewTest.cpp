/*
 * Checks a view that shows up to five curves, each with a manual item of 32 points and an ISO item
 * of 32 points by 16 columns, and selectors to switch between them. The fixture builds one of two
 * register tables that differ in the spelling of their names; a row number, 0 or 1, picks the
 * spelling and has to be the same for table and parameters. Tests load a page, bind a view, act
 * through selectors, buttons and scripted dialogs, and compare items, curves or files. The board
 * tests export a header from the emulated board, or fail to when it stays silent.
 */
#include "ParamViewFixture.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveSet.h"
#include "paramviews/TbxManualIsoText.h"
#include "paramviews/TbxSharpenHeader.h"
#include "paramviews/TbxSharpenView.h"
#include "paramviews/TbxParamViewTable.h"

#include "model/TbxRegGroup.h"

#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>

#include <cmath>
#include <iterator>

using namespace special_fixture;

namespace {

// The view offers the header export for this page id; under the id Sharpen Copy its save row is
// hidden.
const QString SHARPEN_PAGE = QStringLiteral("YUV Sharpen");
// Has to agree with the address text of the group in SharpenTable, since the board test stores its
// register image here.
constexpr quint32 SHARPEN_ADDRESS = 0x8000;

// One member of the sharpen structures in both spellings.
struct SharpenMember
{
    // Indexed by the row from RowOf: 0 for the default platform, 1 for V8.
    const char *names[2];
    const char *type;
    // 0 makes a single value with an empty list of dimensions, not an array of length 0.
    quint32 count;
    const char *range;
};

// The order of entries matters in these lists: FillGroup derives test values from an item's place
// in the group, and the header goldens hold those values. Six entries here and 19 in each of the
// next two put the first manual member at place 6 and the first automatic one at 25, counted from
// 0.
const SharpenMember TOP[] = {
    {{"bEnable", "enable"}, "OSAL_U8", 0, "[0,1]"},          {{"enOpType", "op_type"}, "OSAL_U8", 0, "[0,1]"},
    {{"u8SkinUmin", "skin_umin"}, "OSAL_U8", 0, "[0,255]"}, {{"u8SkinVmin", "skin_vmin"}, "OSAL_U8", 0, "[0,255]"},
    {{"u8SkinUmax", "skin_umax"}, "OSAL_U8", 0, "[0,255]"}, {{"u8SkinVmax", "skin_vmax"}, "OSAL_U8", 0, "[0,255]"},
};
// The first three entries are the luma, texture and edge items that SharpenParams picks by index,
// so they have to stay in front. Bounds can differ from the ISO side: texture strength ends at
// 1023 here and at 4095 in AUTO.
const SharpenMember MANUAL[] = {
    {{"au8LumaWgt", "luma_wgt"}, "OSAL_U8", 32, "[0,255]"},
    {{"au16TextureStr", "texture_str"}, "OSAL_U16", 32, "[0,1023]"},
    {{"au16EdgeStr", "edge_str"}, "OSAL_U16", 32, "[0,4095]"},
    {{"u16TextureFreq", "texture_freq"}, "OSAL_U16", 0, "[0,4095]"},
    {{"u16EdgeFreq", "edge_freq"}, "OSAL_U16", 0, "[0,4095]"},
    {{"u8OverShoot", "over_shoot"}, "OSAL_U8", 0, "[0,255]"},
    {{"u8UnderShoot", "under_shoot"}, "OSAL_U8", 0, "[0,255]"},
    {{"u8shootSupStr", "shoot_sup_str"}, "OSAL_U8", 0, "[0,255]"},
    {{"u8shootSupAdj", "shoot_sup_adj"}, "OSAL_U8", 0, "[0,255]"},
    {{"u8DetailCtrl", "detail_ctrl"}, "OSAL_U8", 0, "[0,255]"},
    {{"u8DetailCtrlThr", "detail_ctrl_thr"}, "OSAL_U8", 0, "[0,255]"},
    {{"u8EdgeFiltStr", "edge_filt_str"}, "OSAL_U8", 0, "[0,255]"},
    {{"u8EdgeFiltMaxCap", "edge_filt_max_cap"}, "OSAL_U8", 0, "[0,255]"},
    {{"u8RGain", "r_gain"}, "OSAL_U8", 0, "[0,255]"},
    {{"u8GGain", "g_gain"}, "OSAL_U8", 0, "[0,255]"},
    {{"u8BGain", "b_gain"}, "OSAL_U8", 0, "[0,255]"},
    {{"u8SkinGain", "skin_gain"}, "OSAL_U8", 0, "[0,255]"},
    {{"u8WeakDetailGain", "weak_detail_gain"}, "OSAL_U8", 0, "[0,255]"},
    {{"u16MaxSharpGain", "max_sharp_gain"}, "OSAL_U16", 0, "[0,4095]"},
};
// 512 elements are 32 points times 16 ISO columns, with the 16 columns of one point next to each
// other.
const SharpenMember AUTO[] = {
    {{"au16LumaWgt", "luma_wgt"}, "OSAL_U16", 512, "[0,255]"},
    {{"au16TextureStr", "texture_str"}, "OSAL_U16", 512, "[0,4095]"},
    {{"au16EdgeStr", "edge_str"}, "OSAL_U16", 512, "[0,4095]"},
    {{"au16TextureFreq", "texture_freq"}, "OSAL_U16", 16, "[0,4095]"},
    {{"au16EdgeFreq", "edge_freq"}, "OSAL_U16", 16, "[0,4095]"},
    {{"au8OverShoot", "over_shoot"}, "OSAL_U8", 16, "[0,255]"},
    {{"au8UnderShoot", "under_shoot"}, "OSAL_U8", 16, "[0,255]"},
    {{"au8ShootSupStr", "shoot_sup_str"}, "OSAL_U8", 16, "[0,255]"},
    {{"au8ShootSupAdj", "shoot_sup_adj"}, "OSAL_U8", 16, "[0,255]"},
    {{"au8DetailCtrl", "detail_ctrl"}, "OSAL_U8", 16, "[0,255]"},
    {{"au8DetailCtrlThr", "detail_ctrl_thr"}, "OSAL_U8", 16, "[0,255]"},
    {{"au8EdgeFiltStr", "edge_filt_str"}, "OSAL_U8", 16, "[0,255]"},
    {{"au8EdgeFiltMaxCap", "edge_filt_max_cap"}, "OSAL_U8", 16, "[0,255]"},
    {{"au8RGain", "r_gain"}, "OSAL_U8", 16, "[0,255]"},
    {{"au8GGain", "g_gain"}, "OSAL_U8", 16, "[0,255]"},
    {{"au8BGain", "b_gain"}, "OSAL_U8", 16, "[0,255]"},
    {{"au8SkinGain", "skin_gain"}, "OSAL_U8", 16, "[0,255]"},
    {{"au8WeakDetailGain", "weak_detail_gain"}, "OSAL_U8", 16, "[0,255]"},
    {{"au16MaxSharpGain", "max_sharp_gain"}, "OSAL_U16", 16, "[0,4095]"},
};
const char *const GROUPS[2] = {"ISP_SHARPEN_ATTR_S", "isp_sharpen_attr"};
const char *const MANUAL_NAMES[2] = {"stManual", "manual_attr"};
const char *const AUTO_NAMES[2] = {"stAuto", "auto_attr"};

std::vector<M> Members(const SharpenMember *members, size_t count, int row)
{
    std::vector<M> out;
    for (size_t i = 0; i < count; ++i) {
        const SharpenMember &m = members[i];
        out.push_back(M{QLatin1String(m.names[row]), QLatin1String(m.type),
                        m.count ? std::vector<quint32>{m.count} : std::vector<quint32>{}, QLatin1String(m.range)});
    }
    return out;
}

struct SharpenSetup
{
    QString platform; // "" or "V8"
    QString pageId = SHARPEN_PAGE;
};

// V8 alone selects row 1; an empty platform or any other text gives row 0. The view's GetPlatform
// is expected to return the same number.
int RowOf(const SharpenSetup &setup)
{
    return setup.platform == QLatin1String("V8") ? 1 : 0;
}

// Builds the dotted path of a member inside the group, as in stManual.au16EdgeStr for row 0 and
// manual_attr.edge_str for row 1. Auto does the same for the other structure.
QString Manual(int row, const char *member)
{
    return QLatin1String(MANUAL_NAMES[row]) + QLatin1Char('.') + QLatin1String(member);
}

QString Auto(int row, const char *member)
{
    return QLatin1String(AUTO_NAMES[row]) + QLatin1Char('.') + QLatin1String(member);
}

// Gives each of the five curves a manual item (.M) and an ISO item (.A). The two motion pairs keep
// one spelling for both rows, because their structure does not change with the platform. Names and
// pairs are present whatever the count says, so a lower count leaves the rest unused.
Params SharpenParams(int row = 0, const QString &count = QStringLiteral("5"))
{
    Params params = {{"Curve_num", count},
                     {"LumaWgt.M", Manual(row, MANUAL[0].names[row])},
                     {"LumaWgt.A", Auto(row, AUTO[0].names[row])},
                     {"TextureStr.M", Manual(row, MANUAL[1].names[row])},
                     {"TextureStr.A", Auto(row, AUTO[1].names[row])},
                     {"EdgeStr.M", Manual(row, MANUAL[2].names[row])},
                     {"EdgeStr.A", Auto(row, AUTO[2].names[row])},
                     {"MoTextureStr.M", "au16MoTextureM"},
                     {"MoTextureStr.A", "au16MoTextureA"},
                     {"MoEdgeStr.M", "au16MoEdgeM"},
                     {"MoEdgeStr.A", "au16MoEdgeA"},
                     {"curve_model0", "32,0,4,1,GREEN,3,CIRCLE_SOLID,BLUE"},
                     {"coordinate_model0", "0,31,0,255,4,4,X,Y,0,0,1"},
                     {"coordinate_model1", "0,255,0,1023,4,4,X,Y,0,0,1"}};
    for (int k = 0; k < 5; ++k)
        params.emplace_back(QStringLiteral("Curve_name0.%1").arg(k), QStringLiteral("Sharpen %1").arg(k));
    return params;
}

// The params have to be built with the same row as the setup: the table declares just one spelling
// of the sharpen members, and names of the other row would match none of them.
FixtureTable SharpenTable(const SharpenSetup &setup, const Params &params)
{
    const int row = RowOf(setup);
    FixtureTable table(QStringLiteral("KV530"), setup.platform);
    const QString manualType = row ? QStringLiteral("isp_sharpen_manual") : QStringLiteral("ISP_SHARPEN_MANUAL_S");
    const QString autoType = row ? QStringLiteral("isp_sharpen_auto") : QStringLiteral("ISP_SHARPEN_AUTO_S");
    table.Struct(manualType, QString(), Members(MANUAL, std::size(MANUAL), row));
    table.Struct(autoType, QString(), Members(AUTO, std::size(AUTO), row));
    std::vector<M> top = Members(TOP, std::size(TOP), row);
    top.push_back(M{QLatin1String(MANUAL_NAMES[row]), manualType});
    top.push_back(M{QLatin1String(AUTO_NAMES[row]), autoType});
    table.Struct(QLatin1String(GROUPS[row]), QStringLiteral("0x8000"), top);
    table.Struct(QStringLiteral("SHARPEN_MOTION_S"), QStringLiteral("0x8800"),
                 {M{QStringLiteral("au16MoTextureM"), QStringLiteral("OSAL_U16"), {32}, QStringLiteral("[0,1023]")},
                  M{QStringLiteral("au16MoTextureA"), QStringLiteral("OSAL_U16"), {512}, QStringLiteral("[0,1023]")},
                  M{QStringLiteral("au16MoEdgeM"), QStringLiteral("OSAL_U16"), {32}, QStringLiteral("[0,1023]")},
                  M{QStringLiteral("au16MoEdgeA"), QStringLiteral("OSAL_U16"), {512}, QStringLiteral("[0,1023]")}});
    table.Page({setup.pageId, QStringLiteral("SHARPEN"),
                {QLatin1String(GROUPS[row]), QStringLiteral("SHARPEN_MOTION_S")}, params});
    return table;
}

// Queues an answer for the format dialog. The lambda runs only when the dialog opens and holds
// just the pointer, so the text behind choice has to live until then; string literals do.
void Choose(DialogScript &script, const char *choice)
{
    script.Dialog([choice](QDialog *d) {
        d->findChild<QRadioButton *>(QLatin1String(choice))->setChecked(true);
        d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
}

class SharpenViewTest : public SpecialTable
{
protected:
    TbxRegPage *LoadSharpen(const Params &params = SharpenParams(), const SharpenSetup &setup = SharpenSetup())
    {
        Load(SharpenTable(setup, params));
        return Page(setup.pageId);
    }

    // Returns null when there is no page or the view refuses it. Tab and connections are set up
    // only after a page is accepted; tests that expect a refusal call SetRegPage themselves.
    std::unique_ptr<TbxSharpenView> Bind(TbxRegPage *page)
    {
        auto view = std::make_unique<TbxSharpenView>();
        if (!page || !view->SetRegPage(page))
            return nullptr;
        view->SetTabIndex(0);
        view->InitConnections();
        return view;
    }

    static std::vector<double> CurveY(const TbxSharpenView &view, int k)
    {
        std::vector<double> ys;
        for (const TbxCurvePoint &point : view.GetCurve(k)->points)
            ys.push_back(point.y);
        return ys;
    }

    // Values count up by step and wrap at modulo: Pattern(4, 1, 100, 98) gives 98, 99, 0, 1. Start
    // and step must not be negative, because % would then give negative values.
    static std::vector<double> Pattern(int count, int step, int modulo, int start = 0)
    {
        std::vector<double> values;
        for (int i = 0; i < count; ++i)
            values.push_back(double((start + i * step) % modulo));
        return values;
    }

    // The values the header goldens hold: item n of the group, element e: (7 n + e) % 100 + bias.
    static void FillGroup(TbxRegGroup &group, int bias)
    {
        int n = 0;
        for (TbxRegItem *item : group.GetItems()) {
            Fill(item, Pattern(int(item->GetElementCount()), 1, 100, 7 * n));
            // The bias is added in a second pass, after the wrap, so with the biases used here the
            // largest value is 99 + 1 = 100, which still fits an 8-bit member.
            for (quint32 e = 0; e < item->GetElementCount(); ++e)
                item->SetValue(item->GetValue(e) + bias, int(e), false);
            ++n;
        }
    }

    static void ClearGroup(TbxRegGroup &group)
    {
        for (TbxRegItem *item : group.GetItems())
            Fill(item, std::vector<double>(item->GetElementCount(), 0));
    }

    // A golden file that cannot be opened gives a text unlike an export, so the comparison fails
    // instead of passing against an empty result.
    QByteArray Golden(const QString &name) const
    {
        QFile file(QStringLiteral(SPECIAL_GOLDEN_DIR "/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no golden)");
    }
};

TEST_F(SharpenViewTest, CurveCountAndLumaSwitchShapeTheView)
{
    // The count must be a number from 1 to 5: 0 and 6 lie just outside, and the last two texts are
    // no numbers.
    for (const char *count : {"0", "6", "x", ""}) {
        SCOPED_TRACE(count);
        TbxSharpenView refused;
        EXPECT_FALSE(refused.SetRegPage(LoadSharpen(SharpenParams(0, QLatin1String(count)))));
    }
    {
        TbxRegPage *page = LoadSharpen(SharpenParams(0, QStringLiteral("3")));
        auto view = Bind(page);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(TbxParamViewTable::TabNames(*page, QStringLiteral("KV530")), QStringList{"Curve"});
        EXPECT_EQ(view->GetCurveCount(), 3);
        EXPECT_NE(view->GetPanel(2), nullptr);
        EXPECT_EQ(view->GetPanel(3), nullptr);
        EXPECT_EQ(view->GetPanel(4), nullptr);
        EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("widMoTexture"))->isHidden());
        EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("widMoEdge"))->isHidden());
        EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("widEdge"))->isHidden());
        EXPECT_FALSE(view->GetSaveRow()->isHidden());
        EXPECT_EQ(view->findChild<QPushButton *>(QStringLiteral("btnSave"))->text(), QStringLiteral("Save Head File"));
        QComboBox *selector = view->findChild<QComboBox *>(QStringLiteral("comEdge"));
        // Manual comes first, then 16 ISO entries that double from 100: entry i stands for 100 *
        // 2^(i - 1), so entry 4 is 800 and entry 16 is 3276800. Entry i therefore belongs to
        // column i - 1 of the ISO item.
        ASSERT_EQ(selector->count(), 17);
        EXPECT_EQ(selector->itemText(0), QStringLiteral("Manual"));
        EXPECT_EQ(selector->itemText(4), QStringLiteral("ISO 800"));
        EXPECT_EQ(selector->itemText(16), QStringLiteral("ISO 3276800"));
        EXPECT_EQ(view->GetChart(2)->title, QStringLiteral("Sharpen 2"));
        EXPECT_EQ(view->GetChart(1)->coordinateModel->yMax, 1023);
        EXPECT_EQ(view->GetChart(0)->coordinateModel->yMax, 255);
        EXPECT_EQ(view->GetPanel(1)->findChild<QComboBox *>(QStringLiteral("comGain"))->currentText(),
                  QStringLiteral("4096"));
    }
    // A null value leaves the parameter out, which has to act like 0. The switch concerns the luma
    // curve: curve 4 keeps its ISO item in each case.
    const struct {
        const char *value;
        bool on;
    } switches[] = {{nullptr, false}, {"0", false}, {"1", true}};
    for (const auto &c : switches) {
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        Params params = SharpenParams();
        if (c.value)
            params.emplace_back(QStringLiteral("LumaWgtSwitch"), QLatin1String(c.value));
        auto view = Bind(LoadSharpen(params));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->IsIsoIncluded(0), c.on);
        EXPECT_EQ(view->GetSelectorRow(0)->isHidden(), !c.on);
        EXPECT_TRUE(view->IsIsoIncluded(4));
    }
    // A switch that is no whole number refuses the page with a message naming it.
    ExpectParameterTextsRefused(QStringLiteral("LumaWgtSwitch"), {"x", "nan", "inf", "1e999", "12abc", "0x", "1,5", "1.5"},
                                [this](const QString &text) {
                                    TbxSharpenView refused;
                                    return refused.SetRegPage(
                                        LoadSharpen(With(SharpenParams(), QStringLiteral("LumaWgtSwitch"), text)));
                                });
    // Another page has no header export; a missing item of a used curve refuses the page.
    {
        SharpenSetup other;
        other.pageId = QStringLiteral("Sharpen Copy");
        auto copy = Bind(LoadSharpen(SharpenParams(), other));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->GetSaveRow()->isHidden());
    }
    {
        TbxSharpenView missing;
        EXPECT_FALSE(missing.SetRegPage(LoadSharpen(With(SharpenParams(), "MoEdgeStr.A", QString()))));
    }
    auto three = Bind(LoadSharpen(With(SharpenParams(0, QStringLiteral("3")), "MoEdgeStr.A", QString())));
    EXPECT_NE(three, nullptr) << "unused curves need no items";
}

TEST_F(SharpenViewTest, IsoSelectorShowsAndEditsItsColumn)
{
    auto view = Bind(LoadSharpen());
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    TbxRegItem *iso = view->GetIsoItem(1);
    // Gives element e the value 3 * e, which stays below 4000 up to 3 * 511 = 1533, so no two
    // elements are equal and a wrong column would show.
    Fill(iso, Pattern(512, 3, 4000));
    iso->NotifyChange();
    view->GetSelector(1)->setCurrentIndex(4);
    std::vector<double> column;
    // Entry 4 is column 3, and the columns of one point lie together, so point j is element 16 * j
    // + 3: point 5 is element 83 with the value 249.
    for (int j = 0; j < 32; ++j)
        column.push_back(iso->GetValue(quint32(16 * j + 3)));
    EXPECT_EQ(CurveY(*view, 1), column);
    // Changes the curve directly and reports it through OnValueModify, in place of a mouse drag.
    // The item takes the rounded value: 600.4 becomes 600.
    for (TbxCurvePoint &point : view->GetCurve(1)->points)
        point.y = 600.4;
    const std::vector<double> before = Values(iso);
    view->OnValueModify(false, *view->GetPanel(1));
    for (quint32 e = 0; e < 512; ++e)
        EXPECT_EQ(iso->GetValue(e), e % 16 == 3 ? 600 : before[e]) << e;
    EXPECT_EQ(Values(view->GetManualItem(1)), std::vector<double>(32, 0));

    // While "Manual" shows, an ISO record does not move the chart; at an ISO entry it does.
    view->GetSelector(1)->setCurrentIndex(0);
    Fill(view->GetManualItem(1), std::vector<double>(32, 7));
    view->GetManualItem(1)->NotifyChange();
    // Undo takes back the edit of column 3 that OnValueModify recorded. The chart shows the manual
    // item at that time and has to stay at 7.
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(CurveY(*view, 1), std::vector<double>(32, 7));
    view->GetSelector(1)->setCurrentIndex(4);
    ModifyRecorder::getInstance()->Redo();
    EXPECT_EQ(iso->GetValue(16 * 5 + 3), 600);
    EXPECT_EQ(CurveY(*view, 1), std::vector<double>(32, 600));
}

TEST_F(SharpenViewTest, ResetFillsManualAndEveryIsoColumn)
{
    auto view = Bind(LoadSharpen());
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    Fill(view->GetIsoItem(1), std::vector<double>(512, 5));
    view->GetPanel(1)->findChild<QPushButton *>(QStringLiteral("btnReset"))->click();
    for (int j = 0; j < 32; ++j) {
        // The reset draws the straight line of the coordinate model, 0 to 255 across and 0 to 1023
        // up, at 32 even positions. Since 1023 = 31 * 33, point j gets 33 * j, for example 165 at
        // point 5. The ISO bound of 4095 lies above the largest value, so the 16 columns hold the
        // same line.
        const double x = 255.0 * j / 31;
        const double expected = std::floor(x * 1023 / 255 + 0.5);
        EXPECT_EQ(view->GetManualItem(1)->GetValue(quint32(j)), expected) << j;
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(view->GetIsoItem(1)->GetValue(quint32(16 * j + k)), std::min(expected, 4095.0)) << j << "," << k;
    }
    // Without the switch the luma reset leaves its ISO item alone.
    Fill(view->GetIsoItem(0), std::vector<double>(512, 5));
    view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnReset"))->click();
    EXPECT_EQ(view->GetManualItem(0)->GetValue(31), 255);
    EXPECT_EQ(Values(view->GetIsoItem(0)), std::vector<double>(512, 5));
}

TEST_F(SharpenViewTest, TextMatchesTheGoldenAndRoundTrips)
{
    auto view = Bind(LoadSharpen());
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    // No value wraps here: 31 * 31 = 961 and 511 * 7 = 3577 stay within 1023 and 4095, the bounds
    // of the two items.
    Fill(view->GetManualItem(1), Pattern(32, 31, 1024));
    Fill(view->GetIsoItem(1), Pattern(512, 7, 4096));
    const QString path = dir.filePath(QStringLiteral("texture.txt"));
    {
        DialogScript script;
        Choose(script, "rbDecOrDebug");
        script.File(path);
        script.Box(QStringLiteral("Save Success!"), QMessageBox::Ok);
        view->GetPanel(1)->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        ASSERT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
        // Blanks of the page id become underscores in the proposed name. The 14 digits are matched
        // by form only, so they may differ from run to run.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|/)YUV_Sharpen_Data_TextureStr_DEC_\\d{14}\\.txt$"))
                        .match(script.Requests()[1].startPath)
                        .hasMatch())
            << script.Requests()[1].startPath.toStdString();
    }
    EXPECT_EQ(ReadFile(path), Golden(QStringLiteral("sharpen_texture_dec.txt")));

    // The luma curve without its ISO table: two lines of manual values; Float divides by 255.
    Fill(view->GetManualItem(0), std::vector<double>(32, 128));
    // A null ISO item leaves out the ISO part. The first value is 128 / 255 = 0.501961, and the
    // two line breaks end the heading and the value line.
    const QString luma = TbxManualIsoText::Write(*view->GetManualItem(0), nullptr, TbxManualIsoText::SAVE_FLOAT,
                                                 TbxManualIsoTextRules());
    EXPECT_TRUE(luma.startsWith(QStringLiteral("//Manual:\n  0.501961,"))) << luma.toStdString();
    EXPECT_EQ(luma.count(QLatin1Char('\n')), 2);
    EXPECT_FALSE(luma.contains(QStringLiteral("//ISO:")));

    // A Float round trip with different bounds for the manual (1023) and the ISO item (4095).
    Fill(view->GetManualItem(1), std::vector<double>(32, 1000));
    // Each part has to be scaled with its own item's bound in both directions: 1000 / 1023 is
    // written as 0.977517 and read as 999.9999, which rounds to 1000; 4000 / 4095 is written as
    // 0.976801 and rounds back to 4000.
    Fill(view->GetIsoItem(1), std::vector<double>(512, 4000));
    {
        DialogScript script;
        Choose(script, "rbFloat");
        script.File(path);
        script.Box(QStringLiteral("Save Success!"), QMessageBox::Ok);
        view->GetPanel(1)->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        ASSERT_TRUE(script.Done());
    }
    // Overwritten, so the values checked at the end can only come from the file.
    Fill(view->GetManualItem(1), std::vector<double>(32, 1));
    Fill(view->GetIsoItem(1), std::vector<double>(512, 1));
    {
        DialogScript script;
        script.File(path);
        script.Box(QStringLiteral("Load Success!"), QMessageBox::Ok);
        view->GetPanel(1)->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
        ASSERT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(Values(view->GetManualItem(1)), std::vector<double>(32, 1000));
    EXPECT_EQ(Values(view->GetIsoItem(1)), std::vector<double>(512, 4000));
}

TEST_F(SharpenViewTest, ImportRefusesOrAsks)
{
    auto view = Bind(LoadSharpen());
    ASSERT_NE(view, nullptr);
    SetAutoWrite(false);
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    QString values;
    for (int i = 0; i < 32; ++i)
        values += QStringLiteral("%1,").arg(i);
    // box is the message shown before the outcome, null when there is none; applied tells whether
    // the success box follows. A comma after the last number is no extra value, while a 33rd
    // number asks first. The replacement hits just the lone 2, and this single negative number
    // refuses the whole file. A heading followed by blanks counts as empty.
    const struct {
        const char *what;
        QString text;
        const char *box;
        QMessageBox::StandardButton answer;
        bool applied;
    } cases[] = {
        {"trailing comma", values, nullptr, QMessageBox::Ok, true},
        {"one more", values + QStringLiteral("7"), "number count is not match", QMessageBox::Yes, true},
        {"one more, no", values + QStringLiteral("7"), "number count is not match", QMessageBox::No, false},
        {"invalid", QString(values).replace(QStringLiteral(",2,"), QStringLiteral(",-2,")),
         "The text file contains invalid string! \n", QMessageBox::Ok, false},
        {"empty", QStringLiteral("//Manual:\r\n \t"), "Imported file is empty!", QMessageBox::Ok, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Fill(view->GetManualItem(0), std::vector<double>(32, 99));
        ASSERT_TRUE(WriteFile(path, c.text.toUtf8()));
        DialogScript script;
        script.File(path);
        if (c.box)
            script.Box(QLatin1String(c.box), c.answer);
        if (c.applied)
            script.Box(QStringLiteral("Load Success!"), QMessageBox::Ok);
        view->GetPanel(0)->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
        EXPECT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(view->GetManualItem(0)->GetValue(5), c.applied ? 5 : 99);
    }
}

TEST_F(SharpenViewTest, HeaderWithTheLinkDownHoldsTheTablesValues)
{
    TbxRegPage *page = LoadSharpen();
    auto view = Bind(page);
    ASSERT_NE(view, nullptr);
    TbxRegGroup *group = page->QueryGroup(QStringLiteral("ISP_SHARPEN_ATTR_S"));
    ASSERT_NE(group, nullptr);
    // No board is connected here, so the export has to take the values from the table. The golden
    // is the one the board test uses for its first case, where the same values come from the
    // board.
    FillGroup(*group, 0);
    const QString path = dir.filePath(QStringLiteral("sharpen_str.h"));
    DialogScript script;
    script.File(path);
    script.Box(QStringLiteral("Save Success!"), QMessageBox::Ok);
    view->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
    ASSERT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(script.Requests()[0].startPath.endsWith(QStringLiteral("/sharpen_str.h")));
    EXPECT_EQ(script.Requests()[0].filter, QStringLiteral("Head File (*.h)"));
    EXPECT_EQ(ReadFile(path), Golden(QStringLiteral("sharpen_str_platform0.h")));
    EXPECT_EQ(TbxSharpenHeader::Piece(22).count(QStringLiteral("ISO: 100,  200,")), 1);
}

// The view against the emulated board over TCP.
using SharpenBoardTest = EmulatedBoard<SharpenViewTest>;

TEST_F(SharpenBoardTest, HeaderHoldsTheBoardsValues)
{
    const struct {
        const char *platform;
        int bias;
        const char *golden;
    } cases[] = {{"", 0, "sharpen_str_platform0.h"}, {"V8", 1, "sharpen_str_platform1.h"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        SharpenSetup setup;
        setup.platform = QLatin1String(c.platform);
        const int row = RowOf(setup);
        TbxRegPage *page = LoadSharpen(SharpenParams(row), setup);
        auto view = Bind(page);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetPlatform(), row);
        TbxRegGroup *group = page->QueryGroup(QLatin1String(GROUPS[row]));
        ASSERT_NE(group, nullptr);
        FillGroup(*group, c.bias);
        // The image is taken while the group still holds the pattern, and the group is cleared
        // only after that. The header values therefore have to be read from the board; zeros in
        // the file would show that the table was used unread.
        QByteArray image(int(group->GetByteSize()), 0);
        group->ToBuffer(reinterpret_cast<unsigned char *>(image.data()), size_t(image.size()));
        link.board.SetRegister(1, SHARPEN_ADDRESS, image);
        ClearGroup(*group);

        const QString path = dir.filePath(QStringLiteral("board_%1.h").arg(row));
        DialogScript script;
        script.File(path);
        script.Box(QStringLiteral("Save Success!"), QMessageBox::Ok);
        view->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        ASSERT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ReadFile(path), Golden(QLatin1String(c.golden)));
        // The read also fills the table again. This member has place 6 + 19 + 18 = 43, so element
        // 15 is (301 + 15) % 100 = 16 plus the bias: 16 in the first case and 17 for V8.
        EXPECT_EQ(group->QueryItem(Auto(row, AUTO[18].names[row]))->GetValue(15), (7 * 43 + 15) % 100 + c.bias);
    }
}

TEST_F(SharpenBoardTest, SilentBoardLeavesNoFile)
{
    TbxRegPage *page = LoadSharpen();
    auto view = Bind(page);
    ASSERT_NE(view, nullptr);
    view->SetReadDeadline(300);
    link.board.SetHoldReplies(true);
    const QString path = dir.filePath(QStringLiteral("silent.h"));
    // The file exists beforehand and has to keep its content, so the export may replace it only
    // after the board's values have arrived.
    ASSERT_TRUE(WriteFile(path, "kept"));
    DialogScript script;
    script.File(path);
    script.Box(QStringLiteral("did not answer"), QMessageBox::Ok);
    view->findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
    EXPECT_TRUE(script.Done()) << script.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ReadFile(path), QByteArray("kept"));
}

} // namespace
