#include "TruthJson.h"

#include "ModelJson.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace synthcap {

namespace {

using json::Reader;
using json::ToArray;

QJsonObject ToJson(const PatchTruth &p)
{
    QJsonObject o;
    o["index"] = p.index;
    o["rect"] = json::ToJson(p.rect);
    o["patch"] = json::ToJson(p.patch);
    o["xyzD65"] = ToArray(p.xyzD65);
    o["xyzLight"] = ToArray(p.xyzLight);
    o["labD50"] = ToArray(p.labD50);
    o["labD65"] = ToArray(p.labD65);
    o["srgbLinear"] = ToArray(p.srgbLinear);
    o["ir"] = p.ir;
    o["scene"] = ToArray(p.scene);
    o["means"] = ToArray(p.means);
    o["clipped"] = p.clipped;
    o["target8"] = ToArray(p.target8);
    return o;
}

bool FromJson(const QJsonObject &o, PatchTruth &p, Reader &reader, const std::string &where)
{
    return reader.Keys(o,
                       {"index", "rect", "patch", "xyzD65", "xyzLight", "labD50", "labD65", "srgbLinear", "ir",
                        "scene", "means", "clipped", "target8"},
                       where) &&
           reader.Int(o, "index", p.index, where) && json::FromJson(o.value("rect"), p.rect, reader, where + ".rect") &&
           json::FromJson(o.value("patch"), p.patch, reader, where + ".patch") &&
           reader.Fixed(o, "xyzD65", p.xyzD65.data(), 3, false, where) &&
           reader.Fixed(o, "xyzLight", p.xyzLight.data(), 3, false, where) &&
           reader.Fixed(o, "labD50", p.labD50.data(), 3, false, where) &&
           reader.Fixed(o, "labD65", p.labD65.data(), 3, false, where) &&
           reader.Fixed(o, "srgbLinear", p.srgbLinear.data(), 3, false, where) && reader.Number(o, "ir", p.ir, where) &&
           reader.Fixed(o, "scene", p.scene.data(), 4, false, where) &&
           reader.Fixed(o, "means", p.means.data(), 4, false, where) && reader.Bool(o, "clipped", p.clipped, where) &&
           reader.Fixed(o, "target8", p.target8.data(), 3, false, where);
}

QJsonObject ToJson(const Illuminant &light)
{
    QJsonObject o;
    o["name"] = QString::fromStdString(light.name);
    o["cct"] = light.cct;
    o["x"] = light.x;
    o["y"] = light.y;
    o["white"] = ToArray(light.White());
    return o;
}

bool FromJson(const QJsonObject &o, Illuminant &light, Reader &reader, const std::string &where)
{
    return reader.Keys(o, {"name", "cct", "x", "y", "white"}, where) && reader.String(o, "name", light.name, where) &&
           reader.Number(o, "cct", light.cct, where) && reader.Number(o, "x", light.x, where) &&
           reader.Number(o, "y", light.y, where);
}

QJsonObject ToJson(const WhiteTruth &w)
{
    QJsonObject o;
    o["xyz"] = ToArray(w.xyz);
    o["sensor"] = ToArray(w.sensor);
    o["rg"] = w.rg;
    o["bg"] = w.bg;
    o["gainR"] = w.gainR;
    o["gainB"] = w.gainB;
    o["signalG"] = w.signalG;
    return o;
}

bool FromJson(const QJsonObject &o, WhiteTruth &w, Reader &reader, const std::string &where)
{
    return reader.Keys(o, {"xyz", "sensor", "rg", "bg", "gainR", "gainB", "signalG"}, where) &&
           reader.Fixed(o, "xyz", w.xyz.data(), 3, false, where) &&
           reader.Fixed(o, "sensor", w.sensor.data(), 3, false, where) && reader.Number(o, "rg", w.rg, where) &&
           reader.Number(o, "bg", w.bg, where) && reader.Number(o, "gainR", w.gainR, where) &&
           reader.Number(o, "gainB", w.gainB, where) && reader.Number(o, "signalG", w.signalG, where);
}

QJsonObject FilesToJson(const CaptureTruth &t)
{
    QJsonObject o;
    o["raw"] = QString::fromStdString(t.rawFile);
    o["roi"] = QString::fromStdString(t.roiFile);
    o["target"] = QString::fromStdString(t.targetFile);
    return o;
}

bool FilesFromJson(const QJsonObject &o, CaptureTruth &t, Reader &reader, const std::string &where)
{
    return reader.Keys(o, {"raw", "roi", "target"}, where) && reader.String(o, "raw", t.rawFile, where) &&
           reader.String(o, "roi", t.roiFile, where) && reader.String(o, "target", t.targetFile, where);
}

QJsonObject NoiseToJson(const CaptureTruth &t)
{
    QJsonObject o = json::ToJson(t.noise);
    o["k"] = t.K();
    o["b"] = t.B();
    o["quantisationVariance"] = NoiseModel::kQuantisationVariance;
    return o;
}

bool NoiseFromJson(QJsonObject o, NoiseModel &noise, Reader &reader, const std::string &where)
{
    o.remove("k");
    o.remove("b");
    o.remove("quantisationVariance");
    return json::FromJson(o, noise, reader, where);
}

bool ReadSections(const QJsonObject &o, CaptureTruth &t, Reader &reader)
{
    QJsonObject part;
    const auto section = [&](const char *key, auto &model) {
        return reader.Object(o, key, part, "") && json::FromJson(part, model, reader, key);
    };
    return reader.Object(o, "files", part, "") && FilesFromJson(part, t, reader, "files") &&
           reader.Object(o, "light", part, "") && FromJson(part, t.light, reader, "light") &&
           reader.Object(o, "white", part, "") && FromJson(part, t.white, reader, "white") &&
           reader.Object(o, "noise", part, "") && NoiseFromJson(part, t.noise, reader, "noise") &&
           section("format", t.format) && section("gain", t.gain) && section("black", t.black) &&
           section("aberration", t.aberration) && section("ir", t.ir) && section("checker", t.checker) &&
           section("target", t.target);
}

bool ReadPatches(const QJsonObject &o, CaptureTruth &t, Reader &reader)
{
    const QJsonValue v = o.value("patches");
    if (!v.isArray())
        return reader.Fail("patches", "expected an array");
    t.patches.clear();
    for (const QJsonValue &item : v.toArray()) {
        const std::string where = "patches[" + std::to_string(t.patches.size()) + "]";
        if (!item.isObject())
            return reader.Fail(where, "expected an object");
        PatchTruth p;
        if (!FromJson(item.toObject(), p, reader, where))
            return false;
        t.patches.push_back(p);
    }
    return true;
}

// The truth functions index into these models: refuse what they cannot evaluate.
std::string CheckModels(const CaptureTruth &t)
{
    const SensorFormat &f = t.format;
    std::string problem = f.Validate();
    if (problem.empty())
        problem = t.gain.Validate();
    if (problem.empty())
        problem = t.black.Validate(f.width, f.height, f.MaxCode());
    if (problem.empty())
        problem = t.aberration.Validate(f.width, f.height);
    return problem;
}

} // namespace

std::string TruthToJson(const CaptureTruth &t)
{
    QJsonObject o;
    o["name"] = QString::fromStdString(t.name);
    o["kind"] = QString::fromStdString(t.kind);
    o["files"] = FilesToJson(t);
    o["format"] = json::ToJson(t.format);
    o["iso"] = t.iso;
    o["seed"] = static_cast<double>(t.seed);
    o["light"] = ToJson(t.light);
    o["exposure"] = t.exposure;
    o["fullScale"] = t.fullScale;
    o["signalScale"] = t.signalScale;
    o["cameraMatrix"] = ToArray(t.cameraMatrix);
    o["adaptation"] = ToArray(t.adaptation);
    o["chartCols"] = t.chartCols;
    o["chartRows"] = t.chartRows;
    QJsonArray patches;
    for (const PatchTruth &p : t.patches)
        patches.append(ToJson(p));
    o["patches"] = patches;
    o["white"] = ToJson(t.white);
    o["ccm"] = ToArray(t.ccm);
    o["gain"] = json::ToJson(t.gain);
    o["black"] = json::ToJson(t.black);
    o["noise"] = NoiseToJson(t);
    o["aberration"] = json::ToJson(t.aberration);
    o["ir"] = json::ToJson(t.ir);
    o["checker"] = json::ToJson(t.checker);
    o["target"] = json::ToJson(t.target);
    return QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

bool TruthFromJson(const std::string &text, CaptureTruth &truth, std::string &error)
{
    error.clear();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &parseError);
    if (doc.isNull() || !doc.isObject()) {
        error = doc.isNull() ? "JSON error at offset " + std::to_string(parseError.offset) + ": " +
                                   parseError.errorString().toStdString()
                             : "a truth file holds one object";
        return false;
    }
    const QJsonObject o = doc.object();
    Reader reader(error);
    CaptureTruth t;
    const bool ok =
        reader.Keys(o,
                    {"name", "kind", "files", "format", "iso", "seed", "light", "exposure", "fullScale", "signalScale",
                     "cameraMatrix", "adaptation", "chartCols", "chartRows", "patches", "white", "ccm", "gain", "black",
                     "noise", "aberration", "ir", "checker", "target"},
                    "") &&
        reader.String(o, "name", t.name, "") && reader.String(o, "kind", t.kind, "") &&
        reader.Int(o, "iso", t.iso, "") && reader.Seed(o, "seed", t.seed, "") &&
        reader.Number(o, "exposure", t.exposure, "") && reader.Number(o, "fullScale", t.fullScale, "") &&
        reader.Number(o, "signalScale", t.signalScale, "") &&
        reader.Fixed(o, "cameraMatrix", t.cameraMatrix.data(), 9, false, "") &&
        reader.Fixed(o, "adaptation", t.adaptation.data(), 9, false, "") &&
        reader.Int(o, "chartCols", t.chartCols, "") && reader.Int(o, "chartRows", t.chartRows, "") &&
        reader.Fixed(o, "ccm", t.ccm.data(), 9, false, "") && ReadSections(o, t, reader) &&
        ReadPatches(o, t, reader);
    if (!ok)
        return false;
    const std::string problem = CheckModels(t);
    if (!problem.empty())
        return reader.Fail("", problem);
    truth = std::move(t);
    return true;
}

} // namespace synthcap
