/*
 * Renders every camera of a rig to image files and records what was written together with the
 * scene's truth. writeCapture makes the folder, renders and saves one camera at a time through
 * writeCameraFiles, adds the calibration files, then computes the truth and writes it as JSON.
 * File writes are reported to one CaptureFiles object, which lists a path in the result only after
 * its write has succeeded. The first failing Status ends the run, so the result then holds just
 * what was done up to that point.
 */
#include "rigrender/CaptureWriter.h"

#include "rigrender/CalibrationFile.h"
#include "rigrender/FileOutput.h"
#include "rigrender/TruthJson.h"
#include "rigrender/ValidityMasks.h"

#include <QJsonArray>

namespace rigrender {

namespace {

// The first source that applies wins: a positive option, the fixture's radius, the environment's
// radius, then 2000 mm. An option of 0 or less counts as unset.
double overlapDistance(const Scene &scene, const CaptureOptions &options)
{
    if (options.overlapDistanceMm > 0.0)
        return options.overlapDistanceMm;
    if (scene.fixture)
        return scene.fixture->radiusMm;
    if (scene.environment)
        return scene.environment->radiusMm;
    return 2000.0;
}

// Keeps references to the options and the result, so both must outlive it.
class CaptureFiles
{
public:
    CaptureFiles(const CaptureOptions &options, CaptureResult &result) : options_(options), result_(result) {}

    std::string path(const std::string &name) const { return joinPath(options_.folder, name); }

    // The write has already run when this is called; its outcome is passed back unchanged so that
    // callers can store and test it in one statement.
    Status add(const std::string &name, const Status &written)
    {
        if (written)
            result_.files.push_back(path(name));
        return written;
    }

private:
    const CaptureOptions &options_;
    CaptureResult &result_;
};

// With stem "a", camera 0 and YUV format 5 the names are a_cam0.png and a_cam0_yuv5.yuv. Mask
// names leave out the stem, so captures with different stems in one folder share the mask files.
Status writeCameraFiles(const Rig &rig, int k, const cv::Mat &image, double distance, const CaptureOptions &options,
                        CaptureFiles &files)
{
    const std::string cam = "_cam" + std::to_string(k);
    const bool jpeg = options.imageType == ImageFileType::Jpeg;
    const std::string imageName = options.stem + cam + (jpeg ? ".jpg" : ".png");
    Status status = files.add(imageName, writeImageFile(files.path(imageName), image, options.imageType,
                                                        options.jpegQuality));
    for (int format : options.yuvFormats) {
        if (!status)
            return status;
        const std::string name = options.stem + cam + "_yuv" + std::to_string(format) + ".yuv";
        status = files.add(name, writeYuvFile(files.path(name), image, format));
    }
    if (!status || !options.masks)
        return status;
    const std::string maskName = "mask_cam" + std::to_string(k) + ".png";
    status = files.add(maskName, writeImageFile(files.path(maskName), validityMask(rig.cameras[k]), ImageFileType::Png));
    for (int other = 0; status && other < rig.size(); ++other) {
        if (other == k)
            continue;
        const cv::Mat overlap = overlapMask(rig, k, other, distance);
        // Pairs that share no view at this distance get no file.
        if (cv::countNonZero(overlap) == 0)
            continue;
        const std::string name = "overlap_cam" + std::to_string(k) + "_" + std::to_string(other) + ".png";
        status = files.add(name, writeImageFile(files.path(name), overlap, ImageFileType::Png));
    }
    return status;
}

bool anyError(const Rig &rig)
{
    for (const RigCamera &camera : rig.cameras)
        if (camera.hasError())
            return true;
    return false;
}

} // namespace

Status writeCapture(const Rig &rig, const Scene &scene, const RenderSettings &settings, const CaptureOptions &options,
                    CaptureResult *result)
{
    CaptureResult local;
    CaptureResult &out = result ? *result : local;
    // Clears what an earlier capture left in the caller's object, even if this one fails at the
    // folder.
    out = CaptureResult();
    Status status = makeFolder(options.folder);
    if (!status)
        return status;
    CaptureFiles files(options, out);
    const double distance = overlapDistance(scene, options);
    for (int k = 0; k < rig.size() && status; ++k) {
        // The image joins the result before its files are written, so it stays there even when a
        // write fails.
        out.images.push_back(renderImage(rig, k, scene, settings));
        status = writeCameraFiles(rig, k, out.images.back(), distance, options, files);
    }
    if (status && options.calibrationFile) {
        status = files.add("rig.cal", writeCalibrationFile(files.path("rig.cal"), rig, ModelChoice::Real));
        if (status && anyError(rig))
            status = files.add("rig_nominal.cal",
                               writeCalibrationFile(files.path("rig_nominal.cal"), rig, ModelChoice::Nominal));
    }
    if (!status)
        return status;
    out.truth = computeTruth(rig, scene);
    QJsonObject json = truthJson(rig, scene, out.truth);
    json.insert("render", settingsJson(settings));
    json.insert("overlap_distance_mm", distance);
    QJsonArray written;
    // This list is built before the truth file is added, so that file appears in out.files but not
    // in its own JSON.
    for (const std::string &file : out.files)
        written.append(QString::fromStdString(file));
    json.insert("files", written);
    const std::string truthName = options.stem + ".truth.json";
    return files.add(truthName, writeJsonFile(files.path(truthName), json));
}

} // namespace rigrender
