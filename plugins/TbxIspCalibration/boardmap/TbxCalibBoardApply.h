#pragma once

#include <QString>

#include <functional>

class CommRequest;
class TbxRegGroup;

// How a calibration manager writes its results into a register group on the board: read
// the group, wait for the read with a deadline, check that it succeeded, set the items,
// queue the write. Nothing is written after a failed or late read. GUI thread.
class TbxCalibBoardApply
{
public:
    static const QString NotReadyText;     // "Communication is not ready."
    static const QString TimeoutText;      // "Wait answer from board timeout."
    static const QString ReadFailedText;   // "Failed to read %1 from the board." (%1 the group)
    static const QString WriteRefusedText; // "Failed to send %1 to the board." (%1 the group)

    // Reads the group and waits for it: up to timeoutMs, or with 0 up to the longest the
    // read can take. False with error when the link is down, the wait ends, or the read
    // failed (the board's error, a reply that does not fit, a refused request).
    static bool ReadGroup(TbxRegGroup &group, QString &error, int timeoutMs = 0);
    // Queues the group's write with request (null for none) and returns at once; false
    // with error when it cannot be queued. The board's answer comes with the request.
    static bool WriteGroup(TbxRegGroup &group, CommRequest *request, QString &error);

    // Sets the group's items from the values just read; false with error to stop.
    using Fill = std::function<bool(TbxRegGroup &group, QString &error)>;
    // ReadGroup, fill, WriteGroup; false with error at the first step that fails.
    static bool Apply(TbxRegGroup &group, CommRequest *request, const Fill &fill, QString &error, int timeoutMs = 0);
};
