/*
 * Turns corners seen jointly by camera pairs into one rotation and one position per camera.
 * Observations are grouped by pair and aligned to give weighted pair rotations, which averaging
 * over detours through third cameras then improves and extends to pairs never observed together.
 * Camera rotations are read off that map, and the positions are solved last because their
 * equations need those rotations, the pair weights and the original corners. A weight of 0 means
 * "no rotation known" throughout and cancels a term in the sums.
 */
#include "pipelines/camera_alignment.h"

#include "model/point_set_alignment.h"

#include <Eigen/SVD>

#include <cmath>

namespace panocalib {

Eigen::Index PairObservation::rows() const
{
    // Counting in_b alone suffices, since in_a matches it row for row.
    Eigen::Index n = 0;
    for (const Eigen::MatrixXd &m : in_b)
        n += m.rows();
    return n;
}

PairRotation PairRotations::get(std::uint64_t i, std::uint64_t j) const
{
    const bool swapped = j < i;
    const auto found = map_.find(swapped ? CameraPairKey{j, i} : CameraPairKey{i, j});
    if (found == map_.end())
        return {};
    PairRotation rotation = found->second;
    // The inverse of a rotation is its transpose, so the reversed pair needs no entry of its own;
    // the weight holds for both directions.
    if (swapped)
        rotation.R.transposeInPlace();
    return rotation;
}

void add_pair_observations(const std::vector<std::uint64_t> &cameras, const std::vector<Eigen::MatrixXd> &corners,
                           PairObservations &observations)
{
    for (std::size_t i = 0; i < cameras.size() && i < corners.size(); ++i) {
        for (std::size_t j = i + 1; j < cameras.size() && j < corners.size(); ++j) {
            if (cameras[i] == cameras[j])
                continue;
            const bool ordered = cameras[i] < cameras[j];
            // Keys need the lower camera number first, whatever the order in the frame. Cameras
            // {4, 2} give key (2, 4), with corners[0] going to in_b and corners[1] to in_a. Both
            // lists grow together, so equal positions mean the same frame.
            const std::size_t a = ordered ? i : j, b = ordered ? j : i;
            PairObservation &pair = observations[{cameras[a], cameras[b]}];
            pair.in_b.push_back(corners[b]);
            pair.in_a.push_back(corners[a]);
        }
    }
}

PairRotations direct_pair_rotations(const PairObservations &observations)
{
    PairRotations rotations;
    for (const auto &[key, pair] : observations) {
        // The order in_b, in_a matters: it makes the rotation lead from b's frame into a's. All
        // frames of the pair enter one alignment.
        const PointSetAlignment alignment = align_point_sets({pair.in_b, pair.in_a});
        rotations.set(key.first, key.second, {alignment.rotation, alignment.score});
    }
    return rotations;
}

PairRotations refine_pair_rotations(const PairRotations &rotations, std::size_t camera_count, bool &all_weighted)
{
    all_weighted = true;
    PairRotations refined = rotations;
    for (std::uint64_t i = 0; i < camera_count; ++i) {
        for (std::uint64_t j = i + 1; j < camera_count; ++j) {
            const PairRotation direct = rotations.get(i, j);
            if (direct.w == 0.0)
                all_weighted = false;
            Eigen::Matrix3d S = direct.w * direct.R;
            double weight = direct.w;
            for (std::uint64_t k = 0; k < camera_count; ++k) {
                if (k == i || k == j)
                    continue;
                const PairRotation ik = rotations.get(i, k), kj = rotations.get(k, j);
                // The geometric mean is 0 as soon as one leg is missing, so such a detour adds
                // nothing. With weights 4 for (0, 1) and 9 for (1, 2), an unobserved pair (0, 2)
                // gets weight 6 through camera 1.
                const double w = std::sqrt(ik.w * kj.w);
                S += w * ik.R * kj.R;
                weight += w;
            }
            refined.set(i, j, {rotation_from_cross_covariance(S), weight});
        }
    }
    return refined;
}

bool refine_until_linked(PairRotations &rotations, std::size_t camera_count)
{
    // A pass reports the weights it started with, so a gap it fills is only confirmed by the next
    // pass. The caller's map is replaced even when the result is false.
    for (std::size_t pass = 0; pass < std::max<std::size_t>(camera_count, 1); ++pass) {
        bool all_weighted = false;
        rotations = refine_pair_rotations(rotations, camera_count, all_weighted);
        if (all_weighted)
            return true;
    }
    return false;
}

std::size_t first_unlinked_camera(const std::vector<CameraPairKey> &pairs, std::size_t camera_count)
{
    std::vector<bool> linked(camera_count, false);
    if (camera_count > 0)
        linked[0] = true;
    for (bool grown = true; grown;) {
        grown = false;
        for (const CameraPairKey &p : pairs) {
            // Skips pairs that are both linked or both still unlinked; the latter may join in a
            // later sweep, so pair order does not matter. A growing sweep links at least one new
            // camera, which bounds the loop.
            if (p.first >= camera_count || p.second >= camera_count || linked[p.first] == linked[p.second])
                continue;
            linked[p.first] = linked[p.second] = true;
            grown = true;
        }
    }
    for (std::size_t c = 0; c < camera_count; ++c)
        if (!linked[c])
            return c;
    return camera_count;
}

std::vector<Eigen::Matrix3d> camera_rotations(const PairRotations &rotations, std::size_t camera_count)
{
    std::vector<Eigen::Matrix3d> R(camera_count, Eigen::Matrix3d::Identity());
    for (std::uint64_t c = 1; c < camera_count; ++c) {
        const PairRotation direct = rotations.get(0, c);
        Eigen::Matrix3d S = direct.w * direct.R;
        for (std::uint64_t k = 1; k < camera_count; ++k) {
            if (k == c)
                continue;
            const PairRotation zk = rotations.get(0, k), kc = rotations.get(k, c);
            S += std::sqrt(zk.w * kc.w) * zk.R * kc.R;
        }
        R[c] = rotation_from_cross_covariance(S);
    }
    return R;
}

std::optional<std::vector<Eigen::Vector3d>> camera_positions(const PairObservations &observations,
                                                             const PairRotations &rotations,
                                                             const std::vector<Eigen::Matrix3d> &R)
{
    const std::size_t K = R.size();
    std::vector<Eigen::Vector3d> t(K, Eigen::Vector3d::Zero());
    if (K < 2)
        return t;
    // Normal equations for cameras 1 to K - 1, camera c in row c - 1. Camera 0 is fixed at the
    // origin and has no row; without that, shifting all cameras together would leave the equations
    // unchanged.
    Eigen::MatrixXd M = Eigen::MatrixXd::Zero(Eigen::Index(K - 1), Eigen::Index(K - 1));
    Eigen::MatrixXd rhs = Eigen::MatrixXd::Zero(Eigen::Index(K - 1), 3);
    for (const auto &[key, pair] : observations) {
        const std::uint64_t a = key.first, b = key.second;
        if (b >= K)
            continue;
        const double w = rotations.get(a, b).w;
        if (w == 0.0) // a pair without a rotation adds nothing, whatever its corners
            continue;
        const double n = double(pair.rows());
        Eigen::RowVector3d d = Eigen::RowVector3d::Zero();
        // Corners are rows, so multiplying by the transpose on the right applies R to each. d sums
        // R_b q_b - R_a q_a.
        for (std::size_t f = 0; f < pair.in_b.size() && f < pair.in_a.size(); ++f)
            d += (pair.in_b[f] * R[b].transpose() - pair.in_a[f] * R[a].transpose()).colwise().sum();
        const Eigen::Index ib = Eigen::Index(b) - 1;
        if (a > 0) {
            const Eigen::Index ia = Eigen::Index(a) - 1;
            M(ia, ia) += n * w;
            M(ia, ib) -= n * w;
            M(ib, ia) -= n * w;
            rhs.row(ia) += w * d;
        }
        M(ib, ib) += n * w;
        // With cameras 0 and 1 only, w = 2, n = 54 and d = (-54, 0, 0), M is 108 and this row
        // (108, 0, 0), so camera 1 lands at (1, 0, 0).
        rhs.row(ib) -= w * d;
    }
    if (!M.allFinite() || !rhs.allFinite())
        return std::nullopt;
    // The SVD also copes with a singular M by taking the smallest solution: a camera without
    // weighted pairs has a zero row and stays at the origin.
    const Eigen::MatrixXd T = M.jacobiSvd(Eigen::ComputeThinU | Eigen::ComputeThinV).solve(rhs);
    if (!T.allFinite())
        return std::nullopt;
    for (std::size_t c = 1; c < K; ++c)
        t[c] = T.row(Eigen::Index(c) - 1).transpose();
    return t;
}

} // namespace panocalib
