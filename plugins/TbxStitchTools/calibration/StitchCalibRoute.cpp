/*
 * Keeps a route's size and field of view within limits: the setters move an outside value to the
 * nearest limit without reporting it, so a width of 100 becomes 400 and callers read back what was
 * kept.
 */
#include "calibration/StitchCalibRoute.h"

#include "shell/TbxStitchConstants.h"

#include <algorithm>

namespace {

constexpr uint32_t kMinSize = 400;
constexpr uint32_t kMaxSize = TbxStitch::kMostCameraSide;
constexpr uint32_t kMinFov = 20;
constexpr uint32_t kMaxFov = 360;

} // namespace

StitchCalibRoute::StitchCalibRoute(uint32_t index)
    : m_index(index)
{
}

void StitchCalibRoute::SetWidth(uint32_t width) { m_width = std::clamp(width, kMinSize, kMaxSize); }

void StitchCalibRoute::SetHeight(uint32_t height) { m_height = std::clamp(height, kMinSize, kMaxSize); }

void StitchCalibRoute::SetFov(uint32_t fov) { m_fov = std::clamp(fov, kMinFov, kMaxFov); }

// Needs no clamping, as the other route's setters have done it.
void StitchCalibRoute::CopyFrom(const StitchCalibRoute &other)
{
    m_width = other.m_width;
    m_height = other.m_height;
    m_fov = other.m_fov;
    m_lensType = other.m_lensType;
    m_prefix = other.m_prefix;
}
