#include "OrbAction.h"

OrbAction::OrbAction()
{
    ConnectRunSlot();
}

OrbAction::~OrbAction() = default;

void OrbAction::ConnectRunSlot() const
{
    QObject::connect(this, SIGNAL(triggered(bool)), this, SLOT(Run(bool)));
}

void OrbAction::Run(bool)
{
}
