#pragma once

#include "SceneDescription.h"

#include <string>
#include <vector>

namespace synthcap {

// The named scene sets. Each renders as one or more captures.
std::vector<std::string> PresetNames();
// A one-line description of a preset (empty for an unknown name).
std::string PresetDescription(const std::string &name);
// The scenes of a preset; false for an unknown name.
bool PresetScenes(const std::string &name, std::vector<SceneSpec> &scenes);

// A scene of a kind with the defaults (640 x 480, 12 bits, RGGB, D65,
// noise at ISO 100), named prefix + light + colour temperature.
SceneSpec BasicScene(SceneKind kind, const std::string &prefix);

// Per-light colour shading for flat fields: vignetting common to all
// channels and R and B fall-offs that depend on the light's temperature,
// the R and B centres a few pixels off the frame centre.
GainModel LightShading(double cct, int width, int height);

} // namespace synthcap
