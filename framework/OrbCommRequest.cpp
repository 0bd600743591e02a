#include "OrbCommRequest.h"

OrbCommRequest::OrbCommRequest()
    : QObject(nullptr)
{
}

OrbCommRequest::~OrbCommRequest() = default;

void OrbCommRequest::SetState(State newState)
{
    if (state == newState)
        return;
    state = newState;
    emit requestStateChanged();
}
