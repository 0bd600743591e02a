#pragma once

// What a parsed calibration of either kind holds that its projection cannot use.

#include "cal.h"

#include <string>

namespace stitchcommon {

// Empty when every value that the projection reads is a finite number (and, for the key-value
// kind, present); otherwise a text naming the first camera and value that fail.
std::string calibration_fault(const cal &calibration);

// The same of a calibration text read by the reader of its kind (key_value: the key-value text,
// else a PTGui or Hugin project), or the reader's refusal of the text.
std::string calibration_text_fault(const std::string &text, bool key_value);

} // namespace stitchcommon
