/*
 * Runs one stitch behind the C interface: AVS_Stitch checks its arguments, then a StitchRun builds
 * the model's configuration, loads meshes and camera frames into it, calls model_run and writes
 * the picture. The steps share the configuration and depend on their order, since each fills
 * objects that an earlier one allocated. The first failing step ends the run with its result code,
 * and destructors release whatever had been acquired. The frame rate is an estimate computed from
 * the model's fetch ratio and the output size, not a measured time.
 */
#include "avs_stitch.h"

#include "config_check.h"
#include "full_driver.h"
#include "lut_check.h"
#include "mesh_word.h"
#include "model_files.h"
#include "projection_setup.h"
#include "atomic_image.h"
#include "image_file.h"
#include "regular_file.h"

#include "boundscheck.h"

#include <opencv2/core/version.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace panostitch {

namespace {

using namespace stitchmodel;

constexpr const char *kVersion = "V1.2.1";
constexpr std::size_t kVersionSize = 128;
constexpr std::uint32_t kPyramidLevels = 6;
constexpr std::uint32_t kBitDepth = 10;
constexpr std::uint16_t kMaxTile = 256;
// Gains are fixed point with 14 fractional bits, so this is 1.0; the gain printout in run divides
// by the same 16384.
constexpr std::uint16_t kGainOneFixed = 16384;
constexpr std::uint32_t kSecondFrameShift = 6;
constexpr std::uint64_t kWorkingSet = std::uint64_t(1) << 31;
constexpr long long kMaxTiles = 64;
constexpr int kTransformSlots = 6;
constexpr double kClockHz = 6e8;
constexpr int kFrameRatePadding = 192;

// The table follows the order of avs_image_type, so 2 gives ".jpg". The index is not checked here
// and must be 0 to 3.
const char *extension_of(std::uint32_t image_type)
{
    static const char *const kExtensions[] = {".yuv", ".bmp", ".jpg", ".png"};
    return kExtensions[image_type];
}

// unique_ptr calls its deleter only for a non-null pointer, so fclose is not reached for an input
// that was never opened.
struct file_closer {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// One camera's source: raw is set for YUV420 input, image for the other types. read_frames tells
// them apart by whether raw is set.
struct camera_input {
    std::unique_ptr<std::FILE, file_closer> raw;
    cv::Mat image;
};

// The path of camera i: prefix, i and extension; false (with a message) when it does not fit.
bool camera_path(const char *prefix, int camera, const char *extension, char *path)
{
    if (format_name(path, "%s%d%s", prefix, camera, extension) < 0) {
        std::printf("Path of camera %d is too long\n", camera);
        return false;
    }
    return true;
}

// One line of standard input without its line end; false at the end of the input.
bool mesh_path_from_input(char *path)
{
    if (std::fgets(path, int(kNameSize), stdin) == nullptr) {
        path[0] = '\0';
        return false;
    }
    // strcspn stops at the first line-end character or at the terminator, so "a.bin\r\n" is cut at
    // 5 and a last line without a line end stays whole.
    path[std::strcspn(path, "\r\n")] = '\0';
    return true;
}

// Empty when the mesh can serve a camera of the given frame, else why not. Each row of the
// mesh grid holds faces of 256 columns side by side: neighbours run within a face's row.
std::string mesh_fault(const stitch_mesh &mesh, int width, int height)
{
    constexpr int kFaceColumns = 256;
    stitchcommon::lut_coverage coverage(width, height, false);
    for (int row = 0; row < kMeshRows; ++row)
        for (int col = 0; col < kMeshColumns; ++col) {
            // A new run starts at columns 0, 256, 512 and so on, so the last sample of one face is
            // not taken as the neighbour of the first sample of the next.
            if (col % kFaceColumns == 0)
                coverage.next_run();
            const std::uint64_t word = mesh.entries[mesh_index(row, col)];
            coverage.add(double(mesh_word_x(word)), double(mesh_word_y(word)));
        }
    return coverage.fault();
}

// Estimates frames per second as the clock divided by cycles: W shares of the padded quarter area
// Q at full cost, the remaining cameras - W at 1/32. For a ratio of 0.8, two cameras and 3840 x
// 1920, W is 1 and Q is 4032 * 2112 / 4 = 2128896; cycles are 66528 + 2128896 = 2195424, about
// 273.3 frames per second.
float frame_rate_of(float fetch_ratio, std::uint32_t cameras, const avs_size &out)
{
    const double W = double(fetch_ratio) / 0.8;
    const double X = double(out.u32Width + kFrameRatePadding), Y = double(out.u32Height + kFrameRatePadding);
    const double Q = X * Y * 0.25;
    // The casts to float take part in the rounding; doing the sum in double can change the last
    // digits of the result.
    const float cycles = static_cast<float>((double(cameras) - W) * Q) * 0.03125f + static_cast<float>(W * Q);
    return static_cast<float>(kClockHz) / cycles;
}

// One call of AVS_Stitch: everything it allocates, freed when it ends.
class StitchRun
{
public:
    // Only references are kept, so the configuration and the io structure must outlive the run.
    StitchRun(const avs_stitch_config &config, const avs_stitch_io &io) : attr_(config), io_(io) {}
    ~StitchRun()
    {
        // The table is freed only when its allocation succeeded; the other members release
        // themselves.
        if (debug_allocated_)
            debug_table_free(kDebugTransform, &debug_, int(attr_.u32Camera));
    }

    // Stores frame_rate only after the output image has been written; on every earlier return the
    // caller's value stays as it was.
    int run(double *frame_rate)
    {
        if (const int result = build_configuration(); result != AVS_STITCH_OK)
            return result;
        print_model_config(*config_);
        // The count depends on the configuration alone, so an excessive one is refused before any
        // mesh or frame is read. 64 tiles pass, 65 do not.
        if (const long long tiles = stitch_tile_count(*config_); tiles > kMaxTiles) {
            std::printf("Too many tiles %lld; maximum is %d.\n", tiles, int(kMaxTiles));
            return AVS_STITCH_TOO_MANY_TILES;
        }
        if (const int result = read_meshes(); result != AVS_STITCH_OK)
            return result;
        if (debug_table_alloc(kDebugTransform, &debug_, int(attr_.u32Camera)) != model_status::ok)
            return AVS_STITCH_OUT_OF_MEMORY;
        debug_allocated_ = true;
        if (const int result = open_inputs(); result != AVS_STITCH_OK)
            return result;
        if (const int result = read_frames(); result != AVS_STITCH_OK)
            return result;

        std::uint16_t gains[kCameraSlots] = {};
        float fetch_ratio = 1.0f;
        // A failure code of the model goes back to the caller as it is, without being mapped to
        // another result.
        const int result = model_run(*config_, output_.get(), second_output_.get(), gains, &debug_, &fetch_ratio);
        if (result != kModelOk) {
            std::printf("ERROR Return, Exit Codes= %d  \n", result);
            return result;
        }
        if (const int written = write_output(); written != AVS_STITCH_OK)
            return written;
        *frame_rate = double(frame_rate_of(fetch_ratio, attr_.u32Camera, attr_.stDstSize));
        // A gain of 24576 prints as 1.500000 [6000].
        for (std::uint32_t c = 0; c < attr_.u32Camera; ++c)
            std::printf("Optimal Gain Coefficient %d: %f [%x]\n", int(c), double(gains[c]) / 16384.0, unsigned(gains[c]));
        debug_dump(kDebugTransform, &debug_, int(attr_.u32Camera));
        return AVS_STITCH_OK;
    }

private:
    // Fills the model's configuration and allocates the empty frames and meshes that the later
    // steps load. The nothrow allocations let each group report its own result code; a thrown
    // bad_alloc would reach AVS_Stitch and become AVS_STITCH_OUT_OF_MEMORY.
    int build_configuration()
    {
        config_.reset(new (std::nothrow) stitch_model_config());
        std::unique_ptr<projection_transform[]> transforms(new (std::nothrow) projection_transform[kTransformSlots]());
        if (!config_ || !transforms)
            return AVS_STITCH_CONFIG_ALLOC_FAILED;

        if (!setup_output_projection(attr_, io_.enLutAccuracy, &transforms[0]))
            return AVS_STITCH_CONFIG_ERROR;

        stitch_model_config &c = *config_;
        for (std::uint32_t i = 0; i < attr_.u32Camera; ++i) {
            c.frame[i].reset(new (std::nothrow) stitch_frame());
            c.mesh[i].reset(new (std::nothrow) stitch_mesh());
            if (!c.frame[i] || !c.mesh[i])
                return AVS_STITCH_INPUT_ALLOC_FAILED;
            // open_inputs takes the plane sizes from these two fields, so they must be set before
            // it runs. The documented maximum of 8192 fits 16 bits.
            c.frame[i]->width = std::uint16_t(attr_.stSrcSize.u32Width);
            c.frame[i]->height = std::uint16_t(attr_.stSrcSize.u32Height);
        }
        c.num_cameras = attr_.u32Camera;
        c.pyramid_levels = kPyramidLevels;
        c.bit_depth = kBitDepth;
        c.max_tile_width = c.max_tile_height = kMaxTile;
        c.horz_tile_overlap = c.vert_tile_overlap = 0;
        // Every gain slot is set, not just those of the cameras in use.
        for (std::uint16_t &gain : c.gain)
            gain = kGainOneFixed;
        c.second_frame_shift = kSecondFrameShift;
        c.gain_mode = 0;
        c.working_set_byte_count = kWorkingSet;
        // The focal value has to agree with the accuracy handed to setup_output_projection above.
        // Any value other than AVS_LUT_ACCURACY_HIGH selects the low one.
        const std::uint16_t focal = io_.enLutAccuracy == AVS_LUT_ACCURACY_HIGH ? kCubeFocalHigh : kCubeFocalLow;
        c.transform_config = transform_config_of(transforms[0], attr_.enPrjMode, std::uint16_t(attr_.stDstSize.u32Width),
                                                 std::uint16_t(attr_.stDstSize.u32Height), focal);

        output_.reset(new (std::nothrow) stitch_frame());
        second_output_.reset(new (std::nothrow) stitch_frame());
        if (!output_ || !second_output_)
            return AVS_STITCH_OUTPUT_ALLOC_FAILED;
        return AVS_STITCH_OK;
    }

    // Loads and checks the meshes in camera order. With "--" each camera consumes one line of
    // standard input, so the order of the lines decides which mesh a camera gets.
    int read_meshes()
    {
        const bool from_input = std::strcmp(io_.pcMeshPrefix, "--") == 0;
        for (std::uint32_t i = 0; i < attr_.u32Camera; ++i) {
            char path[kNameSize] = {};
            if (from_input) {
                if (!mesh_path_from_input(path)) {
                    std::printf("No mesh path for camera %d on standard input\n", int(i));
                    return AVS_STITCH_INPUT_ERROR;
                }
            } else if (!camera_path(io_.pcMeshPrefix, int(i), ".bin", path)) {
                return AVS_STITCH_INPUT_ERROR;
            }
            if (mesh_read(path, config_->mesh[i].get()) != model_status::ok)
                return AVS_STITCH_INPUT_ERROR;
            // A mesh that reads well can still be unfit for this camera, so its positions are
            // checked against the source frame size before the model uses them.
            const std::string fault =
                mesh_fault(*config_->mesh[i], int(attr_.stSrcSize.u32Width), int(attr_.stSrcSize.u32Height));
            if (!fault.empty()) {
                std::printf("Mesh %d (%s) cannot serve: %s\n", int(i), path, fault.c_str());
                return AVS_STITCH_INPUT_ERROR;
            }
        }
        return AVS_STITCH_OK;
    }

    // Opens every camera's input and allocates its planes before read_frames fills any. Raw files
    // are only opened here, while the other image types are already decoded.
    int open_inputs()
    {
        inputs_.resize(attr_.u32Camera);
        for (std::uint32_t i = 0; i < attr_.u32Camera; ++i) {
            char path[kNameSize] = {};
            if (!camera_path(io_.pcFilePrefix, int(i), extension_of(io_.enImageType), path))
                return AVS_STITCH_INPUT_ERROR;
            camera_input &input = inputs_[i];
            std::string reason;
            if (io_.enImageType == AVS_IMAGE_TYPE_YUV420) {
                std::FILE *raw = nullptr;
                calcfiles::open_regular_file(path, calcfiles::kAnySize, raw, &reason);
                input.raw.reset(raw);
            } else if (calcfiles::check_image_file(path, &reason) == calcfiles::FileCheck::Ok) {
                // imread reports an undecodable file by an empty image rather than an exception,
                // which the test below catches.
                input.image = cv::imread(path, cv::IMREAD_COLOR);
            }
            if (io_.enImageType == AVS_IMAGE_TYPE_YUV420 ? !input.raw : input.image.empty()) {
                if (!reason.empty())
                    std::printf("%s\n", reason.c_str());
                std::printf("Error opening input video %d, exit\n", int(i));
                return AVS_STITCH_INPUT_ERROR;
            }
            stitch_frame &frame = *config_->frame[i];
            // Caught here so that missing memory for the planes is reported with the camera's
            // number and as an input allocation failure, not by the general handler in AVS_Stitch.
            try {
                frame_alloc(frame.height, frame.width, &frame);
            } catch (const std::bad_alloc &) {
                std::printf("The planes of camera %d cannot be allocated\n", int(i));
                return AVS_STITCH_INPUT_ALLOC_FAILED;
            }
        }
        return AVS_STITCH_OK;
    }

    // Fills the allocated planes from the raw file or the decoded image. A raw file has no size of
    // its own to compare, so it fails only when the planes cannot be read whole.
    int read_frames()
    {
        for (std::uint32_t i = 0; i < attr_.u32Camera; ++i) {
            stitch_frame &frame = *config_->frame[i];
            const camera_input &input = inputs_[i];
            if (input.raw) {
                if (frame_read_planes(input.raw.get(), &frame) != 0) {
                    std::printf("Error reading input video %d: the frame is incomplete\n", int(i));
                    return AVS_STITCH_INPUT_ERROR;
                }
                continue;
            }
            // Decoded images must match the configured size exactly; nothing is scaled.
            if (input.image.cols != frame.width || input.image.rows != frame.height) {
                std::printf("Input image %d measures %d x %d, not %d x %d\n", int(i), input.image.cols, input.image.rows,
                            int(frame.width), int(frame.height));
                return AVS_STITCH_INPUT_ERROR;
            }
            if (frame_from_bgr(input.image, &frame) != model_status::ok)
                return AVS_STITCH_INPUT_ERROR;
        }
        return AVS_STITCH_OK;
    }

    // A failed colour conversion and a failed write give the same message and result, since
    // written stays false in both cases.
    int write_output()
    {
        cv::Mat image;
        bool written = false;
        if (frame_to_bgr(*output_, image) == model_status::ok)
            written = calcfiles::write_image_atomically(io_.pcOutFile, image);
        if (!written) {
            std::printf("Error writing output image %s\n", io_.pcOutFile);
            return AVS_STITCH_OUTPUT_ERROR;
        }
        return AVS_STITCH_OK;
    }

    const avs_stitch_config &attr_;
    const avs_stitch_io &io_;
    std::unique_ptr<stitch_model_config> config_;
    std::unique_ptr<stitch_frame> output_;
    // model_run needs a place for its second frame; write_output uses only output_.
    std::unique_ptr<stitch_frame> second_output_;
    stitch_debug_table debug_;
    bool debug_allocated_ = false;
    std::vector<camera_input> inputs_;
};

} // namespace

} // namespace panostitch

extern "C" int AVS_StitchVersion(char *version)
{
    if (version == nullptr)
        return -1;
    // The count of 127 leaves room for the terminator in the 128-byte buffer.
    return snprintf_s(version, panostitch::kVersionSize, panostitch::kVersionSize - 1, "%s", panostitch::kVersion) < 0
               ? -1
               : 0;
}

extern "C" int AVS_Stitch(const avs_stitch_attr *attr, const avs_stitch_io *io, double *frame_rate)
{
    std::printf("OpenCV version: %s \n", CV_VERSION);
    // These two are checked first because the configuration check dereferences both. The remaining
    // pointers come after it, so a bad configuration is reported ahead of a null path.
    if (attr == nullptr || io == nullptr)
        return AVS_STITCH_NULL_ARGUMENT;
    if (!panostitch::stitch_config_valid(attr->stConfig, io->enImageType)) {
        std::printf("Input config ERROR! \n");
        return AVS_STITCH_CONFIG_ERROR;
    }
    if (io->pcFilePrefix == nullptr || io->pcMeshPrefix == nullptr || io->pcOutFile == nullptr || frame_rate == nullptr)
        return AVS_STITCH_NULL_ARGUMENT;
    int result = AVS_STITCH_OK;
    // Standard exceptions are turned into result codes here, as C callers cannot handle them.
    // bad_alloc derives from std::exception, so its handler must stay first.
    try {
        panostitch::StitchRun run(attr->stConfig, *io);
        result = run.run(frame_rate);
    } catch (const std::bad_alloc &) {
        result = AVS_STITCH_OUT_OF_MEMORY;
    } catch (const std::exception &error) {
        std::printf("Stitching failed: %s\n", error.what());
        result = AVS_STITCH_INTERNAL_ERROR;
    }
    std::fflush(stdout);
    return result;
}
