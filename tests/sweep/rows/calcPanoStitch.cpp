// Rows of calcPanoStitch, the stitching hardware model.
#include "sweep.h"

#include "avs_stitch.h"

#include <cstring>
#include <string>

SWEEP_ROW(calcPanoStitch, "AVS_StitchVersion")
{
    row.noUserData = "writes its fixed version text into a caller's buffer of 128 bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char version[128];
        std::memset(version, 'x', sizeof version);
        if (AVS_StitchVersion(version) != 0)
            return c.refused("version");
        c.expect(std::string(version) == "V1.2.1", "the version text V1.2.1");
        return c.accepted();
    };
}
