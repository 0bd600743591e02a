#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

struct ccm_user_data;

// The colour-correction matrix that maps the right camera's patch colours onto the left's,
// through the colour-matrix library, in the two forms the board's pipe difference takes: an
// integer matrix whose rows sum to 256 and its 16-bit sign-magnitude codes. One object per
// plug-in library; GUI thread only.
class CCMMatlabAvs : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPatchCount = 24;
    using PatchColours = std::array<std::array<double, 3>, kPatchCount>; // R, G, B on 0..255
    using Matrix = std::array<double, 9>;
    using IntMatrix = std::array<int32_t, 9>;

    static CCMMatlabAvs *GetInstance();
    ~CCMMatlabAvs() override;

    // Back to the state of a new plug-in: zero matrices, no text.
    void Reset();

    // The matrix that brings measured onto reference; false with the error text on failure,
    // the matrices then unchanged.
    bool Calibrate(const PatchColours &reference, const PatchColours &measured);
    bool GetMatrix(int row, int column, double &value) const;
    bool GetRegisterMatrix(int row, int column, int32_t &value) const;
    QString GetErrorInfo() const { return m_errorInfo; }

    // Both gamma tables and the reference Lab values of the argument record.
    static void FillUserData(const PatchColours &reference, ccm_user_data &data);
    // The option fields of the argument record.
    static void SetDefaultParams(ccm_user_data &data);
    // The measured colours as the library takes them: components below 1e-6 become 0.001.
    static std::array<double, 3 * kPatchCount> MeasuredBuffer(const PatchColours &measured);
    // The sRGB encoding table of the gamma fields, 1025 entries rounded to five decimals.
    static const std::array<double, 1025> &SrgbTable();

    // Matrix -> integer matrix (rows summing to 256); false with the error text for a row that
    // sums to 0 or a value that does not fit.
    bool NormalizeMatrix();
    // Integer matrix -> register matrix.
    void EncodeMatrix();

    // For the tests of the conversions.
    void SetMatrix(const Matrix &matrix) { m_matrix = matrix; }
    const IntMatrix &IntegerMatrix() const { return m_integerMatrix; }
    static int32_t SignMagnitude(int32_t value);

private:
    CCMMatlabAvs() = default;

    Matrix m_matrix{};
    IntMatrix m_integerMatrix{};
    IntMatrix m_registerMatrix{};
    QString m_errorInfo;
};
