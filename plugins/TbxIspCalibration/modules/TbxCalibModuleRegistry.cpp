/*
 * Keeps the module rows in a vector in registration order, at most one per key, and looks them up
 * by linear search.
 */
#include "modules/TbxCalibModuleRegistry.h"

#include <algorithm>

void TbxCalibModuleRegistry::Register(const TbxCalibModule &module)
{
    Unregister(module.key);
    m_modules.push_back(module);
}

void TbxCalibModuleRegistry::Unregister(const QString &key)
{
    m_modules.erase(std::remove_if(m_modules.begin(), m_modules.end(),
                                   [&key](const TbxCalibModule &module) { return module.key == key; }),
                    m_modules.end());
}

void TbxCalibModuleRegistry::Clear()
{
    m_modules.clear();
}

const TbxCalibModule *TbxCalibModuleRegistry::Find(const QString &key) const
{
    const auto found = std::find_if(m_modules.begin(), m_modules.end(),
                                    [&key](const TbxCalibModule &module) { return module.key == key; });
    // Points into the vector: a later Register, Unregister or Clear can leave it dangling, so use
    // it before the rows change.
    return found == m_modules.end() ? nullptr : &*found;
}
