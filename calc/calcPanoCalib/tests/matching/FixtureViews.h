#pragma once

// What each camera of a rendered rig sees of the fixture, from the renderer's truth: the image
// positions of the corners inside the image, their true world positions, and the cells whose
// four corners it sees, as quads of corner rows.

#include "detection/feature_quad.h"
#include "model/camera_parameters.h"

#include <rigrender/RigRender.h>

#include <Eigen/Core>

#include <map>
#include <utility>
#include <vector>

namespace matchtest {

using CornerId = std::pair<int, int>; // meridian, parallel

struct CameraView {
    panocalib::CameraParameters model;
    int width = 0;
    int height = 0;
    Eigen::MatrixXd image_points; // N x 2
    Eigen::MatrixXd world_points; // N x 3, true positions
    std::vector<CornerId> ids;    // corner of row r
    std::map<CornerId, int> row_of;
    // Corners (i, j), (i, j + 1), (i + 1, j + 1), (i + 1, j): clockwise on the image, as the
    // quad finder lists them.
    std::vector<panocalib::FeatureQuad> quads;
    std::vector<CornerId> quad_cells;           // the cell (lower-left corner) of each quad
};

// The rig's camera models in the panorama library's form.
panocalib::CameraParameters model_of(const rigrender::RigCamera &camera);

// Every camera's view of the fixture of the given radius; corners closer than margin pixels to
// the image border are left out.
std::vector<CameraView> fixture_views(const rigrender::Rig &rig, double radius, double margin = 2.0);

} // namespace matchtest
