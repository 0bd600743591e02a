/*
 * Builds one registry row per sensor-level calibration, tying a page widget to the manager that
 * holds its data. A row is a set of callbacks: one creates the page, others hand the page or the
 * manager what the frame wants done. The callbacks capture nothing and fetch the manager's
 * instance when they run, so building a row creates neither a page nor a manager.
 */
#include "sensor/SensorModules.h"

#include "modules/TbxCalibModuleOrders.h"
#include "sensor/IRCalibManager.h"
#include "sensor/IRCalibWidget.h"
#include "sensor/NRCalibManager.h"
#include "sensor/NRCalibWidget.h"
#include "sensor/TbxDYNABLCCalibWidget.h"
#include "sensor/TbxDYNABLCalibManager.h"
#include "sensor/TbxLocalBLCCalibDlg.h"
#include "sensor/TbxLocalBLCCalibManager.h"

#include <memory>

namespace SensorModules {

TbxCalibModule LocalBlc()
{
    TbxCalibModule module;
    module.key = TbxCalibModuleOrders::LocalBLC;
    module.tabText = TbxCalibModuleOrders::LocalBLC;
    module.feature = LocalBlackLevelFeature;
    module.createPage = []() -> QWidget * {
        auto page = std::make_unique<TbxLocalBLCCalibDlg>();
        // This page is set up in two steps: when Init fails, the unique_ptr deletes the half-built
        // page and the caller gets null; on success release() passes ownership to the caller.
        return page->Init() ? page.release() : nullptr;
    };
    module.enableControls = [](QWidget *page, bool enable) {
        // The cast is unchecked, so the callback must be given the page that this same row's
        // createPage made.
        static_cast<TbxLocalBLCCalibDlg *>(page)->EnableControls(enable);
    };
    module.storage = []() -> CTextDataStorage * { return TbxLocalBLCCalibManager::GetInstance(); };
    module.removeRaw = [](TbxCalibRaw *raw) { TbxLocalBLCCalibManager::GetInstance()->RemoveRaw(raw); };
    return module;
}

TbxCalibModule DynaBlc()
{
    TbxCalibModule module;
    module.key = TbxCalibModuleOrders::DYNABLC;
    // The one row whose tab text differs from its key, so the key cannot be derived from what the
    // tab shows.
    module.tabText = QStringLiteral("DynaBLC");
    module.feature = DynamicBlackLevelFeature;
    module.createPage = []() -> QWidget * { return new TbxDYNABLCCalibWidget(); };
    module.enableControls = [](QWidget *page, bool enable) {
        static_cast<TbxDYNABLCCalibWidget *>(page)->EnableControls(enable);
    };
    module.storage = []() -> CTextDataStorage * { return TbxDYNABLCalibManager::GetInstance(); };
    module.removeRaw = [](TbxCalibRaw *raw) { TbxDYNABLCalibManager::GetInstance()->RemoveRaw(raw); };
    return module;
}

TbxCalibModule RgbIr()
{
    TbxCalibModule module;
    module.key = TbxCalibModuleOrders::RGBIR;
    module.tabText = TbxCalibModuleOrders::RGBIR;
    module.feature = RgbIrFeature;
    module.createPage = []() -> QWidget * { return new IRCalibWidget(); };
    module.storage = []() -> CTextDataStorage * { return IRCalibManager::GetInstance(); };
    module.removeRaw = [](TbxCalibRaw *raw) { IRCalibManager::GetInstance()->RemoveRaw(raw); };
    return module;
}

TbxCalibModule Nr()
{
    TbxCalibModule module;
    module.key = TbxCalibModuleOrders::NR;
    module.tabText = TbxCalibModuleOrders::NR;
    module.createPage = []() -> QWidget * { return new NRCalibWidget(); };
    // The frame's busy state moves only the import buttons; a run holds the rest itself.
    module.enableControls = [](QWidget *page, bool enable) {
        static_cast<NRCalibWidget *>(page)->EnableControls(enable, true);
    };
    module.storage = []() -> CTextDataStorage * { return NRCalibManager::GetInstance(); };
    module.removeRaw = [](TbxCalibRaw *raw) { NRCalibManager::GetInstance()->RemoveRaw(raw); };
    // The page keeps a pointer to a RAW borrowed from the RAW list, so its image is cleared before
    // a project load.
    module.beforeProjectLoad = [](QWidget *page) { static_cast<NRCalibWidget *>(page)->ClearImage(); };
    return module;
}

} // namespace SensorModules
