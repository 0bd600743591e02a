// Rows of calcPanoStitch, the stitching hardware model. The camera's mesh is made by calcPanoLut
// from a one-camera calibration of full HD; the camera image is the frame parameter's.
#include "sweep.h"

#include "avs_stitch.h"
#include "pano_lut.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSourceWidth = 1920, kSourceHeight = 1080;

// One equidistant camera of 1920 x 1080 looking along -z, without distortion.
const char *const kCalibration =
    "Width:1920 Height:1080 Lens:1 Hfov:180\n"
    "C_0:0 C_1:0 C_2:0 A_th:3.141592653589793 A_ph:0 H_0:-611 H_1:0 H_2:-959.5 "
    "V_0:0 V_1:611 V_2:-539.5 O_th:3.141592653589793 O_ph:0 rho_0:0 rho_1:0 rho_2:0 L:0\n";

// Writes the mesh of the calibration's camera to path; false when it cannot be made.
bool write_mesh(const std::string &path)
{
    std::vector<char> text(kCalibration, kCalibration + std::strlen(kCalibration));
    text.resize(AVS_LUT_CALIBRATION_TEXT_SIZE, '\0');
    std::vector<std::uint16_t> mask(std::size_t(kSourceWidth) * kSourceHeight, 0);
    avs_lut_mask lut_mask{};
    lut_mask.mask_vir_addr[0] = mask.data();
    for (avs_mask_shape &shape : lut_mask.shape)
        shape = {AVS_MASK_SHAPE_RECT, 0, 0, kSourceWidth / 2, kSourceHeight / 2};
    avs_lut_input input{};
    input.enType = AVS_TYPE_AVSP;
    input.file_input_vir_addr = text.data();
    input.lut_mask = &lut_mask;
    input.stitch_distance = 10.0f;
    input.lut_accuracy = AVS_LUT_ACCURACY_HIGH;
    std::vector<std::uint64_t> lut(AVS_LUT_BUFFER_BYTES / 8, 0);
    std::uint64_t *out[8] = {lut.data()};
    if (rad_uvu_lut_generate(&input, out) != 0)
        return false;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(lut.data()), std::streamsize(AVS_LUT_BUFFER_BYTES));
    return bool(file);
}

// The file extension of an input kind.
std::string extension(long long type)
{
    switch (type) {
    case AVS_IMAGE_TYPE_YUV420: return ".yuv";
    case AVS_IMAGE_TYPE_BMP: return ".bmp";
    case AVS_IMAGE_TYPE_JPG: return ".jpg";
    default: return ".png";
    }
}

// The camera image in the input kind's file: the frame parameter's 8-bit samples, the same in all
// three channels of an image; as a raw frame, the luma in 10-bit samples over neutral chroma planes.
bool write_image(sweep::Fill fill, long long type, const std::string &path)
{
    const std::size_t count = std::size_t(kSourceWidth) * kSourceHeight;
    const std::vector<double> samples =
        sweep::Samples(fill, count, 8, [](std::size_t i) { return double((i * 7 + i / kSourceWidth * 3) % 256); });
    if (type == AVS_IMAGE_TYPE_YUV420) {
        std::vector<std::uint16_t> planes(count + count / 2, 512);
        for (std::size_t i = 0; i < count; ++i)
            planes[i] = std::uint16_t(std::uint8_t(samples[i]) * 4);
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char *>(planes.data()), std::streamsize(planes.size() * 2));
        return bool(file);
    }
    cv::Mat image(kSourceHeight, kSourceWidth, CV_8UC3);
    for (std::size_t i = 0; i < count; ++i)
        image.at<cv::Vec3b>(int(i / kSourceWidth), int(i % kSourceWidth)) = cv::Vec3b::all(std::uint8_t(samples[i]));
    return cv::imwrite(path, image);
}

// The mesh and the image of camera 0, and copies of both for each further camera of the count (up
// to the 6 the model stitches).
bool write_inputs(sweep::Fill fill, long long type, long long cameras)
{
    const std::string image = extension(type);
    if (!write_mesh("mesh0.bin") || !write_image(fill, type, "cam0" + image))
        return false;
    std::error_code error;
    for (long long i = 1; i < std::min(cameras, 6LL) && !error; ++i) {
        std::filesystem::copy_file("mesh0.bin", "mesh" + std::to_string(i) + ".bin", error);
        if (!error)
            std::filesystem::copy_file("cam0" + image, "cam" + std::to_string(i) + image, error);
    }
    return !error;
}

} // namespace

SWEEP_ROW(calcPanoStitch, "AVS_StitchVersion") { sweep::VersionRow(row, AVS_StitchVersion, 128, "V1.2.1"); }

SWEEP_ROW(calcPanoStitch, "AVS_Stitch")
{
    // An image to warp, measured as nothing: any samples are an image.
    row.frame("image", 8).without({"above the bit depth"}, "the image is written as 8-bit: it holds no sample above its depth");
    // The model stitches up to 6 cameras; each has its mesh and its image.
    row.whole("u32Camera", sweep::Kind::Count, 1).width(32).domain(1, 6);
    row.size("stDstSize", 512, 256).field({"stDstSize", "u32Width", "u32Height", "stDstSize.u32Width", "stDstSize.u32Height"})
        .domain(256, 8192);
    // The source size is the size of the cameras' images and of the camera the meshes were made for.
    row.unsweptFields({"stSrcSize"}, "the size of the images and meshes the row writes (1920 x 1080): the library "
                                     "compares it with each image it reads");
    row.whole("enPrjMode", sweep::Kind::Choice, AVS_PROJECTION_EQUIRECTANGULAR).upTo(AVS_PROJECTION_CYLINDRICAL)
        .codes(AVS_PROJECTION_EQUIRECTANGULAR, AVS_PROJECTION_CYLINDRICAL).field({"enPrjMode", "mode"});
    // The centre lies within a width either side of the 512 columns of the output.
    row.whole("s32X", sweep::Kind::Coordinate, 256).width(32).field({"stCenter", "s32X", "s32CentreX"}).domain(-512, 1024)
        .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the columns 0 and -1");
    // Hundredths of a degree: a field of view of at most a turn, a yaw of half a turn either way.
    // A rectilinear projection covers at most 112 degrees (the row's vertical field is the most the
    // projection covers).
    row.whole("u32FOVX", sweep::Kind::Whole, 36000).width(32).field({"FOVX", "u32FOVX"}).domain(1, 36000)
        .without({"2^32"}, "a uint32_t: 2^32 is the field of view 0")
        .within({"enPrjMode"}, "112 degrees in the rectilinear projection", [](const sweep::Args &a) {
            return sweep::Bounds{1, a.whole("enPrjMode") == AVS_PROJECTION_RECTILINEAR ? 11200.0 : 36000.0};
        });
    row.whole("s32Yaw", sweep::Kind::Whole, 1000).width(32).field({"s32Yaw", "stRotation.s32Yaw"}).domain(-18000, 18000)
        .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the yaws 0 and -1");
    for (const char *angle : {"stRotation.s32Pitch", "stRotation.s32Roll", "stORIRotation.s32Yaw", "stORIRotation.s32Pitch",
                              "stORIRotation.s32Roll"})
        row.whole(angle, sweep::Kind::Whole, 0).width(32).domain(-18000, 18000)
            .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the angles 0 and -1");
    // The centre row lies within a height either side of the 256 rows of the output.
    row.whole("s32Y", sweep::Kind::Coordinate, 128).width(32).field({"stCenter", "s32Y", "s32CentreY"}).domain(-256, 512)
        .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the rows 0 and -1");
    // Hundredths of a degree: half a turn in the equirectangular projection, 112 degrees in the others.
    row.whole("u32FOVY", sweep::Kind::Whole, 18000).width(32).field({"FOVY", "u32FOVY"}).domain(1, 18000)
        .without({"2^32"}, "a uint32_t: 2^32 is the field of view 0")
        .within({"enPrjMode"}, "112 degrees outside the equirectangular projection", [](const sweep::Args &a) {
            return sweep::Bounds{1, a.whole("enPrjMode") == AVS_PROJECTION_EQUIRECTANGULAR ? 18000.0 : 11200.0};
        });
    row.unsweptFields({"au8Reserved"}, sweep::kFieldReserved);
    constexpr const char *kPrefix = "the prefix of the cameras' file names: any text, refused when no file by it can be read";
    row.text("pcFilePrefix", sweep::Kind::Text, "cam").field({"pcFilePrefix", "Error opening", "cam0", "open"})
        .without({"invalid UTF-8"}, "a file name is bytes: the invalid UTF-8 name is a name as good as any")
        .anyValue(kPrefix);
    row.text("pcMeshPrefix", sweep::Kind::Text, "mesh").field({"pcMeshPrefix", "mesh", "open"})
        .without({"invalid UTF-8"}, "a file name is bytes: the invalid UTF-8 name is a name as good as any")
        .anyValue(kPrefix);
    row.whole("enImageType", sweep::Kind::Choice, AVS_IMAGE_TYPE_PNG).upTo(AVS_IMAGE_TYPE_PNG)
        .field({"enImageType", "Error opening", "cam0"}).codes(AVS_IMAGE_TYPE_YUV420, AVS_IMAGE_TYPE_PNG);
    row.whole("enLutAccuracy", sweep::Kind::Choice, AVS_LUT_ACCURACY_HIGH).upTo(AVS_LUT_ACCURACY_LOW)
        .codes(AVS_LUT_ACCURACY_HIGH, AVS_LUT_ACCURACY_LOW);
    row.text("pcOutFile", sweep::Kind::Text, "out.png").field({"pcOutFile", "out"})
        .without({"invalid UTF-8"}, "a file name is bytes: the invalid UTF-8 name is a name as good as any")
        .anyValue("an output file's name: any name, refused when the file cannot be written");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!write_inputs(a.fill("image"), a.whole("enImageType"), a.whole("u32Camera")))
            return c.refused("the row's meshes or images cannot be written");
        avs_stitch_attr attr{};
        std::memset(attr.au8Reserved, 0x5A, sizeof attr.au8Reserved);
        avs_stitch_config &config = attr.stConfig;
        config.u32Camera = std::uint32_t(a.whole("u32Camera"));
        config.stSrcSize = {kSourceWidth, kSourceHeight};
        config.stDstSize = {std::uint32_t(a.extent("stDstSize").width), std::uint32_t(a.extent("stDstSize").height)};
        config.enPrjMode = std::uint32_t(a.whole("enPrjMode"));
        config.stCenter = {std::int32_t(a.whole("s32X")), std::int32_t(a.whole("s32Y"))};
        config.stFOV = {std::uint32_t(a.whole("u32FOVX")), std::uint32_t(a.whole("u32FOVY"))};
        config.stRotation = {std::int32_t(a.whole("s32Yaw")), std::int32_t(a.whole("stRotation.s32Pitch")),
                             std::int32_t(a.whole("stRotation.s32Roll"))};
        config.stORIRotation = {std::int32_t(a.whole("stORIRotation.s32Yaw")), std::int32_t(a.whole("stORIRotation.s32Pitch")),
                                std::int32_t(a.whole("stORIRotation.s32Roll"))};
        const std::string output = a.text("pcOutFile");
        const avs_stitch_io io{std::uint32_t(a.whole("enImageType")), std::uint32_t(a.whole("enLutAccuracy")),
                               a.text("pcFilePrefix").c_str(), a.text("pcMeshPrefix").c_str(), output.c_str()};
        double frame_rate = -7.5;
        c.output(frame_rate, "frame rate");
        if (!output.empty() && output.size() <= 255) // a name the folder can hold
            c.outputFile(output, "the stitched image");
        if (AVS_Stitch(&attr, &io, &frame_rate) != AVS_STITCH_OK)
            return c.refused();
        c.finite(frame_rate, "frame rate");
        c.expect(frame_rate > 0, "a positive frame rate");
        const cv::Mat stitched = cv::imread(output, cv::IMREAD_UNCHANGED);
        c.expect(stitched.cols == int(config.stDstSize.u32Width) && stitched.rows == int(config.stDstSize.u32Height),
                 "a stitched image of stDstSize");
        return c.accepted();
    };
}
