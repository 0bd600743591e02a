/*
 * Turns a rig into calibration text and writes it through writeFileBytes. Two passes over the
 * cameras run in the same order, first a size and lens line per camera and then a parameter line
 * per camera, so line i of either block belongs to camera i.
 */
#include "rigrender/CalibrationFile.h"

#include "rigrender/FileOutput.h"

#include <cstdio>

namespace rigrender {

namespace {

std::string formatNumber(const char *format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string calibrationFileText(const Rig &rig, ModelChoice choice)
{
    std::string text;
    for (const RigCamera &camera : rig.cameras)
        text += "Width:" + std::to_string(camera.width()) + " Height:" + std::to_string(camera.height())
            + " Lens:" + std::to_string(static_cast<int>(camera.spec.lens)) + " Hfov:"
            + formatNumber("%g", camera.spec.hfovDeg) + "\r\n";
    for (const RigCamera &camera : rig.cameras) {
        const CameraModel &model = choice == ModelChoice::Real ? camera.model : camera.nominalModel;
        for (int p = 0; p < ParameterCount; ++p) {
            if (p > 0)
                text += ' ';
            // Twelve significant digits are kept: 1234.56789012345 is written as 1234.56789012.
            text += std::string(parameterName(p)) + ":" + formatNumber("%.12g", model[p]);
        }
        text += "\r\n";
    }
    return text;
}

Status writeCalibrationFile(const std::string &path, const Rig &rig, ModelChoice choice)
{
    return writeFileBytes(path, calibrationFileText(rig, choice));
}

} // namespace rigrender
