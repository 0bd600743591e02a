/*
 * Declares the checked JSON reader and the conversions built on it for the parts of a scene and
 * its truth. A caller makes one Reader around an error string and passes it to the FromJson
 * overloads together with the key path of each part; a false return means the string holds the
 * reason. Members read before the failure may already have changed, so the target is complete only
 * after a true return.
 */
#pragma once

#include "CaptureTruth.h"
#include "SceneSpec.h"

#include <QJsonArray>
#include <QJsonObject>

#include <initializer_list>
#include <string>
#include <vector>

// JSON forms of the scene and truth parts. Readers update only the members
// whose keys are present, refuse unknown keys and wrong types, and report
// the first problem with its key path.
namespace synthcap {
namespace json {

// Carries no state but the error reference, so one instance can serve any number of nested parts.
class Reader
{
public:
    // Keeps a reference, so the string must outlive the Reader. It is not cleared here, and text
    // already in it keeps later messages out.
    explicit Reader(std::string &error) : m_error(error) {}

    bool Fail(const std::string &where, const std::string &what);
    bool Keys(const QJsonObject &object, std::initializer_list<const char *> allowed, const std::string &where);
    // The one keyed reader for which an absent key is a failure.
    bool Object(const QJsonObject &parent, const char *key, QJsonObject &out, const std::string &where);

    // From here to Fixed, an absent key returns true and leaves the output as it was, so its
    // present value acts as the default.
    bool Number(const QJsonObject &object, const char *key, double &value, const std::string &where);
    bool Int(const QJsonObject &object, const char *key, int &value, const std::string &where);
    // Accepts 0 to 2^53 - 1, the whole numbers a JSON double holds without gaps.
    bool Seed(const QJsonObject &object, const char *key, std::uint64_t &value, const std::string &where);
    bool Bool(const QJsonObject &object, const char *key, bool &value, const std::string &where);
    bool String(const QJsonObject &object, const char *key, std::string &value, const std::string &where);
    bool Numbers(const QJsonObject &object, const char *key, std::vector<double> &values, const std::string &where);
    // Exactly `count` numbers; with `allowScalar` one number stands for all of them.
    bool Fixed(const QJsonObject &object, const char *key, double *values, int count, bool allowScalar,
               const std::string &where);
    // Replaces the list only if every item is a finite number.
    bool NumbersFrom(const QJsonValue &value, std::vector<double> &values, const std::string &where);

private:
    std::string &m_error;
};

// Reads `count` values from the pointer; a count of 0 gives an empty array.
QJsonArray ToArray(const double *values, int count);
QJsonArray ToArray(const std::vector<double> &values);
template <size_t N> QJsonArray ToArray(const std::array<double, N> &values) { return ToArray(values.data(), N); }

QJsonObject ToJson(const SensorFormat &format);
bool FromJson(const QJsonObject &object, SensorFormat &format, Reader &reader, const std::string &where);
QJsonObject ToJson(const ChartGeometry &geometry);
bool FromJson(const QJsonObject &object, ChartGeometry &geometry, Reader &reader, const std::string &where);
QJsonObject ToJson(const CheckerSpec &checker);
bool FromJson(const QJsonObject &object, CheckerSpec &checker, Reader &reader, const std::string &where);
QJsonObject ToJson(const GainModel &gain);
bool FromJson(const QJsonObject &object, GainModel &gain, Reader &reader, const std::string &where);
QJsonObject ToJson(const BlackModel &black);
bool FromJson(const QJsonObject &object, BlackModel &black, Reader &reader, const std::string &where);
QJsonObject ToJson(const NoiseModel &noise);
bool FromJson(const QJsonObject &object, NoiseModel &noise, Reader &reader, const std::string &where);
QJsonObject ToJson(const AberrationModel &aberration);
bool FromJson(const QJsonObject &object, AberrationModel &aberration, Reader &reader, const std::string &where);
QJsonObject ToJson(const IrModel &ir);
bool FromJson(const QJsonObject &object, IrModel &ir, Reader &reader, const std::string &where);
// The target's gamma may be given as a table, as "srgb" or as a power (encoding x^(1/power)).
QJsonObject ToJson(const TargetSpec &target);
bool FromJson(const QJsonObject &object, TargetSpec &target, Reader &reader, const std::string &where);
QJsonObject ToJson(const PatchColour &patch);
// Also takes "lab" in place of "xyz", which then sets the infrared value too unless "ir" is given.
bool FromJson(const QJsonObject &object, PatchColour &patch, Reader &reader, const std::string &where);
QJsonArray ToJson(const Rect &rect);
// Takes a value, not an object, because a Rect is stored as the array left, top, right, bottom.
bool FromJson(const QJsonValue &value, Rect &rect, Reader &reader, const std::string &where);

} // namespace json
} // namespace synthcap
