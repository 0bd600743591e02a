/*
 * Decides which special view tabs a register page gets. ROWS ties a module key to a condition on
 * page and chip, a tab name and a creator, and ForEachRow walks it in order and passes on the rows
 * that match. Create turns those rows into new views while TabNames lists only their titles, so
 * both agree for the same page and chip. The Create without a chip argument first asks the debug
 * manager for the device's code name.
 */
#include "special/TbxSpecialViewTable.h"

#include "special/Tbx3DNRView.h"
#include "special/TbxBNRView.h"
#include "special/TbxBayerShpView.h"
#include "special/TbxCACPView.h"
#include "special/TbxCAView.h"
#include "special/TbxCcmView.h"
#include "special/TbxClutView.h"
#include "special/TbxDRCCubicView.h"
#include "special/TbxDRCLUT.h"
#include "special/TbxDRCLocalMixingView.h"
#include "special/TbxDRCTMView.h"
#include "special/TbxDRCUserView.h"
#include "special/TbxDehazeView.h"
#include "special/TbxGammaView.h"
#include "special/TbxHDRDEGAMMAView.h"
#include "special/TbxHDROETFView.h"
#include "special/TbxHDRTMView.h"
#include "special/TbxLDCIView.h"
#include "special/TbxMCFColorRatioView.h"
#include "special/TbxMCFMonoFlatView.h"
#include "special/TbxMCFMonoRatioView.h"
#include "special/TbxMCFView.h"
#include "special/TbxMeshShadingView.h"
#include "special/TbxPreGammaView.h"
#include "special/TbxSharpenView.h"
#include "special/TbxShortBayerShpView.h"
#include "special/TbxThermoView.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegPage.h"

#include <QStringList>

namespace {

using Condition = bool (*)(const TbxRegPage &page, const QString &chip);
using Creator = std::unique_ptr<TbxSpecialView> (*)();

struct Row
{
    const char *module;
    // Asked only once the module key has matched.
    Condition condition;
    const char *tab;
    Creator create;
};

// Gives the creators of all view classes one function signature, so that the table can hold them
// as plain pointers. No parent is passed, so the returned pointer owns the view.
template <typename View>
std::unique_ptr<TbxSpecialView> Make()
{
    return std::make_unique<View>();
}

bool Always(const TbxRegPage &, const QString &)
{
    return true;
}

// Together with OnChip14 this picks one of two BAYERSHP views that share the tab name Curve; on
// any other chip that module gets no tab.
bool OnKV530(const TbxRegPage &, const QString &chip)
{
    return chip == QLatin1String("KV530");
}

bool OnChip14(const TbxRegPage &, const QString &chip)
{
    return chip == QLatin1String("CHIP14");
}

bool OnKV520OrChip2(const TbxRegPage &, const QString &chip)
{
    return chip == QLatin1String("KV520") || chip == QLatin1String("CHIP2");
}

// An MCF page has four tabs on these two chips and only Alpha elsewhere.
bool OnKV530OrChip14(const TbxRegPage &, const QString &chip)
{
    return chip == QLatin1String("KV530") || chip == QLatin1String("CHIP14");
}

// The chip plays no part here: the page's own CP parameter adds the second CA tab, and TRUE counts
// in any letter case.
bool WithColorPalette(const TbxRegPage &page, const QString &)
{
    return page.QueryParameter(QStringLiteral("CP")).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

// Module keys compare exactly; the rows of a key follow in tab order.
const Row ROWS[] = {
    {"BAYERSHP", OnKV530, "Curve", Make<TbxBayerShpView>},
    {"BAYERSHP", OnChip14, "Curve", Make<TbxShortBayerShpView>},
    {"3DNR", Always, "Curve", Make<Tbx3DNRView>},
    {"DRC", Always, "Tone Mapping", Make<TbxDRCTMView>},
    {"DRC", Always, "User-defined TM", Make<TbxDRCUserView>},
    {"DRC", Always, "Correction LUT", Make<TbxDRCLUT>},
    {"DRC", OnKV520OrChip2, "Cubic TM", Make<TbxDRCCubicView>},
    {"DRC", OnKV530OrChip14, "Local Mixing", Make<TbxDRCLocalMixingView>},
    {"CA", Always, "Curve", Make<TbxCAView>},
    {"CA", WithColorPalette, "Color Palette", Make<TbxCACPView>},
    {"BNR", Always, "Curve", Make<TbxBNRView>},
    {"HDRTM", Always, "Curve", Make<TbxHDRTMView>},
    {"LDCI", Always, "Curve", Make<TbxLDCIView>},
    {"MESHSHADING", Always, "Curve", Make<TbxMeshShadingView>},
    {"SHARPEN", Always, "Curve", Make<TbxSharpenView>},
    {"GAMMA", Always, "Curve", Make<TbxGammaView>},
    {"PREGAMMA", Always, "Curve", Make<TbxPreGammaView>},
    {"HDRDEGAMMA", Always, "Curve", Make<TbxHDRDEGAMMAView>},
    {"HDROETF", Always, "Curve", Make<TbxHDROETFView>},
    {"MCF", Always, "Alpha", Make<TbxMCFView>},
    {"MCF", OnKV530OrChip14, "MonoRatio", Make<TbxMCFMonoRatioView>},
    {"MCF", OnKV530OrChip14, "MonoFlat", Make<TbxMCFMonoFlatView>},
    {"MCF", OnKV530OrChip14, "ColorRatio", Make<TbxMCFColorRatioView>},
    {"AI3DNR", Always, "Curve", Make<TbxMCFMonoRatioView>},
    {"DEHAZE", Always, "Curve", Make<TbxDehazeView>},
    {"THERMO", Always, "Curve", Make<TbxThermoView>},
    {"CCM", Always, "Online", Make<TbxCcmView>},
    {"CLUT", Always, "Online", Make<TbxClutView>},
};

// Table order becomes tab order. On KV520 a DRC page yields its three unconditional rows and then
// Cubic TM; a module without a row yields nothing.
template <typename Visit>
void ForEachRow(const TbxRegPage &page, const QString &chip, Visit visit)
{
    const QString module = page.GetModule();
    for (const Row &row : ROWS) {
        if (module == QLatin1String(row.module) && row.condition(page, chip))
            visit(row);
    }
}

} // namespace

TbxSpecialTabs TbxSpecialViewTable::Create(const TbxRegPage &page)
{
    return Create(page, TbxDebugManager::getInstance()->GetDeviceCodeName());
}

TbxSpecialTabs TbxSpecialViewTable::Create(const TbxRegPage &page, const QString &chip)
{
    TbxSpecialTabs tabs;
    // Views are built for matching rows only and handed to the caller with their titles.
    ForEachRow(page, chip, [&tabs](const Row &row) { tabs.push_back({row.create(), QLatin1String(row.tab)}); });
    return tabs;
}

QStringList TbxSpecialViewTable::TabNames(const TbxRegPage &page, const QString &chip)
{
    QStringList names;
    // Builds no view, so the names can be had without creating widgets.
    ForEachRow(page, chip, [&names](const Row &row) { names << QLatin1String(row.tab); });
    return names;
}
