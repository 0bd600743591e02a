#pragma once

// Outlines of the cameras' views on the unit sphere of world directions, as closed lists of
// great-circle arcs, and the arc crossing test that tells overlapping cameras apart.

#include "model/camera_parameters.h"

#include <Eigen/Core>

namespace panocalib {

// N great-circle arcs (32 for every hull built here), in the order they were given.
struct SphereHull {
    Eigen::MatrixX3d arc_starts;  // unit start direction of each arc
    Eigen::MatrixX3d arc_normals; // start x end, not normalised (zero for a zero-length arc)
    Eigen::VectorXd arc_lengths;  // radians

    // Replaces the arcs by those from starts(i) to ends(i). Row counts that differ leave the
    // hull empty and return false.
    bool build(const Eigen::MatrixX3d &starts, const Eigen::MatrixX3d &ends);
    Eigen::Index size() const { return arc_lengths.size(); }
};

// The 32 image points of a camera's border: the frame (corners 0, 8, 16, 24, sides reaching
// width and height), or, circular, the ellipse inscribed in the image from its bottom centre.
Eigen::MatrixXd hull_border_points(int width, int height, bool circular);

// Star form: arc i from the ray of the image centre to border ray i.
void make_sphere_hull(SphereHull &hull, const CameraParameters &camera, int width, int height, bool circular);
// Border form: arc i from border ray i to border ray (i + 1) mod 32.
void make_sphere_hull_edges(SphereHull &hull, const CameraParameters &camera, int width, int height, bool circular);

// For the arc (P, n, L) and every arc j of hull: where the two great circles meet, as fractions
// of the two arcs' lengths from their starts, for the meeting point (a_1, b_1) and for its
// opposite (a_2, b_2). Coinciding circles or a zero normal give NaN.
void arc_crossing_parameters(Eigen::VectorXd &a_1, Eigen::VectorXd &b_1, Eigen::VectorXd &a_2, Eigen::VectorXd &b_2,
                             const Eigen::Vector3d &P, const Eigen::Vector3d &n, double L, const SphereHull &hull);

// Whether the arc (P, n, L) crosses an arc of hull strictly inside both.
bool arcs_do_intersect(const Eigen::Vector3d &P, const Eigen::Vector3d &n, double L, const SphereHull &hull);

// Whether an arc of border crosses an arc of star (a camera's border form, another's star).
bool sphere_hulls_cross(const SphereHull &border, const SphereHull &star);

} // namespace panocalib
