// A four-camera fine tuning end to end (2000 x 1000, ratio 0.5, JPEG), and its parts apart:
// the LUT generation of all cameras, one single-camera stitch, the features of one image.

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
        benchmark::DoNotOptimize(rad_uvu_auto_fine_tuning(&r.setup->config, &r.setup->output));
}
BENCHMARK(BM_FineTuningFourCameras)->Unit(benchmark::kMillisecond);

void BM_LutGenerationFourCameras(benchmark::State &state)
{
    FourCameraRig &r = rig();
    avs_lut_input input = r.setup->config.stLutInput;
    std::uint64_t *out[8] = {};
    for (int k = 0; k < 4; ++k)
        out[k] = r.setup->luts[std::size_t(k)].data();
    for (auto _ : state)
        benchmark::DoNotOptimize(rad_uvu_lut_generate(&input, out));
}
BENCHMARK(BM_LutGenerationFourCameras)->Unit(benchmark::kMillisecond);

void BM_SingleCameraStitch(benchmark::State &state)
{
    FourCameraRig &r = rig();
    const avs_auto_fine_tuning_cfg pair = panofinetune::pair_config_of(r.setup->config, 0, 1);
    const std::string path = r.folder.file("camera0");
    for (auto _ : state) {
        panofinetune::pair_image image;
        benchmark::DoNotOptimize(panofinetune::stitch_single_camera(pair.stAvsStitchConfig, AVS_IMAGE_TYPE_JPG, 0,
                                                                    path.c_str(), r.setup->luts[0].data(), &image));
    }
}
BENCHMARK(BM_SingleCameraStitch)->Unit(benchmark::kMillisecond);

void BM_FeaturesOfOneImage(benchmark::State &state)
{
    FourCameraRig &r = rig();
    const avs_auto_fine_tuning_cfg pair = panofinetune::pair_config_of(r.setup->config, 0, 1);
    const std::string path = r.folder.file("camera0");
    panofinetune::pair_image image;
    panofinetune::stitch_single_camera(pair.stAvsStitchConfig, AVS_IMAGE_TYPE_JPG, 0, path.c_str(),
                                       r.setup->luts[0].data(), &image);
    const cv::Mat content = image.bgr(cv::Rect(image.rect.x, 0, image.rect.w, image.rect.h));
    for (auto _ : state) {
        panofinetune::feature_set features;
        benchmark::DoNotOptimize(panofinetune::detect_features(content, features));
    }
}
BENCHMARK(BM_FeaturesOfOneImage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
