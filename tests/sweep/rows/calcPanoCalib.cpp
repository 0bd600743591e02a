// Rows of calcPanoCalib, the calibration of multi-camera panorama rigs.
#include "sweep.h"

#include "pano_calib.h"

#include <cstring>
#include <string>

SWEEP_ROW(calcPanoCalib, "rad_uvu_version")
{
    row.noUserData = "writes its fixed version text into a caller's buffer of 128 bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char version[128];
        std::memset(version, 'x', sizeof version);
        if (rad_uvu_version(version) != 0)
            return c.refused("version");
        c.expect(std::string(version) == "V1.2.5", "the version text V1.2.5");
        return c.accepted();
    };
}
