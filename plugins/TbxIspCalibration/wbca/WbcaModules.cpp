#include "wbca/WbcaModules.h"

#include "modules/TbxCalibModuleOrders.h"
#include "wbca/AWBCalibManager.h"
#include "wbca/AWBCalibWidget.h"
#include "wbca/CACCalibManager.h"
#include "wbca/CACCalibWidget.h"

namespace WbcaModules {

TbxCalibModule Awb()
{
    TbxCalibModule module;
    module.key = TbxCalibModuleOrders::AWB;
    module.tabText = TbxCalibModuleOrders::AWB;
    module.createPage = []() -> QWidget * { return new AWBCalibWidget(); };
    // The frame's busy state moves only the RAW import; a calculation holds the rest itself.
    module.enableControls = [](QWidget *page, bool enable) {
        static_cast<AWBCalibWidget *>(page)->EnableControls(enable, true);
    };
    module.storage = []() -> CTextDataStorage * { return AWBCalibManager::GetInstance(); };
    module.removeRaw = [](TbxCalibRaw *raw) { AWBCalibManager::GetInstance()->RemoveRaw(raw); };
    return module;
}

TbxCalibModule Cac()
{
    TbxCalibModule module;
    module.key = TbxCalibModuleOrders::CAC;
    module.tabText = TbxCalibModuleOrders::CAC;
    module.feature = CacFeature;
    module.createPage = []() -> QWidget * { return new CACCalibWidget(); };
    // The frame's busy state moves only the RAW import; a run or an apply holds the rest itself.
    module.enableControls = [](QWidget *page, bool enable) {
        static_cast<CACCalibWidget *>(page)->EnableControls(enable, true);
    };
    module.storage = []() -> CTextDataStorage * { return CACCalibManager::GetInstance(); };
    module.removeRaw = [](TbxCalibRaw *raw) { CACCalibManager::GetInstance()->RemoveRaw(raw); };
    module.pageRemoveRaw = [](QWidget *page, TbxCalibRaw *raw) { static_cast<CACCalibWidget *>(page)->RemoveRaw(raw); };
    return module;
}

} // namespace WbcaModules
