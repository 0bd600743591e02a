// The RAW list's import: the RAW files a user adds, read with the RAW options (the frame's
// width and height, the bit-depth index, the Bayer order) into new RAWs.

#include "calib_kit.h"

#include "rawlist/TbxCalibRaw.h"
#include "rawlist/TbxCalibRawImporter.h"

#include <atomic>

using namespace sweep::readers::calib;

namespace {

constexpr long long kFrames = 2;
// The file the call writes at most; options of a larger frame get the valid one's file.
constexpr long long kMostBytes = 256LL << 20;

RAW_OPTIONS_S OptionsOf(const sweep::Args &a)
{
    RAW_OPTIONS_S options;
    options.set = true;
    options.width = quint32(a.extent("size").width);
    options.height = quint32(a.extent("size").height);
    options.bits = qint32(a.whole("Bits"));
    options.bayer = qint32(a.whole("Bayer"));
    options.irPattern = -1;
    return options;
}

// Two frames of the options' geometry (of 160 x 120 at 12 bits when the options give none
// within the bound), samples rising along each row.
void WriteRaw(const std::string &path, const RAW_OPTIONS_S &options)
{
    const bool fits = options.width <= TbxCalibRawFormat::MaxFrameSide && options.height <= TbxCalibRawFormat::MaxFrameSide;
    long long frameBytes = fits ? TbxCalibRawFormat::FrameBytes(options) : 0;
    long long width = options.width;
    if (frameBytes < 1 || frameBytes * kFrames > kMostBytes) {
        frameBytes = 160 * 120 * 2;
        width = 160;
    }
    std::string bytes(std::size_t(frameBytes * kFrames), '\0');
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned sample = unsigned((i / 2) % std::size_t(width)) * 3 + 64;
        bytes[i] = char(sample & 0xFF);
        bytes[i + 1] = char((sample >> 8) & 0x0F);
    }
    WriteBytes(path, QByteArray::fromStdString(bytes));
}

} // namespace

SWEEP_ROW(ReadersIspCalibration, "TbxCalibRaw::LoadFromFile")
{
    row.reads = {"plugins/TbxIspCalibration/rawlist/TbxCalibRaw.cpp"};
    row.text("raw", sweep::Kind::FilePath, "scene.raw").field({"raw", "file"}).bound(TbxBoundedRead::ANY_SIZE);
    row.size("size", 160, 120).field({"Width", "Height", "frame"}).domain(TbxCalibRawFormat::MinFrameSide,
                                                                              TbxCalibRawFormat::MaxFrameSide);
    row.whole("Bits", sweep::Kind::Choice, 1).upTo(TbxCalibRawFormat::BitDepthCount - 1).field({"Bits"})
        .codes(0, TbxCalibRawFormat::BitDepthCount - 1);
    row.whole("Bayer", sweep::Kind::Choice, 0).upTo(3).field({"Bayer"}).codes(0, 3);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Plugin();
        const RAW_OPTIONS_S options = OptionsOf(a);
        if (a["raw"].label == "valid")
            WriteRaw(a.text("raw"), options);
        TbxCalibImportJob job;
        job.options = options;
        job.paths << QString::fromStdString(a.text("raw"));
        job.scenes << TbxCalibRaw::SCENE_FLAT;
        job.rawIds << 1;
        const std::atomic<bool> cancel(false);
        TbxCalibImportResult result = TbxCalibRawImporter::Run(job, cancel, nullptr);
        if (!result.errors.isEmpty())
            return c.refused(result.errors.join(QLatin1Char('\n')).toStdString());
        c.expect(result.raws.size() == 1, "one RAW");
        if (result.raws.size() != 1)
            return c.accepted();
        const TbxCalibRaw &raw = *result.raws.front();
        c.expect(raw.GetFrameCount() == kFrames, "two frames");
        c.expect(raw.GetRawBuffer().GetWidth() == int(options.width) &&
                     raw.GetRawBuffer().GetHeight() == int(options.height), "the options' geometry");
        return c.accepted();
    };
}
