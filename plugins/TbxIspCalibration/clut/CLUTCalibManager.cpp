/*
 * Holds the state of the colour LUT calibration: images, regions, gamma tables, matrices, RGB rows
 * and the two LUT records. Start methods queue a task that writes the needed images to temporary
 * files, runs the algorithm driver on them, copies its failure text and then emits
 * ClutCalibFinished. The driver reads settings and regions back from this object and appends its
 * rows here, so the state is shared between the tasks and the callers. The settings registered at
 * construction are saved and loaded by the base class, while the RAW id, the matrix and the ROIs
 * are handled here.
 */
#include "clut/CLUTCalibManager.h"

#include "clut/CLUTCalibAlgorithm.h"
#include "clut/ClutChipLayout.h"
#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "model/TbxDebugManager.h"
#include "util/PathManager.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"

#include <tinyxml2.h>

#include <QDir>
#include <QLocale>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <vector>

namespace {

const char kCurRawId[] = "CurRawID";
const char kCcmMatrix[] = "CCMMatrix";
const char kRoi24Source[] = "Color24ROIView1";
const char kRoi24Target[] = "Color24ROIView2";
const char kRoi140Source[] = "Color140ROIView1";
const char kRoi140Target[] = "Color140ROIView2";

const QString kSourceOpenFailed =
    QStringLiteral("Failed to open the input file '%1'. Maybe this file is invalid, or used by another application.");
const QString kTargetOpenFailed =
    QStringLiteral("Failed to open the input file '%1'. Maybe this file is invalid,or used by another application.");
const QString kPathInvalid = QStringLiteral("File path invalid.%1");
const QString kImportFailed = QStringLiteral("Failed to import file '%1'.\r\n"
                                             "Failed to open the input file. Maybe this file is invalid,or used by "
                                             "another application.");
const QString kUnknownException = QStringLiteral("unknown exception");
const QString kSaveJpgFailed = QStringLiteral("Failed to save jpg file");
const QString kSaveSrcFailed = QStringLiteral("Failed to save src file");
const QString kSaveTarFailed = QStringLiteral("Failed to save tar file");
const QString kNoSourceRaw = QStringLiteral("Please select a raw file to do calibration.");

// Each row gives one of R, G, B from Y, U and V with the BT.601 full-range factors: Y 0.5 with V
// 0.1 and U 0 gives R 0.5 + 1.402 * 0.1 = 0.6402. The last two columns start at zero.
const double kDefaultCsc[3][5] = {
    {1, 0, 1.402, 0, 0},
    {1, -0.34414, -0.71414, 0, 0},
    {1, 1.772, 0, 0, 0},
};

// Only the last three characters count, in any case: "a.BMP" gives bmp, whereas "a.png" gives jpg,
// so a PNG is written as JPEG when it is saved for a calculation.
QString SuffixOf(const QString &path)
{
    return path.right(3).compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0 ? QStringLiteral("bmp")
                                                                                  : QStringLiteral("jpg");
}

QString TempPath(const QString &fileName)
{
    // The result of mkpath is not tested; a folder that cannot be created shows up when the file
    // is written.
    const QString folder = PathManager::GetInstance()->GetTmpPath();
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

// Null values, a negative count or one above the table size leave the table as it was. A shorter
// curve overwrites only the first entries and sets the count, so entries past the count keep their
// old values.
void CopyGamma(ClutGammaTable &table, const double *values, int count)
{
    if (!values || count < 0 || count > ClutGammaTable::Size)
        return;
    std::copy(values, values + count, table.values);
    table.count = quint32(count);
}

} // namespace

CLUTCalibManager::CLUTCalibManager()
    : QObject(nullptr)
    , m_lut27(std::make_unique<clut_calibrate_27v1>())
    , m_lut17(std::make_unique<clut_calibrate_17v1>())
{
    m_name = TbxCalibModuleOrders::CLUT;
    // The records are plain structures that are cleared as bytes, so a LUT read before the first
    // calibration is all zeros.
    std::memset(m_lut27.get(), 0, sizeof(clut_calibrate_27v1));
    std::memset(m_lut17.get(), 0, sizeof(clut_calibrate_17v1));
    ResetCalibration();
    RegisterSettings();
}

CLUTCalibManager::~CLUTCalibManager()
{
    // Task bodies hold a pointer to this object and write its members, so they get time to end
    // before the members are destroyed.
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
}

// Binds each name to a member, which the base class then uses for saving and loading. The names
// are part of the project format: renaming one makes values in existing projects unreachable.
void CLUTCalibManager::RegisterSettings()
{
    AddItem(QStringLiteral("ColorSpace"), m_colorSpace);
    AddItem(QStringLiteral("ISPGamma"), m_ispGamma);
    AddItem(QStringLiteral("TargetGamma"), m_targetGamma);
    AddItem(QStringLiteral("Mode"), m_mode);
    AddItem(QStringLiteral("Smoothness"), m_smoothness);
    AddItem(QStringLiteral("SrcImagePath"), m_sourcePath);
    AddItem(QStringLiteral("TargetImagePath"), m_targetPath);
    AddItem(QStringLiteral("ISPGammaCustomPath"), m_ispGammaPath);
    AddItem(QStringLiteral("TargetGammaCustomPath"), m_targetGammaPath);
    AddItem(QStringLiteral("ColorMapFilePath"), m_colorMapPath);
}

// Also called from the constructor, before the settings are registered. The loaded images, their
// paths and both LUT records are not touched.
void CLUTCalibManager::ResetCalibration()
{
    m_hue = 0;
    m_smoothness = DefaultSmoothness;
    m_mode = 1;
    m_colorSpace = m_ispGamma = m_targetGamma = 0;
    m_saturation = m_lightness = 1.0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m_ccm[r][c] = r == c ? CcmOne : 0;
        std::copy(kDefaultCsc[r], kDefaultCsc[r] + 5, m_csc[r]);
    }
    // Cleared together with the unit list, since it points at a unit which that list owns.
    m_currentUnit = nullptr;
    m_roi24 = CALIB_ROI_S();
    m_roi140 = CALIB_ROI_S();
    m_calibData.Clear();
    m_ispGammaTable = ClutGammaTable();
    m_targetGammaTable = ClutGammaTable();
    m_sourceRegions.clear();
    m_targetRegions.clear();
    m_units.clear();
    m_colorPairs.clear();
}

void CLUTCalibManager::Reset()
{
    ResetCalibration();
}

// Shared by source and target, which differ only in the members passed in and the failure text.
// The name and the path setting are taken over only when everything has succeeded.
bool CLUTCalibManager::LoadImage(const QString &path, QImage &image, QString &suffix, QString &fileName,
                                 QString &pathSetting, const QString &failure)
{
    suffix = SuffixOf(path);
    QString reason;
    // The path goes through the local 8-bit encoding and back, so a file name with characters
    // which that encoding cannot hold is looked up in its altered form.
    if (!TbxBoundedRead::LoadImage(QFile::decodeName(QFile::encodeName(path)), image, &reason)) {
        image = QImage();
        m_lastError = TbxBoundedRead::Explain(failure.arg(path), path, reason);
        return false;
    }
    // Only a forward slash counts as separator: "a/b.png" gives the file name "b.png", and a bare
    // "b.png" is refused.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        m_lastError = kPathInvalid.arg(path);
        return false;
    }
    fileName = path.mid(slash + 1);
    pathSetting = path;
    return true;
}

bool CLUTCalibManager::LoadSourceImage(const QString &path)
{
    return LoadImage(path, m_sourceImage, m_sourceSuffix, m_sourceFileName, m_sourcePath, kSourceOpenFailed);
}

bool CLUTCalibManager::LoadTargetImage(const QString &path)
{
    return LoadImage(path, m_targetImage, m_targetSuffix, m_targetFileName, m_targetPath, kTargetOpenFailed);
}

CLUTRgbItem *CLUTCalibManager::GetColorPair(int index) const
{
    return index >= 0 && index < ColorPairCount() ? m_colorPairs[size_t(index)].get() : nullptr;
}

// Takes ownership; null is ignored. MaxRgbRows is not enforced here but by the driver after each
// append.
void CLUTCalibManager::AppendColorPair(std::unique_ptr<CLUTRgbItem> row)
{
    if (row)
        m_colorPairs.push_back(std::move(row));
}

// Later rows move down by one, so removing several by index has to go from the highest to the
// lowest. The row is destroyed, and pointers to it from GetColorPair or SelectRgb become invalid.
void CLUTCalibManager::RemoveColorPair(int index)
{
    if (index >= 0 && index < ColorPairCount())
        m_colorPairs.erase(m_colorPairs.begin() + index);
}

void CLUTCalibManager::ClearColorPairs()
{
    m_colorPairs.clear();
}

void CLUTCalibManager::SetIspGammaTable(const double *values, int count)
{
    CopyGamma(m_ispGammaTable, values, count);
}

void CLUTCalibManager::SetTargetGammaTable(const double *values, int count)
{
    CopyGamma(m_targetGammaTable, values, count);
}

bool CLUTCalibManager::CopyIspGammaToTarget()
{
    m_targetGammaTable = m_ispGammaTable;
    return true;
}

// If there is no preset for the selected index, the current table stays.
void CLUTCalibManager::LoadIspGammaPreset()
{
    if (const ClutGammaTable *preset = ClutGammaPresets::Preset(m_ispGamma))
        m_ispGammaTable = *preset;
}

void CLUTCalibManager::LoadTargetGammaPreset()
{
    if (const ClutGammaTable *preset = ClutGammaPresets::Preset(m_targetGamma))
        m_targetGammaTable = *preset;
}

bool CLUTCalibManager::LoadGammaPresets()
{
    LoadTargetGammaPreset();
    LoadIspGammaPreset();
    return true;
}

// Run on the current values before a project is read. Without 27 nodes the mode is fixed at 1,
// whatever it was.
void CLUTCalibManager::ClampSettings()
{
    m_colorSpace = std::clamp(m_colorSpace, 0, 1);
    m_ispGamma = std::clamp(m_ispGamma, 0, 2);
    m_targetGamma = std::clamp(m_targetGamma, 0, 2);
    if (ClutChipLayout::Has27Nodes(ClutChipLayout::Current()))
        m_mode = std::clamp(m_mode, 0, 1);
    else
        m_mode = 1;
    m_smoothness = std::clamp(m_smoothness, 1.0, 100.0);
}

// What a project holds is kept in the ranges the page and the calculations use, each value it
// changes logged; the mode keeps the page's two entries (1 linear, 2 HDR).
void CLUTCalibManager::ClampLoadedSettings(const tinyxml2::XMLElement *element)
{
    m_colorSpace = LimitedSetting(element, "ColorSpace", m_colorSpace, 0, 1);
    m_ispGamma = LimitedSetting(element, "ISPGamma", m_ispGamma, 0, 2);
    m_targetGamma = LimitedSetting(element, "TargetGamma", m_targetGamma, 0, 2);
    m_mode = LimitedSetting(element, "Mode", m_mode, 1, 2);
    m_smoothness = LimitedSetting(element, "Smoothness", m_smoothness, 1.0, 100.0);
}

// Removes nothing itself: it passes the RAW to the receivers of SignalClutRemoveUnit, and null is
// ignored.
void CLUTCalibManager::RemoveRaw(TbxCalibRaw *raw)
{
    if (raw)
        emit SignalClutRemoveUnit(*raw);
}

// The unit joins the list only after it has loaded, so a failure leaves the list as it was. The
// returned pointer is owned by the list and stays valid when the list grows, because only the
// unique_ptr moves. The current unit is not changed.
ClutImageUnit *CLUTCalibManager::ImportUnit(const QString &path)
{
    auto unit = std::make_unique<ClutImageUnit>();
    if (!unit->Load(path)) {
        m_lastError = kImportFailed.arg(path);
        return nullptr;
    }
    m_units.push_back(std::move(unit));
    return m_units.back().get();
}

void CLUTCalibManager::RemoveUnit(int index)
{
    if (index < 0 || index >= int(m_units.size()))
        return;
    // Has to come before the erase, which destroys the unit and would leave the current pointer
    // dangling.
    if (m_currentUnit == m_units[size_t(index)].get())
        m_currentUnit = nullptr;
    m_units.erase(m_units.begin() + index);
}

ClutImageUnit *CLUTCalibManager::GetUnit(int index) const
{
    return index >= 0 && index < int(m_units.size()) ? m_units[size_t(index)].get() : nullptr;
}

// Wraps a run so that the finished signal is emitted once for each body, whether it returns or
// throws. Exceptions are caught here because one that left the task would not be reported to the
// page, and its text goes to m_lastError. The signal carries only success or failure, so the error
// is stored before it is emitted.
void CLUTCalibManager::StartTask(std::function<bool()> body)
{
    m_tasks.Start([this, body = std::move(body)]() {
        bool ok = false;
        try {
            ok = body();
        } catch (const std::exception &e) {
            m_lastError = QString::fromLocal8Bit(e.what());
        } catch (...) {
            m_lastError = kUnknownException;
        }
        emit ClutCalibFinished(ok);
    });
}

void CLUTCalibManager::StartLutCalibration()
{
    StartTask([this]() { return RunLutCalibration(); });
}

void CLUTCalibManager::StartHslCalibration()
{
    StartTask([this]() { return RunHslCalibration(); });
}

void CLUTCalibManager::StartPairCalibration()
{
    StartTask([this]() { return RunPairCalibration(); });
}

void CLUTCalibManager::StartCheckerCalibration(bool chart24)
{
    StartTask([this, chart24]() { return RunCheckerCalibration(chart24); });
}

// Has to follow the driver call directly, since the flag describes only the latest run. On success
// m_lastError keeps its earlier text.
bool CLUTCalibManager::TakeDriverResult()
{
    const CLUTCalibAlgorithm *driver = CLUTCalibAlgorithm::GetInstance();
    if (!driver->HasError())
        return true;
    m_lastError = driver->GetErrorText();
    return false;
}

bool CLUTCalibManager::RunLutCalibration()
{
    CLUTCalibAlgorithm *driver = CLUTCalibAlgorithm::GetInstance();
    // The current chip layout decides which record is filled; the other one keeps its last result.
    if (ClutChipLayout::Has27Nodes(ClutChipLayout::Current()))
        driver->CalibrateLut27(*m_lut27);
    else
        driver->CalibrateLut17(*m_lut17);
    return TakeDriverResult();
}

bool CLUTCalibManager::RunHslCalibration()
{
    QString source;
    if (!SaveImage(m_sourceImage, QStringLiteral("tempSrc"), m_sourceSuffix, kSaveJpgFailed, source))
        return false;
    CLUTCalibAlgorithm::GetInstance()->CalibrateHsl(source);
    return TakeDriverResult();
}

// Both images are written before the driver starts, and the second is not attempted if the first
// fails. The file names are fixed, and "tempSrc" is shared with the HSL run, so two runs at once
// would overwrite each other's input.
bool CLUTCalibManager::RunPairCalibration()
{
    QString source, target;
    if (!SaveImage(m_sourceImage, QStringLiteral("tempSrc"), m_sourceSuffix, kSaveSrcFailed, source)
        || !SaveImage(m_targetImage, QStringLiteral("tempTar"), m_targetSuffix, kSaveTarFailed, target))
        return false;
    CLUTCalibAlgorithm::GetInstance()->CalibratePair(source, target);
    return TakeDriverResult();
}

bool CLUTCalibManager::RunCheckerCalibration(bool chart24)
{
    // WriteTempRaw dereferences the RAW without a test of its own, so this check has to come
    // first.
    if (!m_calibData.GetRaw()) {
        m_lastError = kNoSourceRaw;
        return false;
    }
    QString raw, target;
    if (!WriteTempRaw(raw)
        || !SaveImage(m_targetImage, QStringLiteral("temp"), m_targetSuffix, kSaveJpgFailed, target))
        return false;
    CLUTCalibAlgorithm::GetInstance()->CalibrateChecker(chart24, raw, target);
    return TakeDriverResult();
}

// The suffix serves both as file extension and as image format, so the two always agree. On
// success path holds the written file.
bool CLUTCalibManager::SaveImage(const QImage &image, const QString &baseName, const QString &suffix,
                                 const QString &failure, QString &path)
{
    path = TempPath(baseName + QLatin1Char('.') + suffix);
    if (!TbxAtomicWriter::WriteImage(path, image, suffix.toLatin1().constData())) {
        m_lastError = failure;
        return false;
    }
    return true;
}

// The source RAW's samples as the chart calculation reads them: 16-bit little-endian, row
// after row; RAWs of 8 bits or fewer are widened.
bool CLUTCalibManager::WriteTempRaw(QString &path)
{
    path = TempPath(QStringLiteral("temp.raw"));
    const TbxCalibRawBuffer &buffer = m_calibData.GetRaw()->GetRawBuffer();
    QByteArray bytes;
    if (buffer.GetData() && buffer.GetBits() <= 8) {
        const qint64 samples = qint64(buffer.GetWidth()) * buffer.GetHeight();
        bytes.resize(int(samples * 2));
        // The low byte comes first and the high byte is 0: samples 0x12 and 0xFF become 12 00 FF
        // 00.
        for (qint64 i = 0; i < samples; ++i) {
            bytes[int(2 * i)] = char(buffer.GetData()[i]);
            bytes[int(2 * i + 1)] = 0;
        }
    } else if (buffer.GetData()) {
        // fromRawData does not copy, so the RAW buffer has to stay alive and unchanged until the
        // write below is done.
        bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(buffer.GetData()), buffer.GetSize());
    }
    if (bytes.isEmpty() || !TbxAtomicWriter::Write(path, bytes)) {
        m_lastError = kUnknownException;
        return false;
    }
    return true;
}

void CLUTCalibManager::SaveToXml(tinyxml2::XMLElement *element)
{
    if (!element)
        return;
    // Without a RAW the attribute is left out, which LoadFromXml reads as "no RAW" and clears its
    // own.
    if (const TbxCalibRaw *raw = m_calibData.GetRaw())
        element->SetAttribute(kCurRawId, raw->GetRawID());
    CTextDataStorage::SaveToXml(element);
    QStringList values;
    // Nine numbers row by row, separated by semicolons: k = 5 is row 1, column 2. LoadFromXml uses
    // the same order.
    for (int k = 0; k < 9; ++k)
        values << QString::number(m_ccm[k / 3][k % 3]);
    element->SetAttribute(kCcmMatrix, values.join(QLatin1Char(';')).toUtf8().constData());
    tinyxml2::XMLDocument *document = element->GetDocument();
    const struct {
        const char *name;
        const CALIB_ROI_S *roi;
        bool only24;
    } children[] = {
        {kRoi24Source, m_calibData.GetRoi(true), true},
        {kRoi24Target, &m_roi24, true},
        {kRoi140Source, m_calibData.GetRoi(false), false},
        {kRoi140Target, &m_roi140, false},
    };
    for (const auto &child : children) {
        // In tinyxml2 the document allocates every node, so the child is created there and then
        // attached to the element.
        tinyxml2::XMLElement *node = document->NewElement(child.name);
        SaveRoiToXml(child.roi, node, child.only24);
        element->InsertEndChild(node);
    }
}

bool CLUTCalibManager::LoadFromXml(const tinyxml2::XMLElement *element)
{
    if (!element)
        return false;
    // The manager's own numbers are read before any setting is taken: a load that fails
    // changes nothing.
    qint64 rawId = 0;
    // A missing id is allowed and means no RAW, while an id that is present but unreadable or out
    // of range fails the load.
    const bool hasRawId = element->Attribute(kCurRawId);
    if (hasRawId && !ReadWholeAttribute(element, kCurRawId, 0, std::numeric_limits<quint32>::max(), rawId))
        return false;
    std::vector<int> matrix;
    if (!ReadIntListAttribute(element, kCcmMatrix, matrix, QLatin1Char(';')))
        return false;
    ClampSettings();
    if (!CTextDataStorage::LoadFromXml(element))
        return false;
    // Has to run before the presets are loaded below, as they are picked by the gamma indices that
    // were just read.
    ClampLoadedSettings(element);

    if (!hasRawId) {
        m_calibData.ClearRaw();
    } else if (TbxCalibRaw *raw = TbxCalibManager::GetInstance()->GetRawByID(qint32(quint32(rawId)))) {
        m_calibData.SetRaw(raw);
        m_calibData.MakePreview();
    }
    for (size_t k = 0; k < matrix.size() && k < 9; ++k)
        m_ccm[k / 3][k % 3] = LimitedEntry(element, kCcmMatrix, int(k), matrix[k], 0, CcmMax);
    // Covers the entries which the list did not supply as well: with six numbers in the file, the
    // last row keeps its earlier values, cut to the same range.
    for (auto &row : m_ccm)
        for (int &value : row)
            value = std::clamp(value, 0, CcmMax);

    LoadTargetGammaPreset();
    LoadIspGammaPreset();
    if (!m_calibData.GetRaw() && !m_targetImage.isNull())
        ReadRois(element);
    emit LoadXmlConfigFinish();
    return true;
}

// Source ROIs are checked against the size in the RAW options, target ROIs against the loaded
// target image, so that image has to be present. A missing child is skipped. A bad one does not
// stop the others or fail the load; it only leaves its text in m_lastError, where the last one
// wins.
void CLUTCalibManager::ReadRois(const tinyxml2::XMLElement *element)
{
    const RAW_OPTIONS_S &options = TbxCalibManager::GetInstance()->m_rawOptions;
    const quint32 targetWidth = quint32(m_targetImage.width());
    const quint32 targetHeight = quint32(m_targetImage.height());
    const struct {
        const char *name;
        CALIB_ROI_S *roi;
        quint32 width, height;
        bool only24;
    } records[] = {
        {kRoi24Source, m_calibData.GetRoi(true), options.width, options.height, true},
        {kRoi140Source, m_calibData.GetRoi(false), options.width, options.height, false},
        {kRoi24Target, &m_roi24, targetWidth, targetHeight, true},
        {kRoi140Target, &m_roi140, targetWidth, targetHeight, false},
    };
    for (const auto &record : records) {
        const tinyxml2::XMLElement *child = element->FirstChildElement(record.name);
        QString error;
        if (child && !LoadRoiFromXml(record.roi, child, record.width, record.height, record.only24, &error)
            && !error.isEmpty())
            m_lastError = error;
    }
}
