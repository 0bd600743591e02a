// Rows of calcPanoFineTune, the automatic fine tuning of a rig's mounting angles.
#include "sweep.h"

#include "pano_fine_tune.h"

#include <cstring>
#include <string>

SWEEP_ROW(calcPanoFineTune, "rad_uvu_auto_fine_tuning_version")
{
    row.noUserData = "writes its fixed version text into a caller's buffer of 128 bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char version[128];
        std::memset(version, 'x', sizeof version);
        if (rad_uvu_auto_fine_tuning_version(version) != 0)
            return c.refused("version");
        c.expect(std::string(version) == "V1.0.1", "the version text V1.0.1");
        return c.accepted();
    };
}
