#pragma once

#include "comm/CommRequest.h"

#include <memory>

namespace TbxGrab {

// What a notification of a capture request means when its slot runs in the GUI thread: the
// request's end (it is idle), a package handed over between packages (it runs and waits for
// read-enable), or a notification of an earlier run that arrives late.
enum class RequestNotice { Stale, Intermediate, Final };
RequestNotice ClassifyNotice(const CommRequest &request);

// The send interval of the RAW and YUV capture requests, which is also the longest wait of each of
// their steps (140000 ms); tests shorten it.
unsigned CaptureSendInterval();
void SetCaptureSendInterval(unsigned ms);

// A read request of that command code, not a proxy's, whose notifications go to the receiver's
// slot (a SLOT() signature; queued to the receiver's thread).
std::unique_ptr<CommRequest> NewCaptureRequest(unsigned command, const QString &description, QObject *receiver,
                                               const char *slot);
// Writes value little-endian at offset of the request's parameter block.
void PutParamU32(CommRequest &request, unsigned offset, quint32 value);

// Cancels a request that is queued or running and waits until it is idle, at most as long as the
// request can take; true when it is idle.
bool CancelAndWait(CommRequest &request);
// Cancels and deletes a request; one that stays busy beyond its deadline is left to the worker
// that still uses it (logged), never deleted under it.
void DisposeRequest(std::unique_ptr<CommRequest> &request);

} // namespace TbxGrab
