#pragma once

#include "common/TbxCalibSingleton.h"
#include "storage/CTextDataStorage.h"

#include <QObject>

// The auto colour shading calibration manager, one per plug-in
// (TbxACSCalibManager::GetInstance), with its element "ACS" in the project. Each
// flat-field RAW that becomes one of its units gets the light index of its display name
// (ShadingUnitData::AcsLightIndex).
class TbxACSCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<TbxACSCalibManager>
{
    Q_OBJECT

public:
    TbxACSCalibManager();
    ~TbxACSCalibManager() override;
};
