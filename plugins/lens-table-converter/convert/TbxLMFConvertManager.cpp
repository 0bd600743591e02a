/*
 * Keeps the parsed inputs, converts them on a pool thread and sends the result to the board with
 * one reusable write request. Init has to succeed before a board write, since it makes that
 * request. ParseAngles and ParseMapping fill the member lists, StartConvert hands copies of them
 * to ConvertTask, and ApplyToBoard turns the stored table into bytes. The table and the last error
 * are shared with the pool thread under m_mutex; the inputs have no lock and are copied before the
 * task starts.
 */
#include "convert/TbxLMFConvertManager.h"

#include "TbxRegisterRun.h"
#include "convert/LmfConvert.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "util/TbxFiniteNumber.h"

#include <QThreadPool>
#include <QtEndian>

#include <cmath>
#include <new>

namespace TbxLmf {

namespace {

constexpr unsigned TABLE_BYTES = LMF_TABLE_SIZE * 2;
constexpr unsigned WRITE_COMMAND = 11;
constexpr int TASK_WAIT_MS = 5000;
// How far, in steps, an angle may stand from its even place.
constexpr double EVEN_STEP_TOLERANCE = 1e-6;

// Built when the library is loaded, destroyed when it is unloaded.
TbxLMFConvertManager g_manager;

} // namespace

TbxLMFConvertManager *TbxLMFConvertManager::GetInstance() { return &g_manager; }

TbxLMFConvertManager::TbxLMFConvertManager()
{
    m_decimalPattern.Init(QStringLiteral("^(-?\\d+)(\\.\\d+)?$"));
    m_integerPattern.Init(QStringLiteral("^-?[1-9]\\d*|0$"));
}

TbxLMFConvertManager::~TbxLMFConvertManager()
{
    // The pool task uses this object until it clears m_converting as its last step, so it has to
    // end before the members are destroyed.
    TbxBusEdit::WaitRequestsIdle([this]() { return m_converting.load(); }, TASK_WAIT_MS, "LMF converter");
    const int limit = m_lmfRequest ? m_lmfRequest->CompletionLimitMs() : 0;
    if (m_lmfRequest
        && !TbxBusEdit::WaitRequestsIdle([this]() { return m_lmfRequest->GetState() != CommRequest::STATE_IDLE; },
                                         limit, "LMF converter"))
        (void)m_lmfRequest.release(); // still held by the communicator
}

bool TbxLMFConvertManager::Init()
{
    if (!m_decimalPattern.Init(QStringLiteral("^(-?\\d+)(\\.\\d+)?$"))
        || !m_integerPattern.Init(QStringLiteral("^-?[1-9]\\d*|0$"))) {
        SetLastError(QStringLiteral("Failed to initialize LMF convertion component."));
        return false;
    }
    // A request still queued or running from an earlier window is kept: the next write reuses it.
    if (m_lmfRequest)
        return true;
    std::unique_ptr<CommRequest> request(new (std::nothrow) CommRequest(CommRequest::TYPE_WRITE, nullptr, false, true));
    if (!request || !request->SetSendLength(TABLE_BYTES)) {
        SetLastError(QStringLiteral("Allocate error."));
        return false;
    }
    request->SetCmdCode(WRITE_COMMAND);
    request->SetDescription(QStringLiteral("LMF"));
    request->SetAutoChannel(false);
    // ApplyToBoard writes through this buffer without a null test, so it is checked before the
    // request is kept.
    if (!request->GetSendBuffer()) {
        SetLastError(QStringLiteral("Failed to initialize the communication buffer."));
        return false;
    }
    // Stored only when fully set up: a failed Init leaves m_lmfRequest null and the next Init
    // starts afresh.
    m_lmfRequest = std::move(request);
    // Reached once per request because of the early return above. A second connection would emit
    // CommunicationResult twice for one state change.
    connect(m_lmfRequest.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationEnd()));
    return true;
}

void TbxLMFConvertManager::SetFov(double degrees)
{
    // NaN fails both comparisons and becomes FOV_MIN.
    if (degrees > FOV_MAX)
        m_fov = FOV_MAX;
    else
        m_fov = degrees > FOV_MIN ? degrees : FOV_MIN;
}

bool TbxLMFConvertManager::ParseAngles(const QString &text)
{
    QVector<double> angles;
    if (!ParseList(text, angles, QStringLiteral("Lens Angle Data")))
        return false;
    // An angle of the lens lies within a turn.
    for (double angle : angles) {
        if (!(angle >= 0.0 && angle <= 360.0)) {
            SetLastError(QStringLiteral("The input Lens Angle Data string contains the angle %1, outside 0 to 360 degrees.")
                             .arg(angle));
            return false;
        }
    }
    // The interpolation divides by the step between angles.
    for (int i = 1; i < angles.size(); ++i) {
        if (!(angles[i] > angles[i - 1])) {
            SetLastError(
                QStringLiteral("The input Lens Angle Data string contains angles that do not strictly increase."));
            return false;
        }
    }
    m_angles = angles;
    return true;
}

bool TbxLMFConvertManager::ParseMapping(const QString &text)
{
    QVector<double> mapping;
    if (!ParseList(text, mapping, QStringLiteral("Lens Mapping Table")))
        return false;
    m_mapping = mapping;
    return true;
}

bool TbxLMFConvertManager::CheckEvenAngles()
{
    // The distortion curve is built from the position in the list, which stands for the angle only
    // when the angles step evenly.
    const int count = m_angles.size();
    if (m_tableType != 0 || count < 3)
        return true;
    // ParseAngles keeps only strictly increasing lists, so the step is positive. For 120 angles
    // from 0 to 188 it is 188 / 119 = 1.5798, and a second angle of 1 is refused.
    const double step = (m_angles[count - 1] - m_angles[0]) / (count - 1);
    for (int i = 1; i + 1 < count; ++i) {
        const double expected = m_angles[0] + i * step;
        // The tolerance scales with the step, 1e-7 degrees for a step of 0.1, which absorbs the
        // rounding of decimal fractions.
        if (std::fabs(m_angles[i] - expected) > EVEN_STEP_TOLERANCE * step) {
            SetLastError(QStringLiteral("The Lens Angle Data must step evenly for the Distortion table type: angle %1 "
                                        "(number %2) is not %3.")
                             .arg(m_angles[i], 0, 'g', 10)
                             .arg(i + 1)
                             .arg(expected, 0, 'g', 10));
            return false;
        }
    }
    return true;
}

// On failure target may already hold some values, so both callers pass a local list and copy it to
// the member only on success.
bool TbxLMFConvertManager::ParseList(const QString &text, QVector<double> &target, const QString &name)
{
    // Empty parts are kept so that "1,,2" and "1,2," fail as invalid tokens instead of losing a
    // place in the list.
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.isEmpty()) {
        SetLastError(QStringLiteral("The input %1 string is invalid.").arg(name));
        return false;
    }
    for (QString part : parts) {
        if (part.contains(QLatin1Char('\n')))
            part.chop(1);
        double value = 0.0;
        // The patterns settle the form and ReadDouble the value: 400 digits match a pattern but
        // exceed the double range and are refused.
        if ((!m_decimalPattern.Match(part) && !m_integerPattern.Match(part))
            || TbxFiniteNumber::ReadDouble(part, value) != TbxFiniteNumber::NUMBER) {
            SetLastError(QStringLiteral("The input %1 string contains invalid token.").arg(name));
            return false;
        }
        target.append(value);
    }
    if (parts.size() > int(LMF_MAX_VALUES)) {
        SetLastError(QStringLiteral("The input %1 string contains too many parameters (>2000).").arg(name));
        return false;
    }
    return true;
}

bool TbxLMFConvertManager::StartConvert()
{
    if (m_mapping.size() != m_angles.size()) {
        SetLastError(QStringLiteral("The number of floats from Lens Angle Data and Lens Mapping Table must be the same."));
        return false;
    }
    if (!CheckEvenAngles())
        return false;
    // Set before the task is queued, so IsConverting is already true while the task waits for a
    // pool thread.
    m_converting.store(true);
    const int type = m_tableType;
    const double fov = m_fov;
    const QVector<double> angles = m_angles;
    const QVector<double> mapping = m_mapping;
    // The task gets copies, so parsing a new list or changing the field of view does not disturb a
    // running conversion.
    QThreadPool::globalInstance()->start([this, type, fov, angles, mapping]() { ConvertTask(type, fov, angles, mapping); });
    return true;
}

void TbxLMFConvertManager::ConvertTask(int tableType, double fov, QVector<double> angles, QVector<double> mapping)
{
    bool ok = false;
    if (angles.isEmpty()) {
        SetLastError(QStringLiteral("Failed to convert data: memory overflow."));
    } else {
        quint16 out[LMF_TABLE_SIZE] = {};
        LmfConvertCfg cfg;
        cfg.tableType = tableType;
        // StartConvert has compared the lengths, so this count holds for mapping as well.
        cfg.count = quint32(angles.size());
        cfg.fov = fov;
        cfg.angles = angles.constData();
        cfg.mapping = mapping.constData();
        bool curveUnusable = false;
        if (LmfConvert(cfg, out, &curveUnusable) != 0) {
            SetLastError(curveUnusable ? QStringLiteral("Failed to convert data: the lens curve has no finite positive "
                                                        "value at half the field of view.")
                                       : QStringLiteral("Failed to convert data: maybe input table type error."));
        } else {
            // The lock ends with this block, before the signal: a slot run directly on this thread
            // can then call GetResult or GetLastError, which take the same non-recursive mutex.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lmfTable = QVector<quint16>(out, out + LMF_TABLE_SIZE);
            ok = true;
        }
    }
    emit ConvertFinish(ok);
    // Cleared after the signal, so a receiver may still see IsConverting as true. Nothing may use
    // this object after this line, as the destructor waits for the flag only.
    m_converting.store(false);
}

QVector<quint16> TbxLMFConvertManager::GetResult() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lmfTable;
}

bool TbxLMFConvertManager::ApplyToBoard(int position, int channel)
{
    if (!m_lmfRequest || !Communicator::GetInstance()->CheckRunningAndWarn())
        return false;
    const QVector<quint16> table = GetResult();
    // The table is empty until a conversion has succeeded. The request and its buffer are reused,
    // so a busy request is refused before its bytes could be overwritten.
    if (table.size() != LMF_TABLE_SIZE || m_lmfRequest->GetState() != CommRequest::STATE_IDLE)
        return false;
    unsigned char *bytes = m_lmfRequest->GetSendBuffer();
    // Entry i takes bytes 2i and 2i + 1, low byte first: 272 is sent as 0x10, 0x01.
    for (int i = 0; i < LMF_TABLE_SIZE; ++i)
        qToLittleEndian<quint16>(table[i], bytes + 2 * i);
    m_lmfRequest->SetAddress(position == 0 ? VI_ADDRESS : VPSS_ADDRESS);
    m_lmfRequest->SetChannel(channel);
    return Communicator::GetInstance()->AddRequest(m_lmfRequest.get());
}

void TbxLMFConvertManager::OnCommunicationEnd()
{
    emit CommunicationResult(m_lmfRequest && m_lmfRequest->GetLastResult() == CommRequest::RESULT_SUCCESS);
}

QString TbxLMFConvertManager::GetLastError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastError;
}

void TbxLMFConvertManager::SetLastError(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastError = text;
}

} // namespace TbxLmf
