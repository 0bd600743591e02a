/*
 * Chooses the special views of a register page from a constant table. A row applies when its
 * module key equals the page's module and its condition accepts the page and chip, and the rows
 * are walked in table order, which becomes the tab order. Making the views and listing their names
 * share that walk, so both give the same tabs in the same order. A page that no row fits gets an
 * empty result.
 */
#include "paramviews/TbxParamViewTable.h"

#include "paramviews/Tbx3DNRView.h"
#include "paramviews/TbxBNRView.h"
#include "paramviews/TbxBayerShpView.h"
#include "paramviews/TbxCACPView.h"
#include "paramviews/TbxCAView.h"
#include "paramviews/TbxCcmView.h"
#include "paramviews/TbxClutView.h"
#include "paramviews/TbxDRCCubicView.h"
#include "paramviews/TbxDRCLUT.h"
#include "paramviews/TbxDRCLocalMixingView.h"
#include "paramviews/TbxDRCTMView.h"
#include "paramviews/TbxDRCUserView.h"
#include "paramviews/TbxDehazeView.h"
#include "paramviews/TbxGammaView.h"
#include "paramviews/TbxHDRDEGAMMAView.h"
#include "paramviews/TbxHDROETFView.h"
#include "paramviews/TbxHDRTMView.h"
#include "paramviews/TbxLDCIView.h"
#include "paramviews/TbxMCFColorRatioView.h"
#include "paramviews/TbxMCFMonoFlatView.h"
#include "paramviews/TbxMCFMonoRatioView.h"
#include "paramviews/TbxMCFView.h"
#include "paramviews/TbxMeshShadingView.h"
#include "paramviews/TbxPreGammaView.h"
#include "paramviews/TbxSharpenView.h"
#include "paramviews/TbxShortBayerShpView.h"
#include "paramviews/TbxThermoView.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegPage.h"

#include <QStringList>

namespace {

using Condition = bool (*)(const TbxRegPage &page, const QString &chip);
using Creator = std::unique_ptr<TbxSpecialView> (*)();

// One possible tab of a module. The view is held as a function pointer, so the table itself
// creates no widgets, and several rows may share a module key. To add a view, place its row where
// its tab should stand among those of the same key.
struct Row
{
    const char *module;
    Condition condition;
    const char *tab;
    Creator create;
};

// Gives every view class the same signature so that it fits the Creator column. The class must be
// constructible without arguments, hence the view starts without a parent passed from here.
template <typename View>
std::unique_ptr<TbxSpecialView> Make()
{
    return std::make_unique<View>();
}

// Fills the condition column of unrestricted rows, so ForEachRow can call the condition without
// testing for null.
bool Always(const TbxRegPage &, const QString &)
{
    return true;
}

// Chip names compare exactly here, so "kv530" is refused, whereas TbxPreGammaView::NodeRow ignores
// case.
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

bool OnKV530OrChip14(const TbxRegPage &, const QString &chip)
{
    return chip == QLatin1String("KV530") || chip == QLatin1String("CHIP14");
}

// Depends on the page and not on the chip: "true" and "TRUE" both switch the tab on, while "1" or
// an empty text does not.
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

template <typename Visit>
void ForEachRow(const TbxRegPage &page, const QString &chip, Visit visit)
{
    const QString module = page.GetModule();
    for (const Row &row : ROWS) {
        // An "MCF" page on KV530 visits Alpha, MonoRatio, MonoFlat and ColorRatio, but on CHIP2
        // only Alpha. The two "BAYERSHP" rows exclude each other by chip, so their common tab name
        // cannot appear twice.
        if (module == QLatin1String(row.module) && row.condition(page, chip))
            visit(row);
    }
}

} // namespace

TbxSpecialTabs TbxParamViewTable::Create(const TbxRegPage &page)
{
    return Create(page, TbxDebugManager::getInstance()->GetDeviceCodeName());
}

TbxSpecialTabs TbxParamViewTable::Create(const TbxRegPage &page, const QString &chip)
{
    TbxSpecialTabs tabs;
    // Each matching row makes a new view, owned by the returned tabs.
    ForEachRow(page, chip, [&tabs](const Row &row) { tabs.push_back({row.create(), QLatin1String(row.tab)}); });
    return tabs;
}

QStringList TbxParamViewTable::TabNames(const TbxRegPage &page, const QString &chip)
{
    QStringList names;
    ForEachRow(page, chip, [&names](const Row &row) { names << QLatin1String(row.tab); });
    return names;
}
