#include "OrbStatusWidgetPart.h"

OrbStatusWidgetPart::OrbStatusWidgetPart() = default;

OrbStatusWidgetPart::~OrbStatusWidgetPart() = default;
