/*
 * Maps a device code name to its noise model list and numbering and grades a result's score,
 * working only from its arguments and the fixed tables in the header.
 */
#include "sensor/NrUnitData.h"

#include "names/TbxNameTables.h"

namespace NrUnitData {

namespace {

bool IsAibnrChip(const QString &codeName)
{
    return codeName == TBX_CHIP_CHIP14;
}

} // namespace

QStringList BinFileNames(const QString &codeName)
{
    QStringList names;
    if (IsAibnrChip(codeName)) {
        for (const QString &name : AibnrModelFileNames)
            names << name;
    } else {
        for (const QString &name : HnrModelFileNames)
            names << name;
    }
    return names;
}

int ModelNumber(int binIndex, const QString &codeName)
{
    // Bin index 2 is model 7 (2 + 5) on the AIBNR chip and model 2 elsewhere.
    return IsAibnrChip(codeName) ? binIndex + HnrModelCount : binIndex;
}

bool UsesSnapIsoRange(int binIndex, const QString &codeName)
{
    return !IsAibnrChip(codeName) && binIndex == SnapBinIndex;
}

NrRating RatingOf(double score)
{
    // Comparisons with NaN are false, so a score that is not a number falls through.
    if (score > NrSupportScore)
        return NrRatingSupport;
    // Both limits are exclusive: 95.0 ends here as a risk, and 50.0 is not supported.
    if (score > NrRiskScore)
        return NrRatingRisk;
    return NrRatingNotSupport;
}

} // namespace NrUnitData
