// The imports of the program's parameter views: a user's text file read into the items of the
// view's page, on a small table that holds the page.

#include "reader_kit.h"
#include "sweep.h"

#include "DialogAnswers.h"
#include "FixtureTable.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "curves/TbxCurveSet.h"
#include "paramviews/TbxDRCCubicView.h"
#include "paramviews/TbxMeshShadingView.h"

#include <QPushButton>

#include <QFile>

namespace {

using M = FixtureTable::Member;

constexpr long long kTextBound = 64 * 1024 * 1024;

// Loads table from path and gives its page id; null with the manager's error in refusal.
TbxRegPage *LoadPage(const FixtureTable &table, const QString &id, std::string &refusal)
{
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    manager->Reset();
    const QString path = QStringLiteral("view-table.xml");
    if (!table.Write(path) || !manager->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX)) {
        refusal = manager->lastError.toStdString();
        return nullptr;
    }
    return manager->QueryPage(id);
}

// The values of the page's items, for a refusal that must leave them as they were.
std::string PageValues(const TbxRegPage *page)
{
    std::string dump;
    for (quint32 g = 0; page && page->GetGroup(g); ++g)
        for (const TbxRegItem *item : page->GetGroup(g)->GetItems())
            dump += item->GetName().toStdString() + " = " + item->ToValueString().toStdString() + "\n";
    return dump;
}

std::string Boxes(const DialogAnswers &answers)
{
    return answers.Messages().join(QLatin1Char('\n')).toStdString();
}

// The boxes of a refusal: every one but the success box the import ends with.
bool Refused(const DialogAnswers &answers, const QString &success)
{
    const QStringList boxes = answers.Messages();
    return !boxes.isEmpty() && !boxes.last().contains(success);
}

const char *const kCubicKinds[3] = {"X", "Y", "S"};

// The DRC cubic view's page: x, y and slope of five control points.
FixtureTable CubicTable()
{
    FixtureTable table(QStringLiteral("KV520"));
    std::vector<M> points;
    for (const char *kind : kCubicKinds)
        for (int p = 0; p < 5; ++p)
            points.push_back(M{QStringLiteral("u16Cubic%1%2").arg(QLatin1String(kind)).arg(p), QStringLiteral("OSAL_U16"),
                               {}, QStringLiteral("[0,65535]")});
    table.Struct(QStringLiteral("CUBIC_S"), QStringLiteral("0x1000"), points);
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
    FixtureTable table(QStringLiteral("KV530"));
    table.Macro(QStringLiteral("ISP_LSC_GRID_ROW"), QStringLiteral("17"));
    table.Macro(QStringLiteral("ISP_LSC_GRID_COL"), QStringLiteral("17"));
    table.Macro(QStringLiteral("ISP_LSC_ALGORITHM_OFFSET"), QStringLiteral("0"));
    std::vector<M> gains;
    for (const char *gain : {"au16RGain", "au16GrGain", "au16GbGain", "au16BGain"})
        gains.push_back(M{QLatin1String(gain), QStringLiteral("OSAL_U16"), {17 * 17}, QStringLiteral("[0,1023]")});
    table.Struct(QStringLiteral("ISP_LSC_GAIN_S"), QString(), gains);
    table.Struct(QStringLiteral("ISP_SHADING_LUT_ATTR_S"), QStringLiteral("0x6000"),
                 {M{QStringLiteral("u8MeshScale"), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,7]")},
                  M{QStringLiteral("au16XGridWidth"), QStringLiteral("OSAL_U16"), {8}},
                  M{QStringLiteral("au16YGridWidth"), QStringLiteral("OSAL_U16"), {8}},
                  M{QStringLiteral("astLscGainLut"), QStringLiteral("ISP_LSC_GAIN_S"), {2}}});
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
    table.Page({QStringLiteral("Bin"), QString(), {QStringLiteral("TBX_MESH_SHADING_CTR_POINTS_S")}, {}});
    table.Page({QStringLiteral("Pub Attr"), QString(), {QStringLiteral("ISP_PUB_ATTR_S")}, {}});
    return table;
}

} // namespace

SWEEP_ROW(ReadersCore, "TbxCubicToneView::OnBnClickedButtonCurveImport")
{
    row.reads = {"app/paramviews/TbxCubicToneView.cpp"};
    // x0..x4, y0..y4, slope0..slope4.
    row.textFile("curve", "cubic.txt", "0,250,500,750,0,0,250,500,750,1000,1000,1000,1000,1000,0\n")
        .field({"file"})
        .bound(kTextBound);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        std::string refusal;
        TbxRegPage *page = LoadPage(CubicTable(), QStringLiteral("Tone"), refusal);
        TbxDRCCubicView view;
        if (!page || !view.SetRegPage(page))
            return c.refused(refusal);
        view.SetTabIndex(0);
        view.InitConnections();
        DialogAnswers answers;
        answers.file = QString::fromStdString(a.text("curve"));
        c.outputState([page] { return PageValues(page); }, "the page's values");
        view.OnBnClickedButtonCurveImport();
        if (Refused(answers, QStringLiteral("Load Success!")))
            return c.refused(Boxes(answers));
        c.expect(page->QueryItem(QStringLiteral("u16CubicY4"))->GetValue(0) == 1000 &&
                     page->QueryItem(QStringLiteral("u16CubicS0"))->GetValue(0) == 1000,
                 "the points as written");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersCore, "TbxMeshShadingView::OnImport")
{
    row.reads = {"app/paramviews/TbxMeshShadingView.cpp"};
    row.textFile("points", "points.txt", "10,20,30,40\n").field({"file"}).bound(kTextBound);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        std::string refusal;
        TbxRegPage *page = LoadPage(MeshTable(), QStringLiteral("Mesh Shading"), refusal);
        TbxMeshShadingView view;
        if (!page || !view.SetRegPage(page))
            return c.refused(refusal);
        view.SetTabIndex(0);
        view.InitConnections();
        const TbxRegPage *bin = TbxDebugManager::getInstance()->QueryPage(QStringLiteral("Bin"));
        DialogAnswers answers;
        answers.file = QString::fromStdString(a.text("points"));
        c.outputState([bin] { return PageValues(bin); }, "the control points");
        view.GetPanel()->findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
        if (Refused(answers, QStringLiteral("Successfully imported")))
            return c.refused(Boxes(answers));
        const TbxRegItem *points = bin->QueryItem(QStringLiteral("au16MeshShaindCtrPoints"));
        c.expect(points && points->GetValue(1) == 20 && points->GetValue(3) == 40, "the points as written");
        return c.accepted();
    };
}
