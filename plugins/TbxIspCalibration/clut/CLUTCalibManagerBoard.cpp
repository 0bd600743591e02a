// The colour LUT manager's LUT transfers: the ISP gamma curve, the cube conversion, the
// copies of calculated tables, the LUT texts and the write into the board's CLUT registers.

#include "clut/CLUTCalibManager.h"

#include "boardmap/TbxCalibBoardApply.h"
#include "clut/ClutChipLayout.h"
#include "clut/ClutCubeConverter.h"
#include "clut/ClutRegisterNames.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "toolkit/GammaUtils.h"
#include "util/PathManager.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxMemoryStream.h"
#include "util/TbxFiniteNumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Page, group and item names must match the board's register map exactly, since QueryGroup and
// QueryItem look the gamma table up by these strings.
const QString kGammaPage = QStringLiteral("Gamma");
const QString kGammaGroup = QStringLiteral("isp_gamma_attr");
const QString kGammaItem = QStringLiteral("table");
const QString kGammaGroupMissing = QStringLiteral("Can not find isp_gamma_attr.");
const QString kGammaItemMissing = QStringLiteral("Can not find the table of isp_gamma_attr.");
const QString kGammaZero = QStringLiteral("The gamma table of the board ends at 0.");
const QString kCubeTooShort = QStringLiteral("The cube holds fewer than %1 samples.");
const QString kUnknownError = QStringLiteral("Unknown error.");
const QString kOpenForWriting = QStringLiteral("Failed to open target file for writing.");
const QString kApplyTextFailed = QStringLiteral("Failed to apply CLUT calibration parameters: Calibrate failed.");
const QString kApplyReadFailed = QStringLiteral("Failed to open the target file for writing.");
const QString kBoardText = QStringLiteral("Clut_data.txt");
// Index of the table's last entry, the value that ReadIspGamma divides the whole curve by.
constexpr int kGammaLast = ClutGammaTable::Size - 1;

// Fills the three colour tables of either record type node by node and leaves its gains alone.
// Source tables larger than N are accepted and their extra nodes ignored. One that is too small
// throws midway, with the earlier nodes already overwritten, so a caller that catches the
// exception must not count on the old contents.
template <int N, typename Record>
void CopyTables(Record &record, const CLUTCalibManager::LutTable &a, const CLUTCalibManager::LutTable &b,
                const CLUTCalibManager::LutTable &c)
{
    for (size_t x = 0; x < size_t(N); ++x)
        for (size_t y = 0; y < size_t(N); ++y)
            for (size_t z = 0; z < size_t(N); ++z) {
                // The at() calls give the bounds check that the fixed arrays of the record lack.
                // Note the order: red comes from a, blue from c and green from b.
                record.red_lut[x][y][z] = a.at(x).at(y).at(z);
                record.blue_lut[x][y][z] = c.at(x).at(y).at(z);
                record.green_lut[x][y][z] = b.at(x).at(y).at(z);
            }
}

// The writer's result for the chip's layout, -1 when it fails.
int PrintLut(CLUTCalibManager &manager, FILE *file, bool sensorText)
{
    // Both 17-node layouts print the same record and differ only in the writer called. A layout
    // not listed here is printed as 17v1.
    switch (ClutChipLayout::Current()) {
    case ClutChipLayout::Lut27v1:
        return sensorText ? clut_lut_print_27v1_cmos_ex(&manager.GetLut27(), file)
                          : clut_lut_print_27v1(&manager.GetLut27(), file);
    case ClutChipLayout::Lut17v2:
        return sensorText ? clut_lut_print_17v2_cmos_ex(&manager.GetLut17(), file)
                          : clut_lut_print_17v2(&manager.GetLut17(), file);
    case ClutChipLayout::Lut17v1:
    default:
        return sensorText ? clut_lut_print_17v1_cmos_ex(&manager.GetLut17(), file)
                          : clut_lut_print_17v1(&manager.GetLut17(), file);
    }
}

} // namespace

// Delivers the curve scaled to end at 1.0 and lets ClutCalGamma derive the inverse from it.
// Without a board the built-in table is used. On every false return neither array has been
// written.
bool CLUTCalibManager::ReadIspGamma(double *curve, double *inverse)
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        // This changes the manager's own table too: with gamma choice 0 or 1 the preset replaces
        // what m_ispGammaTable held, while any other choice uses the table as it stands.
        LoadIspGammaPreset();
        std::copy(m_ispGammaTable.values, m_ispGammaTable.values + ClutGammaTable::Size, curve);
        TUNEBENCH::ClutCalGamma(curve, inverse);
        return true;
    }
    TbxRegGroup *group = TbxDebugManager::getInstance()->QueryGroup(kGammaPage, kGammaGroup);
    if (!group) {
        m_lastError = kGammaGroupMissing;
        return false;
    }
    // The group is read from the board before its item is looked at, so that the values below are
    // the board's and not those left from an earlier read.
    if (!TbxCalibBoardApply::ReadGroup(*group, m_lastError, m_boardWaitMs))
        return false;
    const TbxRegItem *table = group->QueryItem(kGammaItem);
    if (!table || table->GetElementCount() < quint32(ClutGammaTable::Size)) {
        m_lastError = kGammaItemMissing;
        return false;
    }
    // The last entry serves as full scale. With a last entry of 4000, an entry of 1000 becomes
    // 0.25 and the last one 1.0. A zero there would make each division meaningless, so it is
    // refused first.
    const double last = table->GetValue(kGammaLast);
    if (last == 0.0) {
        m_lastError = kGammaZero;
        return false;
    }
    for (int n = 0; n < ClutGammaTable::Size; ++n)
        curve[n] = table->GetValue(quint32(n)) / last;
    TUNEBENCH::ClutCalGamma(curve, inverse);
    return true;
}

// Only the 17-node record is written. The length is checked in values, while the message gives the
// limit in samples. gamma and inverse are the arrays that ReadIspGamma fills.
bool CLUTCalibManager::ConvertCubeToClut(const qint16 *cube, int count, const double *gamma, const double *inverse)
{
    if (!cube || count < ClutCubeConverter::CubeValues) {
        m_lastError = kCubeTooShort.arg(ClutCubeConverter::CubeSamples);
        return false;
    }
    ClutCubeConverter::Convert(cube, gamma, inverse, *m_lut17);
    return true;
}

void CLUTCalibManager::CopyLutTables27(clut_calibrate_27v1 &record, const LutTable &a, const LutTable &b,
                                       const LutTable &c)
{
    CopyTables<CLUT_NODES_27>(record, a, b, c);
}

void CLUTCalibManager::CopyLutTables17(clut_calibrate_17v1 &record, const LutTable &a, const LutTable &b,
                                       const LutTable &c)
{
    CopyTables<CLUT_NODES_17>(record, a, b, c);
}

// Common path of both exports. A relative path is resolved against the current directory, and an
// empty one is refused before a writer is created.
bool CLUTCalibManager::ExportWith(const QString &path, bool sensorText)
{
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute.isEmpty()) {
        m_lastError = kUnknownError;
        return false;
    }
    // The text is printed into memory and replaces the file as a whole: a full disk leaves
    // the earlier export as it was.
    TbxAtomicWriter writer(absolute);
    if (!writer.Open()) {
        m_lastError = kOpenForWriting;
        return false;
    }
    QByteArray text;
    const bool printed = TbxMemoryStream::Capture(
        [&](FILE *stream) {
            const int result = PrintLut(*this, stream, sensorText);
            // The two writer families report success differently: sensor text is good with any
            // result but -1, table text only with 0.
            return sensorText ? result != -1 : result == 0;
        },
        text);
    // Commit runs only after a good print, so a half-printed text never replaces the file.
    return printed && writer.Commit(text);
}

bool CLUTCalibManager::ExportClutText(const QString &path)
{
    return ExportWith(path, false);
}

bool CLUTCalibManager::ExportClutSensorText(const QString &path)
{
    return ExportWith(path, true);
}

// Lines are joined without a separator, so the comma that ends a line is what keeps its last word
// apart from the next line's first. The lines "1, 2," and "3, 4," give "1,2,3,4,". The test for an
// empty line comes before the blanks are removed, so a line holding only blanks adds nothing but
// does not end the reading.
void CLUTCalibManager::ReadCompactText(QTextStream &stream, QString &text)
{
    QString line;
    while (stream.readLineInto(&line) && !line.isEmpty()) {
        line.remove(QLatin1Char('\r'));
        line.remove(QLatin1Char('\n'));
        line.remove(QLatin1Char('\t'));
        line.remove(QLatin1Char(' '));
        text += line;
    }
}

bool CLUTCalibManager::ReadLutWords(const QString &text, const QString &path, quint32 count, std::vector<quint32> &words)
{
    // The text "7,8,9," splits into "7", "8", "9" and an empty part, which has to go or it would
    // be read as a fourth word and fail.
    QStringList parts = text.split(QLatin1Char(','));
    // Every word of the text is followed by a comma.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    // Words are gathered in a local vector and moved out at the end, which keeps the caller's
    // vector unchanged on failure. Parts from index count onwards are neither checked nor
    // returned.
    std::vector<quint32> read;
    for (int i = 0; i < parts.size() && quint32(i) < count; ++i) {
        quint32 word = 0;
        if (!TbxFiniteNumber::ReadUIntIn(parts[i], 0, std::numeric_limits<quint32>::max(),
                                         TbxFiniteNumber::Field(QStringLiteral("LUT word %1").arg(i), path), word,
                                         m_lastError))
            return false;
        read.push_back(word);
    }
    words = std::move(read);
    return true;
}

// Sets the enable item to 1 and the three gains from the record that belongs to the chip's layout,
// then queues the group.
bool CLUTCalibManager::WriteClutAttr(TbxRegGroup &group, const std::vector<TbxRegItem *> &items)
{
    const bool nodes27 = ClutChipLayout::Has27Nodes(ClutChipLayout::Current());
    const qint16 red = nodes27 ? m_lut27->red_gain : m_lut17->red_gain;
    const qint16 green = nodes27 ? m_lut27->green_gain : m_lut17->green_gain;
    const qint16 blue = nodes27 ? m_lut27->blue_gain : m_lut17->blue_gain;
    const double values[] = {1.0, double(red), double(green), double(blue)};
    // The same k indexes items and values, so the order in values must follow the numbering in
    // ClutRegisterNames. An item that is null is skipped.
    for (int k = ClutRegisterNames::Enable; k <= ClutRegisterNames::GainB; ++k) {
        if (TbxRegItem *item = items[size_t(k)])
            item->SetValue(values[k], 0, false);
    }
    return TbxCalibBoardApply::WriteGroup(group, nullptr, m_lastError);
}

bool CLUTCalibManager::ApplyToBoard(CommRequest *request)
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        m_lastError = TbxCalibBoardApply::NotReadyText;
        return false;
    }
    // The registers are resolved before anything is exported, so a platform without them fails
    // early and leaves the temporary file alone.
    const RegisterResolution resolution = ClutRegisterNames::Resolve(m_devicePlatform);
    if (!resolution.Found()) {
        m_lastError = resolution.error;
        return false;
    }
    // The LUT goes through the same table text as an export, so the words set on the register item
    // are those the chip's writer packed.
    const QString path = QDir(PathManager::GetInstance()->GetTmpPath()).filePath(kBoardText);
    QDir().mkpath(PathManager::GetInstance()->GetTmpPath());
    if (!ExportClutText(path)) {
        m_lastError = kApplyTextFailed;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_lastError = kApplyReadFailed;
        return false;
    }
    QTextStream stream(&file);
    QString text;
    ReadCompactText(stream, text);
    // Every word is read before any is set: a text that is not the one written sends nothing.
    TbxRegItem *lut = resolution.items[ClutRegisterNames::Lut];
    std::vector<quint32> words;
    // The item's element count limits the words, so the loop below cannot set an index beyond the
    // item's end.
    if (!ReadLutWords(text, path, lut->GetElementCount(), words))
        return false;
    for (size_t i = 0; i < words.size(); ++i)
        lut->SetValue(double(words[i]), int(i), false);
    TbxRegGroup &attr = *resolution.groups[ClutRegisterNames::AttrStruct];
    TbxRegGroup &lutGroup = *resolution.groups[ClutRegisterNames::LutStruct];
    // The attribute group goes first, and if it fails the LUT write is not queued. Only the LUT
    // write carries request, as it is the last of the two.
    return WriteClutAttr(attr, resolution.items) && TbxCalibBoardApply::WriteGroup(lutGroup, request, m_lastError);
}
