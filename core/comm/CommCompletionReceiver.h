#pragma once

#include "TbxCoreExport.h"

class CommRequest;

// Takes the completed requests that carry the proxy flag (the register model's proxy
// implements it). Called on the communicator's worker with the request back at idle.
class TBXCORE_EXPORT CommCompletionReceiver
{
public:
    virtual ~CommCompletionReceiver();

    virtual void OnRequestFinished(CommRequest *request) = 0;
};
