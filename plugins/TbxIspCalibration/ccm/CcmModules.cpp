/*
 * Builds the registry row from captureless lambdas, so nothing is created or fetched until the
 * registry calls one of them.
 */
#include "ccm/CcmModules.h"

#include "ccm/CCMCalibManager.h"
#include "ccm/CCMCalibWidget.h"
#include "modules/TbxCalibModuleOrders.h"

namespace CcmModules {

TbxCalibModule Ccm()
{
    TbxCalibModule module;
    module.key = TbxCalibModuleOrders::CCM;
    module.tabText = TbxCalibModuleOrders::CCM;
    module.createPage = []() -> QWidget * { return new CCMCalibWidget(); };
    // The cast is unchecked: page must be a widget that createPage returned.
    module.enableControls = [](QWidget *page, bool enable) { static_cast<CCMCalibWidget *>(page)->EnableControls(enable); };
    module.storage = []() -> CTextDataStorage * { return CCMCalibManager::GetInstance(); };
    module.removeRaw = [](TbxCalibRaw *raw) { CCMCalibManager::GetInstance()->RemoveRaw(raw); };
    return module;
}

} // namespace CcmModules
