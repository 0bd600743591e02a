/*
 * Converts the scene and truth parts between structs and Qt JSON values, with a matching ToJson
 * and FromJson overload for each type. An object's FromJson checks its key list with Reader::Keys,
 * then reads the members through the typed Reader methods; the chained conditions stop at the
 * first false, so nothing after a failure is read. Nested parts extend the path in `where` on the
 * way down and share one Reader, so the error names the place where reading first failed. A new
 * field needs its key in ToJson, in the Keys list and in a read call, because an object written
 * with an unlisted key is refused when read back.
 */
#include "ModelJson.h"

#include "Colorimetry.h"

#include <QJsonValue>

#include <cmath>

namespace synthcap {
namespace json {

namespace {

// An empty `where` means the top level and gives the bare key; otherwise the parts join with a
// dot, so "gain" and "radial" give "gain.radial".
std::string Path(const std::string &where, const char *key) { return where.empty() ? key : where + "." + key; }

// These words must stay the same as those GainModel's FromJson accepts. That reader also calls
// this to get the name of the current kind when the key is absent.
const char *GainKindName(GainModel::Kind kind)
{
    return kind == GainModel::Kind::Radial ? "radial" : kind == GainModel::Kind::Map ? "map" : "none";
}

QJsonObject ToJson(const RadialSurface &s)
{
    QJsonObject o;
    o["cx"] = s.cx;
    o["cy"] = s.cy;
    o["coeffs"] = ToArray(s.coeffs);
    return o;
}

// Used through PerChannel, once for each channel, so `s` is one channel's surface and members
// missing from the JSON keep that channel's own values.
bool FromJson(const QJsonObject &o, RadialSurface &s, Reader &reader, const std::string &where)
{
    return reader.Keys(o, {"cx", "cy", "coeffs"}, where) && reader.Number(o, "cx", s.cx, where) &&
           reader.Number(o, "cy", s.cy, where) && reader.Numbers(o, "coeffs", s.coeffs, where);
}

QJsonObject ToJson(const NoiseCurve &c)
{
    QJsonObject o;
    o["kSlope"] = c.kSlope;
    o["kIntercept"] = c.kIntercept;
    o["bQuadratic"] = c.bQuadratic;
    o["bLinear"] = c.bLinear;
    o["bConstant"] = c.bConstant;
    return o;
}

// NoiseModel reads its low and high curves through this, each with its own path, so an error in
// one can be told from an error in the other.
bool FromJson(const QJsonObject &o, NoiseCurve &c, Reader &reader, const std::string &where)
{
    return reader.Keys(o, {"kSlope", "kIntercept", "bQuadratic", "bLinear", "bConstant"}, where) &&
           reader.Number(o, "kSlope", c.kSlope, where) && reader.Number(o, "kIntercept", c.kIntercept, where) &&
           reader.Number(o, "bQuadratic", c.bQuadratic, where) && reader.Number(o, "bLinear", c.bLinear, where) &&
           reader.Number(o, "bConstant", c.bConstant, where);
}

// One object for every channel, or an array of four.
template <typename T, typename Read>
bool PerChannel(const QJsonObject &o, const char *key, T (&items)[4], Reader &reader, const std::string &where,
                Read read)
{
    // An absent key is a success and leaves all four items as they were.
    if (!o.contains(key))
        return true;
    const std::string path = Path(where, key);
    const QJsonValue v = o.value(key);
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        // The array form must name every channel; a shorter list is refused, not filled up from
        // the existing items.
        if (a.size() != 4)
            return reader.Fail(path, "expected 4 entries, one per channel");
        // The index goes into the path, so a bad third entry of "radial" under "gain" is reported
        // at "gain.radial[2]". Entries before the bad one have already been stored.
        for (int c = 0; c < 4; ++c)
            if (!read(a.at(c), items[c], path + "[" + std::to_string(c) + "]"))
                return false;
        return true;
    }
    // The same value is read once into each item instead of being read once and copied. For a
    // partial object this matters: {"cx": 10} sets cx in all four surfaces while each keeps its
    // own cy and coeffs.
    for (int c = 0; c < 4; ++c)
        if (!read(v, items[c], path))
            return false;
    return true;
}

} // namespace

// Returns false in every case so that callers can write `return reader.Fail(...)`. Only the first
// message is kept: an outer reader may call Fail again after an inner one did, and the more exact
// inner message survives. The error string must therefore be empty when reading starts, or its old
// text stays.
bool Reader::Fail(const std::string &where, const std::string &what)
{
    if (m_error.empty())
        m_error = where.empty() ? what : where + ": " + what;
    return false;
}

// Catches misspelt keys, which the typed readers would otherwise take as absent and pass over
// without a word. An empty object passes.
bool Reader::Keys(const QJsonObject &object, std::initializer_list<const char *> allowed, const std::string &where)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string key = it.key().toStdString();
        bool known = false;
        for (const char *a : allowed)
            known = known || key == a;
        // The path is that of the object holding the key, and the key itself stands in the
        // message.
        if (!known)
            return Fail(where, "unknown key '" + key + "'");
    }
    return true;
}

// Unlike the other keyed readers this one fails on an absent key, since a missing value is not an
// object. Callers test contains() first when the part is optional.
bool Reader::Object(const QJsonObject &parent, const char *key, QJsonObject &out, const std::string &where)
{
    const QJsonValue v = parent.value(key);
    if (!v.isObject())
        return Fail(Path(where, key), "expected an object");
    out = v.toObject();
    return true;
}

bool Reader::Number(const QJsonObject &object, const char *key, double &value, const std::string &where)
{
    if (!object.contains(key))
        return true;
    const QJsonValue v = object.value(key);
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return Fail(Path(where, key), "expected a number");
    value = v.toDouble();
    return true;
}

bool Reader::Int(const QJsonObject &object, const char *key, int &value, const std::string &where)
{
    if (!object.contains(key))
        return true;
    const QJsonValue v = object.value(key);
    const double d = v.toDouble();
    // JSON has one number type, so an integer is a double without a fraction: 3.0 is accepted and
    // 3.5 refused. The range is checked before the cast because converting a double outside the
    // range of int is undefined behaviour.
    if (!v.isDouble() || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return Fail(Path(where, key), "expected an integer");
    value = static_cast<int>(d);
    return true;
}

bool Reader::Seed(const QJsonObject &object, const char *key, std::uint64_t &value, const std::string &where)
{
    if (!object.contains(key))
        return true;
    const QJsonValue v = object.value(key);
    const double d = v.toDouble();
    // Above 2^53 a double can no longer hold every integer, so a larger seed might be rounded to a
    // neighbour without notice. The limit 9007199254740992 is 2^53 itself and is excluded;
    // 9007199254740991 is the largest seed accepted.
    if (!v.isDouble() || d != std::floor(d) || d < 0.0 || d >= 9007199254740992.0)
        return Fail(Path(where, key), "expected an integer from 0 to 2^53 - 1");
    value = static_cast<std::uint64_t>(d);
    return true;
}

bool Reader::Bool(const QJsonObject &object, const char *key, bool &value, const std::string &where)
{
    if (!object.contains(key))
        return true;
    const QJsonValue v = object.value(key);
    // Numbers are not taken as truth values, so 0 and 1 are refused.
    if (!v.isBool())
        return Fail(Path(where, key), "expected true or false");
    value = v.toBool();
    return true;
}

bool Reader::String(const QJsonObject &object, const char *key, std::string &value, const std::string &where)
{
    if (!object.contains(key))
        return true;
    const QJsonValue v = object.value(key);
    if (!v.isString())
        return Fail(Path(where, key), "expected a text");
    value = v.toString().toStdString();
    return true;
}

// Takes the value itself rather than an object and key, so that array entries and whole arrays
// such as a Rect can be read too. An empty array is valid and gives an empty list.
bool Reader::NumbersFrom(const QJsonValue &value, std::vector<double> &values, const std::string &where)
{
    if (!value.isArray())
        return Fail(where, "expected an array of numbers");
    const QJsonArray a = value.toArray();
    // The shift binds tighter than the comparison, so the limit is 1048576 values; exactly that
    // many still pass.
    if (a.size() > 1 << 20)
        return Fail(where, "too many values");
    // Collected in a local list and moved out at the end, so a bad item halfway leaves the
    // caller's values untouched.
    std::vector<double> out;
    out.reserve(a.size());
    for (const QJsonValue &item : a) {
        if (!item.isDouble() || !std::isfinite(item.toDouble()))
            return Fail(where, "expected an array of numbers");
        out.push_back(item.toDouble());
    }
    values = std::move(out);
    return true;
}

bool Reader::Numbers(const QJsonObject &object, const char *key, std::vector<double> &values,
                     const std::string &where)
{
    return !object.contains(key) || NumbersFrom(object.value(key), values, Path(where, key));
}

bool Reader::Fixed(const QJsonObject &object, const char *key, double *values, int count, bool allowScalar,
                   const std::string &where)
{
    if (!object.contains(key))
        return true;
    const std::string path = Path(where, key);
    const QJsonValue v = object.value(key);
    // One number fills all entries: with count 4, a "levels" of 64 becomes 64, 64, 64, 64. Without
    // allowScalar the number falls through to NumbersFrom and is refused as not being an array.
    if (allowScalar && v.isDouble() && std::isfinite(v.toDouble())) {
        for (int i = 0; i < count; ++i)
            values[i] = v.toDouble();
        return true;
    }
    // Read into a list first so that the length is known before anything is written; `values` must
    // have room for `count` doubles, and a wrong length changes none of them.
    std::vector<double> list;
    if (!NumbersFrom(v, list, path))
        return false;
    if (static_cast<int>(list.size()) != count)
        return Fail(path, "expected " + std::to_string(count) + " numbers");
    for (int i = 0; i < count; ++i)
        values[i] = list[i];
    return true;
}

QJsonArray ToArray(const double *values, int count)
{
    QJsonArray a;
    for (int i = 0; i < count; ++i)
        a.append(values[i]);
    return a;
}

QJsonArray ToArray(const std::vector<double> &values) { return ToArray(values.data(), static_cast<int>(values.size())); }

// Writes both pattern names whatever the mosaic is. Reading this back works only because FromJson
// lets "mosaic" have the last word.
QJsonObject ToJson(const SensorFormat &f)
{
    QJsonObject o;
    o["width"] = f.width;
    o["height"] = f.height;
    o["bits"] = f.bits;
    o["mosaic"] = f.mosaic == Mosaic::Bayer ? "bayer" : "rgbir";
    o["bayer"] = BayerName(f.bayer);
    o["irPattern"] = IrPatternName(f.irPattern);
    o["frames"] = f.frames;
    return o;
}

bool FromJson(const QJsonObject &o, SensorFormat &f, Reader &reader, const std::string &where)
{
    if (!reader.Keys(o, {"width", "height", "bits", "mosaic", "bayer", "irPattern", "frames"}, where) ||
        !reader.Int(o, "width", f.width, where) || !reader.Int(o, "height", f.height, where) ||
        !reader.Int(o, "bits", f.bits, where) || !reader.Int(o, "frames", f.frames, where))
        return false;
    // Shared by the three names below; each is read only when its key is present, so an old text
    // is never taken for a new one.
    std::string name;
    if (o.contains("bayer")) {
        // A value that is not a text and an unknown name both end as -1. In the first case String
        // has already recorded its message, and the Fail below does not replace it.
        const int bayer = reader.String(o, "bayer", name, where) ? BayerFromName(name) : -1;
        if (bayer < 0)
            return reader.Fail(where + ".bayer", "expected RGGB, GRBG, GBRG or BGGR");
        f.bayer = bayer;
    }
    if (o.contains("irPattern")) {
        const int pattern = reader.String(o, "irPattern", name, where) ? IrPatternFromName(name) : -1;
        if (pattern < 0)
            return reader.Fail(where + ".irPattern", "expected GRGBI, RGBGI, GBGRI, BGRGI, IGRGB, IRGBG, IBGRG or IGBGR");
        f.irPattern = pattern;
        // Naming an IR pattern is enough to select the RGB-IR mosaic, so {"irPattern": "GRGBI"}
        // needs no "mosaic" key.
        f.mosaic = Mosaic::RgbIr;
    }
    // Must come after the irPattern step, so that an explicit "mosaic" overrides the choice made
    // there: with "irPattern" and "mosaic": "bayer" together the result is Bayer, with the pattern
    // still stored.
    if (o.contains("mosaic")) {
        if (!reader.String(o, "mosaic", name, where) || (name != "bayer" && name != "rgbir"))
            return reader.Fail(where + ".mosaic", "expected bayer or rgbir");
        f.mosaic = name == "bayer" ? Mosaic::Bayer : Mosaic::RgbIr;
    }
    return true;
}

QJsonObject ToJson(const ChartGeometry &g)
{
    QJsonObject o;
    o["margin"] = g.margin;
    o["patchFill"] = g.patchFill;
    o["innerFill"] = g.innerFill;
    return o;
}

bool FromJson(const QJsonObject &o, ChartGeometry &g, Reader &reader, const std::string &where)
{
    return reader.Keys(o, {"margin", "patchFill", "innerFill"}, where) && reader.Number(o, "margin", g.margin, where) &&
           reader.Number(o, "patchFill", g.patchFill, where) && reader.Number(o, "innerFill", g.innerFill, where);
}

QJsonObject ToJson(const CheckerSpec &c)
{
    QJsonObject o;
    o["square"] = c.square;
    o["low"] = c.low;
    o["high"] = c.high;
    o["blurSigma"] = c.blurSigma;
    o["originX"] = c.originX;
    o["originY"] = c.originY;
    return o;
}

bool FromJson(const QJsonObject &o, CheckerSpec &c, Reader &reader, const std::string &where)
{
    return reader.Keys(o, {"square", "low", "high", "blurSigma", "originX", "originY"}, where) &&
           reader.Int(o, "square", c.square, where) && reader.Number(o, "low", c.low, where) &&
           reader.Number(o, "high", c.high, where) && reader.Number(o, "blurSigma", c.blurSigma, where) &&
           reader.Number(o, "originX", c.originX, where) && reader.Number(o, "originY", c.originY, where);
}

// Writes the radial surfaces and the maps for every kind, so switching "kind" in the text later
// loses neither. The per-channel values are always written as arrays of four, the form PerChannel
// reads back entry by entry.
QJsonObject ToJson(const GainModel &g)
{
    QJsonObject o;
    o["kind"] = GainKindName(g.kind);
    o["radiusNorm"] = g.radiusNorm;
    QJsonArray radial;
    QJsonArray map;
    for (int c = 0; c < 4; ++c) {
        radial.append(ToJson(g.radial[c]));
        map.append(ToArray(g.map[c]));
    }
    o["radial"] = radial;
    o["mapCols"] = g.mapCols;
    o["mapRows"] = g.mapRows;
    o["map"] = map;
    return o;
}

bool FromJson(const QJsonObject &o, GainModel &g, Reader &reader, const std::string &where)
{
    if (!reader.Keys(o, {"kind", "radiusNorm", "radial", "mapCols", "mapRows", "map"}, where))
        return false;
    // Starts from the current kind, so an absent key passes the check below and leaves the kind
    // unchanged.
    std::string kind = GainKindName(g.kind);
    if (!reader.String(o, "kind", kind, where))
        return false;
    if (kind != "none" && kind != "radial" && kind != "map")
        return reader.Fail(where + ".kind", "expected none, radial or map");
    g.kind = kind == "radial" ? GainModel::Kind::Radial : kind == "map" ? GainModel::Kind::Map : GainModel::Kind::None;
    // PerChannel hands over a raw value, so the object test has to happen here before the surface
    // reader can run.
    const auto readSurface = [&](const QJsonValue &v, RadialSurface &s, const std::string &path) {
        return v.isObject() ? FromJson(v.toObject(), s, reader, path) : reader.Fail(path, "expected an object");
    };
    const auto readMap = [&](const QJsonValue &v, std::vector<double> &m, const std::string &path) {
        return reader.NumbersFrom(v, m, path);
    };
    // Tells one shared map from four separate ones by the first entry. A map such as [1, 0.9, 0.9,
    // 0.8] starts with a number and goes to all four channels, although it has four entries;
    // [[...], [...], [...], [...]] starts with an array and goes to PerChannel. An empty array
    // also goes there and fails for not having 4 entries.
    if (o.contains("map") && o.value("map").isArray() && !o.value("map").toArray().isEmpty() &&
        !o.value("map").toArray().at(0).isArray()) {
        std::vector<double> shared;
        if (!reader.NumbersFrom(o.value("map"), shared, where + ".map"))
            return false;
        for (auto &m : g.map)
            m = shared;
    } else if (!PerChannel(o, "map", g.map, reader, where, readMap)) {
        return false;
    }
    return reader.Number(o, "radiusNorm", g.radiusNorm, where) && reader.Int(o, "mapCols", g.mapCols, where) &&
           reader.Int(o, "mapRows", g.mapRows, where) && PerChannel(o, "radial", g.radial, reader, where, readSurface);
}

QJsonObject ToJson(const BlackModel &b)
{
    QJsonObject o;
    o["levels"] = ToArray(b.levels);
    o["bowl"] = b.bowl;
    o["bowlCx"] = b.bowlCx;
    o["bowlCy"] = b.bowlCy;
    o["obRows"] = b.obRows;
    o["obLevels"] = ToArray(b.obLevels);
    return o;
}

// Both level lists accept a single number for all four channels, and the arrays behind the data()
// pointers must hold at least the 4 values that Fixed writes.
bool FromJson(const QJsonObject &o, BlackModel &b, Reader &reader, const std::string &where)
{
    return reader.Keys(o, {"levels", "bowl", "bowlCx", "bowlCy", "obRows", "obLevels"}, where) &&
           reader.Fixed(o, "levels", b.levels.data(), 4, true, where) && reader.Number(o, "bowl", b.bowl, where) &&
           reader.Number(o, "bowlCx", b.bowlCx, where) && reader.Number(o, "bowlCy", b.bowlCy, where) &&
           reader.Int(o, "obRows", b.obRows, where) && reader.Fixed(o, "obLevels", b.obLevels.data(), 4, true, where);
}

QJsonObject ToJson(const NoiseModel &n)
{
    QJsonObject o;
    o["enabled"] = n.enabled;
    o["low"] = ToJson(n.low);
    o["high"] = ToJson(n.high);
    o["dcgIso"] = n.dcgIso;
    return o;
}

bool FromJson(const QJsonObject &o, NoiseModel &n, Reader &reader, const std::string &where)
{
    if (!reader.Keys(o, {"enabled", "low", "high", "dcgIso"}, where) || !reader.Bool(o, "enabled", n.enabled, where) ||
        !reader.Int(o, "dcgIso", n.dcgIso, where))
        return false;
    // Reused for both curves; Object replaces its whole content, so no key of "low" carries over
    // to "high".
    QJsonObject curve;
    // The contains() test makes the curve optional, since Object treats a missing key as an error.
    if (o.contains("low") && (!reader.Object(o, "low", curve, where) || !FromJson(curve, n.low, reader, where + ".low")))
        return false;
    if (o.contains("high") &&
        (!reader.Object(o, "high", curve, where) || !FromJson(curve, n.high, reader, where + ".high")))
        return false;
    return true;
}

QJsonObject ToJson(const AberrationModel &a)
{
    QJsonObject o;
    o["enabled"] = a.enabled;
    o["cx"] = a.cx;
    o["cy"] = a.cy;
    o["radiusNorm"] = a.radiusNorm;
    o["red"] = ToArray(a.red);
    o["blue"] = ToArray(a.blue);
    return o;
}

bool FromJson(const QJsonObject &o, AberrationModel &a, Reader &reader, const std::string &where)
{
    // Giving the object at all switches the model on, so {"red": [1.5]} is enough. An explicit
    // "enabled": false is read afterwards and wins.
    a.enabled = true;
    return reader.Keys(o, {"enabled", "cx", "cy", "radiusNorm", "red", "blue"}, where) &&
           reader.Bool(o, "enabled", a.enabled, where) && reader.Number(o, "cx", a.cx, where) &&
           reader.Number(o, "cy", a.cy, where) && reader.Number(o, "radiusNorm", a.radiusNorm, where) &&
           reader.Numbers(o, "red", a.red, where) && reader.Numbers(o, "blue", a.blue, where);
}

QJsonObject ToJson(const IrModel &ir)
{
    QJsonObject o;
    o["leakage"] = ToArray(ir.leakage);
    o["irCut"] = ir.irCut;
    o["level"] = ir.level;
    return o;
}

bool FromJson(const QJsonObject &o, IrModel &ir, Reader &reader, const std::string &where)
{
    // All 16 leakage values must be given; one number for all is not accepted here, unlike the
    // black levels.
    return reader.Keys(o, {"leakage", "irCut", "level"}, where) &&
           reader.Fixed(o, "leakage", ir.leakage.data(), 16, false, where) && reader.Bool(o, "irCut", ir.irCut, where) &&
           reader.Number(o, "level", ir.level, where);
}

QJsonObject ToJson(const TargetSpec &t)
{
    QJsonObject o;
    o["enabled"] = t.enabled;
    o["format"] = QString::fromStdString(t.format);
    o["gamma"] = ToArray(t.gamma);
    o["quality"] = t.quality;
    o["drivesRaw"] = t.drivesRaw;
    return o;
}

// Accepts three forms of gamma but keeps only a table: "srgb" empties it, a power fills it with
// computed values, and an array is stored as given. ToJson writes the table, so a power comes back
// as 1025 numbers and "srgb" as an empty array.
bool FromJson(const QJsonObject &o, TargetSpec &t, Reader &reader, const std::string &where)
{
    // As with the aberration model, the presence of the object enables the target unless "enabled"
    // says otherwise.
    t.enabled = true;
    if (!reader.Keys(o, {"enabled", "format", "gamma", "quality", "drivesRaw"}, where) ||
        !reader.Bool(o, "enabled", t.enabled, where) || !reader.String(o, "format", t.format, where) ||
        !reader.Int(o, "quality", t.quality, where) || !reader.Bool(o, "drivesRaw", t.drivesRaw, where))
        return false;
    if (!o.contains("gamma"))
        return true;
    const QJsonValue g = o.value("gamma");
    if (g.isString()) {
        if (g.toString() != "srgb")
            return reader.Fail(where + ".gamma", "expected \"srgb\", a power or a table");
        t.gamma.clear();
        return true;
    }
    if (g.isDouble()) {
        const double power = g.toDouble();
        // Written as a negated range so that a NaN, for which every comparison is false, is
        // refused as well. The lower bound also keeps the division by the power below well away
        // from zero.
        if (!(power >= 0.1 && power <= 10.0))
            return reader.Fail(where + ".gamma", "a power must be 0.1 to 10");
        // 1025 entries give 1024 equal steps with both ends included, so entry 0 is 0 and entry
        // 1024 is 1. With a power of 2, entry 512 is 0.5^(1/2), about 0.707.
        t.gamma.resize(1025);
        for (int i = 0; i < 1025; ++i)
            t.gamma[i] = std::pow(i / 1024.0, 1.0 / power);
        return true;
    }
    return reader.Numbers(o, "gamma", t.gamma, where);
}

// Writes only XYZ, never Lab, so a patch given as Lab comes back in its converted form.
QJsonObject ToJson(const PatchColour &p)
{
    QJsonObject o;
    o["xyz"] = ToArray(p.xyz);
    o["ir"] = p.ir;
    return o;
}

bool FromJson(const QJsonObject &o, PatchColour &p, Reader &reader, const std::string &where)
{
    if (!reader.Keys(o, {"xyz", "lab", "ir"}, where) || !reader.Number(o, "ir", p.ir, where))
        return false;
    // Lab is converted with the D65 white. Without an explicit "ir" the infrared value takes the
    // luminance Y of the converted colour, which replaces the earlier value; a patch given as XYZ
    // gets no such default and keeps the "ir" it had.
    if (o.contains("lab")) {
        Vec3 lab{};
        if (!reader.Fixed(o, "lab", lab.data(), 3, false, where))
            return false;
        p.xyz = LabToXyz(lab, kWhiteD65);
        if (!o.contains("ir"))
            p.ir = p.xyz[1];
    }
    // Read last, so if both forms are present the XYZ values replace those converted from Lab.
    return reader.Fixed(o, "xyz", p.xyz.data(), 3, false, where);
}

QJsonArray ToJson(const Rect &r) { return QJsonArray{r.left, r.top, r.right, r.bottom}; }

// All four edges are needed; unlike the object readers there is no partial update, and `r` changes
// only after every value has passed.
bool FromJson(const QJsonValue &value, Rect &r, Reader &reader, const std::string &where)
{
    std::vector<double> v;
    if (!reader.NumbersFrom(value, v, where))
        return false;
    if (v.size() != 4)
        return reader.Fail(where, "expected left, top, right, bottom");
    // The limit of 1e9 lies inside the range of int, so the casts below are defined. Negative
    // coordinates are allowed.
    for (double d : v)
        if (d != std::floor(d) || std::fabs(d) > 1e9)
            return reader.Fail(where, "expected whole pixel coordinates");
    r = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
    return true;
}

} // namespace json
} // namespace synthcap
