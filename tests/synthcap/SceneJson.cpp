#include "SceneJson.h"

#include "ModelJson.h"
#include "Presets.h"

#include <QJsonDocument>
#include <QJsonParseError>


namespace synthcap {

namespace {

using json::Reader;

QJsonObject ToJson(const NameParts &p)
{
    QJsonObject o;
    o["prefix"] = QString::fromStdString(p.prefix);
    o["light"] = p.light;
    o["cct"] = p.cct;
    o["iso"] = p.iso;
    o["role"] = QString::fromStdString(p.role);
    return o;
}

bool FromJson(const QJsonObject &o, NameParts &p, Reader &reader, const std::string &where)
{
    return reader.Keys(o, {"prefix", "light", "cct", "iso", "role"}, where) &&
           reader.String(o, "prefix", p.prefix, where) && reader.Bool(o, "light", p.light, where) &&
           reader.Bool(o, "cct", p.cct, where) && reader.Bool(o, "iso", p.iso, where) &&
           reader.String(o, "role", p.role, where);
}

QJsonObject ToJson(const SceneSpec &s)
{
    QJsonObject o;
    o["name"] = QString::fromStdString(s.name);
    o["nameParts"] = ToJson(s.nameParts);
    o["format"] = json::ToJson(s.format);
    o["kind"] = SceneKindName(s.kind);
    o["light"] = QString::fromStdString(s.light);
    o["cct"] = s.cct;
    o["cameraMatrix"] = json::ToArray(s.cameraMatrix);
    o["exposure"] = s.exposure;
    QJsonArray patches;
    for (const PatchColour &p : s.patches)
        patches.append(json::ToJson(p));
    o["patches"] = patches;
    o["flatReflectance"] = s.flatReflectance;
    o["useFlatSignal"] = s.useFlatSignal;
    o["flatSignal"] = json::ToArray(s.flatSignal);
    o["surround"] = s.surround;
    o["geometry"] = json::ToJson(s.geometry);
    o["checker"] = json::ToJson(s.checker);
    o["quadrature"] = s.quadrature;
    o["iso"] = s.iso;
    o["seed"] = static_cast<double>(s.seed);
    o["gain"] = json::ToJson(s.gain);
    o["black"] = json::ToJson(s.black);
    o["noise"] = json::ToJson(s.noise);
    o["aberration"] = json::ToJson(s.aberration);
    o["ir"] = json::ToJson(s.ir);
    o["target"] = json::ToJson(s.target);
    return o;
}

bool BaseScene(const QJsonObject &o, SceneSpec &scene, Reader &reader, const std::string &where)
{
    std::string preset;
    int index = 0;
    if (!reader.String(o, "preset", preset, where) || !reader.Int(o, "presetScene", index, where))
        return false;
    if (!preset.empty()) {
        std::vector<SceneSpec> scenes;
        if (!PresetScenes(preset, scenes))
            return reader.Fail(where + ".preset", "unknown preset '" + preset + "'");
        if (index < 0 || index >= static_cast<int>(scenes.size()))
            return reader.Fail(where + ".presetScene", "the preset has " + std::to_string(scenes.size()) + " scenes");
        scene = scenes[index];
        return true;
    }
    std::string kindName = "chart24";
    SceneKind kind = SceneKind::Chart24;
    if (!reader.String(o, "kind", kindName, where))
        return false;
    if (!SceneKindFromName(kindName, kind))
        return reader.Fail(where + ".kind", "expected chart24, chart140, grey24, flat, black or checker");
    scene = BasicScene(kind, kindName);
    return true;
}

bool ReadParts(const QJsonObject &o, SceneSpec &s, Reader &reader, const std::string &where)
{
    QJsonObject part;
    const auto section = [&](const char *key, auto &model) {
        return !o.contains(key) || (reader.Object(o, key, part, where) &&
                                    json::FromJson(part, model, reader, where + "." + key));
    };
    if (o.contains("nameParts") &&
        (!reader.Object(o, "nameParts", part, where) || !FromJson(part, s.nameParts, reader, where + ".nameParts")))
        return false;
    const int bits = s.format.bits;
    if (!section("format", s.format) || !section("geometry", s.geometry) || !section("checker", s.checker) ||
        !section("gain", s.gain) || !section("black", s.black) || !section("noise", s.noise) ||
        !section("aberration", s.aberration) || !section("ir", s.ir) || !section("target", s.target))
        return false;
    if (s.format.bits != bits) {
        const int newBits = s.format.bits;
        s.format.bits = bits;
        ChangeBits(s, newBits, !o.contains("black"), !o.contains("noise"));
    }
    if (o.contains("patches")) {
        const QJsonValue v = o.value("patches");
        if (!v.isArray())
            return reader.Fail(where + ".patches", "expected an array of patch colours");
        s.patches.clear();
        for (const QJsonValue &item : v.toArray()) {
            PatchColour p;
            if (!item.isObject())
                return reader.Fail(where + ".patches", "expected objects with xyz or lab");
            if (!json::FromJson(item.toObject(), p, reader, where + ".patches"))
                return false;
            s.patches.push_back(p);
        }
    }
    return true;
}

bool SceneFromJson(const QJsonObject &o, SceneSpec &s, Reader &reader, const std::string &where)
{
    if (!reader.Keys(o,
                     {"preset", "presetScene", "name", "nameParts", "format", "kind", "light", "cct", "cameraMatrix",
                      "exposure", "patches", "flatReflectance", "useFlatSignal", "flatSignal", "surround", "geometry",
                      "checker", "quadrature", "iso", "seed", "gain", "black", "noise", "aberration", "ir", "target"},
                     where) ||
        !BaseScene(o, s, reader, where))
        return false;
    std::string kindName = SceneKindName(s.kind);
    if (!reader.String(o, "kind", kindName, where) || !SceneKindFromName(kindName, s.kind))
        return reader.Fail(where + ".kind", "expected chart24, chart140, grey24, flat, black or checker");
    if (o.contains("cct") && !o.contains("light"))
        s.light.clear();
    if (o.contains("flatSignal") && !o.contains("useFlatSignal"))
        s.useFlatSignal = true;
    return reader.String(o, "name", s.name, where) && reader.String(o, "light", s.light, where) &&
           reader.Number(o, "cct", s.cct, where) &&
           reader.Fixed(o, "cameraMatrix", s.cameraMatrix.data(), 9, false, where) &&
           reader.Number(o, "exposure", s.exposure, where) &&
           reader.Number(o, "flatReflectance", s.flatReflectance, where) &&
           reader.Bool(o, "useFlatSignal", s.useFlatSignal, where) &&
           reader.Fixed(o, "flatSignal", s.flatSignal.data(), 4, false, where) &&
           reader.Number(o, "surround", s.surround, where) && reader.Int(o, "quadrature", s.quadrature, where) &&
           reader.Int(o, "iso", s.iso, where) && reader.Seed(o, "seed", s.seed, where) &&
           ReadParts(o, s, reader, where);
}

} // namespace

bool ScenesFromJson(const std::string &text, std::vector<SceneSpec> &scenes, std::string &error)
{
    error.clear();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &parseError);
    if (doc.isNull()) {
        error = "JSON error at offset " + std::to_string(parseError.offset) + ": " +
                parseError.errorString().toStdString();
        return false;
    }
    QJsonArray items;
    if (doc.isArray())
        items = doc.array();
    else
        items.append(doc.object());
    if (items.isEmpty()) {
        error = "no scene in the description";
        return false;
    }
    Reader reader(error);
    std::vector<SceneSpec> out;
    for (int i = 0; i < items.size(); ++i) {
        const std::string where = doc.isArray() ? "[" + std::to_string(i) + "]" : std::string();
        if (!items.at(i).isObject())
            return reader.Fail(where, "expected a scene object");
        SceneSpec scene;
        if (!SceneFromJson(items.at(i).toObject(), scene, reader, where))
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
        items.append(ToJson(s));
    return QJsonDocument(items).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace synthcap
