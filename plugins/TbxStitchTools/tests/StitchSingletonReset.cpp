// Every manager of the stitching tool is one object per plug-in library, so the tests of one
// executable share them: each test starts with all of them as a new plug-in has them, after the
// tasks a test before it left running have ended; the last test's tasks end before the
// application object does (the plug-in's release waits for them in the program).
#include "calibration/TbxStitchCalibrationManager.h"
#include "colour/CCMMatlabAvs.h"
#include "colour/TbxAVSRAWAgent.h"
#include "colour/TbxStitchColorCorrectionManager.h"
#include "conversion/TbxStitchConversionManager.h"
#include "image/TbxStitchImageManager.h"
#include "mask/TbxStitchMaskConverterManager.h"
#include "preview/TbxStitchPreviewManager.h"
#include "shell/TbxStitchTasks.h"
#include "shell/TbxStitchToolsManager.h"
#include "tuning/TbxStitchTuningManager.h"

#include "TestStartReset.h"

namespace {

const bool kFreshSingletons = ResetAtEachTestStart([] {
    TbxStitchTasks::GetInstance()->WaitForAll();
    TbxStitchToolsManager::GetInstance()->Reset();
    TbxStitchCalibrationManager::GetInstance()->Reset();
    TbxStitchMaskConverterManager::GetInstance()->Reset();
    TbxStitchConversionManager::GetInstance()->Reset();
    TbxStitchImageManager::GetInstance()->Reset();
    TbxStitchPreviewManager::GetInstance()->Reset();
    TbxStitchTuningManager::GetInstance()->Reset();
    TbxAVSRAWAgent::GetInstance()->Reset();
    CCMMatlabAvs::GetInstance()->Reset();
    TbxStitchColorCorrectionManager::GetInstance()->Reset();
});

const bool kTasksEndedAtExit = RunAtTestProgramEnd([] { TbxStitchTasks::GetInstance()->WaitForAll(); });

} // namespace
