/*
 * Fills the process-wide set of statistics dimensions from the macros of the loaded table; Load
 * must run again after another table is loaded, as nothing here follows the change.
 */
#include "model/Tbx3ADimensions.h"

#include "model/TbxDebugManager.h"
#include "xml/TbxXmlMacroDef.h"

#include <cmath>
#include <limits>

namespace TUNEBENCH {

namespace {

void ReadMacro(const char *name, int &value)
{
    const TbxXmlMacroDef *macro = TbxDebugManager::getInstance()->QueryMacroDef(QString::fromLatin1(name));
    if (macro == nullptr)
        return;
    // The fraction is dropped, so 17.9 gives 17. A value that is not finite or is beyond the int
    // range leaves the old one in place, as a missing macro does.
    const double number = std::trunc(macro->GetValue());
    // A value no int holds would wrap every stride built on it.
    if (std::isfinite(number) && std::fabs(number) <= std::numeric_limits<int>::max())
        value = static_cast<int>(number);
}

} // namespace

Tbx3ADimensions &Tbx3ADimensions::Get()
{
    // Created on the first call, so static objects elsewhere may use it during start-up.
    static Tbx3ADimensions dimensions;
    return dimensions;
}

void Tbx3ADimensions::Load()
{
    ReadMacro("BAYER_PATTERN_NUM", bayerPatternNum);
    ReadMacro("AE_ZONE_ROW", aeZoneRow);
    ReadMacro("AE_ZONE_COLUMN", aeZoneColumn);
    ReadMacro("MG_ZONE_COLUMN", mgZoneColumn);
    ReadMacro("AF_ZONE_ROW", afZoneRow);
    ReadMacro("AF_ZONE_COLUMN", afZoneColumn);
    ReadMacro("AWB_ZONE_ROW", awbZoneRow);
    ReadMacro("AWB_ZONE_COLUMN", awbZoneColumn);
    ReadMacro("AWB_ZONE_BIN", awbZoneBin);
    ReadMacro("ISP_CHN_MAX_NUM", chnMaxNum);
    ReadMacro("VI_MAX_PIPE_NUM", viMaxPipeNum);
    ReadMacro("DETAIL_STATS_MAX_ROW", detailMaxRow);
    ReadMacro("DETAIL_STATS_MAX_COLUMN", detailMaxColumn);
}

} // namespace TUNEBENCH
