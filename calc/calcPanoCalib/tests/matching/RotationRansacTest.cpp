// The rotation search: on the fixture as the four-camera rig sees it, with known small camera
// rotations and as many wrong quad matches as right ones, and on hand-made tasks for its rules.

#include "RansacScene.h"

#include "detection/rotation_ransac.h"
#include "model/rotations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace matchtest {
namespace {

using namespace panocalib;

double degrees_between(const Eigen::Matrix3d &a, const Eigen::Matrix3d &b)
{
    // The trace of a rotation is 1 + 2 cos(angle), so equal matrices give (3 - 1) / 2 = 1 and an
    // angle of 0. Rounding can push the value slightly past 1, where acos would return NaN, hence
    // the clamp below.
    const double c = ((a.transpose() * b).trace() - 1.0) / 2.0;
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / M_PI;
}

std::string console_of(const std::function<void()> &body)
{
    // gtest allows one stdout capture at a time, so body must not call console_of itself.
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

// One hypothesis of a task, scored with a worker seeded by seed.
struct Hypothesis {
    // The starting values of -1 are not results of a successful scoring, so a field left unset
    // shows up in the checks.
    std::int32_t code = -1;
    RotationList rotations;
    double inliers = -1.0;
    double spread = -1.0;
};

Hypothesis score_once(const RansacTask &t, std::uint32_t seed = 1)
{
    // A new worker for each call means that the outcome depends on the task and the seed alone.
    RansacWorker worker;
    worker.engine.seed(seed);
    Hypothesis h;
    h.code = score_rotation_hypothesis(h.rotations, h.inliers, h.spread, t.camera_count, *t.neighbours, *t.pairs,
                                       *t.sphere_points, t.distance_scale, *t.quad_matches, *t.point_pairs, worker);
    return h;
}

RansacLaunch fixed_launch(unsigned processors)
{
    RansacLaunch launch;
    launch.processor_count = processors;
    // Eight seeds cover the largest number of workers. The argument counts processors, not
    // workers: 4 processors give three workers.
    launch.seeds = std::vector<std::uint32_t>{12345, 678, 91011, 1213, 1415, 1617, 1819, 2021};
    return launch;
}

TEST(RotationRansac, FindsEveryCameraRotationDespiteHalfTheMatchesWrong)
{
    const RansacScene &scene = four_camera_scene();
    ASSERT_GT(scene.distance_scale, 60.0);
    // Half of these matches are wrong by construction, so ten leave about five right ones to draw
    // from.
    for (const CameraPair &pair : scene.pairs)
        ASSERT_GE(scene.quad_matches.at(pair).size(), 10u) << pair.first << pair.second;

    RansacResult result;
    const std::string console = console_of([&] { result = run_rotation_ransac(scene.task(), fixed_launch(4)); });
    EXPECT_EQ(console, "");
    ASSERT_EQ(result.code, 0);
    ASSERT_EQ(result.rotations.size(), 4u);
    // Camera 0 is the reference and is compared exactly. The others are estimated and get a
    // tolerance of 0.05 degrees, small against true turns of 1 to 2 degrees.
    EXPECT_EQ(result.rotations[0], Eigen::Matrix3d::Identity());
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_LT(degrees_between(result.rotations[k], scene.truth[k]), 0.05) << k;
}

TEST(RotationRansac, OneThreeAndEightWorkersAgreeAndFixedSeedsRepeat)
{
    const RansacScene &scene = four_camera_scene();
    std::vector<RotationList> results;
    // One processor is left out of the count, so these give 1, 3 and 8 workers.
    for (const unsigned processors : {2u, 4u, 9u}) {
        const RansacResult r = run_rotation_ransac(scene.task(), fixed_launch(processors));
        ASSERT_EQ(r.code, 0) << processors;
        results.push_back(r.rotations);
    }
    // Other worker counts mean other random draws, so the results are compared within rounding.
    // The repeat with the same seeds below must be equal to the bit.
    for (std::size_t i = 1; i < results.size(); ++i)
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_LT((results[i][k] - results[0][k]).norm(), 1e-9) << i << " " << k;
    EXPECT_EQ(run_rotation_ransac(scene.task(), fixed_launch(4)).rotations, run_rotation_ransac(scene.task(), fixed_launch(4)).rotations);

    // Seeds from rand(), which the search never seeds: the same state gives the same result.
    RansacLaunch from_rand;
    from_rand.processor_count = 3;
    std::srand(99);
    const RotationList first = run_rotation_ransac(scene.task(), from_rand).rotations;
    // The first run has used up values of rand(), so its state is set back before the second.
    std::srand(99);
    EXPECT_EQ(run_rotation_ransac(scene.task(), from_rand).rotations, first);
    EXPECT_EQ(first.size(), 4u);
}

TEST(RotationRansacWorkers, CountsFromProcessorsAndTheIterationSplit)
{
    std::string console;
    // A count of 0 is reported on the console and still yields one worker. A failure of the inner
    // check would print into the captured text and fail the outer check too.
    EXPECT_EQ((console = console_of([] { EXPECT_EQ(ransac_worker_count(0), 1u); })),
              "OS reported 0 for number of concurrent tasks!\n");
    // The rule is processors minus one, at least 1 and at most 8: 3 gives 2, 9 gives 8, and 16 is
    // cut to 8.
    for (const auto &[processors, workers] :
         std::vector<std::pair<unsigned, std::size_t>>{{1, 1}, {2, 1}, {3, 2}, {9, 8}, {16, 8}}) {
        // The init captures are needed because a C++17 lambda cannot capture structured bindings
        // by name.
        EXPECT_EQ(console_of([&, p = processors, w = workers] { EXPECT_EQ(ransac_worker_count(p), w) << p; }), "");
    }
    // The last worker takes the remainder: 10000 / 3 is 3333, which leaves 3334, and six times
    // 1428 is 8568, which leaves 1432.
    EXPECT_EQ(split_ransac_iterations(3), (std::vector<std::uint32_t>{3333, 3333, 3334}));
    EXPECT_EQ(split_ransac_iterations(7), (std::vector<std::uint32_t>{1428, 1428, 1428, 1428, 1428, 1428, 1432}));
    for (std::size_t w = 1; w <= 8; ++w) {
        const std::vector<std::uint32_t> split = split_ransac_iterations(w);
        EXPECT_EQ(std::accumulate(split.begin(), split.end(), 0u), 10000u) << w;
    }
}

// A task of one camera scored on one pair of its own points.
struct OneCamera {
    NeighbourMap neighbours;
    // The pair joins camera 0 with itself, which gives something to score without a second camera
    // to rotate.
    CameraPairs pairs{{0, 0}};
    std::vector<Eigen::MatrixXd> points{Eigen::MatrixXd::Identity(3, 3)};
    QuadMatchMap quad_matches;
    PointPairMap point_pairs{{{0, 0}, {Eigen::MatrixXd::Identity(3, 3), Eigen::MatrixXd::Identity(3, 3)}}};
    // The task holds pointers to this object's members, so the object must outlive it, and later
    // changes to the members show through it.
    RansacTask task() const { return RansacTask{1, &neighbours, &pairs, &points, 1.0, &quad_matches, &point_pairs}; }
};

TEST(RotationRansac, OneCameraKeepsTheIdentityWhenItHasInliers)
{
    OneCamera one;
    const Hypothesis h = score_once(one.task());
    EXPECT_EQ(h.code, 0);
    EXPECT_EQ(h.rotations, RotationList{Eigen::Matrix3d::Identity()});
    // Both point matrices are the same identity, so under the identity rotation all three pairs
    // coincide and the spread is 0.
    EXPECT_EQ(h.inliers, 3.0);
    EXPECT_EQ(h.spread, 0.0);
    const RansacResult r = run_rotation_ransac(one.task(), fixed_launch(2));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.rotations, RotationList{Eigen::Matrix3d::Identity()});

    // Without a pair to score on no hypothesis has an inlier, so none is accepted.
    one.pairs.clear();
    RansacResult none;
    EXPECT_EQ(console_of([&] { none = run_rotation_ransac(one.task(), fixed_launch(3)); }), "Error detected!\n");
    EXPECT_EQ(none.code, -1);
    EXPECT_TRUE(none.rotations.empty());
}

TEST(RotationRansac, BrokenNeighbourRelationsEndTheStep)
{
    const RansacScene &full = four_camera_scene();
    // Scoring a single hypothesis gives the specific code, while a whole run turns it into -1 and
    // one console line. Each broken scene is checked on both levels.
    const auto score = [](const RansacScene &s) { return score_once(s.task(), 7).code; };
    const auto run = [](const RansacScene &s) {
        RansacResult r;
        const std::string console = console_of([&] { r = run_rotation_ransac(s.task(), fixed_launch(3)); });
        EXPECT_EQ(console, "Error detected!\n");
        return r.code;
    };

    // Camera 3 without neighbours cannot be reached.
    RansacScene unreachable = full;
    unreachable.neighbours = NeighbourMap();
    // The chain 0, 1, 2 is linked both ways, but no list names camera 3.
    unreachable.neighbours[0] = {1};
    unreachable.neighbours[1] = {0, 2};
    unreachable.neighbours[2] = {1};
    EXPECT_EQ(score(unreachable), ransac_unreachable_camera);
    EXPECT_FALSE(unreachable.neighbours.contains(3)); // looked up without inserting
    EXPECT_EQ(run(unreachable), -1);

    // A relation that is not symmetric leaves a camera without anchors.
    RansacScene one_sided = full;
    one_sided.neighbours = NeighbourMap();
    // Following the lists from camera 0 reaches all the others, yet camera 1's own list names 2
    // and not 0, the camera it was reached from.
    one_sided.neighbours[0] = {1, 3};
    one_sided.neighbours[1] = {2};
    one_sided.neighbours[2] = {3};
    EXPECT_EQ(score(one_sided), ransac_broken_task);
    EXPECT_EQ(run(one_sided), -1);

    // Neighbours without quad matches, a pair without point pairs, a row outside the points.
    RansacScene no_matches = full;
    no_matches.quad_matches.erase({1, 2});
    RansacScene no_points = full;
    no_points.point_pairs.erase({2, 3});
    RansacScene bad_row = full;
    // All matches of the pair are changed, so whichever one is drawn contains the bad row. The
    // value 2^30 fits the index type but is far beyond the number of points.
    for (QuadMatch &m : bad_row.quad_matches[{0, 1}])
        m.higher_rows[2] = 1 << 30;
    for (const RansacScene *broken : {&no_matches, &no_points, &bad_row}) {
        EXPECT_EQ(score(*broken), ransac_broken_task);
        EXPECT_EQ(run(*broken), -1);
    }
}

TEST(RotationRansac, MatchesThatShareAQuadMakeTheHypothesisDegenerate)
{
    // Two cameras whose only two matches share the lower quad: the redraws run out, and the
    // hypothesis scores no inliers although its points would all count (so no hypothesis of
    // such a task is ever accepted).
    RansacScene s;
    s.camera_count = 2;
    Eigen::MatrixXd points(8, 3);
    points << 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, -1, 1, 0;
    s.sphere_points = {points, points};
    s.pairs = {{0, 1}};
    // Both matches use lower rows 0 to 3 but different higher rows, so no draw of two matches
    // gives two distinct lower quads.
    s.quad_matches[{0, 1}] = {QuadMatch{{0, 1, 2, 3}, {0, 1, 2, 3}}, QuadMatch{{0, 1, 2, 3}, {4, 5, 6, 7}}};
    s.point_pairs[{0, 1}] = {points, points};
    s.neighbours[0] = {1};
    s.neighbours[1] = {0};
    s.distance_scale = 1.0;
    const Hypothesis degenerate = score_once(s.task());
    // A degenerate draw is not a broken task: the code stays 0, rotations are still returned for
    // both cameras, and the zero inliers keep the hypothesis from being accepted.
    EXPECT_EQ(degenerate.code, 0);
    EXPECT_EQ(degenerate.inliers, 0.0);
    EXPECT_EQ(degenerate.rotations.size(), 2u);

    // With distinct quads the same points are all inliers.
    s.quad_matches[{0, 1}][1] = QuadMatch{{4, 5, 6, 7}, {4, 5, 6, 7}};
    const Hypothesis distinct = score_once(s.task());
    EXPECT_EQ(distinct.code, 0);
    // Both cameras hold the same eight points, so the identity maps all eight pairs onto each
    // other.
    EXPECT_EQ(distinct.inliers, 8.0);
    EXPECT_LT((distinct.rotations[1] - Eigen::Matrix3d::Identity()).norm(), 1e-12);
}

TEST(RotationRansacRules, AcceptanceAtTheSpreadBoundAndTheTies)
{
    RansacWorker worker;
    EXPECT_FALSE(ransac_accepts(worker, 0.0, 0.1)); // no inliers
    EXPECT_FALSE(ransac_accepts(worker, 5.0, 0.5)); // spread exactly 0.5
    // The largest double below 0.5 passes while 0.5 itself does not, so the spread bound is
    // strict.
    EXPECT_TRUE(ransac_accepts(worker, 5.0, std::nextafter(0.5, 0.0)));
    worker.best_inliers = 5.0;
    worker.best_spread = 0.2;
    // The inlier count comes first: 6 beats 5 although the spread of 0.4 is worse than 0.2. The
    // spread decides between equal counts.
    EXPECT_TRUE(ransac_accepts(worker, 6.0, 0.4));
    EXPECT_TRUE(ransac_accepts(worker, 5.0, 0.1));  // as many, smaller spread
    EXPECT_FALSE(ransac_accepts(worker, 5.0, 0.2)); // equal: the first stays
    EXPECT_FALSE(ransac_accepts(worker, 4.0, 0.0));
}

// The mark scales the stored matrix so that a merged result can be traced to its worker through
// element (0, 0). With 0 inliers the rotations stay empty, as for a worker that accepted nothing.
RansacWorker finished_worker(double inliers, double spread, double mark)
{
    RansacWorker w;
    w.status = 0;
    w.best_inliers = inliers;
    w.best_spread = spread;
    if (inliers > 0.0)
        w.best_rotations = {Eigen::Matrix3d::Identity() * mark};
    return w;
}

TEST(RotationRansacRules, TheMergeTakesMostInliersThenSmallestSpreadThenTheLowerWorker)
{
    // The value -1 stands for a failed merge and cannot be mistaken for a mark, since the marks
    // used here are 0 or more.
    const auto merged_mark = [](const std::vector<RansacWorker> &workers) {
        const RansacResult r = merge_ransac_workers(workers);
        return r.code == 0 ? r.rotations.at(0)(0, 0) : -1.0;
    };
    // Workers 2 and 3 tie at 4 inliers, and the spread of 0.1 against 0.4 picks mark 3. In the
    // next line both numbers tie and the earlier worker stays.
    EXPECT_EQ(merged_mark({finished_worker(3, 0.3, 1), finished_worker(4, 0.4, 2), finished_worker(4, 0.1, 3)}), 3.0);
    EXPECT_EQ(merged_mark({finished_worker(4, 0.2, 1), finished_worker(4, 0.2, 2)}), 1.0);
    EXPECT_EQ(merged_mark({finished_worker(0, 0, 0), finished_worker(2, 0.2, 2), finished_worker(0, 0, 0)}), 2.0);

    std::vector<RansacWorker> failed{finished_worker(4, 0.2, 1), finished_worker(9, 0.1, 2)};
    // A single worker that has not finished fails the whole merge, even though the first one holds
    // a usable result.
    failed[1].status = ransac_running; // never started
    EXPECT_EQ(console_of([&] { EXPECT_EQ(merged_mark(failed), -1.0); }), "Error detected!\n");
    EXPECT_EQ(console_of([&] { EXPECT_EQ(merged_mark({finished_worker(0, 0, 0), finished_worker(0, 0, 0)}), -1.0); }),
              "Error detected!\n");
}

TEST(RotationRansacWorkers, TheWorkerLoopKeepsItsStatusRules)
{
    OneCamera one;
    const RansacTask task = one.task();
    RansacWorker no_task;
    // Without a task the loop returns before touching the status, so the worker still reads as
    // running and a merge would fail on it.
    no_task.iterations = 5;
    ransac_worker_main(no_task);
    EXPECT_EQ(no_task.status, ransac_running);
    // With a task but no iterations set, the worker finishes normally with status 0 and no
    // rotations.
    RansacWorker idle;
    idle.task = &task;
    ransac_worker_main(idle);
    EXPECT_EQ(idle.status, 0);
    EXPECT_TRUE(idle.best_rotations.empty());
    RansacWorker busy;
    busy.task = &task;
    busy.iterations = 3;
    // The thread entry takes the worker by pointer and leaves its results there. Its own return
    // value is 0, and the outcome is read from the status.
    EXPECT_EQ(ransac_thread_proc(&busy), 0);
    EXPECT_EQ(busy.status, 0);
    EXPECT_EQ(busy.best_inliers, 3.0);
}

TEST(RotationRansacWorkers, TheResultDoesNotDependOnTheThreadsThatRunTheWorkers)
{
    // Four workers on the pool's threads, on fewer threads, and all on the calling thread (as
    // when the pool could start no helper): the same rotations to the bit.
    const RansacScene &scene = four_camera_scene();
    // Five processors make four workers, and the seeds are fixed, so the work of each worker is
    // settled before any thread starts.
    const RotationList expected = run_rotation_ransac(scene.task(), fixed_launch(5)).rotations;
    ASSERT_EQ(expected.size(), 4u);
    // These counts run from fewer threads than the four workers, through one each, to more threads
    // than there is work for.
    for (const std::int32_t threads : {1, 2, 3, 4, 16}) {
        RansacLaunch launch = fixed_launch(5);
        launch.threads = threads;
        RansacResult r;
        EXPECT_EQ(console_of([&] { r = run_rotation_ransac(scene.task(), launch); }), "") << threads;
        EXPECT_EQ(r.code, 0) << threads;
        // Compared exactly: the merge goes by worker order and not by which worker finishes first,
        // otherwise ties could change the result from run to run.
        EXPECT_EQ(r.rotations, expected) << threads;
    }
}

TEST(RotationRansacWorkers, WorkersPastTheDeadlineAreStopped)
{
    const RansacScene &scene = four_camera_scene();
    for (const std::int32_t threads : {1, 4}) {
        RansacLaunch launch = fixed_launch(5);
        launch.threads = threads;
        // A limit of 0 ms has passed by the time a worker first looks at the clock, so the outcome
        // does not depend on the machine's speed.
        launch.deadline = std::chrono::milliseconds(0);
        RansacResult r;
        const std::string console = console_of([&] { r = run_rotation_ransac(scene.task(), launch); });
        EXPECT_EQ(r.code, -1) << threads;
        // The notice about the deadline comes first, followed by the general error line that the
        // merge prints for unfinished workers.
        EXPECT_EQ(console, "The RANSAC workers did not finish within 0 s; they were stopped\nError detected!\n")
            << threads;
    }

    // A worker stops before the first hypothesis scored after its deadline.
    OneCamera one;
    const RansacTask task = one.task();
    RansacWorker late;
    late.task = &task;
    late.iterations = 3;
    // The steady clock never runs backwards, so the present moment is already reached when the
    // loop makes its first check.
    late.stop_at = std::chrono::steady_clock::now();
    ransac_worker_main(late);
    // A stopped worker has a status of its own, different from 0, so it cannot pass for one that
    // finished without finding anything.
    EXPECT_EQ(late.status, ransac_cancelled);
    EXPECT_TRUE(late.best_rotations.empty());
}

} // namespace
} // namespace matchtest
