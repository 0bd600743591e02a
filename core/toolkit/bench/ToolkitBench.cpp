// YUV to 24-bit pixels against OpenCV (one thread each), colour LUT mapping of a 4K frame,
// CIEDE2000 colour differences, and the chroma round trip through L*a*b* against OpenCV's (one
// thread each).
#include "colorimetry.h"
#include "toolkit/CIEColor.h"
#include "toolkit/ClutUtils.h"
#include "toolkit/HsvUtils.h"
#include "toolkit/TbxYUVData.h"

#include "BenchCheck.h"
#include "BenchPairs.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Both dimensions are even, as 4:2:0 chroma needs, and the width divides by 4, so a packed 10-bit
// line is a whole 4800 bytes.
const int kWidth = 3840;
const int kHeight = 2160;

// An NV21 frame (luma plane, then interleaved V, U lines), dense lines.
const std::vector<uchar> &Frame()
{
    // Built on the first call and kept, so the benchmarks and CheckConversions work on the same
    // bytes.
    static const std::vector<uchar> frame = [] {
        std::vector<uchar> f(kWidth * kHeight * 3 / 2);
        // A multiplicative hash spreads the values without a random generator and repeats exactly
        // from run to run; f[1], for example, is 187.
        for (size_t k = 0; k < f.size(); ++k)
            f[k] = static_cast<uchar>((k * 2654435761u) >> 13);
        return f;
    }();
    return frame;
}

// A 10-bit frame of the same size: dense 16-bit samples, or packed lines (four samples in five bytes).
const std::vector<uchar> &Frame10(bool packed)
{
    static const std::vector<uchar> dense = [] {
        // 4:2:0 has one and a half samples per pixel, and two bytes per sample make three bytes
        // per pixel.
        std::vector<uchar> f(size_t(kWidth) * kHeight * 3);
        for (size_t k = 0; k < f.size() / 2; ++k) {
            // The mask keeps samples within 0 to 1023; the low byte is stored first.
            const quint16 v = static_cast<quint16>(((k * 2654435761u) >> 13) & 0x3FF);
            f[2 * k] = static_cast<uchar>(v & 0xFF);
            f[2 * k + 1] = static_cast<uchar>(v >> 8);
        }
        return f;
    }();
    // The first call builds both frames whatever its argument. Four 10-bit samples fill five bytes
    // completely, so arbitrary bytes are valid packed data and need no masking.
    static const std::vector<uchar> lines = [] {
        std::vector<uchar> f(size_t(kWidth) * 5 / 4 * kHeight * 3 / 2);
        for (size_t k = 0; k < f.size(); ++k)
            f[k] = static_cast<uchar>((k * 2654435761u) >> 11);
        return f;
    }();
    return packed ? lines : dense;
}

// Argument: 0 NV21 8 bits, 1 dense 10 bits, 2 packed 10 bits, 3 luma only (4:0:0) 8 bits.
void BM_TbxYuvToRgb(benchmark::State &state)
{
    const int format = int(state.range(0));
    // Format 3 reuses the NV21 frame, whose first kWidth x kHeight bytes are the luma plane.
    const std::vector<uchar> &yuv = format == 1 || format == 2 ? Frame10(format == 2) : Frame();
    // The third and fourth values follow the bytes per line of each format: 3840 for 8 bits, 7680
    // for dense and 4800 for packed 10 bits. Luma only has 0 in fourth place.
    TbxYUVData::YUVHead head{kWidth, kHeight, kWidth, kWidth, 0, 0, 3, 0};
    if (format == 1)
        head = TbxYUVData::YUVHead{kWidth, kHeight, 2 * kWidth, 2 * kWidth, 0, 1, 3, 0};
    else if (format == 2)
        head = TbxYUVData::YUVHead{kWidth, kHeight, kWidth * 5 / 4, kWidth * 5 / 4, 0, 1, 3, 0};
    else if (format == 3)
        head = TbxYUVData::YUVHead{kWidth, kHeight, kWidth, 0, 0, 0, 4, 0};
    // Input, header and output are ready before the loop, so allocation is not timed.
    std::vector<uchar> out(kWidth * 3 * kHeight);
    for (auto _ : state) {
        const bool ok = TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT601, true, &head, yuv.data(), out.data(),
                                             quint32(yuv.size()), quint32(out.size()));
        if (!ok)
            state.SkipWithError("conversion refused");
        // Together with ClobberMemory this makes the compiler assume that the result and the
        // written memory are read, so the work is kept.
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    // The order has to match the argument numbers, since format indexes this array.
    static const char *const names[] = {"NV21 8-bit", "dense 10-bit", "packed 10-bit", "4:0:0 8-bit"};
    state.SetLabel(names[format]);
    // An item is a pixel, so the reported rate is pixels per second and comparable with the OpenCV
    // benchmarks.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// OpenCV's luma-to-BGR conversion of the same luma plane, one thread.
void BM_OpenCvGrayToRgb(benchmark::State &state)
{
    // OpenCV's thread count is global to the process; it is restored at the end so that later
    // benchmarks are not affected.
    const int previous = cv::getNumThreads();
    cv::setNumThreads(1);
    // The matrix wraps the shared frame without a copy. Its constructor takes a non-const pointer,
    // hence the cast; cvtColor only reads the source.
    const cv::Mat src(kHeight, kWidth, CV_8UC1, const_cast<uchar *>(Frame().data()));
    cv::Mat dst(kHeight, kWidth, CV_8UC3);
    for (auto _ : state) {
        cv::cvtColor(src, dst, cv::COLOR_GRAY2BGR);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(previous);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// CIEDE2000 of a million pairs spread over the L*a*b* gamut, one core, and calcColorimetry's
// CIEDE2000 on the same pairs in the same iterations (ratio_to_colorimetry: our rate over its).
void BM_Ciede2000(benchmark::State &state)
{
    // The fixed seed gives the same pairs in every run.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> lightness(0.0f, 100.0f);
    std::uniform_real_distribution<float> chroma(-128.0f, 127.0f);
    // Six floats make a pair: L, a, b of one colour, then of the other. The loop below fills one
    // colour at a time.
    std::vector<float> pairs(6u * 1000000u);
    for (size_t k = 0; k < pairs.size(); k += 3) {
        pairs[k] = lightness(rng);
        pairs[k + 1] = chroma(rng);
        pairs[k + 2] = chroma(rng);
    }
    using Clock = std::chrono::steady_clock;
    // Seconds spent in each implementation, summed over all iterations. The library's own time
    // covers both together, so the rates have to come from these.
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        float sum = 0.0f;
        for (size_t k = 0; k < pairs.size(); k += 6)
            sum += CIEColor::Cie2000Uncorr({pairs[k], pairs[k + 1], pairs[k + 2]}, pairs[k + 3], pairs[k + 4],
                                           pairs[k + 5])
                       .second;
        // Using the sum keeps the compiler from dropping the calls whose results it collects.
        benchmark::DoNotOptimize(sum);
        ours += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        double total = 0.0;
        for (size_t k = 0; k < pairs.size(); k += 6) {
            double chromaOnly = 0.0;
            double full = 0.0;
            cie2000_uncorr(pairs[k], pairs[k + 1], pairs[k + 2], pairs[k + 3], pairs[k + 4], pairs[k + 5], &chromaOnly,
                           &full);
            total += full;
        }
        benchmark::DoNotOptimize(total);
        peer += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Each iteration handles a million pairs. Ten iterations in 0.5 s would give 1e7 / 0.5 / 1e6 =
    // 20 million pairs per second; a zero time reports 0 instead of dividing by it.
    const double count = double(state.iterations()) * 1e6;
    state.counters["M_pairs_per_s"] = ours > 0.0 ? count / ours / 1e6 : 0.0;
    state.counters["colorimetry_M_pairs_per_s"] = peer > 0.0 ? count / peer / 1e6 : 0.0;
    // Both handled the same number of pairs, so the inverse ratio of the times is the ratio of the
    // rates: 2 means ours is twice as fast.
    state.counters["ratio_to_colorimetry"] = ours > 0.0 ? peer / ours : 0.0;
}

// OpenCV's NV21 to BGR conversion on the same bytes; the argument is its thread count (0: its default).
void BM_OpenCvYuv420ToRgb(benchmark::State &state)
{
    const int previous = cv::getNumThreads();
    // With argument 0 the count in force is left alone.
    if (state.range(0) > 0)
        cv::setNumThreads(int(state.range(0)));
    const std::vector<uchar> &yuv = Frame();
    // OpenCV takes NV21 as one single-channel matrix: 2160 luma rows followed by 1080 rows of V, U
    // pairs, 3240 in all.
    const cv::Mat src(kHeight * 3 / 2, kWidth, CV_8UC1, const_cast<uchar *>(yuv.data()));
    cv::Mat dst(kHeight, kWidth, CV_8UC3);
    for (auto _ : state) {
        cv::cvtColor(src, dst, cv::COLOR_YUV2BGR_NV21);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(previous);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Times the mapping of one 4K frame of computed pixels; the grid and node table are built once,
// before the loop.
void BM_ClutMap4K(benchmark::State &state)
{
    TUNEBENCH::HSVCalibGrid grid;
    std::memset(&grid, 0, sizeof(grid));
    TUNEBENCH::ClutInitHsvTab(grid, 24, 12, 1.17);
    std::vector<quint32> lut(5508);
    // Packs three 10-bit fields into each word. The top one runs over 1020 to 1023 and then 0 to
    // 3, so it covers both ends of its range. For k = 5 the fields are 9, 55 and 1.
    for (size_t k = 0; k < lut.size(); ++k)
        lut[k] = quint32((k * 37) % 16) | quint32((k * 11) % 1024) << 10 | quint32(1020 + k % 8) % 1024 << 20;
    TUNEBENCH::ClutNodeTable table;
    TUNEBENCH::ClutLut2Hsv(lut.data(), grid, table);
    const QVector<QVector<QVector<TUNEBENCH::hsv>>> &nodes = table;
    for (auto _ : state) {
        double sum = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Inputs are computed inside the timed loop, within 0 to 4095, so their small cost
                // is part of the result.
                const TUNEBENCH::rgb in{double((x * 17) % 4096), double((y * 13) % 4096), double((x + y) % 4096)};
                TUNEBENCH::rgb out{};
                TUNEBENCH::MapRgbPixelCubic(&in, &out, nodes, &grid);
                sum += out.r;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_ClutLut2Hsv(benchmark::State &state)
{
    TUNEBENCH::HSVCalibGrid grid;
    std::memset(&grid, 0, sizeof(grid));
    TUNEBENCH::ClutInitHsvTab(grid, 24, 12, 1.17);
    // Every word holds 1 in each of the three 10-bit fields.
    const std::vector<quint32> lut(5508, 0x00100401);
    for (auto _ : state) {
        // A new table in each iteration puts its construction and destruction into the measured
        // time.
        TUNEBENCH::ClutNodeTable table;
        benchmark::DoNotOptimize(TUNEBENCH::ClutLut2Hsv(lut.data(), grid, table));
    }
}

} // namespace

// A random 4K picture as 0xffRRGGBB pixels, and as OpenCV's float RGB in 0..1.
const std::vector<uint32_t> &Picture()
{
    // Seeded with a constant and built once, so the benchmarks and CheckRoundTrip see the same
    // picture; the top byte is always 0xff.
    static const std::vector<uint32_t> picture = [] {
        std::vector<uint32_t> p(size_t(kWidth) * kHeight);
        std::mt19937 rng(35);
        for (uint32_t &v : p)
            v = 0xff000000u | (rng() & 0xffffffu);
        return p;
    }();
    return picture;
}

const cv::Mat &PictureFloat()
{
    static const cv::Mat picture = [] {
        cv::Mat f(kHeight, kWidth, CV_32FC3);
        const std::vector<uint32_t> &p = Picture();
        // A matrix allocated this way is continuous, so one pointer can run over all rows.
        float *d = f.ptr<float>();
        for (size_t i = 0; i < p.size(); ++i) {
            // Red goes first to suit COLOR_RGB2Lab, and the division gives the 0 to 1 range that
            // OpenCV expects of float RGB.
            d[3 * i] = float((p[i] >> 16) & 0xffu) / 255.0f;
            d[3 * i + 1] = float((p[i] >> 8) & 0xffu) / 255.0f;
            d[3 * i + 2] = float(p[i] & 0xffu) / 255.0f;
        }
        return f;
    }();
    return picture;
}

// RGB bytes to L*a*b* and back, chroma kept, on one thread: ours from and to 0xffRRGGBB pixels.
void BM_ChromaRoundTrip(benchmark::State &state)
{
    const std::vector<uint32_t> &in = Picture();
    std::vector<uint32_t> out(in.size());
    for (auto _ : state) {
        CIEColor::ChromaRoundTrip(in.data(), out.data(), in.size(), 1.0f, ColorBase::CC_MODE_SRGB);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// OpenCV's float sRGB to L*a*b* and back on the same picture, one thread.
void BM_OpenCvLabRoundTrip(benchmark::State &state)
{
    // Fetched before the loop, so the conversion from bytes to float is not timed.
    const cv::Mat &in = PictureFloat();
    const int previous = cv::getNumThreads();
    cv::setNumThreads(1);
    // The first cvtColor call allocates these two; later iterations reuse them, as size and type
    // stay the same.
    cv::Mat lab;
    cv::Mat back;
    for (auto _ : state) {
        cv::cvtColor(in, lab, cv::COLOR_RGB2Lab);
        cv::cvtColor(lab, back, cv::COLOR_Lab2RGB);
        benchmark::DoNotOptimize(back.data);
    }
    cv::setNumThreads(previous);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The arguments become part of the names, BM_TbxYuvToRgb/0 to /3, which main uses to select its
// pairs.
BENCHMARK(BM_TbxYuvToRgb)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvGrayToRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ciede2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvYuv420ToRgb)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// Fixes the count at two passes over the frame instead of letting the library choose it by time.
BENCHMARK(BM_ClutMap4K)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClutLut2Hsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChromaRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvLabRoundTrip)->Unit(benchmark::kMillisecond);

// Ours and OpenCV's conversions of the benchmark's frames, 8-bit NV21 and luma only.
bool CheckConversions()
{
    const std::vector<uchar> &yuv = Frame();
    std::vector<uchar> ours(kWidth * 3 * kHeight);
    cv::Mat theirs;
    const TbxYUVData::YUVHead nv21{kWidth, kHeight, kWidth, kWidth, 0, 0, 3, 0};
    TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT601, true, &nv21, yuv.data(), ours.data(), quint32(yuv.size()),
                         quint32(ours.size()));
    cv::cvtColor(cv::Mat(kHeight * 3 / 2, kWidth, CV_8UC1, const_cast<uchar *>(yuv.data())), theirs, cv::COLOR_YUV2BGR_NV21);
    // OpenCV widens the chroma of video range by 255 / 224 where ours applies the BT.601
    // coefficients as they stand: up to 0.194 x 112 levels apart at the chroma extremes.
    bool same = BenchCheck("NV21 to 24-bit, BT.601 video range, against cv::cvtColor",
                           LargestDifference(ours.data(), theirs.ptr<uchar>(), ours.size()), 22);
    // The header describes luma only, so the same buffer serves again and ours is overwritten.
    const TbxYUVData::YUVHead luma{kWidth, kHeight, kWidth, 0, 0, 0, 4, 0};
    TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT601, true, &luma, yuv.data(), ours.data(), quint32(yuv.size()),
                         quint32(ours.size()));
    cv::Mat expanded;
    // Computes (y - 16) x 255 / 219, rounded and saturated: 16 gives 0, 126 gives 128 and 235
    // gives 255.
    cv::Mat(kHeight, kWidth, CV_8UC1, const_cast<uchar *>(yuv.data())).convertTo(expanded, CV_8U, 255.0 / 219.0, -16.0 * 255.0 / 219.0);
    cv::cvtColor(expanded, theirs, cv::COLOR_GRAY2BGR);
    // BenchCheck stands before && so that this comparison runs and reports even when the first one
    // failed.
    same = BenchCheck("luma only to 24-bit against the video-range expansion and cv::cvtColor",
                      LargestDifference(ours.data(), theirs.ptr<uchar>(), ours.size()), 1) &&
           same;
    return same;
}

// Both round trips of the picture give its bytes back, up to rounding.
bool CheckRoundTrip()
{
    const std::vector<uint32_t> &in = Picture();
    std::vector<uint32_t> out(in.size());
    CIEColor::ChromaRoundTrip(in.data(), out.data(), in.size(), 1.0f, ColorBase::CC_MODE_SRGB);
    cv::Mat lab;
    cv::Mat back;
    cv::cvtColor(PictureFloat(), lab, cv::COLOR_RGB2Lab);
    cv::cvtColor(lab, back, cv::COLOR_Lab2RGB);
    std::vector<uchar> ours(in.size() * 3);
    // Splits each pixel into R, G, B bytes to match the channel order of theirs; the casts drop
    // the higher bits, so 0xff102030 gives 0x10, 0x20, 0x30.
    for (size_t i = 0; i < in.size(); ++i) {
        ours[3 * i] = uchar(out[i] >> 16);
        ours[3 * i + 1] = uchar(out[i] >> 8);
        ours[3 * i + 2] = uchar(out[i]);
    }
    cv::Mat theirs;
    // Scales back to bytes with rounding and saturation, so a value slightly above 1.0 still
    // becomes 255.
    back.convertTo(theirs, CV_8UC3, 255.0);
    return BenchCheck("RGB to L*a*b* and back against two cv::cvtColor calls (bytes)",
                      LargestDifference(ours.data(), theirs.ptr<uchar>(), ours.size()), 1);
}

int main(int argc, char **argv)
{
    // The benchmark names must match the registered ones, argument included. In the check
    // function, CheckRoundTrip runs only if CheckConversions succeeded.
    return RunBenchmarksWithRatios(argc, argv, {
        {"YUV to RGB", "BM_TbxYuvToRgb/0", "OpenCV NV21 to BGR (1 thread)", "BM_OpenCvYuv420ToRgb/1"},
        {"luma only to RGB", "BM_TbxYuvToRgb/3", "OpenCV grey to BGR", "BM_OpenCvGrayToRgb"},
        {"Lab round trip (1 thread)", "BM_ChromaRoundTrip", "OpenCV RGB to Lab and back (1 thread)", "BM_OpenCvLabRoundTrip"},
    }, {}, [] { return CheckConversions() && CheckRoundTrip(); });
}
