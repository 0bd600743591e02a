/*
 * Settles how a RAW file is cut into frame sets (the exposures of one frame, stored one after
 * another) and fills send buffers with them. Load takes sides, depth, Bayer order and WDR mode
 * from a text file beside the RAW file, else from fields of its name; failing both, the caller
 * supplies them through SetOptions. From these follow the set size, the frame count and the number
 * of frame-info entries, so the geometry has to stand before any frame info is read. The start,
 * end and step setters then narrow the range, and ReadFrameSet delivers the set at currentFrame
 * without moving on.
 */
#include "record/TbxRawFileInst.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "util/INIAgent.h"
#include "util/QStringUtils.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxBoundedRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace RawTools {

namespace {

constexpr quint32 kMinSide = 120;
constexpr quint32 kMaxSide = 8192;
constexpr int kIniEnable = 14;
const QString kCommon = QStringLiteral("common");
// Passed as the default of a read, so a key that is absent and a key written as -1 look the same:
// both count as missing.
const QString kMissing = QStringLiteral("-1");
// Refused frame values named in one message; the report names cover the rest.
constexpr int kShownRefusals = 8;

QString Tr(const char *text) { return QCoreApplication::translate("TbxRawFileInst", text); }

// The line (from 1) of key in section of the INI file at path; 0 when it is not found.
int KeyLine(const QString &path, const QString &section, const QString &key)
{
    QFile file(path);
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text)
        != TbxBoundedRead::READ)
        return 0;
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    bool inSection = false;
    for (int line = 1; !file.atEnd(); ++line) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        // Section names match in any letter case, keys only exactly. The key is the trimmed text
        // before the first "=", so "Width = 1920" is found as "Width".
        if (text.startsWith(QLatin1Char('[')))
            inSection = text.compare(header, Qt::CaseInsensitive) == 0;
        else if (inSection && text.section(QLatin1Char('='), 0, 0).trimmed() == key)
            return line;
    }
    return 0;
}

// A value of a file name: an unsigned 32-bit word.
bool ReadNameWord(const QString &text, const QString &keyword, const QString &fileName, quint32 &word,
                  QString &error)
{
    qint64 value = 0;
    if (!TbxFiniteNumber::ReadWholeIn(text.trimmed(), 0, 0xFFFFFFFFLL, TbxFiniteNumber::Field(keyword, fileName),
                                      value, error))
        return false;
    word = quint32(value);
    return true;
}

} // namespace

// Each call scans the information file again to find the line. ReadWord therefore builds a field
// only for a refused or changed value, which keeps long files with many frame sections from being
// rescanned for each good value. Keys of the common section are named alone, others with their
// section, as in "Frame3/ISO".
TbxFiniteNumber::Field TbxRawFileInst::InfoField(const QString &section, const QString &key) const
{
    const QString name = section == kCommon ? key : section + QLatin1Char('/') + key;
    return TbxFiniteNumber::Field(name, infoFilePath, KeyLine(infoFilePath, section, key));
}

// Keeps a missing key apart from a refused value, because Load treats them differently: a missing
// key still lets the file load with the options asked for, a refused value fails the load.
TbxRawFileInst::CommonRead TbxRawFileInst::ReadCommonWhole(const QString &key, qint64 min, qint64 max,
                                                            qint64 &value, QString &message) const
{
    const QString text = ReadCommon(key, kMissing);
    if (text == kMissing) {
        // The first key is named in lower case.
        const QString name = key == QLatin1String("Width") ? QStringLiteral("width") : key;
        message = Tr("Raw base informaton not found: %1\r\n%2").arg(name, infoFilePath);
        return COMMON_MISSING;
    }
    return TbxFiniteNumber::ReadWholeIn(text, min, max, InfoField(kCommon, key), value, message) ? COMMON_READ
                                                                                                 : COMMON_REFUSED;
}

TbxRawFileInst::CommonRead TbxRawFileInst::ReadCommonName(const QString &key, const QStringList &names,
                                                           const QString &suffix, quint32 &index,
                                                           QString &message) const
{
    const QString text = ReadCommon(key, kMissing);
    if (text == kMissing) {
        message = Tr("Raw base informaton not found: %1\r\n%2").arg(key, infoFilePath);
        return COMMON_MISSING;
    }
    // The file holds the name without its suffix: Bits=12 is looked up as "12bits" and gives index
    // 2. An empty suffix, as for Bayer, compares the text as it is.
    const int found = names.indexOf(text + suffix);
    if (found < 0) {
        QStringList allowed = names;
        // The suffix is cut off so that the message lists the values as they are written in the
        // file, such as 8, 10, 12, 16. With an empty suffix the pattern matches only the end of
        // each name and changes nothing.
        allowed.replaceInStrings(QRegularExpression(QRegularExpression::escape(suffix) + QLatin1Char('$')), QString());
        const TbxFiniteNumber::Field field = InfoField(kCommon, key);
        message = Tr("%1, line %2, %3: \"%4\" is not one of %5.")
                      .arg(infoFilePath)
                      .arg(field.line)
                      .arg(key, text, allowed.join(QStringLiteral(", ")));
        return COMMON_REFUSED;
    }
    index = quint32(found);
    return COMMON_READ;
}

// The platform stored here picks the register names in ReadWord. ParseWdrMode asks the manager
// again at the time of the call.
TbxRawFileInst::TbxRawFileInst()
    : devicePlatform(TbxDebugManager::getInstance()->GetDevicePlatform())
{
}

TbxRawFileInst::~TbxRawFileInst() { rawFile.Close(); }

quint32 TbxRawFileInst::ExposuresPerFrame() const { return ExposuresOf(wdrMode); }

quint64 TbxRawFileInst::NonCompactFrameSize() const { return TbxRawData::CalcNonCompactFrameSize(&basic); }

// Samples of 8 bits take one byte, deeper ones two: a row of 1920 samples has 1920 bytes at 8 bits
// and 3840 at 12 bits.
quint32 TbxRawFileInst::NonCompactRowLength() const { return basic.bitDepth == 0 ? basic.width : 2 * basic.width; }

quint64 TbxRawFileInst::CompactFrameSize() const { return TbxRawData::CalcCompactFrameSize(&basic); }

QString TbxRawFileInst::ReadCommon(const QString &key, const QString &def) const
{
    return INIAgent::ReadIniFromQSettings(kCommon, key, def, kIniEnable, infoSettings.get());
}

// True means the file can be used, not that it is fully described: askOptions is only ever cleared
// here, so the caller sets it to true beforehand and asks for the options when it is still true
// afterwards. The message may be filled on success too, with a missing key or with values that
// were limited.
bool TbxRawFileInst::Load(const QString &path, bool &askOptions, QString &message)
{
    message.clear();
    if (!rawFile.Open(path, QIODevice::ReadOnly)) {
        message = Tr("Failed to open file '%1'!").arg(path);
        return false;
    }
    const QFileInfo info(path);
    fileFolder = info.absolutePath();
    fileName = info.fileName();
    fileSize = quint64(rawFile.GetFile()->size());

    // The information file: the RAW file's name with its extension replaced by ".txt".
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only the last extension is replaced: "a.b.raw" looks for "a.b.txt".
    const QString baseName = dot < 0 ? fileName : fileName.left(dot);
    const QString textPath = QFileInfo(info.dir(), baseName + kTextFileSuffix).filePath();
    if (QFileInfo::exists(textPath)) {
        // QSettings would wait for ever on a pipe and read a device without end.
        if (TbxBoundedRead::Check(textPath, TbxBoundedRead::TEXT_FILE_BYTES, &message) != TbxBoundedRead::READ)
            return false;
        infoFilePath = textPath;
        infoSettings = std::make_unique<QSettings>(textPath, QSettings::IniFormat);
        // A missing key asks for the options; a value that cannot describe the file refuses it.
        const CommonRead common = ReadCommonInfo(message);
        if (common != COMMON_READ)
            return common == COMMON_MISSING;
        UpdateFrameGeometry();
        if (!CheckFileSize(message)) {
            message += QStringLiteral("\r\n")
                       + Tr("%1: frames of Width %2, Height %3 and Bits %4 in %5 exposure(s) do not divide the %6 Bytes of %7.")
                             .arg(infoFilePath)
                             .arg(basic.width)
                             .arg(basic.height)
                             .arg(BitDepthNames().value(int(basic.bitDepth)))
                             .arg(ExposuresPerFrame())
                             .arg(fileSize)
                             .arg(fileName);
            return false;
        }
        // A value that is no number makes the file no description of its frames; one beyond its
        // range is limited and named.
        QStringList refused;
        QString noNumber;
        ReadBlackLevels(refused, noNumber);
        if (!noNumber.isEmpty()) {
            message = noNumber;
            return false;
        }
        if (!ReadAllFrameInfo(message))
            return false;
        // Appended after ReadAllFrameInfo because that call clears the message first; added
        // earlier, the black-level lines would be lost.
        AppendLines(message, refused);
        askOptions = false;
        return true;
    }
    std::vector<QString> pieces;
    QStringUtils::StringSplit(fileName, kNameSeparator, pieces);
    // A name that does not parse is no error: the load succeeds and askOptions keeps the caller's
    // value. A name that parses but does not fit the file's size fails the load.
    if (pieces.size() > 4 && ParseFileName(pieces)) {
        UpdateFrameGeometry();
        if (!CheckFileSize(message))
            return false;
        ReadNameFrameInfo(pieces, message);
        askOptions = false;
    }
    return true;
}

// Stops at the first key that is missing or refused. Values read before it are already stored, so
// a record whose options are still to be asked may hold part of the description.
TbxRawFileInst::CommonRead TbxRawFileInst::ReadCommonInfo(QString &message)
{
    // A side outside the sides a frame can have describes no frame of the file.
    qint64 side = 0;
    CommonRead read = ReadCommonWhole(QStringLiteral("Width"), kMinSide, kMaxSide, side, message);
    if (read != COMMON_READ)
        return read;
    basic.width = quint32(side);
    read = ReadCommonWhole(QStringLiteral("Height"), kMinSide, kMaxSide, side, message);
    if (read != COMMON_READ)
        return read;
    basic.height = quint32(side);
    read = ReadCommonName(QStringLiteral("Bits"), BitDepthNames(), QStringLiteral("bits"), basic.bitDepth, message);
    if (read != COMMON_READ)
        return read;
    read = ReadCommonName(QStringLiteral("Bayer"), BayerNames(), QString(), bayer, message);
    if (read != COMMON_READ)
        return read;
    const QString mode = ReadCommon(QStringLiteral("WDR_Mode"), kMissing);
    if (mode == kMissing) {
        message = Tr("Raw base informaton not found: WDR_Mode\r\n%1").arg(infoFilePath);
        return COMMON_MISSING;
    }
    return ParseWdrMode(message, mode);
}

TbxRawFileInst::CommonRead TbxRawFileInst::ParseWdrMode(QString &message, const QString &text)
{
    int v = 0;
    if (!TbxFiniteNumber::ReadIntIn(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                    InfoField(kCommon, QStringLiteral("WDR_Mode")), v, message))
        return COMMON_REFUSED;
    // On platform 1 these mode numbers have to be caught before the grouping below, which would
    // map 5 to "WDR(2in1)" and 7 or 8 to "WDR(3in1)" instead of the 3in1 and 4in1 entries chosen
    // here.
    if (TbxDebugManager::getInstance()->GetDevicePlatform() == 1) {
        if (v == 5) {
            wdrMode = 6;
            return COMMON_READ;
        }
        if (v == 7 || v == 8) {
            wdrMode = 7;
            return COMMON_READ;
        }
    }
    if (v < 0 || v > 11) {
        message = Tr("Invalid wdr mode %1\r\n%2").arg(text, infoFilePath);
        return COMMON_REFUSED;
    }
    // The remaining numbers come in groups of three: 0 to 2 are linear, 3 to 5 are 2in1, 6 to 8
    // are 3in1, 9 to 11 are 4in1. For example 4 / 3 = 1 selects index 5. The range check above
    // keeps the quotient within the four entries.
    static constexpr quint32 kModeOf[4] = {0, 5, 6, 7};
    wdrMode = kModeOf[v / 3];
    return COMMON_READ;
}

void TbxRawFileInst::SetFrameCount(quint32 count)
{
    frameCount = count;
    // frameEnd is the last frame itself, not one past it; the test for zero keeps the subtraction
    // from wrapping to the largest word.
    frameEnd = count == 0 ? 0 : count - 1;
}

// Finds out from the file's size alone whether the samples are packed, trying the unpacked size
// first. With sets of 4,000,000 Bytes unpacked and 3,000,000 packed, a file of 9,000,000 is taken
// as 3 packed frames, but one of 12,000,000 divides by both and is taken as 3 unpacked ones.
// SetCompact can change that choice later. Width, height, depth and mode must be set before the
// call.
void TbxRawFileInst::UpdateFrameGeometry()
{
    const quint64 n = ExposuresPerFrame();
    const quint64 s1 = n * NonCompactFrameSize();
    const quint64 s2 = n * CompactFrameSize();
    // The test against zero comes first because a remainder by zero is undefined.
    if (s1 != 0 && fileSize % s1 == 0) {
        compact = false;
        frameSetSize = s1;
    } else if (s2 != 0 && fileSize % s2 == 0) {
        compact = true;
        frameSetSize = s2;
    } else {
        // Neither size fits. The unpacked size is kept so that CheckFileSize refuses the file and
        // can name the expected size; the packing flag and the frame count stay as they were.
        frameSetSize = s1;
        return;
    }
    currentFrame = 0;
    SetFrameCount(quint32(std::min<quint64>(fileSize / frameSetSize, 0xFFFFFFFFu)));
}

bool TbxRawFileInst::CheckFileSize(QString &message) const
{
    // A file must hold at least one whole frame set: an empty file has nothing to send.
    if (frameSetSize != 0 && fileSize != 0 && fileSize % frameSetSize == 0)
        return true;
    message = Tr("The input file (%1 Bytes) should be the integer times of the value (%2 Bytes).")
                  .arg(fileSize)
                  .arg(frameSetSize);
    return false;
}

void TbxRawFileInst::SetOptions(quint32 width, quint32 height, quint32 mode, quint32 bitDepth, quint32 bayerIndex)
{
    basic.width = width;
    basic.height = height;
    wdrMode = mode;
    basic.bitDepth = bitDepth;
    bayer = bayerIndex;
    frameSetSize = quint64(ExposuresPerFrame()) * NonCompactFrameSize();
    UpdateFrameGeometry();
}

// Moves x into the range of the register item, and one step inside where the bound itself is
// excluded: with an open upper bound of 1024 on a whole-number item, 5000 becomes 1024 and then
// 1023. Floating-point items use a step of about 0.001. A value whose item is not found comes back
// unchanged.
double TbxRawFileInst::ClampToRegister(double x, const QString &page, const QString &group, const QString &member)
{
    const TbxRegItem *item = TbxDebugManager::getInstance()->QueryItem(page, group, member);
    if (!item)
        return x;
    const TbxComm::TbxDataTypeE type = item->GetDataType();
    const double step = (type == TbxComm::TBX_TYPE_FLOAT || type == TbxComm::TBX_TYPE_DOUBLE)
                            ? double(0.001f)
                            : 1.0;
    const TbxComm::RangeInfo lower = item->GetMinValue(0);
    const TbxComm::RangeInfo upper = item->GetMaxValue(0);
    x = std::max(lower.value, std::min(upper.value, x));
    if (!lower.closed && x == lower.value)
        x += step;
    else if (!upper.closed && x == upper.value)
        x -= step;
    return x;
}

// Reads text as a number, limits it to its register and stores it as a whole word. On failure word
// keeps what the caller put there. The last three pointers may be null; number tells text that is
// no number from a number out of range, which the callers need because only the former fails the
// load.
bool TbxRawFileInst::ReadWord(const QString &section, const QString &key, const QString &text, RegisterValue kind,
                              quint32 &word, QString &error, bool *changed, QString *note, bool *number) const
{
    double d = 0;
    const bool isNumber = TbxFiniteNumber::ReadDouble(text, d) == TbxFiniteNumber::NUMBER;
    if (number)
        *number = isNumber;
    const double wordMax = double(std::numeric_limits<quint32>::max());
    // Written as a negated range test so that a NaN, for which each comparison is false, would be
    // refused as well.
    if (!isNumber || !(d >= 0 && d <= wordMax)) {
        // The ranged read words the refusal: the field, its file and line, and why.
        double refused = 0;
        TbxFiniteNumber::ReadDoubleIn(text, 0, wordMax, InfoField(section, key), refused, error);
        return false;
    }
    const RegisterPath names = RegisterNames(kind, devicePlatform);
    // Where the platform has no names for this value, the number is taken without a register
    // limit.
    const double limited = names.valid ? ClampToRegister(d, names.page, names.group, names.member) : d;
    // The register's range may reach beyond a word: the limited value is taken only when it fits.
    if (!(limited >= 0 && limited <= double(std::numeric_limits<quint32>::max()))) {
        error = Tr("%1: %2 is limited to %3 by its register, beyond 0 to 4294967295.")
                    .arg(InfoField(section, key).name, text.trimmed())
                    .arg(limited);
        return false;
    }
    // The fraction is dropped here, so 100.7 becomes 100 and counts as changed even when the
    // register did not limit it.
    word = quint32(limited);
    if (changed)
        *changed = double(word) != d;
    if (note && double(word) != d) {
        const TbxFiniteNumber::Field field = InfoField(section, key);
        *note = Tr("%1, line %2, %3: %4 is taken as %5, within its register's range.")
                    .arg(field.file)
                    .arg(field.line)
                    .arg(field.name, text.trimmed())
                    .arg(word);
    }
    return true;
}

// Fills the four levels in the order R, Gr, Gb, B, the same order SetBlackLevel uses. A missing or
// refused level is 0. The first text that is no number goes to noNumber, on which Load gives up;
// values out of range only add a line to refused.
void TbxRawFileInst::ReadBlackLevels(QStringList &refused, QString &noNumber)
{
    static const char *const kKeys[4] = {"BlackLevel_R", "BlackLevel_Gr", "BlackLevel_Gb", "BlackLevel_B"};
    for (int c = 0; c < 4; ++c) {
        blackLevel[c] = 0;
        const QString key = QString::fromLatin1(kKeys[c]);
        const QString text = ReadCommon(key, kMissing);
        QString error;
        QString note;
        if (text == kMissing)
            continue;
        bool number = true;
        if (ReadWord(kCommon, key, text, RegisterValue::BlackLevel, blackLevel[c], error, nullptr, &note, &number)) {
            // A black level is a sample of the frames' bit depth: at most its largest.
            const quint32 largest = (quint32(1) << BitsOf(basic.bitDepth)) - 1;
            // Checked after the register limit, whose range may be wider than the samples. At 10
            // bits the largest sample is 1023, so 1100 becomes 1023, and this note replaces one
            // that ReadWord may have written.
            if (blackLevel[c] > largest) {
                blackLevel[c] = largest;
                const TbxFiniteNumber::Field field = InfoField(kCommon, key);
                note = Tr("%1, line %2, %3: %4 is taken as %5, the largest sample of %6 bits.")
                           .arg(field.file)
                           .arg(field.line)
                           .arg(field.name, text.trimmed())
                           .arg(largest)
                           .arg(BitsOf(basic.bitDepth));
            }
            if (!note.isEmpty())
                refused << note;
            continue;
        }
        if (!number && noNumber.isEmpty())
            noNumber = error;
        refused << error;
    }
}

// Gives the number added to a position to form its section name. A missing key, a negative value
// or a record without an information file gives 0 and succeeds; only text that cannot be read as
// an int fails, with offset still 0.
bool TbxRawFileInst::ReadFrameOffset(quint32 &offset, QString &error) const
{
    offset = 0;
    if (!infoSettings)
        return true;
    const QString text = ReadCommon(QStringLiteral("FrameOffset"), kMissing);
    if (text == kMissing)
        return true;
    int value = 0;
    if (!TbxFiniteNumber::ReadIntIn(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                    InfoField(kCommon, QStringLiteral("FrameOffset")), value, error))
        return false;
    offset = value > 0 ? quint32(value) : 0;
    return true;
}

// For callers that need just the number: an unreadable offset is given as 0 and its error text is
// dropped.
quint32 TbxRawFileInst::GetFrameOffset() const
{
    quint32 offset = 0;
    QString error;
    ReadFrameOffset(offset, error);
    return offset;
}

// Rebuilds frameInfos from the information file, one entry per position, and replaces the caller's
// message. Limited or refused values are reported but still succeed; false comes only from a frame
// value that is no number.
bool TbxRawFileInst::ReadAllFrameInfo(QString &message)
{
    message.clear();
    FrameReading reading;
    QString error;
    if (!ReadFrameOffset(reading.offset, error))
        reading.refused << error;
    frameInfos.clear();
    const quint32 positions = PositionCount();
    frameInfos.reserve(positions);
    for (quint32 p = 0; p < positions; ++p)
        ReadFrameSection(p, reading);
    if (!reading.incorrect.isEmpty())
        message = Tr("Result:Value of ISP information is not correct !\r\nsuch as:%1\r\n").arg(reading.incorrect)
                  + infoFilePath;
    AppendLines(message, reading.refused);
    if (!frameInfos.empty())
        hasIspInfo = true;
    if (reading.noNumber.isEmpty())
        return true;
    // This text replaces the collected report. The entries have already been rebuilt by then, with
    // 0 for the values that were refused.
    message = reading.noNumber;
    return false;
}

void TbxRawFileInst::AppendLines(QString &message, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    if (!message.isEmpty())
        message += QStringLiteral("\r\n");
    message += lines.join(QStringLiteral("\r\n"));
}

quint32 TbxRawFileInst::ReadFrameValue(const QString &section, const QString &key, const QString &reportName,
                                       RegisterValue kind, FrameReading &reading) const
{
    const QString text = INIAgent::ReadIniFromQSettings(section, key, QStringLiteral("0"), kIniEnable,
                                                        infoSettings.get());
    // A missing key and a plain 0 both stop here, before the register limit. Otherwise an absent
    // value would be raised to its register's minimum and reported as changed.
    if (text == QLatin1String("0"))
        return 0;
    quint32 w = 0;
    QString error;
    bool changed = false;
    QString note;
    bool number = true;
    const bool read = ReadWord(section, key, text, kind, w, error, &changed, &note, &number);
    if (!note.isEmpty() && reading.refused.size() < kShownRefusals)
        reading.refused << note;
    // Kept apart from the capped list, so the first text that is no number is held even after
    // eight other lines have been collected.
    if (!read && reading.noNumber.isEmpty() && !number)
        reading.noNumber = error;
    if (!read && reading.refused.size() < kShownRefusals)
        reading.refused << error;
    if ((!read || changed) && !reading.incorrect.contains(reportName))
        reading.incorrect += reportName;
    // Still 0 after a refusal, because ReadWord leaves the word alone when it fails.
    return w;
}

void TbxRawFileInst::ReadFrameSection(quint32 position, FrameReading &reading)
{
    // Sections are numbered by exposure, not by frame: with 2 exposures and an offset of 10, the
    // second exposure of frame 1 is position 3 and reads "Frame13". The sum is made in 64 bits so
    // that a large offset cannot wrap.
    const QString section = QStringLiteral("Frame%1").arg(quint64(position) + reading.offset);
    TbxRawFrameInfo info;
    info.iso = ReadFrameValue(section, QStringLiteral("ISO"), QStringLiteral("ISO"), RegisterValue::Iso, reading);
    struct Indexed {
        const char *key;
        RegisterValue kind;
        quint32 *words;
    };
    const Indexed indexed[] = {{"Exposure_Time", RegisterValue::ExposureTime, info.expTime},
                               {"ISP_D_Gain", RegisterValue::IspDigitalGain, info.ispDGain},
                               {"A_Gain", RegisterValue::AnalogueGain, info.aGain},
                               {"D_Gain", RegisterValue::DigitalGain, info.dGain}};
    for (const Indexed &value : indexed) {
        const QString base = QString::fromLatin1(value.key);
        for (int e = 0; e < 4; ++e)
            value.words[e] =
                ReadFrameValue(section, QStringLiteral("%1_%2").arg(base).arg(e), base, value.kind, reading);
        // The key without a number, such as "A_Gain", stands in for exposure 0 when "A_Gain_0" is
        // missing, 0 or refused.
        if (value.words[0] == 0)
            value.words[0] = ReadFrameValue(section, base, base, value.kind, reading);
    }
    for (int r = 0; r < 3; ++r)
        info.ratio[r] = ReadFrameValue(section, QStringLiteral("Ratio_%1").arg(r), QStringLiteral("Ratio "),
                                       RegisterValue::WdrRatio, reading);
    // Entries have to be added in order of position, since GetFrameInfo and ReadFrameSet use the
    // position as the index.
    frameInfos.push_back(info);
}

// Finds the fields by their place around the depth: in
// "cam_1920x1080_12bits_RGGB_Linear_exp1000.raw" the piece with "bits" is number 2, so the size is
// piece 1, the Bayer order piece 3 and the mode piece 4. On false some fields may already be
// overwritten; Load then leaves the options to be asked for.
bool TbxRawFileInst::ParseFileName(const std::vector<QString> &pieces)
{
    const QString bitsKey = QStringLiteral("bits");
    // Stays 0 when no later piece contains "bits". The name is then refused further down at the
    // latest, because piece 1 cannot be one of the depth names.
    size_t sizeAt = 0;
    for (size_t i = 1; i < pieces.size(); ++i) {
        if (pieces[i].contains(bitsKey)) {
            sizeAt = i - 1;
            break;
        }
    }
    if (sizeAt + 2 >= pieces.size())
        return false;
    const QString &size = pieces[sizeAt];
    const int x = size.indexOf(QLatin1Char('x'));
    if (x <= 0 || x + 1 >= size.size())
        return false;
    // A name whose size is no number in the range is not a described name: the options are asked for.
    qint64 width = 0;
    qint64 height = 0;
    QString unused;
    if (!TbxFiniteNumber::ReadWholeIn(size.left(x), kMinSide, kMaxSide, {}, width, unused)
        || !TbxFiniteNumber::ReadWholeIn(size.mid(x + 1), kMinSide, kMaxSide, {}, height, unused))
        return false;
    basic.width = quint32(width);
    basic.height = quint32(height);
    const int depth = BitDepthNames().indexOf(pieces[sizeAt + 1]);
    if (depth < 0)
        return false;
    basic.bitDepth = quint32(depth);
    const int order = BayerNames().indexOf(pieces[sizeAt + 2]);
    if (order < 0)
        return false;
    bayer = quint32(order);

    // Each count is the number of pieces holding the keyword. Only "Ratio" may occur in several
    // pieces; a repeat of another keyword, or two different kinds in one name, contradicts itself
    // and refuses the name.
    static const char *const kKeywords[4] = {"Ratio", "Linear", "in1)", "VCNum"};
    int counts[4] = {0, 0, 0, 0};
    int kinds = 0;
    for (int k = 0; k < 4; ++k) {
        for (const QString &piece : pieces)
            counts[k] += piece.contains(QLatin1String(kKeywords[k])) ? 1 : 0;
        if (k > 0 && counts[k] > 1)
            return false;
        kinds += counts[k] > 0 ? 1 : 0;
    }
    if (kinds > 1)
        return false;
    if (kinds == 0) {
        wdrMode = 0;
        return true;
    }
    const QString after = sizeAt + 3 < pieces.size() ? pieces[sizeAt + 3] : QString();
    if (after.contains(QLatin1String("Linear"))) {
        wdrMode = 0;
        return true;
    }
    if (counts[0] > 0) {
        if (counts[0] > 3)
            return false;
        // The number of ratios is one less than the number of exposures: 1 ratio gives mode 5
        // (2in1), 3 ratios give mode 7 (4in1).
        wdrMode = quint32(4 + counts[0]);
        return true;
    }
    return ParseWdrToken(after);
}

// Reads the mode between the brackets: "WDR(VCNum2)" gives 2 + 1 = 3 and "WDR(3in1)" gives 3 + 3 =
// 6, the places of these names in WdrModeNames. Text behind the closing bracket is ignored, so the
// token may be the last piece and carry the file's extension.
bool TbxRawFileInst::ParseWdrToken(const QString &piece)
{
    if (piece.size() <= 4 || !piece.startsWith(QLatin1String("WDR")))
        return false;
    const int open = piece.indexOf(QLatin1Char('('));
    const int close = piece.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < 0 || open > close)
        return false;
    const QString inner = piece.mid(open + 1, close - open - 1);
    int n = 0;
    QString unused;
    const int vc = inner.indexOf(QLatin1String("VCNum"));
    if (vc >= 0) {
        if (!TbxFiniteNumber::ReadIntIn(inner.mid(vc + 5), 0, 3, {}, n, unused))
            return false;
        wdrMode = quint32(n + 1);
        return true;
    }
    const int in = inner.indexOf(QLatin1String("in"));
    if (in < 0)
        return false;
    if (!TbxFiniteNumber::ReadIntIn(inner.left(in), 2, 4, {}, n, unused))
        return false;
    wdrMode = quint32(n + 3);
    return true;
}

// Takes the pieces by value because keywords are cut out of them during the search. The numbers
// are checked as 32-bit words but not limited to a register, unlike those of an information file.
// A refused value is reported in the message and does not fail the load.
void TbxRawFileInst::ReadNameFrameInfo(std::vector<QString> pieces, QString &message)
{
    QStringList refused;
    QString error;
    TbxRawFrameInfo info;
    struct Single {
        const char *keyword;
        quint32 *word;
    };
    const Single singles[] = {{"iso", &info.iso}, {"ag", &info.aGain[0]}, {"dg", &info.dGain[0]},
                              {"ispdg", &info.ispDGain[0]}, {"exp", &info.expTime[0]}};
    // The last piece ends with the file's extension, which is no part of its value ("exp1000.raw").
    if (!pieces.empty()) {
        QString &last = pieces.back();
        const int dot = last.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            last.truncate(dot);
    }
    for (const Single &single : singles) {
        const QString keyword = QString::fromLatin1(single.keyword);
        for (QString &piece : pieces) {
            if (!piece.contains(keyword))
                continue;
            piece.remove(keyword);
            // A piece that was nothing but the keyword holds no value, so the search goes on to
            // the next piece; otherwise the first match settles this keyword, readable or not.
            if (!piece.isEmpty()) {
                if (!ReadNameWord(piece, keyword, fileName, *single.word, error))
                    refused << error;
                break;
            }
        }
    }
    int ratios = 0;
    for (QString &piece : pieces) {
        if (ratios >= 3)
            break;
        if (!piece.contains(QLatin1String("Ratio")))
            continue;
        piece.remove(QStringLiteral("Ratio"));
        if (piece.isEmpty())
            continue;
        if (!ReadNameWord(piece, QStringLiteral("Ratio"), fileName, info.ratio[ratios], error))
            refused << error;
        // Counted even when the value was refused, so later ratios keep their places: "Ratio4",
        // "Ratiox", "Ratio8" fill ratio 0 and ratio 2.
        ++ratios;
    }
    AppendLines(message, refused);
    // The name describes the file as a whole, so each position gets the same values.
    frameInfos.assign(PositionCount(), info);
    hasIspInfo = true;
}

void TbxRawFileInst::InitFrameInfo()
{
    frameInfos.assign(PositionCount(), TbxRawFrameInfo());
    if (!frameInfos.empty())
        hasIspInfo = true;
}

// Switches between packed and unpacked reading at the user's choice. Unlike UpdateFrameGeometry it
// accepts a remainder: 10,000,000 Bytes in sets of 4,000,000 give 2 frames and the rest is left
// out. When not even one set fits, nothing changes and the message stays empty.
void TbxRawFileInst::SetCompact(bool toCompact, QString &message)
{
    message.clear();
    const quint64 s = quint64(ExposuresPerFrame()) * (toCompact ? CompactFrameSize() : NonCompactFrameSize());
    if (s == 0 || s > fileSize)
        return;
    compact = toCompact;
    frameSetSize = s;
    currentFrame = 0;
    frameStep = 1;
    SetFrameCount(quint32(std::min<quint64>(fileSize / s, 0xFFFFFFFFu)));
    if (frameStart > frameEnd)
        frameStart = frameEnd;
    // A different set size changes the number of frames, so the entries have to be read again to
    // match the new positions.
    ReadAllFrameInfo(message);
}

bool TbxRawFileInst::GetFrameInfo(quint32 position, TbxRawFrameInfo &info, QString &message) const
{
    if (position >= frameInfos.size()) {
        message = Tr("Get frame information failed");
        return false;
    }
    info = frameInfos[position];
    return true;
}

// Takes a frame, where GetFrameInfo takes a position: with 2 exposures, frame 3 is position 6.
// Only the entry of the frame's first exposure is replaced.
bool TbxRawFileInst::SetFrameInfo(quint32 frame, const TbxRawFrameInfo &info, QString &message)
{
    const quint64 position = quint64(frame) * ExposuresPerFrame();
    if (position >= frameInfos.size()) {
        message = Tr("Set BlackLevel failed");
        return false;
    }
    frameInfos[size_t(position)] = info;
    return true;
}

void TbxRawFileInst::SetBlackLevel(quint32 r, quint32 gr, quint32 gb, quint32 b)
{
    blackLevel[0] = r;
    blackLevel[1] = gr;
    blackLevel[2] = gb;
    blackLevel[3] = b;
}

// Also moves the cursor to the new start. A start behind the end is pulled back to the end, so a
// range that moves up needs SetFrameEnd first: from 0-5 to 8-12, setting the start first would
// give 5-12.
void TbxRawFileInst::SetFrameStart(quint32 a)
{
    const quint32 last = frameCount == 0 ? 0 : frameCount - 1;
    frameStart = std::min(a, last);
    quint32 span;
    if (frameEnd < frameStart) {
        frameStart = frameEnd;
        span = 1;
    } else {
        span = frameEnd - frameStart + 1;
    }
    currentFrame = frameStart;
    // The step may not exceed the length of the range, or it would reach past the end at once.
    if (span < frameStep)
        frameStep = span;
}

// The start wins here: an end before it is raised to the start, leaving a range of one frame. The
// cursor is not moved.
void TbxRawFileInst::SetFrameEnd(quint32 a)
{
    const quint32 last = frameCount == 0 ? 0 : frameCount - 1;
    frameEnd = std::min(a, last);
    if (frameEnd < frameStart)
        frameEnd = frameStart;
    const quint32 span = frameEnd - frameStart + 1;
    if (span < frameStep)
        frameStep = span;
}

// Relies on frameEnd not lying before frameStart, which the two setters above keep. A step of 0 is
// stored as it is and counted as 1 by GetPacketCount.
void TbxRawFileInst::SetFrameGop(quint32 a) { frameStep = std::min(a, frameEnd - frameStart + 1); }

void TbxRawFileInst::ResetFrameCursor()
{
    const quint32 last = frameCount == 0 ? 0 : frameCount - 1;
    currentFrame = std::min(frameStart, last);
    if (frameEnd < currentFrame)
        frameEnd = currentFrame;
}

quint32 TbxRawFileInst::GetPacketCount() const
{
    const quint32 step = std::max<quint32>(frameStep, 1);
    const quint32 span = frameEnd >= frameStart ? frameEnd - frameStart + 1 : 0;
    // Rounded up so that a last, shorter step still counts: frames 0 to 9 with step 4 give (10 +
    // 3) / 4 = 3 packets, for frames 0, 4 and 8.
    return (span + step - 1) / step;
}

// Uses the packed size even for an unpacked file, because ReadFrameSet packs what it delivers. The
// frame info is counted once for each exposure, matching the layout written there.
quint64 TbxRawFileInst::GetPacketBytes(bool withInfo) const
{
    return quint64(ExposuresPerFrame()) * (CompactFrameSize() + (withInfo ? kFrameInfoSize : 0));
}

quint64 TbxRawFileInst::GetSendBytes(bool withInfo) const { return GetPacketBytes(withInfo) * GetPacketCount(); }

// Writes the exposures of currentFrame one after another, each preceded by its info if asked for.
// The buffer needs GetPacketBytes(withInfo) Bytes; after a false it may be partly written.
bool TbxRawFileInst::ReadFrameSet(uchar *buffer, quint64 size, bool withInfo)
{
    if (!buffer || currentFrame >= frameCount)
        return false;
    const quint64 offset = frameSetSize * currentFrame;
    // One seek serves the whole set: its exposures are read in file order without another.
    if (rawFile.Seek(qint64(offset), 0) != qint64(offset))
        return false;
    basic.rowLength = NonCompactRowLength();
    const quint32 n = ExposuresPerFrame();
    const quint64 frameBytes = CompactFrameSize();
    if (frameBytes == 0)
        return false;
    quint64 at = 0;
    for (quint32 e = 0; e < n; ++e) {
        if (withInfo) {
            const quint64 position = quint64(currentFrame) * n + e;
            // The subtraction cannot wrap: at grows only after a check that the part fits into
            // size.
            if (position >= frameInfos.size() || size - at < kFrameInfoSize)
                return false;
            // Copied byte for byte, so the layout of TbxRawFrameInfo is part of the packet's
            // format.
            std::memcpy(buffer + at, &frameInfos[size_t(position)], kFrameInfoSize);
            at += kFrameInfoSize;
        }
        if (size - at < frameBytes)
            return false;
        if (compact) {
            if (rawFile.Read(buffer + at, quint32(frameBytes)) != qint64(frameBytes))
                return false;
        } else {
            // Packed rows end in padding that the packer leaves as it finds it.
            std::memset(buffer + at, 0, size_t(frameBytes));
            if (!TbxRawData::FileToBuffer(&basic, rawFile, buffer + at, quint32(frameBytes)))
                return false;
        }
        at += frameBytes;
    }
    return true;
}

} // namespace RawTools
