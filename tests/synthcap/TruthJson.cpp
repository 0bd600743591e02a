/*
 * Converts a capture's truth to JSON text and back. Reading goes through parsing, field conversion
 * and a check of the models, in that order, and fills a local object; the caller's truth is
 * replaced only when all three succeed.
 */
#include "TruthJson.h"

#include "JsonFields.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace synthcap {

namespace {

// The truth functions index into these models: refuse what they cannot evaluate.
std::string CheckModels(const CaptureTruth &t)
{
    // The first problem found is the one reported. The format goes first because the black and
    // aberration checks use its width, height and largest code.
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

std::string TruthToJson(const CaptureTruth &truth)
{
    return json::ToText(json::ToJson(truth));
}

bool TruthFromJson(const std::string &text, CaptureTruth &truth, std::string &error)
{
    error.clear();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &parseError);
    if (doc.isNull()) {
        error = "JSON error at offset " + std::to_string(parseError.offset) + ": " +
                parseError.errorString().toStdString();
        return false;
    }
    // An array at the top level is valid JSON and parses without error, but has no named fields to
    // read.
    if (!doc.isObject()) {
        error = "a truth file holds one object";
        return false;
    }
    CaptureTruth t;
    if (!json::FromJson(doc.object(), t, error))
        return false;
    // An empty string means that no model was refused.
    error = CheckModels(t);
    if (!error.empty())
        return false;
    truth = std::move(t);
    return true;
}

} // namespace synthcap
