#pragma once

#include "CaptureTruth.h"

#include <string>

namespace synthcap {

// The truth as the JSON text of "<name>.truth.json" and back. Numbers are
// written in their shortest exact form, so a truth read back equals the
// one written. Derived values written for other readers (k and b at the
// ISO, the quantisation variance) are not read back.
std::string TruthToJson(const CaptureTruth &truth);
bool TruthFromJson(const std::string &text, CaptureTruth &truth, std::string &error);

} // namespace synthcap
