// The white balance data file of the white balance manager: one record a line,
// "RawTag = <tag>,KI = <0|1>,Temp = <K>,R/G = <%g>,B/G = <%g>", written with CR LF and read
// with LF or CR LF.

#include "wbca/AWBCalibManager.h"

#include "wbca/AWBCalibUnit.h"
#include "wbca/WbcaUnitData.h"

#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"

#include <QFile>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QString WriteFailedText = QStringLiteral("Failed to write the AWB text file!");
const QString OpenFailedText = QStringLiteral("Failed to open the AWB data file for reading.");
const QString EmptyFileText = QStringLiteral("The input AWB file is empty! (%1)");
const QString NoDataText = QStringLiteral("The input AWB Data file don't have valid data. (%1)");
const QString TooManyText = QStringLiteral("The input AWB Data string contains too many parameters.");
const QString IncompleteText = QStringLiteral("The input AWB Data parameters is not complete.");
const QString MissingKeyText = QStringLiteral("The input AWB Data parameters '%1' missing.");
constexpr int kMaxParts = 5;

// The line without its line end.
QString ReadLine(QFile &file)
{
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // Every byte, a NUL too: a number followed by one is no number.
    return QString::fromLocal8Bit(line.constData(), line.size());
}

QString Cleaned(const QString &line)
{
    QString cleaned;
    cleaned.reserve(line.size());
    for (QChar c : line) {
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char('\t') && c != QLatin1Char(' '))
            cleaned += c;
    }
    return cleaned;
}

// The numbers of one record, each through the one reader with the file, line and key in its
// message; the flag and the temperature as 32-bit integers (a temperature above 0 K), the
// ratios as normal floats above 0, as the white balance calibration takes them. A temperature
// beyond 1000..20000 K and a ratio above 16 are limited to them, with a log line naming the
// file, line and key, the value given and the value used.
struct RecordNumbers
{
    const QMap<QString, QString> &record;
    const QString &file;
    int line;
    QString &error;
    QStringList &notes;

    bool Int(const QString &key, int &value, int min = INT_MIN) const
    {
        return TbxFiniteNumber::ReadIntIn(record.value(key), min, INT_MAX, {key, file, line}, value, error);
    }
    bool Temperature(const QString &key, int &value) const
    {
        int given = 0;
        if (!Int(key, given, 1))
            return false;
        value = std::clamp(given, AWBCalibUnit::MinTemperature, AWBCalibUnit::MaxTemperature);
        if (value != given)
            NoteLimited(key, QString::number(given), QString::number(value));
        return true;
    }
    bool Ratio(const QString &key, float &value) const
    {
        float given = 0;
        if (!TbxFiniteNumber::ReadFloatIn(record.value(key), FLT_MIN, FLT_MAX, {key, file, line}, given, error))
            return false;
        value = std::min(given, AWBCalibUnit::MaxRatio);
        if (value != given)
            NoteLimited(key, QString::number(double(given), 'g', 9), QString::number(double(value)));
        return true;
    }
    void NoteLimited(const QString &key, const QString &given, const QString &used) const
    {
        notes << TbxFiniteNumber::LimitedNote(TbxFiniteNumber::Field(key, file, line), given, used) + QLatin1Char('\n');
    }
};

void InformMissing(const QString &key)
{
    TbxMessageBox::Information(QStringLiteral("Information"), MissingKeyText.arg(key));
}

} // namespace

bool AWBCalibManager::ExportDataFile(const QString &path)
{
    QByteArray text;
    for (AWBCalibUnit *unit : m_units) {
        const QString record = AwbUnitData::AwbRecordFormat.arg(unit->GetTag())
                                   .arg(unit->IsKeyIlluminant() ? 1 : 0)
                                   .arg(unit->GetInputTemperature())
                                   .arg(QString::number(double(unit->GetRG()), 'g', 6))
                                   .arg(QString::number(double(unit->GetBG()), 'g', 6));
        text += record.toLocal8Bit() + "\r\n";
    }
    if (TbxAtomicWriter::Save(path, text) != TbxAtomicWriter::WRITTEN) {
        m_lastError = WriteFailedText;
        return false;
    }
    return true;
}

QString AWBCalibManager::RecordError(const QString &text) const
{
    return m_recordFile.isEmpty() ? text : QStringLiteral("%1 (%2, line %3)").arg(text, m_recordFile).arg(m_recordLine);
}

bool AWBCalibManager::SplitDataRecord(const QString &line)
{
    m_record.clear();
    const QStringList parts = Cleaned(line).split(AwbUnitData::AwbFieldSeparator);
    if (parts.size() > kMaxParts) {
        m_lastError = RecordError(TooManyText);
        return false;
    }
    for (const QString &part : parts) {
        const int at = part.lastIndexOf(QLatin1Char('='));
        const QString key = at < 0 ? part : part.left(at);
        const QString value = at < 0 ? part : part.mid(at + 1);
        // A key given twice: the first one counts.
        if (!m_record.contains(key))
            m_record.insert(key, value);
    }
    return true;
}

bool AWBCalibManager::ParseDataRecord(std::vector<std::unique_ptr<AWBCalibUnit>> &units)
{
    if (!m_record.contains(AwbUnitData::AwbKeyRawTag)) {
        m_lastError = RecordError(IncompleteText);
        return false;
    }
    const RecordNumbers numbers{m_record, m_recordFile, m_recordLine, m_lastError, m_recordNotes};
    auto unit = std::make_unique<AWBCalibUnit>(nullptr);
    unit->SetName(m_record.value(AwbUnitData::AwbKeyRawTag));
    int number = 0;
    if (!m_record.contains(AwbUnitData::AwbKeyKI))
        InformMissing(AwbUnitData::AwbKeyKI);
    else if (numbers.Int(AwbUnitData::AwbKeyKI, number))
        unit->SetKeyIlluminant(number > 0);
    else
        return false;
    if (!m_record.contains(AwbUnitData::AwbKeyTemp))
        InformMissing(AwbUnitData::AwbKeyTemp);
    else if (numbers.Temperature(AwbUnitData::AwbKeyTemp, number))
        unit->SetInputTemperature(number);
    else
        return false;
    if (!m_record.contains(AwbUnitData::AwbKeyRG) || !m_record.contains(AwbUnitData::AwbKeyBG)) {
        m_lastError = RecordError(IncompleteText);
        return false;
    }
    AWBWhiteZone zone;
    if (!numbers.Ratio(AwbUnitData::AwbKeyRG, zone.rg) || !numbers.Ratio(AwbUnitData::AwbKeyBG, zone.bg))
        return false;
    unit->AddZone(zone);
    units.push_back(std::move(unit));
    return true;
}

bool AWBCalibManager::ImportDataFile(const QString &path)
{
    QFile file(path);
    QString reason;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly, &reason)
        != TbxBoundedRead::READ) {
        m_lastError = TbxBoundedRead::Explain(OpenFailedText, path, reason);
        return false;
    }
    if (file.size() == 0) {
        m_lastError = EmptyFileText.arg(path);
        return false;
    }
    QString line = ReadLine(file);
    if (line.isEmpty()) {
        m_lastError = NoDataText.arg(path);
        return false;
    }
    // The records are taken only when every line up to an empty one (or the end) reads: a
    // failing line keeps none of them.
    std::vector<std::unique_ptr<AWBCalibUnit>> units;
    m_recordFile = path;
    m_recordLine = 1;
    m_recordNotes.clear();
    bool read = true;
    while (read && !line.isEmpty()) {
        read = SplitDataRecord(line) && ParseDataRecord(units);
        line = ReadLine(file);
        ++m_recordLine;
    }
    m_recordFile.clear();
    m_recordLine = 0;
    const QStringList notes = std::exchange(m_recordNotes, QStringList());
    if (!read)
        return false;
    for (const QString &note : notes)
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, note);
    for (std::unique_ptr<AWBCalibUnit> &unit : units)
        m_units.append(unit.release());
    emit RefreshAllParams();
    return true;
}
