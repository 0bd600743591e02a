/*
 * Turns an INI file of AF settings into one packed binary record. LoadFile reads the file,
 * ScanLines sorts its lines into KeyLines, CheckLayout refuses names that do not belong, and
 * ReadSection converts each section's texts and stores them at fixed offsets. The field tables
 * drive both the name check and the conversion, so a key's name, place, width and range are
 * defined once. The record is built aside and replaces the held one only after every section has
 * passed; a failure keeps the earlier path and record and puts the reason in m_lastError.
 */
#include "config/TbxFAConfigManager.h"

#include "boundscheck.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxBoundedRead.h"

#include <QFile>
#include <QHash>
#include <QVector>

#include <cstdint>
#include <vector>

namespace {

using Field = TbxFAConfigManager::Field;

// The largest codes: an enable, and the two-valued modes (normal or peak, sum or square), are 0 or 1;
// the statistics are taken after the digital gain, the DRC or the CSC; four Bayer patterns.
constexpr long long FLAG = 1;
constexpr long long STATISTICS_POSITIONS = 2;
constexpr long long BAYER_PATTERNS = 3;

// A row holds the key, the offset within the part, the width in bytes, the sign and, for a flag or
// mode, its highest code. CropsHaveSize addresses rows 5, 8, 9, 10, 13 and 14 of this table by
// number, so inserting or moving a row means changing those numbers too. Four-byte fields start at
// multiples of four, which leaves gaps such as bytes 46 and 47.
const Field CFG_FIELDS[] = {
    {"stConfig.bEnable", 0, 4, false, FLAG},
    {"stConfig.u16Hwnd", 4, 2, false},
    {"stConfig.u16Vwnd", 6, 2, false},
    {"stConfig.enPeakMode", 8, 4, false, FLAG},
    {"stConfig.enSquMode", 12, 4, false, FLAG},
    {"stConfig.stCrop.bEnable", 16, 4, false, FLAG},
    {"stConfig.stCrop.u16X", 20, 2, false},
    {"stConfig.stCrop.u16Y", 22, 2, false},
    {"stConfig.stCrop.u16W", 24, 2, false},
    {"stConfig.stCrop.u16H", 26, 2, false},
    {"stConfig.feCrop.bEnable", 28, 4, false, FLAG},
    {"stConfig.feCrop.u16X", 32, 2, false},
    {"stConfig.feCrop.u16Y", 34, 2, false},
    {"stConfig.feCrop.u16W", 36, 2, false},
    {"stConfig.feCrop.u16H", 38, 2, false},
    {"stConfig.enStatisticsPos", 40, 4, false, STATISTICS_POSITIONS},
    {"stConfig.stRawCfg.GammaGainLimit", 44, 1, false},
    {"stConfig.stRawCfg.GammaValue", 45, 1, false},
    {"stConfig.stRawCfg.enPattern", 48, 4, false, BAYER_PATTERNS},
    {"stConfig.stPreFltCfg.bEn", 52, 4, false, FLAG},
    {"stConfig.stPreFltCfg.u16strength", 56, 2, false},
    {"stConfig.u16HighLumaTh", 60, 2, false},
};

// Serves both IIR sections, which differ only in section name, key prefix and part offset.
const Field H_FIELDS[] = {
    {"bNarrowBand", 0, 4, false, FLAG},        {"abIIREn_0", 4, 4, false, FLAG},          {"abIIREn_1", 8, 4, false, FLAG},
    {"abIIREn_2", 12, 4, false, FLAG},         {"u8IIRShift", 16, 1, false},        {"as16IIRGain_0", 18, 2, true},
    {"as16IIRGain_1", 20, 2, true},     {"as16IIRGain_2", 22, 2, true},     {"as16IIRGain_3", 24, 2, true},
    {"as16IIRGain_4", 26, 2, true},     {"as16IIRGain_5", 28, 2, true},     {"as16IIRGain_6", 30, 2, true},
    {"au16IIRShift_0", 32, 2, false},    {"au16IIRShift_1", 34, 2, false},    {"au16IIRShift_2", 36, 2, false},
    {"au16IIRShift_3", 38, 2, false},    {"stLd.bLdEn", 40, 4, false, FLAG},        {"stLd.u16ThLow", 44, 2, false},
    {"stLd.u16GainLow", 46, 2, false},   {"stLd.u16SlpLow", 48, 2, false},    {"stLd.u16ThHigh", 50, 2, false},
    {"stLd.u16GainHigh", 52, 2, false},  {"stLd.u16SlpHigh", 54, 2, false},   {"stCoring.u16Th", 56, 2, false},
    {"stCoring.u16Slp", 58, 2, false},   {"stCoring.u16Lmt", 60, 2, false},
};

// Serves both FIR sections. The five signed coefficients end at byte 10 and the flag starts at 12,
// so no field writes bytes 10 and 11.
const Field V_FIELDS[] = {
    {"as16FIRH_0", 0, 2, true},        {"as16FIRH_1", 2, 2, true},        {"as16FIRH_2", 4, 2, true},
    {"as16FIRH_3", 6, 2, true},        {"as16FIRH_4", 8, 2, true},        {"stLd.bLdEn", 12, 4, false, FLAG},
    {"stLd.u16ThLow", 16, 2, false},    {"stLd.u16GainLow", 18, 2, false},  {"stLd.u16SlpLow", 20, 2, false},
    {"stLd.u16ThHigh", 22, 2, false},   {"stLd.u16GainHigh", 24, 2, false}, {"stLd.u16SlpHigh", 26, 2, false},
    {"stCoring.u16Th", 28, 2, false},   {"stCoring.u16Slp", 30, 2, false},  {"stCoring.u16Lmt", 32, 2, false},
};

const Field FV_FIELDS[] = {
    {"stFVParam.u16AccShiftY", 0, 2, false},    {"stFVParam.au16AccShiftH_0", 2, 2, false}, {"stFVParam.au16AccShiftH_1", 4, 2, false},
    {"stFVParam.au16AccShiftV_0", 6, 2, false}, {"stFVParam.au16AccShiftV_1", 8, 2, false}, {"stFVParam.u16HlCntShift", 10, 2, false},
};

// Record offsets of the parts.
constexpr int CFG_OFFSET = 0;
// Each part starts where the one before ends, rounded up to a multiple of four. The H fields end
// at byte 62, so a part takes 64: 64 + 64 = 128 and 128 + 64 = 192. The V fields end at 34, so a
// part takes 36: 192 + 36 = 228 and 228 + 36 = 264.
constexpr int H_IIR0_OFFSET = 64;
constexpr int H_IIR1_OFFSET = 128;
constexpr int V_FIR0_OFFSET = 192;
constexpr int V_FIR1_OFFSET = 228;
constexpr int FV_OFFSET = 264;

// A section of the file: its name, the prefix of its keys, its fields and its part's offset.
struct Section {
    const char *name;
    const char *prefix;
    const Field *fields;
    std::size_t count;
    int partOffset;
};

template <std::size_t N>
constexpr Section MakeSection(const char *name, const char *prefix, const Field (&fields)[N], int partOffset)
{
    // N is deduced from the array, so the count follows when a table gains or loses a row.
    return {name, prefix, fields, N, partOffset};
}

// In reading order.
const Section SECTIONS[] = {
    MakeSection("ISP_AF_CFG_S", "", CFG_FIELDS, CFG_OFFSET),
    MakeSection("ISP_AF_H_PARAM_S_IIR0", "stHParam_IIR0.", H_FIELDS, H_IIR0_OFFSET),
    MakeSection("ISP_AF_H_PARAM_S_IIR1", "stHParam_IIR1.", H_FIELDS, H_IIR1_OFFSET),
    MakeSection("ISP_AF_V_PARAM_S_FIR0", "stVParam_FIR0.", V_FIELDS, V_FIR0_OFFSET),
    MakeSection("ISP_AF_V_PARAM_S_FIR1", "stVParam_FIR1.", V_FIELDS, V_FIR1_OFFSET),
    MakeSection("ISP_AF_FV_PARAM_S", "", FV_FIELDS, FV_OFFSET),
};
// Must keep the order of SECTIONS, because ReadSection uses these values as indexes into it.
enum SectionIndex { CFG, H_IIR0, H_IIR1, V_FIR0, V_FIR1, FV };

const Section *FindSection(const QString &name)
{
    for (const Section &section : SECTIONS) {
        if (name == QLatin1String(section.name))
            return &section;
    }
    return nullptr;
}

bool HasKey(const Section &section, const QString &key)
{
    const QLatin1String prefix(section.prefix);
    if (!key.startsWith(prefix))
        return false;
    // Only the part after the section's prefix is compared with the table, so
    // "stHParam_IIR0.bNarrowBand" is a key of the IIR0 section but not of IIR1.
    const QStringRef member = key.midRef(prefix.size());
    for (std::size_t i = 0; i < section.count; ++i) {
        if (member == QLatin1String(section.fields[i].key))
            return true;
    }
    return false;
}

// The low width bytes of value, little-endian.
void Store(std::uint8_t *at, std::uint32_t value, int width)
{
    // 0x1234 with a width of 2 is stored as 34 12. A negative value arrives in two's complement,
    // so -2 is stored as FE FF.
    for (int i = 0; i < width; ++i)
        at[i] = std::uint8_t(value >> (8 * i));
}

// A text holding "0x" (in either case) is hexadecimal, any other decimal. A decimal number takes the field's
// range; a hexadecimal one gives the field's bits, so a signed field also takes 0x8000 to 0xFFFF. A flag or a
// mode takes its codes only.
bool Convert(const QString &text, const Field &field, const TbxFiniteNumber::Field &where, int &value,
             QString &error)
{
    const int bits = 8 * field.width;
    const bool hexadecimal = text.contains(QLatin1String("0x"), Qt::CaseInsensitive);
    // Computed in 64 bits because a four-byte field shifts by 32. A signed two-byte field takes
    // -32768 to 32767 in decimal but up to 65535 in hexadecimal, so 0xFFFE is accepted and ends up
    // as the same two bytes as -2. A highest code of 0 or more replaces either upper limit.
    const qint64 unsignedMax = (qint64(1) << bits) - 1;
    const qint64 min = field.isSigned ? -(qint64(1) << (bits - 1)) : 0;
    const qint64 max = field.highest >= 0 ? field.highest
                       : field.isSigned && !hexadecimal ? (qint64(1) << (bits - 1)) - 1
                                                        : unsignedMax;
    qint64 read = 0;
    if (!TbxFiniteNumber::ReadWholeIn(text, min, max, where, read, error,
                                      hexadecimal ? TbxFiniteNumber::HEXADECIMAL : TbxFiniteNumber::DECIMAL))
        return false;
    // Keeps the low 32 bits, so a negative number keeps its pattern; Store later cuts it to the
    // field's width.
    value = int(std::uint32_t(read & 0xFFFFFFFF));
    return true;
}

// Lives as long as the library and is handed out by address, so callers must not delete it.
TbxFAConfigManager instance;

} // namespace

TbxFAConfigManager *TbxFAConfigManager::GetInstance() { return &instance; }

TbxFAConfigManager::TbxFAConfigManager() = default;

TbxFAConfigManager::~TbxFAConfigManager() = default;

// What ScanLines found, with the line numbers that the error messages quote. Lines count from 1 so
// that 0 can mean absent, which ReadValue relies on to tell a missing key from an empty value.
struct TbxFAConfigManager::KeyLines {
    struct Value {
        QString text;
        int line = 0; // from 1
    };
    // section -> key -> its last value.
    QHash<QString, QHash<QString, Value>> keys;
    // The first line that is no section, key or comment; 0 for none.
    int strayLine = 0;
    // The first key before any section, with its line.
    QString keyOutside;
    int keyOutsideLine = 0;
    // The sections in file order with their first line.
    QVector<QPair<QString, int>> sections;
};

namespace {

// The value of a key line as the settings class reads it: up to a ';' outside quotes, trimmed,
// without the quotes around it.
QString ValueText(const QString &rest)
{
    // A ';' inside quotes belongs to the value: "a;b" ; note gives a;b, while 0x10 ; note gives
    // 0x10. A quote that is never closed takes the rest of the line, comment included.
    int end = 0;
    bool quoted = false;
    while (end < rest.size() && (quoted || rest[end] != QLatin1Char(';'))) {
        if (rest[end] == QLatin1Char('"'))
            quoted = !quoted;
        ++end;
    }
    QString value = rest.left(end).trimmed();
    // The length test keeps a lone quote mark from counting as both the opening and the closing
    // one.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

// An INI file as the settings class reads it: "[section]" lines, "key=value" lines, blank lines
// and comments starting with ';' or '#'; a key given twice takes its last value. LF and CR LF
// both end a line; a UTF-8 byte-order mark before the first line is skipped. Read here rather than through the settings class, which may answer from its
// cache of a file rewritten within the same second.
void ScanLines(const QByteArray &bytes, TbxFAConfigManager::KeyLines &lines)
{
    const QList<QByteArray> rows = bytes.split('\n');
    QString section;
    bool inSection = false;
    for (int i = 0; i < rows.size(); ++i) {
        const int number = i + 1;
        // Trimming also removes the CR that splitting at LF leaves at the end of a row.
        QString row = QString::fromUtf8(rows[i].constData(), rows[i].size()).trimmed();
        if (i == 0 && row.startsWith(QChar(QChar::ByteOrderMark)))
            row = row.mid(1).trimmed();
        if (row.isEmpty() || row.startsWith(QLatin1Char(';')) || row.startsWith(QLatin1Char('#')))
            continue;
        const int close = row.indexOf(QLatin1Char(']'));
        // Text after the bracket is ignored. A row that opens a bracket without closing it falls
        // through and is treated as a key line or a stray one.
        if (row.startsWith(QLatin1Char('[')) && close > 0) {
            section = row.mid(1, close - 1).trimmed();
            inSection = true;
            lines.sections.append({section, number});
            continue;
        }
        const int equals = row.indexOf(QLatin1Char('='));
        // Catches a row without '=' and one with nothing before it. The first is enough, since
        // CheckLayout refuses the file there.
        if (equals <= 0) {
            if (lines.strayLine == 0)
                lines.strayLine = number;
            continue;
        }
        const QString key = row.left(equals).trimmed();
        if (!inSection && lines.keyOutsideLine == 0) {
            lines.keyOutside = key;
            lines.keyOutsideLine = number;
        }
        // Filing by name merges a section that appears twice, and a later value replaces the
        // earlier one together with its line number. Keys before any section are filed here too,
        // but CheckLayout refuses such a file before values are read.
        lines.keys[section][key] = {ValueText(row.mid(equals + 1)), number};
    }
}

} // namespace

bool TbxFAConfigManager::LoadFile(const QString &path)
{
    QByteArray bytes;
    {
        // The inner block closes the file before its contents are parsed.
        QFile file(path);
        QString reason;
        if (path.isEmpty() || TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly, &reason)
            != TbxBoundedRead::READ) {
            m_lastError = TbxBoundedRead::Explain(QStringLiteral("Failed to load the input INI file!"), path, reason);
            return false;
        }
        bytes = file.readAll();
    }
    KeyLines lines;
    ScanLines(bytes, lines);
    if (!CheckLayout(path, lines))
        return false;
    const Source source{path, lines};
    TbxFAConfig record;
    // Stops at the first section that fails, so m_lastError describes that failure and is not
    // overwritten by a later one.
    if (!(ReadCfg(source, record) && ReadHIir0(source, record) && ReadHIir1(source, record)
          && ReadVFir0(source, record) && ReadVFir1(source, record) && ReadFvParam(source, record)))
        return false;
    // The only place where the held configuration changes, so path and record stay a matching
    // pair.
    m_path = path;
    m_record = record;
    return true;
}

void TbxFAConfigManager::GetConfig(void *destination) const
{
    // The destination must have room for TbxFAConfig::SIZE bytes: the limit passed here is that
    // constant, not a measured buffer size.
    memcpy_s(destination, TbxFAConfig::SIZE, m_record.bytes.data(), TbxFAConfig::SIZE);
}

// Refuses unknown names before any value is converted. Without this a misspelt key would go
// unnoticed, because ReadValue turns a missing key into 0. Known sections and keys may be left out
// as long as one section is present.
bool TbxFAConfigManager::CheckLayout(const QString &path, const KeyLines &lines)
{
    // Returns false so that each check can set the message and leave in one statement.
    const auto refuse = [this, &path](int line, const QString &why) {
        m_lastError = QStringLiteral("%1, line %2: %3").arg(path).arg(line).arg(why);
        return false;
    };
    if (lines.strayLine > 0)
        return refuse(lines.strayLine, QStringLiteral("not a line of an INI file; the file is no AF configuration."));
    if (lines.keyOutsideLine > 0)
        return refuse(lines.keyOutsideLine,
                      QStringLiteral("the key '%1' stands before any section of an AF configuration.")
                          .arg(lines.keyOutside));
    for (const auto &[name, line] : lines.sections) {
        if (!FindSection(name))
            return refuse(line, QStringLiteral("[%1] is not a section of an AF configuration.").arg(name));
    }
    for (const Section &section : SECTIONS) {
        const QHash<QString, KeyLines::Value> keys = lines.keys.value(QLatin1String(section.name));
        // A hash has no file order, so with several unknown keys in a section the one reported
        // need not be the first in the file.
        for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
            if (!HasKey(section, key.key()))
                return refuse(key.value().line, QStringLiteral("[%1] of an AF configuration has no key '%2'.")
                                               .arg(QLatin1String(section.name), key.key()));
        }
    }
    // Reached by an empty file or one with only comments, which gives the earlier checks nothing
    // to refuse.
    if (lines.sections.isEmpty()) {
        m_lastError = QStringLiteral("%1 is not an AF configuration: it has none of its sections.").arg(path);
        return false;
    }
    return true;
}

bool TbxFAConfigManager::ReadValue(const Source &source, const QString &section, const QString &key,
                                   const Field &field, int *out)
{
    const KeyLines::Value value = source.lines.keys.value(section).value(key);
    if (value.line == 0) {
        *out = 0;
        return true;
    }
    QString error;
    if (!Convert(value.text, field, TbxFiniteNumber::Field(key, source.path, value.line), *out, error)) {
        m_lastError = QStringLiteral("Failed to read arameter '%1'! %2").arg(key, error);
        return false;
    }
    return true;
}

bool TbxFAConfigManager::ReadSection(const Source &source, int index, TbxFAConfig &record)
{
    const Section &section = SECTIONS[index];
    const QLatin1String name(section.name);
    // All values are converted before any is stored, so the crop check can compare fields and a
    // failing section leaves the record untouched.
    std::vector<int> values(section.count, 0);
    for (std::size_t i = 0; i < section.count; ++i) {
        const QString key = QLatin1String(section.prefix) + QLatin1String(section.fields[i].key);
        if (!ReadValue(source, name, key, section.fields[i], &values[i]))
            return false;
    }
    if (index == CFG && !CropsHaveSize(source, values))
        return false;
    for (std::size_t i = 0; i < section.count; ++i) {
        const Field &field = section.fields[i];
        // The two offsets add up: as16IIRGain_0 of IIR1 goes to 128 + 18 = 146 and fills bytes 146
        // and 147.
        Store(record.bytes.data() + section.partOffset + field.offset, std::uint32_t(values[i]), field.width);
    }
    return true;
}

bool TbxFAConfigManager::CropsHaveSize(const Source &source, const std::vector<int> &values)
{
    // The enable, width and height of each crop among the configuration's fields.
    constexpr std::size_t CROPS[][3] = {{5, 8, 9}, {10, 13, 14}};
    const QLatin1String name(SECTIONS[CFG].name);
    for (const auto &crop : CROPS) {
        // A crop that is off, or whose enable is missing and so read as 0, may have any size.
        if (values[crop[0]] != 1)
            continue;
        for (std::size_t side : {crop[1], crop[2]}) {
            // Zero covers both a written 0 and a missing key, since ReadValue gives 0 for either.
            if (values[side] > 0)
                continue;
            const QString key = QLatin1String(CFG_FIELDS[side].key);
            const int line = source.lines.keys.value(name).value(key).line;
            m_lastError = QStringLiteral("Failed to read arameter '%1'! %2, line %3, %1: a crop that is on (%4 = 1) "
                                         "needs a width and a height of at least 1.")
                              .arg(key, source.path)
                              .arg(line > 0 ? line : source.lines.keys.value(name).value(QLatin1String(CFG_FIELDS[crop[0]].key)).line)
                              .arg(QLatin1String(CFG_FIELDS[crop[0]].key));
            return false;
        }
    }
    return true;
}

// This and the five methods after it only choose the section; LoadFile calls them in the order of
// SECTIONS.
bool TbxFAConfigManager::ReadCfg(const Source &source, TbxFAConfig &record) { return ReadSection(source, CFG, record); }

bool TbxFAConfigManager::ReadHIir0(const Source &source, TbxFAConfig &record)
{
    return ReadSection(source, H_IIR0, record);
}

bool TbxFAConfigManager::ReadHIir1(const Source &source, TbxFAConfig &record)
{
    return ReadSection(source, H_IIR1, record);
}

bool TbxFAConfigManager::ReadVFir0(const Source &source, TbxFAConfig &record)
{
    return ReadSection(source, V_FIR0, record);
}

bool TbxFAConfigManager::ReadVFir1(const Source &source, TbxFAConfig &record)
{
    return ReadSection(source, V_FIR1, record);
}

// The last part to be read; once it succeeds, LoadFile takes the record over.
bool TbxFAConfigManager::ReadFvParam(const Source &source, TbxFAConfig &record) { return ReadSection(source, FV, record); }
