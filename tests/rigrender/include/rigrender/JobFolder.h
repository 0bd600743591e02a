#pragma once

// Calibration job folders: chessboard frames of every camera and every overlapping camera
// pair, named as the stitching tool's job file expects them, the job file itself and the
// truth of every frame.

#include "rigrender/Renderer.h"
#include "rigrender/SceneTruth.h"
#include "rigrender/Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rigrender {

struct JobRoute
{
    int width = 3000;
    int height = 3000;
    int lens = 1;
    int hfovDeg = 200;
    std::string prefix = "camera";
};

struct JobDescription
{
    std::string baseDirectory;
    std::string outputFilename;
    std::vector<JobRoute> routes;
    int boardX = 9;
    int boardY = 6;
    double boardScaleMm = 50.0;
};

// The job file's text: paths, one camera entry per route, one set line per route and one
// per route pair (i < j), lines ending in CR LF.
std::string jobConfigText(const JobDescription &job);
// The routes of a rig (lens type and field of view rounded to whole degrees).
std::vector<JobRoute> jobRoutes(const Rig &rig, const std::string &prefix);

struct JobOptions
{
    std::string folder;                  // base directory, created when missing
    std::string jobFileName = "temp.yml"; // written into the folder
    std::string outputFilename;          // empty: <folder>/avsp.cal
    std::string prefix = "camera";
    Chessboard board;                    // shape and square size; the poses are chosen
    // Ten of each, the least the stitching tool's calibration takes.
    int framesPerCamera = 10;
    int framesPerPair = 10;
    // Board poses: distance of the board centre from the camera (or pair); 0 picks from 1.2
    // board widths to where a square spans 14 px (at most 3 board widths). Tilt up to
    // maxTiltDeg; every corner at least borderPx inside the image.
    double minDistanceMm = 0.0;
    double maxDistanceMm = 0.0;
    double maxTiltDeg = 40.0;
    double borderPx = 12.0;
    int attemptsPerFrame = 400;
    std::uint64_t seed = 7;
    RenderSettings render;
    int jpegQuality = 95;
};

struct JobFrame
{
    std::string setName;            // avsp_calib_<r> or avsp_calib_<i><j>
    std::vector<int> cameras;       // 0-based
    int number = 0;
    std::vector<std::string> files; // per camera of the set, file names in the folder
    Chessboard board;               // pose in the rig frame
    std::vector<std::vector<Vec2>> imagePoints; // per camera of the set, every corner
};

struct JobResult
{
    std::string jobFile;
    std::vector<JobFrame> frames;
    std::vector<std::pair<int, int>> pairsWithoutFrames; // no pose fits both cameras
};

// Renders the frames, writes them as JPEG with the job file and truth.json (the rig and
// every frame with its board pose and true corner positions).
Status writeJobFolder(const Rig &rig, const JobOptions &options, JobResult *result = nullptr);

} // namespace rigrender
