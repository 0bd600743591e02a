// Statistics of one ISO at 3840 x 2160 with 16 frames a file (dark, bright and black: the same
// file), against numpy computing the same rectangle statistics from that file.

#include "nr_calib.h"

#include "ScratchFile.h"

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

std::vector<nr_block_rect> Rects()
{
    std::vector<nr_block_rect> rects;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            rects.push_back({int16_t(320 + c * 560), int16_t(200 + r * 480), 256, 256});
    return rects;
}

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
        uint32_t state = 12345;
        for (int i = 0; i < kFrames; ++i) {
            for (uint16_t &v : frame) {
                state = state * 1664525u + 1013904223u;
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
        fflush(stdout);
        m_saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout()
    {
        fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
    }

private:
    int m_saved = -1;
};

void BM_NoiseStatisticsOneIso(benchmark::State &state)
{
    auto cfg = std::make_unique<nr_calibration>();
    std::memset(cfg.get(), 0, sizeof(nr_calibration));
    const std::vector<nr_block_rect> rects = Rects();
    std::copy(rects.begin(), rects.end(), cfg->block_rect);
    cfg->block_num = static_cast<int>(rects.size());
    cfg->width = kWidth;
    cfg->height = kHeight;
    cfg->bit_depth = 12;
    cfg->raw_byte = 2;
    cfg->fit_degree = 1;
    cfg->again_max = 16384;
    cfg->iso_num = 2;
    nr_iso_info &info = cfg->iso_info[0];
    info.iso = 100;
    info.frame_num = kFrames;
    for (char *path : {info.dark_path, info.bright_path, info.black_path})
        std::strncpy(path, RawFile().c_str(), NR_PATH_LEN - 1);
    auto res = std::make_unique<nr_calibration_res>();
    calib_tmp_result table[NR_MAX_ISO] = {};
    for (auto _ : state) {
        QuietStdout quiet;
        benchmark::DoNotOptimize(nr_calib_main_call2_raw(cfg.get(), 0, table, 0, res.get()));
    }
}
BENCHMARK(BM_NoiseStatisticsOneIso)->Unit(benchmark::kMillisecond);

// numpy over the same file three times (dark, bright, black), timed inside Python.
void BM_NumpyStatisticsOneIso(benchmark::State &state)
{
    std::string rects;
    for (const nr_block_rect &r : Rects())
        rects += (rects.empty() ? "" : ";") + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                 std::to_string(r.w) + "," + std::to_string(r.h);
    const std::string command = std::string(NOISE_BENCH_PYTHON) + " " + NOISE_BENCH_SCRIPT + " " + RawFile() + " " +
                                std::to_string(kWidth) + " " + std::to_string(kHeight) + " " +
                                std::to_string(kFrames) + " \"" + rects + "\"";
    for (auto _ : state) {
        double seconds = 0;
        for (int file = 0; file < 3; ++file) {
            FILE *pipe = popen(command.c_str(), "r");
            double one = 0;
            if (pipe == nullptr || fscanf(pipe, "%lf", &one) != 1) {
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
BENCHMARK(BM_NumpyStatisticsOneIso)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
