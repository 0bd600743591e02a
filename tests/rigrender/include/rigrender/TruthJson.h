#pragma once

// The truth beside every output, as JSON: the cameras (model parameters by name, the
// nominal model, placement), the scene (board poses, fixture layout, cell colours) and the
// true image positions. A hidden point is null.

#include "rigrender/Renderer.h"
#include "rigrender/SceneTruth.h"
#include "rigrender/Status.h"

#include <QJsonObject>

#include <string>

namespace rigrender {

QJsonObject cameraJson(const RigCamera &camera, int index);
QJsonObject rigJson(const Rig &rig);
QJsonObject boardPoseJson(const Chessboard &board);
QJsonObject settingsJson(const RenderSettings &settings);
// rigJson's "cameras" plus "scene": the boards, the fixture and the environment with the
// true image positions of their corners.
QJsonObject truthJson(const Rig &rig, const Scene &scene, const SceneTruth &truth);

Status writeJsonFile(const std::string &path, const QJsonObject &object);

} // namespace rigrender
