#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <vector>

namespace TbxGrab {

// What a decoder says when a common step fails; null: that step fails without a box.
struct DumpMessages {
    const char *openInput = nullptr;
    const char *allocate = nullptr;
    const char *openOutput = nullptr;
    bool zeroFramesFail = false; // "Allocated memory is zero!" when there is no record
};

// The sizes of a dump: a fixed part (read whole) and frame records of one size.
struct DumpLayout {
    quint64 fixedSize = 0;
    quint64 recordSize = 0;
};

// A dump read whole: its fixed part and its frame records, one after the other.
struct DebugDump {
    QByteArray fixed;
    std::vector<uchar> records;
    quint64 frameCount = 0;
    quint64 recordSize = 0;

    const uchar *Fixed() const { return reinterpret_cast<const uchar *>(fixed.constData()); }
    const uchar *Record(quint64 index) const { return records.data() + index * recordSize; }
};

// Shows a decoder's failure in its "ERROR" box.
void ShowDecodeError(const QString &text);

// The number of whole records of an open dump; false (with its box) for a file under 8 bytes.
// A file smaller than its fixed part has 0 records.
bool GetFrameCount(QFile &file, quint64 fixedSize, quint64 recordSize, quint64 &count);

// Opens and reads a dump in the common order of the decoders; false when a step failed (its box,
// if any, has been shown).
bool ReadDebugDump(const QString &inputPath, const DumpLayout &layout, const DumpMessages &messages, DebugDump &dump);

class DebugText;

// A decoder's steps: reads the dump, lets check refuse it (it shows why), creates the output,
// lets write build the text and puts the file in place; false when a step failed.
using DumpCheck = std::function<bool(const DebugDump &)>;
using DumpWriter = std::function<void(const DebugDump &, DebugText &)>;
bool DecodeDump(const QString &inputPath, const QString &outputPath, const DumpLayout &layout,
                const DumpMessages &messages, const DumpCheck &check, const DumpWriter &write);

} // namespace TbxGrab
