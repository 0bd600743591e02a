#pragma once

#include <memory>

class CommRequest;
class QObject;

namespace TbxFocusAid {

// Ends a request that is still queued or running: cancels it and waits for the link, at most as
// long as the request may take. One the link still holds then is disconnected from receiver and
// left to the link rather than deleted under it (the pointer is released).
void EndRequest(std::unique_ptr<CommRequest> &request, QObject *receiver);

} // namespace TbxFocusAid
