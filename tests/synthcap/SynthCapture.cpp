/*
 * Thin layer over the renderer for single scenes, presets and folders of files. The functions that
 * return bool stop at the first scene that fails and hand its reason back in error; the two Must
 * forms turn that reason into std::invalid_argument, so a test can use the result directly.
 */
#include "SynthCapture.h"

#include <stdexcept>

namespace synthcap {

Capture MustRender(const SceneSpec &scene)
{
    Capture capture;
    std::string error;
    if (!Render(scene, capture, error))
        throw std::invalid_argument("synthetic capture: " + error);
    return capture;
}

bool RenderPreset(const std::string &preset, std::vector<Capture> &captures, std::string &error)
{
    std::vector<SceneSpec> scenes;
    if (!PresetScenes(preset, scenes)) {
        error = "unknown preset '" + preset + "'";
        return false;
    }
    // Rendering into a local vector keeps captures as it was when a later scene fails.
    std::vector<Capture> out(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
        if (!Render(scenes[i], out[i], error))
            return false;
    captures = std::move(out);
    return true;
}

std::vector<Capture> MustRenderPreset(const std::string &preset)
{
    std::vector<Capture> captures;
    std::string error;
    if (!RenderPreset(preset, captures, error))
        throw std::invalid_argument("synthetic capture: " + error);
    return captures;
}

bool RenderToFolder(const std::vector<SceneSpec> &scenes, const std::string &folder,
                    std::vector<WrittenFiles> &files, std::string &error)
{
    files.clear();
    for (const SceneSpec &scene : scenes) {
        // The capture lives for one pass only, so a long list never holds all its pixels at once.
        // After a failure, files still lists the scenes finished before it.
        Capture capture;
        WrittenFiles written;
        if (!Render(scene, capture, error))
            return false;
        if (!WriteCapture(capture, folder, written, error))
            return false;
        files.push_back(written);
    }
    return true;
}

} // namespace synthcap
