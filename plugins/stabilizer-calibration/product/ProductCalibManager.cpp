/*
 * Refines a camera's start intrinsics from one photograph, converts the result for the board's
 * chip, and writes or exports it. Start values come from the setters, from guesses made by
 * LoadImage, or from a whole record given to SetStartIntrinsics. StartCalibration lets the camera
 * library work on the members in a pool thread, and OnRunEnded brings the end back to the object's
 * thread. ConvertDisParam then fills m_dis, which the board write and the export read, so it
 * belongs between the run and both of them.
 */
#include "product/ProductCalibManager.h"

#include "common/DisCalibDataText.h"
#include "common/DisImagePath.h"
#include "common/DisLensAttribute.h"

#include "model/TbxDebugManager.h"
#include "util/TbxBoundedRead.h"

#include <QFile>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

// The limits hold for values set singly and for guesses; a record taken over whole is stored
// without them.
constexpr double kMinFocal = 64.0;
constexpr double kMaxFocal = 23420.0;
constexpr double kMaxPrincipal = 8192.0;
// The start principal point the page opens with, on both axes.
constexpr double kOpeningPrincipal = 1000.0;
// Indexes of the start values that a photograph can guess.
constexpr int kGuessedFocal = 0;
// Added to the axis to index m_guessed: the principal point's y is 2 + 1 = 3.
constexpr int kGuessedPrincipal = 2;

// Guards the two-element arrays: with another index the getters return 0 and the setters change
// nothing.
bool IsAxis(int index)
{
    return index == 0 || index == 1;
}

bool IsCoefficient(int index)
{
    return index >= 0 && index <= 2;
}

} // namespace

ProductCalibManager *ProductCalibManager::GetInstance()
{
    static ProductCalibManager instance;
    return &instance;
}

ProductCalibManager::ProductCalibManager()
    : DisLensSettings(true)
{
    // A new object and a reset one get their state from the same code.
    Reset();
}

void ProductCalibManager::Reset()
{
    ResetLensSettings(true);
    m_start = {};
    m_start.focal_lengths[0] = m_start.focal_lengths[1] = kMinFocal;
    m_start.dPrincipalPoint[0] = m_start.dPrincipalPoint[1] = kOpeningPrincipal;
    // The opening values count as guesses, so the first photograph may replace them.
    std::fill(std::begin(m_guessed), std::end(m_guessed), true);
    m_measurement = {};
    m_result = {};
    m_dis = {};
    m_chipType = 3;
    m_platform = 0;
    m_enable = 0;
    // The bounds stay zero until SetDistCoeff works them out for the chip.
    for (auto &bounds : m_coeffBounds)
        bounds[0] = bounds[1] = 0.0f;
    m_image = QImage();
    m_lastMessage.clear();
    // Drops the handle without waiting, so a run still going on would write into the members
    // cleared here.
    m_run = QFuture<void>();
    m_running = false;
    m_hasPendingStart = false;
    m_pendingStart = {};
}

ProductCalibManager::~ProductCalibManager()
{
    // The worker reads and writes members of this object, so destruction has to wait for it.
    WaitForCalibration();
}

float ProductCalibManager::GetFocalLength(int index) const
{
    return IsAxis(index) ? float(m_start.focal_lengths[index]) : 0.0f;
}

void ProductCalibManager::SetFocalLength(float value, int index)
{
    if (!IsAxis(index) || !std::isfinite(value)) // a NaN would pass the limits
        return;
    const double stored = std::clamp(double(value), kMinFocal, kMaxFocal);
    // Storing the same value again keeps it a guess, so merely leaving an edit does not fix it.
    // The comparison uses the limited value: 10 entered while 64 is stored becomes 64 and stays a
    // guess, while 2600 over a guessed 2500 ends it.
    if (stored != m_start.focal_lengths[index])
        m_guessed[kGuessedFocal + index] = false;
    m_start.focal_lengths[index] = stored;
}

float ProductCalibManager::GetPrincipalPoint(int index) const
{
    return IsAxis(index) ? float(m_start.dPrincipalPoint[index]) : 0.0f;
}

void ProductCalibManager::SetPrincipalPoint(float value, int index)
{
    if (!IsAxis(index) || !std::isfinite(value)) // a NaN would pass the limits
        return;
    const double stored = std::clamp(double(value), 0.0, kMaxPrincipal);
    // Half-pixel centres such as 1500.5 are exact in a float, so writing back what
    // GetPrincipalPoint returned compares equal and the guess survives.
    if (stored != m_start.dPrincipalPoint[index])
        m_guessed[kGuessedPrincipal + index] = false;
    m_start.dPrincipalPoint[index] = stored;
}

float ProductCalibManager::GetDistCoeff(int index) const
{
    return IsCoefficient(index) ? float(m_start.dist_coeffs[index]) : 0.0f;
}

void ProductCalibManager::SetDistCoeff(float value, int index)
{
    const bool wide = TbxDebugManager::getInstance()->GetDeviceCodeName() == QLatin1String("CHIP3");
    static const float kNarrow[3][2] = {{-0.7f, 1.0f}, {-0.5f, 0.5f}, {-0.1f, 0.1f}};
    // The bounds are worked out on each call because the device's code name may have changed since
    // the last one. A first coefficient of 1.5 is kept on CHIP3 and limited to 1.0 elsewhere. No
    // guess flag is touched, as photographs do not guess coefficients.
    for (int i = 0; i < 3; ++i) {
        m_coeffBounds[i][0] = wide ? -16.0f : kNarrow[i][0];
        m_coeffBounds[i][1] = wide ? 16.0f : kNarrow[i][1];
    }
    if (IsCoefficient(index))
        m_start.dist_coeffs[index] = double(std::clamp(value, m_coeffBounds[index][0], m_coeffBounds[index][1]));
}

bool ProductCalibManager::SetStartIntrinsics(const camera_calib_intrinsic_param &start)
{
    // The worker holds a pointer to m_start, so the record waits until OnRunEnded. Of several
    // handed over during one run, the last one counts.
    if (IsRunning()) {
        m_pendingStart = start;
        m_hasPendingStart = true;
        return true;
    }
    TakeStart(start);
    return true;
}

void ProductCalibManager::TakeStart(const camera_calib_intrinsic_param &start)
{
    m_start = start;
    // Values handed over are no guesses: later photographs leave them alone.
    std::fill(std::begin(m_guessed), std::end(m_guessed), false);
}

bool ProductCalibManager::IsImageLoaded()
{
    if (!m_image.isNull())
        return true;
    m_lastMessage = QStringLiteral("Load Image first");
    return false;
}

bool ProductCalibManager::LoadImage(const QString &path)
{
    {
        // The inner block closes the file before the picture is opened again by path for decoding.
        QFile file(path);
        QString reason;
        if (TbxBoundedRead::Open(file, TbxBoundedRead::IMAGE_FILE_BYTES, QIODevice::ReadOnly, &reason)
            != TbxBoundedRead::READ) {
            m_lastMessage = TbxBoundedRead::Explain(QStringLiteral("Open(%1) failed!").arg(path), path, reason);
            return false;
        }
        if (file.size() == 0) {
            m_lastMessage = QStringLiteral("File(%1) failed!").arg(path);
            return false;
        }
    }
    // The path goes into a local field first. If the decoding fails, m_options still names the
    // picture held in m_image, and the calibration gets its path from m_options.
    char field[sizeof(m_options.image_dir)];
    if (!DisImagePath::Store(path, field, sizeof(field), &m_lastMessage))
        return false;
    // A picture that does not decode leaves the one loaded before.
    QImage image;
    // The round trip gives the name as the system's 8-bit file name encoding holds it. A name that
    // this encoding cannot express comes back changed, and the load is tried with the changed one.
    if (!TbxBoundedRead::LoadImage(QFile::decodeName(QFile::encodeName(path)), image)) {
        m_lastMessage = QStringLiteral("Load(%1) failed!").arg(path);
        return false;
    }
    m_image = image;
    std::copy(std::begin(field), std::end(field), std::begin(m_options.image_dir));
    GuessFromPhotograph();
    return true;
}

void ProductCalibManager::GuessFromPhotograph()
{
    // The worker is using m_start during a run, so a picture loaded then changes no start value.
    if (IsRunning())
        return;
    const double sides[2] = {double(m_image.width()), double(m_image.height())};
    // The focal length that shows the image's half diagonal at 45 degrees off the axis, in
    // whole pixels so that the edit shows it exactly and leaving the edit keeps it a guess.
    const double focal = std::clamp(std::round(std::hypot(sides[0], sides[1]) / 2.0), kMinFocal, kMaxFocal);
    // A picture of 4000 by 3000 has a diagonal of 5000, which gives the focal length 2500 and the
    // centre 2000, 1500. One of 100 by 50 gives 56, raised to the minimum of 64. Each axis is
    // decided by its own flag, so a value the user has set stays beside a guessed one.
    for (int axis = 0; axis < 2; ++axis) {
        if (m_guessed[kGuessedFocal + axis])
            m_start.focal_lengths[axis] = focal;
        if (m_guessed[kGuessedPrincipal + axis])
            m_start.dPrincipalPoint[axis] = std::clamp(sides[axis] / 2.0, 0.0, kMaxPrincipal);
    }
}

// Waits for an earlier run, as both would write the same results. It does not check for a picture;
// IsImageLoaded is the test for that. m_dis is left alone, so it still holds the previous
// conversion until ConvertDisParam is called.
void ProductCalibManager::StartCalibration()
{
    WaitForCalibration();
    m_running = true;
    m_run = QtConcurrent::run([this] {
        const int result = camera_calib_get_intrinsic_params(&m_options, &m_start, &m_result, &m_measurement);
        const QString message = DisLensAttribute::MessageOf(m_result.message, sizeof(m_result.message));
        // A start record handed over during the run takes its place first, in the GUI thread.
        QMetaObject::invokeMethod(this, "OnRunEnded", Qt::QueuedConnection, Q_ARG(QString, message));
        emit ProductCalibFinish(result, message);
    });
}

void ProductCalibManager::OnRunEnded(const QString &message)
{
    m_running = false;
    m_lastMessage = message;
    if (!m_hasPendingStart)
        return;
    // The waiting record becomes the start of the next run; the results just finished came from
    // the old one.
    TakeStart(m_pendingStart);
    m_hasPendingStart = false;
}

bool ProductCalibManager::IsRunning() const
{
    return m_running;
}

// Returns when the worker is done, which can be before OnRunEnded has run: m_running and a waiting
// start record change only once events are handled.
void ProductCalibManager::WaitForCalibration()
{
    m_run.waitForFinished();
}

// Works on m_result, so a calibration must have ended first, and it must be repeated after each
// new run or changed ratio for m_dis to follow.
bool ProductCalibManager::ConvertDisParam()
{
    return DisLensAttribute::Convert(m_result, m_distRatio, m_dis, m_chipType, m_lastMessage);
}

TbxRegGroup *ProductCalibManager::FindLdcAttrGroup() const
{
    return DisLensAttribute::FindGroup(QStringLiteral("Product"), m_platform);
}

bool ProductCalibManager::ApplyToBoard(CommRequest *request)
{
    // kBoardBufferSize is one byte for m_enable plus the whole m_dis record, so a wider type for
    // m_enable would need that constant to change too.
    const DisLensAttribute::Target target{QStringLiteral("Product"), QStringLiteral("Can not find product ldc attr"), m_enable, sizeof(m_enable),
                                          kBoardBufferSize};
    return DisLensAttribute::Apply(target, m_dis, m_platform, request, m_lastMessage);
}

bool ProductCalibManager::ExportCalibData(const QString &path)
{
    // Writes the members as they stand: m_result and m_measurement from the last run, m_dis from
    // the last conversion.
    return DisCalibDataText::Save(path,
                                  DisCalibDataText::CalibrationText(DisCalibDataText::Kind::Product, m_result,
                                                                    m_measurement, m_dis, m_enable, m_platform),
                                  &m_lastMessage);
}
