/*
 * Carries out a blocking read, modify and queued write of one register group. Apply chains the
 * steps and stops at the first failure, so the fill step works on values that have just arrived
 * and a failed read never leads to a write. The read is waited for here, but the write is only
 * queued, so success means accepted for sending.
 */
#include "boardmap/TbxCalibBoardApply.h"

#include "model/CommProxy.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/TbxLogger.h"

const QString TbxCalibBoardApply::NotReadyText = QStringLiteral("Communication is not ready.");
const QString TbxCalibBoardApply::TimeoutText = QStringLiteral("Wait answer from board timeout.");
const QString TbxCalibBoardApply::ReadFailedText = QStringLiteral("Failed to read %1 from the board.");
const QString TbxCalibBoardApply::WriteRefusedText = QStringLiteral("Failed to send %1 to the board.");

namespace {

// Polling step of the waits, in microseconds.
constexpr unsigned long kPollMicroseconds = 1000;

void LogFailure(const QString &text)
{
    TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, text + QLatin1Char('\n'));
}

// Waits for one transfer of a group or an item and checks how it ended.
template <typename Target>
bool WaitRead(Target &target, const TbxRegGroup &group, QString &error, int timeoutMs)
{
    CommProxy *proxy = CommProxy::getInstance();
    // The wait has to come first: it tells whether the transfer ended in time, and only then does
    // the last result describe how this read ended.
    if (!proxy->WaitFinish(target, kPollMicroseconds, timeoutMs)) {
        error = TbxCalibBoardApply::TimeoutText;
        return false;
    }
    if (proxy->GetLastResult(target) != CommProxy::TRANSFER_DONE) {
        error = TbxCalibBoardApply::ReadFailedText.arg(group.GetID());
        return false;
    }
    return true;
}

} // namespace

bool TbxCalibBoardApply::ReadGroup(TbxRegGroup &group, QString &error, int timeoutMs)
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        error = NotReadyText;
        return false;
    }
    group.ReadGroup(false);
    bool read = true;
    // A register group is waited for item by item, any other group as one transfer. The timeout
    // applies to each wait, so three items with 500 ms may take up to 1500 ms. After the first
    // failure the short circuit skips the remaining waits and keeps that error text.
    if (group.IsRegGroup()) {
        for (TbxRegItem *item : group.GetItems())
            read = read && WaitRead(*item, group, error, timeoutMs);
    } else {
        read = WaitRead(group, group, error, timeoutMs);
    }
    if (!read)
        LogFailure(error);
    return read;
}

bool TbxCalibBoardApply::WriteGroup(TbxRegGroup &group, CommRequest *request, QString &error)
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        error = NotReadyText;
        return false;
    }
    if (!group.WriteGroup(request)) {
        error = WriteRefusedText.arg(group.GetID());
        LogFailure(error);
        return false;
    }
    return true;
}

bool TbxCalibBoardApply::Apply(TbxRegGroup &group, CommRequest *request, const Fill &fill, QString &error,
                               int timeoutMs)
{
    if (!ReadGroup(group, error, timeoutMs))
        return false;
    // An empty fill is allowed and skipped, since calling an empty std::function would throw; the
    // group is then written without changes from here.
    if (fill && !fill(group, error))
        return false;
    return WriteGroup(group, request, error);
}
