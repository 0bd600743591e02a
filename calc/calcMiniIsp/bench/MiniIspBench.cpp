// Demosaic plus gamma of a 3840 x 2160 12-bit Bayer frame, against OpenCV's bilinear
// demosaicing followed by a table gamma on the same data. The argument of each is its thread
// count (0: every core).

#include "isp_minsys_fw.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

struct Scene {
    algRAW_FRAME_S raw{};
    algVIDEO_FRAME_S demosaiced{};
    algVIDEO_FRAME_S output{};
    MINSYS_INPUT_S input{};
    cv::Mat bayer;
    std::vector<uint16_t> curve; // the BT.709 curve over the 12-bit range

    Scene()
    {
        ALG_LIB_InitRawMem16bit(&raw, kWidth, kHeight, RAW_RGrGbB);
        raw.u32BitWidth = 12;
        ALG_LIB_InitYuvMem16bit(&demosaiced, kWidth, kHeight, PIXEL_FORMAT_YUV_PLANAR_444);
        ALG_LIB_InitYuvMem16bit(&output, kWidth, kHeight, PIXEL_FORMAT_YUV_PLANAR_444);
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> noise(-40, 40);
        uint16_t *p = static_cast<uint16_t *>(raw.pRawData);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                p[y * kWidth + x] = static_cast<uint16_t>(std::clamp((x * 4095) / kWidth + noise(rng), 0, 4095));
        bayer = cv::Mat(kHeight, kWidth, CV_16UC1, raw.pRawData).clone();
        input.u16Width = kWidth;
        input.u16Height = kHeight;
        input.u32BitDepthIn = 12;
        input.u32BitDepthOut = 12;
        input.u32BitDepthPrc = 12;
        input.u32BLCEnable = 1; // offsets 0, as the calibration tool's preview
        input.u32RawArr = RAWARR_RGGB;
        input.u32RawFormat = RAW_RGrGbB;
        input.u32GammaEn = 1;
        input.u32GammaMode = 1; // BT.709
        ISP_GAMMA_CFG_S cfg{};
        zxisp_gamma_fw(&cfg, &input);
        curve.resize(4096);
        for (int v = 0; v < 4096; ++v)
            curve[v] = GetGammaValue(static_cast<uint16_t>(v), &cfg);
    }
    ~Scene()
    {
        ALG_LIB_FreeRawMem(&raw);
        ALG_LIB_FreeYuvMem(&demosaiced);
        ALG_LIB_FreeYuvMem(&output);
    }
};

Scene &GetScene()
{
    static Scene scene;
    return scene;
}

void BM_MiniIspDemosaicGamma(benchmark::State &state)
{
    Scene &s = GetScene();
    const int threads = omp_get_max_threads();
    omp_set_num_threads(state.range(0) > 0 ? static_cast<int>(state.range(0)) : omp_get_num_procs());
    MINSYS_RGB_S rgb = {static_cast<uint16_t *>(s.demosaiced.pVirAddr[Y_INDEX]),
                        static_cast<uint16_t *>(s.demosaiced.pVirAddr[U_INDEX]),
                        static_cast<uint16_t *>(s.demosaiced.pVirAddr[V_INDEX])};
    for (auto _ : state) {
        if (Isp_Demosaic_Func(&s.raw, &rgb, &s.input) != 0 || Isp_Gamma_Func(&rgb, &s.output, &s.input) != 0)
            state.SkipWithError("model failed");
        benchmark::DoNotOptimize(s.output.pVirAddr[Y_INDEX]);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    omp_set_num_threads(threads);
}
BENCHMARK(BM_MiniIspDemosaicGamma)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCvDemosaicLutGamma(benchmark::State &state)
{
    Scene &s = GetScene();
    const int threads = cv::getNumThreads();
    if (state.range(0) > 0)
        cv::setNumThreads(static_cast<int>(state.range(0)));
    cv::Mat rgb;
    for (auto _ : state) {
        cv::demosaicing(s.bayer, rgb, cv::COLOR_BayerBG2RGB); // OpenCV's name for an RGGB start
        for (int y = 0; y < rgb.rows; ++y) {
            uint16_t *row = rgb.ptr<uint16_t>(y);
            for (int i = 0; i < rgb.cols * 3; ++i)
                row[i] = s.curve[row[i] & 4095];
        }
        benchmark::DoNotOptimize(rgb.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    cv::setNumThreads(threads);
}
BENCHMARK(BM_OpenCvDemosaicLutGamma)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
