// The white balance data file of the white balance manager: one record a line,
// "RawTag = <tag>,KI = <0|1>,Temp = <K>,R/G = <%g>,B/G = <%g>", written with CR LF and read
// with LF or CR LF.

#include "wbca/AWBCalibManager.h"

#include "wbca/AWBCalibUnit.h"
#include "wbca/WbcaUnitData.h"

#include "util/TbxAtomicWriter.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QFile>

#include <algorithm>
#include <utility>

namespace {

const QString WriteFailedText = QStringLiteral("Failed to write the AWB text file!");
const QString OpenFailedText = QStringLiteral("Failed to open the AWB data file for reading.");
const QString EmptyFileText = QStringLiteral("The input AWB file is empty!");
const QString NoDataText = QStringLiteral("The input AWB Data file don't have valid data.");
const QString TooManyText = QStringLiteral("The input AWB Data string contains too many parameters.");
const QString IncompleteText = QStringLiteral("The input AWB Data parameters is not complete.");
const QString MissingKeyText = QStringLiteral("The input AWB Data parameters '%1' missing.");
const QString NotFiniteText = QStringLiteral("The input AWB Data parameter '%1' is not a finite number.");
constexpr int kMaxParts = 5;
constexpr float kMaxRatio = 16.0f;

// The line without its line end.
QString ReadLine(QFile &file)
{
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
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

// Text that is no number reads as 0; false for "nan", "inf" and numbers beyond the float range.
bool Ratio(const QString &text, float &ratio)
{
    if (TbxFiniteNumber::ReadFloat(text, ratio) == TbxFiniteNumber::NOT_FINITE)
        return false;
    ratio = std::clamp(ratio, 0.0f, kMaxRatio);
    return true;
}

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

bool AWBCalibManager::SplitDataRecord(const QString &line)
{
    m_record.clear();
    const QStringList parts = Cleaned(line).split(AwbUnitData::AwbFieldSeparator);
    if (parts.size() > kMaxParts) {
        m_lastError = TooManyText;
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

bool AWBCalibManager::ParseDataRecord()
{
    auto *unit = new AWBCalibUnit(nullptr);
    if (m_record.contains(AwbUnitData::AwbKeyRawTag)) {
        unit->SetName(m_record.value(AwbUnitData::AwbKeyRawTag));
        if (m_record.contains(AwbUnitData::AwbKeyKI))
            unit->SetKeyIlluminant(m_record.value(AwbUnitData::AwbKeyKI).toInt() > 0);
        else
            InformMissing(AwbUnitData::AwbKeyKI);
        if (m_record.contains(AwbUnitData::AwbKeyTemp))
            unit->SetInputTemperature(std::clamp(m_record.value(AwbUnitData::AwbKeyTemp).toInt(),
                                                 AWBCalibUnit::MinTemperature, AWBCalibUnit::MaxTemperature));
        else
            InformMissing(AwbUnitData::AwbKeyTemp);
        if (m_record.contains(AwbUnitData::AwbKeyRG) && m_record.contains(AwbUnitData::AwbKeyBG)) {
            AWBWhiteZone zone;
            for (const auto &field : {std::make_pair(&AwbUnitData::AwbKeyRG, &zone.rg),
                                      std::make_pair(&AwbUnitData::AwbKeyBG, &zone.bg)}) {
                if (!Ratio(m_record.value(*field.first), *field.second)) {
                    m_lastError = NotFiniteText.arg(*field.first);
                    delete unit;
                    return false;
                }
            }
            unit->AddZone(zone);
            m_units.append(unit);
            return true;
        }
    }
    m_lastError = IncompleteText;
    delete unit;
    return false;
}

bool AWBCalibManager::ImportDataFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = OpenFailedText;
        return false;
    }
    if (file.size() == 0) {
        m_lastError = EmptyFileText;
        return false;
    }
    QString line = ReadLine(file);
    if (line.isEmpty()) {
        m_lastError = NoDataText;
        return false;
    }
    // Records before a failing line stay; an empty line ends the file.
    while (!line.isEmpty()) {
        if (!SplitDataRecord(line) || !ParseDataRecord())
            return false;
        line = ReadLine(file);
    }
    emit RefreshAllParams();
    return true;
}
