/*
 * Sets up default scenes, names captures and checks that a scene can be rendered. ValidateScene
 * runs its checks in turn and returns the first error as text, an empty string meaning success;
 * the name comes last because it is built from light, temperature and ISO values checked before
 * it. The scene constructor and ChangeBits keep to one rule: black levels grow with the code
 * range, noise variances with its square. Kind names are printed and parsed through one table, so
 * both directions agree.
 */
#include "SceneDescription.h"

#include "CaptureNames.h"
#include "Colorimetry.h"

#include <algorithm>
#include <cmath>

namespace synthcap {

namespace {

struct KindName
{
    SceneKind kind;
    const char *name;
};

const KindName kKindNames[] = {{SceneKind::Chart24, "chart24"}, {SceneKind::Chart140, "chart140"},
                               {SceneKind::Grey24, "grey24"},   {SceneKind::Flat, "flat"},
                               {SceneKind::Black, "black"},     {SceneKind::Checker, "checker"}};

// Returns 0 for kinds without patches, which ValidateTarget reads as "not a chart" and
// ValidateSurfaces as "no patch list may be given".
size_t ChartPatchCount(SceneKind kind)
{
    switch (kind) {
    case SceneKind::Chart24:
    case SceneKind::Grey24: return 24;
    case SceneKind::Chart140: return 140;
    default: return 0;
    }
}

bool Finite(const Vec3 &v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

template <size_t N> bool AllFinite(const std::array<double, N> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Parses the generated name back and compares light and ISO with the scene, so that a prefix that
// misleads the name readers is refused. ValidateScene skips this for an explicit name.
std::string ValidateNameParts(const SceneSpec &scene, const std::string &name)
{
    const NameParts &parts = scene.nameParts;
    if (!parts.role.empty() && parts.role != "bright" && parts.role != "dark" && parts.role != "black")
        return "name role must be bright, dark or black";
    if (!parts.role.empty() && !parts.iso)
        return "a name role follows the ISO: set nameParts.iso too";
    if (parts.light) {
        const int index = LightIndex(scene.light);
        if (index < 0)
            return "a light suffix in the name needs a named light";
        if (LightIndexFromName(name) != index)
            return "the name '" + name + "' does not read back as light " + scene.light;
    }
    // Both ISO readers must return the scene's value; agreement of one is not enough.
    if (parts.iso && (IsoFromName(name) != scene.iso || IsoFromUpperName(name) != scene.iso))
        return "the name '" + name + "' does not read back as ISO " + std::to_string(scene.iso);
    return {};
}

std::string ValidateTarget(const SceneSpec &scene)
{
    const TargetSpec &t = scene.target;
    if (!t.enabled)
        return {};
    if (ChartPatchCount(scene.kind) == 0 && scene.kind != SceneKind::Flat)
        return "target images are made for charts and flat scenes";
    if (t.format != "bmp" && t.format != "jpg")
        return "target format must be bmp or jpg";
    if (t.quality < 1 || t.quality > 100)
        return "target quality must be 1 to 100";
    if (!t.gamma.empty()) {
        if (t.gamma.size() < 2 || t.gamma.size() > 65536)
            return "a target gamma table needs 2 to 65536 values";
        // Equal neighbours are refused too: 0, 0.5, 0.5 fails at i = 2. Decoding a target runs the
        // curve backwards, which needs a strictly rising table.
        for (size_t i = 0; i < t.gamma.size(); ++i)
            if (!std::isfinite(t.gamma[i]) || (i > 0 && !(t.gamma[i] > t.gamma[i - 1])))
                return "target gamma values must rise";
        if (!(t.gamma.back() > 0.0))
            return "the largest target gamma value must be above 0";
    }
    return {};
}

std::string ValidateLight(const SceneSpec &scene)
{
    Illuminant light;
    if (!MakeIlluminant(scene.light, scene.cct, light))
        return scene.light.empty() ? "cct must be 1000 to 25000 K" : "unknown light '" + scene.light + "'";
    // The renderer inverts this matrix, combined with the adaptation, to get the colour correction
    // matrix, so a determinant near 0 is refused.
    if (!AllFinite(scene.cameraMatrix) || std::fabs(Determinant(scene.cameraMatrix)) < 1e-9)
        return "the camera matrix must be finite and invertible";
    // The renderer divides the exposure by this green response; zero or a negative value would
    // give an infinite or negative signal scale.
    if (!(Mul(scene.cameraMatrix, light.White())[1] > 1e-6))
        return "the camera matrix gives the light's white no green signal";
    return {};
}

std::string ValidateSurfaces(const SceneSpec &scene)
{
    // The range is tested in negated form so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(scene.exposure >= 0.0 && scene.exposure <= 100.0))
        return "exposure must be 0 to 100";
    if (!(scene.flatReflectance >= 0.0 && scene.flatReflectance <= 100.0) ||
        !(scene.surround >= 0.0 && scene.surround <= 100.0))
        return "reflectances must be 0 to 100";
    if (!AllFinite(scene.flatSignal) ||
        std::any_of(scene.flatSignal.begin(), scene.flatSignal.end(), [](double v) { return v < 0.0; }))
        return "flatSignal values must be 0 or more";
    // Flat, black and checker scenes have a count of 0, so a patch list given there is an error. A
    // chart takes either no list or a full one.
    const size_t count = ChartPatchCount(scene.kind);
    if (!scene.patches.empty() && scene.patches.size() != count)
        return "a chart of this kind has " + std::to_string(count) + " patches";
    for (const PatchColour &p : scene.patches)
        if (!Finite(p.xyz) || !std::isfinite(p.ir) || p.ir < 0.0 || p.xyz[1] < 0.0)
            return "patch colours must be finite with Y and IR 0 or more";
    const ChartGeometry &g = scene.geometry;
    if (!(g.margin >= 0.0 && g.margin < 0.45) || !(g.patchFill > 0.0 && g.patchFill <= 1.0) ||
        !(g.innerFill > 0.0 && g.innerFill <= 1.0))
        return "chart geometry: margin 0 to 0.45, patchFill and innerFill above 0 up to 1";
    const CheckerSpec &c = scene.checker;
    if (c.square < 2 || c.square > 4096 || !(c.blurSigma >= 0.0 && c.blurSigma <= 64.0) || !(c.low >= 0.0) ||
        !(c.high >= 0.0) || !std::isfinite(c.originX) || !std::isfinite(c.originY))
        return "checker: square 2 to 4096, blurSigma 0 to 64, reflectances 0 or more";
    if (scene.quadrature < 1 || scene.quadrature > 8)
        return "quadrature must be 1 to 8";
    if (!AllFinite(scene.ir.leakage) || !(scene.ir.level >= 0.0 && scene.ir.level <= 100.0))
        return "IR leakage must be finite and its level 0 to 100";
    return {};
}

} // namespace

const char *SceneKindName(SceneKind kind)
{
    for (const KindName &k : kKindNames)
        if (k.kind == kind)
            return k.name;
    return "";
}

bool SceneKindFromName(const std::string &name, SceneKind &kind)
{
    for (const KindName &k : kKindNames) {
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

Mat3 DefaultCameraMatrix()
{
    return {0.4382, 0.0560, -0.0771, -0.7246, 1.4378, 0.2304, -0.1390, 0.2543, 0.6180};
}

Mat4 DefaultIrLeakage() { return {1.0, 0.0, 0.0, 0.30, 0.0, 1.0, 0.0, 0.22, 0.0, 0.0, 1.0, 0.35, 0.06, 0.04, 0.05, 1.0}; }

// 16 codes at 8 bits, doubled for each further bit: 10 bits give 64, 12 bits give 256.
double DefaultBlackLevel(int bits) { return 16.0 * std::ldexp(1.0, bits - 8); }

NoiseModel DefaultNoise(int bits)
{
    // The curves are stated for 12 bits, where s is 1. Terms in codes scale by s, variances by s *
    // s.
    const double s = std::ldexp(1.0, bits - 12);
    NoiseModel noise;
    noise.low = {0.004 * s, 0.02 * s, 2e-6 * s * s, 0.004 * s * s, 2.0 * s * s};
    noise.high = noise.low;
    return noise;
}

SceneSpec::SceneSpec()
{
    // The members' own initialisers have run by now, so format.bits is valid. Assigning
    // format.bits later does not move these levels; ChangeBits does.
    const double level = DefaultBlackLevel(format.bits);
    black.levels = {level, level, level, level};
    black.obLevels = black.levels;
    noise = DefaultNoise(format.bits);
}

void ChangeBits(SceneSpec &scene, int bits, bool rescaleBlack, bool rescaleNoise)
{
    // The factor needs the old width, so it is taken before the format changes. Going from 12 to
    // 10 bits gives 0.25 and turns a black level of 256 into 64.
    const double f = std::ldexp(1.0, bits - scene.format.bits);
    scene.format.bits = bits;
    if (rescaleBlack) {
        for (int c = 0; c < 4; ++c) {
            scene.black.levels[c] *= f;
            scene.black.obLevels[c] *= f;
        }
        scene.black.bowl *= f;
    }
    if (rescaleNoise) {
        for (NoiseCurve *curve : {&scene.noise.low, &scene.noise.high}) {
            curve->kSlope *= f;
            curve->kIntercept *= f;
            // The B terms form a variance in squared codes, hence the squared factor: from 12 to
            // 10 bits a bConstant of 2 becomes 0.125.
            curve->bQuadratic *= f * f;
            curve->bLinear *= f * f;
            curve->bConstant *= f * f;
        }
    }
}

std::string CaptureName(const SceneSpec &scene)
{
    if (!scene.name.empty())
        return scene.name;
    const NameParts &parts = scene.nameParts;
    std::string name = parts.prefix;
    if (parts.light)
        name += "_" + scene.light;
    if (parts.cct) {
        Illuminant light;
        // A light that can be made supplies its own temperature; otherwise scene.cct is used, so
        // that a name can be built even for a scene that would fail validation.
        const double cct = MakeIlluminant(scene.light, scene.cct, light) ? light.cct : scene.cct;
        name += "_" + std::to_string(static_cast<long long>(std::llround(cct))) + "K";
    }
    if (parts.iso)
        name += "_iso" + std::to_string(scene.iso);
    if (!parts.role.empty())
        name += "_" + parts.role;
    return name;
}

std::string ValidateScene(const SceneSpec &scene)
{
    // The format goes first because later checks rely on its width, height and largest code.
    std::string error = scene.format.Validate();
    if (error.empty() && (scene.iso < 1 || scene.iso > 10000000))
        error = "iso must be 1 to 10000000";
    // A double holds every integer up to 2^53 exactly, so such a seed survives being stored as a
    // JSON number.
    if (error.empty() && scene.seed >= (std::uint64_t(1) << 53))
        error = "seed must be below 2^53";
    if (error.empty())
        error = ValidateLight(scene);
    if (error.empty())
        error = ValidateSurfaces(scene);
    if (error.empty())
        error = scene.gain.Validate();
    if (error.empty())
        error = scene.black.Validate(scene.format.width, scene.format.height, scene.format.MaxCode());
    if (error.empty())
        error = scene.noise.Validate(scene.iso);
    if (error.empty())
        error = scene.aberration.Validate(scene.format.width, scene.format.height);
    if (error.empty())
        error = ValidateTarget(scene);
    if (!error.empty())
        return error;
    const std::string name = CaptureName(scene);
    if (!IsSafeBaseName(name))
        return "the capture name '" + name + "' is not a plain file name (letters, digits, _ - .)";
    return scene.name.empty() ? ValidateNameParts(scene, name) : std::string();
}

} // namespace synthcap
