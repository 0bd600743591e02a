#include "OrbTool.h"

OrbTool::OrbTool() = default;

OrbTool::~OrbTool() = default;
