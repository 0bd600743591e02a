#include "OrbUIPartListener.h"

OrbUIPartListener::~OrbUIPartListener() = default;
