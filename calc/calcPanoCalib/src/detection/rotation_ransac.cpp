/*
 * Estimates one rotation per camera by trying many random hypotheses on parallel workers and
 * keeping the best. A hypothesis starts at camera 0 and places the other cameras one by one
 * through quad matches with cameras already placed; it is then scored by its inlier count and by
 * how far it moves the sphere points. Each worker has its own generator and its own best result,
 * and the task is shared read-only, so the workers need no locks. Seeds, iteration counts and the
 * stop time must be set before the workers run, and the merge reads them only after they have
 * finished.
 */
#include "detection/rotation_ransac.h"

#include "model/point_set_alignment.h"

#include "tb_parallel.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <new>
#include <numeric>
#include <thread>

namespace panocalib {

namespace {

constexpr int max_pair_redraws = 1001;
// Limits a mean squared movement in units of the distance scale, so the root mean square movement
// must stay below about 0.71 of that scale.
constexpr double max_accepted_spread = 0.5;

using CameraSet = std::set<std::uint64_t>;

// One draw over 0 .. 2^31 - 1 from the worker's generator.
std::uint64_t draw(RansacWorker &worker)
{
    return static_cast<std::uint64_t>(worker.distribution(worker.engine));
}

// The element at position draw mod |set| in ascending order.
std::uint64_t choose(const std::vector<std::uint64_t> &set, RansacWorker &worker)
{
    // The set must not be empty, since the remainder would divide by zero; the callers test for
    // that before choosing.
    return set[std::size_t(draw(worker) % set.size())];
}

std::vector<std::uint64_t> difference(const CameraSet &from, const CameraSet &without)
{
    std::vector<std::uint64_t> result;
    // The set iterates in ascending order and the result keeps it, so the same draws pick the same
    // cameras in each run.
    for (const std::uint64_t c : from)
        if (!without.count(c))
            result.push_back(c);
    return result;
}

bool rows_valid(const std::array<std::int32_t, 4> &rows, const Eigen::MatrixXd &points)
{
    for (const std::int32_t r : rows)
        if (r < 0 || r >= points.rows())
            return false;
    return points.cols() == 3;
}

// The pair of match indices of a placement, redrawn while the two matches share a quad, at
// most max_pair_redraws times; the last redraw is taken untested and makes the hypothesis
// degenerate.
std::optional<std::pair<std::uint64_t, std::uint64_t>> draw_match_pair(const std::vector<QuadMatch> &matches,
                                                                        RansacWorker &worker, bool &degenerate)
{
    std::vector<std::uint64_t> indices(matches.size());
    std::iota(indices.begin(), indices.end(), std::uint64_t(0));
    auto pair = draw_random_pair(worker.engine, worker.distribution, indices);
    if (!pair)
        return std::nullopt;
    const auto share_a_quad = [&](const std::pair<std::uint64_t, std::uint64_t> &p) {
        const QuadMatch &a = matches[p.first], &b = matches[p.second];
        // One common quad on either side is enough for a redraw, because the two matches would
        // then not give two separate cells in both cameras.
        return a.lower_rows == b.lower_rows || a.higher_rows == b.higher_rows;
    };
    for (int redraws = 0; share_a_quad(*pair);) {
        pair = draw_random_pair(worker.engine, worker.distribution, indices);
        // This bound ends the loop when every pair shares a quad, for example when all matches
        // have the same lower quad.
        if (++redraws == max_pair_redraws) {
            degenerate = true;
            break;
        }
    }
    return pair;
}

// The rotation R with p ~ R q over the corners of the two matches (p of the lower camera, q of
// the higher), about the sphere centre; nothing for a row outside its camera's points.
std::optional<Eigen::Matrix3d> pair_rotation(const QuadMatch &a, const QuadMatch &b, const Eigen::MatrixXd &lower,
                                             const Eigen::MatrixXd &higher)
{
    Eigen::Matrix3d H = Eigen::Matrix3d::Zero();
    for (const QuadMatch *match : {&a, &b}) {
        if (!rows_valid(match->lower_rows, lower) || !rows_valid(match->higher_rows, higher))
            return std::nullopt;
        // Each of the eight corner pairs adds the outer product of its two directions. No centroid
        // is subtracted, as only a rotation is sought.
        for (std::size_t c = 0; c < 4; ++c)
            H += lower.row(match->lower_rows[c]).transpose() * higher.row(match->higher_rows[c]);
    }
    return rotation_from_cross_covariance(H);
}

// The rows of the pairs' matched points that the rotations bring within a quarter of the
// distance scale of each other; nothing when a pair has no valid point-pair entry.
std::optional<double> count_inliers(const RotationList &R, const CameraPairs &pairs, const PointPairMap &point_pairs,
                                    double distance_scale)
{
    // The bound is squared to fit the squared norms below: a scale of 0.04 gives 0.0001, a
    // distance of 0.01.
    const double bound = 0.0625 * distance_scale * distance_scale;
    double inliers = 0.0;
    // All pairs are counted, including those that played no part in placing the cameras, so errors
    // that add up along the chain of placements cost inliers.
    for (const CameraPair &pair : pairs) {
        const auto entry = point_pairs.find(pair);
        if (entry == point_pairs.end() || pair.first >= R.size() || pair.second >= R.size())
            return std::nullopt;
        const Eigen::MatrixXd &P = entry->second.first, &Q = entry->second.second;
        if (P.rows() != Q.rows() || P.cols() != 3 || Q.cols() != 3)
            return std::nullopt;
        // Points are rows, so multiplying by the transpose applies the rotation. Both sides end up
        // in the frame of camera 0, where matched points should coincide.
        const Eigen::VectorXd d =
            (P * R[pair.first].transpose() - Q * R[pair.second].transpose()).rowwise().squaredNorm();
        inliers += double((d.array() < bound).count());
    }
    return inliers;
}

// The mean squared distance, in units of the distance scale, by which the rotations move the
// sphere points.
std::optional<double> rotation_spread(const RotationList &R, const std::vector<Eigen::MatrixXd> &sphere_points,
                                      double distance_scale)
{
    const double scale2 = distance_scale * distance_scale;
    double sum = 0.0;
    Eigen::Index rows = 0;
    for (std::size_t k = 0; k < sphere_points.size() && k < R.size(); ++k) {
        const Eigen::MatrixXd &X = sphere_points[k];
        if (X.cols() != 3)
            return std::nullopt;
        // Identity rotations add nothing; a point moved by half the distance scale adds 0.25.
        sum += ((X * R[k].transpose() - X).rowwise().squaredNorm() / scale2).sum();
        rows += X.rows();
    }
    // Without any rows the sum is 0 and the divisor 1, so the spread is 0 and not NaN.
    return sum / double(rows == 0 ? 1 : rows);
}

void seed_workers(std::vector<RansacWorker> &workers, const RansacLaunch &launch)
{
    for (std::size_t k = 0; k < workers.size(); ++k) {
        // Workers beyond the end of the given seeds fall back to std::rand, called here on one
        // thread in worker order.
        const bool given = launch.seeds && k < launch.seeds->size();
        const std::uint64_t value = given ? (*launch.seeds)[k] : static_cast<std::uint64_t>(std::rand());
        // Reduces the seed to 1 .. 2147483646: both 0 and 2147483647 become 1.
        const std::uint64_t s = value % 2147483647u;
        workers[k].engine.seed(static_cast<PairGenerator::result_type>(s == 0 ? 1 : s));
    }
}

// Runs the workers as one range of the shared pool, a worker an item (the calling thread takes
// its share), each stopping once the deadline has passed; reports a stop.
void run_workers(std::vector<RansacWorker> &workers, const RansacLaunch &launch)
{
    // One stop time is taken before the launch, so a worker that starts late in the pool gets no
    // extra time.
    const auto stop_at = std::chrono::steady_clock::now() + launch.deadline;
    for (RansacWorker &worker : workers)
        worker.stop_at = stop_at;
    const auto count = static_cast<std::int32_t>(workers.size());
    tb_parallel::ParallelFor(
        count, 1,
        [&workers](std::int32_t begin, std::int32_t end) {
            // Each item touches only its own worker, whatever range the pool hands out.
            for (std::int32_t k = begin; k < end; ++k)
                ransac_thread_proc(&workers[std::size_t(k)]);
        },
        launch.threads ? *launch.threads : count);
    const auto stopped = [](const RansacWorker &worker) { return worker.status == ransac_cancelled; };
    if (std::any_of(workers.begin(), workers.end(), stopped))
        std::cout << "The RANSAC workers did not finish within "
                  << std::chrono::duration<double>(launch.deadline).count() << " s; they were stopped" << std::endl;
}

RansacResult failed_step()
{
    std::cout << "Error detected!" << std::endl;
    return RansacResult{-1, {}};
}

} // namespace

std::size_t ransac_worker_count(unsigned processors)
{
    if (processors == 0) {
        std::cout << "OS reported 0 for number of concurrent tasks!" << std::endl;
        return 1;
    }
    if (processors == 1)
        return 1;
    // Leaves one processor free: 8 processors give 7 workers, unless ransac_max_workers is lower.
    return std::min<std::size_t>(processors - 1, ransac_max_workers);
}

std::vector<std::uint32_t> split_ransac_iterations(std::size_t workers, std::uint32_t total)
{
    if (workers == 0)
        return {};
    std::vector<std::uint32_t> split(workers, std::uint32_t(total / workers));
    // The last worker takes the remainder, so the parts add up to the total: 1000 over 3 workers
    // is 333, 333, 334.
    split.back() += std::uint32_t(total % workers);
    return split;
}

// Grows a tree of placed cameras from camera 0, each step drawing a camera to add, a placed
// neighbour as its anchor and two quad matches between them. The order of these draws determines
// the result for a given seed. The three outputs are written only on success; any other return
// code leaves them as they were.
std::int32_t score_rotation_hypothesis(RotationList &rotations, double &inliers, double &spread,
                                       std::uint64_t camera_count, const NeighbourMap &neighbours,
                                       const CameraPairs &pairs, const std::vector<Eigen::MatrixXd> &sphere_points,
                                       double distance_scale, const QuadMatchMap &quad_matches,
                                       const PointPairMap &point_pairs, RansacWorker &worker)
{
    if (camera_count == 0)
        return ransac_broken_task;
    CameraSet placed{0}, unplaced;
    for (std::uint64_t k = 1; k < camera_count; ++k)
        unplaced.insert(unplaced.end(), k);
    RotationList R(camera_count, Eigen::Matrix3d::Zero());
    R[0].setIdentity();
    bool degenerate = false;

    while (!unplaced.empty()) {
        CameraSet candidates;
        for (const std::uint64_t p : placed) {
            const CameraSet &around = neighbours.get(p);
            candidates.insert(around.begin(), around.end());
        }
        // These are the unplaced cameras next to a placed one. If there are none while cameras
        // remain, the neighbour graph is not connected.
        const std::vector<std::uint64_t> frontier = difference(candidates, placed);
        if (frontier.empty())
            return ransac_unreachable_camera;
        const std::uint64_t added = choose(frontier, worker);
        // Taking away the unplaced cameras leaves the placed neighbours. It would also leave an
        // index beyond the camera count, which is why the anchor is range-checked after it is
        // chosen. The list is empty when the neighbour relation does not hold in both directions.
        const std::vector<std::uint64_t> anchors = difference(neighbours.get(added), unplaced);
        if (added >= camera_count || anchors.empty())
            return ransac_broken_task;
        const std::uint64_t anchor = choose(anchors, worker);
        if (anchor >= camera_count)
            return ransac_broken_task;

        // Matches are stored under the pair with the lower camera first, whichever of the two is
        // being added.
        const std::uint64_t lower = std::min(added, anchor), higher = std::max(added, anchor);
        const auto entry = quad_matches.find({lower, higher});
        if (entry == quad_matches.end() || higher >= sphere_points.size())
            return ransac_broken_task;
        const std::vector<QuadMatch> &matches = entry->second;
        const auto chosen = draw_match_pair(matches, worker, degenerate);
        if (!chosen)
            return ransac_broken_task;
        std::optional<Eigen::Matrix3d> turn =
            pair_rotation(matches[chosen->first], matches[chosen->second], sphere_points[lower], sphere_points[higher]);
        if (!turn)
            return ransac_broken_task;
        // The rotation takes the higher camera's directions to the lower's. When the lower camera
        // is the one being added, the opposite direction is needed, and the transpose of a
        // rotation is its inverse.
        if (added == lower)
            turn->transposeInPlace();
        // Chaining through the anchor expresses the new camera in the frame of camera 0, so the
        // anchor must already be placed.
        R[added] = R[anchor] * *turn;
        unplaced.erase(added);
        placed.insert(added);
    }

    // A degenerate hypothesis keeps its rotations and its spread but counts no inliers.
    double count = 0.0;
    if (!degenerate) {
        const std::optional<double> counted = count_inliers(R, pairs, point_pairs, distance_scale);
        if (!counted)
            return ransac_broken_task;
        count = *counted;
    }
    const std::optional<double> moved = rotation_spread(R, sphere_points, distance_scale);
    if (!moved)
        return ransac_broken_task;
    rotations = std::move(R);
    inliers = count;
    spread = *moved;
    return 0;
}

void ransac_worker_main(RansacWorker &worker)
{
    const RansacTask *task = worker.task;
    if (!task)
        return;
    // Having no work counts as success and is settled before the task's pointers are checked. This
    // happens when there are more workers than iterations.
    if (worker.iterations == 0) {
        worker.status = 0;
        return;
    }
    if (!task->neighbours || !task->pairs || !task->sphere_points || !task->quad_matches || !task->point_pairs) {
        worker.status = ransac_broken_task;
        return;
    }
    RotationList rotations;
    for (std::uint32_t i = 0; i < worker.iterations; ++i) {
        // The clock is read only between hypotheses, so one that has begun is finished first.
        if (std::chrono::steady_clock::now() >= worker.stop_at) {
            worker.status = ransac_cancelled;
            return;
        }
        double inliers = 0.0, spread = 0.0;
        const std::int32_t code = score_rotation_hypothesis(
            rotations, inliers, spread, task->camera_count, *task->neighbours, *task->pairs, *task->sphere_points,
            task->distance_scale, *task->quad_matches, *task->point_pairs, worker);
        if (code != 0) {
            worker.status = code;
            return;
        }
        if (ransac_accepts(worker, inliers, spread)) {
            // Copied rather than moved or swapped, as the next round writes to the local list
            // again.
            worker.best_rotations = rotations;
            worker.best_inliers = inliers;
            worker.best_spread = spread;
        }
    }
    worker.status = 0;
}

int ransac_thread_proc(RansacWorker *worker)
{
    if (!worker)
        return 0;
    // Keeps standard exceptions from leaving the worker and entering the pool; the failure travels
    // through the status, as the return value is always 0.
    try {
        ransac_worker_main(*worker);
    } catch (const std::exception &) { // an allocation failure inside the worker
        worker->status = ransac_broken_task;
    }
    return 0;
}

RansacResult run_rotation_ransac(const RansacTask &task, const RansacLaunch &launch)
{
    const std::size_t count =
        ransac_worker_count(launch.processor_count ? *launch.processor_count : std::thread::hardware_concurrency());
    std::vector<RansacWorker> workers;
    try {
        workers.resize(count);
    } catch (const std::bad_alloc &) {
        std::cout << "t_data alloc failed" << std::endl;
        return RansacResult{6, {}};
    }
    seed_workers(workers, launch);
    const std::vector<std::uint32_t> iterations = split_ransac_iterations(count);
    for (std::size_t k = 0; k < count; ++k) {
        // The workers point to the caller's task, which must stay alive and unchanged until
        // run_workers returns.
        workers[k].task = &task;
        workers[k].iterations = iterations[k];
    }

    run_workers(workers, launch);
    return merge_ransac_workers(workers);
}

bool ransac_accepts(const RansacWorker &worker, double inliers, double spread)
{
    // More inliers win and a smaller spread breaks ties. The limit is strict and applies first, so
    // a spread of 0.5 is refused whatever the inlier count, and NaN is refused too.
    return spread < max_accepted_spread &&
           (inliers > worker.best_inliers || (inliers == worker.best_inliers && worker.best_spread > spread));
}

RansacResult merge_ransac_workers(const std::vector<RansacWorker> &workers)
{
    double best0 = 0.0, best1 = 0.0;
    const RansacWorker *best = nullptr;
    for (const RansacWorker &worker : workers) {
        // A single failed or stopped worker fails the whole run, even if others found good
        // rotations.
        if (worker.status != 0)
            return failed_step();
        // Starting from 0 and 0, a worker without inliers would need a spread below 0, which a
        // mean of squares never is, so it cannot be chosen. Workers equal in both values leave the
        // first one in place.
        if (worker.best_inliers > best0 || (worker.best_inliers == best0 && best1 > worker.best_spread)) {
            best = &worker;
            best0 = worker.best_inliers;
            best1 = worker.best_spread;
        }
    }
    // No accepted hypothesis leaves no rotation to use.
    if (!best || best->best_rotations.empty())
        return failed_step();
    return RansacResult{0, best->best_rotations};
}

} // namespace panocalib
