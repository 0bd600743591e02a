/*
 * Fills one registry row per shading calibration, so that whoever holds the rows can drive a page
 * and its manager without knowing their classes. Page hooks take a plain QWidget and cast it back;
 * the storage and RAW hooks reach the manager through GetInstance at each call, so the lambdas
 * hold no state. A field a row does not set keeps the default of TbxCalibModule.
 */
#include "shading/ShadingModules.h"

#include "modules/TbxCalibModuleOrders.h"
#include "shading/ACSCalibWidget.h"
#include "shading/TbxACSCalibManager.h"
#include "shading/TbxMLSCCalibDlg.h"
#include "shading/TbxMLSCCalibManager.h"
#include "shading/TbxRLSCCalibDlg.h"
#include "shading/TbxRLSCCalibManager.h"

#include <memory>

namespace ShadingModules {

namespace {

template <typename Page>
QWidget *BuildPage()
{
    // The unique_ptr deletes the page when Init refuses, and the caller gets null. On success
    // release hands the ownership to the caller.
    auto page = std::make_unique<Page>();
    return page->Init() ? page.release() : nullptr;
}

} // namespace

TbxCalibModule Mlsc()
{
    TbxCalibModule module;
    module.key = TbxCalibModuleOrders::MLSC;
    module.tabText = TbxCalibModuleOrders::MLSC;
    module.createPage = &BuildPage<TbxMLSCCalibDlg>;
    // The cast is unchecked, so the hook must be given the page that this same row's createPage
    // made.
    module.enableControls = [](QWidget *page, bool enable) { static_cast<TbxMLSCCalibDlg *>(page)->EnableControls(enable); };
    module.storage = []() -> CTextDataStorage * { return TbxMLSCCalibManager::GetInstance(); };
    module.removeRaw = [](TbxCalibRaw *raw) { TbxMLSCCalibManager::GetInstance()->RemoveRaw(raw); };
    module.hasCalibratedUnit = [](TbxCalibRaw *raw) { return TbxMLSCCalibManager::GetInstance()->HasCalibratedUnit(raw); };
    // The unit is looked up when the hook runs, not when the row is built, so it follows the
    // manager's current units.
    module.generateCorrectedRaw = [](QWidget *page, TbxCalibRaw *raw) {
        static_cast<TbxMLSCCalibDlg *>(page)->GenerateCorrectedRaw(TbxMLSCCalibManager::GetInstance()->GetUnitOf(raw));
    };
    // SIGNAL turns the signature into a string, so the compiler does not notice when it stops
    // matching the signal the page declares.
    module.createdRawSignal = SIGNAL(MessageCreateTempRaw(TbxCalibRaw *));
    return module;
}

TbxCalibModule Rlsc()
{
    TbxCalibModule module;
    module.key = TbxCalibModuleOrders::RLSC;
    module.tabText = TbxCalibModuleOrders::RLSC;
    module.feature = RadialShadingFeature;
    module.createPage = &BuildPage<TbxRLSCCalibDlg>;
    module.enableControls = [](QWidget *page, bool enable) {
        static_cast<TbxRLSCCalibDlg *>(page)->EnableControls(enable, true);
    };
    module.storage = []() -> CTextDataStorage * { return TbxRLSCCalibManager::GetInstance(); };
    module.removeRaw = [](TbxCalibRaw *raw) { TbxRLSCCalibManager::GetInstance()->RemoveRaw(raw); };
    return module;
}

TbxCalibModule Acs()
{
    TbxCalibModule module;
    module.key = TbxCalibModuleOrders::ACS;
    module.tabText = TbxCalibModuleOrders::ACS;
    // There is no Init step for this page, so it does not go through BuildPage and its null
    // result.
    module.createPage = []() -> QWidget * { return new ACSCalibWidget(); };
    module.enableControls = [](QWidget *page, bool enable) { static_cast<ACSCalibWidget *>(page)->EnableControls(enable); };
    module.storage = []() -> CTextDataStorage * { return TbxACSCalibManager::GetInstance(); };
    module.removeRaw = [](TbxCalibRaw *raw) { TbxACSCalibManager::GetInstance()->RemoveRaw(raw); };
    return module;
}

} // namespace ShadingModules
