/*
 * Builds the inputs of the RAW tests: a register table, RAW and information files with predictable
 * content, and records loaded from them. Sample is the one source of pixel values, and both
 * exposure layouts are made from it, so a test can write a file unpacked and compare what the
 * board receives with the packed form of the same frame. RawFile strings exposures together into a
 * file, and Loaded turns a file into a record. The table lives in a process-wide manager, so each
 * LoadTable needs an UnloadTable before unrelated tests run.
 */
#include "RawTestKit.h"

#include "FixtureTable.h"

#include "model/TbxDebugManager.h"

#include <QFile>

#include <gtest/gtest.h>

namespace rawkit {

bool LoadTable(QTemporaryDir &dir, int platform, const QString &align, const QString &chip)
{
    using M = FixtureTable::Member;
    // Platform 1 alone uses the lower-case names; platform 2 has its own platform text but keeps
    // the upper-case ones.
    const bool lower = platform == 1;
    const QString platformText = platform == 1 ? QStringLiteral("V8") : platform == 2 ? QStringLiteral("UD") : QString();
    FixtureTable table(chip, platformText);
    auto name = [lower](const char *upper, const char *low) { return QString::fromLatin1(lower ? low : upper); };
    table.Struct(name("ISP_ME_ATTR_S", "isp_me_attr"), QStringLiteral("0xA000"),
                 {M{name("u32ExpTime", "exp_time"), QStringLiteral("OSAL_U32"), {}, QStringLiteral("[0,1000000]")},
                  M{name("u32AGain", "a_gain"), QStringLiteral("OSAL_U32"), {}, QStringLiteral("[1,16384]")},
                  M{name("u32DGain", "d_gain"), QStringLiteral("OSAL_U32"), {}, QStringLiteral("(1024,16384)")},
                  M{name("u32ISPDGain", "isp_d_gain"), QStringLiteral("OSAL_FLOAT"), {}, QStringLiteral("(0,4096]")}});
    table.Struct(name("ISP_WDR_EXPOSURE_ATTR_S", "isp_wdr_exposure_attr"), QStringLiteral("0xA100"),
                 {M{name("au32ExpRatio", "exp_ratio"), QStringLiteral("OSAL_U32"), {3}, QStringLiteral("[64,16384]")}});
    table.Struct(name("ISP_EXP_INFO_S", "isp_exp_info"), QStringLiteral("0xA200"),
                 {M{name("u32ISO", "iso"), QStringLiteral("OSAL_U32"), {}, QStringLiteral("[100,100000]")}});
    // The window test writes the emulated board's levels to this address: 16 values of 16 bits, 32
    // bytes.
    table.Struct(name("ISP_BLACK_LEVEL_S", "isp_inner_state_info"), QStringLiteral("0xA300"),
                 {M{name("au16BlackLevel", "black_level_actual"), QStringLiteral("OSAL_U16"), {16},
                    QStringLiteral("(0,4095)")}});
    table.Page({QStringLiteral("Exposure Attr"), QString(), {name("ISP_ME_ATTR_S", "isp_me_attr")}, {}});
    table.Page({QStringLiteral("WDR Exposure Attr"), QString(),
                {name("ISP_WDR_EXPOSURE_ATTR_S", "isp_wdr_exposure_attr")}, {}});
    table.Page({QStringLiteral("Exposure Info"), QString(), {name("ISP_EXP_INFO_S", "isp_exp_info")}, {}});
    table.Page({QStringLiteral("ISP Info"), QString(), {name("ISP_BLACK_LEVEL_S", "isp_inner_state_info")}, {}});
    if (!align.isEmpty())
        table.Macro(QStringLiteral("DEFAULT_ALIGN"), align);
    const QString path = dir.filePath(QStringLiteral("raw-table.xml"));
    if (!table.Write(path))
        return false;
    // The manager may still hold the table of an earlier call, since tests load several in a row,
    // so it is emptied first. A failed write returns before this and leaves the earlier table
    // loaded.
    TbxDebugManager::getInstance()->Reset();
    return TbxDebugManager::getInstance()->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX);
}

void UnloadTable() { TbxDebugManager::getInstance()->Reset(); }

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as failure too, not just a file that cannot be opened.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool WriteText(const QString &path, const QString &text) { return WriteFile(path, text.toUtf8()); }

quint16 Sample(quint32 f, quint32 e, quint32 x, quint32 y, quint32 bits)
{
    const quint32 mask = (1u << bits) - 1;
    // Frame, exposure and position each enter with their own factor, so mixed-up frames or
    // exposures give other bytes. For f = 1, e = 0, x = 2, y = 3 and 8 bits: 14 + 39 + 101 + 0 + 6
    // = 160. The result is 16 bits wide, so bits may be at most 16.
    return quint16((x * 7 + y * 13 + f * 101 + e * 37 + (x * y) % 11) & mask);
}

QByteArray NonCompactExposure(quint32 f, quint32 e, quint32 width, quint32 height, quint32 bits)
{
    const int bytes = bits == 8 ? 1 : 2;
    QByteArray out(int(width * height) * bytes, '\0');
    for (quint32 y = 0; y < height; ++y) {
        for (quint32 x = 0; x < width; ++x) {
            const quint16 s = Sample(f, e, x, y, bits);
            const int at = int((y * width + x) * quint32(bytes));
            // Low byte first: a sample of 0x1A5 is stored as A5 01.
            out[at] = char(s & 0xFF);
            if (bytes == 2)
                out[at + 1] = char(s >> 8);
        }
    }
    return out;
}

// rowLength must hold at least the packed samples of a row, or a row runs into the next and the
// last one past the end of the buffer. Bytes beyond the samples stay zero as padding.
QByteArray CompactExposure(quint32 f, quint32 e, quint32 width, quint32 height, quint32 bits, quint32 rowLength)
{
    QByteArray out(int(rowLength * height), '\0');
    for (quint32 y = 0; y < height; ++y) {
        // Samples as one bit string, least significant bits first.
        quint64 acc = 0;
        // Starts again at 0 with every row, so no row shares a byte with the one before it.
        int held = 0;
        int at = int(y * rowLength);
        for (quint32 x = 0; x < width; ++x) {
            acc |= quint64(Sample(f, e, x, y, bits)) << held;
            held += int(bits);
            // Whole bytes leave from the low end. The 12-bit samples 0xABC and 0x123 become BC 3A
            // 12. At most 7 bits stay behind, so the 64-bit accumulator has ample room for the
            // next sample.
            while (held >= 8) {
                out[at++] = char(acc & 0xFF);
                acc >>= 8;
                held -= 8;
            }
        }
        // A row whose bits do not fill its last byte, such as three 10-bit samples with 30 bits,
        // ends in a byte padded with zero bits.
        if (held > 0)
            out[at] = char(acc & 0xFF);
    }
    return out;
}

quint32 CompactRow(quint32 width, quint32 bits, quint32 align)
{
    // Rounds up twice, to whole bytes and then to align, which must not be 0: 160 samples of 10
    // bits are 200 bytes and become 224.
    const quint32 bytes = (width * bits + 7) / 8;
    return (bytes + align - 1) / align * align;
}

QByteArray RawFile(quint32 frames, quint32 exposures, quint32 width, quint32 height, quint32 bits, bool compact,
                   quint32 rowLength)
{
    // 0 asks for the default row; the value has no effect on an unpacked file.
    if (rowLength == 0)
        rowLength = CompactRow(width, bits);
    QByteArray out;
    for (quint32 f = 0; f < frames; ++f) {
        for (quint32 e = 0; e < exposures; ++e)
            out += compact ? CompactExposure(f, e, width, height, bits, rowLength)
                           : NonCompactExposure(f, e, width, height, bits);
    }
    return out;
}

std::unique_ptr<RawTools::TbxRawFileInst> Loaded(const QString &path)
{
    auto record = std::make_unique<RawTools::TbxRawFileInst>();
    // Starts as true so that Load has to clear it; a Load that leaves it alone fails the test. The
    // record is returned even after a failure and is never null.
    bool ask = true;
    QString message;
    EXPECT_TRUE(record->Load(path, ask, message)) << message.toStdString();
    EXPECT_FALSE(ask) << path.toStdString() << ": " << message.toStdString();
    return record;
}

QString CommonText(quint32 width, quint32 height, quint32 bits, const QString &bayer, int wdrMode, const QString &extra)
{
    return QStringLiteral("[common]\nWidth=%1\nHeight=%2\nBits=%3\nBayer=%4\nWDR_Mode=%5\n%6\n")
        .arg(width)
        .arg(height)
        .arg(bits)
        .arg(bayer)
        .arg(wdrMode)
        .arg(extra);
}

} // namespace rawkit
