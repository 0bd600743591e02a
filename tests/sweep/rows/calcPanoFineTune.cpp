// Rows of calcPanoFineTune, the automatic fine tuning of a rig's mounting angles.
#include "sweep.h"

#include "pano_fine_tune.h"

#include <cstring>
#include <string>

SWEEP_ROW(calcPanoFineTune, "rad_uvu_auto_fine_tuning_version") { sweep::VersionRow(row, rad_uvu_auto_fine_tuning_version, 128, "V1.0.1"); }
