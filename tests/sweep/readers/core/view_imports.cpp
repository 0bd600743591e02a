// The imports of the program's parameter views: a user's text file read into the items of the
// view's page, on a small table that holds the page.

#include "core_table.h"
#include "reader_kit.h"
#include "sweep.h"

#include "DialogAnswers.h"
#include "FixtureTable.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "curves/TbxCurveSet.h"
#include "curves/TbxCurveText.h"
#include "paramviews/TbxDRCCubicView.h"
#include "paramviews/TbxMeshShadingView.h"
#include "paramviews/Tbx3DNRView.h"
#include "paramviews/TbxBayerShpView.h"
#include "paramviews/TbxCLutHsvView.h"
#include "paramviews/TbxClutView.h"
#include "paramviews/TbxManualIsoText.h"
#include "paramviews/Tbx3DNRDataText.h"

#include <QPushButton>


#include <functional>
#include <optional>

namespace {

using M = FixtureTable::Member;
using sweep::readers::Boxes;
using sweep::readers::core::PageValues;

// Loads table from path and gives its page id; null with the manager's error in refusal.
TbxRegPage *LoadPage(const FixtureTable &table, const QString &id, std::string &refusal)
{
    // The manager is one shared instance that serves every row, so it is reset before each load.
    // Page and item pointers must be queried again after this call, not kept from an earlier
    // table.
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    manager->Reset();
    // The name is relative, so the table lands in the current directory, and each row's table goes
    // through this same file.
    const QString path = QStringLiteral("view-table.xml");
    // The load runs only when the table was written, because the first failure ends the condition.
    if (!table.Write(path) || !manager->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX)) {
        refusal = manager->lastError.toStdString();
        return nullptr;
    }
    // An id the table does not hold can give null with refusal left empty, so callers test the
    // page and not the text.
    return manager->QueryPage(id);
}

// The boxes of a refusal: every one but the success box the import ends with.
bool Refused(const DialogAnswers &answers, const QString &success)
{
    // Only the last box decides: a warning followed by the success box is no refusal. No box at
    // all is no refusal either, so an import that ends silently is left to the checks the row
    // makes on the values.
    const QStringList boxes = answers.Messages();
    return !boxes.isEmpty() && !boxes.last().contains(success);
}

// An import of a view that ends with the success box when it takes the file; its file dialog is
// answered with the file for the object's lifetime.
class ViewImport
{
public:
    // The success text is matched as a part of the last box's message, so a row passes only the
    // fixed words of it.
    ViewImport(const std::string &file, const QString &success) : m_success(success)
    {
        // The answer is in place from construction on, so the dialog that press opens later finds
        // it. Keep the object alive until Run has returned.
        m_answers.file = QString::fromStdString(file);
    }

    // Runs the import through press, with the values of page (what) a refusal must leave as they
    // were; the refusal with the boxes it showed, or none when it ends with the success box.
    std::optional<sweep::Outcome> Run(sweep::Call &c, const TbxRegPage *page, const std::string &what,
                                      const std::function<void()> &press)
    {
        // The state is registered before the press, while the page still holds its old values. The
        // lambda keeps the bare page pointer, so the table must stay loaded for as long as the
        // state may be read.
        c.outputState([page] { return PageValues(page); }, what);
        press();
        // The boxes are judged as soon as press returns, so the import has to finish within the
        // press and not in a later event.
        if (Refused(m_answers, m_success))
            return c.refused(Boxes(m_answers));
        return std::nullopt;
    }

private:
    QString m_success;
    DialogAnswers m_answers;
};

// Sets the view on the loaded page and connects it on its first tab; false without a page or when
// the view does not take it.
template <class View>
bool OpenOnFirstTab(View &view, TbxRegPage *page)
{
    // A null page stops here before the view sees it, which lets callers pass the result of
    // LoadPage unchecked.
    if (!page || !view.SetRegPage(page))
        return false;
    // The page comes first, then the tab, and the connections last, so neither of the first two
    // steps runs with the view's signals already connected by this function.
    view.SetTabIndex(0);
    view.InitConnections();
    return true;
}

// Clicks the load button of a view's panel.
void ClickLoad(const QWidget *panel)
{
    // The panel must hold a push button named btnLoad, since the result is used without a test.
    // findChild looks through nested children as well, and click() does nothing on a disabled
    // button.
    panel->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
}

// The letters are used in this order to build the member names, and the same order, x, y, slope,
// is the one CubicText writes its values in.
const char *const kCubicKinds[3] = {"X", "Y", "S"};

// The DRC cubic view's page: x, y and slope of five control points.
FixtureTable CubicTable()
{
    FixtureTable table(QStringLiteral("KV520"));
    std::vector<M> points;
    // Three kinds of five points give fifteen members, u16CubicX0 to u16CubicS4, the same count
    // the curve file holds when valid. The range reaches 65535, far above the largest value
    // written, 14 * 50 = 700.
    for (const char *kind : kCubicKinds)
        for (int p = 0; p < 5; ++p)
            points.push_back(M{QStringLiteral("u16Cubic%1%2").arg(QLatin1String(kind)).arg(p), QStringLiteral("OSAL_U16"),
                               {}, QStringLiteral("[0,65535]")});
    table.Struct(QStringLiteral("CUBIC_S"), QStringLiteral("0x1000"), points);
    // The patterns ending in %d must agree with the member names built above, as must the struct
    // name in the page's list.
    table.Page({QStringLiteral("Tone"),
                QStringLiteral("DRC"),
                {QStringLiteral("CUBIC_S")},
                {{"PointX", "u16CubicX%d"},
                 {"PointY", "u16CubicY%d"},
                 {"PointSlope", "u16CubicS%d"},
                 {"coordinate_model1", "0,1,0,1,4,4,X,Y,2,2,0.01"},
                 {"curve_model1", "6279,0,4,1,GREEN,1,CIRCLE_SOLID,BLUE"},
                 {"Curve_name3.0", "Cubic"},
                 {"Curve_name3.1", "Cubic Log"}}});
    return table;
}

// The mesh shading view's page: 17 x 17 gain tables, four control points on "Bin" and the
// window size on "Pub Attr".
FixtureTable MeshTable()
{
    // The two grid macros say 17, and the gain arrays below are sized 17 * 17 = 289 to agree with
    // them; change them together.
    FixtureTable table(QStringLiteral("KV530"));
    table.Macro(QStringLiteral("ISP_LSC_GRID_ROW"), QStringLiteral("17"));
    table.Macro(QStringLiteral("ISP_LSC_GRID_COL"), QStringLiteral("17"));
    table.Macro(QStringLiteral("ISP_LSC_ALGORITHM_OFFSET"), QStringLiteral("0"));
    std::vector<M> gains;
    for (const char *gain : {"au16RGain", "au16GrGain", "au16GbGain", "au16BGain"})
        gains.push_back(M{QLatin1String(gain), QStringLiteral("OSAL_U16"), {17 * 17}, QStringLiteral("[0,1023]")});
    // This struct gets no address of its own because it serves only as the element type of
    // astLscGainLut, which holds two of them.
    table.Struct(QStringLiteral("ISP_LSC_GAIN_S"), QString(), gains);
    table.Struct(QStringLiteral("ISP_SHADING_LUT_ATTR_S"), QStringLiteral("0x6000"),
                 {M{QStringLiteral("u8MeshScale"), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,7]")},
                  M{QStringLiteral("au16XGridWidth"), QStringLiteral("OSAL_U16"), {8}},
                  M{QStringLiteral("au16YGridWidth"), QStringLiteral("OSAL_U16"), {8}},
                  M{QStringLiteral("astLscGainLut"), QStringLiteral("ISP_LSC_GAIN_S"), {2}}});
    // The member's spelling is the one the OnImport row queries, so it has to change in both
    // places or in neither. Its range up to 1023 takes the points 10 to 40 unchanged.
    table.Struct(QStringLiteral("TBX_MESH_SHADING_CTR_POINTS_S"), QStringLiteral("0x7000"),
                 {M{QStringLiteral("au16MeshShaindCtrPoints"), QStringLiteral("OSAL_U16"), {4}, QStringLiteral("[0,1023]")}});
    table.Struct(QStringLiteral("WND_S"), QString(),
                 {M{QStringLiteral("u32Width"), QStringLiteral("OSAL_U32")}, M{QStringLiteral("u32Height"), QStringLiteral("OSAL_U32")}});
    table.Struct(QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("0x100"), {M{QStringLiteral("stWndRect"), QStringLiteral("WND_S")}});
    table.Page({QStringLiteral("Mesh Shading"),
                QStringLiteral("MESHSHADING"),
                {QStringLiteral("ISP_SHADING_LUT_ATTR_S")},
                {{"coordinate_model0", "0,3,0,1023,4,4,X,Y,0,0,1"},
                 {"curve_model0", "4,0,4,1,GREEN,3,CIRCLE_SOLID,BLUE"},
                 {"Curve_name0.0", "Mesh Gain"},
                 {"MeshScale", "u8MeshScale"},
                 {"XGridWidth", "au16XGridWidth"},
                 {"YGridWidth", "au16YGridWidth"}}});
    // The control points live on this page and not on "Mesh Shading", which is why the OnImport
    // row watches "Bin" for values that a refusal must keep.
    table.Page({QStringLiteral("Bin"), QString(), {QStringLiteral("TBX_MESH_SHADING_CTR_POINTS_S")}, {}});
    table.Page({QStringLiteral("Pub Attr"), QString(), {QStringLiteral("ISP_PUB_ATTR_S")}, {}});
    return table;
}

// The position in this list matters: it numbers the 3dnr_set parameters, and the row's check
// relies on au16Sb being the second name.
const char *const kNrSets[] = {"au16Sa", "au16Sb", "au16Sc", "au16Sd", "au16Se", "au16Sf"};

// The 3DNR curve page and its data page: a manual set and sixteen ISO sets of six 17-value lines.
FixtureTable NrTable()
{
    FixtureTable table(QStringLiteral("KV530"));
    std::vector<M> lines;
    for (const char *name : {"au16A", "au16B", "au16C"})
        lines.push_back(M{QLatin1String(name), QStringLiteral("OSAL_U16"), {17}, QStringLiteral("[0,1023]")});
    table.Struct(QStringLiteral("CURVES_S"), QStringLiteral("0x1000"), lines);
    std::vector<M> set;
    for (const char *name : kNrSets)
        set.push_back(M{QLatin1String(name), QStringLiteral("OSAL_U16"), {17}, QStringLiteral("[0,1023]")});
    // The set has no address of its own: it is placed through NR_DATA_S, once as stNrManual and
    // sixteen times as astNrIso.
    table.Struct(QStringLiteral("NR_SET_S"), QString(), set);
    table.Struct(QStringLiteral("NR_DATA_S"), QStringLiteral("0x3000"),
                 {M{QStringLiteral("u32ParamNum"), QStringLiteral("OSAL_U32"), {}, QStringLiteral("[0,32]")},
                  M{QStringLiteral("au32Iso"), QStringLiteral("OSAL_U32"), {16}, QStringLiteral("[0,3276800]")},
                  M{QStringLiteral("stNrManual"), QStringLiteral("NR_SET_S")},
                  M{QStringLiteral("astNrIso"), QStringLiteral("NR_SET_S"), {16}}});
    std::vector<std::pair<QString, QString>> curve = {{"Curve_num", "1"},
                                                      {"page_3DNR", "nr data"},
                                                      {"curve_model0", "17,0,4,1,GREEN,3,CIRCLE_SOLID,BLUE"},
                                                      {"coordinate_model0", "0,16,0,1023,4,4,X,Y,0,0,1"},
                                                      {"Curve_name0.0", "Strength"},
                                                      {"line_num_per_set", "2"}};
    // The loop pairs 3dnr_set0 with au16Sa and so on to 3dnr_set5 with au16Sf, so its bound must
    // stay equal to the length of kNrSets.
    for (int k = 0; k < 6; ++k)
        curve.emplace_back(QStringLiteral("3dnr_set%1").arg(k), QLatin1String(kNrSets[k]));
    table.Page({QStringLiteral("3DNR"), QStringLiteral("3DNR"), {QStringLiteral("CURVES_S")}, curve});
    // Both single_id entries name the one manual set and both multi_id entries the one ISO array,
    // so the two groups share their items.
    table.Page({QStringLiteral("NR Data"),
                QStringLiteral("NRDATA"),
                {QStringLiteral("NR_DATA_S")},
                {{"item_ParamNum", "u32ParamNum"}, {"item_ISO", "au32Iso"}, {"single_id0", "stNrManual"},
                 {"multi_id0", "astNrIso"}, {"single_id1", "stNrManual"}, {"multi_id1", "astNrIso"}}});
    return table;
}

// Every value of the view's table: (37 row + 11 item + 5 element) mod 1000.
void FillNrTable(const Tbx3DNRView &view)
{
    // The remainder keeps each value within 0 to 999, inside the items' range of [0,1023], so no
    // range limit alters what is exported. Row 0, item 1, element 2 gets 0 + 11 + 10 = 21, the
    // value the import row looks for.
    const auto &rows = view.GetItemTable();
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t k = 0; k < rows[r].size(); ++k)
            for (quint32 e = 0; e < rows[r][k]->GetElementCount(); ++e)
                rows[r][k]->SetValue(double((r * 37 + k * 11 + e * 5) % 1000), int(e), false);
}

// One constant replaces the filled pattern between export and import. It must differ from the 21
// that the row checks, or an import that wrote nothing would pass.
void ClearNrTable(const Tbx3DNRView &view)
{
    for (const auto &row : view.GetItemTable())
        for (TbxRegItem *item : row)
            for (quint32 e = 0; e < item->GetElementCount(); ++e)
                item->SetValue(3, int(e), false);
}

// This list and the next run in parallel: the same index gives the item's name here and the
// parameter's key there. Index 2, for example, ties DetailCourse.M to au16DetailCM.
const char *const kSharpenCurves[] = {"Luma", "EdgeC", "DetailC", "EdgeF", "DetailF"};
const char *const kSharpenKeys[] = {"LumaWgt", "EdgeCourse", "DetailCourse", "EdgeFine", "DetailFine"};

// The Bayer sharpen view's page: five curves of a 17-value manual item and a 272-value ISO item.
FixtureTable SharpenTable()
{
    FixtureTable table(QStringLiteral("KV530"));
    std::vector<M> sharpen;
    std::vector<std::pair<QString, QString>> params = {{"coordinate_model0", "0,16,0,1023,4,4,X,Y,0,0,1"},
                                                       {"coordinate_model1", "0,16,0,1024,4,4,X,Y,0,0,1"},
                                                       {"curve_model0", "17,0,4,1,GREEN,3,CIRCLE_SOLID,BLUE"}};
    // Each pass adds a manual item, an ISO item and the parameters that point at them. The ISO
    // item's 272 values are 16 times the manual item's 17. The bound of 5 is the length of both
    // name lists.
    for (int k = 0; k < 5; ++k) {
        // For the first curve this gives au16LumaM, the item the import row reads back.
        const QString manual = QStringLiteral("au16%1M").arg(QLatin1String(kSharpenCurves[k]));
        const QString iso = QStringLiteral("au16%1A").arg(QLatin1String(kSharpenCurves[k]));
        sharpen.push_back(M{manual, QStringLiteral("OSAL_U16"), {17}, QStringLiteral("[0,1023]")});
        sharpen.push_back(M{iso, QStringLiteral("OSAL_U16"), {272}, QStringLiteral("[0,1023]")});
        params.emplace_back(QStringLiteral("%1.M").arg(QLatin1String(kSharpenKeys[k])), manual);
        params.emplace_back(QStringLiteral("%1.A").arg(QLatin1String(kSharpenKeys[k])), iso);
        // The number in the key and the number in the shown name are both the loop index, so the
        // third curve is Curve_name0.2 with the name "Curve 2".
        params.emplace_back(QStringLiteral("Curve_name0.%1").arg(k), QStringLiteral("Curve %1").arg(k));
    }
    table.Struct(QStringLiteral("SHP_S"), QStringLiteral("0x2000"), sharpen);
    table.Page({QStringLiteral("Bayer Sharpen"), QStringLiteral("BAYERSHP"), {QStringLiteral("SHP_S")}, params});
    return table;
}

// 17 values 0, 3, 6, ...
std::string SharpenText()
{
    // The heading line comes before the numbers, which run from 0 to 48 on one line. A comma
    // follows the last value too.
    std::string text = "//Manual:\n";
    for (int i = 0; i < 17; ++i)
        text += std::to_string(i * 3) + ",";
    return text + "\n";
}

// The table's array and the text file both take their length from this constant, so a valid file
// fills the item exactly.
constexpr quint32 kClutWords = 5508;

// The CLUT view's page with its gamma, module-control and colour-space pages.
FixtureTable ClutTable()
{
    FixtureTable table(QStringLiteral("KV530"));
    table.Struct(QStringLiteral("isp_clut_attr"), QStringLiteral("0x7000"),
                 {M{QStringLiteral("lut"), QStringLiteral("OSAL_U32"), {kClutWords}}});
    table.Struct(QStringLiteral("isp_gamma_attr"), QStringLiteral("0x5400"),
                 {M{QStringLiteral("table"), QStringLiteral("OSAL_U16"), {1025}, QStringLiteral("[0,4095]")},
                  M{QStringLiteral("enable"), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,1]")}});
    std::vector<M> switches;
    for (const char *name : {"bit_bypass_dehaze", "bit_bypass_ca", "bit_bypass_sharpen", "bit_bypass_ldci",
                             "bit_bypass_clut", "bit_bypass_drc", "bit_bypass_awb"})
        switches.push_back(M{QLatin1String(name), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,1]")});
    table.Struct(QStringLiteral("isp_module_ctrl"), QStringLiteral("0x6000"), switches);
    table.Struct(QStringLiteral("isp_csc_attr"), QStringLiteral("0x6400"),
                 {M{QStringLiteral("csc_magtrx"), QStringLiteral("OSAL_S32"), {15}}});
    // The Gamma parameter points at a struct that this page does not list; it stands on the
    // "Gamma" page below, so the table needs both.
    table.Page({QStringLiteral("CLUT"),
                QStringLiteral("CLUT"),
                {QStringLiteral("isp_clut_attr")},
                {{"Gamma", "isp_gamma_attr.table"}, {"Result", "isp_clut_attr.lut"}, {"AlgPrint", "17v2"}}});
    table.Page({QStringLiteral("Top"), QString(), {QStringLiteral("isp_module_ctrl")}, {}});
    table.Page({QStringLiteral("CSC"), QString(), {QStringLiteral("isp_csc_attr")}, {}});
    table.Page({QStringLiteral("Gamma"), QString(), {QStringLiteral("isp_gamma_attr")}, {}});
    return table;
}

// The CLUT words (7 i) mod 1024.
std::string ClutText()
{
    std::string text;
    // A line ends after each sixteenth word. 5508 is 344 * 16 + 4, so the last line holds four
    // words and ends with a comma, without a line break. The remainder keeps each word below 1024.
    for (quint32 i = 0; i < kClutWords; ++i)
        text += std::to_string((i * 7) % 1024) + (i % 16 == 15 ? ",\n" : ",");
    return text;
}

// x0..x4, y0..y4, slope0..slope4: 0, 50, 100, ...
std::string CubicText(long long count)
{
    // With 15 values the text runs from 0 to 700: index 4 is x4 = 200, index 9 is y4 = 450 and
    // index 10 is slope0 = 500. Other counts carry the same steps on or cut them short.
    return sweep::readers::core::ValueText(count, [](long long i) { return i * 50; });
}

// The control points 10, 20, 30, ...
std::string MeshText(long long count)
{
    // Adding one before the multiplication keeps the first point from being 0, so an item that
    // holds 0 cannot be mistaken for an imported one.
    return sweep::readers::core::ValueText(count, [](long long i) { return (i + 1) * 10; });
}

// An HSV LUT text of the view's grid of hues hues, with entry (4, 6, 3) changed.
std::string HsvText(long long hues)
{
    // The braces list the indices in the reverse of the table's order: "3, 6, 4" is the entry read
    // back as [4][6][3]. Only the hue count in the heading varies; the entry stays the same.
    return "HSV Lut:\r\nHue Tab " + std::to_string(hues) +
           " : 0.0,15.0,\r\nSat Tab 12 : 0.000, \r\nBri Tab 9 : 0.000, \r\n{ 3,  6,  4, 57.0, 0.700, 0.050};\r\n";
}

} // namespace

SWEEP_ROW(ReadersCore, "TbxCubicToneView::OnBnClickedButtonCurveImport")
{
    row.reads = {"app/paramviews/TbxCubicToneView.cpp"};
    // x0..x4, y0..y4, slope0..slope4.
    row.textFile("curve", "cubic.txt", CubicText(15)).field({"file"}).bound(TbxCubicToneView::MAX_FILE_BYTES);
    // This adds the "values" argument that the call reads to size the file, with 15 as its
    // ordinary count.
    sweep::readers::core::AddValueCount(row, 15, {"count", "empty"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        // The text declared above has 15 values, so a valid file is written again here with the
        // count this case asks for, before the import reads it.
        sweep::readers::WriteWhenValid(a, "curve", CubicText(a.whole("values")));
        std::string refusal;
        TbxRegPage *page = LoadPage(CubicTable(), QStringLiteral("Tone"), refusal);
        TbxDRCCubicView view;
        // A page that did not load and a view that did not take its page end here together; only
        // the first leaves a text in refusal.
        if (!OpenOnFirstTab(view, page))
            return c.refused(refusal);
        ViewImport import(a.text("curve"), QStringLiteral("Load Success!"));
        // The handler is called directly here, without a button, so this row does not depend on
        // the panel's connections.
        if (auto refused = import.Run(c, page, "the page's values", [&view] { view.OnBnClickedButtonCurveImport(); }))
            return *refused;
        // The two items lie on either side of the border between the y values and the slopes, at
        // index 9 (9 * 50 = 450) and index 10 (500). A file read one value out of step would fail
        // both.
        c.expect(page->QueryItem(QStringLiteral("u16CubicY4"))->GetValue(0) == 450 &&
                     page->QueryItem(QStringLiteral("u16CubicS0"))->GetValue(0) == 500,
                 "the points as written");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersCore, "TbxMeshShadingView::OnImport")
{
    row.reads = {"app/paramviews/TbxMeshShadingView.cpp"};
    row.textFile("points", "points.txt", MeshText(4)).field({"file"}).bound(TbxCurveText::MAX_FILE_BYTES);
    sweep::readers::core::AddValueCount(row, 4, {"count", "empty"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        sweep::readers::WriteWhenValid(a, "points", MeshText(a.whole("values")));
        std::string refusal;
        // LoadPage resets the manager, so the query for "Bin" has to come after it.
        TbxRegPage *page = LoadPage(MeshTable(), QStringLiteral("Mesh Shading"), refusal);
        TbxMeshShadingView view;
        if (!OpenOnFirstTab(view, page))
            return c.refused(refusal);
        const TbxRegPage *bin = TbxDebugManager::getInstance()->QueryPage(QStringLiteral("Bin"));
        ViewImport import(a.text("points"), QStringLiteral("Successfully imported"));
        // The import is started from the panel's button, so it reaches the handler only through
        // the connections OpenOnFirstTab made. The state handed over is that of "Bin", where the
        // points are stored.
        if (auto refused = import.Run(c, bin, "the control points", [&view] { ClickLoad(view.GetPanel()); }))
            return *refused;
        const TbxRegItem *points = bin->QueryItem(QStringLiteral("au16MeshShaindCtrPoints"));
        // Index 1 holds (1 + 1) * 10 = 20 and index 3, the last, holds 40, so a file read only in
        // part is noticed.
        c.expect(points && points->GetValue(1) == 20 && points->GetValue(3) == 40, "the points as written");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersCore, "Tbx3DNRView::OnBnClickedButtonCurveImport")
{
    // The row declares a path and no starting text, because the content can be made only once a
    // view has been opened and filled.
    row.reads = {"app/paramviews/Tbx3DNRView.cpp"};
    // The call writes the view's own export of its table into the file before importing it.
    row.text("data", sweep::Kind::FilePath, "nr.txt")
        .field({"file"})
        .bound(Tbx3DNRDataText::MAX_FILE_BYTES)
        .without({"empty path"}, "an empty answer of the file dialog is its cancel, which ends the import silently");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        std::string refusal;
        TbxRegPage *page = LoadPage(NrTable(), QStringLiteral("3DNR"), refusal);
        TbxRegPage *data = TbxDebugManager::getInstance()->QueryPage(QStringLiteral("NR Data"));
        if (!page || !data)
            return c.refused(refusal);
        // One parameter set with ISO 100 is entered in the data page before the view receives its
        // page, so the view finds these values already there.
        data->QueryItem(QStringLiteral("u32ParamNum"))->SetValue(1, 0, false);
        data->QueryItem(QStringLiteral("au32Iso"))->SetValue(100, 0, false);
        Tbx3DNRView view;
        if (!view.SetRegPage(page))
            return c.refused("the 3DNR page");
        FillNrTable(view);
        // Only the valid case gets a file written here, and it is written while the pattern is
        // still in the table. For other labels the test ends at the first condition and the import
        // meets whatever the path stands for.
        if (a["data"].label == "valid" &&
            !sweep::readers::WriteBytes(a.text("data"), view.FormatTable(Tbx3DNRDataText::TYPE_DEC).toUtf8()))
            return c.refused("the export of the table could not be written");
        // The clear has to follow the export and come before the import: earlier it would be
        // exported itself, and without it the old pattern would satisfy the check even if nothing
        // were read.
        ClearNrTable(view);
        ViewImport import(a.text("data"), QStringLiteral("Successfully import"));
        // Run starts after the clear, so the values that a refusal must leave alone are the
        // cleared ones.
        if (auto refused = import.Run(c, data, "the 3DNR data", [&view] { view.OnBnClickedButtonCurveImport(); }))
            return *refused;
        const TbxRegItem *manual = data->QueryItem(QStringLiteral("stNrManual.au16Sb"));
        // This is row 0, item 1, element 2 of the filled pattern, 0 + 11 + 10 = 21, where the
        // clear had left 3. It holds only while the manual set is the view's first row.
        c.expect(manual && manual->GetValue(2) == 21, "the manual set as exported");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersCore, "TbxManualIsoCurveView::OnImport")
{
    row.reads = {"app/paramviews/TbxManualIsoCurveView.cpp"};
    // The text has a fixed length, so no later write is needed in the call as in the rows with a
    // swept count.
    row.textFile("curve", "sharpen.txt", SharpenText()).field({"file"}).bound(TbxManualIsoText::MAX_FILE_BYTES);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        std::string refusal;
        TbxRegPage *page = LoadPage(SharpenTable(), QStringLiteral("Bayer Sharpen"), refusal);
        TbxBayerShpView view;
        // This view is opened by hand because no tab is chosen for it; the panel is picked by
        // index when the button is clicked.
        if (!page || !view.SetRegPage(page))
            return c.refused(refusal);
        view.InitConnections();
        ViewImport import(a.text("curve"), QStringLiteral("Load Success!"));
        if (auto refused = import.Run(c, page, "the page's values", [&view] { ClickLoad(view.GetPanel(0)); }))
            return *refused;
        const TbxRegItem *manual = page->QueryItem(QStringLiteral("au16LumaM"));
        // Index 2 holds 2 * 3 = 6 and index 16, the last of the 17, holds 16 * 3 = 48, so both the
        // step and the full length are checked.
        c.expect(manual && manual->GetValue(2) == 6 && manual->GetValue(16) == 48, "the manual curve as written");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersCore, "TbxClutView::OnImportClutFile")
{
    // The view reads the file through the text file, which opens it through the binary file.
    row.reads = {"app/paramviews/TbxClutViewFiles.cpp", "core/util/QFileEx.cpp"};
    row.textFile("clut", "clut.txt", ClutText()).field({"file"}).bound(TbxClutView::MAX_IMPORT_BYTES);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        std::string refusal;
        TbxRegPage *page = LoadPage(ClutTable(), QStringLiteral("CLUT"), refusal);
        TbxClutView view;
        if (!OpenOnFirstTab(view, page))
            return c.refused(refusal);
        ViewImport import(a.text("clut"), QStringLiteral("imported successfully"));
        if (auto refused = import.Run(c, page, "the CLUT", [&view] { view.OnImportClutFile(); }))
            return *refused;
        const TbxRegItem *lut = page->QueryItem(QStringLiteral("lut"));
        // Word 2 is 14. The last word, index 5507, is 38549 mod 1024 = 661, so the check also
        // covers the end of the file and the wrap at 1024.
        c.expect(lut && lut->GetValue(2) == 14 && lut->GetValue(kClutWords - 1) == double(((kClutWords - 1) * 7) % 1024),
                 "the CLUT as written");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersCore, "TbxClutView::OnImportHsvFile")
{
    row.reads = {"app/paramviews/TbxClutViewFiles.cpp", "core/util/QFileEx.cpp"};
    row.textFile("hsv", "hsv.txt", HsvText(24)).field({"file"}).bound(TbxClutView::MAX_IMPORT_BYTES);
    // The hues of the view's grid.
    row.whole("hues", sweep::Kind::Count, 24).domain(24, 24).field({"hsv file"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        std::string refusal;
        TbxRegPage *page = LoadPage(ClutTable(), QStringLiteral("CLUT"), refusal);
        TbxClutView view;
        if (!OpenOnFirstTab(view, page))
            return c.refused(refusal);
        // The file is written after the view has opened, which is early enough: the import opens
        // it only inside Run.
        sweep::readers::WriteWhenValid(a, "hsv", HsvText(a.whole("hues")));
        ViewImport import(a.text("hsv"), QStringLiteral("imported successfully"));
        if (auto refused = import.Run(c, page, "the CLUT", [&view] { view.OnImportHsvFile(); }))
            return *refused;
        // The entry was written as "3, 6, 4", so its indices are turned round here. 57.0 is exact
        // in binary, which makes the plain comparison sound.
        c.expect(view.GetHsvMap()->GetHsvTable()[4][6][3].h == 57.0, "the HSV entry as written");
        return c.accepted();
    };
}
