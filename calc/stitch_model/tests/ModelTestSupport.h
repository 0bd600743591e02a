#pragma once

// Helpers of the stitching model's tests: a temporary folder, a current-folder switch and the
// standard output of a call.

#include "mesh_word.h"

#include <functional>
#include <memory>
#include <string>

namespace modeltest {

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Makes folder the current folder; the previous one comes back on destruction.
class CurrentFolder
{
public:
    explicit CurrentFolder(const std::string &folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder &) = delete;
    CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
    std::string previous_;
};

// What the call prints on standard output.
std::string console_of(const std::function<void()> &call);

void write_bytes(const std::string &path, const std::string &bytes);

std::unique_ptr<stitchmodel::stitch_mesh> zero_mesh();

// A mesh that maps the cube grid smoothly into the middle of a 256 x 256 camera (source
// columns and rows 60 .. 162 and 60 .. 111), with the weight left of grid column split and 0
// from there on.
void fill_smooth_mesh(stitchmodel::stitch_mesh &mesh, std::uint32_t weight,
                      int split = stitchmodel::kMeshColumns);

} // namespace modeltest

#include "model_config.h"
#include "projection_setup.h"

namespace modeltest {

// A model configuration of the library's constants (6 levels, 10 bits, one tile of 256 x 256
// blocks) with zero meshes for cameras cameras, and its parameters.
struct ModelSetup {
    stitchmodel::stitch_model_config config;
    stitchmodel::stitch_model_params params;

    // The output projection of the request; false when the set-up refuses it.
    bool project(const stitchmodel::projection_request &request, std::uint16_t cube_focal);
    void refresh() { stitchmodel::model_params_from_config(config, params); }
};

std::unique_ptr<ModelSetup> model_setup(int cameras);

stitchmodel::projection_request output_request(std::uint32_t mode, std::uint32_t width, std::uint32_t height,
                                               std::uint32_t fovx, std::uint32_t fovy);

} // namespace modeltest
