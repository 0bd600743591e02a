#pragma once

// Synthetic captures: RAW test scenes rendered from colorimetry, the
// photon-transfer model and the RAW file formats, with their ground truth.
// See README.md in this folder for the presets and what the truth holds.

#include "CaptureFiles.h"
#include "CaptureNames.h"
#include "CaptureTruth.h"
#include "Colorimetry.h"
#include "Presets.h"
#include "SceneJson.h"
#include "SceneRenderer.h"
#include "SceneDescription.h"
#include "TruthJson.h"

#include <string>
#include <vector>

namespace synthcap {

// Render for test code: throws std::invalid_argument with the reason when
// the scene cannot be rendered.
Capture MustRender(const SceneSpec &scene);

// Renders every scene of a preset.
bool RenderPreset(const std::string &preset, std::vector<Capture> &captures, std::string &error);
std::vector<Capture> MustRenderPreset(const std::string &preset);

// Renders scenes and writes each capture's files into a folder.
bool RenderToFolder(const std::vector<SceneSpec> &scenes, const std::string &folder,
                    std::vector<WrittenFiles> &files, std::string &error);

} // namespace synthcap
