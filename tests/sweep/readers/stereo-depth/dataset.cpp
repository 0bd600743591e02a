// A stereo depth data set the window opens: the INI (section DPU) with the four frame sizes and
// the paths of the seven frame files, each of which must hold exactly the bytes its sizes give.

#include "sweep.h"

#include "reader_kit.h"

#include "dataset/DpuDataSetStore.h"
#include "util/TbxBoundedRead.h"

#include <QString>

#include <fstream>

namespace {

using TbxStereoDepth::DpuDataSetStore;
using TbxStereoDepth::TbxDpuDataSet;

// These names serve both as the INI's keys and as the row's parameter names. Their order is shared
// with kValidSizes and the sizes array of the call: index 0 is beforeWidth, index 3 is
// afterHeight.
const char *const kSizes[4] = {"beforeWidth", "beforeHeight", "afterWidth", "afterHeight"};
constexpr long long kValidSizes[4] = {64, 48, 32, 24};

// Slots 0 to 3 get the ending "_1.yuv" and the later ones "_1.bin". The INI text and the files on
// disk both take their names from here, so they agree.
std::string FrameName(int slot) { return TbxDpuDataSet::NamePart(slot).toStdString() + (slot < 4 ? "_1.yuv" : "_1.bin"); }

// Slot 5 is the one path the call can choose; the other slots name the files the call writes
// itself.
std::string IniText(const long long (&sizes)[4], const std::string &confPath)
{
    std::string text = "[DPU]\n";
    for (int i = 0; i < 4; ++i)
        text += std::string(kSizes[i]) + "=" + std::to_string(sizes[i]) + "\n";
    for (int slot = 0; slot < TbxDpuDataSet::FILES; ++slot)
        text += TbxDpuDataSet::NamePart(slot).toStdString() + "=" + (slot == 5 ? confPath : FrameName(slot)) + "\n";
    return text;
}

// The data set the window shows before the open, and its frames.
struct Shown {
    // The held sizes 16, 8, 8 and 4 differ from the valid 64, 48, 32 and 24, so a set replaced by
    // a refused open is visible in the dump.
    TbxDpuDataSet set = DpuDataSetStore::Describe(QStringLiteral("held"), QStringLiteral("0"), 16, 8, 8, 4);
    OrbBuffer<uchar> frames[TbxDpuDataSet::FILES];

    // The frames' bytes are part of the dump, so it also changes when a frame is overwritten while
    // the sizes and paths stay.
    std::string Dump() const
    {
        std::string dump = std::to_string(set.beforeWidth) + " " + std::to_string(set.beforeHeight) + " " +
                           std::to_string(set.afterWidth) + " " + std::to_string(set.afterHeight);
        for (int slot = 0; slot < TbxDpuDataSet::FILES; ++slot)
            dump += " " + set.Path(slot).toStdString() + ":" +
                    std::string(reinterpret_cast<const char *>(frames[slot].data), frames[slot].count);
        return dump;
    }
};

} // namespace

// The call writes an INI and its frames into the working folder, fills a window state with other
// data, and opens the INI over that state.
SWEEP_ROW(ReadersStereoDepth, "TbxStereoDepth::DpuDataSetStore::Open")
{
    row.reads = {"plugins/stereo-depth/dataset/DpuDataSetStore.cpp"};
    row.textFile("ini", "dpuData_1.ini", IniText(kValidSizes, FrameName(5))).field({"dpuData_1.ini"})
        .bound(TbxBoundedRead::TEXT_FILE_BYTES);
    for (int i = 0; i < 4; ++i)
        row.whole(kSizes[i], sweep::Kind::Whole, kValidSizes[i]).field({"DPU/" + std::string(kSizes[i])})
            .domain(1, DpuDataSetStore::MAX_SIDE);
    row.text("conf", sweep::Kind::Text, FrameName(5)).field({"DPU/conf"})
        .anyValue("a path the INI names: any file name ending in .bin, whose bytes decide");
    row.whole("left bytes", sweep::Kind::Count, 64 * 48).field({"DPU/beforeCorrectionLeft"})
        .domain(1, double(DpuDataSetStore::MAX_SIDE) * DpuDataSetStore::MAX_SIDE);
    // The valid left frame holds the bytes of the call's beforeWidth x beforeHeight; other left bytes
    // are written as given.
    row.group("left frame bytes", {"left bytes", "beforeWidth", "beforeHeight"}, [](const sweep::Args &a) {
        // With the default sizes this allows 64 x 48 = 3072 left bytes and no other count, unless
        // the value is the valid one.
        return a["left bytes"].label == "valid" || a.whole("left bytes") == a.whole("beforeWidth") * a.whole("beforeHeight");
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        long long sizes[4];
        for (int i = 0; i < 4; ++i)
            sizes[i] = a.whole(kSizes[i]);
        const sweep::Value &ini = a["ini"];
        if (ini.label == "valid" && ini.form == sweep::FileForm::Written)
            std::ofstream(ini.text, std::ios::trunc) << IniText(sizes, a.text("conf"));
        // ExpectedBytes works from the sizes of the set, so the call's four sizes go in before any
        // frame is written.
        TbxDpuDataSet expected;
        expected.beforeWidth = int(sizes[0]);
        expected.beforeHeight = int(sizes[1]);
        expected.afterWidth = int(sizes[2]);
        expected.afterHeight = int(sizes[3]);
        const long long leftBytes = a["left bytes"].label == "valid" ? sizes[0] * sizes[1] : a.whole("left bytes");
        for (int slot = 0; slot < TbxDpuDataSet::FILES; ++slot) {
            // Slot 0 is the one frame whose length can depart from its sizes; the rest follow the
            // call's sizes.
            const long long bytes = slot == 0 ? leftBytes : (long long)expected.ExpectedBytes(slot);
            // A frame of more than 2^28 bytes is not written, so huge sizes cost no disk space;
            // 16384 x 16384 bytes is exactly the limit. Each slot is filled with its own letter,
            // slot 2 with C, which lets the check after the open tell frames apart. The names come
            // from FrameName, so a different conf path gets no file here.
            if (bytes > 0 && bytes <= (1LL << 28))
                std::ofstream(FrameName(slot), std::ios::binary) << std::string(std::size_t(bytes), char('A' + slot));
        }
        Shown shown;
        // Every frame gets four bytes before the open, so the state a refusal has to keep is not
        // made of empty buffers.
        for (int slot = 0; slot < TbxDpuDataSet::FILES; ++slot)
            shown.frames[slot].Alloc(4);
        c.outputState([&shown] { return shown.Dump(); }, "the window's data set and frames");
        QString error;
        if (!DpuDataSetStore::Open(QString::fromStdString(ini.text), TbxDpuDataSet::FILES, shown.set, shown.frames, error))
            return c.refused(error.toStdString());
        // The length and the first byte are compared: a frame read into the wrong slot has the
        // wrong letter, and a short read has the wrong count.
        for (int slot = 0; slot < TbxDpuDataSet::FILES; ++slot)
            c.expect(shown.frames[slot].count == (slot == 0 ? quint64(leftBytes) : expected.ExpectedBytes(slot)) &&
                         shown.frames[slot].data[0] == uchar('A' + slot),
                     "frame " + TbxDpuDataSet::NamePart(slot).toStdString() + " read whole");
        c.expect(shown.set.beforeWidth == sizes[0] && shown.set.afterHeight == sizes[3], "the INI's sizes");
        return c.accepted();
    };
}
