#include "OrbComponent.h"

OrbComponent::OrbComponent() = default;

OrbComponent::~OrbComponent() = default;
