/*
 * Fits left = k * right + b by least squares and supplies a version text. STITCH_Fitline checks
 * the count, then the pointers, then each level before it sums anything. The outputs are written
 * after the last check, so a failed call leaves them as they were. Each failure of the fit prints
 * a message and returns -1.
 */
#include "stitch_fitline.h"

#include "boundscheck.h"

#include <cmath>
#include <iostream>

namespace {

constexpr uint32_t kMinValues = 4;
// Also the size of the local copies in STITCH_Fitline, so the count has to be checked before they
// are filled.
constexpr uint32_t kMaxValues = 100;
constexpr int kVersionBufferSize = 256;
constexpr double kMaxLevel = 65535.0;

int Fail(const char *message)
{
    std::cout << message << std::endl;
    return -1;
}

} // namespace

extern "C" int STITCH_Fitline(const double *LeftValue, const double *RightValue, uint32_t n, double *fitK,
                              double *fitB)
{
    if (n < kMinValues || n > kMaxValues) {
        std::cout << "STITCH_Fitline err! the size of value can not be less than 4 or more than 100! n=" << n
                  << std::endl;
        return -1;
    }
    if (fitK == nullptr || fitB == nullptr)
        return Fail("STITCH_Fitline err! fitK or kitB is NULL pointer!");
    if (LeftValue == nullptr || RightValue == nullptr)
        return Fail("STITCH_Fitline err! LeftValue or RightValue is NULL pointer!");
    // The values are means of samples of at most 16 bits.
    for (uint32_t i = 0; i < n; ++i)
        if (!(LeftValue[i] >= 0.0 && LeftValue[i] <= kMaxLevel && RightValue[i] >= 0.0 && RightValue[i] <= kMaxLevel)) {
            // NaN ends up here too: it fails every comparison, and the condition is negated.
            std::cout << "STITCH_Fitline err! LeftValue and RightValue must be sample levels of 0 to 65535, got LeftValue["
                      << i << "]=" << LeftValue[i] << ", RightValue[" << i << "]=" << RightValue[i] << std::endl;
            return -1;
        }

    double right[kMaxValues];
    double left[kMaxValues];
    double sumR = 0.0, sumL = 0.0;
    for (uint32_t i = 0; i < n; ++i) {
        right[i] = RightValue[i];
        left[i] = LeftValue[i];
        sumR += right[i];
        sumL += left[i];
    }
    const double count = double(int32_t(n));
    const double meanR = sumR / count;
    const double meanL = sumL / count;

    // Sums about the means: right 0, 1, 2, 3 with left 1, 3, 5, 7 has means 1.5 and 4, sxx = 5 and
    // sxy = 10, so k = 2 and b = 4 - 2 * 1.5 = 1.
    double sxx = 0.0, sxy = 0.0;
    for (uint32_t i = 0; i < n; ++i) {
        const double dR = right[i] - meanR;
        sxx += dR * dR;
        sxy += (left[i] - meanL) * dR;
    }
    // Equal right values give no slope; the outputs stay as they were.
    if (sxx == 0.0)
        return Fail("STITCH_Fitline err! RightValue can not be same!");
    const double k = sxy / sxx;
    const double b = meanL - k * meanR;
    // Values that are not numbers, or too large for the sums, give no line.
    if (!std::isfinite(k) || !std::isfinite(b))
        return Fail("STITCH_Fitline err! the values give no finite line!");
    *fitK = k;
    *fitB = b;
    std::cout << "Fitline Function: y=" << k << "*x" << "+" << b << "\n\n";
    return 0;
}

extern "C" int mpi_isp_stitch_fitline_version(char *version)
{
    if (version == nullptr)
        return -1;
    // The count leaves room for the terminator: at most 255 characters and a zero.
    if (snprintf_s(version, kVersionBufferSize, kVersionBufferSize - 1, "%s", "V1.0.0") < 0)
        return -1;
    return 0;
}
