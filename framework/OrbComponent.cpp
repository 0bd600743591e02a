#include "OrbComponent.h"

OrbComponent::OrbComponent() = default;

OrbComponent::~OrbComponent() = default;

bool OrbComponent::KeepsWindowAcrossTables() const
{
    return false;
}
