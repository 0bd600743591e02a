#pragma once

#include <QString>

// The stitching tool's constant texts: file-dialog suffixes and filters and the names of the files
// it exchanges with the calculation libraries through the temporary folder. The pages that come
// with later parts of the tool add theirs here.
namespace TbxStitch {

// The largest side of a camera image the tool takes: its images, masks, calibration frames and the
// cameras of a calibration text.
constexpr int kMostCameraSide = 8192;

// LUT file dialog
inline const QString kLutSuffix = QStringLiteral(".bin");
inline const QString kLutFilter = QStringLiteral("BIN data Files (*.bin)");
// image file dialog
inline const QString kImageSuffixes = QStringLiteral(".jpg .bmp .png");
inline const QString kImageFilter = QStringLiteral("Images(*.jpg *.bmp *.png)");
// preview file names
inline const QString kPreviewCameraPrefix = QStringLiteral("camera_");
inline const QString kPreviewMeshPrefix = QStringLiteral("mesh_");
inline const QString kPreviewOutput = QStringLiteral("stitch_output.bmp");
// tuning file names
inline const QString kTuningCameraPrefix = QStringLiteral("camera_tuning_");
inline const QString kTuningCalibration = QStringLiteral("model_tuning.cal");
inline const QString kTuningOutput = QStringLiteral("stitch_tuning_output.bmp");
// image file names
inline const QString kImageCameraPrefix = QStringLiteral("camera_image_");
inline const QString kImageMeshPrefix = QStringLiteral("mesh_image_");
inline const QString kImageOutput = QStringLiteral("stitch_image_output.bmp");
// conversion output
inline const QString kLutOutputName = QStringLiteral("avsp_mesh_out");
// the calibration result in the temporary folder
inline const QString kCalibResultName = QStringLiteral("avsp.cal");

// the calibration job configuration in the temporary folder
inline const QString kJobConfigName = QStringLiteral("temp.yml");
// the calibration page's export dialog
inline const QString kCalibExportFilter = QStringLiteral("CAL Files (*.cal)|*.cal||");
// the mask converter's import dialog
inline const QString kMaskSuffix = QStringLiteral(".png");
inline const QString kMaskFilter = QStringLiteral("PNG data Files (*.png)|*.png|");

// The temporary folder of the program (it ends with the separator).
QString TempFolder();

} // namespace TbxStitch
