/*
 * Builds the registry row that ties the colour LUT page and its manager to the tool. The callbacks
 * capture nothing; those that need the manager ask for it when they run, not when the row is
 * built.
 */
#include "clut/ClutModules.h"

#include "clut/CLUTCalibManager.h"
#include "clut/CLUTCalibWidget.h"
#include "modules/TbxCalibModuleOrders.h"

namespace ClutModules {

TbxCalibModule Clut()
{
    TbxCalibModule module;
    module.key = TbxCalibModuleOrders::CLUT;
    module.tabText = TbxCalibModuleOrders::CLUT;
    module.createPage = []() -> QWidget * { return new CLUTCalibWidget(); };
    // The main window follows its RAW list: only the RAW button of the page.
    module.enableControls = [](QWidget *page, bool enable) {
        // The cast is unchecked: page must be a widget made by createPage.
        static_cast<CLUTCalibWidget *>(page)->EnableControls(enable, true);
    };
    module.storage = []() -> CTextDataStorage * { return CLUTCalibManager::GetInstance(); };
    module.removeRaw = [](TbxCalibRaw *raw) { CLUTCalibManager::GetInstance()->RemoveRaw(raw); };
    module.pageRemoveRaw = [](QWidget *page, TbxCalibRaw *raw) {
        // The page takes a reference, so a null RAW has to stop here.
        if (raw)
            static_cast<CLUTCalibWidget *>(page)->RemoveRaw(*raw);
    };
    return module;
}

} // namespace ClutModules
