#pragma once

#include "common/TbxCalibSingleton.h"
#include "modules/TbxCalibModule.h"

#include <QString>

#include <vector>

// The calibration modules the frame knows, one row per module key. The start-up table
// registers the rows of the plug-in's calibrations; tests register their own. GUI thread.
class TbxCalibModuleRegistry : public TbxCalibSingleton<TbxCalibModuleRegistry>
{
public:
    // Adds a row, replacing an earlier row of the same key.
    void Register(const TbxCalibModule &module);
    void Unregister(const QString &key);
    void Clear();

    // The row of a key; null when none is registered.
    const TbxCalibModule *Find(const QString &key) const;
    const std::vector<TbxCalibModule> &Modules() const { return m_modules; }

private:
    std::vector<TbxCalibModule> m_modules;
};
