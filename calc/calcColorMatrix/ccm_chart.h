#pragma once

/* The checks of a chart before its CCM fit and of the fitted CCM: what no fit can explain is
 * refused with a text naming the field. */

#include "ccm_calib.h"

#include <string>

namespace ccmcalib {

/* Empty when the patches and references can give a CCM; otherwise the reason, naming the field:
 * a patch channel that is not finite or lies outside 0 ... 4080, a reference that is not finite
 * or whose L* lies outside 0 ... 100, a weight that is not finite; with three weighted patches
 * or more (the computation refuses fewer), weighted patches that do not differ in colour (a constant, saturated or grey chart),
 * and weighted references that are all one colour. */
std::string ChartFault(const double *patches, const ccm_user_data &options);

/* Empty when the fitted CCM is finite and keeps colours apart (it does not send every colour to
 * black or to one colour); otherwise the reason. */
std::string MatrixFault(const ccm_user_res &result);

} // namespace ccmcalib
