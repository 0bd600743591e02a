#pragma once

// The search for one rotation per camera that brings the matched fixture features of
// overlapping cameras into coincidence: random hypotheses, each chaining pairwise rotations
// from two drawn quad matches outwards from camera 0, scored by the point pairs they bring
// together, by worker records run on the calculation libraries' pool that share the read-only
// task.

#include "detection/camera_pair.h"
#include "detection/quad_match.h"
#include "model/default_dict.h"
#include "model/random_pair.h"

#include <Eigen/Core>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace panocalib {

using NeighbourMap = DefaultDict<std::uint64_t, std::set<std::uint64_t>>;
using QuadMatchMap = std::map<CameraPair, std::vector<QuadMatch>>;
using PointPairMap = std::map<CameraPair, std::pair<Eigen::MatrixXd, Eigen::MatrixXd>>;
// R_0 .. R_(n-1): R_k carries camera k's sphere points into the frame of camera 0.
using RotationList = std::vector<Eigen::Matrix3d>;

// The shared input of one search, owned by the caller and only read while it runs.
struct RansacTask {
    std::uint64_t camera_count = 0;
    const NeighbourMap *neighbours = nullptr;                // symmetric; a missing camera has none
    const CameraPairs *pairs = nullptr;                      // the pairs the hypotheses are scored on
    const std::vector<Eigen::MatrixXd> *sphere_points = nullptr; // per camera, rows x 3
    double distance_scale = 0.0;                             // typical feature spacing on the sphere
    const QuadMatchMap *quad_matches = nullptr;              // per (lower, higher) camera pair
    const PointPairMap *point_pairs = nullptr;               // per pair of pairs: matched rows
};

// Worker states and the codes a hypothesis can end with.
constexpr std::int32_t ransac_running = -2;
constexpr std::int32_t ransac_unreachable_camera = 2;
constexpr std::int32_t ransac_broken_task = 3; // a missing map entry, empty anchors, a bad row
constexpr std::int32_t ransac_cancelled = 4;   // the step's deadline passed

constexpr std::uint32_t ransac_hypothesis_count = 10000;
constexpr std::size_t ransac_max_workers = 8;

// One worker's record; the worker writes nothing else.
struct RansacWorker {
    PairGenerator engine;
    PairDistribution distribution = pair_distribution();
    const RansacTask *task = nullptr;
    std::uint32_t iterations = 0;
    std::int32_t status = ransac_running;
    RotationList best_rotations;
    double best_inliers = 0.0;
    double best_spread = 0.0;
    // Checked before every hypothesis: a worker still scoring then stops with ransac_cancelled.
    std::chrono::steady_clock::time_point stop_at = std::chrono::steady_clock::time_point::max();
};

struct RansacResult {
    int code = -1; // 0, -1 after "Error detected!", 6 after "t_data alloc failed"
    RotationList rotations;
};

// How the step runs its workers; the defaults are those of production, the rest is for tests.
// The workers are items of one range on the calculation libraries' shared pool: how many threads
// take them changes nothing in the result (each worker has its own seed and share).
struct RansacLaunch {
    std::optional<unsigned> processor_count;       // std::thread::hardware_concurrency() when unset
    std::optional<std::vector<std::uint32_t>> seeds; // per worker; rand() of the calling thread when unset
    std::optional<std::int32_t> threads;             // at most one a worker when unset; 1: the caller alone
    std::chrono::milliseconds deadline{std::chrono::minutes(10)};
};

// Workers for P processors: one for 0 (with a message) and 1, else min(P - 1, 8).
std::size_t ransac_worker_count(unsigned processors);

// The hypotheses of each of w workers: total / w each, the last one also the remainder.
std::vector<std::uint32_t> split_ransac_iterations(std::size_t workers, std::uint32_t total = ransac_hypothesis_count);

// Whether a hypothesis replaces the worker's best: spread below 0.5 and more inliers, or as
// many with a smaller spread.
bool ransac_accepts(const RansacWorker &worker, double inliers, double spread);

// The merged result of finished workers: the best list of the worker with the most inliers,
// then the smallest spread, the lower worker on ties. A worker whose status is not 0, or no
// accepted hypothesis at all, gives "Error detected!" and -1.
RansacResult merge_ransac_workers(const std::vector<RansacWorker> &workers);

// Runs the search and merges the workers' best hypotheses (most inliers, then the smallest
// spread, the lower worker on ties). A failed worker, one stopped at the deadline, or no
// accepted hypothesis at all, gives "Error detected!" and -1.
RansacResult run_rotation_ransac(const RansacTask &task, const RansacLaunch &launch = RansacLaunch());

// The entry of one worker on the pool: ransac_worker_main on worker, then 0.
int ransac_thread_proc(RansacWorker *worker);

// Scores the worker's hypotheses and keeps the best accepted one (spread below 0.5, more
// inliers, or as many with a smaller spread).
void ransac_worker_main(RansacWorker &worker);

// Builds and scores one hypothesis with the worker's generator: 0 with the rotation list, its
// inlier count and spread; 2 when a camera cannot be reached from camera 0; 3 when the task
// breaks its invariants. The outputs are set only on 0.
std::int32_t score_rotation_hypothesis(RotationList &rotations, double &inliers, double &spread,
                                       std::uint64_t camera_count, const NeighbourMap &neighbours,
                                       const CameraPairs &pairs, const std::vector<Eigen::MatrixXd> &sphere_points,
                                       double distance_scale, const QuadMatchMap &quad_matches,
                                       const PointPairMap &point_pairs, RansacWorker &worker);

} // namespace panocalib
