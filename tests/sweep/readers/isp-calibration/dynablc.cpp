// The dynamic black-level calibration's read of its units' RAW files: the frames to use of
// each file, the optical black rows and the thresholds of the samples it counts.

#include "calib_kit.h"

#include "sensor/TbxDYNABLCalibManager.h"

using namespace sweep::readers::calib;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr long long kFrames = 2;

// Two 16-bit frames: optical black rows of 64 above active rows of 70 to 73.
void WriteBlackRaw(const std::string &path)
{
    std::string bytes;
    for (long long f = 0; f < kFrames; ++f)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const unsigned sample = y < 8 ? 64 : 70 + unsigned(x % 4);
                bytes += char(sample & 0xFF);
                bytes += char(sample >> 8);
            }
    WriteBytes(path, QByteArray::fromStdString(bytes));
}

} // namespace

SWEEP_ROW(ReadersIspCalibration, "TbxDYNABLCalibManager::StatUnit")
{
    row.reads = {"plugins/TbxIspCalibration/sensor/TbxDYNABLCalibManager.cpp"};
    row.text("raw", sweep::Kind::FilePath, "black_iso100.raw").field({"File open", "RAW file"}).bound(TbxBoundedRead::ANY_SIZE);
    row.whole("frames", sweep::Kind::Count, kFrames).field({"frames", "Raw image"}).domain(1, kFrames);
    // The optical black rows: edges within the frame's 120 rows, the bound its width takes too.
    row.rect("OB", {0, 0, kWidth, 8}).field({"OB"}).domain(0, kHeight);
    row.whole("ThrLow", sweep::Kind::Whole, 1).field({"ThrLow"}).domain(0, 65536);
    row.whole("ThrHigh", sweep::Kind::Whole, 4095).field({"ThrHigh"}).domain(0, 65536);
    row.group("thresholds", {"ThrLow", "ThrHigh"}, [](const sweep::Args &a) {
        return a.whole("ThrLow") < a.whole("ThrHigh");
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (a["raw"].label == "valid")
            WriteBlackRaw(a.text("raw"));
        TbxDYNABLCalibManager::RunInput input;
        input.units.push_back({QString::fromStdString(a.text("raw")), kWidth, kHeight, 100, qint32(a.whole("frames"))});
        const sweep::Rect ob = a.rect("OB");
        input.obX = qint32(ob.left);
        input.obY = qint32(ob.top);
        input.obWidth = qint32(ob.right - ob.left);
        input.obHeight = qint32(ob.bottom - ob.top);
        input.thrLow = qint32(a.whole("ThrLow"));
        input.thrHigh = qint32(a.whole("ThrHigh"));
        input.bitsIndex = 1;
        const TbxDYNABLCalibManager::RunResult result = TbxDYNABLCalibManager::Run(input);
        if (!result.ok)
            return c.refused(result.error.toStdString());
        c.expect(result.count == 1, "one ISO group");
        c.within(result.obBlcs[0], 0, 16383, "the optical black level (14 bits)");
        if (a["raw"].label == "valid" && a["OB"].label == "valid" && a["frames"].label == "valid")
            c.expect(result.obBlcs[0] == 64 * 4, "the optical black level 64 at 12 bits");
        return c.accepted();
    };
}
