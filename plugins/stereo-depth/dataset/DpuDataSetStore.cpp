/*
 * Saves and loads a set of DPU frames: an INI file with four sizes and one path per slot, and a
 * frame file for each slot. Open runs the whole load, with ReadIni for the text, Check for the
 * sizes, suffixes and file lengths, and ReadFrame for the bytes. The slot number decides the rest:
 * slots 0 and 1 go with the before sizes and later ones with the after sizes, while slots below 4
 * are .yuv files and the others .bin. No state is kept between calls, and loaded values reach the
 * caller only once everything has succeeded.
 */
#include "dataset/DpuDataSetStore.h"

#include "util/INIAgent.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxBoundedRead.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstring>
#include <limits>

#include <vector>

namespace TbxStereoDepth {

namespace {

// Writing and reading must use the same codec, or a path with non-ASCII characters would come back
// changed.
const char CODEC[] = "GB2312";
// The order must match the fields in SizeField; SizesText also counts on the before pair at 0 and
// 1 and the after pair at 2 and 3.
const char *const SIZE_KEYS[4] = {"DPU/beforeWidth", "DPU/beforeHeight", "DPU/afterWidth", "DPU/afterHeight"};

QString PathKey(int slot) { return QStringLiteral("DPU/") + TbxDpuDataSet::NamePart(slot); }

// The index must be 0 to 3 and is not checked. The pointer leads into the set and is valid only as
// long as the set is.
const qint32 *SizeField(const TbxDpuDataSet &set, int i)
{
    const qint32 *fields[4] = {&set.beforeWidth, &set.beforeHeight, &set.afterWidth, &set.afterHeight};
    return fields[i];
}

qint32 *SizeField(TbxDpuDataSet &set, int i)
{
    // Casting const away is allowed here because the caller's set is not const.
    return const_cast<qint32 *>(SizeField(static_cast<const TbxDpuDataSet &>(set), i));
}

bool SameSet(const TbxDpuDataSet &a, const TbxDpuDataSet &b)
{
    for (int i = 0; i < 4; ++i) {
        if (*SizeField(a, i) != *SizeField(b, i))
            return false;
    }
    for (int slot = 0; slot < TbxDpuDataSet::FILES; ++slot) {
        if (a.Path(slot) != b.Path(slot))
            return false;
    }
    return true;
}

// The line (from 1) of "section/key" in the INI file at path; 0 when it is not found.
int KeyLine(const QString &path, const char *sectionKey)
{
    // For "DPU/beforeWidth" the header is "[DPU]" and the key "beforeWidth". A file whose first
    // two lines are "[DPU]" and "beforeWidth=1280" gives 2. The result only serves error texts, so
    // a file that cannot be opened simply gives 0.
    const QString wanted = QString::fromLatin1(sectionKey);
    const QString header = QLatin1Char('[') + wanted.section(QLatin1Char('/'), 0, 0) + QLatin1Char(']');
    const QString key = wanted.section(QLatin1Char('/'), 1);
    QFile file(path);
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text)
        != TbxBoundedRead::READ)
        return 0;
    bool inSection = false;
    for (int line = 1; !file.atEnd(); ++line) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        if (text.startsWith(QLatin1Char('[')))
            inSection = text == header;
        else if (inSection && text.section(QLatin1Char('='), 0, 0).trimmed() == key)
            return line;
    }
    return 0;
}

// How the sizes give the bytes of the frame file of the slot, with their values.
QString SizesText(const TbxDpuDataSet &set, int slot)
{
    // With after sizes of 1280 and 720, slot 5 gives "DPU/afterWidth x DPU/afterHeight = 1280 x
    // 720, halved", and slot 4 the same sides with "2 x " in front.
    const bool before = slot < 2;
    const QString sides = QStringLiteral("%1 x %2 = %3 x %4")
                              .arg(QLatin1String(SIZE_KEYS[before ? 0 : 2]), QLatin1String(SIZE_KEYS[before ? 1 : 3]))
                              .arg(before ? set.beforeWidth : set.afterWidth)
                              .arg(before ? set.beforeHeight : set.afterHeight);
    if (slot == 4 || slot == 6)
        return QStringLiteral("2 x ") + sides;
    return slot == 5 ? sides + QStringLiteral(", halved") : sides;
}

} // namespace

QString DpuDataSetStore::IniPath(const QString &folder, const QString &stamp)
{
    return QStringLiteral("%1/%2_%3.ini").arg(folder, QStringLiteral("dpuData"), stamp);
}

QString DpuDataSetStore::FramePath(const QString &folder, int slot, const QString &stamp)
{
    // Check demands these same suffixes, so the two places must change together.
    const QString pattern = slot < 4 ? QStringLiteral("%1/%2_%3.yuv") : QStringLiteral("%1/%2_%3.bin");
    // All three values go in with one call, so a "%2" inside the folder name is not taken for a
    // placeholder.
    return pattern.arg(folder, TbxDpuDataSet::NamePart(slot), stamp);
}

// Only composes the names; no file is looked for or made.
TbxDpuDataSet DpuDataSetStore::Describe(const QString &folder, const QString &stamp, qint32 beforeWidth, qint32 beforeHeight,
                                        qint32 afterWidth, qint32 afterHeight)
{
    TbxDpuDataSet set;
    set.beforeWidth = beforeWidth;
    set.beforeHeight = beforeHeight;
    set.afterWidth = afterWidth;
    set.afterHeight = afterHeight;
    for (int slot = 0; slot < TbxDpuDataSet::FILES; ++slot)
        set.SetPath(slot, FramePath(folder, slot, stamp));
    return set;
}

// Succeeds only if the file reads back equal to the set. A path with a character the codec cannot
// hold therefore gives false, although the file has been replaced by then.
bool DpuDataSetStore::WriteIni(const QString &path, const TbxDpuDataSet &set)
{
    // Written on a copy and replaced as a whole: a full disk leaves an earlier file as it was.
    const bool updated = INIAgent::UpdateSettings(path, [&](QSettings &ini) {
        ini.setIniCodec(CODEC);
        for (int i = 0; i < 4; ++i)
            ini.setValue(QLatin1String(SIZE_KEYS[i]), *SizeField(set, i));
        for (int slot = 0; slot < TbxDpuDataSet::FILES; ++slot)
            ini.setValue(PathKey(slot), set.Path(slot));
    });
    if (!updated)
        return false;
    // What reached the file decides.
    TbxDpuDataSet written;
    QString error;
    return QFileInfo::exists(path) && ReadIni(path, written, error) && SameSet(written, set);
}

// Sets the caller's set only on success. Sizes that fit 32 bits are accepted here, negative ones
// included; judging them is left to Check.
bool DpuDataSetStore::ReadIni(const QString &path, TbxDpuDataSet &set, QString &error)
{
    // QSettings would wait for ever on a pipe and read a device without end.
    if (TbxBoundedRead::Check(path, TbxBoundedRead::TEXT_FILE_BYTES, &error) != TbxBoundedRead::READ)
        return false;
    QSettings ini(path, QSettings::IniFormat);
    // Must come before the first value is read, or the paths would be decoded with another codec.
    ini.setIniCodec(CODEC);
    TbxDpuDataSet read;
    for (int i = 0; i < 4; ++i) {
        // A missing size reads as 0, which the check refuses.
        const QString text = ini.value(QLatin1String(SIZE_KEYS[i])).toString();
        const TbxFiniteNumber::Field field(QLatin1String(SIZE_KEYS[i]), path, KeyLine(path, SIZE_KEYS[i]));
        if (!text.isEmpty()
            && !TbxFiniteNumber::ReadIntIn(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(),
                                           field, *SizeField(read, i), error))
            return false;
    }
    // A hand-written path holding commas reads as QSettings' list: the agent gives its text.
    for (int slot = 0; slot < TbxDpuDataSet::FILES; ++slot)
        read.SetPath(slot, INIAgent::ReadIniFromQSettings(QStringLiteral("DPU"), TbxDpuDataSet::NamePart(slot),
                                                          QString(), 1, &ini));
    set = read;
    return true;
}

// The sizes come first because the expected lengths are worked out from them. Sizes and suffixes
// are checked for the whole set, file lengths only for the first frameCount slots.
bool DpuDataSetStore::Check(const TbxDpuDataSet &set, int frameCount, QString &error)
{
    for (int i = 0; i < 4; ++i) {
        // Negative and huge sizes are refused with the message of a missing one.
        const qint32 size = *SizeField(set, i);
        if (size <= 0 || size > MAX_SIDE) {
            error = QStringLiteral("Dpu width or height can not be 0: %1 = %2, not 1 to %3.")
                        .arg(QLatin1String(SIZE_KEYS[i]))
                        .arg(size)
                        .arg(MAX_SIDE);
            return false;
        }
    }
    for (int slot = 0; slot < TbxDpuDataSet::FILES; ++slot) {
        const QLatin1String suffix(slot < 4 ? ".yuv" : ".bin");
        // The comparison is case-sensitive, so ".YUV" is refused, and so is an empty path, even
        // for a slot beyond frameCount.
        if (!set.Path(slot).endsWith(suffix)) {
            error = QStringLiteral("Dpu %1 file format is wrong: %2 = \"%3\".")
                        .arg(slot < 4 ? QStringLiteral("yuv") : QStringLiteral("bin"), PathKey(slot), set.Path(slot));
            return false;
        }
    }
    // A negative count becomes 0 and checks no file; one that is too large stops at the last slot.
    const int files = qBound(0, frameCount, int(TbxDpuDataSet::FILES));
    for (int slot = 0; slot < files; ++slot) {
        const QFileInfo info(set.Path(slot));
        // A missing file counts as 0 bytes, so the message says that it holds 0 bytes.
        const quint64 size = info.exists() ? quint64(info.size()) : 0;
        if (size != set.ExpectedBytes(slot)) {
            error = QStringLiteral("Dpu file data len is wrong: %1 (%2) holds %3 bytes, not the %4 of %5.")
                        .arg(set.Path(slot), PathKey(slot))
                        .arg(size)
                        .arg(set.ExpectedBytes(slot))
                        .arg(SizesText(set, slot));
            return false;
        }
    }
    return true;
}

bool DpuDataSetStore::Open(const QString &path, int frameCount, TbxDpuDataSet &set,
                           OrbBuffer<uchar> (&frames)[TbxDpuDataSet::FILES], QString &error)
{
    TbxDpuDataSet read;
    if (!ReadIni(path, read, error))
        return false;
    if (!Check(read, frameCount, error)) {
        error += QStringLiteral(" (%1)").arg(path);
        return false;
    }
    // Every file is read into a buffer of its own first: a file that fails leaves the frames as they were.
    const int files = qBound(0, frameCount, int(TbxDpuDataSet::FILES));
    OrbBuffer<uchar> bytes[TbxDpuDataSet::FILES];
    for (int slot = 0; slot < files; ++slot) {
        QString reason;
        // The file can change after Check has seen its length, so ReadFrame tests again that all
        // the bytes arrive.
        if (!ReadFrame(read.Path(slot), read.ExpectedBytes(slot), bytes[slot], &reason)) {
            // The reason, when there is one, names the frame file.
            error = reason.isEmpty() ? QStringLiteral("Dpu file data len is wrong: %1 (%2) cannot be read whole (%3).")
                                           .arg(read.Path(slot), PathKey(slot), path)
                                     : QStringLiteral("Dpu file data len is wrong: %1 cannot be read whole (%2): %3.")
                                           .arg(PathKey(slot), path, reason);
            return false;
        }
    }
    // Nothing can fail from here on. Slots beyond the count keep the frames they had.
    for (int slot = 0; slot < files; ++slot)
        frames[slot] = std::move(bytes[slot]);
    set = read;
    return true;
}

// Puts the head in front of the pixel data, as BufferToBytes takes both in one buffer.
bool DpuDataSetStore::WriteYuvFrame(const QString &path, const TbxYUVData::YUVHead &head, const uchar *data, quint32 count)
{
    // The buffer's size is narrowed to 32 bits below, so head and data together must fit.
    // Subtracting from the limit keeps the test itself from wrapping round.
    if (count > 0xFFFFFFFFu - TbxYUVData::HEAD_SIZE)
        return false;
    std::vector<uchar> buffer(TbxYUVData::HEAD_SIZE + size_t(count));
    std::memcpy(buffer.data(), &head, TbxYUVData::HEAD_SIZE);
    // An empty frame may come with a null pointer, which memcpy must not be given.
    if (count > 0)
        std::memcpy(buffer.data() + TbxYUVData::HEAD_SIZE, data, count);
    QByteArray frame;
    return TbxYUVData::BufferToBytes(buffer.data(), quint32(buffer.size()), frame) && TbxAtomicWriter::Write(path, frame);
}

bool DpuDataSetStore::WriteBinFrame(const QString &path, const uchar *data, quint32 count)
{
    // QByteArray counts its length in an int, hence the limit of 2147483647 bytes. fromRawData
    // does not copy, so the data must stay valid until Write returns.
    return count <= quint32(std::numeric_limits<int>::max()) &&
           TbxAtomicWriter::Write(path, QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(count)));
}

// Reads exactly count bytes or leaves out as it was. A zero count, a failed allocation and a short
// read give no reason text; Open has its own message for those.
bool DpuDataSetStore::ReadFrame(const QString &path, quint64 count, OrbBuffer<uchar> &out, QString *reason)
{
    // A larger count would be cut off when it is narrowed to 32 bits for Alloc.
    if (count == 0 || count > 0xFFFFFFFFull)
        return false;
    QFile file(path);
    // Frames may be larger than the limit for text files, so no size limit is set here.
    if (TbxBoundedRead::Open(file, TbxBoundedRead::ANY_SIZE, QIODevice::ReadOnly, reason) != TbxBoundedRead::READ)
        return false;
    OrbBuffer<uchar> bytes;
    if (!bytes.Alloc(quint32(count)))
        return false;
    if (file.read(reinterpret_cast<char *>(bytes.data), qint64(count)) != qint64(count))
        return false;
    out = std::move(bytes);
    return true;
}

} // namespace TbxStereoDepth
