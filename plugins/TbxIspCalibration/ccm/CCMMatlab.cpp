/*
 * Runs the matrix calculation, its manual trim and the picking of Lab references through the
 * CCMCalibrate bridge, with inputs and results in the CCMCalibParam that the manager holds. The
 * calls first check that the library is usable, let it write into local buffers and copy the
 * values to the parameters only once they pass. Calibrate also stores its matrix in calcCcm, from
 * which ManualAdjust starts, so a trim needs an earlier calculation. On failure m_errorText is set
 * before the false result goes out.
 */
#include "ccm/CCMMatlab.h"

#include "ccm/CCMCalibManager.h"

#include "toolkit/CCMCalibrate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

const QString CCMMatlab::CalcRefusedText = QStringLiteral(
    "calc_ccm error, reasons for error may be:\n"
    "1. Some Python packages are not found(numpy, scipy, csaps).\n"
    "2. The calibration raw is too dark, and the average value of some color blocks is less than BLC.\n"
    "3. The calibration raw is exactly the same as the target raw.");

namespace {

const QString kCalibratePrefix = QStringLiteral("CCM calibrate error, ");
const QString kAdjustPrefix = QStringLiteral("CCM manual adjust error, ");
const QString kLabToImagePrefix = QStringLiteral("CCM lab to image error, ");
const QString kPointToLabPrefix = QStringLiteral("CCM point to lab error, ");
const QString kPatchRefused = QStringLiteral("the patch %1 is not one of the 24 chart patches.");
const QString kAdjustRefused = QStringLiteral(
    "the adjusted matrix was refused: the hue or saturation correction is out of range, or a coefficient "
    "lies beyond what the board's CCM can hold.");
const QString kNoImage = QStringLiteral("no Lab image was written.");
const QString kPointRefused = QStringLiteral(
    "the picked point was refused: it lies outside the Lab image, or the patch's Lab lies outside L* 0 to 100 "
    "and a*, b* -500 to 500.");
constexpr double kSmallestPatchMean = 0.000001;
constexpr double kDarkPatchMean = 0.001;
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// A reference to the shared parameters, not a copy: what is written through it is what the other
// users of the manager see.
CCMCalibParam &Param()
{
    return CCMCalibManager::GetInstance()->GetCalibData().GetParam();
}

// The library leaves its output as it was when it refuses: a scratch of NaN shows that.
bool AllFinite(const double *values, int count)
{
    return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

void CopyGamma(double *target, const double *source, qint32 count)
{
    // The count is held within the target's length: a negative one copies nothing, one that is too
    // large cannot write past the array.
    std::copy(source, source + std::clamp(count, 0, CCM_GAMMA_LEN), target);
}

// The options record of a calculation; its texts point at static storage.
ccm_user_data Options(const CCMCalibParam &p)
{
    ccm_user_data options;
    // Entries behind a gamma shorter than the array stay 0.
    std::memset(&options, 0, sizeof options);
    options.color_space = p.bt2020 == 1 ? "BT2020" : "sRGB";
    options.auto_gain = p.autoGain;
    CopyGamma(options.isp_gamma_file, p.ispGamma, p.ispGammaCount);
    CopyGamma(options.display_gamma_file, p.targetGamma, p.targetGammaCount);
    // The sizes are those of the options record, so the parameter arrays must keep the same
    // element type and layout.
    std::memcpy(options.lab_ref, p.refLab, sizeof options.lab_ref);
    // Only 0 and 1 name a criterion; another value leaves the pointer null. The metric below has
    // no such case: whatever is not 0 means "dEab".
    options.color_error_criterion = p.errCriterion == 0 ? "CIE2000" : p.errCriterion == 1 ? "CIE76" : nullptr;
    options.color_error_metric = p.errMetric == 0 ? "dCab" : "dEab";
    std::memcpy(options.color_patch_weights, p.patchWeight, sizeof options.color_patch_weights);
    options.auto_wb_gain = p.autoWbGain;
    options.user_wb[0] = p.rGain;
    options.user_wb[1] = p.bGain;
    options.user_gamma = 1;
    return options;
}

} // namespace

CCMMatlab::CCMMatlab()
    : QObject(nullptr)
{
}

CCMMatlab::~CCMMatlab() = default;

// The text is written only on failure and not cleared on success, so it has meaning only right
// after a call that failed.
bool CCMMatlab::CheckLibrary(const QString &prefix)
{
    CCMCalibrate *bridge = CCMCalibrate::GetInstance();
    if (bridge->CheckCCMFunc())
        return true;
    m_errorText = prefix + bridge->GetErrorInfo();
    return false;
}

// Guards the index into refLab: with 24 patches, 23 passes while 24 and -1 are refused.
bool CCMMatlab::CheckPatch(const QString &prefix, int patch)
{
    if (patch >= 0 && patch < CCM_PATCHES)
        return true;
    m_errorText = prefix + kPatchRefused.arg(patch);
    return false;
}

// Status alone is not enough: both gains and all nine coefficients have to be finite as well. A
// matrix with non-zero values on its diagonal and nothing beside them, such as the identity, is
// refused too; a single -0.2 off the diagonal is enough to pass.
bool CCMMatlab::IsAccepted(int status, const ccm_user_res &result)
{
    if (status != CCM_CALC_OK)
        return false;
    for (double gain : result.wb_gain) {
        if (!std::isfinite(gain))
            return false;
    }
    bool offDiagonal = false, zeroDiagonal = false;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const double value = result.ccm[r][c];
            if (!std::isfinite(value))
                return false;
            if (r == c)
                zeroDiagonal = zeroDiagonal || value == 0.0;
            else
                offDiagonal = offDiagonal || value != 0.0;
        }
    }
    return offDiagonal || zeroDiagonal;
}

void CCMMatlab::Calibrate()
{
    if (!CheckLibrary(kCalibratePrefix)) {
        emit CalibFinishd(false);
        return;
    }
    CCMCalibParam &p = Param();
    // Works on a copy, so the measured patchRgb stays as it is. A mean below 0.000001, zero and
    // negative ones included, goes to the library as 0.001.
    double patches[CCM_PATCHES][3];
    for (int k = 0; k < CCM_PATCHES; ++k) {
        for (int c = 0; c < 3; ++c)
            patches[k][c] = p.patchRgb[k][c] < kSmallestPatchMean ? kDarkPatchMean : p.patchRgb[k][c];
    }
    const ccm_user_data options = Options(p);
    ccm_user_res result;
    std::memset(&result, 0, sizeof result);
    const int status = CCMCalibrate::GetInstance()->calc_ccm(&patches[0][0], &options, &result);
    // One text serves all refusals, whether by status, by a value that is not finite or by a plain
    // diagonal matrix, so it lists possible causes only.
    if (!IsAccepted(status, result)) {
        m_errorText = CalcRefusedText;
        emit CalibFinishd(false);
        return;
    }
    // Flattens row by row: k = 5 is row 1, column 2. Both matrices start equal; later trims change
    // ccm and leave calcCcm as their base.
    for (int k = 0; k < 9; ++k)
        p.calcCcm[k] = p.ccm[k] = result.ccm[k / 3][k % 3];
    p.calcWbGain[0] = result.wb_gain[0];
    p.calcWbGain[1] = result.wb_gain[1];
    // Back to neutral, as trims made for the previous matrix do not describe the new one.
    p.hueCorr = 0.0;
    p.satCorr = 1.0;
    // Emitted last, so that a directly connected slot already finds the complete set of results.
    emit CalibFinishd(true);
}

void CCMMatlab::StartManualAdjust()
{
    // The task captures no values: it reads the corrections when it runs, not when it is started.
    m_tasks.Start([this]() { ManualAdjust(); });
}

int CCMMatlab::ManualAdjust()
{
    if (!CheckLibrary(kAdjustPrefix)) {
        emit CalibFinishd(false);
        return -1;
    }
    CCMCalibParam &p = Param();
    double adjusted[9];
    std::fill(adjusted, adjusted + 9, kNotANumber);
    // Starts from calcCcm and not from ccm, so repeated trims do not add up. The hue correction is
    // stored as an offset around 0 but passed as a factor around 1, 0.05 as 1.05; the saturation
    // is already a factor.
    CCMCalibrate::GetInstance()->manual_adjust_in(p.calcCcm, adjusted, 1.0 + p.hueCorr, p.satCorr);
    if (!AllFinite(adjusted, 9)) {
        m_errorText = kAdjustPrefix + kAdjustRefused;
        emit CalibFinishd(false);
        return -1;
    }
    std::copy(adjusted, adjusted + 9, p.ccm);
    emit CalibFinishd(true);
    return 0;
}

bool CCMMatlab::LabToImage(int patch, QString &imagePath)
{
    // Cleared first, so a failed call cannot leave the path of an earlier image behind.
    imagePath.clear();
    if (!CheckLibrary(kLabToImagePrefix) || !CheckPatch(kLabToImagePrefix, patch))
        return false;
    const CCMCalibParam &p = Param();
    const std::string written =
        CCMCalibrate::GetInstance()->ccm_lab2img(p.refLab[patch], p.bt2020 != 0 ? std::string("2020") : std::string("sRGB"));
    // The library names the file of this call, relative to the working directory.
    const QString path = written.empty() ? QString() : QDir::current().absoluteFilePath(QFile::decodeName(written.c_str()));
    // A returned name is no proof of an image: the file itself has to exist.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_errorText = kLabToImagePrefix + kNoImage;
        return false;
    }
    imagePath = path;
    return true;
}

bool CCMMatlab::PointToLab(int patch)
{
    if (!CheckLibrary(kPointToLabPrefix) || !CheckPatch(kPointToLabPrefix, patch))
        return false;
    CCMCalibParam &p = Param();
    double picked[3];
    // The patch's Lab is both the input and the later target, so the pick goes to a scratch array
    // and a refused one leaves the reference unchanged.
    std::fill(picked, picked + 3, kNotANumber);
    CCMCalibrate::GetInstance()->ccm_point2lab(p.refLab[patch], picked, p.labPoint);
    if (!AllFinite(picked, 3)) {
        m_errorText = kPointToLabPrefix + kPointRefused;
        return false;
    }
    // The new reference takes effect with the next Calibrate, which passes refLab on through
    // Options.
    std::copy(picked, picked + 3, p.refLab[patch]);
    return true;
}
