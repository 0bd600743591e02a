#include "OrbMenuPart.h"

OrbMenuPart::OrbMenuPart() = default;

OrbMenuPart::~OrbMenuPart() = default;
