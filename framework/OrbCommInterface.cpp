#include "OrbCommInterface.h"

OrbCommInterface::OrbCommInterface() = default;

OrbCommInterface::~OrbCommInterface() = default;
