// Statistics of one ISO at 3840 x 2160 with 16 frames a file (dark, bright and black: the same
// file), against numpy computing the same rectangle statistics from that file; the statistics of
// the file are checked against numpy's first (exit 1 when they disagree). Also the rectangle
// statistics of one frame pair alone.

#include "nr_calib.h"

#include "ScratchFile.h"

#include "BenchCheck.h"
#include "BenchPairs.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kFrames = 16;

// The grid is four rows of six, 24 rectangles in total, which is exactly NR_MAX_BLOCK, so the copy
// into block_rect fits with no room to spare. The last column starts at 320 + 5 * 560 = 3120 and
// ends at 3376, the last row starts at 200 + 3 * 480 = 1640 and ends at 1896, both inside the 3840
// x 2160 frame. Keep both limits when changing the steps or the counts.
std::vector<nr_block_rect> Rects()
{
    std::vector<nr_block_rect> rects;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            rects.push_back({int16_t(320 + c * 560), int16_t(200 + r * 480), 256, 256});
    return rects;
}

// The file is written on the first call and the function-local statics keep it for the rest of the
// process. An empty string means that it could not be created, so callers that open it test for
// that first.
const std::string &RawFile()
{
    static const ScratchFile scratch("noise_bench", "flat.raw");
    static const std::string path = [] {
        const std::string &file = scratch.path();
        if (file.empty())
            return file;
        FILE *f = fopen(file.c_str(), "wb");
        if (f == nullptr)
            return std::string();
        std::vector<uint16_t> frame(static_cast<size_t>(kWidth) * kHeight);
        // The seed is fixed, so each run writes the same samples. The state runs on from frame to
        // frame, which gives successive frames different noise instead of repeats of one frame.
        uint32_t state = 12345;
        for (int i = 0; i < kFrames; ++i) {
            for (uint16_t &v : frame) {
                // The unsigned arithmetic wraps modulo 2^32, which the generator relies on.
                state = state * 1664525u + 1013904223u;
                // The top byte is used because the low bits of such a generator repeat quickly.
                // Modulo 64 it adds 0..63, so samples lie in 800..863 and fit the 12 bits that the
                // configuration declares.
                v = static_cast<uint16_t>(800 + (state >> 24) % 64);
            }
            fwrite(frame.data(), 2, frame.size(), f);
        }
        fclose(f);
        return file;
    }();
    return path;
}

/* Silences the calibration's trace while it runs. */
class QuietStdout
{
public:
    QuietStdout()
    {
        // Text already buffered must leave through the real output before descriptor 1 is
        // replaced, or it would end up in /dev/null.
        fflush(stdout);
        m_saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        // Descriptor 1 keeps the null device open after dup2, so the extra descriptor can go.
        close(null);
    }
    ~QuietStdout()
    {
        // The flush comes before dup2 so that trace still in the buffer is dropped into /dev/null.
        // In the other order it would appear on the restored output.
        fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
    }

private:
    int m_saved = -1;
};

// The record is built once and the static owner keeps the returned pointer valid. The timed run
// and the numpy check share it, so a change made through the pointer reaches both.
nr_calibration *Configuration()
{
    static const std::unique_ptr<nr_calibration> cfg = [] {
        auto c = std::make_unique<nr_calibration>();
        std::memset(c.get(), 0, sizeof(nr_calibration));
        const std::vector<nr_block_rect> rects = Rects();
        std::copy(rects.begin(), rects.end(), c->block_rect);
        c->block_num = static_cast<int>(rects.size());
        c->width = kWidth;
        c->height = kHeight;
        c->bit_depth = 12;
        c->raw_byte = 2;
        c->fit_degree = 1;
        c->again_max = 16384;
        c->iso_num = 2;
        // Only record 0 is filled in, and the calls in this benchmark pass ISO index 0.
        nr_iso_info &info = c->iso_info[0];
        info.iso = 100;
        info.frame_num = kFrames;
        // At most NR_PATH_LEN - 1 characters are copied into zeroed memory, so the last byte of
        // each path stays a terminator.
        for (char *path : {info.dark_path, info.bright_path, info.black_path})
            std::strncpy(path, RawFile().c_str(), NR_PATH_LEN - 1);
        return c;
    }();
    return cfg.get();
}

void BM_NoiseStatisticsOneIso(benchmark::State &state)
{
    nr_calibration *cfg = Configuration();
    auto res = std::make_unique<nr_calibration_res>();
    calib_tmp_result table[NR_MAX_ISO] = {};
    for (auto _ : state) {
        int status = 0;
        {
            // The inner scope puts the standard output back before an error can be reported to the
            // benchmark library. The redirection itself runs inside the timed loop.
            QuietStdout quiet;
            status = nr_calib_main_call2_raw(cfg, 0, table, 0, res.get());
        }
        if (status != 0)
            state.SkipWithError("the statistics failed");
    }
}
BENCHMARK(BM_NoiseStatisticsOneIso)->Unit(benchmark::kMillisecond);

// The statistics of every rectangle of the file's first frame pair through the rectangle entry
// point, which checks the samples' depth in the pass that measures them.
void BM_NoiseRectangleStatistics(benchmark::State &state)
{
    std::vector<uint16_t> a(size_t(kWidth) * kHeight);
    std::vector<uint16_t> b(a.size());
    FILE *file = RawFile().empty() ? nullptr : std::fopen(RawFile().c_str(), "rb");
    // The && chain keeps a null file away from read_raw_blc and fills a before b from the same
    // open file.
    const bool read = file != nullptr && read_raw_blc(a.data(), kWidth, kHeight, file, 2) == 0
                      && read_raw_blc(b.data(), kWidth, kHeight, file, 2) == 0;
    if (file != nullptr)
        std::fclose(file);
    if (!read) {
        state.SkipWithError("the benchmark's file cannot be read");
        return;
    }
    const std::vector<nr_block_rect> rects = Rects();
    // One iteration covers the whole grid, so the reported time is for 24 rectangles, not for one.
    for (auto _ : state) {
        double means[4];
        double vars[4];
        for (const nr_block_rect &r : rects) {
            if (cacl_ave_var_rect(r.x, r.y, r.w, r.h, a.data(), b.data(), 0, kWidth, kHeight, 12, means, vars) != 0) {
                state.SkipWithError("the rectangle statistics failed");
                return;
            }
            // The results are not used afterwards; this keeps the compiler from dropping the work
            // that produces them.
            benchmark::DoNotOptimize(means);
            benchmark::DoNotOptimize(vars);
        }
    }
}
BENCHMARK(BM_NoiseRectangleStatistics)->Unit(benchmark::kMicrosecond);

// numpy's command line over the benchmark's file.
std::string NumpyCommand()
{
    // Rectangles are joined as x,y,w,h with semicolons between them, starting
    // 320,200,256,256;880,200,256,256. The quotes added around the list matter because popen hands
    // the command to a shell, which would end the command at a semicolon.
    std::string rects;
    for (const nr_block_rect &r : Rects())
        rects += (rects.empty() ? "" : ";") + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                 std::to_string(r.w) + "," + std::to_string(r.h);
    return std::string(NOISE_BENCH_PYTHON) + " " + NOISE_BENCH_SCRIPT + " " + RawFile() + " " + std::to_string(kWidth) +
           " " + std::to_string(kHeight) + " " + std::to_string(kFrames) + " \"" + rects + "\"";
}

// The per-rectangle and channel means and variances of the file's frame pairs against numpy's.
bool CheckStatistics()
{
    nr_calibration *cfg = Configuration();
    // Each rectangle gives one entry per Bayer channel, so 24 rectangles make 96 means and 96
    // variances.
    const size_t entries = 4 * Rects().size();
    std::vector<double> means(entries);
    std::vector<double> vars(entries);
    std::vector<uint16_t> a(size_t(kWidth) * kHeight);
    std::vector<uint16_t> b(a.size());
    auto res = std::make_unique<nr_calibration_res>();
    FILE *file = RawFile().empty() ? nullptr : std::fopen(RawFile().c_str(), "rb");
    // Starting from a failure value makes a file that cannot be opened count as a failed run.
    int status = 1;
    if (file != nullptr) {
        QuietStdout quiet;
        status = cacl_ave_var_frames(a.data(), b.data(), file, cfg, 0, 0, means.data(), vars.data(), res.get());
        std::fclose(file);
    }
    std::vector<double> numpyMeans;
    std::vector<double> numpyVars;
    if (FILE *pipe = popen((NumpyCommand() + " --values").c_str(), "r")) {
        // The time on the first line, then one rectangle's mean and variance per line.
        char line[256] = {};
        double seconds = 0;
        double figures[2] = {};
        if (std::fgets(line, sizeof(line), pipe) != nullptr && PeerNumber(line, "numpy's time", seconds))
            while (std::fgets(line, sizeof(line), pipe) != nullptr
                   && PeerNumbers(line, "numpy's mean and variance", figures, 2)) {
                numpyMeans.push_back(figures[0]);
                numpyVars.push_back(figures[1]);
            }
        pclose(pipe);
    }
    // The size test must come before the comparisons, which read as many entries from numpy's
    // lists as from the library's. Reading stops at the first line that does not parse, so a short
    // or broken answer is caught here.
    if (status != 0 || numpyMeans.size() != entries)
        return BenchCheck("rectangle statistics", 1, 0, "failed runs");
    const bool same = BenchCheck("rectangle means against numpy's", LargestDifference(means.data(), numpyMeans.data(), entries), 1e-9);
    // The variance check stands left of && same so that it runs and reports even when the means
    // already disagree.
    return BenchCheck("rectangle variances against numpy's", LargestDifference(vars.data(), numpyVars.data(), entries), 1e-9) && same;
}

// numpy over the same file three times (dark, bright, black), timed inside Python.
void BM_NumpyStatisticsOneIso(benchmark::State &state)
{
    const std::string command = NumpyCommand();
    for (auto _ : state) {
        // Only the times that the script prints are added up, so starting the interpreter three
        // times per iteration stays out of the figure.
        double seconds = 0;
        for (int file = 0; file < 3; ++file) {
            FILE *pipe = popen(command.c_str(), "r");
            char line[256] = {};
            double one = 0;
            if (pipe == nullptr || std::fgets(line, sizeof(line), pipe) == nullptr || !PeerNumber(line, "numpy's time", one)) {
                state.SkipWithError("numpy run failed");
                if (pipe != nullptr)
                    pclose(pipe);
                return;
            }
            pclose(pipe);
            seconds += one;
        }
        state.SetIterationTime(seconds);
    }
}
// UseManualTime makes the library take the value given to SetIterationTime. The fixed count of 3
// iterations means nine Python runs.
BENCHMARK(BM_NumpyStatisticsOneIso)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The numpy comparison runs before any timing, so figures are not reported for statistics that
// disagree. With --help it is skipped, which avoids writing the large file just to print the
// usage. The names passed at the end must match the registered benchmark functions.
int main(int argc, char **argv)
{
    bool help = false;
    for (int i = 1; i < argc; ++i)
        help = help || std::strcmp(argv[i], "--help") == 0;
    if (!help && !CheckStatistics())
        return 1;
    return RunBenchmarksWithRatios(argc, argv, {
        {"noise statistics, one ISO", "BM_NoiseStatisticsOneIso", "numpy", "BM_NumpyStatisticsOneIso"},
    });
}
