// The colour matrix page's reads: the custom ISP and target gamma files, and the Lab image the
// calibration writes itself.

#include "calib_kit.h"

#include "ccm/CCMGammaTables.h"

#include <algorithm>

using namespace sweep::readers::calib;

namespace {

// A gamma of 1025 integers rising by four, the last one given.
std::string GammaText(long long last)
{
    std::string text;
    for (int i = 0; i < 1024; ++i)
        text += std::to_string(i * 4) + ",";
    return text + Number(double(last)) + "\n";
}

} // namespace

SWEEP_ROW(ReadersIspCalibration, "CCMGammaTables::ReadFile")
{
    row.reads = {"plugins/TbxIspCalibration/ccm/CCMGammaTables.cpp"};
    row.textFile("gamma", "gamma.txt", GammaText(4100)).field({"gamma", "text file"}).bound(kTextBound);
    // Integers of any scale: the curve is each value over the last, which may not fall below the one before.
    row.whole("last", sweep::Kind::Whole, 4100).field({"gamma"}).domain(4092, 9223372036854775807.0);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        WriteWhenValid(a, "gamma", GammaText(a.whole("last")));
        const CCMGammaTables::Import import = CCMGammaTables::ReadFile(QString::fromStdString(a.text("gamma")));
        if (!import.ok)
            return c.refused(import.text.toStdString());
        c.expect(import.table.size() == 1025, "1025 values");
        c.finite(import.table.data(), import.table.size(), "the gamma");
        c.expect(std::is_sorted(import.table.begin(), import.table.end()), "a rising gamma");
        c.within(import.table.back(), 1, 1, "the gamma's last value");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "CCMCalibManager::LoadImage")
{
    row.reads = {"plugins/TbxIspCalibration/ccm/CCMCalibManager.cpp"};
    row.notCalled = "reads only lab_result.bmp in the program's working folder, which the Lab image calculation writes "
                    "for the Lab image dialog; the user names no file";
}
