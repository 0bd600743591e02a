// A warm colour-matrix fit through the library (embedded interpreter, the program's Python
// modules) against OpenCV's colour correction model (3x3, CIEDE2000, linear input) on the same
// chart, rendered with known truth. Prints the cold first call and the mean CIEDE2000 that
// each reaches, checks ours against the known truth and against OpenCV's (exit 1 when either
// fails), then times both.
//   calcColorMatrixBench [--benchmark_filter=...]

#include "ChartTruth.h"
#include "ccm_calib.h"

#include "BenchCheck.h"
#include "BenchPairs.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/mcc/ccm.hpp>

#include <chrono>
#include <cstdio>
#include <string>

using namespace charttruth;

namespace {

const Patches &Chart()
{
    static const Patches chart = Render(Space::Srgb, KnownTruth());
    return chart;
}

const ccm_user_data &Options()
{
    static const ccm_user_data options = MakeOptions(FitOptions{});
    return options;
}

ccm_user_res FitThroughLibrary(int32_t *status = nullptr)
{
    ccm_user_res result;
    const int32_t got = calc_ccm(&Chart()[0][0], &Options(), &result);
    if (status != nullptr)
        *status = got;
    return result;
}

cv::ccm::ColorCorrectionModel OpenCvModel()
{
    cv::Mat src(CCM_PATCH_NUM, 1, CV_64FC3);
    cv::Mat ref(CCM_PATCH_NUM, 1, CV_64FC3);
    for (int i = 0; i < CCM_PATCH_NUM; ++i) {
        src.at<cv::Vec3d>(i) = cv::Vec3d(Chart()[i][0], Chart()[i][1], Chart()[i][2]) / 255.0;
        ref.at<cv::Vec3d>(i) = cv::Vec3d(ChartLab()[i][0], ChartLab()[i][1], ChartLab()[i][2]);
    }
    cv::ccm::ColorCorrectionModel model(src, ref, cv::ccm::COLOR_SPACE_Lab_D65_2);
    model.setColorSpace(cv::ccm::COLOR_SPACE_sRGB);
    model.setCCM_TYPE(cv::ccm::CCM_3x3);
    model.setDistance(cv::ccm::DISTANCE_CIE2000);
    model.setLinear(cv::ccm::LINEARIZATION_IDENTITY);
    model.setSaturatedThreshold(0.0, 10.0); // every patch takes part
    return model;
}

double OpenCvMeanCie2000(const cv::Mat &ccm)
{
    std::vector<Eigen::Vector3d> lab;
    for (const auto &patch : Chart()) {
        const cv::Mat row = (cv::Mat_<double>(1, 3) << patch[0] / 255.0, patch[1] / 255.0, patch[2] / 255.0);
        const cv::Mat light = row * ccm; // the model's matrix acts on row vectors
        const Eigen::Vector3d value(light.at<double>(0), light.at<double>(1), light.at<double>(2));
        lab.push_back(LabOfLight(value.cwiseMax(0.0).cwiseMin(1.0), Space::Srgb));
    }
    return MeanCie2000(lab);
}

void BM_CalcCcmWarm(benchmark::State &state)
{
    for (auto _ : state) {
        int32_t status = CCM_CALC_OK;
        benchmark::DoNotOptimize(FitThroughLibrary(&status));
        if (status != CCM_CALC_OK)
            state.SkipWithError("the fit failed");
    }
}
BENCHMARK(BM_CalcCcmWarm)->Unit(benchmark::kMillisecond);

void BM_OpenCvColorCorrectionModel(benchmark::State &state)
{
    for (auto _ : state) {
        cv::ccm::ColorCorrectionModel model = OpenCvModel();
        model.run();
        benchmark::DoNotOptimize(model.getCCM());
    }
}
BENCHMARK(BM_OpenCvColorCorrectionModel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const std::string path = std::string("sys.path.append('") + CCM_PYTHON_DIR + "')";
    const auto start = std::chrono::steady_clock::now();
    ccm_initialize(path.c_str());
    const auto started = std::chrono::steady_clock::now();
    int32_t fitStatus = CCM_CALC_OK;
    const ccm_user_res result = FitThroughLibrary(&fitStatus);
    const auto fitted = std::chrono::steady_clock::now();
    const auto ms = [](auto span) { return std::chrono::duration<double, std::milli>(span).count(); };
    std::printf("interpreter start: %.1f ms; cold first calc_ccm (imports numpy, scipy): %.1f ms\n",
                ms(started - start), ms(fitted - started));
    const double oursMean = MeanCie2000(CorrectedLab(Chart(), result, Space::Srgb));
    std::printf("calc_ccm: mean CIEDE2000 %.4f, largest matrix error %.2e\n", oursMean, MatrixError(result, KnownTruth()));
    cv::ccm::ColorCorrectionModel model = OpenCvModel();
    model.run();
    const double openCvMean = OpenCvMeanCie2000(model.getCCM());
    std::printf("OpenCV ColorCorrectionModel: mean CIEDE2000 %.4f (its own loss %.4f)\n", openCvMean, model.getLoss());
    // The chart is rendered from a known matrix: ours recovers it and fits at least as well as OpenCV.
    const bool same = BenchCheck("colour matrix fit", fitStatus == CCM_CALC_OK ? 0 : 1, 0, "failed calls") &&
                      BenchCheck("colour matrix against the chart's known truth", MatrixError(result, KnownTruth()), 1e-3) &&
                      BenchCheck("mean CIEDE2000 against OpenCV's", oursMean - openCvMean, 0.01, "excess");
    if (!same) {
        ccm_finalize();
        return 1;
    }

    const int status = RunBenchmarksWithRatios(
        argc, argv, {{"colour matrix fit, warm", "BM_CalcCcmWarm", "OpenCV ColorCorrectionModel", "BM_OpenCvColorCorrectionModel"}});
    ccm_finalize();
    return status;
}
