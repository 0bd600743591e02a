// AWB debug decoding, run by hand: a 200-frame 4096-zone dump (about 20 MB) decoded to its text
// (about 820 000 lines), against numpy reading the same records with a structured dtype and
// writing the zone lines with np.savetxt. The zone lines of both texts are checked to be the same
// first (exit 1 when they are not).
//
//   build/bin/TbxDebugDecodeBench [frames]   (default 200; writes into a temporary folder)

#include "BenchCheck.h"
#include "BenchUsage.h"
#include "debug/DebugDumpDecoder.h"
#include "OrbNumericLocale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace TbxGrab;

namespace {

constexpr int ZONES = 4096;
// The record's length in bytes, 99384 for 4096 zones; FIXED bytes stand before the first record.
constexpr int RECORD = 1080 + 24 * ZONES;
constexpr int FIXED = 84;
constexpr int REPEATS = 3;

// Builds the dump in memory, zero wherever no field is written; 200 frames take 84 + 200 x 99384 =
// 19876884 bytes.
QByteArray MakeDump(int frames)
{
    QByteArray dump(FIXED + qint64(frames) * RECORD, '\0');
    auto *p = reinterpret_cast<uchar *>(dump.data());
    for (int f = 0; f < frames; ++f) {
        uchar *r = p + FIXED + qint64(f) * RECORD;
        // The frame number, counted from 1, opens and closes each record.
        qToLittleEndian<quint32>(quint32(f + 1), r);
        qToLittleEndian<quint32>(quint32(f + 1), r + RECORD - 4);
        for (int k = 0; k < ZONES; ++k) {
            // The last zone starts at 99362 and its final field ends at 99380, exactly where the
            // closing frame number begins. A field written further into the slot would overwrite
            // that number.
            uchar *z = r + 1082 + 24 * k;
            // Values vary with the zone, and this one with the frame too, so a zone or frame read
            // from the wrong place shows up in the comparison. The cast keeps the low 16 bits when
            // large frame numbers overflow.
            qToLittleEndian<quint16>(quint16(k * 7 + f), z);
            qToLittleEndian<quint16>(quint16(k & 0x3FF), z + 6);
            qToLittleEndian<quint16>(quint16(k & 0x1FF), z + 8);
            qToLittleEndian<quint16>(quint16(k & 0xFF), z + 10);
            qToLittleEndian<quint16>(quint16(5000 + k), z + 12);
            // Runs from -32 to 31, which exercises the sign of the field.
            qToLittleEndian<qint16>(qint16(k % 64 - 32), z + 16);
        }
    }
    return dump;
}

// Takes the fastest of the repeats, to keep disturbances from other work out of the figure; one
// failed decode makes the whole result -1.
double DecodeSeconds(const QString &in, const QString &out)
{
    double best = 1e9;
    for (int i = 0; i < REPEATS; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!DecodeAwbDebugLarge(in, out))
            return -1;
        best = std::min(best, clock.nsecsElapsed() / 1e9);
    }
    return best;
}

// Runs the peer in a separate Python process and returns its fastest time, or -1 when it fails.
// The interpreter's start and the imports lie outside the time measured by the script.
double NumpySeconds(const QString &in, const QString &out, int frames)
{
    // The last zone's 24-byte slot runs into the closing frame number: it is read as an 18-byte tail.
    const QString script = QStringLiteral(
        "import numpy as np, timeit\n"
        "names = ['sum', 'r', 'g', 'b', 'tk', 'shift']\n"
        "formats = ['<u2', '<u2', '<u2', '<u2', '<u2', '<i2']\n"
        "offsets = [0, 6, 8, 10, 12, 16]\n"
        "zone = np.dtype({'names': names, 'formats': formats, 'offsets': offsets, 'itemsize': 24})\n"
        "tail = np.dtype({'names': names, 'formats': formats, 'offsets': offsets, 'itemsize': 18})\n"
        "rec = np.dtype({'names': ['frame', 'zones', 'last', 'end'], 'formats': ['<u4', (zone, (@ZONES@,)), tail, '<u4'],\n"
        "                'offsets': [0, 1082, 1082 + 24 * @ZONES@, @RECORD@ - 4], 'itemsize': @RECORD@})\n"
        "def run():\n"
        "    data = np.fromfile('@IN@', dtype=rec, count=@FRAMES@, offset=84)\n"
        "    k = np.arange(@ZONES@ + 1)\n"
        "    with open('@OUT@', 'w') as f:\n"
        "        for r in data:\n"
        "            cols = [k // 32, k % 32] + [np.append(r['zones'][n], r['last'][n]) for n in names]\n"
        "            np.savetxt(f, np.column_stack(cols),\n"
        "                       fmt='[%2d, %2d]: 0x%4x  0x%4x   0x%4x   0x%4x  %5d  %5d', newline='\\r\\n')\n"
        "print(min(timeit.repeat(run, number=1, repeat=@REPEATS@)))\n");
    // Named marks are used instead of QString::arg, which would take the %2d of the script's own
    // line format for a placeholder.
    QString text = script;
    // One zone fewer, 4095, because the script reads the last one separately as its tail and adds
    // it back when it numbers the rows.
    text.replace(QStringLiteral("@ZONES@"), QString::number(ZONES - 1)).replace(QStringLiteral("@RECORD@"), QString::number(RECORD));
    text.replace(QStringLiteral("@IN@"), in).replace(QStringLiteral("@OUT@"), out);
    text.replace(QStringLiteral("@FRAMES@"), QString::number(frames)).replace(QStringLiteral("@REPEATS@"), QString::number(REPEATS));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), text});
    // Waits up to ten minutes; a Python error is passed on to stderr.
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", python.readAllStandardError().constData());
        return -1;
    }
    double seconds = -1;
    return PeerNumber(python.readAllStandardOutput().constData(), "numpy's time", seconds) ? seconds : -1;
}

// The zone lines ("[row, column]: ...") of a text, in order.
QList<QByteArray> ZoneLines(const QString &path)
{
    QFile file(path);
    QList<QByteArray> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // Trimming removes the carriage return, so line endings do not count as differences.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith('['))
            lines.append(line.trimmed());
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "[frames]\n  AWB debug decoding of a dump of that many frames (200 by default)."))
        return 0;
    QApplication app(argc, argv);
    // Comes after the QApplication, whose construction on Unix adopts the system's locale
    // settings.
    OrbNumericLocale::KeepC();
    int frames = 200;
    if (argc > 1 && !BenchCountArgument("frames", argv[1], 1, 100000, frames))
        return 2;
    QTemporaryDir folder;
    const QString in = folder.filePath(QStringLiteral("awb.tmp"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(MakeDump(frames)) < 0)
        return 1;
    file.close();
    const double numpy = NumpySeconds(in, folder.filePath(QStringLiteral("numpy.txt")), frames);
    // This first decode is not timed; it only supplies the text for the comparison. A failed run
    // is reported as a difference of 1 where 0 is allowed.
    if (!DecodeAwbDebugLarge(in, folder.filePath(QStringLiteral("awb.txt"))) || numpy <= 0)
        return BenchCheck("AWB debug decoding", 1, 0, "failed runs") ? 0 : 1;
    const QList<QByteArray> decoded = ZoneLines(folder.filePath(QStringLiteral("awb.txt")));
    const QList<QByteArray> theirs = ZoneLines(folder.filePath(QStringLiteral("numpy.txt")));
    // Lines missing from either text count as differences, in addition to the pairs that do not
    // match.
    double differing = std::abs(double(decoded.size()) - double(theirs.size()));
    for (int i = 0; i < std::min(decoded.size(), theirs.size()); ++i)
        differing += decoded[i] == theirs[i] ? 0 : 1;
    // Two empty texts would agree, so an empty result is refused separately.
    if (!BenchCheck("zone lines against numpy's", differing, 0, "differing lines") || decoded.isEmpty())
        return 1;
    const double ours = DecodeSeconds(in, folder.filePath(QStringLiteral("awb.txt")));
    if (ours < 0)
        return 1;
    QFile text(folder.filePath(QStringLiteral("awb.txt")));
    std::printf("AWB 4096 zones, %d frames (%.1f MB dump, %.1f MB text)\n", frames, file.size() / 1e6, text.size() / 1e6);
    // The ratio is numpy's time over ours: above 1 means that this decoder is the faster.
    std::printf("AWB debug decoding: ours %.3f s, numpy %.3f s, ratio %.2f\n", ours, numpy, numpy / ours);
    return 0;
}
