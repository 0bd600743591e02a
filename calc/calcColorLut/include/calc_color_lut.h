#pragma once

/* calcColorLut: the colour mathematics of the 3D colour LUT calibration. */

#include "clut_checker.h"
#include "clut_color.h"
#include "clut_hsl.h"
#include "clut_ipt.h"
#include "clut_lab.h"
#include "clut_lut.h"
#include "clut_pair.h"
#include "lr_model.h"
