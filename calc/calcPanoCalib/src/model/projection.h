#pragma once

// Projection of board points through a board pose and one camera's model to pixels, with the
// analytic derivatives of the pixels by the camera and pose parameters.

#include "model/camera_parameters.h"
#include "model/derivative_rules.h"

#include <Eigen/Core>

#include <set>

namespace panocalib {

// Derivatives of an image coordinate, one column of N values per derivative key.
using DerivativeColumns = ScalarDerivatives;

// Projects the N x 3 board points, placed at R(r) p + t, into the camera of model.
//
// X, Y receive the pixel coordinates. model is read with operator[]: a missing parameter among
// 0..16 is added to it with 0.0; LAMBDA is not read.
//
// differentiate true: dX and dY are replaced by the derivatives of X and Y, keyed as
// parameter_name / pose_param_name values (17 standing for L through LAMBDA). They hold keys
// 5..7 (dX) and 8..10 (dY) always, and every requested key among 0..4, 11..15, 17 and 18..23;
// their default is N zeros. differentiate false: dX and dY are left alone, and the angle and
// the undistorted ratio are held inside the model's valid range.
//
// A point on the optical axis projects to the image point of O, with finite derivatives; other
// degenerate points (at the centre, or where M.A = 0) give non-finite values.
void project_points(Eigen::VectorXd &X, Eigen::VectorXd &Y, DerivativeColumns &dX, DerivativeColumns &dY,
                    const Eigen::MatrixXd &points, CameraParameters &model, const Eigen::Vector3d &r,
                    const Eigen::Vector3d &t, bool differentiate, const std::set<int> &requested);

// The end of the range on which the distortion polynomial chi (1 + rho0 + rho1 chi^2 + rho2 chi^4)
// increases: its first positive stationary point, or 1e12 when there is none.
double distortion_increasing_bound(double rho0, double rho1, double rho2);

} // namespace panocalib
