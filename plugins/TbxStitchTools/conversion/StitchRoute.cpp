/*
 * Keeps a camera's pipe number in range, using a process-wide count of the live route objects as
 * the limit when the pipe is changed later.
 */
#include "conversion/StitchRoute.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> g_routes{0};

} // namespace

StitchRoute::StitchRoute() { ++g_routes; }

StitchRoute::~StitchRoute() { --g_routes; }

int StitchRoute::Count() { return g_routes; }

void StitchRoute::Set(std::uint32_t index, std::uint32_t width, std::uint32_t height, bool maskWanted, int lensType)
{
    m_pipe = std::min<std::uint32_t>(index, 7);
    m_width = width;
    m_height = height;
    m_maskWanted = maskWanted;
    static const char *const kLensTexts[] = {"Non Fisheye", "Fisheye Full Fov", "Fisheye Circular Fov"};
    m_fisheyeText = lensType >= 0 && lensType < 3 ? QString::fromLatin1(kLensTexts[lensType]) : QString();
}

void StitchRoute::SetPipe(std::uint32_t pipe)
{
    // With four routes alive the last pipe is 3, so a request for 9 is stored as 3.
    const int last = std::max(Count() - 1, 0);
    m_pipe = std::min<std::uint32_t>(pipe, std::uint32_t(last));
}
