#pragma once

// The parameters of one camera's lens model, their names, and the rig's list of models.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <vector>

namespace panocalib {

// The value of a parameter is its index into parameter_names and its key among derivatives.
enum parameter_name : int {
    C_0,   // projection centre C, rig coordinates
    C_1,
    C_2,
    A_th,  // pointing axis A: polar angle from +z
    A_ph,  //   azimuth from +x towards +y
    H_0,   // horizontal vector H: x = (M.H) / (M.A)
    H_1,
    H_2,
    V_0,   // vertical vector V: y = (M.V) / (M.A)
    V_1,
    V_2,
    O_th,  // optical axis O, the axis of the lens projection and distortion
    O_ph,
    rho_0, // radial distortion of the ratio chi: chi (1 + rho_0 + rho_1 chi^2 + rho_2 chi^4)
    rho_1,
    rho_2,
    L,     // lens linearity: chi = tan(L theta) / L, theta, or sin(L theta) / L
    LAMBDA // the variable in which the optimiser moves L
};
constexpr int parameter_count = 18;

// The six parameters of a board pose continue the numbering: rotation vector, then translation.
enum pose_param_name : int { ROD_0 = 18, ROD_1, ROD_2, TRANS_0, TRANS_1, TRANS_2 };

// Derivative keys: 0..15 camera parameters, 17 the linearity through LAMBDA, 18..23 the pose.
constexpr int derivative_key_count = 24;

// Names of the parameters as calibration files write them; entry i names value i.
inline constexpr std::array<const char *, parameter_count> parameter_names = {
    "C_0", "C_1", "C_2", "A_th", "A_ph", "H_0", "H_1", "H_2", "V_0",
    "V_1", "V_2", "O_th", "O_ph", "rho_0", "rho_1", "rho_2", "L", "LAMBDA"};

// One camera's model. A map need not hold every parameter (LAMBDA only after an optimisation).
using CameraParameters = std::map<parameter_name, double>;
// The models of a rig, indexed by camera number from 0.
using RigParameters = std::vector<CameraParameters>;

// LAMBDA = L^2 for L >= 0 and -L^2 / 2 for L < 0, and back.
double linearity_to_lambda(double linearity);
double lambda_to_linearity(double lambda);
// A copy of the models with LAMBDA set from L in every one.
RigParameters with_lambda_from_linearity(const RigParameters &models);

// Writes the model as seven dictionary lines (C, A, H, V, O, rho, L), each flushed. Values are
// read with at() just after their label: a missing one throws std::out_of_range, and the text
// up to that label stays written.
void print_camera_model(const CameraParameters &model, std::ostream &out);
void print_camera_model(const CameraParameters &model);

} // namespace panocalib
