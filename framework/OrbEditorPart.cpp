#include "OrbEditorPart.h"

OrbEditorPart::OrbEditorPart() = default;

OrbEditorPart::~OrbEditorPart() = default;
