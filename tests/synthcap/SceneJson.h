#pragma once

#include "SceneDescription.h"

#include <string>
#include <vector>

namespace synthcap {

// Scene descriptions in JSON: one object or an array of objects. An object
// starts from the scene of a preset ("preset": name, "presetScene": index,
// default 0) or from the defaults of its "kind"; every other key overrides
// one part (see README.md). Changing "format.bits" without giving "black"
// or "noise" rescales them to the new width.
bool ScenesFromJson(const std::string &text, std::vector<SceneSpec> &scenes, std::string &error);

// The full JSON form of scenes (an array), readable by ScenesFromJson.
std::string ScenesToJson(const std::vector<SceneSpec> &scenes);

} // namespace synthcap
