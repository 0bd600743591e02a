/*
 * Builds one kernel whose five weights of 0.2 add up to 1; the blocks hold headers onto the same
 * pixels, so an in-place write through one reaches all.
 */
#include "detection/corner_search_state.h"

namespace panocalib {

CornerSearchState::CornerSearchState()
{
    cv::Mat kernel(3, 3, CV_64FC1, cv::Scalar(0.0));
    kernel.at<double>(1, 1) = 0.2;
    kernel.at<double>(0, 1) = 0.2;
    kernel.at<double>(2, 1) = 0.2;
    kernel.at<double>(1, 0) = 0.2;
    kernel.at<double>(1, 2) = 0.2;
    for (ScaleBlock &block : blocks)
        block.mean_kernel = kernel;
}

} // namespace panocalib
