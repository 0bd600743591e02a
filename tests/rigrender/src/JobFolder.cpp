/*
 * Builds a calibration job folder: rendered chessboard photos for every camera and every camera
 * pair, a text file describing the job, and a JSON file with the true poses and corner positions.
 * writeJobFolder walks the sets from jobSets, asks PoseSearch for a board pose that all cameras of
 * the set see completely, and renders that pose once per camera. The job text and the truth follow
 * after all images. File names and set names are built in separate places and have to agree with
 * the patterns in the job text. All poses come from one random sequence, so the order of sets and
 * frames affects them.
 */
#include "rigrender/JobFolder.h"

#include "rigrender/FileOutput.h"
#include "rigrender/ImageFiles.h"
#include "rigrender/SeededRandom.h"
#include "rigrender/TruthJson.h"

#include <QJsonArray>

#include <algorithm>
#include <cstdio>

namespace rigrender {

namespace {

const char *const kLineEnd = "\r\n";

// One decimal is all the job text keeps: 24.26 becomes 24.3.
std::string oneDecimal(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Pads to at least two digits; 100 stays "100".
std::string twoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Ends with the brace that singleSetLine and pairSetLine open.
std::string boardFields(const JobDescription &job)
{
    return "board_shape: [" + std::to_string(job.boardX) + ", " + std::to_string(job.boardY)
        + "], board_scale: " + oneDecimal(job.boardScaleMm) + "}";
}

// Cameras are numbered from 1 in the list but from 0 in names. With prefix "c", route 0 gives
// cameras: [1] and the pattern ^c0_[0-9]*.jpg$. That accepts c0_00.jpg but not the pair image
// c0_01_00.jpg, since the digits cannot run past the second underscore. Any change here must be
// matched in frameFileName and setName.
std::string singleSetLine(const JobDescription &job, int r)
{
    const std::string route = std::to_string(r);
    return "  - {set_name: 'avsp_calib_" + route + "', cameras: [" + std::to_string(r + 1)
        + "], filename_patterns: ['^" + job.routes[r].prefix + route + "_[0-9]*.jpg$']," + boardFields(job);
}

// For routes 0 and 1 and prefix "c" the set is avsp_calib_01 with cameras [1, 2]. The patterns
// begin with ^c0_01_ and ^c1_01_, one per camera and in the same order as the cameras.
std::string pairSetLine(const JobDescription &job, int i, int j)
{
    const std::string a = std::to_string(i), b = std::to_string(j);
    return "  - {set_name: 'avsp_calib_" + a + b + "', cameras: [" + std::to_string(i + 1) + ", "
        + std::to_string(j + 1) + "], filename_patterns: ['^" + job.routes[i].prefix + a + "_" + a + b
        + "_[0-9]*.jpg$', '^" + job.routes[j].prefix + b + "_" + a + b + "_[0-9]*.jpg$'], " + boardFields(job);
}

// File name of frame `number` of camera `camera` in a set: single-camera sets name the
// camera alone, pair sets add the pair.
std::string frameFileName(const std::string &prefix, const std::vector<int> &cameras, int camera, int number)
{
    std::string name = prefix + std::to_string(camera) + "_";
    if (cameras.size() == 2)
        name += std::to_string(cameras[0]) + std::to_string(cameras[1]) + "_";
    return name + twoDigits(number) + ".jpg";
}

// Pixel centres lie on whole numbers, so the last column is width - 1: with width 1920 and border
// 20, x may run from 20 to 1899. A circle radius of 0 or less means that there is no image circle
// to respect.
bool wellInside(const RigCamera &camera, Vec2 p, double border)
{
    if (p.x < border || p.y < border || p.x > camera.width() - 1 - border || p.y > camera.height() - 1 - border)
        return false;
    return camera.circleRadiusPx <= 0.0 || norm(p - camera.principal) <= camera.circleRadiusPx - border;
}

// Draws random board poses and keeps the first one that fits. The generator is seeded once and
// advances with every attempt, so the poses of a frame depend on all searches before it. The rig
// and the options are held by reference and must outlive the search.
class PoseSearch
{
public:
    PoseSearch(const Rig &rig, const JobOptions &options) : rig_(rig), options_(options), random_(options.seed)
    {
        // By default no farther than where a square still spans 14 px in the image centre of
        // the camera with the shortest focal length, nor than three board widths.
        const double boardWidth = (options.board.cols + 1) * options.board.squareMm;
        double focal = rig.cameras.empty() ? 0.0 : rig.cameras[0].focalPx;
        for (const RigCamera &camera : rig.cameras)
            focal = std::min(focal, camera.focalPx);
        const double farthest = std::min(3.0 * boardWidth, focal * options.board.squareMm / 14.0);
        maxDistance_ = options.maxDistanceMm > 0.0 ? options.maxDistanceMm : farthest;
        // The 0.7 factor keeps the default minimum below the maximum. A board 360 mm wide with a
        // maximum of 1080 starts at min(432, 756) = 432; with a maximum of 500 it starts at
        // min(432, 350) = 350.
        minDistance_ = options.minDistanceMm > 0.0 ? options.minDistanceMm : std::min(1.2 * boardWidth, 0.7 * maxDistance_);
    }

    // A board pose whose every corner lies well inside every camera of the set.
    bool find(const std::vector<int> &cameras, Chessboard *board, std::vector<std::vector<Vec2>> *points)
    {
        // The search looks from the mean camera position along the mean pointing direction, a
        // compromise for the two cameras of a pair.
        Vec3 viewer, axis;
        for (int c : cameras) {
            viewer = viewer + rig_.cameras[c].model.centre();
            axis = axis + rig_.cameras[c].model.pointingAxis();
        }
        viewer = (1.0 / cameras.size()) * viewer;
        axis = normalized(axis);
        Vec3 up{0.0, 1.0, 0.0};
        // Near-parallel vectors have a cross product close to zero, so a view along y takes z as
        // its up direction.
        if (std::fabs(dot(up, axis)) > 0.9)
            up = {0.0, 0.0, 1.0};
        const Vec3 right = normalized(cross(axis, up));
        const Vec3 down = cross(axis, right);
        // A pair has to see the whole board in both images, so its board stays closer to the
        // shared axis.
        const double spread = cameras.size() == 1 ? 0.45 : 0.2;
        for (int attempt = 0; attempt < options_.attemptsPerFrame; ++attempt) {
            const double distance = random_.uniform(minDistance_, maxDistance_);
            const Vec3 direction = normalized(axis + random_.uniform(-spread, spread) * right
                                              + random_.uniform(-spread, spread) * 0.75 * down);
            Chessboard candidate = options_.board;
            candidate.placeFacing(viewer + distance * direction, viewer, random_.uniform(0.0, options_.maxTiltDeg),
                                  random_.uniform(0.0, 360.0), random_.uniform(-15.0, 15.0));
            // The board is set only on success, but points is overwritten by every attempt and is
            // meaningful only when find returns true.
            if (fits(candidate, cameras, points)) {
                *board = candidate;
                return true;
            }
        }
        return false;
    }

private:
    bool fits(const Chessboard &board, const std::vector<int> &cameras, std::vector<std::vector<Vec2>> *points) const
    {
        Scene scene;
        scene.boards.push_back(board);
        // Uses the same projection as the truth of a capture, so the accepted corners are also the
        // ones written to the JSON.
        const SceneTruth truth = computeTruth(rig_, scene);
        points->clear();
        for (int c : cameras) {
            std::vector<Vec2> corners;
            for (const auto &point : truth.boards[0].imagePoints[c]) {
                // One corner that does not project, or lies too near the border, rejects the whole
                // pose.
                if (!point || !wellInside(rig_.cameras[c], *point, options_.borderPx))
                    return false;
                corners.push_back(*point);
            }
            // The lists follow the order of cameras, so points[n] belongs to cameras[n].
            points->push_back(corners);
        }
        return true;
    }

    const Rig &rig_;
    const JobOptions &options_;
    SeededRandom random_;
    double minDistance_ = 0.0;
    double maxDistance_ = 0.0;
};

// The cameras, files and image_points arrays run in parallel: entry n of each refers to the same
// camera.
QJsonObject frameJson(const JobFrame &frame)
{
    QJsonArray cameras, files, points;
    for (int c : frame.cameras)
        cameras.append(c);
    for (const std::string &f : frame.files)
        files.append(QString::fromStdString(f));
    for (const auto &list : frame.imagePoints) {
        QJsonArray corners;
        for (const Vec2 &p : list)
            corners.append(QJsonArray{p.x, p.y});
        points.append(corners);
    }
    return QJsonObject{{"set_name", QString::fromStdString(frame.setName)},
                       {"number", frame.number},
                       {"cameras", cameras},
                       {"files", files},
                       {"board", boardPoseJson(frame.board)},
                       {"image_points", points}};
}

// Single cameras come first, then pairs with the lower index first. Three routes give {0}, {1},
// {2}, {0, 1}, {0, 2}, {1, 2}, the order in which jobConfigText lists its sets.
std::vector<std::vector<int>> jobSets(int routes)
{
    std::vector<std::vector<int>> sets;
    for (int r = 0; r < routes; ++r)
        sets.push_back({r});
    for (int i = 0; i < routes; ++i)
        for (int j = i + 1; j < routes; ++j)
            sets.push_back({i, j});
    return sets;
}

// Must give the same names as singleSetLine and pairSetLine, or the truth could not be matched to
// the job's sets.
std::string setName(const std::vector<int> &cameras)
{
    std::string name = "avsp_calib_";
    for (int c : cameras)
        name += std::to_string(c);
    return name;
}

} // namespace

// Lines end in CR LF on every platform, and the indentation is part of the structure. The position
// of a route in camera_info is the number that the sets refer to, counted from 1.
std::string jobConfigText(const JobDescription &job)
{
    std::string text = "base_directory: '" + job.baseDirectory + "'" + kLineEnd;
    text += "output_filename: '" + job.outputFilename + "'" + kLineEnd;
    text += std::string("camera_info:") + kLineEnd;
    for (const JobRoute &route : job.routes) {
        text += "  - width: " + std::to_string(route.width) + kLineEnd;
        text += "    height: " + std::to_string(route.height) + kLineEnd;
        text += "    lens: " + std::to_string(route.lens) + kLineEnd;
        text += "    hfov: " + std::to_string(route.hfovDeg) + kLineEnd;
    }
    text += std::string("calibration_sets:") + kLineEnd;
    const int n = static_cast<int>(job.routes.size());
    for (int r = 0; r < n; ++r)
        text += singleSetLine(job, r) + kLineEnd;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            text += pairSetLine(job, i, j) + kLineEnd;
    return text;
}

std::vector<JobRoute> jobRoutes(const Rig &rig, const std::string &prefix)
{
    std::vector<JobRoute> routes;
    // One route per camera in rig order, all with the same prefix. The field of view is rounded to
    // whole degrees, so 100.4 is stored as 100.
    for (const RigCamera &camera : rig.cameras)
        routes.push_back({camera.width(), camera.height(), static_cast<int>(camera.spec.lens),
                          static_cast<int>(std::lround(camera.spec.hfovDeg)), prefix});
    return routes;
}

Status writeJobFolder(const Rig &rig, const JobOptions &options, JobResult *result)
{
    JobResult local;
    JobResult &out = result ? *result : local;
    out = JobResult();
    Status status = makeFolder(options.folder);
    if (!status)
        return status;

    PoseSearch search(rig, options);
    int frameIndex = 0;
    for (const std::vector<int> &cameras : jobSets(rig.size())) {
        const int count = cameras.size() == 1 ? options.framesPerCamera : options.framesPerPair;
        for (int number = 0; number < count; ++number) {
            JobFrame frame;
            frame.setName = setName(cameras);
            frame.cameras = cameras;
            frame.number = number;
            // A camera without a fitting pose fails the whole job, while a pair is only noted, as
            // its cameras may share too little view. Either way no further frames of the set are
            // tried, and frames already made for the pair are kept.
            if (!search.find(cameras, &frame.board, &frame.imagePoints)) {
                if (cameras.size() == 2)
                    out.pairsWithoutFrames.emplace_back(cameras[0], cameras[1]);
                else
                    return Status::failure("no board pose fits camera " + std::to_string(cameras[0]));
                break;
            }
            Scene scene;
            scene.boards.push_back(frame.board);
            RenderSettings settings = options.render;
            // Every frame gets its own noise seed, derived from the job's seed and a running
            // index. With one seed for all, a camera would repeat the same noise in each photo.
            settings.seed = SeededRandom::forStream(options.render.seed, 1000, frameIndex++).next();
            for (int c : cameras) {
                const std::string name = frameFileName(options.prefix, cameras, c, number);
                status = writeImageFile(joinPath(options.folder, name), renderImage(rig, c, scene, settings),
                                        ImageFileType::Jpeg, options.jpegQuality);
                if (!status)
                    return status;
                frame.files.push_back(name);
            }
            // Added only when all of its images are saved, so the result never lists an incomplete
            // frame.
            out.frames.push_back(std::move(frame));
        }
    }

    JobDescription job;
    job.baseDirectory = options.folder;
    job.outputFilename = options.outputFilename.empty() ? joinPath(options.folder, "avsp.cal") : options.outputFilename;
    job.routes = jobRoutes(rig, options.prefix);
    job.boardX = options.board.cols;
    job.boardY = options.board.rows;
    job.boardScaleMm = options.board.squareMm;
    out.jobFile = joinPath(options.folder, options.jobFileName);
    // Written after the images, so a job file from this run implies that its photos are there.
    status = writeFileBytes(out.jobFile, jobConfigText(job));
    if (!status)
        return status;

    QJsonObject json = rigJson(rig);
    QJsonArray frames;
    for (const JobFrame &frame : out.frames)
        frames.append(frameJson(frame));
    json.insert("frames", frames);
    json.insert("render", settingsJson(options.render));
    json.insert("job_file", QString::fromStdString(out.jobFile));
    return writeJsonFile(joinPath(options.folder, "truth.json"), json);
}

} // namespace rigrender
