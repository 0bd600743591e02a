// The plug-in's single objects, in the order they are built (and, reversed, destroyed).

#include "startup/TbxCalibStartup.h"

#include "ccm/CCMCalibManager.h"
#include "ccm/CCMMatlab.h"
#include "ccm/CcmModules.h"
#include "clut/CLUTCalibAlgorithm.h"
#include "clut/CLUTCalibManager.h"
#include "clut/ClutModules.h"
#include "modules/TbxCalibModuleRegistry.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibMatlabCaller.h"
#include "sensor/IRCalibManager.h"
#include "sensor/NRCalibManager.h"
#include "sensor/TbxDYNABLCalibManager.h"
#include "sensor/SensorModules.h"
#include "sensor/TbxLocalBLCCalibManager.h"
#include "shading/ShadingModules.h"
#include "shading/TbxACSCalibManager.h"
#include "shading/TbxMLSCCalibManager.h"
#include "shading/TbxRLSCCalibManager.h"
#include "wbca/AWBCalibManager.h"
#include "wbca/CACCalibManager.h"
#include "wbca/WbcaModules.h"

namespace {

// The registry rows of the plug-in's calibrations, registered once every manager exists.
using ModuleRow = TbxCalibModule (*)();
const std::vector<ModuleRow> kModuleRows = {&ShadingModules::Mlsc, &ShadingModules::Rlsc, &ShadingModules::Acs,
                                            &SensorModules::RgbIr, &SensorModules::Nr, &SensorModules::DynaBlc,
                                            &SensorModules::LocalBlc, &CcmModules::Ccm, &WbcaModules::Awb,
                                            &WbcaModules::Cac, &ClutModules::Clut};

void RegisterModules()
{
    for (ModuleRow row : kModuleRows)
        TbxCalibModuleRegistry::GetInstance()->Register(row());
}

void UnregisterModules()
{
    TbxCalibModuleRegistry::GetInstance()->Clear();
}

template <typename T>
constexpr TbxCalibStartupStep Step(const char *name)
{
    return {name, &T::CreateInstance, &T::DestroyInstance};
}

} // namespace

// The RAW manager comes first, since the RGB-IR and radial shading managers read its RAW
// options when they are built; the calibration managers follow in the order radial shading,
// mesh shading, local black level, dynamic black level, colour shading, noise, RGB-IR,
// colour LUT (with its calculation runner), colour matrix (with its runner), chromatic
// aberration, white balance; the registry rows last.
std::vector<TbxCalibStartupStep> TbxCalibStartupSteps()
{
    return {
        {"TbxCalibModuleRegistry", &TbxCalibModuleRegistry::CreateInstance, &TbxCalibModuleRegistry::DestroyInstance},
        {"TbxCalibManager", &TbxCalibManager::CreateInstance, &TbxCalibManager::DestroyInstance},
        {"TbxCalibMatlabCaller", &TbxCalibMatlabCaller::CreateInstance, &TbxCalibMatlabCaller::DestroyInstance},
        Step<TbxRLSCCalibManager>("TbxRLSCCalibManager"),
        Step<TbxMLSCCalibManager>("TbxMLSCCalibManager"),
        Step<TbxLocalBLCCalibManager>("TbxLocalBLCCalibManager"),
        Step<TbxDYNABLCalibManager>("TbxDYNABLCalibManager"),
        Step<TbxACSCalibManager>("TbxACSCalibManager"),
        Step<NRCalibManager>("NRCalibManager"),
        Step<IRCalibManager>("IRCalibManager"),
        Step<CLUTCalibManager>("CLUTCalibManager"),
        Step<CLUTCalibAlgorithm>("CLUTCalibAlgorithm"),
        Step<CCMCalibManager>("CCMCalibManager"),
        Step<CCMMatlab>("CCMMatlab"),
        Step<CACCalibManager>("CACCalibManager"),
        Step<AWBCalibManager>("AWBCalibManager"),
        {"ModuleRows", &RegisterModules, &UnregisterModules},
    };
}
