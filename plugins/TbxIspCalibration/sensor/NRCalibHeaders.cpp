// The noise calibration's header texts: the K-curve header and the calibration header,
// written and read back.

#include "sensor/NRCalibManager.h"

#include "shading/ShadingTextExport.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxLogger.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

namespace {

const QString WriteOpenText = QStringLiteral("Failed to open the target file for writing.");
const QString ReadOpenText = QStringLiteral("Failed to open the target file for reading.");
const QString FormatText = QStringLiteral("Failed to read file, file's format error.");
// The ISO of a K-curve row is truncated to an int: the floats from ISO 1 within the int range.
constexpr float kLowestIso = 1.0f;
// Largest float below 2^31: floats are 128 apart there, so the next one is 2147483648, which no
// longer fits an int.
constexpr float kHighestIso = 2147483520.0f;
// For messages only; the patterns and the writer spell the same name out themselves, so a rename
// has to reach them all.
const QString CountText = QStringLiteral("NR_CALIB_CARVE_NUM_XXX");

// The line (from 1) of the text at offset.
int LineOf(const QString &text, int offset)
{
    return int(QStringView(text).left(offset).count(QLatin1Char('\n'))) + 1;
}

// Text-mode lines: each ends in CR LF.
void Line(QByteArray &text, const QByteArray &line = QByteArray())
{
    text += line;
    text += "\r\n";
}

QByteArray Fixed(double value, int decimals)
{
    // Plain notation with a decimal point whatever the locale, so 0.5 with 6 decimals becomes
    // 0.500000. The row pattern of ReadKCurveHeader needs the point and takes no exponent.
    return QByteArray::number(value, 'f', decimals);
}

QByteArray CoefficientItem(double value)
{
    // An exact zero is written as a bare 0, while 0.25 becomes 0.2500000000. The separator follows
    // the last coefficient too, and ReadNrDataFile allows for that.
    return (value == 0.0 ? QByteArray("0") : Fixed(value, 10)) + ", ";
}

// Every byte of a file's text, a NUL too: a number followed by one is no number.
QString Latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

// A message of a file's content, with the file named.
QString InFile(const QString &text, const QString &path)
{
    return QStringLiteral("%1 (%2)").arg(text, path);
}

QRegularExpression Pattern(const char *pattern)
{
    // The dot also matches line breaks here, which lets one capture span all rows of a table.
    return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::DotMatchesEverythingOption);
}

// Holds the three cells of a row together, so that sorting by ISO cannot part an ISO from its k
// and b.
struct CurveRow
{
    double iso;
    double k;
    double b;
};

} // namespace

QByteArray NRCalibManager::KCurveHeaderText(const NRCalibCurve &curve)
{
    // The count is limited to the array size, and the same n goes into the define and the loop:
    // the reader refuses a table whose number of rows differs from its define.
    const int n = std::clamp(curve.count, 0, NRCalibCurve::Capacity);
    QByteArray text;
    Line(text, "#ifndef __ALG_NR_K_CURVE_INFO_XXX_H__");
    Line(text, "#define __ALG_NR_K_CURVE_INFO_XXX_H__");
    Line(text);
    Line(text, "#define NR_CALIB_CARVE_NUM_XXX " + QByteArray::number(n));
    Line(text);
    // The reader's pattern depends on this spelling, including white space on both sides of the
    // equals sign.
    Line(text, "float coef_calib[NR_CALIB_CARVE_NUM_XXX][3] = ");
    Line(text, "{");
    // An ISO of 100 is written as 100.000000f. The comma after the last row does no harm on
    // reading, as rows are found by their braces.
    for (int i = 0; i < n; ++i) {
        Line(text, "    {" + Fixed(curve.iso[i], 6) + "f, " + Fixed(curve.k[i], 6) + "f, " + Fixed(curve.b[i], 6) +
                       "f}, ");
    }
    Line(text, "};");
    Line(text);
    Line(text, "#endif // __ALG_NR_K_CURVE_INFO_XXX_H__");
    return text;
}

QByteArray NRCalibManager::CalibHeaderText(const double (&coef)[NR_COEF_NUM])
{
    QByteArray text;
    Line(text, "#ifndef __ALG_NR_CALIB_INFO_XXX_H__");
    Line(text, "#define __ALG_NR_CALIB_INFO_XXX_H__");
    Line(text);
    Line(text, "#define MAX_CALIBRATE_NOISE_LUT_LEN " + QByteArray::number(NR_COEF_NUM));
    Line(text);
    // ReadNrDataFile finds the coefficients by the word "static" in this line and takes them from
    // the two lines after it.
    Line(text, "static isp_cmos_noise_calibration coef_calib g_coms_noise_calibration = {");
    // Six coefficients go on the first line and the rest on the second. A third line of values
    // would not be read back.
    QByteArray first = "\t{";
    for (int i = 0; i < 6; ++i)
        first += CoefficientItem(coef[i]);
    Line(text, first);
    QByteArray second = "\t";
    for (int i = 6; i < NR_COEF_NUM; ++i)
        second += CoefficientItem(coef[i]);
    Line(text, second + "}");
    Line(text, "};");
    Line(text);
    Line(text, "#endif // __ALG_NR_CALIB_INFO_XXX_H__");
    return text;
}

bool NRCalibManager::WriteText(const QString &path, const QByteArray &text)
{
    return ShadingTextExport::Save(path, QString::fromLatin1(text), WriteOpenText, m_lastError);
}

bool NRCalibManager::WriteKCurveHeader(const QString &path)
{
    return WriteText(path, KCurveHeaderText(*m_curve));
}

bool NRCalibManager::WriteCalibHeader(const QString &path)
{
    return WriteText(path, CalibHeaderText(m_result->coef_calib));
}

// Everything is checked before anything is stored: until the last row has parsed, a failure
// changes m_lastError alone, and the former curve and conversion input stay usable.
bool NRCalibManager::ReadKCurveHeader(const QString &path)
{
    QFile file(path);
    QString reason;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly, &reason)
        != TbxBoundedRead::READ) {
        m_lastError = TbxBoundedRead::Explain(ReadOpenText, path, reason);
        return false;
    }
    const QString text = Latin1(file.readAll());
    static const QRegularExpression countPattern = Pattern("#define\\s+NR_CALIB_CARVE_NUM_XXX\\s+(\\d+)\\s+");
    const QRegularExpressionMatch countMatch = countPattern.match(text);
    if (!countMatch.hasMatch() || countMatch.captured(1).isEmpty()) {
        m_lastError = InFile(FormatText + QStringLiteral(" It declares no %1 count of rows.").arg(CountText), path);
        return false;
    }
    const int countLine = LineOf(text, countMatch.capturedStart(1));
    qint64 declared = 0;
    // The pattern accepts digit strings of any length, so the range check here catches a count too
    // large for 64 bits.
    if (!TbxFiniteNumber::ReadWholeIn(countMatch.captured(1), 0, std::numeric_limits<qint64>::max(),
                                      TbxFiniteNumber::Field(CountText, path, countLine), declared, m_lastError))
        return false;
    if (declared == 0) {
        m_lastError = QStringLiteral("%1, line %2, %3: iso num can not be 0.").arg(path).arg(countLine).arg(CountText);
        return false;
    }
    // The search for the table starts behind the define, so a table placed before its count is not
    // found.
    int pos = countMatch.capturedEnd(0);
    static const QRegularExpression tablePattern =
        Pattern("float\\s+coef_calib\\[NR_CALIB_CARVE_NUM_XXX\\]\\[3\\]\\s+=\\s+\\{\\s*(.*)\\s*\\};");
    const QRegularExpressionMatch table = tablePattern.match(text, pos);
    if (!table.hasMatch()) {
        m_lastError = InFile(FormatText, path);
        return false;
    }
    // Each cell needs a decimal point and may not have an exponent: 100.0f matches, 100 and 1e3 do
    // not. A row with such a cell is not counted, so the comparison with the declared count
    // refuses the file.
    static const QRegularExpression rowPattern =
        Pattern("\\{(-?\\d*\\.\\d*)f?,\\s*(-?\\d*\\.\\d*)f?,\\s*(-?\\d*\\.\\d*)f?\\}");
    // The table holds as many rows as its count declares; more than the conversion takes are
    // limited to its 16, with a log line.
    qint64 tableRows = 0;
    for (QRegularExpressionMatchIterator it = rowPattern.globalMatch(table.captured(1)); it.hasNext(); it.next())
        ++tableRows;
    if (tableRows != declared) {
        m_lastError = QStringLiteral("%1, line %2, %3: %4 rows declared, the table holds %5.")
                          .arg(path).arg(countLine).arg(CountText).arg(declared).arg(tableRows);
        return false;
    }
    // With 20 rows declared and present, the first 16 in file order are taken; the sort comes
    // later and does not affect which rows are kept.
    const int count = int(std::min<qint64>(declared, NR_MAX_ISO));
    std::vector<CurveRow> rows;
    for (int l = 0; l < count; ++l) {
        const QRegularExpressionMatch row = rowPattern.match(text, pos);
        if (!row.hasMatch() || row.captured(1).isEmpty()) {
            m_lastError = InFile(FormatText, path);
            return false;
        }
        // The next search starts behind this row, so each pass finds the following one.
        pos = row.capturedEnd(0);
        // The pattern lets "." and digit strings beyond the float range through: those are refused
        // with the file, line and cell; the ISO must also fit an int.
        float cells[3];
        // Column 0 is the ISO and has the narrow range; k and b may be any finite float, negative
        // ones included.
        for (int k = 0; k < 3; ++k) {
            const float low = k == 0 ? kLowestIso : std::numeric_limits<float>::lowest();
            const float high = k == 0 ? kHighestIso : std::numeric_limits<float>::max();
            const TbxFiniteNumber::Field field(QStringLiteral("coef_calib[%1][%2]").arg(l).arg(k), path,
                                               LineOf(text, row.capturedStart(k + 1)));
            QString error;
            if (!TbxFiniteNumber::ReadFloatIn(row.captured(k + 1), low, high, field, cells[k], error)) {
                m_lastError = FormatText + QLatin1Char(' ') + error;
                return false;
            }
        }
        rows.push_back({double(cells[0]), double(cells[1]), double(cells[2])});
    }
    // Logged only after the kept rows have parsed, so a refused file reports its error without
    // this note.
    if (count != declared)
        TbxLogger::getInstance()->AddLog(
            ORB_LOG_WARNING, TbxFiniteNumber::LimitedNote(TbxFiniteNumber::Field(CountText, path, countLine),
                                                          QString::number(declared), QString::number(count)) +
                                 QLatin1Char('\n'));
    // Rows by ascending ISO, in the curve and in the conversion input alike.
    std::stable_sort(rows.begin(), rows.end(), [](const CurveRow &a, const CurveRow &b) { return int(a.iso) < int(b.iso); });
    // Clearing the whole structure removes rows left from a longer earlier curve. It also clears
    // the gain limit and the dcg level, so again_max is set again below and dcg_level just before
    // the conversion.
    std::memset(static_cast<void *>(m_convIn.get()), 0, sizeof(nr_calibration_convin));
    m_convIn->iso_num = count;
    // Curve entries from count onwards keep their old values; readers must stop at count.
    m_curve->count = count;
    for (int l = 0; l < count; ++l) {
        const CurveRow &row = rows[size_t(l)];
        // The ISO is truncated, as in the sort above: 100.2 and 100.7 both become 100 and keep
        // their file order.
        m_convIn->iso_value[l] = int(row.iso);
        m_convIn->kb[l].kb[0].k = row.k;
        m_convIn->kb[l].kb[0].b = row.b;
        m_curve->iso[l] = int(row.iso);
        m_curve->k[l] = float(row.k);
        m_curve->b[l] = float(row.b);
    }
    m_convIn->again_max = m_againMax;
    // Emitted last, because directly connected slots run at once and must find the curve and the
    // conversion input complete.
    emit ChangeCurves();
    return true;
}

// Works on the conversion input as it stands, for instance after ReadKCurveHeader, and writes the
// converted coefficients rather than those in m_result that WriteCalibHeader uses.
bool NRCalibManager::WriteCalibHeaderFromCurve(const QString &path)
{
    // Set at this point so that a level changed since the curve was read still takes effect.
    m_convIn->dcg_level = m_dcgLevel;
    const int code = NrCalib_conv(m_convIn.get(), m_convOut.get());
    if (code != 0) {
        // Nothing is written for a failed conversion.
        m_lastError = QStringLiteral("NrCalib error(%1) !\n").arg(code);
        return false;
    }
    return WriteText(path, CalibHeaderText(m_convOut->coef_calib));
}

bool NRCalibManager::ReadNrDataFile(const QString &path)
{
    // Cleared first, so each early return leaves the data marked as not loaded, even though
    // m_profile may still hold an earlier profile.
    m_nrDataLoaded = false;
    QFile file(path);
    QString reason;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text, &reason)
        != TbxBoundedRead::READ) {
        m_lastError = TbxBoundedRead::Explain(QStringLiteral("Failed to open the NR data file for reading."), path,
                                              reason);
        return false;
    }
    if (file.size() == 0) {
        m_lastError = InFile(QStringLiteral("The input NR file is empty!"), path);
        return false;
    }
    QString data;
    // Stops at the first line containing "static" and joins the next two. If there is none, data
    // stays empty, splits into a single part and fails the size check below.
    while (!file.atEnd()) {
        const QString line = Latin1(file.readLine());
        if (!line.contains(QStringLiteral("static")))
            continue;
        data = Latin1(file.readLine());
        data += Latin1(file.readLine());
        break;
    }
    // Braces and white space go before the split, so a line such as "{1.5, 0," leaves "1.5,0,".
    static const QRegularExpression ignored(QStringLiteral("[{}\\r\\n\\t ]"));
    data.remove(ignored);
    const QStringList parts = data.split(QLatin1Char(','));
    const QString formatError = QStringLiteral("The input NR Data string don't have enough data or format is error!");
    if (parts.size() < 11) {
        m_lastError = InFile(formatError, path);
        return false;
    }
    // The writers end the list with a comma: its empty last part is the final 0 of the list.
    std::vector<float> values;
    // A list of "1,0,2," splits into four parts and yields 1, 0, 2, 0. The exception is for the
    // last part alone; an empty one elsewhere goes through ReadFloatIn like any number.
    for (int i = 0; i < parts.size(); ++i) {
        float value = 0.0f;
        QString error;
        if (!(i + 1 == parts.size() && parts[i].isEmpty())
            && !TbxFiniteNumber::ReadFloatIn(parts[i], std::numeric_limits<float>::lowest(),
                                             std::numeric_limits<float>::max(),
                                             TbxFiniteNumber::Field(QStringLiteral("value %1").arg(i + 1), path), value,
                                             error)) {
            m_lastError = formatError + QLatin1Char(' ') + error;
            return false;
        }
        values.push_back(value);
    }
    // The profile is replaced only after all values have been read, and the flag is set once it is
    // in place.
    m_profile = parse_noise_profile(values);
    m_nrDataLoaded = true;
    return true;
}
