/*
 * Corrects the cameras of a rig one after another, walking outwards from an anchor. The entry
 * point checks a copy of the configuration and hands it to a run object, which generates the LUTs
 * and then, for each neighbouring pair, stitches both cameras alone, measures their displacement,
 * adds the correction to the second camera's angles and regenerates the LUTs. The order matters:
 * each pair is stitched with the LUTs the previous pair left, and its reference is the anchor or a
 * camera already handled. Angles, LUTs and displacements are kept by camera index, rotations by
 * stitching position.
 */
#include "fine_tuning.h"

#include "feature_match.h"
#include "pair_stitcher.h"

#include "atomic_file.h"
#include "atomic_image.h"
#include "boundscheck.h"

#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <new>

namespace panofinetune {

namespace {

constexpr const char *kVersion = "V1.0.1";
constexpr std::size_t kFileNameSize = 128;
constexpr std::size_t kPathSize = 1024;
constexpr std::uint32_t kMaxCameras = AVS_FINE_TUNING_CAMERAS;
constexpr int kConfigError = 5;
constexpr int kPairStitchOffset = 7;

// Writes every camera's LUT, whole or not at all, to the file of the pattern: -1 when a name
// cannot be formatted or a write fails; a file that cannot be created is reported and skipped.
int write_lut_files(const char *pattern, const std::vector<std::vector<std::uint8_t>> &luts)
{
    for (std::size_t c = 0; c < luts.size(); ++c) {
        char name[kFileNameSize] = {};
        // A negative result covers a name that would not fit as well as a formatting error.
        if (snprintf_s(name, sizeof name, sizeof name - 1, pattern, int(c)) < 0)
            return -1;
        calcfiles::AtomicFile file;
        if (!file.open(name)) {
            std::cout << "can't open " << name << std::endl;
            continue;
        }
        const std::vector<std::uint8_t> &lut = luts[c];
        // The size test also catches a camera whose caller buffer was null: its vector is empty,
        // so the write counts as failed. commit() is reached only after a complete write.
        const bool written = lut.size() == AVS_LUT_BUFFER_BYTES && file.write(std::string(lut.begin(), lut.end()));
        if (!written || !file.commit()) {
            std::cout << "fwrite file error!" << std::endl;
            return -1;
        }
    }
    return 0;
}

int generate_luts(const avs_lut_input &input, void *const *buffers)
{
    std::uint64_t *out[AVS_LUT_CAMERAS] = {};
    // Null entries stay null. The loop reads AVS_LUT_CAMERAS pointers, so the array passed in must
    // hold at least that many.
    for (std::uint32_t c = 0; c < AVS_LUT_CAMERAS; ++c)
        out[c] = static_cast<std::uint64_t *>(buffers[c]);
    return rad_uvu_lut_generate(&input, out);
}

// Saves an image, quietly failing.
void save_image(const char *name, const cv::Mat &image)
{
    if (!image.empty())
        calcfiles::write_image_atomically(name, image);
}

// The image cropped to the canvas and then to its content, when it has content.
cv::Mat cropped(const pair_image &image, std::uint32_t width, std::uint32_t height)
{
    const content_rect &r = image.rect;
    // Without content the whole image is returned, sharing its pixels with the pair image rather
    // than copying them.
    if (r.w == 0 || r.h == 0)
        return image.bgr;
    // Both rectangles are intersected with what really exists, because OpenCV throws on a region
    // outside the matrix. The content is clipped to the canvas, so padding beyond width x height
    // cannot enter the feature search.
    const cv::Rect canvas = cv::Rect(0, 0, int(width), int(height)) & cv::Rect(0, 0, image.bgr.cols, image.bgr.rows);
    const cv::Mat on_canvas = image.bgr(canvas);
    const cv::Rect content = cv::Rect(r.x, r.y, r.w, r.h) & cv::Rect(0, 0, on_canvas.cols, on_canvas.rows);
    // The clone gives the crop its own pixels, independent of the stitched image.
    return on_canvas(content).clone();
}

// One run of the fine tuning on its private copy of the configuration and of the LUT buffers:
// the caller's buffers, adjustments and LUT files are written only when every step succeeded.
class FineTuningRun
{
public:
    // The configuration is copied, while the output is held by reference and must outlive the run.
    // Every non-null buffer must hold AVS_LUT_BUFFER_BYTES, as that many bytes are read here and
    // written back at the end.
    FineTuningRun(const avs_auto_fine_tuning_cfg &config, avs_auto_fine_tuning_output &output)
        : config_(config), output_(output), n_(config.stAvsStitchConfig.u32Camera)
    {
        for (std::uint32_t c = 0; c < kMaxCameras; ++c) {
            if (output.lut_vir_addr[c] == nullptr)
                continue;
            const auto *bytes = static_cast<const std::uint8_t *>(output.lut_vir_addr[c]);
            luts_[c].assign(bytes, bytes + AVS_LUT_BUFFER_BYTES);
            // The address stays valid for the whole run because the vectors are never resized
            // after this.
            lut_addr_[c] = luts_[c].data();
        }
    }

    int run()
    {
        if (const int result = initial_luts(); result != 0)
            return result;
        // Keeps the LUTs as they were before any correction, since every pair overwrites luts_ in
        // place.
        std::vector<std::vector<std::uint8_t>> initial(luts_, luts_ + n_);
        const auto pairs = pair_positions(n_, config_.u32AnchorCam);
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if (const int result = fine_tune_pair(std::uint32_t(i), pairs[i].first, pairs[i].second); result != 0)
                return result;
        if (write_lut_files("./tmp/Ori_lut_%d.bin", initial) != 0)
            return -1;
        // Frees the first set before the next call builds another full copy of the LUTs.
        initial.clear();
        if (write_lut_files("./tmp/AFT_lut_%d.bin", std::vector<std::vector<std::uint8_t>>(luts_, luts_ + n_)) != 0)
            return -1;
        // Reached only after all pairs and both sets of files went through, so an earlier return
        // leaves the caller's buffers as they were.
        for (std::uint32_t c = 0; c < kMaxCameras; ++c)
            if (lut_addr_[c] != nullptr)
                std::memcpy(output_.lut_vir_addr[c], lut_addr_[c], AVS_LUT_BUFFER_BYTES);
        for (std::uint32_t c = 0; c < n_; ++c) {
            // These are totals, the starting angles plus the correction, not the correction alone.
            // Entries from n_ on are not written.
            const avs_lut_adjust &a = config_.stLutInput.adjust[c];
            output_.stAdjust[c] = {a.yaw, a.pitch, a.roll};
        }
        return 0;
    }

private:
    int initial_luts()
    {
        avs_lut_input &lut = config_.stLutInput;
        for (std::uint32_t c = 0; c < n_; ++c) {
            avs_lut_adjust &a = lut.adjust[c];
            // Angles that were switched off have to be cleared before the switches are turned on
            // below. A yaw of 150 with adjust_enable 0 would otherwise start to turn its camera.
            if (lut.FineTuningEn == 0 || a.adjust_enable == 0)
                a.yaw = a.pitch = a.roll = a.offset_x = a.offset_y = 0;
        }
        for (avs_lut_adjust &a : lut.adjust)
            a.adjust_enable = 1;
        lut.FineTuningEn = 1;
        // The first stitch reads these LUTs, so they have to exist before any pair is handled.
        const int result = generate_luts(lut, lut_addr_);
        if (result != 0)
            std::cout << "Originanl Lut Generate Error, Error code:" << result << std::endl;
        return result;
    }

    // Stitches camera `camera` alone into image; the stitch's code plus 7 on failure.
    int stitch(const avs_auto_fine_tuning_cfg &pair, std::uint32_t camera, int role, pair_image &image)
    {
        char path[kPathSize] = {};
        // The path carries no extension: prefix "camera" and camera 2 give "camera2", and the
        // image type passed along tells the stitch the format.
        if (snprintf_s(path, sizeof path, sizeof path - 1, "%s%d", config_.pcFilePrefix, int(camera)) < 0) {
            std::cout << "stAutoFTConfig.pcFilePrefix of " << std::strlen(config_.pcFilePrefix)
                      << " characters gives no image path of at most " << kPathSize - 1 << " characters" << std::endl;
            // Returned without the offset of 7, which marks only the codes that come from the
            // stitch itself.
            return -1;
        }
        // The image types of the stitch start one higher than avs_image_format, so JPG, 1 here, is
        // passed as 2.
        const int result = stitch_single_camera(pair.stAvsStitchConfig, pair.enImageFormat + 1,
                                                config_.stLutInput.lut_accuracy, path, lut_addr_[camera], camera,
                                                &image);
        if (result == 0)
            return 0;
        // The message names the role in the pair, 0 for the reference and 1 for the corrected
        // camera, not the camera index.
        std::cout << "AVS Stitch Erro for camera " << role << ",  Error code:" << result + kPairStitchOffset
                  << std::endl;
        return result + kPairStitchOffset;
    }

    int fine_tune_pair(std::uint32_t index, std::uint32_t p, std::uint32_t q)
    {
        // p and q are stitching positions, p being the reference. Everything that belongs to a
        // camera is addressed through r and m instead, looked up from the positions on the next
        // line.
        const avs_auto_fine_tuning_cfg pair = pair_config_of(config_, p, q);
        const std::uint32_t r = config_.stCamStatus[p].u32CamOrder, m = config_.stCamStatus[q].u32CamOrder;
        const std::uint32_t W = pair.stAvsStitchConfig.stDstSize.u32Width;
        const std::uint32_t H = pair.stAvsStitchConfig.stDstSize.u32Height;
        pair_image reference, corrected;
        if (const int result = stitch(pair, r, 0, reference); result != 0)
            return result;
        if (const int result = stitch(pair, m, 1, corrected); result != 0)
            return result;
        const cv::Mat reference_image = cropped(reference, W, H), corrected_image = cropped(corrected, W, H);
        char name[kPathSize] = {};
        // A camera that is corrected in one pair and serves as reference in the next is saved
        // again under the same name, then with its correction applied. A name that cannot be built
        // only costs the debug image.
        if (snprintf_s(name, sizeof name, sizeof name - 1, "./tmp/ori_transform_%d.jpg", int(r)) >= 0)
            save_image(name, reference_image);
        if (snprintf_s(name, sizeof name, sizeof name - 1, "./tmp/ori_transform_%d.jpg", int(m)) >= 0)
            save_image(name, corrected_image);

        // Stays zero when either image yields no usable features. The angles then remain as they
        // are, the LUTs are still regenerated and the run goes on.
        avs_rotation correction[2] = {};
        feature_set reference_features, corrected_features;
        if (detect_features(reference_image, reference_features) && detect_features(corrected_image, corrected_features)) {
            match_frame frame;
            // The crops lost their place on the canvas; these origins restore it for the
            // displacement.
            frame.reference_origin = cv::Point2f(float(reference.rect.x), float(reference.rect.y));
            frame.corrected_origin = cv::Point2f(float(corrected.rect.x), float(corrected.rect.y));
            // Expects what was measured when the reference itself was corrected, or 0 for the
            // anchor. If camera 1 was found at 12 against the anchor, camera 2 is searched around
            // 12, and a window of 20 accepts -8 to 32.
            frame.expected_dx = dx_[r];
            frame.expected_dy = dy_[r];
            frame.window = double(pair.u32MaxOffset);
            match_result matches;
            // Neither shortage ends the run. With too few matches dx_[m] takes the expected value,
            // so the camera follows its reference; with too few features it keeps its initial 0
            // and gets no correction.
            if (match_features(reference_features, corrected_features, frame, matches, dx_[m], dy_[m]) !=
                match_outcome::matched)
                std::cout << "Too few feature point matches in overlap for camera: " << r << " and " << m << "."
                          << std::endl;
            draw_matches(r, m, reference_image, reference_features, corrected_image, corrected_features, matches);
            // W and H are the scaled canvas, but the field of view is not scaled: the smaller
            // image spans the same angle, so each of its pixels stands for more. Entry 1 of the
            // pair holds the rotation of position q.
            correction[1] = correction_of(dx_[m], dy_[m], pair.stAvsStitchConfig.stFOV.u32FOVX,
                                          pair.stAvsStitchConfig.stFOV.u32FOVY, W, H, pair.stCamStatus[1].enRotate);
        }

        avs_lut_adjust &a = config_.stLutInput.adjust[m];
        // Adds to the angles already there, so a starting yaw of 100 and a correction of -36 give
        // 64.
        a.yaw += correction[1].s32Yaw;
        a.pitch += correction[1].s32Pitch;
        a.roll += correction[1].s32Roll;
        a.adjust_enable = 1;
        // Puts the correction into effect for the next pair, which uses camera m as its reference
        // when the walk continues on the same side. After the last pair these are the LUTs handed
        // to the caller.
        const int result = generate_luts(config_.stLutInput, lut_addr_);
        if (result != 0)
            std::cout << "Fine Tuning Lut Generate Error for pair " << index << ", Error code:" << result << std::endl;
        return result;
    }

    static void draw_matches(std::uint32_t r, std::uint32_t m, const cv::Mat &reference_image,
                             const feature_set &reference, const cv::Mat &corrected_image,
                             const feature_set &corrected, const match_result &matches)
    {
        char name[kPathSize] = {};
        if (snprintf_s(name, sizeof name, sizeof name - 1, "./tmp/match_image_%d_%d.jpg", int(r), int(m)) < 0)
            return;
        // The drawing is a debug aid, so an OpenCV error in it is swallowed and cannot end the
        // run.
        try {
            cv::Mat drawing;
            cv::drawMatches(reference_image, reference.keypoints, corrected_image, corrected.keypoints,
                            matches.accepted, drawing);
            save_image(name, drawing);
        } catch (const cv::Exception &) {
        }
    }

    // The working copy: its adjustments change with every pair, while sizes, rotations and the
    // anchor stay as validated.
    avs_auto_fine_tuning_cfg config_;
    avs_auto_fine_tuning_output &output_;
    std::uint32_t n_;
    // One vector per camera index; lut_addr_ points into them and is null where the caller gave no
    // buffer.
    std::vector<std::uint8_t> luts_[kMaxCameras];
    void *lut_addr_[kMaxCameras] = {};
    // Displacement found for each camera, in pixels of the scaled canvas. The anchor's stays 0, as
    // it is never the corrected one of a pair.
    double dx_[kMaxCameras] = {};
    double dy_[kMaxCameras] = {};
};

// Prints the message and a line end; false.
template <typename... Parts>
bool refuse(const Parts &...parts)
{
    (std::cout << ... << parts) << std::endl;
    return false;
}

// The window and the fields of view the pairs are measured with: a window of no pixel at the
// pair images' scale accepts no match, one beyond the canvas accepts every match, and a field
// of view of 0 turns any displacement into no correction.
bool matching_window_valid(const avs_auto_fine_tuning_cfg &c)
{
    const avs_stitch_config &stitch = c.stAvsStitchConfig;
    // The stitched image the pairs are scaled from is one a panorama can have.
    const avs_size &size = stitch.stDstSize;
    if (size.u32Width < 256 || size.u32Width > 16384 || size.u32Height < 256 || size.u32Height > 8192)
        return refuse("stAutoFTConfig.stAvsStitchConfig.stDstSize.u32Width Range should be [256, 16384], "
                      "stDstSize.u32Height Range should be [256, 8192], which u32Width=",
                      size.u32Width, ", u32Height=", size.u32Height);
    // The centre is checked on the stitched image: scaled to the pair images it would round inside.
    const auto centre_inside = [](std::int32_t centre, std::uint32_t side) {
        // Both values are widened to signed 64 bits first; compared with an unsigned side, a
        // negative centre would turn into a huge number. A side of 2000 allows -2000 to 4000.
        const long long c = centre, s = side;
        return c >= -s && c <= 2 * s;
    };
    if (!centre_inside(stitch.stCenter.s32X, size.u32Width) || !centre_inside(stitch.stCenter.s32Y, size.u32Height))
        return refuse("stAutoFTConfig.stAvsStitchConfig.stCenter Range should be [-stDstSize, stDstSize*2], which s32X=",
                      stitch.stCenter.s32X, ", s32Y=", stitch.stCenter.s32Y);
    const std::uint32_t canvas = std::min(stitch.stDstSize.u32Width, stitch.stDstSize.u32Height);
    // The smallest offset that is still one pixel after scaling: 2 at a ratio of 0.5, 4 at 0.3.
    // The small subtraction keeps rounding noise from lifting a whole quotient to the next number.
    // dScaleRatio must already have been checked, as it is the divisor.
    const std::uint32_t smallest = std::uint32_t(std::ceil(1.0 / c.dScaleRatio - 1e-9));
    // Uses the same truncation as pair_config_of, so an offset of 1 at a ratio of 0.5 becomes 0
    // and is refused.
    const bool scaled_empty = std::uint32_t(c.u32MaxOffset * c.dScaleRatio) == 0;
    if (c.u32MaxOffset == 0 || scaled_empty || (canvas != 0 && c.u32MaxOffset > canvas))
        return refuse("stAutoFTConfig.u32MaxOffset should be in [", smallest, ",", canvas,
                      "], which u32MaxOffset is: ", c.u32MaxOffset);
    if (stitch.stFOV.u32FOVX == 0 || stitch.stFOV.u32FOVY == 0)
        return refuse("stAutoFTConfig.stAvsStitchConfig.stFOV should be above 0, which u32FOVX=", stitch.stFOV.u32FOVX,
                      ", u32FOVY=", stitch.stFOV.u32FOVY);
    return true;
}

} // namespace

// The order of the tests matters. The camera count is bounded before any loop indexes the
// eight-entry arrays with it, and the scale ratio is checked before matching_window_valid divides
// by it. The first failing test decides the message; a null prefix is refused without one.
bool fine_tuning_config_valid(const avs_auto_fine_tuning_cfg &c)
{
    if (c.pcFilePrefix == nullptr)
        return false;
    if (c.stLutInput.enType != AVS_TYPE_AVSP)
        return refuse("Auto fine tuning only support AVSP_TYPE_AVSP. stLutInput.enType should be AVS_TYPE_AVSP.");
    if (c.enImageFormat > AVS_IMAGE_FORMAT_PNG)
        return refuse("stAutoFTConfig.enImageFormat should be AVS_IMAGE_FORMAT_BMP, AVS_IMAGE_FORMAT_JPG, or "
                      "AVS_IMAGE_FORMAT_PNG.");
    // Written as a negated range because every comparison with NaN is false, so NaN fails it too.
    if (!(c.dScaleRatio >= 0.1 && c.dScaleRatio <= 1.0)) // NaN included
        return refuse("dScaleRatio range is [0.1,1.0], which dScaleRatio is: ", c.dScaleRatio);
    const std::uint32_t n = c.stAvsStitchConfig.u32Camera;
    const std::uint32_t last = n - 1u;
    if (n == 0)
        return refuse("stAutoFTConfig.u32AnchorCam", c.u32AnchorCam, " should be in [0,", last, "]");
    // The camera records and the LUT buffers hold eight cameras.
    if (n > kMaxCameras)
        return refuse("stAutoFTConfig.stAvsStitchConfig.u32Camera should be in [1,", kMaxCameras, "], which is: ", n);
    // The switches are flags: the LUT generation they are handed to takes 0 and 1 only.
    if (c.stLutInput.FineTuningEn != 0 && c.stLutInput.FineTuningEn != 1)
        return refuse("stAutoFTConfig.stLutInput.FineTuningEn should be 0 or 1, which is: ", c.stLutInput.FineTuningEn);
    for (std::uint32_t k = 0; k < n; ++k)
        if (c.stLutInput.adjust[k].adjust_enable != 0 && c.stLutInput.adjust[k].adjust_enable != 1)
            return refuse("stAutoFTConfig.stLutInput.adjust[", k, "].adjust_enable should be 0 or 1, which is: ",
                          c.stLutInput.adjust[k].adjust_enable);
    // Together with the test for repeats below, this makes the orders a permutation of 0..n-1, so
    // every camera index used later lies within the cameras of the rig.
    for (std::uint32_t k = 0; k < n; ++k)
        if (c.stCamStatus[k].u32CamOrder >= n)
            return refuse("stAutoFTConfig.stCamStatus[", k, "].u32CamOrder should be in [0,", last, "]");
    // pair_positions relies on this bound: with the anchor inside the rig, its positions never
    // leave 0..n-1.
    if (c.u32AnchorCam >= n)
        return refuse("stAutoFTConfig.u32AnchorCam", c.u32AnchorCam, " should be in [0,", last, "]");
    for (std::uint32_t k = 0; k < n; ++k)
        if (c.stCamStatus[k].enRotate > ROTATE_270)
            return refuse("stAutoFTConfig.stCamStatus[", k, "].enRotate should be in [0,3]");
    // Each camera stands at one position: a repeated one would be corrected twice, another never.
    for (std::uint32_t k = 1; k < n; ++k)
        for (std::uint32_t j = 0; j < k; ++j)
            if (c.stCamStatus[k].u32CamOrder == c.stCamStatus[j].u32CamOrder)
                return refuse("stAutoFTConfig.stCamStatus[", k, "].u32CamOrder ", c.stCamStatus[k].u32CamOrder,
                              " repeats the camera of stCamStatus[", j, "]");
    return matching_window_valid(c);
}

// Walks from the anchor a down to position 0, then from a up to n - 1, giving (reference,
// corrected) pairs. For n = 5 and a = 2 these are (2,1), (1,0), (2,3), (3,4). Each reference is a
// or was corrected by an earlier pair, so the order must be kept. One camera gives no pairs, and
// the last position is not paired with the first.
std::vector<std::pair<std::uint32_t, std::uint32_t>> pair_positions(std::uint32_t n, std::uint32_t a)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (std::uint32_t i = 0; i + 1 < n; ++i)
        pairs.emplace_back(i < a ? std::make_pair(a - i, a - i - 1) : std::make_pair(i, i + 1));
    return pairs;
}

// Finds a configuration the pair stitch would reject before any LUT is generated or buffer copied.
int pair_stitch_refusal(const avs_auto_fine_tuning_cfg &config)
{
    // A single camera forms no pair, so there is nothing to stitch or refuse.
    if (config.stAvsStitchConfig.u32Camera < 2)
        return 0;
    // Positions 0 and 1 can stand for all pairs: sizes, centre and format are the same in each,
    // and the rotations that differ are not part of what is checked.
    const avs_auto_fine_tuning_cfg pair = pair_config_of(config, 0, 1);
    if (pair_config_valid(pair.stAvsStitchConfig, pair.enImageFormat + 1))
        return 0;
    const int result = kPairConfigError + kPairStitchOffset;
    std::cout << "Input config ERROR! " << std::endl
              << "AVS Stitch Erro for camera 0,  Error code:" << result << std::endl;
    return result;
}

avs_auto_fine_tuning_cfg pair_config_of(const avs_auto_fine_tuning_cfg &config, std::uint32_t p, std::uint32_t q)
{
    avs_auto_fine_tuning_cfg pair = config;
    const double s = config.dScaleRatio;
    avs_stitch_config &stitch = pair.stAvsStitchConfig;
    // The casts cut toward zero: 2000 x 1000 at 0.5 becomes 1000 x 500, and a centre of -3 becomes
    // -1.
    stitch.stDstSize.u32Width = std::uint32_t(config.stAvsStitchConfig.stDstSize.u32Width * s);
    stitch.stDstSize.u32Height = std::uint32_t(config.stAvsStitchConfig.stDstSize.u32Height * s);
    stitch.stCenter.s32X = std::int32_t(config.stAvsStitchConfig.stCenter.s32X * s);
    stitch.stCenter.s32Y = std::int32_t(config.stAvsStitchConfig.stCenter.s32Y * s);
    pair.u32MaxOffset = std::uint32_t(config.u32MaxOffset * s);
    // The sizes are already scaled, so the ratio becomes 1 and scaling the result again would
    // change nothing.
    pair.dScaleRatio = 1.0;
    stitch.u32Camera = 2;
    // Inside the pair the cameras are numbered 0 and 1; only the rotations come from positions p
    // and q. The rig's camera indices have to be read from the original configuration.
    pair.stCamStatus[0] = {0, config.stCamStatus[p].enRotate};
    pair.stCamStatus[1] = {1, config.stCamStatus[q].enRotate};
    return pair;
}

} // namespace panofinetune

extern "C" int rad_uvu_auto_fine_tuning_version(char *version)
{
    if (version == nullptr)
        return -1;
    // The extra byte copies the terminating zero, 7 bytes in all for this text.
    std::memcpy(version, panofinetune::kVersion, std::strlen(panofinetune::kVersion) + 1);
    return 0;
}

extern "C" int rad_uvu_auto_fine_tuning(const avs_auto_fine_tuning_cfg *pstAutoFTConfig,
                                        avs_auto_fine_tuning_output *pstAutoFTOutput)
{
    if (pstAutoFTConfig == nullptr) {
        std::cout << "pstAutoFTConfig should not be NULL " << std::endl;
        return -1;
    }
    if (pstAutoFTOutput == nullptr) {
        std::cout << "pstAutoFTOutput should not be NULL " << std::endl;
        return -1;
    }
    // Checks and run use this one copy, so both see the same values. It is shallow: the file
    // prefix, like any other pointer in it, still refers to the caller's memory, which must stay
    // valid until the return.
    const avs_auto_fine_tuning_cfg config = *pstAutoFTConfig;
    if (!panofinetune::fine_tuning_config_valid(config)) {
        std::cout << "Invalid AutoFT Config, Error code:" << panofinetune::kConfigError << std::endl;
        return panofinetune::kConfigError;
    }
    if (const int result = panofinetune::pair_stitch_refusal(config); result != 0)
        return result;
    // Exceptions must not cross the C interface. The run's constructor copies the LUT buffers and
    // can itself run out of memory, so it stands inside the block too.
    try {
        panofinetune::FineTuningRun run(config, *pstAutoFTOutput);
        return run.run();
    } catch (const std::bad_alloc &) {
        std::cout << "rad_uvu_auto_fine_tuning: out of memory" << std::endl;
    } catch (const std::exception &error) {
        std::cout << "rad_uvu_auto_fine_tuning: " << error.what() << std::endl;
    }
    // Reached only after a caught exception. The message tells the cause, as the code is the same
    // as for a null argument.
    return -1;
}
