#pragma once

// The rig's camera placement from boards that cameras saw at the same time: the rotation of
// every observed camera pair from the board corners in both cameras' frames, refined through
// third cameras, each camera's rotation relative to camera 0 and the camera positions by linear
// least squares.

#include <Eigen/Core>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace panocalib {

using CameraPairKey = std::pair<std::uint64_t, std::uint64_t>; // a < b

// The corners of the boards a pair saw together: in camera b's frame (in_b) and, row for row,
// in camera a's frame (in_a), one matrix per frame.
struct PairObservation {
    std::vector<Eigen::MatrixXd> in_b;
    std::vector<Eigen::MatrixXd> in_a;
    Eigen::Index rows() const;
};
using PairObservations = std::map<CameraPairKey, PairObservation>;

// R turns directions of camera b's frame into camera a's frame; w weighs it.
struct PairRotation {
    Eigen::Matrix3d R = Eigen::Matrix3d::Identity();
    double w = 0.0;
};

// Pair rotations keyed (a, b) with a < b. A missing pair reads as the identity with weight 0; a
// pair asked for in the other order gives the transpose.
class PairRotations
{
public:
    void set(std::uint64_t a, std::uint64_t b, const PairRotation &rotation) { map_[{a, b}] = rotation; }
    PairRotation get(std::uint64_t i, std::uint64_t j) const;
    const std::map<CameraPairKey, PairRotation> &entries() const { return map_; }

private:
    std::map<CameraPairKey, PairRotation> map_;
};

// Adds the board corners of one frame (per camera of the frame: its index and the corners in its
// own frame) to every pair of cameras in it.
void add_pair_observations(const std::vector<std::uint64_t> &cameras, const std::vector<Eigen::MatrixXd> &corners,
                           PairObservations &observations);

// The aligning rotation and its weight of every observed pair.
PairRotations direct_pair_rotations(const PairObservations &observations);

// One averaging pass over every pair i < j of a rig of camera_count cameras, on the map as it was
// at the start of the pass. all_weighted tells whether every pair started with a weight.
PairRotations refine_pair_rotations(const PairRotations &rotations, std::size_t camera_count, bool &all_weighted);

// Passes until one starts with every pair weighted, at most camera_count of them. false when the
// passes run out (some camera is not linked to the others).
bool refine_until_linked(PairRotations &rotations, std::size_t camera_count);

// The first camera that no chain of observed pairs links to camera 0, or camera_count when all
// are linked.
std::size_t first_unlinked_camera(const std::vector<CameraPairKey> &pairs, std::size_t camera_count);

// Each camera's rotation into camera 0's frame (camera 0 the identity).
std::vector<Eigen::Matrix3d> camera_rotations(const PairRotations &rotations, std::size_t camera_count);

// Each camera's position in camera 0's frame (camera 0 at the origin): the least-squares solution
// of R_b q_b + t_b = R_a q_a + t_a over every observed corner, weighted by the pairs' weights.
// None when corners or rotations that carry weight are not finite.
std::optional<std::vector<Eigen::Vector3d>> camera_positions(const PairObservations &observations,
                                                             const PairRotations &rotations,
                                                             const std::vector<Eigen::Matrix3d> &camera_rotations);

} // namespace panocalib
