/*
 * Turns a rig, a scene and the computed truth into one JSON tree and writes it to disk. The small
 * helpers at the top convert vectors, colours and matrices; the object builders use them and are
 * themselves nested, with truthJson starting from the rig's object and adding the scene to it.
 * Things that are absent, such as a point a camera does not see, are written as null, so that
 * positions in the arrays keep matching the indices of cameras and points.
 */
#include "rigrender/TruthJson.h"

#include "rigrender/FileOutput.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace rigrender {

namespace {

QJsonArray array2(Vec2 v) { return {v.x, v.y}; }
QJsonArray array3(Vec3 v) { return {v.x, v.y, v.z}; }
QJsonArray rgbArray(Rgb c) { return {c.r, c.g, c.b}; }

QJsonObject modelJson(const CameraModel &model)
{
    // The keys come from parameterName, so renaming a parameter there also changes the format of
    // the file.
    QJsonObject object;
    for (int p = 0; p < ParameterCount; ++p)
        object.insert(parameterName(p), model[p]);
    return object;
}

QJsonArray matrixJson(const Mat3 &m)
{
    // The matrix is written as a list of rows, so a reader finds the element of row r and column c
    // at [r][c].
    QJsonArray rows;
    for (int r = 0; r < 3; ++r)
        rows.append(array3(m.row(r)));
    return rows;
}

QJsonObject boardJson(const Chessboard &board, const BoardTruth &truth)
{
    // The pose keys come from the same function that callers can use for a board without truth;
    // the point lists are added to that object.
    QJsonObject object = boardPoseJson(board);
    QJsonArray boardPoints, worldPoints, perCamera;
    for (const Vec3 &p : truth.boardPoints)
        boardPoints.append(array3(p));
    for (const Vec3 &p : truth.worldPoints)
        worldPoints.append(array3(p));
    // The outer list runs over cameras and the inner one over board points. A point without an
    // image becomes null instead of being dropped, so entry i here belongs to entry i of
    // board_points and world_points.
    for (const auto &points : truth.imagePoints) {
        QJsonArray list;
        // Both arms are wrapped in QJsonValue because the conditional operator needs one common
        // type for an array and a null.
        for (const auto &point : points)
            list.append(point ? QJsonValue(array2(*point)) : QJsonValue(QJsonValue::Null));
        perCamera.append(list);
    }
    object.insert("board_points", boardPoints);
    object.insert("world_points", worldPoints);
    object.insert("image_points", perCamera);
    return object;
}

QJsonObject fixtureJson(const FixtureSphere &fixture, const SceneTruth &truth)
{
    // Both the settings in degrees and the values the fixture derives from them are written, so a
    // reader need not repeat the derivation. The cell size therefore appears twice, as cell_deg in
    // degrees and as cell_lon_rad and cell_lat_rad in radians.
    QJsonObject object{{"radius_mm", fixture.radiusMm},
                       {"cell_deg", fixture.cellDeg},
                       {"latitude_limit_deg", fixture.latitudeLimitDeg},
                       {"longitude_offset_deg", fixture.longitudeOffsetDeg},
                       {"sectors", fixture.sectors()},
                       {"bands", fixture.bands()},
                       {"cell_lon_rad", fixture.cellLon()},
                       {"cell_lat_rad", fixture.cellLat()}};
    QJsonArray corners;
    for (const FixtureCornerTruth &corner : truth.fixtureCorners) {
        QJsonArray views;
        for (const auto &view : corner.views) {
            // The null holds the camera's place: views[k] is the view of camera k even when an
            // earlier camera does not see the corner.
            if (!view) {
                views.append(QJsonValue::Null);
                continue;
            }
            views.append(QJsonObject{{"x", view->position.x},
                                     {"y", view->position.y},
                                     {"meridian_direction", array2(view->meridianDirection)},
                                     {"parallel_direction", array2(view->parallelDirection)}});
        }
        corners.append(QJsonObject{{"lon_index", corner.lonIndex},
                                   {"lat_index", corner.latIndex},
                                   {"world", array3(corner.world)},
                                   {"views", views}});
    }
    QJsonArray cells;
    for (const FixtureCellTruth &cell : truth.fixtureCells) {
        // A cell without a patch keeps this null, so the key "patch" is present for every cell.
        QJsonValue patch = QJsonValue::Null;
        if (cell.patch)
            patch = QJsonObject{{"colour", patchColourName(cell.patch->colour)},
                                {"rgb", rgbArray(colours::patch(cell.patch->colour))},
                                {"share", cell.patch->share}};
        // The base is the colour of the chessboard pattern itself and is independent of any patch
        // painted on the cell.
        cells.append(QJsonObject{{"lon_index", cell.lonIndex},
                                 {"lat_index", cell.latIndex},
                                 {"base", cell.black ? "black" : "white"},
                                 {"patch", patch}});
    }
    object.insert("corners", corners);
    object.insert("cells", cells);
    return object;
}

} // namespace

QJsonObject cameraJson(const RigCamera &camera, int index)
{
    const CameraSpec &spec = camera.spec;
    // The spec holds its placement angles in radians and they are converted here, while hfovDeg is
    // in degrees already and passes unchanged. Focal length, principal point and circle radius are
    // taken from the camera and not from its spec. The lens is written as the number of its
    // enumerator, so reordering LensType changes the meaning of files already written.
    return QJsonObject{{"index", index},
                       {"width", spec.width},
                       {"height", spec.height},
                       {"lens", static_cast<int>(spec.lens)},
                       {"hfov_deg", spec.hfovDeg},
                       {"focal_px", camera.focalPx},
                       {"aspect", spec.aspect},
                       {"principal_point", array2(camera.principal)},
                       {"image_circle_radius_px", camera.circleRadiusPx},
                       {"yaw_deg", degrees(spec.yaw)},
                       {"pitch_deg", degrees(spec.pitch)},
                       {"roll_deg", degrees(spec.roll)},
                       {"yaw_error_deg", degrees(spec.yawError)},
                       {"pitch_error_deg", degrees(spec.pitchError)},
                       {"centre", array3(spec.centre)},
                       {"rotation_camera_to_rig", matrixJson(camera.rotation)},
                       {"model", modelJson(camera.model)},
                       {"nominal_model", modelJson(camera.nominalModel)}};
}

QJsonObject rigJson(const Rig &rig)
{
    QJsonArray cameras;
    for (int i = 0; i < rig.size(); ++i)
        cameras.append(cameraJson(rig.cameras[i], i));
    return QJsonObject{{"cameras", cameras}};
}

QJsonObject boardPoseJson(const Chessboard &board)
{
    return QJsonObject{{"cols", board.cols},
                       {"rows", board.rows},
                       {"square_mm", board.squareMm},
                       {"margin_mm", board.margin()},
                       {"rotation_vector", array3(board.rotationVector)},
                       {"translation", array3(board.translation)}};
}

QJsonObject settingsJson(const RenderSettings &settings)
{
    // The seed is written as text because a JSON number is commonly read as a double, which holds
    // integers exactly only up to 2^53: 9007199254740993 would come back as 9007199254740992.
    return QJsonObject{{"samples", settings.samples},
                       {"edge_samples", settings.edgeSamples},
                       {"blur_sigma_px", settings.blurSigma},
                       {"noise_sigma", settings.noiseSigma},
                       {"seed", QString::number(settings.seed)}};
}

QJsonObject truthJson(const Rig &rig, const Scene &scene, const SceneTruth &truth)
{
    QJsonObject object = rigJson(rig);
    QJsonObject sceneObject{{"background", rgbArray(scene.background)}};
    QJsonArray boards;
    // Board and truth are paired by index, and the loop stops at the shorter list, so a board
    // without computed truth is left out.
    for (size_t i = 0; i < scene.boards.size() && i < truth.boards.size(); ++i)
        boards.append(boardJson(scene.boards[i], truth.boards[i]));
    sceneObject.insert("boards", boards);
    sceneObject.insert("fixture", scene.fixture ? QJsonValue(fixtureJson(*scene.fixture, truth)) : QJsonValue::Null);
    // Only the size of the texture is recorded, not its pixels.
    if (scene.environment)
        sceneObject.insert("environment", QJsonObject{{"radius_mm", scene.environment->radiusMm},
                                                      {"texture_width", scene.environment->texture.cols},
                                                      {"texture_height", scene.environment->texture.rows}});
    else
        sceneObject.insert("environment", QJsonValue::Null);
    object.insert("scene", sceneObject);
    return object;
}

Status writeJsonFile(const std::string &path, const QJsonObject &object)
{
    // The document is built in memory first; the returned status is that of the file write.
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return writeFileBytes(path, bytes.toStdString());
}

} // namespace rigrender
