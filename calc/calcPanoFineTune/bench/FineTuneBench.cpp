// A four-camera fine tuning end to end (2000 x 1000, ratio 0.5, JPEG), and its parts apart:
// the LUT generation of all cameras, one single-camera stitch, the features of one image. Each
// run fails on a failed result; each case makes the LUTs it needs. No peer: the features are
// OpenCV's KAZE run cell by cell, and nothing else computes the rest.

#include "feature_match.h"
#include "fine_tuning.h"
#include "pair_stitcher.h"

#include "FineTuneTestSupport.h"
#include "ModelTestSupport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

struct FourCameraRig {
    modeltest::TempFolder folder;
    std::unique_ptr<modeltest::CurrentFolder> current;
    std::unique_ptr<finetunetest::FineTuningSetup> setup;

    FourCameraRig()
    {
        current = std::make_unique<modeltest::CurrentFolder>(folder.path());
        std::filesystem::create_directory(folder.file("tmp"));
        const rigrender::Rig rig = rigrender::Rig::fisheye4().withCameraError(2, rigrender::radians(1.5), 0.0);
        finetunetest::render_rig(rig, folder.file("camera"), ".jpg");
        setup = std::make_unique<finetunetest::FineTuningSetup>(rig, folder.file("camera"), 2000, 1000);
        setup->set_calibration(rigrender::calibrationFileText(rig, rigrender::ModelChoice::Nominal));
    }
};

FourCameraRig &rig()
{
    static FourCameraRig instance;
    return instance;
}

void BM_FineTuningFourCameras(benchmark::State &state)
{
    FourCameraRig &r = rig();
    for (auto _ : state)
        if (rad_uvu_auto_fine_tuning(&r.setup->config, &r.setup->output) != 0)
            state.SkipWithError("the fine tuning failed");
}
BENCHMARK(BM_FineTuningFourCameras)->Unit(benchmark::kMillisecond);

// The four cameras' LUTs into the setup's tables; false when the generation fails.
bool GenerateLuts(FourCameraRig &r)
{
    avs_lut_input input = r.setup->config.stLutInput;
    std::uint64_t *out[8] = {};
    for (int k = 0; k < 4; ++k)
        out[k] = r.setup->luts[std::size_t(k)].data();
    return rad_uvu_lut_generate(&input, out) == 0;
}

void BM_LutGenerationFourCameras(benchmark::State &state)
{
    FourCameraRig &r = rig();
    for (auto _ : state)
        if (!GenerateLuts(r))
            state.SkipWithError("the LUT generation failed");
}
BENCHMARK(BM_LutGenerationFourCameras)->Unit(benchmark::kMillisecond);

void BM_SingleCameraStitch(benchmark::State &state)
{
    FourCameraRig &r = rig();
    const avs_auto_fine_tuning_cfg pair = panofinetune::pair_config_of(r.setup->config, 0, 1);
    const std::string path = r.folder.file("camera0");
    if (!GenerateLuts(r)) {
        state.SkipWithError("the LUT generation failed");
        return;
    }
    for (auto _ : state) {
        panofinetune::pair_image image;
        if (panofinetune::stitch_single_camera(pair.stAvsStitchConfig, AVS_IMAGE_TYPE_JPG, 0, path.c_str(),
                                               r.setup->luts[0].data(), 0, &image) != 0)
            state.SkipWithError("the stitch failed");
    }
}
BENCHMARK(BM_SingleCameraStitch)->Unit(benchmark::kMillisecond);

// The stitched content of camera 0, as the feature search takes it.
const cv::Mat &Content()
{
    static const cv::Mat content = [] {
        FourCameraRig &r = rig();
        const avs_auto_fine_tuning_cfg pair = panofinetune::pair_config_of(r.setup->config, 0, 1);
        const std::string path = r.folder.file("camera0");
        panofinetune::pair_image image;
        if (!GenerateLuts(r) || panofinetune::stitch_single_camera(pair.stAvsStitchConfig, AVS_IMAGE_TYPE_JPG, 0, path.c_str(),
                                                                   r.setup->luts[0].data(), 0, &image) != 0)
            return cv::Mat();
        return image.bgr(cv::Rect(image.rect.x, 0, image.rect.w, image.rect.h)).clone();
    }();
    return content;
}

void BM_FeaturesOfOneImage(benchmark::State &state)
{
    const cv::Mat &content = Content();
    for (auto _ : state) {
        panofinetune::feature_set features;
        if (!panofinetune::detect_features(content, features) || features.keypoints.empty())
            state.SkipWithError("no features");
    }
}
BENCHMARK(BM_FeaturesOfOneImage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
