/*
 * Turns JSON text into scenes and back. For each object a base scene is chosen, shorthands are
 * rewritten into the full field form, and the field reader then lays the given keys over the base;
 * rescaling for a changed bit width comes last. Errors carry the path of the offending key, such
 * as [2].target.gamma, and the caller's scenes are replaced only after the whole text has been
 * read.
 */
#include "SceneJson.h"

#include "Colorimetry.h"
#include "JsonFields.h"
#include "Presets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace synthcap {

namespace {

std::string Path(const std::string &where, const std::string &key) { return where.empty() ? key : where + "." + key; }

// Returns false so that a caller can record the error and leave in one statement.
bool Fail(std::string &error, const std::string &path, const std::string &what)
{
    error = path.empty() ? what : path + ": " + what;
    return false;
}

// The scene a description starts from: a preset's scene or the defaults of its kind.
bool BaseScene(const QJsonObject &o, SceneSpec &scene, std::string &error, const std::string &where)
{
    const QJsonValue preset = o.value("preset");
    const QJsonValue index = o.value("presetScene");
    if (!preset.isUndefined()) {
        const std::string name = preset.toString().toStdString();
        std::vector<SceneSpec> scenes;
        if (!preset.isString())
            return Fail(error, Path(where, "preset"), "expected a preset name");
        if (!PresetScenes(name, scenes))
            return Fail(error, Path(where, "preset"), "unknown preset '" + name + "'");
        // A presetScene that is not a number becomes -1 and is refused below along with negative,
        // fractional and too large ones.
        const double i = index.isUndefined() ? 0.0 : index.toDouble(-1.0);
        if (i != std::floor(i) || i < 0 || i >= static_cast<double>(scenes.size()))
            return Fail(error, Path(where, "presetScene"),
                        "the preset has " + std::to_string(scenes.size()) + " scenes");
        scene = scenes[static_cast<size_t>(i)];
        return true;
    }
    if (!index.isUndefined())
        return Fail(error, Path(where, "presetScene"), "needs a preset");
    SceneKind kind = SceneKind::Chart24;
    const QJsonValue kindName = o.value("kind");
    if (!kindName.isUndefined() &&
        (!kindName.isString() || !SceneKindFromName(kindName.toString().toStdString(), kind)))
        return Fail(error, Path(where, "kind"), "expected chart24, chart140, grey24, flat, black or checker");
    // The kind's name doubles as the prefix of the generated capture name.
    scene = BasicScene(kind, SceneKindName(kind));
    return true;
}

// A target's gamma given as "srgb" (the default table) or as a power.
bool ExpandGamma(QJsonObject &target, std::string &error, const std::string &where)
{
    const QJsonValue g = target.value("gamma");
    if (g.isString()) {
        if (g.toString() != "srgb")
            return Fail(error, Path(where, "gamma"), "expected \"srgb\", a power or a table");
        // An empty table stands for the sRGB curve.
        target["gamma"] = QJsonArray();
    } else if (g.isDouble()) {
        const double power = g.toDouble();
        if (!(power >= 0.1 && power <= 10.0))
            return Fail(error, Path(where, "gamma"), "a power must be 0.1 to 10");
        QJsonArray table;
        // Samples the encoding curve at 1025 evenly spaced linear inputs. With a power of 2, entry
        // 256 is for input 0.25 and holds 0.5.
        for (int i = 0; i < 1025; ++i)
            table.append(std::pow(i / 1024.0, 1.0 / power));
        target["gamma"] = table;
    }
    return true;
}

// Patch colours given as D65 Lab ("lab": [L, a, b]; IR then defaults to Y).
bool ExpandLab(QJsonArray &patches, std::string &error, const std::string &where)
{
    for (int i = 0; i < patches.size(); ++i) {
        QJsonObject p = patches.at(i).toObject();
        // Entries without "lab", including ones that are not objects, stay untouched for the field
        // reader to judge.
        if (!p.contains("lab"))
            continue;
        const QJsonArray lab = p.value("lab").toArray();
        const std::string path = where + "[" + std::to_string(i) + "].lab";
        if (lab.size() != 3 || !lab.at(0).isDouble() || !lab.at(1).isDouble() || !lab.at(2).isDouble())
            return Fail(error, path, "expected L, a, b");
        const Vec3 xyz = LabToXyz({lab.at(0).toDouble(), lab.at(1).toDouble(), lab.at(2).toDouble()}, kWhiteD65);
        p.remove("lab");
        p["xyz"] = QJsonArray{xyz[0], xyz[1], xyz[2]};
        // An explicit "ir" is kept; otherwise the patch reflects IR as strongly as its luminance
        // Y.
        if (!p.contains("ir"))
            p["ir"] = xyz[1];
        // p is a copy of the array element, so the change has to be written back.
        patches[i] = p;
    }
    return true;
}

// Shorthands of the scene format turned into the full form.
bool ExpandShorthands(QJsonObject &o, std::string &error, const std::string &where)
{
    // A named light takes precedence over cct, so the base scene's light must be cleared or the
    // given temperature would have no effect.
    if (o.contains("cct") && !o.contains("light"))
        o["light"] = "";
    if (o.contains("flatSignal") && !o.contains("useFlatSignal"))
        o["useFlatSignal"] = true;
    for (const char *part : {"aberration", "target"}) {
        if (!o.value(part).isObject())
            continue;
        QJsonObject section = o.value(part).toObject();
        // Mentioning the section switches the feature on, while an explicit "enabled": false still
        // holds.
        if (!section.contains("enabled"))
            section["enabled"] = true;
        if (std::string(part) == "target" && !ExpandGamma(section, error, Path(where, part)))
            return false;
        o[part] = section;
    }
    if (o.value("format").isObject()) {
        QJsonObject format = o.value("format").toObject();
        // An IR pattern has a meaning only for the RGB-IR mosaic, so giving one selects that
        // mosaic unless another is named.
        if (format.contains("irPattern") && !format.contains("mosaic"))
            format["mosaic"] = "rgbir";
        o["format"] = format;
    }
    if (o.value("patches").isArray()) {
        QJsonArray patches = o.value("patches").toArray();
        if (!ExpandLab(patches, error, Path(where, "patches")))
            return false;
        o["patches"] = patches;
    }
    return true;
}

bool SceneFromJson(QJsonObject o, SceneSpec &scene, std::string &error, const std::string &where)
{
    if (!BaseScene(o, scene, error, where))
        return false;
    // The base has been chosen; these two keys are not scene fields and must be gone before the
    // field reader sees the object.
    o.remove("preset");
    o.remove("presetScene");
    if (!ExpandShorthands(o, error, where))
        return false;
    // The base scene's width, to which its black level and noise belong, has to be noted before
    // the overrides replace it.
    const int bits = scene.format.bits;
    if (!json::FromJson(o, scene, error, where))
        return false;
    if (scene.format.bits != bits) {
        const int newBits = scene.format.bits;
        // ChangeBits derives its factor from the stored width, so the old one is put back first.
        // Sections given in the JSON are taken as already stated in the new width and are left
        // alone, even if they set just some of their fields.
        scene.format.bits = bits;
        ChangeBits(scene, newBits, !o.contains("black"), !o.contains("noise"));
    }
    return true;
}

} // namespace

bool ScenesFromJson(const std::string &text, std::vector<SceneSpec> &scenes, std::string &error)
{
    error.clear();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &parseError);
    if (doc.isNull())
        return Fail(error, "", "JSON error at offset " + std::to_string(parseError.offset) + ": " +
                                   parseError.errorString().toStdString());
    QJsonArray items;
    if (doc.isArray())
        items = doc.array();
    else
        items.append(doc.object());
    if (items.isEmpty())
        return Fail(error, "", "no scene in the description");
    // Scenes are gathered apart, so an error in a later item leaves the caller's list as it was.
    std::vector<SceneSpec> out;
    for (int i = 0; i < items.size(); ++i) {
        // The index is part of error paths only for an array; a single object reports bare keys.
        const std::string where = doc.isArray() ? "[" + std::to_string(i) + "]" : std::string();
        if (!items.at(i).isObject())
            return Fail(error, where, "expected a scene object");
        SceneSpec scene;
        if (!SceneFromJson(items.at(i).toObject(), scene, error, where))
            return false;
        out.push_back(scene);
    }
    scenes = std::move(out);
    return true;
}

std::string ScenesToJson(const std::vector<SceneSpec> &scenes)
{
    QJsonArray items;
    for (const SceneSpec &s : scenes)
        items.append(json::ToJson(s));
    return json::ToText(items);
}

} // namespace synthcap
