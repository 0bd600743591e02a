/*
 * Builds named lists of ready-made scenes. Each table entry pairs a name and a description with a
 * function that makes the scenes; PresetScenes finds the entry by name and runs that function, so
 * nothing is built until asked for and each request gets fresh scenes. The helpers start from
 * BasicScene or BlackFrame and change only what their series needs. Seeds in the series are fixed
 * numbers, so a preset gives the same scene settings each time.
 */
#include "Presets.h"

#include "Colorimetry.h"

#include <functional>

namespace synthcap {

namespace {

// The two texts are plain pointers and must refer to strings that live as long as the table, as
// the literals in Presets() do.
struct Preset
{
    const char *name;
    const char *description;
    std::function<std::vector<SceneSpec>()> make;
};

// Takes the scene by value and returns the changed copy. The prefix replaces the one given to
// BasicScene, so a chart made as "cc24" ends up named with "clut24".
SceneSpec WithTarget(SceneSpec scene, const std::string &prefix)
{
    scene.nameParts.prefix = prefix;
    scene.target.enabled = true;
    scene.target.format = "jpg";
    scene.target.drivesRaw = true;
    return scene;
}

SceneSpec Flat(double reflectance, const std::string &prefix)
{
    SceneSpec scene = BasicScene(SceneKind::Flat, prefix);
    scene.flatReflectance = reflectance;
    return scene;
}

// The name carries ISO and role instead of light and colour temperature. BlackLevelSeries starts
// from this too and overrides some of the values, so a change here can reach both presets.
SceneSpec BlackFrame(const std::string &prefix, int iso)
{
    SceneSpec scene = BasicScene(SceneKind::Black, prefix);
    scene.nameParts.light = false;
    scene.nameParts.cct = false;
    scene.nameParts.iso = true;
    scene.nameParts.role = "black";
    scene.iso = iso;
    scene.format.frames = 4;
    scene.black.bowl = 6.0;
    scene.black.obRows = 16;
    // Places the optical-black levels 8 above the normal black levels in every channel, so the two
    // can be told apart.
    for (int c = 0; c < 4; ++c)
        scene.black.obLevels[c] = scene.black.levels[c] + 8.0;
    return scene;
}

// Makes three scenes for each ISO in the order bright, dark, black, 12 in all.
std::vector<SceneSpec> NoiseSeries()
{
    std::vector<SceneSpec> scenes;
    for (int iso : {100, 400, 1600, 6400}) {
        for (const char *role : {"bright", "dark"}) {
            SceneSpec scene = BasicScene(SceneKind::Grey24, "nr");
            // Positional values, so they depend on the member order of the name parts: prefix,
            // three flags, role.
            scene.nameParts = {"nr", false, false, true, role};
            scene.iso = iso;
            scene.exposure = std::string(role) == "bright" ? 0.8 : 0.2;
            scene.format.frames = 2;
            // The last digit tells the three scenes of one ISO apart: ISO 100 gives 1001 for
            // bright, 1002 for dark and 1003 for black. No two scenes of the series share a seed.
            scene.seed = static_cast<std::uint64_t>(iso) * 10 + (scene.exposure > 0.5 ? 1 : 2);
            scenes.push_back(scene);
        }
        SceneSpec black = BasicScene(SceneKind::Black, "nr");
        black.nameParts = {"nr", false, false, true, "black"};
        black.iso = iso;
        black.format.frames = 2;
        black.seed = static_cast<std::uint64_t>(iso) * 10 + 3;
        scenes.push_back(black);
    }
    return scenes;
}

// Seeds count up from 1 in list order, so inserting or moving a light changes the seeds of those
// after it.
std::vector<SceneSpec> PerLight(SceneKind kind, const std::string &prefix, const std::vector<const char *> &lights)
{
    std::vector<SceneSpec> scenes;
    std::uint64_t seed = 1;
    for (const char *light : lights) {
        SceneSpec scene = BasicScene(kind, prefix);
        scene.light = light;
        scene.seed = seed++;
        // Only flat fields get shading that depends on the light; charts keep the gain model
        // BasicScene gave them.
        if (kind == SceneKind::Flat)
            scene.gain = LightShading(LightCct(LightIndex(light)), scene.format.width, scene.format.height);
        scenes.push_back(scene);
    }
    return scenes;
}

std::vector<SceneSpec> BlackLevelSeries()
{
    std::vector<SceneSpec> scenes;
    for (int iso : {100, 200, 400, 800, 1600}) {
        SceneSpec scene = BlackFrame("dblc", iso);
        scene.format.frames = 2;
        // Removes the bowl BlackFrame adds, while its 16 optical-black rows stay.
        scene.black.bowl = 0.0;
        // Replaces the fixed offset of BlackFrame with one that grows with ISO: 2.5 above the
        // black levels at ISO 100 and 10 at ISO 1600. Dividing by 200.0 rather than 200 keeps the
        // half step at ISO 100.
        for (int c = 0; c < 4; ++c)
            scene.black.obLevels[c] = scene.black.levels[c] + 2.0 + iso / 200.0;
        scene.seed = static_cast<std::uint64_t>(iso);
        scenes.push_back(scene);
    }
    return scenes;
}

std::vector<SceneSpec> RgbIrPair()
{
    std::vector<SceneSpec> scenes;
    for (bool irCut : {false, true}) {
        SceneSpec scene = BasicScene(SceneKind::Chart24, "rgbir");
        // Both scenes have the same prefix, so an explicit name keeps them apart.
        scene.name = irCut ? "rgbir_with_ircut" : "rgbir_without_ircut";
        scene.format.mosaic = Mosaic::RgbIr;
        scene.format.irPattern = 0;
        scene.ir.leakage = DefaultIrLeakage();
        scene.ir.irCut = irCut;
        scene.exposure = 0.6;
        scene.seed = irCut ? 2 : 1;
        scenes.push_back(scene);
    }
    return scenes;
}

// Red and blue get coefficients of opposite sign, so the two channels are displaced differently.
SceneSpec AberrationChecker()
{
    SceneSpec scene = BasicScene(SceneKind::Checker, "checker");
    scene.aberration.enabled = true;
    scene.aberration.red = {1.5, 0.0, 0.5};
    scene.aberration.blue = {-1.0, 0.0, -0.4};
    return scene;
}

// Built once, on the first call, and shared by the three lookups below. Names must be unique,
// since a lookup stops at the first match, and the order here is the order PresetNames returns.
const std::vector<Preset> &Presets()
{
    static const std::vector<Preset> presets = {
        {"cc24", "24-patch colour checker under D65",
         [] { return std::vector<SceneSpec>{BasicScene(SceneKind::Chart24, "cc24")}; }},
        {"cc140", "140-patch colour checker under D65",
         [] { return std::vector<SceneSpec>{BasicScene(SceneKind::Chart140, "cc140")}; }},
        {"clut24", "24-patch chart with a JPEG target image that drives the RAW",
         [] { return std::vector<SceneSpec>{WithTarget(BasicScene(SceneKind::Chart24, "cc24"), "clut24")}; }},
        {"clut140", "140-patch chart with a JPEG target image that drives the RAW",
         [] { return std::vector<SceneSpec>{WithTarget(BasicScene(SceneKind::Chart140, "cc140"), "clut140")}; }},
        {"grey24", "24-step grey chart, 2 frames",
         [] {
             SceneSpec scene = BasicScene(SceneKind::Grey24, "grey24");
             scene.format.frames = 2;
             return std::vector<SceneSpec>{scene};
         }},
        {"flat", "flat field under D65 with vignetting and colour shading",
         [] {
             SceneSpec scene = Flat(0.9, "flat");
             // The shading centres depend on the image size, so it is taken from this scene's own
             // format.
             scene.gain = LightShading(6504.0, scene.format.width, scene.format.height);
             return std::vector<SceneSpec>{scene};
         }},
        {"white", "white target (reflectance 0.9) under D65, no shading",
         [] { return std::vector<SceneSpec>{Flat(0.9, "white")}; }},
        {"grey", "grey target (reflectance 0.18) under D65, no shading",
         [] { return std::vector<SceneSpec>{Flat(0.18, "grey")}; }},
        {"black", "black frames with a bowl and an optical-black band, 4 frames",
         [] { return std::vector<SceneSpec>{BlackFrame("blc", 100)}; }},
        {"checker", "checkerboard with lateral chromatic aberration of R and B",
         [] { return std::vector<SceneSpec>{AberrationChecker()}; }},
        {"rgbir", "24-patch chart on an RGB-IR sensor (GRGBI), without and with IR-cut filter", RgbIrPair},
        {"nr", "grey charts bright and dark with black frames at ISO 100, 400, 1600, 6400", NoiseSeries},
        {"acs", "flat fields under the ten lights, each with its colour shading",
         [] {
             // Each name goes through LightIndex and LightCct for its shading, so an entry must be
             // a light those functions know.
             return PerLight(SceneKind::Flat, "acs",
                             {"H", "A", "D50", "D65", "TL84", "D75", "CWF", "U30", "U35", "10K"});
         }},
        {"awb", "24-patch chart under eight lights",
         [] { return PerLight(SceneKind::Chart24, "awb", {"H", "A", "U30", "TL84", "CWF", "D50", "D65", "D75"}); }},
        {"dblc", "black frames with an optical-black band at ISO 100 to 1600", BlackLevelSeries},
    };
    return presets;
}

} // namespace

SceneSpec BasicScene(SceneKind kind, const std::string &prefix)
{
    SceneSpec scene;
    scene.kind = kind;
    scene.nameParts.prefix = prefix;
    scene.nameParts.light = true;
    scene.nameParts.cct = true;
    return scene;
}

// Gives all channels a common falloff, then changes channels 0 and 3 with the colour temperature.
// `cct` is a divisor and must not be zero.
GainModel LightShading(double cct, int width, int height)
{
    GainModel gain;
    gain.kind = GainModel::Kind::Radial;
    // A lower temperature makes the red term more negative and the blue term larger. At 4000, red
    // is -0.06 - 0.10 = -0.16 and blue about 0.05 - 0.037 = 0.013, so the first coefficients
    // become -0.46 and about -0.287, against -0.30 for channels 1 and 2.
    const double red = -0.06 - 0.10 * (4000.0 / cct);
    const double blue = 0.05 - 0.06 * (cct / 6500.0);
    // Has to run before the additions below, which change the first coefficient in place.
    for (int c = 0; c < 4; ++c)
        gain.radial[c].coeffs = {-0.30, 0.02};
    gain.radial[0].coeffs[0] += red;
    // Channels 0 and 3 get centres moved to different sides of the middle, so the colour shading
    // is not symmetric. At a width of 1920 they lie at x = 968 and x = 954.
    gain.radial[0].cx = width * 0.5 + 8.0;
    gain.radial[0].cy = height * 0.5 - 4.0;
    gain.radial[3].coeffs[0] += blue;
    gain.radial[3].cx = width * 0.5 - 6.0;
    gain.radial[3].cy = height * 0.5 + 4.0;
    return gain;
}

std::vector<std::string> PresetNames()
{
    std::vector<std::string> names;
    for (const Preset &p : Presets())
        names.push_back(p.name);
    return names;
}

// Returns an empty text for an unknown name.
std::string PresetDescription(const std::string &name)
{
    for (const Preset &p : Presets())
        if (name == p.name)
            return p.description;
    return {};
}

// Replaces the whole list on success; for an unknown name it returns false and leaves `scenes` as
// it was.
bool PresetScenes(const std::string &name, std::vector<SceneSpec> &scenes)
{
    for (const Preset &p : Presets()) {
        if (name == p.name) {
            scenes = p.make();
            return true;
        }
    }
    return false;
}

} // namespace synthcap
