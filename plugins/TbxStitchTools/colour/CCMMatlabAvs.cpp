/*
 * Computes a colour-correction matrix from two sets of patch colours and turns it into integer
 * register codes. Calibrate fills the library's argument record, calls calc_ccm through the bridge
 * object and stores the result; NormalizeMatrix then derives the integer matrix from it and
 * EncodeMatrix the codes from that, in this order. The three matrices are row-major members that
 * the getters read afterwards, and a failed step leaves its text in m_errorInfo.
 */
#include "colour/CCMMatlabAvs.h"

#include "toolkit/CCMCalibrate.h"
#include "toolkit/CIEColor.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kRowSum = 256.0;
constexpr double kSmallestComponent = 1e-6;
constexpr double kDarkComponent = 0.001;
// The largest magnitude a 16-bit sign-magnitude code holds.
constexpr double kLargestCode = 0x7FFF;

double SrgbEncoded(double x)
{
    // Five decimals are kept: an input of 0.5, entry 512 of the table, gives 0.735357 and is
    // stored as 0.73536.
    const double value = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
    return std::round(value * 1e5) / 1e5;
}

// Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3. The value must fit int32_t, which
// the caller checks first.
int32_t RoundHalfAway(double v) { return int32_t(v >= 0.0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5)); }

bool InRange(int row, int column) { return row >= 0 && row < 3 && column >= 0 && column < 3; }

} // namespace

CCMMatlabAvs *CCMMatlabAvs::GetInstance()
{
    static CCMMatlabAvs instance;
    return &instance;
}

CCMMatlabAvs::~CCMMatlabAvs() = default;

void CCMMatlabAvs::Reset()
{
    m_matrix.fill(0.0);
    m_integerMatrix.fill(0);
    m_registerMatrix.fill(0);
    m_errorInfo.clear();
}

const std::array<double, 1025> &CCMMatlabAvs::SrgbTable()
{
    static const std::array<double, 1025> table = [] {
        std::array<double, 1025> values{};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = SrgbEncoded(double(i) / 1024.0);
        return values;
    }();
    return table;
}

std::array<double, 3 * CCMMatlabAvs::kPatchCount> CCMMatlabAvs::MeasuredBuffer(const PatchColours &measured)
{
    std::array<double, 3 * kPatchCount> buffer{};
    for (int p = 0; p < kPatchCount; ++p) {
        for (int c = 0; c < 3; ++c) {
            const double value = measured[size_t(p)][size_t(c)];
            // Patches lie one after another as R, G, B, so the green of patch 2 is at index 7.
            // Negative components are raised as well.
            buffer[size_t(3 * p + c)] = value < kSmallestComponent ? kDarkComponent : value;
        }
    }
    return buffer;
}

void CCMMatlabAvs::FillUserData(const PatchColours &reference, ccm_user_data &data)
{
    const std::array<double, 1025> &table = SrgbTable();
    // CCM_GAMMA_LEN must not exceed the table's 1025 entries, as the index is not checked.
    for (int i = 0; i < CCM_GAMMA_LEN; ++i) {
        data.isp_gamma_file[i] = table[size_t(i)];
        data.display_gamma_file[i] = table[size_t(i)];
    }
    for (int p = 0; p < kPatchCount; ++p) {
        const auto &colour = reference[size_t(p)];
        const CIEColor::RgbDataS rgb{colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0};
        CIEColor::Rgb2labByTool(rgb, &data.lab_ref[p][0], &data.lab_ref[p][1], &data.lab_ref[p][2]);
    }
}

void CCMMatlabAvs::SetDefaultParams(ccm_user_data &data)
{
    data.color_space = "sRGB";
    data.auto_gain = 1;
    data.color_error_criterion = "CIE2000";
    data.color_error_metric = "dCab";
    for (double &weight : data.color_patch_weights)
        weight = 1.0;
    data.auto_wb_gain = 1;
    data.user_wb[0] = 400.0;
    data.user_wb[1] = 400.0;
    data.user_gamma = 1;
}

bool CCMMatlabAvs::Calibrate(const PatchColours &reference, const PatchColours &measured)
{
    CCMCalibrate *bridge = CCMCalibrate::GetInstance();
    if (!bridge->CheckCCMFunc()) {
        m_errorInfo = QStringLiteral("CCM calibrate error, ") + bridge->GetErrorInfo();
        return false;
    }
    const auto buffer = MeasuredBuffer(measured);
    ccm_user_data data{};
    FillUserData(reference, data);
    SetDefaultParams(data);
    ccm_user_res result{};
    const int32_t code = bridge->calc_ccm(buffer.data(), &data, &result);
    if (code != 0) {
        m_errorInfo = QStringLiteral("calc_ccm error %1\n").arg(code);
        return false;
    }
    // NormalizeMatrix reads m_matrix, so the new result has to be stored before it can be checked.
    // The saved values undo that when a row is refused; the register matrix is not touched until
    // EncodeMatrix.
    const Matrix previous = m_matrix;
    const IntMatrix previousInteger = m_integerMatrix;
    for (int i = 0; i < 9; ++i)
        m_matrix[size_t(i)] = result.ccm[i / 3][i % 3];
    if (!NormalizeMatrix()) {
        m_matrix = previous;
        m_integerMatrix = previousInteger;
        return false;
    }
    EncodeMatrix();
    return true;
}

bool CCMMatlabAvs::NormalizeMatrix()
{
    // Rows are collected in a local matrix, so a refusal in a later row leaves m_integerMatrix as
    // it was.
    IntMatrix integer{};
    for (int r = 0; r < 3; ++r) {
        const double *row = &m_matrix[size_t(3 * r)];
        const double sum = row[0] + row[1] + row[2];
        if (sum == 0.0 || !std::isfinite(sum)) {
            m_errorInfo = QStringLiteral("The colour matrix row %1 cannot be scaled to a sum of 256.").arg(r);
            return false;
        }
        const double factor = kRowSum / sum;
        double errors[3];
        int32_t total = 0;
        for (int c = 0; c < 3; ++c) {
            const double v = row[c] * factor;
            // Checked before rounding, because converting a double outside the range of int32_t is
            // undefined.
            if (!std::isfinite(v) || std::fabs(v) > kLargestCode) {
                m_errorInfo = QStringLiteral("The colour matrix row %1 does not fit the board's codes.").arg(r);
                return false;
            }
            const int32_t n = RoundHalfAway(v);
            errors[c] = std::fabs(double(n) - v);
            integer[size_t(3 * r + c)] = n;
            total += n;
        }
        // Rounding can miss 256 by a little; the column with the largest rounding error takes the
        // difference, the lower column on a tie. A row 1, 1, 1 scales to 85.33 three times and
        // rounds to 85, 85, 85, a total of 255, so column 0 becomes 86.
        if (total != int32_t(kRowSum)) {
            int column = 2;
            if (errors[0] >= errors[1] && errors[0] >= errors[2])
                column = 0;
            else if (errors[1] >= errors[0] && errors[1] >= errors[2])
                column = 1;
            integer[size_t(3 * r + column)] += int32_t(kRowSum) - total;
        }
    }
    m_integerMatrix = integer;
    return true;
}

// Bit 15 carries the sign: -256 becomes 0x8100, while 256 stays 0x0100. A magnitude above 0x7FFF
// would run into that bit.
int32_t CCMMatlabAvs::SignMagnitude(int32_t value) { return value >= 0 ? value : (-value) | 0x8000; }

void CCMMatlabAvs::EncodeMatrix()
{
    for (size_t i = 0; i < m_registerMatrix.size(); ++i)
        m_registerMatrix[i] = SignMagnitude(m_integerMatrix[i]);
}

bool CCMMatlabAvs::GetMatrix(int row, int column, double &value) const
{
    // An index outside 0..2 leaves value untouched.
    if (!InRange(row, column))
        return false;
    value = m_matrix[size_t(3 * row + column)];
    return true;
}

bool CCMMatlabAvs::GetRegisterMatrix(int row, int column, int32_t &value) const
{
    if (!InRange(row, column))
        return false;
    value = m_registerMatrix[size_t(3 * row + column)];
    return true;
}
