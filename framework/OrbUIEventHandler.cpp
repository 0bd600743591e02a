#include "OrbUIEventHandler.h"

OrbUIEventHandler::OrbUIEventHandler() = default;

OrbUIEventHandler::~OrbUIEventHandler() = default;
