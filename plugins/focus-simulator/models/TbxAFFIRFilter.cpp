#include "TbxAFFIRFilter.h"

#include "TbxAFFilterCurve.h"
#include "TbxAFTables.h"

#include <algorithm>

TbxAFFIRFilter::TbxAFFIRFilter()
{
    af_filter_curve::SetCurrentLook(curve);
}

TbxAFFIRFilter::TbxAFFIRFilter(const TbxAFFIRFilter &other)
    : taps(other.taps)
    , response(other.response)
{
    af_filter_curve::CopyPoints(other.curve, curve);
    af_filter_curve::SetSnapshotLook(curve);
}

void TbxAFFIRFilter::SetParam(int index, int value)
{
    if (index < 0 || index >= TAPS)
        return;
    taps[size_t(index)] = std::clamp(value, TAP_MIN, TAP_MAX);
}

void TbxAFFIRFilter::GenerateFromFreq(float low, float high)
{
    if (const TbxAFFIRTableEntry *entry = FindFIRTableEntry(low, high))
        std::copy(entry->taps, entry->taps + TAPS, taps.begin());
}

void TbxAFFIRFilter::UpdateCurve()
{
    af_filter_curve::Rebuild(curve, response, 1.0f, FLOOR_DB);
}
