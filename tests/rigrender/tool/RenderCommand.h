#pragma once

// The command line of tunebench-rigrender.

#include "rigrender/RigRender.h"

#include <string>
#include <vector>

namespace rigrender {

struct RenderCommand
{
    std::string folder;
    std::string preset = "fisheye3";
    std::string scene = "fixture"; // boards, fixture, mixed, environment
    bool job = false;
    CaptureOptions capture;
    JobOptions jobOptions;
    RenderSettings settings;
    int errorCamera = -1;
    double yawErrorDeg = 0.0;
    double pitchErrorDeg = 0.0;
    double radiusMm = 0.0; // fixture or environment radius; 0: the scene's default

    // False with a message for arguments that cannot be used.
    bool parse(const std::vector<std::string> &args, std::string *error);
    // Renders and writes; 0 on success, 1 with the reason on the error stream.
    int run(std::string *error) const;

    static const char *usage();
};

// One board in front of every camera of a rig.
Scene boardScene(const Rig &rig);

} // namespace rigrender
