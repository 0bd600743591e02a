#include "OrbVariant.h"

OrbVariant::OrbVariant() = default;

OrbVariant::~OrbVariant() = default;
