// The special views on the bundled templates against the emulated board over TCP: every view
// the factory gives a template page binds to it, and the colour matrix, colour LUT, mesh
// shading and DRC tone views write into the template's groups in the board's memory.

#include "ParamViewFixture.h"
#include "TemplateTable.h"
#include "TestWait.h"

#include "paramviews/TbxCcmView.h"
#include "paramviews/TbxDRCTMView.h"
#include "paramviews/TbxClutView.h"
#include "paramviews/TbxMeshShadingView.h"
#include "paramviews/TbxParamViewTable.h"

#include "comm/Communicator.h"
#include "model/TbxRegGroup.h"
#include "util/PathManager.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// Adds loading of a bundled template, binding by page name and a wait for the board to match the
// model. Each test loads its template first, since the page and item lookups depend on it.
class TemplateViews : public EmulatedBoard<SpecialTable>
{
protected:
    void SetUp() override
    {
        // Paths are set up before the base fixture starts, so they are in place for whatever looks
        // up files from then on.
        PathManager::GetInstance()->InitPaths();
        EmulatedBoard<SpecialTable>::SetUp();
    }

    // The chip's template, and the board holding its values as after the table was written.
    void LoadTemplate(const char *chip = "KV530")
    {
        ASSERT_TRUE(TemplateTable::Load(QLatin1String(chip)));
        for (const TbxRegPage *page : TbxDebugManager::getInstance()->pages) {
            for (TbxRegGroup *group : page->GetGroups()) {
                // Copies the model's bytes of each group that is not a register group to its write
                // address. Board and model therefore agree from the start, and a match alone does
                // not prove that a view has written; most tests also wait for a counted write.
                if (!group->IsRegGroup())
                    link.board.SetRegister(1, group->GetWriteAddr(), TemplateTable::ModelImage(*group));
            }
        }
    }

    // Reports a missing page by name but returns null for a refused one as well, so the caller's
    // assert covers both cases.
    template <typename View>
    std::unique_ptr<View> Bind(const QString &pageId)
    {
        auto view = std::make_unique<View>();
        TbxRegPage *page = Page(pageId);
        EXPECT_NE(page, nullptr) << pageId.toStdString();
        if (!page || !view->SetRegPage(page))
            return nullptr;
        view->SetTabIndex(0);
        view->InitConnections();
        return view;
    }

    // Until the board holds the group as the model has it and the reads are done.
    bool Landed(const QString &page, const QString &structure)
    {
        TbxRegGroup *group = TemplateTable::Group(page, structure);
        // An unknown group fails at once instead of waiting for the timeout. Both images are taken
        // anew on each poll, so a write in several steps counts only when the last part has
        // arrived.
        return group && WaitUntil([this, group]() {
                   return TemplateTable::BoardImage(link.board, *group) == TemplateTable::ModelImage(*group)
                          && Communicator::GetInstance()->IsReadFinished();
               });
    }

    // No box of a view may wait for a click.
    DialogAnswers answers;
};

TEST_F(TemplateViews, EveryViewOfEveryTemplatePageBindsToIt)
{
    for (const char *chip : {"KV530", "CHIP14"}) {
        SCOPED_TRACE(chip);
        LoadTemplate(chip);
        QStringList bound;
        for (TbxRegPage *page : TbxDebugManager::getInstance()->pages) {
            TbxSpecialTabs tabs = TbxParamViewTable::Create(*page);
            for (TbxSpecialTab &tab : tabs) {
                EXPECT_TRUE(tab.view->SetRegPage(page)) << page->GetID().toStdString() << " / " << tab.name.toStdString();
                // The name is noted even if binding failed, so this list shows what the factory
                // offered, while the EXPECT above covers the binding.
                bound << page->GetID() + QLatin1Char('/') + tab.name;
            }
        }
        for (const char *view : {"CCM/Online", "CLUT/Online", "MeshShading/Curve"})
            EXPECT_TRUE(bound.contains(QLatin1String(view))) << view;
    }
}

TEST_F(TemplateViews, ChoosingAColourTemperatureWritesItsMatrixAsTheManualOne)
{
    LoadTemplate();
    TbxRegItem *entry = Item(QStringLiteral("CCM"), QStringLiteral("auto_attr.ccm_tab[1].ccm"));
    ASSERT_NE(entry, nullptr);
    // Five of the nine words have bit 15 set; the comparison at the end shows that they reach the
    // manual matrix unchanged.
    const std::vector<double> matrix = {300, 0x8000 | 30, 0x8000 | 14, 0x8000 | 40, 330, 0x8000 | 34, 10, 0x8000 | 90, 336};
    // Filled before the view is bound, so the view meets these values from the start.
    Fill(entry, matrix);
    auto view = Bind<TbxCcmView>(QStringLiteral("CCM"));
    ASSERT_NE(view, nullptr);
    QComboBox *list = view->findChild<QComboBox *>(QStringLiteral("cbCCMColorTemp"));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->count(), 2);
    list->setCurrentIndex(1);
    // Changing the index in code does not emit activated, which Qt keeps for a choice made by the
    // user, so the test emits it itself.
    emit list->activated(1);
    ASSERT_TRUE(WaitUntil([&view]() { return !view->IsWriting(); }));
    ASSERT_TRUE(Landed(QStringLiteral("CCM"), QStringLiteral("isp_color_matrix_attr")));
    EXPECT_EQ(Values(Item(QStringLiteral("CCM"), QStringLiteral("manual_attr.ccm"))), matrix);
    EXPECT_EQ(Item(QStringLiteral("CCM"), QStringLiteral("op_type"))->GetValue(0), 1);
}

TEST_F(TemplateViews, TheColourLutViewWritesTheLutGroup)
{
    LoadTemplate();
    SetAutoWrite(true);
    auto view = Bind<TbxClutView>(QStringLiteral("CLUT"));
    ASSERT_NE(view, nullptr);
    TbxRegItem *lut = Item(QStringLiteral("CLUT"), QStringLiteral("lut"));
    ASSERT_NE(lut, nullptr);
    // A marker in the first word; if it is still there at the end, the view did not replace the
    // item's values.
    lut->SetValue(0x12345, 0, false);
    // Cleared just before the button signal, so that a counted write can only come after this
    // point.
    link.board.ClearPackets();
    emit view->findChild<QPushButton *>(QStringLiteral("btnResetHSV"))->released();
    ASSERT_TRUE(WaitUntil([this]() { return Writes(TemplateTable::Group(QStringLiteral("CLUT"), QStringLiteral("isp_clut_lut"))->GetWriteAddr()) >= 1; }));
    ASSERT_TRUE(Landed(QStringLiteral("CLUT"), QStringLiteral("isp_clut_lut")));
    EXPECT_NE(lut->GetValue(0), 0x12345) << "the view's table replaced the item's words";
}

TEST_F(TemplateViews, TheMeshShadingViewWritesTheShadingTables)
{
    LoadTemplate();
    SetAutoWrite(false);
    auto view = Bind<TbxMeshShadingView>(QStringLiteral("MeshShading"));
    ASSERT_NE(view, nullptr);
    link.board.ClearPackets();
    // Auto write is off, yet choosing a scale still writes the table group. A plain index change
    // is enough here, unlike in the colour matrix list.
    view->GetScaleBox()->setCurrentIndex(2);
    ASSERT_TRUE(WaitUntil([this, &view]() { return Writes(view->GetLutGroup()->GetWriteAddr()) >= 1; }));
    ASSERT_TRUE(Landed(QStringLiteral("MeshShading"), QStringLiteral("isp_shading_lut_attr")));
    EXPECT_EQ(Item(QStringLiteral("MeshShading"), QStringLiteral("mesh_scale"))->GetValue(0), 2);
}

TEST_F(TemplateViews, ATonePresetLoadedWritesTheDrcCurves)
{
    LoadTemplate();
    SetAutoWrite(false);
    auto view = Bind<TbxDRCTMView>(QStringLiteral("DRC"));
    ASSERT_NE(view, nullptr);
    // Four different values, so that a swapped or missing field would show in the byte comparison
    // at the end.
    const int tone[] = {10, 20, 30, 77};
    const char *names[] = {"u8Asymmetry", "u8SecondPole", "u8Stretch", "u8Compress"};
    for (int i = 0; i < 4; ++i) {
        TbxRegItem *item = Item(QStringLiteral("DRC"), QLatin1String(names[i]));
        ASSERT_NE(item, nullptr) << names[i];
        item->SetValue(tone[i], 0, false);
        // SetValue alone is not relied on to reach the view; the notification follows each value
        // before the preset buttons are used.
        item->NotifyChange();
    }
    view->findChild<QPushButton *>(QStringLiteral("btnTo1"))->click();
    // Cleared between the two clicks, so the write waited for below belongs to btnLoad1 and not to
    // btnTo1.
    link.board.ClearPackets();
    view->findChild<QPushButton *>(QStringLiteral("btnLoad1"))->click();
    TbxRegGroup *drc = TemplateTable::Group(QStringLiteral("DRC"), QStringLiteral("ISP_DRC_ATTR_S"));
    ASSERT_NE(drc, nullptr);
    ASSERT_TRUE(WaitUntil([this, drc]() { return Writes(drc->GetWriteAddr()) >= 1; }));
    ASSERT_TRUE(Landed(QStringLiteral("DRC"), QStringLiteral("ISP_DRC_ATTR_S")));
    // 10, 20, 30 and 77 are 0x0a, 0x14, 0x1e and 0x4d, expected next to each other in the order of
    // the names array. The search does not fix their offset in the group.
    EXPECT_TRUE(TemplateTable::BoardImage(link.board, *drc).contains(QByteArray("\x0a\x14\x1e\x4d", 4)));
}

} // namespace
