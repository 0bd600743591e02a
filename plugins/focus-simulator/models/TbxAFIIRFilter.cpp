/*
 * Limits the parameters that are set one by one and turns the stored response into chart points.
 * New parameters, whether set or taken from the table, do not touch the response, so UpdateCurve
 * draws the values that the last calculation stored. The band flag in force at that call sets the
 * span of the points.
 */
#include "TbxAFIIRFilter.h"

#include "TbxAFFilterCurve.h"
#include "TbxAFTables.h"

#include <algorithm>

namespace {

constexpr int LAST_INDEX = TbxAFIIRFilter::PARAMS - 1;

// The range of each parameter: G0, G1 .. G6, the four shifts, the three enables; indexes 14
// and 15 are kept as they come.
void Limit(int index, int &value)
{
    if (index == 0)
        value = std::clamp(value, 0, 255);
    else if (index <= 6)
        value = std::clamp(value, -512, 511);
    else if (index <= 10)
        value = std::clamp(value, 0, 15);
    else if (index <= 13)
        value = std::clamp(value, 0, 1);
}

} // namespace

TbxAFIIRFilter::TbxAFIIRFilter()
{
    af_filter_curve::SetCurrentLook(curve);
}

TbxAFIIRFilter::TbxAFIIRFilter(const TbxAFIIRFilter &other)
    : params(other.params)
    , response(other.response)
    , wideBand(other.wideBand)
{
    af_filter_curve::CopyPoints(other.curve, curve);
    af_filter_curve::SetSnapshotLook(curve);
}

int TbxAFIIRFilter::GetParam(int index) const
{
    return params[size_t(std::clamp(index, 0, LAST_INDEX))];
}

void TbxAFIIRFilter::SetParam(int index, int value)
{
    // The index is clamped first, so Limit applies the range of the slot really written:
    // SetParam(-1, 300) stores 255 in G0.
    const int at = std::clamp(index, 0, LAST_INDEX);
    Limit(at, value);
    params[size_t(at)] = value;
}

void TbxAFIIRFilter::GenerateFromFreq(float low, float high)
{
    if (const TbxAFIIRTableEntry *entry = FindIIRTableEntry(low, high))
        std::copy(entry->params, entry->params + TABLE_PARAMS, params.begin());
}

void TbxAFIIRFilter::UpdateCurve()
{
    af_filter_curve::Rebuild(curve, response, wideBand ? 0.5f : 0.25f, FLOOR_DB);
}
