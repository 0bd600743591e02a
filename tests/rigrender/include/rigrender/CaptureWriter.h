#pragma once

// One call that renders every camera of a rig and writes what a calibration or stitching
// test reads: the images, optional raw YUV frames, validity and overlap masks, the
// key-value calibration file and the truth JSON.

#include "rigrender/ImageFiles.h"
#include "rigrender/Renderer.h"
#include "rigrender/SceneTruth.h"
#include "rigrender/Status.h"

#include <string>
#include <vector>

namespace rigrender {

struct CaptureOptions
{
    std::string folder;            // created when missing
    std::string stem = "frame";    // <stem>_cam<k>.png, <stem>.truth.json
    ImageFileType imageType = ImageFileType::Png;
    int jpegQuality = 95;
    std::vector<int> yuvFormats;   // <stem>_cam<k>_yuv<N>.yuv for each format
    bool masks = true;             // mask_cam<k>.png, overlap_cam<k>_<j>.png (non-empty overlaps)
    // Distance of the sphere at which overlaps are taken; 0: the fixture's radius, else the
    // environment's, else 2000 mm.
    double overlapDistanceMm = 0.0;
    bool calibrationFile = true;   // rig.cal, and rig_nominal.cal when a camera has an error
};

struct CaptureResult
{
    std::vector<cv::Mat> images; // per camera, BGR
    SceneTruth truth;
    std::vector<std::string> files; // every file written, in order
};

Status writeCapture(const Rig &rig, const Scene &scene, const RenderSettings &settings, const CaptureOptions &options,
                    CaptureResult *result = nullptr);

} // namespace rigrender
