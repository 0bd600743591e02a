// LUT generations on several threads at once: each gives the LUTs it gives alone, and the
// last-error text a thread reads is its own call's, empty after a success.

#include "RigStitchSupport.h"

#include "camera_mesh.h"

#include "last_error.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace stitchtest;

namespace {

constexpr int kWidth = 512, kHeight = 256;
constexpr int kThreads = 8;
constexpr int kRounds = 20;

std::string debug_info()
{
    char text[256] = {};
    EXPECT_EQ(mpi_stitch_get_debug_info(text), 0);
    return std::string(text);
}

stitch_lut_points regions()
{
    stitch_lut_points points{};
    points.right_point[0].x = 272;
    points.left_point[1].x = 240;
    points.right_point[1].x = kWidth;
    return points;
}

// One generation into folder: its result, the two LUTs and the text left.
struct Generation {
    int result = 0;
    std::vector<std::int32_t> luts[2];
    std::string text;
};

Generation Generate(stitch_lut_cfg cfg, const std::string &folder)
{
    const std::size_t capacity =
        std::size_t(stitchtune::mesh_points(kWidth, 16)) * stitchtune::mesh_points(kHeight, 16) * 2;
    Generation generation;
    stitch_lut_output out{};
    for (int c = 0; c < 2; ++c) {
        generation.luts[c].assign(capacity, 0);
        out.lut[c].data = generation.luts[c].data();
    }
    const stitch_lut_points points = regions();
    generation.result = stitch_lut_generate(&cfg, &points, &out, folder.c_str());
    generation.text = debug_info();
    return generation;
}

// A folder of its own with the "tmp" the generation writes its overlap lengths to.
std::string MakeFolder(const QTemporaryDir &root, const std::string &name)
{
    QDir(root.path()).mkpath(QString::fromStdString(name + "/tmp"));
    return root.path().toStdString() + "/" + name;
}

} // namespace

TEST(StitchThreads, GenerationsOnEightThreadsGiveTheOneThreadLutsAndTheirOwnTexts)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const rigrender::Rig rig = back_to_back_rig();
    const std::string calibration = write_calibration(rig, root.path().toStdString(), "rig.cal");
    const stitch_lut_cfg cfg = panorama_cfg(rig, calibration, kWidth, kHeight);

    // Alone: a refused distance, then the good generation, whose text the refusal does not reach.
    stitch_lut_cfg refused = cfg;
    refused.lut_input.stitch_distance = 20000.0f;
    const Generation failure = Generate(refused, MakeFolder(root, "alone"));
    ASSERT_EQ(failure.result, -1);
    EXPECT_EQ(failure.text, "stitch_distance must be [0.5, 10000], got: 20000.000000");
    const Generation alone = Generate(cfg, MakeFolder(root, "alone"));
    ASSERT_EQ(alone.result, 0) << alone.text;
    EXPECT_EQ(alone.text, "");

    std::atomic<int> differing{0}, foreign{0}, stale{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        const std::string folder = MakeFolder(root, "thread" + std::to_string(t));
        threads.emplace_back([&, t, folder] {
            for (int round = 0; round < kRounds; ++round) {
                // A distance of this thread and round: its refusal names it.
                stitch_lut_cfg own = cfg;
                own.lut_input.stitch_distance = 20000.0f + float(100 * t + round);
                const Generation refusal = Generate(own, folder);
                const std::string expected = "stitch_distance must be [0.5, 10000], got: "
                                             + std::to_string(20000 + 100 * t + round) + ".000000";
                if (refusal.result != -1 || refusal.text != expected)
                    ++foreign;
                const Generation generation = Generate(cfg, folder);
                if (generation.result != 0 || generation.luts[0] != alone.luts[0] || generation.luts[1] != alone.luts[1])
                    ++differing;
                if (!generation.text.empty())
                    ++stale;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(differing.load(), 0) << "LUTs unlike the one-thread LUTs";
    EXPECT_EQ(foreign.load(), 0) << "refusals whose text was not their own";
    EXPECT_EQ(stale.load(), 0) << "successes that left a text";
}

TEST(StitchThreads, AnotherThreadsFailureIsNotThisThreadsText)
{
    stitchcommon::set_last_error("%s", "this thread's text");
    std::thread([] {
        EXPECT_EQ(debug_info(), "");
        stitchcommon::set_last_error("%s", "the other thread's text");
        EXPECT_EQ(debug_info(), "the other thread's text");
    }).join();
    EXPECT_EQ(debug_info(), "this thread's text");
}
