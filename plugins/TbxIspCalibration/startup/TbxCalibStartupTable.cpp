// The plug-in's single objects, in the order they are built (and, reversed, destroyed).

#include "startup/TbxCalibStartup.h"

#include "modules/TbxCalibModuleRegistry.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibMatlabCaller.h"

namespace {

// The registry rows of the plug-in's calibrations, registered once every manager exists.
using ModuleRow = TbxCalibModule (*)();
const std::vector<ModuleRow> kModuleRows = {};

void RegisterModules()
{
    for (ModuleRow row : kModuleRows)
        TbxCalibModuleRegistry::GetInstance()->Register(row());
}

void UnregisterModules()
{
    TbxCalibModuleRegistry::GetInstance()->Clear();
}

} // namespace

// The RAW manager comes first, since the RGB-IR and radial shading managers read its RAW
// options when they are built; the calibration managers follow in the order radial shading,
// mesh shading, local black level, dynamic black level, colour shading, noise, RGB-IR,
// colour LUT, colour matrix, chromatic aberration, white balance; the registry rows last.
std::vector<TbxCalibStartupStep> TbxCalibStartupSteps()
{
    return {
        {"TbxCalibModuleRegistry", &TbxCalibModuleRegistry::CreateInstance, &TbxCalibModuleRegistry::DestroyInstance},
        {"TbxCalibManager", &TbxCalibManager::CreateInstance, &TbxCalibManager::DestroyInstance},
        {"TbxCalibMatlabCaller", &TbxCalibMatlabCaller::CreateInstance, &TbxCalibMatlabCaller::DestroyInstance},
        {"ModuleRows", &RegisterModules, &UnregisterModules},
    };
}
