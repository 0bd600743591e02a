#include "OrbUISearchItem.h"

OrbUISearchItem::OrbUISearchItem() = default;

OrbUISearchItem::~OrbUISearchItem() = default;
