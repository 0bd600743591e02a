/*
 * Supplies the fine-tuning tests with camera images on disk, a filled configuration with the
 * buffers it points to, and LUTs to compare against. One sphere radius serves both the rendered
 * scene and the LUT's stitch distance, so the images and the tables describe the same world. A
 * FineTuningSetup owns all the memory that its configuration and output reach through raw
 * pointers, so it has to stay alive and in place while the library runs.
 */
#include "FineTuneTestSupport.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>

namespace finetunetest {

namespace {

constexpr float kStitchDistance = 5.0f; // metres, the environment sphere's radius

} // namespace

void render_rig(const rigrender::Rig &rig, const std::string &prefix, const std::string &extension,
                const rigrender::RenderSettings &settings)
{
    // The scene counts in millimetres: 5.0 m becomes 5000.
    const rigrender::Scene scene = rigrender::Scene::withEnvironment(kStitchDistance * 1000.0);
    for (int k = 0; k < rig.size(); ++k) {
        const cv::Mat image = rigrender::renderImage(rig, k, scene, settings);
        const std::string path = prefix + std::to_string(k) + extension;
        // The quality setting only matters for JPEG; the BMP encoder ignores it.
        cv::imwrite(path, image, {cv::IMWRITE_JPEG_QUALITY, 95});
    }
}

FineTuningSetup::FineTuningSetup(const rigrender::Rig &calibration, const std::string &image_prefix,
                                 std::uint32_t width, std::uint32_t height)
    : prefix(image_prefix)
{
    const int n = calibration.size();
    const int w = calibration.cameras[0].width(), h = calibration.cameras[0].height();
    set_calibration(rigrender::calibrationFileText(calibration));
    mask.assign(std::size_t(w) * std::size_t(h), 0);
    lut_mask.mask_vir_addr[0] = mask.data();
    // The last two fields are half extents around the centre, so w / 2 and h / 2 reach the image's
    // edges.
    for (avs_mask_shape &shape : lut_mask.shape)
        shape = {AVS_MASK_SHAPE_RECT, 0, 0, std::uint32_t(w / 2), std::uint32_t(h / 2)};
    avs_lut_input &lut = config.stLutInput;
    lut.enType = AVS_TYPE_AVSP;
    lut.lut_mask = &lut_mask;
    lut.stitch_distance = kStitchDistance;
    lut.lut_accuracy = AVS_LUT_ACCURACY_HIGH;
    for (int k = 0; k < n; ++k)
        config.stCamStatus[k] = {std::uint32_t(k), ROTATE_0};
    config.u32AnchorCam = 0;
    config.u32MaxOffset = 40;
    config.dScaleRatio = 0.5;
    avs_stitch_config &stitch = config.stAvsStitchConfig;
    stitch.u32Camera = std::uint32_t(n);
    stitch.stSrcSize = {std::uint32_t(w), std::uint32_t(h)};
    stitch.stDstSize = {width, height};
    stitch.enPrjMode = AVS_PROJECTION_EQUIRECTANGULAR;
    stitch.stCenter = {std::int32_t(width / 2), std::int32_t(height / 2)};
    // In hundredths of a degree: 36000 is 360 degrees.
    stitch.stFOV = {36000, 18000};
    config.enImageFormat = AVS_IMAGE_FORMAT_JPG;
    // Points into the member, not the argument; a test that assigns prefix again must also take
    // this pointer again.
    config.pcFilePrefix = prefix.c_str();
    luts.assign(std::size_t(n), std::vector<std::uint64_t>(AVS_LUT_BUFFER_BYTES / 8, 0));
    for (int k = 0; k < n; ++k)
        output.lut_vir_addr[k] = luts[std::size_t(k)].data();
}

void FineTuningSetup::set_calibration(const std::string &calibration)
{
    text.assign(AVS_LUT_CALIBRATION_TEXT_SIZE, '\0');
    // Copies at most size - 1 characters, so the text stays NUL-terminated even when a long
    // calibration is cut.
    std::copy(calibration.begin(), calibration.begin() + std::min(calibration.size(), text.size() - 1), text.begin());
    config.stLutInput.file_input_vir_addr = text.data();
}

// Generates the tables of all the cameras and returns one of them; an empty vector means the
// generation failed. At most 8 cameras fit, and camera must be below cameras.
std::vector<std::uint64_t> generate_lut(const avs_lut_input &input, int camera, int cameras)
{
    std::vector<std::vector<std::uint64_t>> buffers(std::size_t(cameras),
                                                    std::vector<std::uint64_t>(AVS_LUT_BUFFER_BYTES / 8));
    std::uint64_t *out[8] = {};
    for (int k = 0; k < cameras; ++k)
        out[k] = buffers[std::size_t(k)].data();
    if (rad_uvu_lut_generate(&input, out) != 0)
        return {};
    return buffers[std::size_t(camera)];
}

} // namespace finetunetest
