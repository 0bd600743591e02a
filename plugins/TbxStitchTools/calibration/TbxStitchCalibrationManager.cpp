/*
 * Runs the chessboard calibration of a camera rig: it checks the settings and the frames of a
 * folder, writes a job configuration and hands that file's path to the calibration library. Init
 * has to come first, since it sets the configuration path and creates the route records, and Reset
 * discards both. Calibrate passes a static worker to the task runner; the worker calls
 * RunCalibration on the single instance, which goes through PrepareCalibration before the library
 * is called. The checks share member lists: the folder listing, the frame sizes and the names of
 * both image sets, each filled by one step and read by later ones. The outcome leaves through
 * signals, the error text, the result figures and the text about undetected frames.
 */
#include "calibration/TbxStitchCalibrationManager.h"

#include "calibration/StitchCalibRoute.h"
#include "calibration/StitchJobConfig.h"
#include "shell/TbxStitchConstants.h"
#include "shell/TbxStitchTasks.h"

#include "util/TbxAtomicWriter.h"
#include "util/TbxLogger.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxStdoutCapture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Init creates this many records whatever the route count in use is, so GetRoute gives null from
// index 8 on.
constexpr int kRouteSlots = 8;
constexpr int kMinBoardCount = 2;
constexpr int kMaxBoardCount = 20;
constexpr float kMinSquareSize = 10.0f;
constexpr float kMaxSquareSize = 500.0f;
constexpr int kMinImageSize = 400;
// An exclusive bound: the numbers tried are 0 to 199.
constexpr int kImageNumbers = 200;
// Counted in images, not in names: CheckPair compares with twice this value because each paired
// image adds two names. The messages spell out the 10 themselves, so a new value here needs new
// texts there.
constexpr int kMinImagesPerSet = 10;
// The folder below the working folder where the library leaves its detection images.
const QString kLibraryImageFolder = QStringLiteral("tmp");
// The library's path buffer: the text and its terminating zero.
constexpr int kPathBufferSize = 512;

// Image numbers have at least two digits: 00..99, then 100..199.
QString Number(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Whether the file at path holds the start of a JPEG stream whose end marker is missing: the
// decoders fill what is cut off and only warn on the console.
bool IsTruncatedJpeg(const QString &path)
{
    QFile file(path);
    // A file that does not open or does not start like a JPEG is not called truncated; other
    // checks have to name it.
    if (!file.open(QIODevice::ReadOnly) || file.read(2) != QByteArray("\xFF\xD8", 2))
        return false;
    constexpr qint64 kTail = 64;
    const qint64 size = file.size();
    // Starting at byte 2 or later keeps the opening marker out of the tail: a 40-byte file is read
    // from 2, a 100-byte file from 36.
    if (!file.seek(std::max<qint64>(2, size - kTail)))
        return false;
    QByteArray tail = file.read(kTail);
    while (tail.endsWith('\0'))
        tail.chop(1); // zero padding after the end marker
    return !tail.endsWith(QByteArray("\xFF\xD9", 2));
}

// What keeps the frame at path from a calibration, after its name; empty when it loads at
// 400 x 400 to 8192 x 8192 pixels. size receives the size of a frame that loads.
QString FrameFault(const QString &path, QSize &size, bool &sizeFault)
{
    // The name goes through the 8-bit file name encoding and back, the encoding RunCalibration
    // also uses for the path it hands over. Where that encoding cannot hold a character, the name
    // changes and the frame is reported as unreadable.
    const QString file = QFile::decodeName(QFile::encodeName(path));
    QString reason;
    // Stays true for every fault except truncation, so CheckImageSizes lists unreadable frames
    // under its heading about the size too. It means nothing when the returned text is empty.
    sizeFault = true;
    if (TbxBoundedRead::Check(file, TbxBoundedRead::IMAGE_FILE_BYTES, &reason) != TbxBoundedRead::READ)
        return QStringLiteral(" cannot be read: %1").arg(reason);
    if (IsTruncatedJpeg(file)) {
        sizeFault = false;
        return QStringLiteral(" is truncated: its JPEG data ends before the image does.");
    }
    QImage image;
    if (!image.load(file))
        return QStringLiteral(" cannot be read as an image.");
    // Filled before the limits are tested, so a refused frame can have a size as well; callers go
    // by the returned text.
    size = image.size();
    if (image.width() < kMinImageSize || image.height() < kMinImageSize)
        return QStringLiteral(" is %1 x %2 pixels, smaller than %3 x %3.")
            .arg(image.width())
            .arg(image.height())
            .arg(kMinImageSize);
    if (image.width() > TbxStitch::kMostCameraSide || image.height() > TbxStitch::kMostCameraSide)
        return QStringLiteral(" is %1 x %2 pixels, larger than %3 x %3.")
            .arg(image.width())
            .arg(image.height())
            .arg(TbxStitch::kMostCameraSide);
    return QString();
}

// Besides giving the text for messages, this is the key by which CheckRouteSize counts and
// compares sizes, so equal sizes must always give equal text.
QString SizeText(const QSize &size) { return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()); }

// Asks only whether the image can be read. Truncation and the size limits are left to FrameFault,
// so a frame can count towards a pair here and still be named as a fault there.
bool Loads(const QString &path)
{
    QImage image;
    return TbxBoundedRead::LoadImage(QFile::decodeName(QFile::encodeName(path)), image);
}

} // namespace

// The instance is created at the first call and lives until the program ends; callers never own
// the pointer.
TbxStitchCalibrationManager *TbxStitchCalibrationManager::GetInstance()
{
    static TbxStitchCalibrationManager instance;
    return &instance;
}

// Reset is the one place for the default values. Until Init runs there are no routes and no
// configuration path.
TbxStitchCalibrationManager::TbxStitchCalibrationManager() { Reset(); }

TbxStitchCalibrationManager::~TbxStitchCalibrationManager() = default;

void TbxStitchCalibrationManager::Init()
{
    // Set on every call, even when the routes already exist and the rest is skipped.
    m_jobConfigPath = TbxStitch::TempFolder() + TbxStitch::kJobConfigName;
    // A window created after a release sets its page up again; the rig stays as it was.
    if (!m_routes.empty())
        return;
    for (int r = 0; r < kRouteSlots; ++r)
        m_routes.push_back(std::make_unique<StitchCalibRoute>(uint32_t(r)));
}

// Destroys the route records, so pointers obtained from GetRoute dangle afterwards, and Init is
// needed before the next run. The lists that are not cleared here are emptied by
// PrepareCalibration.
void TbxStitchCalibrationManager::Reset()
{
    m_routes.clear();
    m_singleSetFiles.clear();
    m_pairSetFiles.clear();
    m_baseDirectory.clear();
    m_jobConfigPath.clear();
    m_jpgList.clear();
    m_routeCount = 2;
    m_countX = 9;
    m_countY = 6;
    m_squareSize = 50.0f;
    m_lastError.clear();
    m_result = {};
}

void TbxStitchCalibrationManager::SetBaseDirectory(const QString &folder) { m_baseDirectory = folder; }

void TbxStitchCalibrationManager::SetChessboardCountX(int count)
{
    // Out-of-range counts are moved to the nearest limit without notice: 1 becomes 2 and 25
    // becomes 20.
    m_countX = std::clamp(count, kMinBoardCount, kMaxBoardCount);
}

void TbxStitchCalibrationManager::SetChessboardCountY(int count)
{
    m_countY = std::clamp(count, kMinBoardCount, kMaxBoardCount);
}

// False means the value was refused and the old size kept. A positive number outside the range is
// accepted and moved to the limit: 3 becomes 10 and 900 becomes 500, both with true.
bool TbxStitchCalibrationManager::SetSquareSize(float size)
{
    // This has to precede the clamp: comparisons with NaN are false, so a NaN would come out of it
    // unchanged.
    if (!std::isfinite(size) || !(size > 0.0f))
        return false;
    m_squareSize = std::clamp(size, kMinSquareSize, kMaxSquareSize);
    return true;
}

// The record stays owned by m_routes. A negative index cast to unsigned becomes a huge one and
// gives null like any other index past the end.
StitchCalibRoute *TbxStitchCalibrationManager::GetRoute(unsigned index) const
{
    return index < m_routes.size() ? m_routes[index].get() : nullptr;
}

QString TbxStitchCalibrationManager::ResultPath() { return TbxStitch::TempFolder() + TbxStitch::kCalibResultName; }


// Hands the text over and leaves the member empty, so a second call returns an empty string.
QString TbxStitchCalibrationManager::TakeLastError()
{
    QString text;
    text.swap(m_lastError);
    return text;
}

// The figures belong to a finished run only after MsgCalibrateFinish(true). A new run does not
// clear them first, so after one that stops in the preparation they are still the earlier ones.
avs_model_calibration_result TbxStitchCalibrationManager::GetResult() const { return m_result; }

// True says only that the worker was handed to the task runner; success or failure arrives with
// MsgCalibrateFinish.
bool TbxStitchCalibrationManager::Calibrate()
{
    TbxStitchTasks::GetInstance()->Run(&TbxStitchCalibrationManager::CalibrationWorker);
    return true;
}

void TbxStitchCalibrationManager::CalibrationWorker() { GetInstance()->RunCalibration(); }

// Every way out emits MsgCalibrateFinish exactly once. MSG_CALIBRATE_START comes only after the
// preparation has passed, so a listener can receive the finish without a start.
void TbxStitchCalibrationManager::RunCalibration()
{
    if (!PrepareCalibration()) {
        emit MsgCalibrateFinish(false);
        return;
    }
    if (!QFileInfo(m_jobConfigPath).isFile()) {
        SetError(QStringLiteral("The file path is not exit"));
        emit MsgCalibrateFinish(false);
        return;
    }
    const QByteArray local = QFile::encodeName(m_jobConfigPath);
    // The limit counts encoded bytes, not characters. 511 bytes fit; 512 are refused because the
    // last place is needed for the terminating zero.
    if (local.size() >= kPathBufferSize) {
        SetError(QStringLiteral("The path of the job configuration is longer than %1 bytes: %2")
                     .arg(kPathBufferSize - 1)
                     .arg(m_jobConfigPath));
        emit MsgCalibrateFinish(false);
        return;
    }
    char buffer[kPathBufferSize] = {};
    // Copies no terminator; the zero-filled buffer supplies it, which is why the length check
    // above must leave one byte over.
    std::memcpy(buffer, local.constData(), size_t(local.size()));

    emit MSG_CALIBRATE_START();
    // File times come from a coarser clock: a second of slack.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    int code = 0;
    {
        // The library prints what it finds about the frames on its standard output only.
        TbxStdoutCapture printed;
        code = rad_uvu_model_calibration(buffer, &m_result);
        CollectLibraryLines(printed.Finish());
    }
    // Done before the return code is looked at, so a successful run also reports the frames it
    // could not use.
    CollectUndetectedFrames(start);
    TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("Calibration finished with return code %1.\n").arg(code));
    if (code != 0) {
        SetError(QStringLiteral("The algroithm got error. Error Num is %1\n").arg(code)
                 + m_libraryLines.join(QLatin1Char('\n')));
        // These lines are now part of the error text; left in place, UndetectedFramesText would
        // return them a second time.
        m_libraryLines.clear();
    }
    emit MsgCalibrateFinish(code == 0);
}

void TbxStitchCalibrationManager::CollectUndetectedFrames(const QDateTime &start)
{
    // The library writes "<set>_vid_<camera>_<frame>_failed.jpg" into its images folder for a
    // frame whose chessboard it did not find, and prints it only on the console.
    const QDir images(QDir::current().absoluteFilePath(kLibraryImageFolder));
    const QString suffix = QStringLiteral("_failed.jpg");
    const QFileInfoList files = images.entryInfoList({QLatin1Char('*') + suffix}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        // Images left by earlier runs stay in the folder and are told apart only by their time.
        if (file.lastModified() < start)
            continue;
        QStringList parts = file.fileName().chopped(suffix.size()).split(QLatin1Char('_'));
        // The marker is looked for third from the end, so a set name may contain underscores
        // itself. A name of another shape is listed whole rather than dropped.
        if (parts.size() < 4 || parts[parts.size() - 3] != QLatin1String("vid")) {
            m_undetectedFrames << file.fileName();
            continue;
        }
        // Taken from the end: "set_a_vid_0_05_failed.jpg" gives frame 05, then camera 0, then
        // loses "vid", and the rest joins to "set_a camera 0 frame 05".
        const QString frame = parts.takeLast();
        const QString camera = parts.takeLast();
        parts.removeLast();
        m_undetectedFrames << QStringLiteral("%1 camera %2 frame %3").arg(parts.join(QLatin1Char('_')), camera, frame);
    }
}

// Keeps the printed lines that contain the name of a frame of this run. It depends on the set
// lists filled by CheckSingleSets and CheckPairSets; with both empty, nothing is kept.
void TbxStitchCalibrationManager::CollectLibraryLines(const QString &printed)
{
    m_libraryLines.clear();
    const QStringList frames = m_singleSetFiles + m_pairSetFiles;
    for (QString line : printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line = line.trimmed();
        // These lines contain frame names too and would otherwise pass the test below.
        if (line.startsWith(QLatin1String("- ")))
            continue; // the echo of a set's frame list
        const bool aboutFrame = std::any_of(frames.begin(), frames.end(), [&](const QString &frame) {
            return line.contains(frame);
        });
        // The library writes its paths with '\\' between the folders.
        if (aboutFrame)
            m_libraryLines << line.replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
}

// Empty when the run left nothing to tell. Library lines stand alone if no frame was undetected,
// otherwise they follow the summary on new lines.
QString TbxStitchCalibrationManager::UndetectedFramesText() const
{
    if (m_undetectedFrames.isEmpty())
        return m_libraryLines.join(QLatin1Char('\n'));
    // The last arg call takes both strings at once, so a percent sign with a digit in a frame name
    // is not mistaken for a place to fill.
    return QStringLiteral("The %1 x %2 chessboard was not found in %3 frames: %4. Their images, with the corners that "
                          "were found, are the \"*_failed.jpg\" files in %5.")
        .arg(m_countX)
        .arg(m_countY)
        .arg(m_undetectedFrames.size())
        .arg(m_undetectedFrames.join(QStringLiteral(", ")),
             QDir::current().absoluteFilePath(kLibraryImageFolder))
        + (m_libraryLines.isEmpty() ? QString() : QLatin1Char('\n') + m_libraryLines.join(QLatin1Char('\n')));
}

// The order matters: the prefix check needs the folder listing, and the route sizes need the
// measured frames and both set lists. The first three refusals end the preparation at once, while
// the frame checks collect into m_faults, so their return values are not used. The configuration
// is written before the frames are judged, so a refused run can still replace the file.
bool TbxStitchCalibrationManager::PrepareCalibration()
{
    m_lastError.clear();
    m_undetectedFrames.clear();
    m_libraryLines.clear();
    m_faults.clear();
    m_frameSizes.clear();
    m_singleSetFiles.clear();
    m_pairSetFiles.clear();
    if (m_baseDirectory.isEmpty()) {
        SetError(QStringLiteral("You need to choose a base directory that contains all image files."));
        return false;
    }
    m_jpgList = ListJpgFiles(m_baseDirectory);
    if (!CheckRoutePrefixes()) {
        SetError(QStringLiteral("Route count does not match the files in the directory."));
        return false;
    }
    CheckImageSizes();
    if (!WriteJobConfig()) {
        // A refusal by the job itself has already set its reason; the general text is for a failed
        // write.
        if (m_lastError.isEmpty())
            SetError(QStringLiteral("Failed to create configuration file. Please try again later."));
        return false;
    }
    // Every frame that keeps the job from a calibration is named at once.
    CheckSingleSets();
    CheckPairSets();
    // Has to be last, since it looks only at frames that the two set checks have listed.
    CheckRouteSizes();
    if (!m_faults.isEmpty()) {
        SetError(m_faults.join(QLatin1Char('\n')));
        return false;
    }
    TbxLogger::getInstance()->AddLog(
        ORB_LOG_INFO, QStringLiteral("Calibration start with parameters: Route number: %1, chess board [%2, %3] with size %4\n")
                            .arg(m_routeCount)
                            .arg(m_countX)
                            .arg(m_countY)
                            .arg(double(m_squareSize), 0, 'g', 6));
    return true;
}

// Falls back to "camera" for an index without a record, so the name checks always have a stem to
// work with.
QString TbxStitchCalibrationManager::PrefixOf(int route) const
{
    const StitchCalibRoute *record = GetRoute(unsigned(route));
    return record ? record->GetPrefix() : QStringLiteral("camera");
}

QString TbxStitchCalibrationManager::ImagePath(const QString &name) const
{
    return m_baseDirectory + QLatin1Char('/') + name;
}

QStringList TbxStitchCalibrationManager::ListJpgFiles(const QString &folder)
{
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.jpg")});
    // The filter is case sensitive, so "A.JPG" is not listed; hidden files are, symbolic links are
    // not.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::CaseSensitive);
    // The list runs backwards by name; CheckImageSizes walks it from the end to report in
    // ascending order.
    dir.setSorting(QDir::Name | QDir::Reversed);
    return dir.entryList();
}

// One file starting with prefix and index is enough, such as "camera1" for route 1. Exact names
// and image counts are left to the set checks.
bool TbxStitchCalibrationManager::CheckRoutePrefixes()
{
    for (int r = 0; r < m_routeCount; ++r) {
        const QString start = PrefixOf(r) + QString::number(r);
        const bool found = std::any_of(m_jpgList.begin(), m_jpgList.end(),
                                       [&](const QString &name) { return name.startsWith(start); });
        if (!found)
            return false;
    }
    return true;
}

bool TbxStitchCalibrationManager::CheckImageSizes()
{
    // Every frame of the folder that cannot be used is named, in name order.
    QStringList sizes;
    QStringList others;
    for (auto name = m_jpgList.crbegin(); name != m_jpgList.crend(); ++name) {
        QSize size;
        bool sizeFault = false;
        const QString fault = FrameFault(ImagePath(*name), size, sizeFault);
        // A frame enters m_frameSizes only without a fault, so a missing entry tells
        // CheckRouteSize that the frame has already been named.
        if (!fault.isEmpty())
            (sizeFault ? sizes : others) << *name + fault;
        else
            m_frameSizes.insert(*name, size);
    }
    if (!sizes.isEmpty())
        sizes.prepend(QStringLiteral("The image size is too small. Please select another folder"));
    return AddFaults(sizes + others);
}

bool TbxStitchCalibrationManager::CheckRouteSizes()
{
    const int before = m_faults.size();
    for (int r = 0; r < m_routeCount; ++r) {
        // The closing underscore keeps "camera1_" from matching "camera12_00.jpg", yet takes both
        // single frames like "camera1_05.jpg" and pair frames like "camera1_12_05.jpg".
        const QString single = PrefixOf(r) + QString::number(r) + QLatin1Char('_');
        QStringList frames;
        for (const QString &name : m_singleSetFiles + m_pairSetFiles) {
            if (name.startsWith(single))
                frames << name;
        }
        CheckRouteSize(r, frames);
    }
    return m_faults.size() == before;
}

// Reports a shared wrong size once and each stray frame by itself. With a route set to 1920 x
// 1080, thirty frames of 1280 x 720 give one message, two of 640 x 480 give one each, and a frame
// of 1920 x 1080 gives none.
void TbxStitchCalibrationManager::CheckRouteSize(int r, const QStringList &frames)
{
    const StitchCalibRoute *route = GetRoute(unsigned(r));
    if (!route)
        return;
    const QSize set(int(route->GetWidth()), int(route->GetHeight()));
    // The size most of the route's frames have stands for them all when it is not the route's.
    QHash<QString, QSize> sizes;
    // The sorted map makes a tie repeatable: only a higher count replaces the current choice, so
    // the first key in text order wins.
    QMap<QString, int> counts;
    for (const QString &frame : frames) {
        const auto size = m_frameSizes.constFind(frame);
        if (size == m_frameSizes.constEnd())
            continue; // named by the image check
        sizes.insert(frame, *size);
        ++counts[SizeText(*size)];
    }
    QString common;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        if (common.isEmpty() || count.value() > counts.value(common))
            common = count.key();
    }
    QStringList faults;
    if (!common.isEmpty() && common != SizeText(set))
        faults << QStringLiteral("The frames of route %1 are %2 pixels, but its Width and Height are %3.")
                      .arg(r)
                      .arg(common, SizeText(set));
    for (const QString &frame : frames) {
        const auto size = sizes.constFind(frame);
        if (size != sizes.constEnd() && *size != set && SizeText(*size) != common)
            faults << QStringLiteral("%1 is %2 pixels, but the Width and Height of route %3 are %4.")
                          .arg(frame, SizeText(*size))
                          .arg(r)
                          .arg(SizeText(set));
    }
    AddFaults(faults);
}

// The job borrows the route pointers from the manager and is gone when this returns. A false
// result with m_lastError still empty means that no specific reason was recorded.
bool TbxStitchCalibrationManager::WriteJobConfig()
{
    if (m_baseDirectory.isEmpty())
        return false;
    StitchJobConfig job;
    job.baseDirectory = m_baseDirectory;
    job.outputFile = ResultPath();
    for (int r = 0; r < m_routeCount; ++r) {
        if (const StitchCalibRoute *route = GetRoute(unsigned(r)))
            job.routes.push_back(route);
    }
    job.countX = m_countX;
    job.countY = m_countY;
    job.squareSize = m_squareSize;
    const QString refusal = job.Refusal();
    if (!refusal.isEmpty()) {
        SetError(refusal);
        return false;
    }
    return TbxAtomicWriter::Write(m_jobConfigPath, job.Text());
}

bool TbxStitchCalibrationManager::CheckSingleSets()
{
    m_singleSetFiles.clear();
    // Every route without images or with too few of them is named, with the numbers missing
    // between its first and last image.
    QStringList faults;
    for (int r = 0; r < m_routeCount; ++r) {
        const int before = m_singleSetFiles.size();
        const QString stem = PrefixOf(r) + QString::number(r);
        QVector<int> numbers;
        // The second condition ends the lookups, across all routes, once as many names have been
        // found as the folder listing holds.
        for (int n = 0; n < kImageNumbers && m_singleSetFiles.size() < m_jpgList.size(); ++n) {
            const QString name = stem + QLatin1Char('_') + Number(n) + QStringLiteral(".jpg");
            if (QFileInfo(ImagePath(name)).isFile()) {
                m_singleSetFiles << name;
                numbers << n;
            }
        }
        const int found = m_singleSetFiles.size() - before;
        if (found == 0) {
            faults << QStringLiteral("%1 is non-existent!").arg(stem);
        } else if (found < kMinImagesPerSet) {
            faults << QStringLiteral("The total files of %1 is less than 10, the result may be inaccurate!\n"
                                     "The file name No. of %1 must be two digits, for example: %1_01.jpg.")
                          .arg(stem);
            // With images 03, 04 and 07 this names 05 and 06. Gaps are reported only for a set
            // below the minimum; first and last exist because at least one image was found.
            for (int n = numbers.first(); n < numbers.last(); ++n) {
                if (!numbers.contains(n))
                    faults << QStringLiteral("%1 is non-existent!").arg(stem + QLatin1Char('_') + Number(n) + QStringLiteral(".jpg"));
            }
        }
    }
    return AddFaults(faults);
}

// Returns true when there was nothing to add, so a check can pass the value on as its own verdict.
bool TbxStitchCalibrationManager::AddFaults(const QStringList &faults)
{
    m_faults << faults;
    return faults.isEmpty();
}

// Expects i below j, since the lower index comes first in the file names: routes 0 and 1 share
// "camera0_01_05.jpg" and "camera1_01_05.jpg". Both twins must load for the image to count.
void TbxStitchCalibrationManager::CheckPair(int i, int j, QVector<int> &pairedRoutes, QStringList &missing)
{
    const int before = m_pairSetFiles.size();
    const int missingBefore = missing.size();
    const QString pair = QString::number(i) + QString::number(j);
    const QString stemA = PrefixOf(i) + QString::number(i) + QLatin1Char('_') + pair;
    const QString stemB = PrefixOf(j) + QString::number(j) + QLatin1Char('_') + pair;
    for (int k = 0; k < kImageNumbers && m_pairSetFiles.size() < m_jpgList.size(); ++k) {
        const QString nameA = stemA + QLatin1Char('_') + Number(k) + QStringLiteral(".jpg");
        const QString nameB = stemB + QLatin1Char('_') + Number(k) + QStringLiteral(".jpg");
        const bool a = Loads(ImagePath(nameA));
        const bool b = Loads(ImagePath(nameB));
        if (a && b) {
            // Adds both indexes for every image; the repeats do no harm because the list is only
            // asked whether it contains a route.
            pairedRoutes << i << j;
            m_pairSetFiles << nameA << nameB;
        } else if (a != b) {
            // A twin that is there but does not load is named by the image check.
            const QString absent = a ? nameB : nameA;
            if (!QFileInfo(ImagePath(absent)).isFile())
                missing << QStringLiteral("%1 is non-existent!").arg(absent);
        }
    }
    // The missing twins tell why a pair has too few images.
    const int found = m_pairSetFiles.size() - before;
    // Counts names, two per image: 9 images give 18, below 20, and are reported. A pair without
    // images is no fault here, as its routes may be paired with others.
    if (found > 0 && found < 2 * kMinImagesPerSet && missing.size() == missingBefore)
        missing << QStringLiteral("The total files of %1 is less than 10, the result may be inaccurate!\n"
                                  "The file name No. of %1 must be two digits,for example: %1_01.jpg.")
                       .arg(stemA);
}

bool TbxStitchCalibrationManager::CheckPairSets()
{
    m_pairSetFiles.clear();
    QVector<int> pairedRoutes;
    // Every twin missing, every pair with too few images and every route in no pair is named.
    QStringList missing;
    QStringList unpaired;
    for (int i = 0; i < m_routeCount; ++i) {
        for (int j = i + 1; j < m_routeCount; ++j)
            CheckPair(i, j, pairedRoutes, missing);
        // The answer for route i is final at this point: pairs with lower indexes were checked in
        // earlier rounds, those with higher ones just now. With three routes, route 2 has no inner
        // round and relies on pairs 02 and 12.
        if (!pairedRoutes.contains(i))
            unpaired << QStringLiteral("%1%2_xx_xx.jpg is non-existent!").arg(PrefixOf(i), QString::number(i));
    }
    return AddFaults(missing + unpaired);
}
