#pragma once

#include "CaptureTruth.h"
#include "SceneDescription.h"

#include <QJsonObject>
#include <QJsonValue>

#include <string>

// The JSON objects of scenes and truths. Each record lists its fields once;
// the same list writes an object and reads it back. Reading updates only
// the members whose keys are present, refuses unknown keys and wrong types,
// and names the first problem with its key path.
namespace synthcap {
namespace json {

// Indented JSON text with lists of numbers on one line; numbers in their
// shortest form that reads back exactly.
std::string ToText(const QJsonValue &value);

QJsonObject ToJson(const SceneSpec &scene);
bool FromJson(const QJsonObject &object, SceneSpec &scene, std::string &error, const std::string &where);

QJsonObject ToJson(const CaptureTruth &truth);
bool FromJson(const QJsonObject &object, CaptureTruth &truth, std::string &error);

} // namespace json
} // namespace synthcap
