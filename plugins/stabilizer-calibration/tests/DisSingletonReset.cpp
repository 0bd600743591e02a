// The busy counter and the three calibration managers are one object each per plug-in library,
// shared by the tests of an executable: each test starts with all of them as a new plug-in has
// them, after a calibration a test before it started has ended.
#include "design/DesignCalibManager.h"
#include "ldcv3/Ldcv3CalibManager.h"
#include "product/ProductCalibManager.h"
#include "window/TbxStabilizerCalibrationManager.h"

#include "TestStartReset.h"

namespace {

const bool kFreshSingletons = ResetAtEachTestStart([] {
    DesignCalibManager::GetInstance()->WaitForCalibration();
    ProductCalibManager::GetInstance()->WaitForCalibration();
    Ldcv3CalibManager::GetInstance()->WaitForConversion();
    TbxStabilizerCalibrationManager::GetInstance()->Reset();
    DesignCalibManager::GetInstance()->Reset();
    ProductCalibManager::GetInstance()->Reset();
    Ldcv3CalibManager::GetInstance()->Reset();
});

} // namespace
