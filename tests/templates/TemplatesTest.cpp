// The bundled table templates: each loads, its structure groups lie apart in the board's
// memory below the emulator's command addresses, the start-up guide lists every chip folder,
// and the plug-in list follows the chip of the template opened.

#include "ShellHarness.h"
#include "TemplateTable.h"

#include "DialogScript.h"

#include "shell/TbxMainWindow.h"
#include "shell/TbxPluginSelectCombo.h"
#include "shell/TbxPluginsToolBar.h"
#include "shell/TbxTuningTool.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegPage.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The layout and guide tests loop over this list, so a name added here is covered by both; the
// plug-in list tests name their chip themselves.
const char *const kChips[] = {"KV530", "CHIP14"};
const QString kFmu = QStringLiteral("Tbx FMU Tool");
// The emulator answers its capture and debug commands from 0xff090000 up.
constexpr quint64 kCommandAddresses = 0xff090000u;

// Half-open byte range: end is the first address after the group, so a group of 0x10 bytes at
// 0x100 has end 0x110 and may touch a neighbour that starts there.
struct Span
{
    quint64 first;
    quint64 end;
    QString name;
};

TEST(TemplateLayout, GroupsLieApartBelowTheCommandAddresses)
{
    for (const char *chip : kChips) {
        SCOPED_TRACE(chip);
        ASSERT_TRUE(TemplateTable::Load(QLatin1String(chip)));
        // Keyed by group pointer, so a group listed on two pages gives one span and is not
        // reported as overlapping itself; the name then comes from the later page.
        std::map<const TbxRegGroup *, Span> spans;
        for (const TbxRegPage *page : TbxDebugManager::getInstance()->pages) {
            for (const TbxRegGroup *group : page->GetGroups()) {
                if (group->IsRegGroup())
                    continue;
                EXPECT_GT(group->GetByteSize(), 0u) << group->GetID().toStdString();
                const quint64 first = group->GetWriteAddr();
                spans[group] = {first, first + group->GetByteSize(), page->GetID() + QLatin1Char('/') + group->GetID()};
                EXPECT_EQ(group->GetReadAddr(), group->GetWriteAddr()) << group->GetID().toStdString();
            }
        }
        std::vector<Span> sorted;
        for (const auto &entry : spans)
            sorted.push_back(entry.second);
        // Once sorted by start, comparing neighbours is enough: if each end is at or below the
        // next start, no two spans overlap and the last one has the highest end.
        std::sort(sorted.begin(), sorted.end(), [](const Span &a, const Span &b) { return a.first < b.first; });
        // Without this check, a template that yields no spans would skip the loop below and then
        // call back() on an empty vector.
        ASSERT_FALSE(sorted.empty());
        for (size_t i = 1; i < sorted.size(); ++i) {
            EXPECT_LE(sorted[i - 1].end, sorted[i].first)
                << sorted[i - 1].name.toStdString() << " overlaps " << sorted[i].name.toStdString();
        }
        // Equality passes because end is exclusive: the last byte used is then 0xff08ffff.
        EXPECT_LE(sorted.back().end, kCommandAddresses) << sorted.back().name.toStdString();
    }
    // The manager is one shared instance, so the last chip's pages are cleared rather than left
    // for later tests.
    TbxDebugManager::getInstance()->Reset();
}

class TemplateShell : public ShellHarness
{
protected:
    // Without a toolbar the loop never runs and the list stays empty, which fails the callers'
    // comparisons, as both expect at least FIRST_ENTRY.
    QStringList SelectorEntries() const
    {
        QStringList entries;
        auto *bar = window->findChild<TbxPluginsToolBar *>();
        for (int i = 0; bar && i < bar->selector->count(); ++i)
            entries.append(bar->selector->itemText(i));
        return entries;
    }

    void Open(const char *chip)
    {
        // Constructed before the table opens and read afterwards, so its count spans the whole
        // opening.
        DialogScript none;
        ASSERT_TRUE(tool->session.OpenTable(TemplateTable::Path(QLatin1String(chip)), false));
        EXPECT_EQ(none.Unexpected(), 0);
    }
};

TEST_F(TemplateShell, TheGuideOffersEveryChipFolderBesideTheExecutable)
{
    for (const char *chip : kChips) {
        EXPECT_TRUE(window->templateFolders.contains(QLatin1String(chip))) << chip;
        const QStringList *files = window->GetTemplateFiles(QLatin1String(chip));
        // Must be fatal, since the next check dereferences the pointer.
        ASSERT_NE(files, nullptr) << chip;
        EXPECT_TRUE(files->contains(QStringLiteral("base.xml"))) << chip;
    }
}

TEST_F(TemplateShell, TheChip14TemplateListsTheFmuTool)
{
    Open("CHIP14");
    EXPECT_EQ(TbxDebugManager::getInstance()->GetDeviceCodeName(), QStringLiteral("CHIP14"));
    // Comparing whole lists also checks the order and rules out extra entries.
    EXPECT_EQ(SelectorEntries(), (QStringList{QLatin1String(TbxPluginSelectCombo::FIRST_ENTRY), kFmu}));
}

TEST_F(TemplateShell, TheKv530TemplateDoesNotListTheFmuTool)
{
    Open("KV530");
    EXPECT_EQ(TbxDebugManager::getInstance()->GetDeviceCodeName(), QStringLiteral("KV530"));
    EXPECT_EQ(SelectorEntries(), QStringList{QLatin1String(TbxPluginSelectCombo::FIRST_ENTRY)});
}

} // namespace
