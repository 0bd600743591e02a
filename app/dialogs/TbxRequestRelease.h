#pragma once

class CommRequest;

// Deletes a request that its owner is done with. A request still queued or running
// belongs to the communicator until it ends: it is cancelled and waited for, up to
// a deadline, and left undeleted (with a log line) when it does not end in time.
class TbxRequestRelease
{
public:
    static constexpr int DEADLINE_MS = 3000;

    static void Release(CommRequest *request);
};
