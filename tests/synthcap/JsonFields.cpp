/*
 * Converts scene and truth records to JSON and back from a single field list per record type. Each
 * Describe overload names the keys of one record and hands the members to a visitor: FieldWriter
 * stores them in a JSON object, FieldReader checks and assigns them. Nested records recurse
 * through Write or Read, and the nested readers share one error string, so the first problem stops
 * further assignments and is the one reported. FieldReader then refuses keys that no field list
 * named. ToText renders a JSON value as indented text with number lists kept on one line.
 */
#include "JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace synthcap {
namespace json {

namespace {

// Pairs each enum or integer value with its text in the file. Lookups are linear and exact, so
// case matters.
template <class E> using Names = std::vector<std::pair<E, const char *>>;

QJsonArray ToArray(const double *values, size_t count)
{
    QJsonArray a;
    for (size_t i = 0; i < count; ++i)
        a.append(values[i]);
    return a;
}

// Turns a record's field list into a JSON object.
class FieldWriter
{
public:
    QJsonObject object;

    void Field(const char *key, double value) { object[key] = value; }
    void Field(const char *key, int value) { object[key] = value; }
    void Field(const char *key, bool value) { object[key] = value; }
    void Field(const char *key, const std::string &value) { object[key] = QString::fromStdString(value); }
    // JSON numbers are doubles here, which hold whole numbers exactly up to 2^53; the reader
    // accepts values below that limit. The cast also picks one QJsonValue constructor, as none
    // takes an unsigned 64-bit value.
    void Field(const char *key, std::uint64_t value) { object[key] = static_cast<double>(value); }
    void Field(const char *key, const std::vector<double> &values) { object[key] = ToArray(values.data(), values.size()); }
    // The unnamed flag matches the reader's scalarForAll, so that one Describe call compiles for
    // both visitors. The writer ignores it and writes all N numbers.
    template <size_t N> void Field(const char *key, const std::array<double, N> &values, bool = false)
    {
        object[key] = ToArray(values.data(), N);
    }
    void Field(const char *key, const Rect &r) { object[key] = QJsonArray{r.left, r.top, r.right, r.bottom}; }
    // A value that is not in names writes no key, and reading the object back then leaves the
    // record's own value in place.
    template <class E> void Enum(const char *key, E value, const Names<E> &names)
    {
        for (const auto &n : names)
            if (n.first == value)
                object[key] = n.second;
    }
    template <class T> void Object(const char *key, T &record) { object[key] = Write(record); }
    template <class T> void Objects(const char *key, std::vector<T> &records)
    {
        QJsonArray a;
        for (T &record : records)
            a.append(Write(record));
        object[key] = a;
    }
    // Always written as four objects, even when the channels are equal; the reader also takes the
    // short form of a single object.
    void PerChannel(const char *key, RadialSurface (&items)[4])
    {
        QJsonArray a;
        for (RadialSurface &item : items)
            a.append(Write(item));
        object[key] = a;
    }
    void PerChannel(const char *key, std::vector<double> (&items)[4])
    {
        QJsonArray a;
        for (const std::vector<double> &item : items)
            a.append(ToArray(item.data(), item.size()));
        object[key] = a;
    }
    // A value written for other readers only.
    template <class F> void Derived(const char *key, F value) { object[key] = value(); }

    // Object, Objects and PerChannel come back here for nested records, so each record fills a
    // fresh object of its own.
    template <class T> static QJsonObject Write(T &record);
};

// Reads a record's field list back from a JSON object.
class FieldReader
{
public:
    // Keeps references to object and error, so both must outlive the reader. The error must be
    // empty at the start: a text already in it counts as an earlier failure, and no field is read.
    FieldReader(const QJsonObject &object, std::string &error, std::string where)
        : m_object(object), m_error(error), m_where(std::move(where))
    {
    }

    // As in the other overloads, a missing key is no error and leaves value as it was, so the
    // defaults of the record fill the gaps of a partial file.
    void Field(const char *key, double &value)
    {
        if (!Present(key))
            return;
        const QJsonValue v = m_object.value(key);
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            Fail(key, "expected a number");
        else
            value = v.toDouble();
    }
    void Field(const char *key, int &value)
    {
        // Read into a local because Integer may set its output even when it refuses the number;
        // value changes only on success.
        double d = 0.0;
        if (Integer(key, -2147483648.0, 2147483647.0, d))
            value = static_cast<int>(d);
    }
    void Field(const char *key, std::uint64_t &value)
    {
        double d = 0.0;
        // The upper limit is 2^53 - 1. Beyond it neighbouring integers share one double, and a
        // seed could come back changed without notice.
        if (Integer(key, 0.0, 9007199254740991.0, d))
            value = static_cast<std::uint64_t>(d);
    }
    void Field(const char *key, bool &value)
    {
        if (!Present(key))
            return;
        const QJsonValue v = m_object.value(key);
        if (!v.isBool())
            Fail(key, "expected true or false");
        else
            value = v.toBool();
    }
    void Field(const char *key, std::string &value)
    {
        if (!Present(key))
            return;
        const QJsonValue v = m_object.value(key);
        if (!v.isString())
            Fail(key, "expected a text");
        else
            value = v.toString().toStdString();
    }
    void Field(const char *key, std::vector<double> &values)
    {
        if (Present(key))
            Numbers(m_object.value(key), values, Path(key));
    }
    // Exactly N numbers; with scalarForAll one number stands for all of them.
    template <size_t N> void Field(const char *key, std::array<double, N> &values, bool scalarForAll = false)
    {
        if (!Present(key))
            return;
        const QJsonValue v = m_object.value(key);
        // Lets a file say "levels": 64 instead of repeating 64 for each entry. Without the flag a
        // bare number goes on to Numbers and is refused there.
        if (scalarForAll && v.isDouble() && std::isfinite(v.toDouble())) {
            values.fill(v.toDouble());
            return;
        }
        // Collected in a separate list first, so a wrong count or a bad element leaves values
        // untouched.
        std::vector<double> list;
        if (!Numbers(v, list, Path(key)))
            return;
        if (list.size() != N)
            Fail(key, "expected " + std::to_string(N) + " numbers");
        else
            std::copy(list.begin(), list.end(), values.begin());
    }
    void Field(const char *key, Rect &rect)
    {
        std::vector<double> v;
        if (!Present(key) || !Numbers(m_object.value(key), v, Path(key)))
            return;
        // The 1e9 limit keeps the casts to int below within range. The test runs over whatever was
        // read; the count of four is checked next to it.
        const bool whole = std::all_of(v.begin(), v.end(), [](double d) { return d == std::floor(d) && std::fabs(d) < 1e9; });
        if (v.size() != 4 || !whole)
            Fail(key, "expected whole left, top, right, bottom");
        else
            rect = {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    }
    template <class E> void Enum(const char *key, E &value, const Names<E> &names)
    {
        std::string text;
        if (!Present(key))
            return;
        // If the value is not a string, Field records that error and text stays empty. No name
        // matches then, and the Fail at the end changes nothing because the first error is kept.
        Field(key, text);
        std::string expected;
        for (const auto &n : names) {
            if (text == n.second) {
                value = n.first;
                return;
            }
            // Builds the hint for the message: an unknown "bayer" text reports "expected one of
            // RGGB, GRBG, GBRG, BGGR".
            expected += std::string(expected.empty() ? "" : ", ") + n.second;
        }
        Fail(key, "expected one of " + expected);
    }
    template <class T> void Object(const char *key, T &record)
    {
        if (!Present(key))
            return;
        if (!m_object.value(key).isObject()) {
            Fail(key, "expected an object");
            return;
        }
        // The temporary object lives until the call returns, which is as long as the nested reader
        // refers to it. The record is updated in place, so keys missing from the nested object
        // keep their present values.
        Read(m_object.value(key).toObject(), record, Path(key));
    }
    template <class T> void Objects(const char *key, std::vector<T> &records)
    {
        if (!Present(key))
            return;
        const QJsonValue v = m_object.value(key);
        if (!v.isArray()) {
            Fail(key, "expected an array of objects");
            return;
        }
        // A list replaces the old one as a whole instead of merging with it. Elements start from
        // their defaults, and records is assigned only if all of them were read without error.
        std::vector<T> out;
        const QJsonArray items = v.toArray();
        for (int i = 0; i < items.size() && m_error.empty(); ++i) {
            // Gives messages such as "patches[3].xyz: expected 3 numbers".
            const std::string path = Path(key) + "[" + std::to_string(i) + "]";
            out.emplace_back();
            if (!items.at(i).isObject())
                FailAt(path, "expected an object");
            else
                Read(items.at(i).toObject(), out.back(), path);
        }
        if (m_error.empty())
            records = std::move(out);
    }
    // Accepts an array of four objects or one object that is applied to all four channels. Items
    // are read in place, so channels before a faulty one have already changed when the error is
    // set.
    void PerChannel(const char *key, RadialSurface (&items)[4])
    {
        if (!Present(key))
            return;
        const QJsonValue v = m_object.value(key);
        for (int c = 0; c < 4 && m_error.empty(); ++c) {
            // A single object is simply read four times, once into each channel. An array of
            // another length is refused on the first pass, before at(c) could run past its end.
            const QJsonValue item = v.isArray() ? v.toArray().at(c) : v;
            const std::string path = v.isArray() ? Path(key) + "[" + std::to_string(c) + "]" : Path(key);
            if (!item.isObject() || (v.isArray() && v.toArray().size() != 4))
                FailAt(path, "expected one object or 4, one per channel");
            else
                Read(item.toObject(), items[c], path);
        }
    }
    void PerChannel(const char *key, std::vector<double> (&items)[4])
    {
        if (!Present(key))
            return;
        // A value that is not an array becomes an empty one here, which selects the single-list
        // branch, and Numbers then reports it.
        const QJsonArray a = m_object.value(key).toArray();
        // The first element decides the form: [1, 2] is one list for all channels, while [[1],
        // [2], [3], [4]] gives each its own. An empty array empties all four.
        const bool perChannel = !a.isEmpty() && a.at(0).isArray();
        if (perChannel && a.size() != 4) {
            Fail(key, "expected one list of numbers or 4, one per channel");
            return;
        }
        for (int c = 0; c < 4 && m_error.empty(); ++c)
            Numbers(perChannel ? a.at(c) : m_object.value(key), items[c], Path(key));
    }
    // Marks the key as known so that Finish accepts it, but ignores its value: the writer computes
    // it afresh from other fields.
    template <class F> void Derived(const char *key, F) { m_known.emplace_back(key); }

    // False after the first problem, or when the object has a key no field named.
    bool Finish()
    {
        // Meaningful only after Describe has run, since m_known is filled by the field calls. A
        // misspelt key is thus reported instead of silently leaving a default in place.
        for (auto it = m_object.begin(); it != m_object.end() && m_error.empty(); ++it)
            if (std::find(m_known.begin(), m_known.end(), it.key().toStdString()) == m_known.end())
                FailAt(m_where, "unknown key '" + it.key().toStdString() + "'");
        return m_error.empty();
    }

    // Starts a reader on one object, with where as the path prefix for messages. False means error
    // holds the first problem, and record may then be partly updated.
    template <class T> static bool Read(const QJsonObject &object, T &record, std::string &error, const std::string &where);

private:
    // Passes this reader's error string on, so that a failure inside a nested record also stops
    // the outer one.
    template <class T> void Read(const QJsonObject &object, T &record, const std::string &path)
    {
        Read(object, record, m_error, path);
    }
    // Joins nested keys with dots, as in "gain.radial[2].cx"; at the top level with an empty where
    // it is the bare key.
    std::string Path(const char *key) const { return m_where.empty() ? key : m_where + "." + key; }
    bool Present(const char *key)
    {
        // Noted before the tests, so that a key counts as known even when it is absent.
        m_known.emplace_back(key);
        return m_error.empty() && m_object.contains(key);
    }
    void Fail(const char *key, const std::string &what) { FailAt(Path(key), what); }
    // Keeps the first message only. Callers may go on and fail again without hiding the original
    // cause.
    void FailAt(const std::string &path, const std::string &what)
    {
        if (m_error.empty())
            m_error = path.empty() ? what : path + ": " + what;
    }
    bool Integer(const char *key, double low, double high, double &out)
    {
        if (!Present(key))
            return false;
        const QJsonValue v = m_object.value(key);
        out = v.toDouble();
        // Accepts 3 and 3.0 but not 3.5. A value that is not a number converts to 0, so isDouble
        // must be tested too; infinities fall to the range test.
        if (!v.isDouble() || out != std::floor(out) || out < low || out > high) {
            Fail(key, "expected an integer");
            return false;
        }
        return true;
    }
    bool Numbers(const QJsonValue &value, std::vector<double> &values, const std::string &path)
    {
        const QJsonArray a = value.toArray();
        // Caps a list at 1048576 numbers, checked before any element is copied.
        bool ok = value.isArray() && a.size() <= (1 << 20);
        std::vector<double> out;
        for (int i = 0; ok && i < a.size(); ++i) {
            ok = a.at(i).isDouble() && std::isfinite(a.at(i).toDouble());
            out.push_back(a.at(i).toDouble());
        }
        if (!ok)
            FailAt(path, "expected a list of numbers");
        else
            values = std::move(out);
        // On failure values keeps its old content, as the partly filled list is dropped.
        return ok;
    }

    // A reference, not a copy: the JSON object has to stay alive while the reader is in use.
    const QJsonObject &m_object;
    std::string &m_error;
    std::string m_where;
    // Keys named by the field list so far, compared with the object's own keys in Finish.
    // Duplicates do no harm; Enum adds its key twice.
    std::vector<std::string> m_known;
};

// The texts in this and the following tables are part of the file format. Changing one makes files
// that use the old text unreadable, while the order of entries affects only the error message.
const Names<Mosaic> kMosaics = {{Mosaic::Bayer, "bayer"}, {Mosaic::RgbIr, "rgbir"}};
const Names<int> kBayers = {{0, "RGGB"}, {1, "GRBG"}, {2, "GBRG"}, {3, "BGGR"}};
const Names<int> kIrPatterns = {{0, "GRGBI"}, {1, "RGBGI"}, {2, "GBGRI"}, {3, "BGRGI"},
                                {4, "IGRGB"}, {5, "IRGBG"}, {6, "IBGRG"}, {7, "IGBGR"}};
const Names<SceneKind> kKinds = {{SceneKind::Chart24, "chart24"}, {SceneKind::Chart140, "chart140"},
                                 {SceneKind::Grey24, "grey24"},   {SceneKind::Flat, "flat"},
                                 {SceneKind::Black, "black"},     {SceneKind::Checker, "checker"}};
const Names<GainModel::Kind> kGainKinds = {
    {GainModel::Kind::None, "none"}, {GainModel::Kind::Radial, "radial"}, {GainModel::Kind::Map, "map"}};

// The field lists. V is a FieldWriter or a FieldReader.

template <class V> void Describe(V &v, SensorFormat &f)
{
    // A member left out of a field list is neither written nor read, and its key in a file would
    // be refused as unknown. Keys must be unique within one list, since a second write would
    // replace the first.
    v.Field("width", f.width);
    v.Field("height", f.height);
    v.Field("bits", f.bits);
    v.Enum("mosaic", f.mosaic, kMosaics);
    v.Enum("bayer", f.bayer, kBayers);
    v.Enum("irPattern", f.irPattern, kIrPatterns);
    v.Field("frames", f.frames);
}

template <class V> void Describe(V &v, ChartGeometry &g)
{
    v.Field("margin", g.margin);
    v.Field("patchFill", g.patchFill);
    v.Field("innerFill", g.innerFill);
}

template <class V> void Describe(V &v, CheckerSpec &c)
{
    v.Field("square", c.square);
    v.Field("low", c.low);
    v.Field("high", c.high);
    v.Field("blurSigma", c.blurSigma);
    v.Field("originX", c.originX);
    v.Field("originY", c.originY);
}

template <class V> void Describe(V &v, RadialSurface &s)
{
    v.Field("cx", s.cx);
    v.Field("cy", s.cy);
    v.Field("coeffs", s.coeffs);
}

// The radial and map fields are written and accepted whatever the kind, so a file may hold data
// for a model that is not selected.
template <class V> void Describe(V &v, GainModel &g)
{
    v.Enum("kind", g.kind, kGainKinds);
    v.Field("radiusNorm", g.radiusNorm);
    v.PerChannel("radial", g.radial);
    v.Field("mapCols", g.mapCols);
    v.Field("mapRows", g.mapRows);
    v.PerChannel("map", g.map);
}

// The true flags let levels and obLevels be given as one number for all entries.
template <class V> void Describe(V &v, BlackModel &b)
{
    v.Field("levels", b.levels, true);
    v.Field("bowl", b.bowl);
    v.Field("bowlCx", b.bowlCx);
    v.Field("bowlCy", b.bowlCy);
    v.Field("obRows", b.obRows);
    v.Field("obLevels", b.obLevels, true);
}

template <class V> void Describe(V &v, NoiseCurve &c)
{
    v.Field("kSlope", c.kSlope);
    v.Field("kIntercept", c.kIntercept);
    v.Field("bQuadratic", c.bQuadratic);
    v.Field("bLinear", c.bLinear);
    v.Field("bConstant", c.bConstant);
}

// Both curves go through the same NoiseCurve list and differ only in their path, such as
// "noise.low.kSlope".
template <class V> void Describe(V &v, NoiseModel &n)
{
    v.Field("enabled", n.enabled);
    v.Object("low", n.low);
    v.Object("high", n.high);
    v.Field("dcgIso", n.dcgIso);
}

template <class V> void Describe(V &v, AberrationModel &a)
{
    v.Field("enabled", a.enabled);
    v.Field("cx", a.cx);
    v.Field("cy", a.cy);
    v.Field("radiusNorm", a.radiusNorm);
    v.Field("red", a.red);
    v.Field("blue", a.blue);
}

template <class V> void Describe(V &v, IrModel &ir)
{
    v.Field("leakage", ir.leakage);
    v.Field("irCut", ir.irCut);
    v.Field("level", ir.level);
}

template <class V> void Describe(V &v, TargetSpec &t)
{
    v.Field("enabled", t.enabled);
    v.Field("format", t.format);
    v.Field("gamma", t.gamma);
    v.Field("quality", t.quality);
    v.Field("drivesRaw", t.drivesRaw);
}

template <class V> void Describe(V &v, PatchColour &p)
{
    v.Field("xyz", p.xyz);
    v.Field("ir", p.ir);
}

template <class V> void Describe(V &v, NameParts &p)
{
    v.Field("prefix", p.prefix);
    v.Field("light", p.light);
    v.Field("cct", p.cct);
    v.Field("iso", p.iso);
    v.Field("role", p.role);
}

// A scene file may name just what differs from the record passed in: {"format": {"bits": 10}}
// changes the bit depth and leaves the rest. The patches list is the exception, being replaced as
// a whole when present.
template <class V> void Describe(V &v, SceneSpec &s)
{
    v.Field("name", s.name);
    v.Object("nameParts", s.nameParts);
    v.Object("format", s.format);
    v.Enum("kind", s.kind, kKinds);
    v.Field("light", s.light);
    v.Field("cct", s.cct);
    v.Field("cameraMatrix", s.cameraMatrix);
    v.Field("exposure", s.exposure);
    v.Objects("patches", s.patches);
    v.Field("flatReflectance", s.flatReflectance);
    v.Field("useFlatSignal", s.useFlatSignal);
    v.Field("flatSignal", s.flatSignal);
    v.Field("surround", s.surround);
    v.Object("geometry", s.geometry);
    v.Object("checker", s.checker);
    v.Field("quadrature", s.quadrature);
    v.Field("iso", s.iso);
    v.Field("seed", s.seed);
    v.Object("gain", s.gain);
    v.Object("black", s.black);
    v.Object("noise", s.noise);
    v.Object("aberration", s.aberration);
    v.Object("ir", s.ir);
    v.Object("target", s.target);
}

// The chromaticity is read back as stored, not worked out again from name or cct. Only white is
// derived, so editing it in a file has no effect on the record.
template <class V> void Describe(V &v, Illuminant &light)
{
    v.Field("name", light.name);
    v.Field("cct", light.cct);
    v.Field("x", light.x);
    v.Field("y", light.y);
    v.Derived("white", [&] {
        const Vec3 w = light.White();
        return ToArray(w.data(), 3);
    });
}

template <class V> void Describe(V &v, PatchTruth &p)
{
    v.Field("index", p.index);
    v.Field("rect", p.rect);
    v.Field("patch", p.patch);
    v.Field("xyzD65", p.xyzD65);
    v.Field("xyzLight", p.xyzLight);
    v.Field("labD50", p.labD50);
    v.Field("labD65", p.labD65);
    v.Field("srgbLinear", p.srgbLinear);
    v.Field("ir", p.ir);
    v.Field("scene", p.scene);
    v.Field("means", p.means);
    v.Field("clipped", p.clipped);
    v.Field("target8", p.target8);
}

template <class V> void Describe(V &v, WhiteTruth &w)
{
    v.Field("xyz", w.xyz);
    v.Field("sensor", w.sensor);
    v.Field("rg", w.rg);
    v.Field("bg", w.bg);
    v.Field("gainR", w.gainR);
    v.Field("gainB", w.gainB);
    v.Field("signalG", w.signalG);
}

// Records shared with SceneSpec, such as gain, black and noise, use the same nested lists, so
// their keys are the same in scene and truth files.
template <class V> void Describe(V &v, CaptureTruth &t)
{
    v.Field("name", t.name);
    v.Field("kind", t.kind);
    v.Field("rawFile", t.rawFile);
    v.Field("roiFile", t.roiFile);
    v.Field("targetFile", t.targetFile);
    v.Object("format", t.format);
    v.Field("iso", t.iso);
    v.Field("seed", t.seed);
    v.Object("light", t.light);
    v.Field("exposure", t.exposure);
    v.Field("fullScale", t.fullScale);
    v.Field("signalScale", t.signalScale);
    v.Field("cameraMatrix", t.cameraMatrix);
    v.Field("adaptation", t.adaptation);
    v.Field("chartCols", t.chartCols);
    v.Field("chartRows", t.chartRows);
    v.Objects("patches", t.patches);
    v.Object("white", t.white);
    v.Field("ccm", t.ccm);
    v.Object("gain", t.gain);
    v.Object("black", t.black);
    v.Object("noise", t.noise);
    // This and the next two values are computed when writing and skipped when reading; after a
    // change to the noise fields they follow from the record again.
    v.Derived("noiseK", [&] { return t.K(); });
    v.Derived("noiseB", [&] { return t.B(); });
    v.Derived("quantisationVariance", [] { return NoiseModel::kQuantisationVariance; });
    v.Object("aberration", t.aberration);
    v.Object("ir", t.ir);
    v.Object("checker", t.checker);
    v.Object("target", t.target);
}

// The writer only reads the record it is given.
template <class T> QJsonObject FieldWriter::Write(T &record)
{
    FieldWriter writer;
    // T is const when the call comes from ToJson, but the field lists take plain references
    // because the reader assigns through them. A writer method that changed its argument would
    // break the const promise made to the callers.
    Describe(writer, const_cast<std::remove_const_t<T> &>(record));
    return writer.object;
}

template <class T>
bool FieldReader::Read(const QJsonObject &object, T &record, std::string &error, const std::string &where)
{
    FieldReader reader(object, error, where);
    Describe(reader, record);
    // Has to come after Describe, which registers the known keys; before it, each key in the
    // object would count as unknown.
    return reader.Finish();
}

// Appends value without indenting its first line, because the caller has already written the
// padding or the key before it. Here indent is the nesting depth, at four spaces a level, and
// applies to the inner lines and the closing bracket.
void AppendText(const QJsonValue &value, int indent, std::string &out)
{
    const std::string pad(static_cast<size_t>(indent) * 4, ' ');
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        if (o.isEmpty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        for (auto it = o.begin(); it != o.end(); ++it) {
            // Qt does the quoting and escaping: the key is serialised as a one-element array,
            // ["name"], and the two brackets are cut off, leaving "name". Single values at the end
            // of this function are handled the same way.
            out += pad + "    " + QJsonDocument(QJsonArray{it.key()}).toJson(QJsonDocument::Compact).mid(1).chopped(1).toStdString() + ": ";
            AppendText(it.value(), indent + 1, out);
            // A comma follows each member except the last, as JSON allows no trailing one.
            out += std::next(it) == o.end() ? "\n" : ",\n";
        }
        out += pad + "}";
    } else if (value.isArray()) {
        const QJsonArray a = value.toArray();
        // Also true for an empty array, which therefore prints as [] on one line.
        const bool numbers = std::all_of(a.begin(), a.end(), [](const QJsonValue &v) { return v.isDouble(); });
        if (numbers) {
            out += QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
            return;
        }
        out += "[\n";
        for (int i = 0; i < a.size(); ++i) {
            out += pad + "    ";
            AppendText(a.at(i), indent + 1, out);
            out += i + 1 == a.size() ? "\n" : ",\n";
        }
        out += pad + "]";
    } else {
        out += QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1).toStdString();
    }
}

} // namespace

// Ends the text with a newline, which AppendText itself does not add after the outermost value.
std::string ToText(const QJsonValue &value)
{
    std::string out;
    AppendText(value, 0, out);
    return out + "\n";
}

QJsonObject ToJson(const SceneSpec &scene) { return FieldWriter::Write(scene); }

// Fill scene with the wanted defaults and pass an empty error. On false, fields read before the
// problem have already been assigned, so use a copy if the old scene must survive.
bool FromJson(const QJsonObject &object, SceneSpec &scene, std::string &error, const std::string &where)
{
    return FieldReader::Read(object, scene, error, where);
}

QJsonObject ToJson(const CaptureTruth &truth) { return FieldWriter::Write(truth); }

bool FromJson(const QJsonObject &object, CaptureTruth &truth, std::string &error)
{
    // With an empty prefix, paths in messages begin at the top-level key, for example "light.cct".
    return FieldReader::Read(object, truth, error, std::string());
}

} // namespace json
} // namespace synthcap
