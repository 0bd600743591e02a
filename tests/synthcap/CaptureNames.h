#pragma once

#include <string>

// How the calibration tool reads facts from a RAW's display name (the file
// name without folder and extension). Composed capture names are checked
// against these readings, so that a capture's name says what its truth says.
namespace synthcap {

// Light index by the colour shading rule: the name upper-cased, the suffixes
// "_H" .. "_10K" tried in light order, each at its first occurrence only,
// counting when it ends the name or "_" follows. 10 when none matches.
int LightIndexFromName(const std::string &name);

// ISO by the noise calibration rule: the first "iso" (lower case), up to the
// next "_", without the three letters, as a decimal number; 0 when there is
// no "iso" or no number.
int IsoFromName(const std::string &name);

// ISO by the black level rule: as above on the upper-cased name with "ISO";
// -1 when there is no "ISO" or no number (the tool then keeps its ISO).
int IsoFromUpperName(const std::string &name);

// Whether a name is a plain file base name: letters, digits, "_", "-" and
// ".", not starting with ".", at most 200 characters.
bool IsSafeBaseName(const std::string &name);

} // namespace synthcap
