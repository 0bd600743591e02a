#include "OrbToolBarPart.h"

OrbToolBarPart::OrbToolBarPart() = default;

OrbToolBarPart::~OrbToolBarPart() = default;
