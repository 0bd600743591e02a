/*
 * Measures matching patches in two images and stores them as pairs of linear target and source
 * colours. Each image is linearised with the inverse of its own gamma curve, while both share one
 * YUV matrix and patch count. The pairs are stored last, so an early return leaves the output
 * alone.
 */
#include "clut_pair.h"

#include "clut_internal.h"

int clut_matrix_cal_pair(const clut_pair_opt_param &opt, const clut_pair_input_param &input,
                         clut_pair_output_param &output)
{
    std::vector<double> sourceCurve, targetCurve;
    // The inverse curves are filled inside this condition, so both are ready once it has passed.
    if (opt.patch_num < 0 || !clut_detail::IsYuvToRgbMatrix(opt.yuv2rgb_matrix) ||
        !clut_detail::InverseGammaCurve(opt.isp_gamma, sourceCurve) ||
        !clut_detail::InverseGammaCurve(opt.target_gamma, targetCurve)) {
        CLUT_REPORT("options unusable: patch_num, yuv2rgb_matrix, isp_gamma or target_gamma!");
        return CLUT_BAD_PARAMETERS;
    }
    if (!clut_detail::ColourSpaceKnown(opt.color_space, sizeof(opt.color_space))) {
        CLUT_REPORT("color_space is neither 2020 nor sRGB!");
        return CLUT_BAD_PARAMETERS;
    }
    const int n = opt.patch_num;

    clut_colors target;
    int status = clut_detail::LinearPatchColours(input.target_path, sizeof(input.target_path), input.target_roi, n,
                                                 opt.yuv2rgb_matrix, targetCurve, target);
    // Other failures are returned without a line printed here.
    if (status == CLUT_IMAGE_UNREADABLE)
        clut_detail::ReportUnreadable("target_path", input.target_path, sizeof(input.target_path));
    if (status != CLUT_OK)
        return status;
    // Only the target is passed through ToColourSpace; the source keeps the colours as measured.
    target = clut_detail::ToColourSpace(target, opt.color_space, sizeof(opt.color_space));

    clut_colors source;
    status = clut_detail::LinearPatchColours(input.source_path, sizeof(input.source_path), input.source_roi, n,
                                             opt.yuv2rgb_matrix, sourceCurve, source);
    if (status == CLUT_IMAGE_UNREADABLE)
        clut_detail::ReportUnreadable("source_path", input.source_path, sizeof(input.source_path));
    if (status != CLUT_OK)
        return status;

    clut_detail::StoreClampedPairs(target, source, output.target_rgb, output.source_rgb);
    return CLUT_OK;
}
