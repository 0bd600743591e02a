// The CLUT view's tables and files: the CLUT computed from the HSV table, its texts, the online
// application into the CLUT item, CLUT import and export, and the HSV files.

#include "paramviews/TbxClutView.h"

#include "regview/TbxRWPanelHost.h"
#include "paramviews/TbxCLutHsvView.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "toolkit/ClutUtils.h"
#include "toolkit/GammaUtils.h"
#include "util/PathManager.h"
#include "util/QFileDialogEx.h"
#include "util/QTextFile.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxMessageBox.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxWholeNumber.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QSignalBlocker>
#include <QFile>
#include <QIODevice>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const QString ERROR_TITLE = QStringLiteral("Error");
const QString INFO_TITLE = QStringLiteral("Information");
const QString CLUT_FILTER = QStringLiteral("Clut Data File (*.txt);;");
const QString HSV_FILTER = QStringLiteral("HSV Data File (*.txt);;");
const QString TEXT_SUFFIX = QStringLiteral(".txt");
const QString ONLINE_FILE = QStringLiteral("Clut_data_online.txt");
const QString CALIBRATE_FAILED = QStringLiteral("Failed to apply CLUT calibration parameters: Calibrate failed.");
const QString REOPEN_FAILED = QStringLiteral("Failed to open the target file for writing.");
const QString NOT_HSV = QStringLiteral("The import file is not a hsv file.");
const QString BAD_ROW = QStringLiteral("Contain a bad row!");
const QString HSV_LUT = QStringLiteral("HSV Lut");
const QString LINE_END = QStringLiteral("\r\n");
// Words of the packed 17-point LUT that the conversion to the HSV table reads.
constexpr int PACKED_WORDS = 5508;
// Six fields are the two RGB triples alone, original then target. Up to three exponents may
// follow, and the tenth field is the zone number.
constexpr int ZONE_FIELDS_MIN = 6;
constexpr int ZONE_FIELDS_MAX = 10;

void Critical(const QString &title, const QString &text, QWidget *parent)
{
    TbxMessageBox::Error(title, text, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

void Inform(const QString &text, QWidget *parent)
{
    TbxMessageBox::Information(INFO_TITLE, text, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

// The count in the header line between key and the ":" that follows it; -1, which no grid has,
// when the key or the ":" is missing or the count is no whole number ("24abc").
int HeaderCount(const QString &line, const QString &key)
{
    // In "Hue Tab 24 : " the key starts at 0 and the ":" stands at 11, so the four characters
    // between them trim to "24" and the count is 24. The ":" is looked for after the key only, so
    // one earlier in the line does no harm.
    const int at = line.indexOf(key);
    const int colon = at < 0 ? -1 : line.indexOf(QLatin1Char(':'), at + key.size());
    int count = -1;
    if (colon < 0 ||
        !TbxFiniteNumber::ReadInt(line.mid(at + key.size(), colon - at - key.size()).trimmed(), SHRT_MIN, SHRT_MAX, count))
        return -1;
    return count;
}

bool ReadWhole(const QString &text, int &value)
{
    return TbxFiniteNumber::ReadInt(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

// The caller makes sure that parts holds first + count fields, since nothing is checked here. On
// false the values before the bad field are already written, so the caller must drop the whole
// array.
bool ReadDecimals(const QStringList &parts, int first, int count, double *values)
{
    for (int i = 0; i < count; ++i) {
        if (TbxFiniteNumber::ReadDouble(parts[first + i], values[i]) != TbxFiniteNumber::NUMBER)
            return false;
    }
    return true;
}

QString BadRow(const QString &line)
{
    return BAD_ROW + QLatin1Char('\n') + line.trimmed();
}

} // namespace

// ---- The CLUT ---------------------------------------------------------------------------------

void TbxClutView::ComputeClutTable()
{
    // A version text that contains "27" skips the computation, and m_tables then keeps what it
    // held.
    if (!m_version.contains(QStringLiteral("27")))
        ComputeClutTable17();
}

void TbxClutView::ComputeClutTable17()
{
    m_tables.Compute17(m_hsv->HsvTable(), m_hsv->grid);
}

bool TbxClutView::WriteClutText(const QString &path, QString &error)
{
    // Writes m_tables as it stands and computes nothing. A caller that wants the present HSV table
    // in the text runs ComputeClutTable first, as the export and the HSV import do.
    return m_tables.Write(path, m_version, error);
}

// The table reaches the item by way of a text file: it is written, read back and parsed, so the
// item gets the values as the text holds them. Without a CLUT item there is nothing to apply and
// no file is written.
void TbxClutView::ApplyClutOnline()
{
    if (!m_clutItem)
        return;
    const QString path = PathManager::GetInstance()->GetTmpPath() + ONLINE_FILE;
    QString error;
    if (!WriteClutText(path, error)) {
        // The writer's own error text is preferred; the general message stands in when it gave
        // none.
        Critical(ERROR_TITLE, error.isEmpty() ? CALIBRATE_FAILED : error, this);
        return;
    }
    QTextFile file;
    if (!file.Open(path, QIODevice::ReadOnly)) {
        Critical(ERROR_TITLE, REOPEN_FAILED, this);
        return;
    }
    QString text;
    QString line;
    // Lines are joined before the split, so only commas separate values: "1,2," followed by "3,4,"
    // becomes "1,2,3,4,". A row therefore needs its closing comma, or its last value would run
    // into the first of the next row.
    while (file.ReadLine(line))
        text += TbxClutTable::RemoveWhitespace(line);
    file.Close();
    QStringList parts = text.split(QLatin1Char(','));
    // The comma that ends the text ends the last value; it starts no empty one.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    // The table is read in full before the item changes: a value that is no number leaves it as it was.
    const quint32 count = m_clutItem->GetElementCount();
    std::vector<double> values;
    // The shorter side sets the number of values taken. With 3 values in the text and 5 elements
    // in the item, elements 0 to 2 are set and the last two keep what they hold.
    for (quint32 i = 0; i < count && i < quint32(parts.size()); ++i) {
        double value = 0.0;
        if (TbxFiniteNumber::ReadDouble(parts[int(i)], value) != TbxFiniteNumber::NUMBER) {
            Critical(ERROR_TITLE,
                     QStringLiteral("%1, value %2: \"%3\" is not a number.").arg(path).arg(i + 1).arg(parts[int(i)]),
                     this);
            return;
        }
        values.push_back(value);
    }
    for (size_t i = 0; i < values.size(); ++i)
        m_clutItem->SetValue(values[i], int(i), false);
    // Called once after the last value rather than once per element.
    m_clutItem->OnValueChange(true, nullptr);
    RefreshDeltaTables();
}

QString TbxClutView::DefaultFileName(const QString &word)
{
    const TbxDebugManager *manager = TbxDebugManager::getInstance();
    // The four texts go in through one arg() call, so a "%1" inside a device name or version is
    // not taken for a placeholder. The time down to the second keeps names from successive exports
    // apart.
    return QStringLiteral("%1_V%2_%3_%4.txt")
        .arg(manager->GetDeviceFullName(), manager->GetSDKVersion(), word,
             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
}

void TbxClutView::OnExportClutFile()
{
    QString path = DefaultFileName(QStringLiteral("clutLut"));
    // path goes in as the suggested name and comes back as the chosen file. An empty path ends the
    // export before anything is computed or written.
    QFileDialogEx::CallSave(TEXT_SUFFIX, CLUT_FILTER, path);
    if (path.isEmpty())
        return;
    // Brings m_tables up to date with the HSV table, so that the file does not hold the result of
    // an earlier state.
    ComputeClutTable();
    QString error;
    if (WriteClutText(path, error))
        Inform(QStringLiteral("The clut file have been exported successfully."), this);
    else
        Critical(ERROR_TITLE, error.isEmpty() ? CALIBRATE_FAILED : error, this);
}

// On true the file is open and the caller has to close it. A cancelled dialog gives false without
// a message, while a file that cannot be used gives false after its message, so callers just
// return.
bool TbxClutView::OpenTextFileForImport(const QString &suffix, const QString &filter, QTextFile &file, QString &path)
{
    QFileDialogEx::CallOpen(suffix, filter, path, QFileDialog::ExistingFile);
    if (path.isEmpty())
        return false;
    QString reason;
    // The size limit is checked before the file is opened, and a file that fails the check is not
    // opened at all. When only the opening fails, reason can add nothing to the message.
    if (TbxBoundedRead::Check(path, MAX_IMPORT_BYTES, &reason) != TbxBoundedRead::READ ||
        !file.Open(path, QIODevice::ReadOnly)) {
        Critical(ERROR_TITLE,
                 TbxBoundedRead::NamingFile(QStringLiteral("Cannot load matrix data from the selected file!\n"), path, reason),
                 this);
        return false;
    }
    return true;
}

void TbxClutView::OnImportClutFile()
{
    if (!m_clutItem)
        return;
    QTextFile file;
    QString path;
    if (!OpenTextFileForImport(TEXT_SUFFIX, CLUT_FILTER, file, path))
        return;
    QString text;
    QString piece;
    while (file.ReadString(piece))
        text += TbxClutTable::RemoveWhitespace(piece);
    file.Close();
    // The item itself decides whether the text is a CLUT; on a refusal neither its change handling
    // nor the HSV table is touched from here.
    if (!m_clutItem->FromValueString(text)) {
        Critical(ERROR_TITLE, TbxBoundedRead::NamingFile(QStringLiteral("The import file is not a clut file."), path), this);
        return;
    }
    // An import follows the panel's auto-write setting, unlike ApplyClutOnline, which passes true
    // whatever the setting is.
    m_clutItem->OnValueChange(TbxRWPanelHost::IsAutoWrite(), nullptr);
    // Carries the imported values over into the HSV table, so that the view shows the new CLUT.
    OnValueChanged();
    Inform(QStringLiteral("The clut file have been imported successfully."), this);
}

// The way back from the CLUT to the view: the item's values are packed as words, converted to HSV
// entries and stored in the HSV table.
void TbxClutView::OnValueChanged()
{
    if (!m_clutItem)
        return;
    // A shorter item (another layout) reads as zeros past its end.
    const quint32 count = m_clutItem->GetElementCount();
    // The conversion gets a bare pointer without a length, so the buffer must hold at least
    // PACKED_WORDS words. An item of 100 elements fills words 0 to 99 and leaves 100 to 5507 at
    // zero.
    std::vector<quint32> words(std::max<size_t>(count, PACKED_WORDS), 0);
    for (quint32 i = 0; i < count; ++i)
        words[i] = quint32(TbxWholeNumber::TruncWide(m_clutItem->GetValue(i)));
    TUNEBENCH::ClutNodeTable out;
    // A result other than 0 means no usable table, and the HSV table stays as it was.
    if (TUNEBENCH::ClutLut2Hsv(words.data(), m_hsv->grid, out) != 0)
        return;
    for (int b = 0; b < out.size(); ++b) {
        // Starts at saturation node 1: the entries of node 0, the grey axis, are not overwritten
        // by the conversion.
        for (int k = 1; k < out[b].size(); ++k) {
            for (int i = 0; i < out[b][k].size(); ++i)
                m_hsv->SetHsvEntry(b, k, i, out[b][k][i]);
        }
    }
    // Runs after the last entry is stored, because it works on the table as a whole.
    m_hsv->UpdateOuterPoints();
    RefreshDeltaTables();
}

// ---- HSV files --------------------------------------------------------------------------------

void TbxClutView::OnExportHsvFile()
{
    QString path = DefaultFileName(QStringLiteral("hsv"));
    QFileDialogEx::CallSave(TEXT_SUFFIX, HSV_FILTER, path);
    if (path.isEmpty())
        return;
    QString text;
    {
        // The stream has a block of its own so that its destructor flushes everything into text
        // before the text is turned into UTF-8.
        QTextStream out(&text);
        // The zones must come before the table. On import ReadZoneLines stops at the table's title
        // line and ReadHsvLut goes on from there, so zone lines after the table would not be read
        // as zones.
        WriteZoneLines(out);
        WriteHsvLut(out);
    }
    TbxAtomicWriter writer(path);
    if (!writer.Open() || !writer.Commit(text.toUtf8())) {
        Critical(ERROR_TITLE, REOPEN_FAILED, this);
        return;
    }
    Inform(QStringLiteral("The datas have been exported successfully."), this);
}

void TbxClutView::WriteZoneLines(QTextStream &out) const
{
    for (int i = 0; i < int(m_zoneNames.size()) && i < TbxClutZone::ZONES; ++i) {
        const TbxClutZone zone = m_hsv->zones[size_t(i)];
        // Zones without a sample get no line, so the position of a line does not tell its zone.
        // That is why the zone index is written as the last field.
        if (!zone.sampled)
            continue;
        QStringList fields;
        for (double v : zone.origRgb)
            fields << QString::number(Decode(v), 'g', 6);
        for (double v : zone.targetRgb)
            fields << QString::number(Decode(v), 'g', 6);
        // With the six colour numbers these make ten fields, the full form in which ReadZoneLine
        // takes the zone number from the line itself.
        fields << QString::number(zone.hueExp) << QString::number(zone.satExp) << QString::number(zone.briExp)
               << QString::number(i);
        out << fields.join(QLatin1Char(',')) << LINE_END;
    }
}

void TbxClutView::WriteHsvLut(QTextStream &out) const
{
    const TbxHsvTable table = m_hsv->GetHsvTable();
    const TUNEBENCH::HSVCalibGrid &grid = m_hsv->grid;
    // The last hue node is node 0 once round, so the header leaves it out. With 25 hue nodes it
    // says 24 and lists 24 hues, but the entries below still run from 0 to 24. ReadHsvLut expects
    // the same count.
    const int n = grid.hueCount - 1;
    const int s = grid.satCount;
    const int b = grid.briCount;
    out << "HSV Lut:" << LINE_END;
    QString line = QStringLiteral("Hue Tab %1 : ").arg(n);
    for (int i = 0; i < n; ++i)
        line += QString::asprintf("%3.1f,", grid.hueNodes[i]);
    out << line << LINE_END;
    line = QStringLiteral("Sat Tab %1 : ").arg(s);
    for (int k = 0; k < s; ++k)
        line += QString::asprintf("%1.3f, ", grid.satNodes[k]);
    out << line << LINE_END;
    line = QStringLiteral("Bri Tab %1 : ").arg(b);
    for (int p = 0; p < b; ++p)
        line += QString::asprintf("%1.3f, ", grid.briNodes[p]);
    out << line << LINE_END;
    // The table is indexed plane, saturation, hue, but a row names hue, saturation, plane. Both
    // the grid's counts and the table's real sizes bound the loops, so a table smaller than the
    // grid gives fewer rows.
    for (int p = 0; p < b && p < int(table.size()); ++p) {
        for (int i = 0; i <= n; ++i) {
            for (int k = 0; k < s && k < int(table[size_t(p)].size()); ++k) {
                if (i >= int(table[size_t(p)][size_t(k)].size()))
                    continue;
                const TUNEBENCH::zxHSV_COORDINATE &e = table[size_t(p)][size_t(k)][size_t(i)];
                // Hue keeps one decimal and the other two keep three, so a table read back is
                // rounded to that. Hue node 3, saturation node 2, plane 1 with 45, 0.25 and 0
                // gives "{ 3,  2,  1, 45.0, 0.250, 0.000};".
                out << QString::asprintf("{%2d, %2d, %2d, %3.1f, %1.3f, %1.3f};", i, k, p, e.h, e.s, e.v) << LINE_END;
            }
        }
    }
}

void TbxClutView::OnImportHsvFile()
{
    QTextFile file;
    QString path;
    if (!OpenTextFileForImport(TEXT_SUFFIX, HSV_FILTER, file, path))
        return;
    // A working copy: the rows change it, and the view's zones are replaced only once one of the
    // two readers accepts the file.
    ZoneLines zones{m_hsv->zones, {}};
    if (ReadZoneLines(file, zones)) {
        TakeZones(zones);
        // A file of zones alone has no table, so the table is worked out from the zones.
        m_hsv->ApplyZones();
    } else if (ReadHsvLut(file)) {
        // Here the table came from the file. The zones before it are taken over for their
        // settings, but they are not applied, which would replace the entries just read.
        TakeZones(zones);
        m_hsv->UpdatePointsAndRepaint();
    } else {
        file.Close();
        Critical(ERROR_TITLE, TbxBoundedRead::NamingFile(NOT_HSV, path), this);
        return;
    }
    file.Close();
    ComputeClutTable();
    // Needs the CLUT computed on the line before, since it writes m_tables and not the HSV table.
    ApplyClutOnline();
    Inform(QStringLiteral("The hsv file have been imported successfully."), this);
}

bool TbxClutView::ReadZoneLines(QTextFile &file, ZoneLines &read)
{
    // A file of bad rows only holds no zone: it is no zone file.
    bool anyZone = false;
    int unnumbered = 0;
    QString line;
    while (file.ReadLine(line)) {
        // Ends with false even when zones were read: they stay in read for the caller, and the
        // file is now just past the title, where ReadHsvLut expects to start.
        if (line.contains(HSV_LUT))
            return false;
        if (ReadZoneLine(line, unnumbered, read))
            anyZone = true;
        else
            Critical(QStringLiteral("ERROR"), BadRow(line), this);
    }
    return anyZone;
}

bool TbxClutView::ReadZoneLine(const QString &line, int &unnumbered, ZoneLines &read) const
{
    // Empty fields are dropped, so a comma at the end of a row does not count as a field.
    const QStringList parts = TbxClutTable::RemoveWhitespace(line).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int p = parts.size();
    if (p < ZONE_FIELDS_MIN || p > ZONE_FIELDS_MAX)
        return false;
    // A zone that does not exist, or a field that is no number, is a bad row, like a short one.
    int zone = unnumbered;
    // Only a row of ten fields names its zone. Shorter rows are given zones 0, 1, 2 and so on in
    // the order they appear.
    if (p == ZONE_FIELDS_MAX && !ReadWhole(parts[9], zone))
        return false;
    if (zone < 0 || zone >= TbxClutZone::ZONES)
        return false;
    TbxClutZone &z = read.zones[size_t(zone)];
    // Starts from the zone's present exponents, so a row that leaves some out keeps those. Eight
    // fields replace the hue and saturation exponents and leave the brightness one.
    int exponents[3] = {z.hueExp, z.satExp, z.briExp};
    for (int i = 0; i + 6 < p && i < 3; ++i) {
        if (!ReadWhole(parts[6 + i], exponents[i]))
            return false;
    }
    double colours[6] = {};
    if (!ReadDecimals(parts, 0, 6, colours))
        return false;
    // Counted only once the whole row has proved good, so a bad row does not use up a zone number.
    // The zone itself is also changed only from here on, never by half a row.
    if (p < ZONE_FIELDS_MAX)
        ++unnumbered;
    z.hueExp = exponents[0];
    z.satExp = exponents[1];
    z.briExp = exponents[2];
    for (int c = 0; c < 6; ++c) {
        // The file's numbers pass through the gamma table and are scaled to whole steps within
        // 0..255: a result of 0.5 gives 127.5, stored as 128. Fields 0 to 2 are the original
        // colour and 3 to 5 the target.
        const double d = TUNEBENCH::GammaProcess(colours[c], m_gamma.data()) * 255;
        const double v = d >= 255 ? 255 : d <= 0 ? 0 : std::round(d);
        (c < 3 ? z.origRgb : z.targetRgb)[size_t(c % 3)] = v;
    }
    z.sampled = true;
    read.order.push_back(zone);
    return true;
}

void TbxClutView::TakeZones(const ZoneLines &read)
{
    m_hsv->zones = read.zones;
    // Each zone read is selected in turn, as its line would select it.
    for (int zone : read.order) {
        {
            // The blocked signal keeps the combo box from reporting the change, so the selection
            // is handled by the direct call below, once per zone and even when the index was
            // already set. The last zone read stays selected.
            const QSignalBlocker block(m_cbZone);
            m_cbZone->setCurrentIndex(zone);
        }
        OnZoneSelect(zone);
    }
}

bool TbxClutView::ReadHsvLut(QTextFile &file)
{
    const QString keys[3] = {QStringLiteral("Hue Tab"), QStringLiteral("Sat Tab"), QStringLiteral("Bri Tab")};
    const TUNEBENCH::HSVCalibGrid &grid = m_hsv->grid;
    // The table of the file must have the view's grid: its entries are indexed by it.
    const int expected[3] = {grid.hueCount - 1, grid.satCount, grid.briCount};
    QString line;
    // The three header lines must follow each other in this order. Only their counts are compared;
    // the node values after the ":" are not read.
    for (int i = 0; i < 3; ++i) {
        if (!file.ReadLine(line) || HeaderCount(line, keys[i]) != expected[i])
            return false;
    }
    bool anyEntry = false;
    while (file.ReadLine(line)) {
        const int open = line.indexOf(QLatin1Char('{'));
        const int close = line.indexOf(QLatin1Char('}'));
        // A line without a braced part, such as a blank one, is passed over without a message, and
        // so is one with fewer than six fields. Only a field that is no number is reported.
        if (open < 0 || close <= open)
            continue;
        const QStringList parts = line.mid(open + 1, close - open - 1).trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (parts.size() < 6)
            continue;
        int plane = 0, saturation = 0, hue = 0;
        double hsv[3] = {};
        if (!ReadWhole(parts[2], plane) || !ReadWhole(parts[1], saturation) || !ReadWhole(parts[0], hue)
            || !ReadDecimals(parts, 3, 3, hsv)) {
            Critical(QStringLiteral("ERROR"), BadRow(line), this);
            continue;
        }
        // The row order hue, saturation, plane is turned round here: a row starting with 3, 2, 1
        // sets plane 1, saturation node 2, hue node 3. Entries set before a bad row stay set.
        if (m_hsv->SetHsvEntry(plane, saturation, hue, TUNEBENCH::zxHSV_COORDINATE{hsv[0], hsv[1], hsv[2]}))
            anyEntry = true;
    }
    // A table of bad rows only sets no entry: it is no HSV table.
    return anyEntry;
}
