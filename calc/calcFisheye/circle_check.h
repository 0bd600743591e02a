#pragma once

// Whether a found image circle can serve: a centre inside the frame, a radius that fits it, and a
// disc actually there (bright inside, dark around it, its bright content ending at the circle,
// by the search's own threshold).

#include "circle_search.h"

namespace fisheye {

/* A circle of a width x height frame: its centre inside, its radius from 1 to the diagonal. */
bool CircleOfFrame(int64_t centreX, int64_t centreY, int64_t radius, uint32_t width, uint32_t height);

/* Null when the circle can serve; otherwise why not, as a phrase for the caller's message. */
const char *CircleFault(const LumaPlane &luma, const CircleRecord &circle, uint8_t threshold);

} // namespace fisheye
