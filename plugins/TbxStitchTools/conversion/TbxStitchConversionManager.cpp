/*
 * Turns a calibration file into routes, runs the calibration library over them and writes the
 * resulting LUTs to the board. An import picks its parser by the file's suffix, and the parser
 * adds routes in file order; that order ties a route to its mask file and its LUT file, which are
 * both numbered by index. StartConversion hands the work to a task that writes the masks, calls
 * the library, loads the LUT files into the routes and emits MessageConvertOk. ApplyLutToBoard
 * then sends what the routes hold. The worker uses the same routes, settings and error text as the
 * callers, so these must stay untouched until its signal.
 */
#include "conversion/TbxStitchConversionManager.h"

#include "common/StitchCalibText.h"
#include "conversion/StitchLutPayload.h"
#include "conversion/StitchRoute.h"
#include "shell/TbxStitchConstants.h"
#include "shell/TbxStitchTasks.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "pano_calib.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <new>
#include <utility>
#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr std::uint32_t kNoLens = std::uint32_t(StitchCalibText::kNoLens);
// The lenses of a PTGui project's images (0 to 3, where 3 is shown as 1); no lens value means no
// mask.
constexpr std::uint32_t kMostProjectLens = 3;
constexpr qint64 kLeastSide = 1;
// A LUT file of the library is 4 MiB; nothing near this size is a LUT.
constexpr qint64 kMaxLutBytes = qint64(64) << 20;
const char *const kAccuracyNames[] = {"HIGH", "LOW"};

const QString kIncomplete = QStringLiteral("The data file is imcomplete, please check your file and try again.");
const QString kPtsIncomplete = QStringLiteral("The data file is imcomplete, please check you file and try again.");


} // namespace

// One image line's values before they become a route. found marks width, height and lens in that
// order and is used by ParseKeyValueLine alone; the .cal and .pts parsers fill the values directly
// and leave it unset.
struct TbxStitchConversionManager::Record {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t lens = 0;
    bool lensValid = true;
    bool found[3] = {false, false, false};
};

TbxStitchConversionManager *TbxStitchConversionManager::GetInstance()
{
    static TbxStitchConversionManager instance;
    return &instance;
}

TbxStitchConversionManager::TbxStitchConversionManager() { Reset(); }

// Goes back to high accuracy and a distance of 20. The request is not touched, so the connections
// made to it stay valid.
void TbxStitchConversionManager::Reset()
{
    m_routes.clear();
    m_dataFile.clear();
    m_lutAccuracy = 0;
    m_sphereDistance = 20.0;
    m_ownFormat = false;
    m_lastError.clear();
}

TbxStitchConversionManager::~TbxStitchConversionManager() = default;

// One request object serves all writes. The early return keeps the object the page has connected
// to, which is why ApplyLutToBoard can call this again before each write.
void TbxStitchConversionManager::InitRequest()
{
    if (m_request)
        return;
    m_request = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, false, true);
    m_request->SetCmdCode(11);
    m_request->SetDescription(QStringLiteral("Stitch tool"));
    m_request->SetAddress(0xff070002u);
}

// A distance of 0.1 is stored as 0.5 and 20000 as 10000.
void TbxStitchConversionManager::SetSphereDistance(double distance) { m_sphereDistance = std::clamp(distance, 0.5, 10000.0); }

// The manager keeps ownership: the pointer is valid until the routes are cleared or replaced by an
// import. An index outside the list, such as the -1 of a table lookup that hit no row, gives null.
StitchRoute *TbxStitchConversionManager::GetRoute(int index) const
{
    return index >= 0 && size_t(index) < m_routes.size() ? m_routes[size_t(index)].get() : nullptr;
}

QString TbxStitchConversionManager::NamingFile(const QString &text) const
{
    return m_dataFile.isEmpty() ? text : QStringLiteral("%1\n%2").arg(text, m_dataFile);
}

// Hands the text over and leaves it empty, so a message is reported once and cannot turn up again
// with a later failure.
QString TbxStitchConversionManager::TakeLastError() { return std::exchange(m_lastError, QString()); }

void TbxStitchConversionManager::ClearRoutes() { m_routes.clear(); }

bool TbxStitchConversionManager::ImportCalibrationData(const QString &path)
{
    // A refused file leaves the routes, the data file and the format of the last import as they were.
    std::vector<std::unique_ptr<StitchRoute>> previous = std::move(m_routes);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
    // parsers append to it and count its entries.
    m_routes.clear();
    const QString previousFile = m_dataFile;
    const bool previousFormat = m_ownFormat;
    if (ImportFile(path))
        return true;
    m_routes = std::move(previous);
    m_dataFile = previousFile;
    m_ownFormat = previousFormat;
    return false;
}

bool TbxStitchConversionManager::ImportFile(const QString &path)
{
    // Set before the first check because the error texts name this file; on failure
    // ImportCalibrationData puts the earlier name back.
    m_dataFile = path;
    // The suffix test below needs four characters, the length of ".cal".
    if (path.size() < 4) {
        SetLastError(NamingFile(QStringLiteral("Invalid file path.")));
        return false;
    }
    QFile file(path);
    QString reason;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text, &reason)
        != TbxBoundedRead::READ) {
        SetLastError(TbxBoundedRead::Explain(QStringLiteral("Cannot open file '%1'.").arg(path), path, reason));
        return false;
    }
    const QString suffix = path.right(4).toLower();
    bool parsed = false;
    if (suffix == QLatin1String(".cal")) {
        m_ownFormat = true;
        parsed = ParseCalFile(file);
    } else if (suffix == QLatin1String(".pto")) {
        m_ownFormat = false;
        parsed = ParsePtoFile(file);
    } else if (suffix == QLatin1String(".pts")) {
        m_ownFormat = false;
        parsed = ParsePtsFile(file);
    } else {
        SetLastError(NamingFile(QStringLiteral("Wrong file format.")));
        return false;
    }
    if (!parsed)
        return false;
    // A file can be read without a fault and still describe no camera, for instance a .cal file in
    // which no line starts with "Width:".
    if (m_routes.empty()) {
        SetLastError(NamingFile(QStringLiteral("No routes available.")));
        return false;
    }
    return true;
}

// Writes value just on success; on failure the last error names the field, the file and the line.
// The final cast relies on callers passing limits that fit into 32 bits without a sign.
bool TbxStitchConversionManager::ReadWord(const QString &text, const QString &name, int line, std::uint32_t &value,
                                          qint64 least, qint64 most)
{
    qint64 read = 0;
    QString error;
    if (!TbxFiniteNumber::ReadWholeIn(text, least, most, TbxFiniteNumber::Field(name, m_dataFile, line), read, error)) {
        SetLastError(error);
        return false;
    }
    value = std::uint32_t(read);
    return true;
}

// Splits a line at spaces and matches each token by its leading key. With the keys w, h and f, "i
// w4000 h3000 f3" gives width 4000, height 3000 and lens 3, while "i" matches none of them. Sizes
// start at 1 and the lens at 0. A repeated key overwrites the earlier value, and a line lacking
// one of the three is refused, so the caller passes a fresh record for each line.
bool TbxStitchConversionManager::ParseKeyValueLine(Record &record, const char *key1, const char *key2, const char *key3,
                                                   const QString &line, int lineNumber)
{
    const char *keys[3] = {key1, key2, key3};
    for (const QString &token : line.split(QLatin1Char(' '))) {
        for (int k = 0; k < 3; ++k) {
            const QLatin1String key(keys[k]);
            if (!token.startsWith(key))
                continue;
            std::uint32_t value = 0;
            if (!ReadWord(token.mid(key.size()), key, lineNumber, value, k < 2 ? kLeastSide : 0,
                          k < 2 ? TbxStitch::kMostCameraSide : StitchCalibText::kNoLens))
                return false;
            (k == 0 ? record.width : k == 1 ? record.height : record.lens) = value;
            record.found[k] = true;
            if (k == 2)
                record.lensValid = value != kNoLens;
            break;
        }
    }
    if (!record.found[0] || !record.found[1] || !record.found[2]) {
        SetLastError(NamingFile(kIncomplete));
        return false;
    }
    return true;
}

bool TbxStitchConversionManager::AddRoute(const Record &record, int lensType)
{
    // Eight routes fit and the ninth fails the whole import. The limit and the index use
    // m_routes.size() and not StitchRoute::Count(), because ImportCalibrationData still holds the
    // previous routes at this point and the count includes them.
    if (int(m_routes.size()) >= StitchRoute::GetMaxCount()) {
        SetLastError(NamingFile(QStringLiteral("Pipe num is more than %1.").arg(StitchRoute::GetMaxCount())));
        return false;
    }
    auto route = std::make_unique<StitchRoute>();
    // A new route's pipe is its position, so the third camera starts on pipe 2 until the user
    // changes it.
    route->Set(std::uint32_t(m_routes.size()), record.width, record.height, record.lensValid, lensType);
    m_routes.push_back(std::move(route));
    return true;
}

// With a highest code of 3, lens 2 passes and lens 4 is refused with a message that lists 0, 1, 2,
// 3. kNoLens passes whatever the highest code is, since it marks a camera without a mask.
bool TbxStitchConversionManager::CheckLens(std::uint32_t lens, std::uint32_t most, const QString &name, int line)
{
    if (lens <= most || lens == kNoLens)
        return true;
    QStringList codes;
    for (std::uint32_t code = 0; code <= most; ++code)
        codes << QString::number(code);
    SetLastError(QStringLiteral("%1, line %2: %3 %4 is none of %5 (%6: no mask).")
                     .arg(m_dataFile)
                     .arg(line)
                     .arg(name)
                     .arg(lens)
                     .arg(codes.join(QStringLiteral(", ")))
                     .arg(kNoLens));
    return false;
}

// The camera lines of the conversion's own format, checked as the fine tuning checks them but for
// the lens: every line gives one, and a camera without a mask has lens kNoLens.
bool TbxStitchConversionManager::ParseCalFile(QIODevice &file)
{
    QTextStream stream(&file);
    for (int lineNumber = 1; !stream.atEnd(); ++lineNumber) {
        const QString line = stream.readLine();
        if (!line.startsWith(QLatin1String("Width:")))
            continue;
        StitchCalibText::Camera camera;
        QString fault =
            StitchCalibText::ReadCamera(line, m_dataFile, lineNumber, StitchCalibText::Lens::ANY_WORD, camera);
        // Looks for a field the line did not give. Each check runs only while no fault has been
        // found, so the first one is reported.
        if (fault.isEmpty() && std::count(std::begin(camera.found), std::end(camera.found), 0) > 0)
            fault = NamingFile(kIncomplete);
        if (fault.isEmpty())
            fault = StitchCalibText::CountFault(camera, m_dataFile, lineNumber);
        if (!fault.isEmpty()) {
            SetLastError(fault);
            return false;
        }
        Record record;
        record.width = std::uint32_t(camera.width);
        record.height = std::uint32_t(camera.height);
        record.lens = std::uint32_t(camera.lens);
        record.lensValid = record.lens != kNoLens;
        // The lens is checked before the route is added, so a refused code does not become a
        // route; a failure in either step ends the import.
        if (!CheckLens(record.lens, StitchCalibText::kMostLens, QStringLiteral("Lens:"), lineNumber)
            || !AddRoute(record, int(record.lens)))
            return false;
    }
    return true;
}

// The conversion's calibration library reads the panorama ("p") and image ("i", "o") lines' sizes,
// projections, field of view, angles, radial terms, shifts and shear: each must be a finite
// number here too (a value "=n" takes image n's), so that the import refuses what the conversion
// would.
bool TbxStitchConversionManager::CheckProjectNumbers(const QString &line, int lineNumber)
{
    static const QString kNumberKeys = QStringLiteral("whfvyprabcdeg");
    const QStringList tokens = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.isEmpty() || (tokens[0] != QLatin1String("p") && tokens[0] != QLatin1String("i") &&
                             tokens[0] != QLatin1String("o")))
        return true;
    // In "i w4000 h3000 f0 v=0" the values of w, h and f are read as numbers, v=0 is passed over
    // as a reference to image 0, and a token starting with another letter, such as n, is not
    // looked at. Empty parts were dropped in the split, so repeated spaces do no harm.
    for (int k = 1; k < tokens.size(); ++k) {
        const QString &token = tokens[k];
        if (token.size() < 2 || !kNumberKeys.contains(token[0]) || token[1] == QLatin1Char('='))
            continue;
        double value = 0;
        QString error;
        const QString name = QStringLiteral("%1 parameter %2").arg(tokens[0], token.left(1));
        if (!TbxFiniteNumber::ReadDoubleIn(token.mid(1), -std::numeric_limits<double>::max(),
                                           std::numeric_limits<double>::max(),
                                           TbxFiniteNumber::Field(name, m_dataFile, lineNumber), value, error)) {
            SetLastError(error);
            return false;
        }
    }
    return true;
}

bool TbxStitchConversionManager::ParsePtoFile(QIODevice &file)
{
    QTextStream stream(&file);
    for (int lineNumber = 1; !stream.atEnd(); ++lineNumber) {
        const QString line = stream.readLine();
        // Runs before the image lines are picked out, so a bad number in the panorama line refuses
        // the file as well.
        if (!CheckProjectNumbers(line, lineNumber))
            return false;
        if (!line.startsWith(QLatin1Char('i')))
            continue;
        Record record;
        // The three steps depend on each other: the line fills the record, its lens is checked,
        // and then the route is added. Lens 3 is handed on as type 1, so such a route shows the
        // same fisheye text as lens 1.
        if (!ParseKeyValueLine(record, "w", "h", "f", line, lineNumber)
            || !CheckLens(record.lens, kMostProjectLens, QStringLiteral("f"), lineNumber)
            || !AddRoute(record, record.lens == 3 ? 1 : int(record.lens)))
            return false;
    }
    return true;
}

bool TbxStitchConversionManager::ParsePtsFile(QIODevice &file)
{
    QTextStream stream(&file);
    // Carries the image size from a "#-imgfile" line to the "o" line that follows it, because this
    // format spreads one camera over two lines. "#-imgfile 4000 3000" followed by "o f3" becomes a
    // route of 4000 x 3000 with lens 3.
    Record current;
    int imageLines = 0;
    for (int lineNumber = 1; !stream.atEnd(); ++lineNumber) {
        const QString line = stream.readLine();
        if (!CheckProjectNumbers(line, lineNumber))
            return false;
        if (line.startsWith(QLatin1String("#-imgfile"))) {
            const QStringList tokens = line.split(QLatin1Char(' '));
            if (tokens.size() < 3) {
                SetLastError(NamingFile(kPtsIncomplete));
                return false;
            }
            if (!ReadWord(tokens[1], QStringLiteral("#-imgfile width"), lineNumber, current.width, kLeastSide,
                          TbxStitch::kMostCameraSide)
                || !ReadWord(tokens[2], QStringLiteral("#-imgfile height"), lineNumber, current.height, kLeastSide,
                             TbxStitch::kMostCameraSide))
                return false;
        } else if (line.startsWith(QLatin1Char('o'))) {
            // The first "o" line describes the panorama, not an image.
            if (++imageLines == 1)
                continue;
            const QStringList tokens = line.split(QLatin1Char(' '));
            if (tokens.size() < 3) {
                SetLastError(NamingFile(kPtsIncomplete));
                return false;
            }
            Record record = current;
            // The lens is taken by its place, not by its key: it is the second token without its
            // first letter, so "f3" gives 3. Tokens after it play no part in the route.
            if (!ReadWord(tokens[1].mid(1), QStringLiteral("o lens"), lineNumber, record.lens, 0,
                          StitchCalibText::kNoLens))
                return false;
            if (!CheckLens(record.lens, kMostProjectLens, QStringLiteral("o lens"), lineNumber))
                return false;
            record.lensValid = record.lens != kNoLens;
            if (!AddRoute(record, record.lens == 3 ? 1 : int(record.lens)))
                return false;
        }
    }
    return true;
}

// False means that a route had no mask path and nothing was started. True says just that the task
// was handed over; success or failure of the conversion comes later with MessageConvertOk.
bool TbxStitchConversionManager::StartConversion()
{
    for (const auto &route : m_routes) {
        if (route->GetMaskPath().trimmed().isEmpty()) {
            SetLastError(QStringLiteral("One or more route do not have a mask image."));
            return false;
        }
    }
    TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("Convertion start with parameters: Accuracy: %1, sphere distance %2\n")
                          .arg(QLatin1String(kAccuracyNames[m_lutAccuracy == 1 ? 1 : 0]))
                          .arg(m_sphereDistance, 0, 'f', 1));
    TbxStitchTasks::GetInstance()->Run([this] { ConvertWorker(); });
    return true;
}

bool TbxStitchConversionManager::PrepareMasks(const QString &prefix)
{
    int n = 0;
    for (const auto &route : m_routes) {
        // The number advances for copied and drawn masks alike, so route 2 gets the file ending in
        // _2.png whichever branch the routes before it took.
        const QString target = QStringLiteral("%1_%2.%3").arg(prefix).arg(n++).arg(QStringLiteral("png"));
        if (route->IsMaskWanted() && !route->GetMaskPath().isEmpty()) {
            if (!TbxAtomicWriter::CopyFile(route->GetMaskPath(), target)) {
                SetLastError(QStringLiteral("Error occurred when CopyFile"));
                return false;
            }
            continue;
        }
        // A route that takes no mask still needs a file under its number, so one is drawn at the
        // camera's own size with a white rectangle over the black ground.
        QImage full(int(route->GetWidth()), int(route->GetHeight()), QImage::Format_RGB888);
        full.fill(Qt::black);
        QPainter painter(&full);
        painter.setBrush(Qt::white);
        painter.drawRect(0, 0, int(route->GetWidth()), int(route->GetHeight()));
        // Ends the drawing before the image is written out.
        painter.end();
        if (!TbxAtomicWriter::WriteImage(target, full)) {
            SetLastError(QStringLiteral("Error occurred when CopyFile"));
            return false;
        }
    }
    return true;
}

// Runs as the task's body and emits MessageConvertOk once on each way out. The page stays locked
// until that signal, so any further early return has to emit it too, after setting the last error.
void TbxStitchConversionManager::ConvertWorker()
{
    const QString maskPrefix = TbxStitch::TempFolder() + QStringLiteral("camera_mask");
    const QString outputPrefix = TbxStitch::TempFolder() + TbxStitch::kLutOutputName;
    if (!PrepareMasks(maskPrefix)) {
        emit MessageConvertOk(false);
        return;
    }
    std::array<char, 512> calibration{};
    const QByteArray local = QFile::encodeName(m_dataFile);
    // At most 511 bytes are copied into the zeroed 512-byte buffer, which leaves a terminating
    // zero; a longer path is not copied at all.
    if (size_t(local.size()) < calibration.size())
        std::memcpy(calibration.data(), local.constData(), size_t(local.size()));
    // The last value tells the library which kind of file it gets: 0 for a .cal file, 1 for a .pto
    // or .pts project.
    const avs_lut_from_calibration_param param{calibration.data(), float(m_sphereDistance), m_lutAccuracy,
                                               m_ownFormat ? 0 : 1};
    // The encoded names are temporaries that live until the end of this statement, which covers
    // the call. The library gets prefixes, not file names, and the numbered mask files must
    // already exist by now.
    const int32_t result = rad_uvu_lut_from_calibration(&param, QFile::encodeName(maskPrefix).constData(),
                                                        QFile::encodeName(outputPrefix).constData());
    if (result != 0) {
        SetLastError(QStringLiteral("Error occurred when doing meshing.ret=%1").arg(result));
        emit MessageConvertOk(false);
        return;
    }
    TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("Mesh (LUT) convertion finished with return code %1.\n").arg(result));
    // The LUTs are loaded into the routes before the signal goes out, so whoever receives true can
    // call ApplyLutToBoard without reading files.
    emit MessageConvertOk(LoadLutFiles(outputPrefix));
}

bool TbxStitchConversionManager::LoadLutFiles(const QString &prefix)
{
    for (size_t k = 0; k < m_routes.size(); ++k) {
        QByteArray bytes;
        // The size limit of 64 MiB keeps an unexpected file from being read into memory whole.
        switch (TbxBoundedRead::Read(QStringLiteral("%1_%2.bin").arg(prefix).arg(k), kMaxLutBytes, bytes)) {
        case TbxBoundedRead::OPEN_FAILED:
            // The same result covers a file that is absent and one that exists but cannot be read;
            // the existence test selects the fitting text.
            SetLastError(QFile::exists(QStringLiteral("%1_%2.bin").arg(prefix).arg(k))
                             ? QStringLiteral("Failed to read data from the output binary file.")
                             : QStringLiteral("Failed to open the output binary file."));
            return false;
        case TbxBoundedRead::TOO_LARGE:
            SetLastError(QStringLiteral("Memory overflow."));
            return false;
        case TbxBoundedRead::READ:
            break;
        }
        OrbBuffer<unsigned char> &lut = m_routes[k]->GetLut();
        // An empty file is refused like a failed allocation, so a loaded route holds at least one
        // byte. When a later route fails, the earlier ones already hold their new LUTs; the page
        // keeps Apply disabled in that case because the conversion reports false.
        if (bytes.isEmpty() || !lut.Alloc(quint32(bytes.size()))) {
            SetLastError(QStringLiteral("Memory overflow."));
            return false;
        }
        std::memcpy(lut.data, bytes.constData(), size_t(bytes.size()));
    }
    return true;
}

bool TbxStitchConversionManager::BuildLutPayload(std::vector<unsigned char> &payload)
{
    // All three 16-bit words of the lead carry the number of routes, so four routes give 4, 4, 4.
    const std::uint16_t count = std::uint16_t(m_routes.size());
    std::vector<StitchLutPayload::Lut> luts;
    // The entries merely point into the routes' buffers, so the routes must stay in place until
    // Build has copied the bytes. Each LUT is labelled with the pipe chosen in the table, not with
    // its position. Two LUTs of 4 MiB make 10 + 2 * (8 + 4194304) = 8388634 bytes, which Queue
    // refuses on a serial link.
    for (const auto &route : m_routes)
        luts.push_back({route->GetPipe(), route->GetLut().data, route->GetLut().count});
    payload = StitchLutPayload::Build(m_lutAccuracy, {count, count, count}, luts);
    return true;
}

bool TbxStitchConversionManager::ApplyLutToBoard()
{
    InitRequest();
    std::vector<unsigned char> payload;
    // Collecting and building allocate memory and signal a shortage by throwing; it is turned into
    // an error text here so that the exception does not reach the page's slot.
    try {
        BuildLutPayload(payload);
    } catch (const std::bad_alloc &) {
        SetLastError(QStringLiteral("Memory overflow."));
        return false;
    }
    QString error;
    // Success means that the request was accepted, not that the board has the LUTs: the page
    // learns the result from the request's state signal.
    if (!StitchLutPayload::Queue(*m_request, payload, error)) {
        SetLastError(error);
        return false;
    }
    return true;
}
