// The colour matrix page's reads: the custom ISP and target gamma files, and the Lab image the
// calibration writes itself.

#include "calib_kit.h"

#include "ccm/CCMGammaTables.h"

#include <algorithm>

using namespace sweep::readers::calib;

// The custom gamma row: AddGammaParams declares the file and its last integer, and the call
// rewrites the file with that integer before ReadFile, so the value under test reaches the reader
// through the text.
SWEEP_ROW(ReadersIspCalibration, "CCMGammaTables::ReadFile")
{
    row.reads = {"plugins/TbxIspCalibration/ccm/CCMGammaTables.cpp"};
    AddGammaParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        WriteWhenValid(a, "gamma", GammaText(a.whole("last")));
        const CCMGammaTables::Import import = CCMGammaTables::ReadFile(QString::fromStdString(a.text("gamma")));
        if (!import.ok)
            return c.refused(import.text.toStdString());
        c.expect(import.table.size() == 1025, "1025 values");
        c.finite(import.table.data(), import.table.size(), "the gamma");
        // Equal neighbours pass this check; only a falling step fails it.
        c.expect(std::is_sorted(import.table.begin(), import.table.end()), "a rising gamma");
        // Both bounds are 1, so the table must end at exactly 1 whatever integer the file ends in.
        c.within(import.table.back(), 1, 1, "the gamma's last value");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "CCMCalibManager::LoadImage")
{
    row.reads = {"plugins/TbxIspCalibration/ccm/CCMCalibManager.cpp"};
    // With this reason set the row has no call, yet it still names its reader's source in reads.
    row.notCalled = "reads only the Lab image file that the Lab image calculation has just written for this call in "
                    "the program's working folder, for the Lab image dialog; the user names no file";
}
