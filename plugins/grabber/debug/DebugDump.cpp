/*
 * Turns a binary dump into a text file in one sequence that the decoders share. DecodeDump loads
 * the whole dump through ReadDebugDump, lets the optional check refuse it, opens the output and
 * has the decoder's function fill a DebugText, which is committed in one piece. The first failing
 * step ends the run, so the decoder's function sees only dumps that were read completely.
 */
#include "debug/DebugDump.h"

#include "debug/DebugText.h"

#include "util/TbxAtomicWriter.h"
#include "util/TbxMessageBox.h"
#include "util/TbxBoundedRead.h"

#include <limits>
#include <new>

namespace TbxGrab {

namespace {

constexpr qint64 MIN_DUMP_SIZE = 8;
const char INVALID_INPUT[] = "The input file is not invalid!";
const char ZERO_FRAMES[] = "Allocated memory is zero!";
const char SHORT_READ[] = "Failed to read data from the input file!";
const char WRITE_FAILED[] = "Failed to write data to the target file!";

void Show(const char *text)
{
    if (text != nullptr)
        ShowDecodeError(QLatin1String(text));
}

bool ReadExactly(QFile &file, char *data, quint64 size)
{
    quint64 done = 0;
    while (done < size) {
        // A read may deliver less than asked for, hence the loop; the end of the file before size
        // bytes counts as a failure.
        const qint64 n = file.read(data + done, qint64(size - done));
        if (n <= 0)
            return false;
        done += quint64(n);
    }
    return true;
}

} // namespace

void ShowDecodeError(const QString &text) { TbxMessageBox::Information(QStringLiteral("ERROR"), text); }

bool GetFrameCount(QFile &file, quint64 fixedSize, quint64 recordSize, quint64 &count)
{
    const qint64 size = file.size();
    if (size < MIN_DUMP_SIZE || recordSize == 0) {
        Show(INVALID_INPUT);
        return false;
    }
    // The comparison keeps the unsigned subtraction from wrapping. With a fixed part of 1104 and
    // records of 80, a file of 1364 bytes has 260 / 80 = 3 records, and the 20 bytes left over are
    // ignored.
    count = quint64(size) <= fixedSize ? 0 : (quint64(size) - fixedSize) / recordSize;
    return true;
}

bool ReadDebugDump(const QString &inputPath, const DumpLayout &layout, const DumpMessages &messages, DebugDump &dump)
{
    QFile file(inputPath);
    if (TbxBoundedRead::Open(file, TbxBoundedRead::ANY_SIZE) != TbxBoundedRead::READ) {
        Show(messages.openInput);
        return false;
    }
    quint64 count = 0;
    // With zeroFramesFail set, a failure here goes on with count still 0 and ends in the next
    // test, after a second box. Either way a record size of 0 never reaches the division below.
    if (!GetFrameCount(file, layout.fixedSize, layout.recordSize, count) && !messages.zeroFramesFail)
        return false;
    if (count == 0 && messages.zeroFramesFail) {
        Show(ZERO_FRAMES);
        return false;
    }
    // Tested by division, because the product itself could already have wrapped.
    if (count > std::numeric_limits<size_t>::max() / layout.recordSize) {
        Show(messages.allocate);
        return false;
    }
    try {
        dump.records.assign(size_t(count * layout.recordSize), 0);
        dump.fixed = QByteArray(int(layout.fixedSize), '\0');
    } catch (const std::bad_alloc &) {
        dump.records.clear();
        Show(messages.allocate);
        return false;
    }
    dump.frameCount = count;
    dump.recordSize = layout.recordSize;
    // Both reads continue from the file's current position, so the fixed part has to be read
    // first.
    if (!ReadExactly(file, dump.fixed.data(), layout.fixedSize)
        || !ReadExactly(file, reinterpret_cast<char *>(dump.records.data()), count * layout.recordSize)) {
        ShowDecodeError(QLatin1String(SHORT_READ));
        return false;
    }
    return true;
}

bool DecodeDump(const QString &inputPath, const QString &outputPath, const DumpLayout &layout,
                const DumpMessages &messages, const DumpCheck &check, const DumpWriter &write)
{
    DebugDump dump;
    if (!ReadDebugDump(inputPath, layout, messages, dump))
        return false;
    if (check && !check(dump))
        return false;
    // Opened after the check, so a refused dump does not touch the output, and before the text is
    // built, so an output that cannot be opened costs no formatting.
    TbxAtomicWriter writer(outputPath);
    if (!writer.Open()) {
        Show(messages.openOutput);
        return false;
    }
    DebugText text;
    write(dump, text);
    if (!writer.Commit(text.Bytes())) {
        ShowDecodeError(QLatin1String(WRITE_FAILED));
        return false;
    }
    return true;
}

} // namespace TbxGrab
