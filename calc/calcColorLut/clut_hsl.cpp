/*
 * Computes colour pairs for a hue, saturation and lightness adjustment: patch means of a picture
 * are linearised, moved into the chosen colour space, taken through XYZ to IPT, changed there and
 * brought back the same way. The unchanged colours become the source list and the changed ones the
 * target list, row for row. Options are checked before the picture is opened, and output is
 * written as the last step, so an error return leaves it as it was.
 */
#include "clut_hsl.h"

#include "clut_internal.h"

#include <cmath>
#include "clut_ipt.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>

namespace {

const double kTurn = 6.283186;
const double kHalfTurn = 3.141593;
/* Half a turn either way: the angle is wrapped once. */
const int kLargestHue = 180;
/* The largest saturation and lightness gain. */
const double kLargestGain = 4.0;

/* Rotates the hue and scales chroma and intensity of IPT colours. */
clut_colors AdjustIpt(const clut_colors &ipt, const clut_hsl_opt_param &opt)
{
    const double shift = static_cast<double>(opt.hue) * kTurn / 360.0;
    clut_colors adjusted = clut_detail::ZeroColours(ipt.size());
    for (size_t p = 0; p < ipt.size(); ++p) {
        const double i = ipt[p][0], pp = ipt[p][1], t = ipt[p][2];
        const double chroma = sqrt(pp * pp + t * t) * opt.saturation;
        // atan2 measures the angle from the axis of component 2, so below the sine rebuilds
        // component 1 and the cosine component 2. An angle of 3.0 turned by 180 degrees gives
        // 6.141593 and is wrapped to -0.141593.
        double hue = atan2(pp, t) + shift;
        if (hue > kHalfTurn)
            hue -= kTurn;
        else if (hue < -kHalfTurn)
            hue += kTurn;
        adjusted[p][0] = i * opt.lightness;
        adjusted[p][1] = chroma * sin(hue);
        adjusted[p][2] = chroma * cos(hue);
    }
    return adjusted;
}

} // namespace

int clut_matrix_cal_hsl(const clut_hsl_opt_param &opt, const clut_hsl_input_param &input,
                        clut_hsl_output_param &output)
{
    std::vector<double> inverse;
    // A patch_num of 0 passes and leads to empty output lists, provided the picture can be read.
    if (opt.patch_num < 0 || !clut_detail::IsYuvToRgbMatrix(opt.yuv2rgb_matrix) ||
        !clut_detail::InverseGammaCurve(opt.isp_gamma, inverse)) {
        CLUT_REPORT("options unusable: patch_num, yuv2rgb_matrix or isp_gamma!");
        return CLUT_BAD_PARAMETERS;
    }
    if (!clut_detail::Within(opt.saturation, 0.0, kLargestGain) || !clut_detail::Within(opt.lightness, 0.0, kLargestGain)) {
        CLUT_REPORT("saturation and lightness must be gains of 0 to 4!");
        return CLUT_BAD_PARAMETERS;
    }
    if (opt.hue < -kLargestHue || opt.hue > kLargestHue) {
        CLUT_REPORT("hue must be a rotation of -180 to 180 degrees!");
        return CLUT_BAD_PARAMETERS;
    }
    // Has to be caught here, because ToColourSpace turns an unknown name into black instead of an
    // error.
    if (!clut_detail::ColourSpaceKnown(opt.color_space, sizeof(opt.color_space))) {
        CLUT_REPORT("color_space is neither 2020 nor sRGB!");
        return CLUT_BAD_PARAMETERS;
    }
    const int n = opt.patch_num;

    clut_colors linear;
    const int status = clut_detail::LinearPatchColours(input.image_path, sizeof(input.image_path), input.patch_roi,
                                                       n, opt.yuv2rgb_matrix, inverse, linear);
    if (status == CLUT_IMAGE_UNREADABLE) {
        // The precision keeps the print inside the field, since a path without a terminating zero
        // also ends up here.
        printf("图片读取错误! (image_path \"%.*s\")\n", int(sizeof(input.image_path)), input.image_path);
        fflush(stdout);
    }
    if (status != CLUT_OK)
        return status;
    const clut_colors source = clut_detail::ToColourSpace(linear, opt.color_space, sizeof(opt.color_space));

    clut_colors xyz = clut_detail::ZeroColours(source.size());
    clut_colors ipt = clut_detail::ZeroColours(source.size());
    clut_convert_rgb_to_xyz(xyz, source, 0);
    clut_convert_xyz_to_ipt(ipt, xyz, 0);

    clut_convert_xyz_to_ipt(xyz, AdjustIpt(ipt, opt), 1);
    clut_colors target = clut_detail::ZeroColours(source.size());
    clut_convert_rgb_to_xyz(target, xyz, 1);

    clut_detail::StoreClampedPairs(target, source, output.target_rgb, output.source_rgb);
    return CLUT_OK;
}

namespace {

/* Sign (-1, 0, 1) of the difference of two ints, which has no overflow in 64 bits. */
int DifferenceSign(int x, int y)
{
    const int64_t d = static_cast<int64_t>(x) - y;
    // Reducing to signs keeps the products in median_int32 tiny; two full differences multiplied
    // could exceed 64 bits.
    return (d > 0) - (d < 0);
}

} // namespace

int median_int32(int a, int b, int c)
{
    /* (a - b)(b - c) > 0 exactly when both differences have the same non-zero sign. */
    if (DifferenceSign(a, b) * DifferenceSign(b, c) > 0)
        return b;
    if (DifferenceSign(b, a) * DifferenceSign(a, c) > 0)
        return a;
    return c;
}
