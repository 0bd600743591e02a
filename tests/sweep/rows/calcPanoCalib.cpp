// Rows of calcPanoCalib, the calibration of multi-camera panorama rigs. Images the entry points
// read are written by the row into the call's fresh working folder.
#include "sweep.h"

#include "pano_calib.h"
#include "panorama_rig.h"

#include <rigrender/RigRender.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// An 8-bit grey image of the frame parameter's samples; valid: a white disc on black.
cv::Mat grey_image(sweep::Fill fill, int width, int height)
{
    const std::size_t count = std::size_t(width) * std::size_t(height);
    const std::vector<double> samples = sweep::Samples(fill, count, 8, [=](std::size_t i) {
        const double x = double(i % std::size_t(width)) - width / 2.0, y = double(i / std::size_t(width)) - height / 2.0;
        return x * x + y * y < width * height / 5.0 ? 255.0 : 0.0;
    });
    cv::Mat image(height, width, CV_8U);
    for (std::size_t i = 0; i < count; ++i)
        image.at<std::uint8_t>(int(i / std::size_t(width)), int(i % std::size_t(width))) = std::uint8_t(samples[i]);
    return image;
}

// An 8-bit colour image of a frame of no scene (all 0, saturated, grey or noise): the frame
// parameter's samples in all three channels.
bool write_no_scene(sweep::Fill fill, int width, int height, const std::string &path)
{
    const cv::Mat grey = grey_image(fill, width, height);
    cv::Mat colour;
    cv::merge(std::vector<cv::Mat>{grey, grey, grey}, colour);
    return cv::imwrite(path, colour);
}

// A file name the working folder can hold (seeded as an output before the call).
bool nameable(const std::string &name)
{
    return !name.empty() && name.size() <= 255;
}

constexpr const char *kEightBit = "the image is written as 8-bit: it holds no sample above its depth";
constexpr const char *kFileName = "a file name is bytes: the invalid UTF-8 name is a name as good as any";
constexpr const char *kOutputName = "an output file's name: any name, refused with the file when it cannot be created";

} // namespace

SWEEP_ROW(calcPanoCalib, "rad_uvu_version") { sweep::VersionRow(row, rad_uvu_version, 128, "V1.2.5"); }

SWEEP_ROW(calcPanoCalib, "rad_uvu_create_osd")
{
    // A logo to unwrap, measured as nothing: a blank or noise logo is a logo.
    row.frame("logo", 8).without({"above the bit depth"}, kEightBit);
    row.text("input", sweep::Kind::FilePath, "logo.png").field({"input", "Couldn't open"});
    row.text("output", sweep::Kind::Text, "strip.png").field({"Output", "output", "strip"}).without({"invalid UTF-8"}, kFileName)
        .anyValue(kOutputName);
    row.whole("width", sweep::Kind::Count, 256).width(32).field({"Width", "width"}).domain(16, 16384);
    row.whole("height", sweep::Kind::Count, 64).width(32).field({"height"}).domain(16, 16384);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        cv::imwrite("logo.png", grey_image(a.fill("logo"), 64, 64));
        const std::string output = a.text("output");
        if (nameable(output))
            c.outputFile(output, "the strip image");
        if (rad_uvu_create_osd(a.text("input").c_str(), output.c_str(), int(a.whole("width")), int(a.whole("height"))) != 0)
            return c.refused();
        const cv::Mat strip = cv::imread(output, cv::IMREAD_UNCHANGED);
        c.expect(strip.cols == a.whole("width") && strip.rows == a.whole("height"), "a strip of width x height");
        return c.accepted();
    };
}

SWEEP_ROW(calcPanoCalib, "rad_uvu_mask_transform")
{
    // A mask to weigh, measured as nothing: an all-black mask weighs 0 everywhere, a white one by
    // the distance to the image edge.
    row.frame("mask", 8).without({"above the bit depth"}, kEightBit);
    row.whole("count", sweep::Kind::Count, 3).width(32).domain(1, 8); // one mask a camera
    row.text("mask_file", sweep::Kind::FilePath, "mask.png").field({"image file", "mask"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        cv::imwrite("mask.png", grey_image(a.fill("mask"), 48, 32));
        // Masks 0 and 1 are always good; the last one is the parameter's, so a failing mask
        // shows whether the earlier outputs were replaced.
        const auto count = std::uint32_t(a.whole("count"));
        std::vector<std::string> outputs;
        std::vector<const char *> masks, output_names;
        for (int k = 0; k < 8; ++k)
            outputs.push_back("weights" + std::to_string(k) + ".yuv");
        for (int k = 0; k < 8; ++k) {
            masks.push_back(k + 1 < std::min<int>(int(count), 8) ? "mask.png" : a.text("mask_file").c_str());
            output_names.push_back(outputs[std::size_t(k)].c_str());
            c.outputFile(outputs[std::size_t(k)], "weight map " + std::to_string(k));
        }
        if (rad_uvu_mask_transform(count, masks.data(), output_names.data()) != 0)
            return c.refused();
        for (std::uint32_t k = 0; k < count; ++k) {
            std::vector<std::uint16_t> weights(48 * 32, 0);
            std::ifstream file(outputs[k], std::ios::binary | std::ios::ate);
            c.expect(file && std::size_t(file.tellg()) == 48u * 32u * 2u, "a weight map of 48 x 32 samples");
            file.seekg(0);
            file.read(reinterpret_cast<char *>(weights.data()), std::streamsize(weights.size() * 2));
            // The stitching hardware's blend weights of 10 bits.
            c.inField(*std::max_element(weights.begin(), weights.end()), 10, "weight map " + std::to_string(k));
        }
        return c.accepted();
    };
}

SWEEP_ROW(calcPanoCalib, "rad_uvu_lut_from_calibration")
{
    row.siblings = sweeprig::kSiblings;
    row.textFile("calibration", "rig.cal", sweeprig::kBackToBackCalibration)
        .field({"cal", "Calibration", "camera", "line", "rig.cal", "cal_file"});
    row.real("convergence_distance", sweep::Kind::Real, 5.0).field({"convergence", "Convergence"}).domain(0.5, 10000)
        .without({"below low bound", "above high bound"}, "a float: the next double beyond a bound is the bound again as the float the call takes");
    row.whole("small_cube_face", sweep::Kind::Choice, 1).upTo(1)
        .anyValue("a truth value: 0 gives the large cube face, any other value the small one");
    row.whole("is_ptgui", sweep::Kind::Choice, 0).upTo(1).field({"cal", "project", "PTGui", "p line"})
        .anyValue("a truth value: 0 reads a key-value calibration, any other value a PTGui project");
    // The cameras' masks, measured as nothing: an all-black mask weighs 0 everywhere.
    row.frame("mask", 8).without({"above the bit depth"}, kEightBit);
    row.text("output_prefix", sweep::Kind::Text, "mesh").field({"output"}).without({"invalid UTF-8"}, kFileName)
        .anyValue(kOutputName);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        for (const char *mask : {"mask_0.png", "mask_1.png"})
            cv::imwrite(mask, grey_image(a.fill("mask"), sweeprig::kCameraWidth, sweeprig::kCameraHeight));
        const std::string prefix = a.text("output_prefix");
        const std::string mesh = prefix + "_0.bin";
        if (nameable(prefix + "_1.bin")) {
            c.outputFile(mesh, "the mesh of camera 0");
            c.outputFile(prefix + "_1.bin", "the mesh of camera 1");
        }
        const avs_lut_from_calibration_param param{a.text("calibration").c_str(), float(a.real("convergence_distance")),
                                                   std::int32_t(a.whole("small_cube_face")),
                                                   std::int32_t(a.whole("is_ptgui"))};
        if (rad_uvu_lut_from_calibration(&param, "mask", prefix.c_str()) != 0)
            return c.refused();
        for (int k = 0; k < 2; ++k) {
            const std::string name = prefix + "_" + std::to_string(k) + ".bin";
            std::vector<std::uint64_t> words(4194304 / 8, 0);
            std::ifstream file(name, std::ios::binary | std::ios::ate);
            c.expect(file && file.tellg() == std::streamoff(4194304), "a mesh of 4,194,304 bytes");
            file.seekg(0);
            file.read(reinterpret_cast<char *>(words.data()), 4194304);
            sweeprig::CheckMeshWords(c, words.data(), words.size(), "the mesh of camera " + std::to_string(k));
        }
        return c.accepted();
    };
}

namespace {

// The rigs the calibrations run on, rendered once per process (Row::prepare): small, so that
// every derived call of a row ends within its deadline.
rigrender::Rig JobRig()
{
    std::vector<rigrender::CameraSpec> specs = rigrender::Rig::pinhole2().specs();
    for (rigrender::CameraSpec &spec : specs) {
        spec.width = 640;
        spec.height = 480;
    }
    return rigrender::Rig::fromSpecs(specs);
}

constexpr int kFixtureWidth = 640, kFixtureHeight = 480;

rigrender::Rig FixtureRig()
{
    std::vector<rigrender::CameraSpec> specs = rigrender::Rig::fisheye4().specs();
    for (rigrender::CameraSpec &spec : specs) {
        spec.width = kFixtureWidth;
        spec.height = kFixtureHeight;
    }
    return rigrender::Rig::fromSpecs(specs);
}

constexpr double kFixtureRadiusMm = 2000.0;

rigrender::RenderSettings QuickRender()
{
    rigrender::RenderSettings settings;
    settings.samples = 2;
    settings.edgeSamples = 4;
    return settings;
}

// The chessboard frames of the job rig in <folder>/job.
bool RenderJob(const std::string &folder)
{
    rigrender::JobOptions options;
    options.folder = folder + "/job";
    options.board.cols = 9;
    options.board.rows = 6;
    options.board.squareMm = 25.0;
    options.framesPerCamera = 3;
    options.framesPerPair = 4;
    options.render = QuickRender();
    rigrender::JobResult result;
    return bool(rigrender::writeJobFolder(JobRig(), options, &result)) && result.pairsWithoutFrames.empty();
}

// The job file of the rendered frames, which the call finds as "job" in its working folder.
std::string JobText()
{
    rigrender::JobDescription job;
    job.baseDirectory = "job";
    job.outputFilename = "rig_out.cal";
    job.routes = rigrender::jobRoutes(JobRig(), "camera");
    job.boardX = 9;
    job.boardY = 6;
    job.boardScaleMm = 25.0;
    // LF lines: the kit derives the CR LF form.
    std::string text = rigrender::jobConfigText(job);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// What each camera of the fixture rig sees of the black-and-white fixture: frame_cam<k>.png.
bool RenderFixture(const std::string &folder)
{
    rigrender::CaptureOptions options;
    options.folder = folder;
    options.masks = false;
    return bool(rigrender::writeCapture(FixtureRig(), rigrender::Scene::withFixture(kFixtureRadiusMm), QuickRender(),
                                        options));
}

// Links the named prepared files into the call's working folder.
bool LinkPrepared(const std::string &prepared, const std::vector<std::string> &names)
{
    std::error_code error;
    for (const std::string &name : names) {
        std::filesystem::create_symlink(prepared + "/" + name, name, error);
        if (error)
            return false;
    }
    return true;
}

// The job folder of the rendered frames with a frame of no scene in place of every frame.
bool WriteNoSceneJob(const std::string &prepared, sweep::Fill fill)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path from = fs::path(prepared) / "job";
    fs::create_directory("job", error);
    for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        const fs::path to = "job" / fs::relative(it->path(), from);
        if (it->is_directory())
            fs::create_directories(to, error);
        else if (to.extension() == ".jpg") {
            const cv::Mat frame = cv::imread(it->path().string());
            if (frame.empty() || !write_no_scene(fill, frame.cols, frame.rows, to.string()))
                return false;
        } else
            fs::create_symlink(it->path(), to, error);
    }
    return !error;
}

const std::vector<std::string> kFixtureImages{"frame_cam0.png", "frame_cam1.png", "frame_cam2.png", "frame_cam3.png"};

bool FileHolds(const std::string &path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return file && file.tellg() > 0;
}

} // namespace

SWEEP_ROW(calcPanoCalib, "rad_uvu_model_calibration")
{
    row.prepare = RenderJob;
    row.prepareSeconds = 180;
    row.deadlineSeconds = 60;
    row.textFile("config", "temp.yml", JobText()).field({"line", "open", "camera"});
    // The chessboard frames of the job: the rendered ones, or frames of no scene in their place.
    row.frame("frames", 8).field({"frames", "chessboard", "board", "camera", "pose"})
        .without({"above the bit depth"}, kEightBit).measuredAsScene();
    row.outputFields({"avs_model_calibration_result"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const bool scene = a.fill("frames") == sweep::Fill::Valid;
        if (!(scene ? LinkPrepared(a.prepared, {"job"}) : WriteNoSceneJob(a.prepared, a.fill("frames"))))
            return c.refused("the row cannot link or write its frames");
        const std::string output = "rig_out.cal";
        for (const std::string &file : {output, output + "_QA_Measures.txt", output + "_distance.csv"})
            c.outputFile(file, file);
        std::filesystem::create_directory("tmp");
        // The result receives the QA totals whatever the outcome (the caller keeps the record).
        avs_model_calibration_result result{-1, -1, -1, -1, -1};
        if (rad_uvu_model_calibration(a.text("config").c_str(), &result) != 0)
            return c.refused();
        c.expect(FileHolds(output), "the calibration file");
        c.expect(FileHolds(output + "_QA_Measures.txt"), "the QA report");
        // Errors below a pixel on the rendered boards; frames of no scene must show in the error.
        c.fitError(result.mean_reprojection_error, 2, "mean re-projection error (px)");
        c.within(result.mean_reprojection_error, 0, scene ? 2 : 1e9, "mean re-projection error (px)");
        c.within(result.max_reprojection_error, result.mean_reprojection_error, scene ? 50 : 1e9,
                 "largest re-projection error (px)");
        c.within(result.matched_point_count, 54, 1e7, "matched points");
        // Coverages times a range of board distances: never below 0.
        c.within(result.dist_ratio, 0, 1e9, "dist_ratio");
        c.within(result.min_dist_ratio, 0, 1e9, "min_dist_ratio");
        return c.accepted();
    };
}

namespace {

// The cameras a calibration text describes: its lines that begin with "Width:" (after a byte-order
// mark).
double CamerasOf(const std::string &text)
{
    double cameras = 0;
    std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < text.size()) {
        if (text.compare(start, 6, "Width:") == 0)
            ++cameras;
        const std::size_t end = text.find('\n', start);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return cameras;
}

} // namespace

SWEEP_ROW(calcPanoCalib, "voz_izu_dirazezavur")
{
    row.prepare = RenderFixture;
    row.prepareSeconds = 180;
    row.deadlineSeconds = 60;
    // The rig's cameras, which the calibration text describes.
    row.whole("camera_count", sweep::Kind::Count, 4).width(32).domain(2, 8)
        .within({"input_calibration"}, "the cameras of the calibration text", [](const sweep::Args &a) {
            const double cameras = CamerasOf(a["input_calibration"].content);
            return sweep::Bounds{cameras, cameras};
        });
    row.real("fixture_radius", sweep::Kind::Real, kFixtureRadiusMm / 1000.0).field({"fixture_radius", "radius"})
        .domain(0.2, 20) // metres
        .without({"below low bound", "above high bound"}, "a float: the next double beyond a bound is the bound again as the float the call takes");
    row.whole("mixed_quads", sweep::Kind::Choice, 0).upTo(1).width(8).field({"mixed_quads", "quad", "fixture"})
        .without({"INT_MIN", "INT_MAX", "UINT_MAX", "2^8"}, "an 8-bit flag: these are the flags 0 and 255 again")
        .anyValue("an 8-bit truth value: 0 or any other");
    row.text("image_file", sweep::Kind::FilePath, "frame_cam0.png").field({"image", "frame_cam0", "camera 1", "image_files"});
    row.outputFields({"avs_calibration_result"});
    // Camera 0's view of the fixture: the rendered one, or a frame of no scene in its place.
    row.frame("frame_cam0", 8).field({"frame_cam0", "camera 1", "camera 0", "image", "fixture"})
        .without({"above the bit depth"}, kEightBit).measuredAsScene();
    row.textFile("input_calibration", "rig.cal", rigrender::calibrationFileText(FixtureRig()))
        .field({"calibration", "camera", "line", "rig.cal"});
    row.text("output_calibration", sweep::Kind::Text, "refined.cal").field({"output", "open", "refined.cal", "calibration"})
        .without({"invalid UTF-8"}, kFileName).anyValue(kOutputName);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const bool scene = a.fill("frame_cam0") == sweep::Fill::Valid;
        if (!LinkPrepared(a.prepared, std::vector<std::string>(kFixtureImages.begin() + (scene ? 0 : 1), kFixtureImages.end())) ||
            (!scene && !write_no_scene(a.fill("frame_cam0"), kFixtureWidth, kFixtureHeight, kFixtureImages[0])))
            return c.refused("the row cannot link or write its images");
        std::filesystem::create_directory("tmp");
        const std::string output = a.text("output_calibration");
        if (nameable(output))
            c.outputFile(output, "the refined calibration");
        c.outputFile("tmp/Prod_QA_Measures.txt", "the production QA report");
        std::vector<std::string> images{a.text("image_file")};
        for (int k = 1; k < 8; ++k)
            images.push_back(kFixtureImages[std::size_t(k % 4)]);
        std::vector<const char *> files;
        for (const std::string &image : images)
            files.push_back(image.c_str());
        const avs_calibration_param param{std::uint32_t(a.whole("camera_count")), float(a.real("fixture_radius")),
                                          std::uint8_t(a.whole("mixed_quads")), files.data()};
        // The result receives the QA totals whatever the outcome (the caller keeps the record).
        avs_calibration_result result{-1, -1, -1};
        if (voz_izu_dirazezavur(&param, a.text("input_calibration").c_str(), output.c_str(), &result) != 0)
            return c.refused();
        c.expect(FileHolds(output), "the refined calibration file");
        c.expect(FileHolds("tmp/Prod_QA_Measures.txt"), "the production QA report");
        // Errors of a few pixels on the fixture; a frame of no scene must show in the error.
        c.fitError(result.mean_reprojection_error, 5, "mean re-projection error (px)");
        c.within(result.mean_reprojection_error, 0, scene ? 5 : 1e9, "mean re-projection error (px)");
        c.within(result.max_reprojection_error, result.mean_reprojection_error, scene ? 100 : 1e9,
                 "largest re-projection error (px)");
        c.within(result.matched_point_count, 1, 1e7, "matched points");
        return c.accepted();
    };
}
