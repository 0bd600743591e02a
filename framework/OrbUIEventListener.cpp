#include "OrbUIEventListener.h"

OrbUIEventListener::~OrbUIEventListener() = default;
