// Calibrations and corrections on several threads at once: each call gives the result it gives
// alone, and the diagnostic a thread reads is its own call's.

#include "LblcTestSupport.h"

#include "SynthCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using lblctest::Config;

constexpr int kThreads = 8;
constexpr int kRounds = 3;

// One call of an entry point and what it gave on one thread.
struct Call {
    // Chooses the entry point and with it the result that counts: meshes for a calibration, frame
    // for a correction. The other one stays empty.
    bool calibrate = false;
    isp_lblc_calibration_cfg cfg{};
    std::string path;
    // Several calls share one table across the threads. It is only handed to corrections; a
    // calibration writes into a fresh table of its own.
    std::shared_ptr<isp_cmos_lblc> table;
    // The one-thread outcome.
    int32_t code = 0;
    std::vector<uint16_t> frame;
    std::vector<uint16_t> meshes;
    std::string text;
};

std::vector<uint16_t> MeshesOf(const isp_cmos_lblc &table)
{
    std::vector<uint16_t> meshes;
    for (int ch = 0; ch < 4; ++ch) {
        // Mesh takes a mutable table, so the const is cast away; the values are only read.
        const uint16_t *mesh = lblctest::Mesh(const_cast<isp_cmos_lblc &>(table), ch);
        meshes.insert(meshes.end(), mesh, mesh + LBLC_NODES);
    }
    return meshes;
}

// Runs the call on the calling thread; its result into the outputs.
int32_t RunCall(const Call &call, std::vector<uint16_t> &frame, std::vector<uint16_t> &meshes, std::string &text)
{
    isp_lblc_calibration_cfg cfg = call.cfg;
    // Copying a Call copies its path into a new buffer, so the pointer inside the copied
    // configuration may refer to another string. It is set anew from this call's own path, in a
    // local copy that no other thread sees.
    cfg.raw_file_path = call.path.c_str();
    int32_t code = 0;
    if (call.calibrate) {
        auto table = lblctest::Table();
        code = mpi_isp_lblc_calibration(&cfg, table.get());
        meshes = MeshesOf(*table);
    } else {
        frame.assign(size_t(cfg.img_width) * size_t(cfg.img_height), 0);
        code = mpi_isp_lblc_correction(&cfg, call.table.get(), frame.data());
    }
    // One element longer than the text limit and zeroed, so the text stays terminated. It must be
    // fetched on the thread that made the call, before that thread's next call replaces it.
    char info[LBLC_DEBUG_INFO_LEN + 1] = {};
    mpi_isp_lblc_get_debug_info(info);
    text = info;
    return code;
}

// A correction that fails for a file of its own: its diagnostic names that file.
std::string FailWith(const std::string &path)
{
    isp_lblc_calibration_cfg cfg = Config(path, 120, 88, 12, 1);
    std::vector<uint16_t> frame(120 * 88);
    auto table = lblctest::FlatTable(600, 500);
    mpi_isp_lblc_correction(&cfg, table.get(), frame.data());
    char info[LBLC_DEBUG_INFO_LEN + 1] = {};
    mpi_isp_lblc_get_debug_info(info);
    return info;
}

// Prepares 25 calls and their one-thread results. The threads later only read them, so they need
// no lock.
class LblcThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Black, "lblc");
        scene.name = "lblc_threads";
        scene.format.width = 240;
        scene.format.height = 176;
        scene.format.frames = 4;
        scene.black.levels = {200.0, 204.5, 203.25, 198.0};
        scene.black.bowl = 24.0;
        scene.seed = 11;
        const synthcap::Capture capture = synthcap::MustRender(scene);
        synthcap::WrittenFiles files;
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so it never compares against
        // half-built results.
        ASSERT_TRUE(synthcap::WriteCapture(capture, m_folder.File(""), files, error)) << error;

        Call calibration;
        calibration.calibrate = true;
        calibration.cfg = Config(files.raw, 240, 176, 12, 4);
        calibration.path = files.raw;
        auto calibrated = std::shared_ptr<isp_cmos_lblc>(lblctest::Table());
        isp_lblc_calibration_cfg cfg = calibration.cfg;
        cfg.raw_file_path = files.raw.c_str();
        // This calibration runs first because its table serves as the third table of the
        // corrections below.
        ASSERT_EQ(mpi_isp_lblc_calibration(&cfg, calibrated.get()), 0) << g_debug_info;
        m_calls.push_back(calibration);

        // 24 corrections: four depths, three tables, ROI off and on, on frames of noise.
        std::mt19937 random(5);
        const std::shared_ptr<isp_cmos_lblc> tables[] = {lblctest::FlatTable(600, 500),
                                                         lblctest::FlatTable(900, 300), calibrated};
        for (int bits : {8, 10, 12, 14}) {
            std::vector<std::vector<uint16_t>> frames(2, std::vector<uint16_t>(240 * 176));
            for (auto &frame : frames)
                for (uint16_t &v : frame)
                    v = uint16_t(random() % (1u << bits));
            const std::string path = m_folder.File("noise" + std::to_string(bits) + ".raw");
            ASSERT_TRUE(lblctest::WriteFrames(path, frames));
            for (const auto &table : tables)
                for (int roi = 0; roi < 2; ++roi) {
                    Call call;
                    call.cfg = Config(path, 240, 176, bits, 2);
                    call.cfg.roi_enable = uint8_t(roi);
                    call.cfg.roi = {40, 20, 120, 88};
                    call.path = path;
                    call.table = table;
                    m_calls.push_back(call);
                }
        }
        // The one-thread results, each right after a failure of another call.
        for (Call &call : m_calls) {
            // Leaves a foreign text behind on purpose: if a success did not clear it, the stored
            // text would contain before.raw.
            FailWith("/nonexistent/before.raw");
            // The results go into the very call being run. That works because RunCall reads only
            // the inputs of the Call, never its stored results.
            call.code = RunCall(call, call.frame, call.meshes, call.text);
            ASSERT_EQ(call.code, 0) << call.text;
        }
    }

    lblctest::Folder m_folder;
    std::vector<Call> m_calls;
};

TEST_F(LblcThreads, CallsOnEightThreadsGiveTheOneThreadResults)
{
    ASSERT_EQ(m_calls.size(), 25u);
    // A success leaves no earlier failure's text.
    for (const Call &call : m_calls)
        EXPECT_EQ(call.text.find("before.raw"), std::string::npos) << call.text;

    // Counters shared by the threads, hence atomic; they are judged after the joins.
    std::atomic<int> differing{0}, foreignTexts{0}, staleTexts{0}, runs{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference and outlives them, since they are joined in this function.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                for (size_t k = 0; k < m_calls.size(); ++k) {
                    // Each thread starts three calls further on, thread 0 at the calibration and
                    // thread 7 at call 21, so different calls overlap. The modulus still takes
                    // each thread through all 25 in every round.
                    const Call &call = m_calls[(k + size_t(t) * 3) % m_calls.size()];
                    // A failure of this thread's own, then the call: the texts stay each call's.
                    const std::string own = "/nonexistent/thread" + std::to_string(t) + "_" + std::to_string(k) + ".raw";
                    // The name carries thread and call number, so a text written by another
                    // thread's failure would not contain it.
                    if (FailWith(own).find(own) == std::string::npos)
                        ++foreignTexts;
                    std::vector<uint16_t> frame, meshes;
                    std::string text;
                    const int32_t code = RunCall(call, frame, meshes, text);
                    ++runs;
                    if (code != call.code || (call.calibrate ? meshes != call.meshes : frame != call.frame))
                        ++differing;
                    if (text != call.text)
                        ++staleTexts;
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // 8 x 3 x 25 = 600 runs, which shows that no thread ended early and left the zero counts below
    // meaningless.
    EXPECT_EQ(runs.load(), kThreads * kRounds * 25);
    EXPECT_EQ(differing.load(), 0) << "results unlike the one-thread results";
    EXPECT_EQ(foreignTexts.load(), 0) << "failures whose text was another call's";
    EXPECT_EQ(staleTexts.load(), 0) << "successes whose text was not their own";
}

TEST(LblcDiagnostic, ASuccessEmptiesTheTextOfTheFailureBefore)
{
    lblctest::Folder folder;
    const std::vector<std::vector<uint16_t>> frames(1, std::vector<uint16_t>(120 * 88, 300));
    const std::string path = folder.File("flat.raw");
    ASSERT_TRUE(lblctest::WriteFrames(path, frames));
    isp_lblc_calibration_cfg cfg = Config(path, 120, 88, 12, 1);
    // 4800 is the frame's 300 on the 16-bit scale (300 x 16). Mesh and offset are equal, so the
    // correction has nothing to move.
    auto table = lblctest::FlatTable(4800, 4800);
    std::vector<uint16_t> out(120 * 88);
    EXPECT_NE(FailWith("/nonexistent/first.raw").find("/nonexistent/first.raw"), std::string::npos);
    ASSERT_EQ(mpi_isp_lblc_correction(&cfg, table.get(), out.data()), 0);
    EXPECT_STREQ(g_debug_info, "");

    // Another thread's failure is not this thread's text.
    std::string other;
    // Joined at once, so the other thread's text is complete before it is read. This thread's text
    // must still be empty, which holds only if each thread has its own.
    std::thread([&other] { other = FailWith("/nonexistent/other.raw"); }).join();
    EXPECT_NE(other.find("/nonexistent/other.raw"), std::string::npos);
    EXPECT_STREQ(g_debug_info, "");
}

} // namespace
