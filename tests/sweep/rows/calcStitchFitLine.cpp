// Rows of calcStitchFitLine: the least-squares line through pairs of grey levels and its version.
#include "sweep.h"

#include "stitch_fitline.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

SWEEP_ROW(calcStitchFitLine, "STITCH_Fitline")
{
    // Pairs of grey levels of samples of up to 16 bits, 4 to 100 of them in the caller's arrays.
    row.whole("n", sweep::Kind::Count, 6).field({"n=", "size"}).domain(4, 100);
    row.real("left", sweep::Kind::Real, 40).field({"values", "LeftValue"}).domain(0, 65535);
    row.real("right", sweep::Kind::Real, 30).field({"values", "RightValue"}).domain(0, 65535);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The first pair is the swept one; the others lie on left = 2 right + 5.
        std::array<double, 100> left{}, right{};
        for (std::size_t i = 0; i < left.size(); ++i) {
            right[i] = 10.0 * double(i + 1);
            left[i] = 2.0 * right[i] + 5.0;
        }
        left[0] = a.real("left");
        right[0] = a.real("right");
        double line[2] = {-7.5, -7.5};
        c.output(line, "fitK, fitB");
        const long long n = a.whole("n");
        if (STITCH_Fitline(left.data(), right.data(), std::uint32_t(n), &line[0], &line[1]) != 0)
            return c.refused();
        c.finite(line, 2, "fitK, fitB");
        // The least-squares line of the pairs. The stitching colour tool takes fitK as a channel's
        // gain and fitB as its offset only when their register codes fit (a rising line of a gain
        // code above 0 within 32 bits, offsets within 32 bits); a falling or flat line is a fit
        // the tool refuses, not one the library may withhold.
        double sumL = 0, sumR = 0, sumLR = 0, sumRR = 0;
        for (long long i = 0; i < n; ++i) {
            sumL += left[std::size_t(i)];
            sumR += right[std::size_t(i)];
            sumLR += left[std::size_t(i)] * right[std::size_t(i)];
            sumRR += right[std::size_t(i)] * right[std::size_t(i)];
        }
        const double slope = (n * sumLR - sumL * sumR) / (n * sumRR - sumR * sumR);
        const double intercept = (sumL - slope * sumR) / double(n);
        c.within(line[0], slope - 1e-6 * (1 + std::fabs(slope)), slope + 1e-6 * (1 + std::fabs(slope)), "fitK, the slope");
        c.within(line[1], intercept - 1e-3 * (1 + std::fabs(intercept)), intercept + 1e-3 * (1 + std::fabs(intercept)),
                 "fitB, the intercept");
        return c.accepted();
    };
}

SWEEP_ROW(calcStitchFitLine, "mpi_isp_stitch_fitline_version") { sweep::VersionRow(row, mpi_isp_stitch_fitline_version, 256, "V1.0.0"); }
