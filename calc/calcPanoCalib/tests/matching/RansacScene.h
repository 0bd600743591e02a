#pragma once

// What the fixture detectors hand to the rotation search, built from the renderer's fixture
// corners near the horizon as the four-camera rig sees them: camera k's sphere points are the
// true points turned by R_k^T (R_0 the identity, the others 1 to 2 degrees), so that R_k brings
// them back; each neighbouring pair has as many wrong quad matches as right ones.

#include "detection/rotation_ransac.h"

namespace matchtest {

struct RansacScene {
    std::uint64_t camera_count = 0;
    panocalib::RotationList truth;
    std::vector<Eigen::MatrixXd> sphere_points;
    panocalib::NeighbourMap neighbours;
    panocalib::CameraPairs pairs;
    panocalib::QuadMatchMap quad_matches;
    panocalib::PointPairMap point_pairs;
    double distance_scale = 0.0;

    panocalib::RansacTask task() const
    {
        return panocalib::RansacTask{camera_count, &neighbours, &pairs, &sphere_points,
                                     distance_scale, &quad_matches, &point_pairs};
    }

    // The pair's point pairs: the corners of all its quad matches, right and wrong.
    void add_point_pair(const panocalib::CameraPair &pair);
};

// Built once.
const RansacScene &four_camera_scene();

Eigen::Matrix3d turn(double degrees, const Eigen::Vector3d &axis);

} // namespace matchtest
