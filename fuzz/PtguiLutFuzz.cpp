// PTGui and Hugin project texts fed to the project readers and the LUT generations from them:
// the mesh lookup tables of calcPanoCalib (first byte even) and the LUTs of calcPanoLut (first
// byte odd; bit 1 picks the Hugin kind, bit 2 the small cube). The rest is the project text. A
// generation that returns 0 must have read a project whose values are finite and whose fields
// of view lie in (0, 360] degrees, and every table it gives must be usable: not one value
// throughout (all zero included) and mapping some of its points into the camera's frame;
// anything else aborts.

#include "interface/cal.h"
#include "interface/mesh_luts.h"
#include "interface/pt_cal.h"

#include "calibration_fault.h"
#include "pano_lut.h"
#include "pt_cal.h"

#include <opencv2/imgcodecs.hpp>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTableWords = 524288;
constexpr int kMaxMaskSide = 64;    // larger cameras are skipped: a mask per camera is written
constexpr std::uint64_t kMaxCameras = 2;
constexpr int kMaxLutSide = 1024; // calcPanoLut needs at least 720 x 540; larger ones are skipped

const QTemporaryDir &Folder()
{
    static const QTemporaryDir folder;
    return folder;
}

std::string Path(const std::string &name)
{
    return Folder().filePath(QString::fromStdString(name)).toStdString();
}

void Require(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "ptgui fuzz: %s\n", what);
    std::abort();
}

bool FieldOfViewUsable(double hfov)
{
    return hfov > 0.0 && hfov <= 2.0 * 3.141592653589793;
}

// The table words (64 bits: x in bits 37..63 and y in 10..36, 1/8192 pixel) are not all one
// value and some of them lie in the width x height frame.
void RequireUsableTable(const std::vector<std::uint64_t> &words, int width, int height)
{
    Require(std::any_of(words.begin(), words.end(), [&](std::uint64_t w) { return w != words.front(); }),
            "a table of one value throughout (all zero included)");
    const auto inside = [&](std::uint64_t word) {
        const double x = double(std::int64_t(word) >> 37) / 8192.0;
        const double y = double(std::int64_t(word << 27) >> 37) / 8192.0;
        return x > -1.0 && x < width && y > -1.0 && y < height;
    };
    Require(std::any_of(words.begin(), words.end(), inside), "a table that maps nothing into the frame");
}

void FuzzMeshLuts(const std::string &text)
{
    const std::string project = Path("rig.pts");
    std::ofstream(project, std::ios::binary) << text;
    panocalib::pt_cal loaded;
    if (loaded.load(project.c_str()) != 0 || loaded.cam_count() == 0 || loaded.cam_count() > kMaxCameras)
        return;
    std::vector<std::string> masks;
    for (std::uint64_t camera = 0; camera < loaded.cam_count(); ++camera) {
        const int width = loaded.cam_width(camera), height = loaded.cam_height(camera);
        if (width < 1 || height < 1 || width > kMaxMaskSide || height > kMaxMaskSide)
            return;
        masks.push_back(Path("mask_" + std::to_string(camera) + ".png"));
        if (!cv::imwrite(masks.back(), cv::Mat(height, width, CV_8U, cv::Scalar(255))))
            return;
    }
    std::vector<const char *> mask_paths;
    for (const std::string &mask : masks)
        mask_paths.push_back(mask.c_str());
    const std::string prefix = Path("mesh");
    if (panocalib::write_mesh_luts(project.c_str(), mask_paths, prefix.c_str(), 1.0f, panocalib::kSmallCubeFace, 0) != 0)
        return;
    for (std::uint64_t camera = 0; camera < loaded.cam_count(); ++camera) {
        const panocalib::pt_image &image = loaded.images()[camera];
        Require(image.size.allFinite() && image.radial.allFinite() && image.shift.allFinite() &&
                    std::isfinite(image.yaw) && std::isfinite(image.pitch) && std::isfinite(image.roll),
                "a table from a project value that is not finite");
        Require(FieldOfViewUsable(image.hfov), "a table from a field of view outside (0, 360]");
        std::ifstream in(prefix + "_" + std::to_string(camera) + ".bin", std::ios::binary);
        std::vector<std::uint64_t> words(kTableWords);
        in.read(reinterpret_cast<char *>(words.data()), std::streamsize(kTableWords * sizeof(std::uint64_t)));
        Require(bool(in) && in.peek() == EOF, "a table file of another size");
        RequireUsableTable(words, loaded.cam_width(camera), loaded.cam_height(camera));
    }
}

void FuzzPanoLut(const std::string &text, bool hugin, bool small_cube)
{
    if (text.size() >= AVS_LUT_CALIBRATION_TEXT_SIZE)
        return;
    stitchcommon::pt_cal reader;
    if (reader.parse(text.data(), std::int32_t(text.size())) != 0 || reader.camera_count() == 0 ||
        reader.camera_count() > kMaxCameras)
        return;
    const int width = reader.cam_width(0), height = reader.cam_height(0);
    if (width < 720 || height < 540 || width > kMaxLutSide || height > kMaxLutSide)
        return;
    const bool usable = stitchcommon::calibration_fault(reader).empty();

    std::vector<char> buffer(AVS_LUT_CALIBRATION_TEXT_SIZE, '\0');
    std::copy(text.begin(), text.end(), buffer.begin());
    std::vector<std::uint16_t> mask_samples(std::size_t(width) * std::size_t(height), 0);
    avs_lut_mask mask{};
    mask.mask_vir_addr[0] = mask_samples.data();
    for (avs_mask_shape &shape : mask.shape)
        shape = {AVS_MASK_SHAPE_RECT, 0, 0, std::uint32_t(width / 2), std::uint32_t(height / 2)};
    avs_lut_input input{};
    input.enType = hugin ? AVS_TYPE_HUGIN : AVS_TYPE_PTGUI;
    input.file_input_vir_addr = buffer.data();
    input.lut_mask = &mask;
    input.stitch_distance = 2.0f;
    input.lut_accuracy = small_cube ? AVS_LUT_ACCURACY_LOW : AVS_LUT_ACCURACY_HIGH;
    std::vector<std::vector<std::uint64_t>> luts(reader.camera_count(), std::vector<std::uint64_t>(kTableWords, 0));
    std::uint64_t *out[8] = {};
    for (std::size_t k = 0; k < luts.size(); ++k)
        out[k] = luts[k].data();
    if (rad_uvu_lut_generate(&input, out) != 0)
        return;
    Require(usable, "LUTs from a project value that is not finite or a field of view outside (0, 360]");
    for (std::size_t k = 0; k < luts.size(); ++k)
        RequireUsableTable(luts[k], width, height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    Folder();
    if (data[0] & 1)
        FuzzPanoLut(text, (data[0] & 2) != 0, (data[0] & 4) != 0);
    else
        FuzzMeshLuts(text);
    return 0;
}
