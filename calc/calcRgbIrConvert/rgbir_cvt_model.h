#pragma once

/* Stages of the conversion model, linked into the library and its tests. */

#include "rgbir_cvt.h"

#include <stddef.h>

#include <initializer_list>
#include <string>

namespace rgbircvt {

enum Colour { kRed = 0, kGreen = 1, kBlue = 2, kIr = 3 };

/* A field's value with its allowed bounds (inclusive). */
struct FieldRange {
    const char *field;
    long long value, lo, hi;
};

/* "<field> <value> is outside <lo>..<hi>" for the first value outside its bounds; empty when
 * every value is inside. */
std::string FirstOutOfRange(std::initializer_list<FieldRange> ranges);

/* Colour of the input site at (x, y) for an input pattern 0..7. */
int SiteAt(int pattern, int x, int y);

/* Output Bayer colour (0 R, 1 G, 2 B) at (x, y), or -1 for a pattern outside 0..3. */
int BayerColourAt(uint32_t pattern, int x, int y);

/* The register set of a checked configuration. */
void DeriveRegisters(const rgbir4x4_cvt_cfg &cfg, rgbir4x4_hw_regs &regs);

/* Copies a w x h frame into the middle of the (w + 2 ex) x (h + 2 ey) frame `ext`, the borders
 * repeating whole blocks of ex columns and ey rows. False when the frame is narrower or lower
 * than its border. */
bool ExtendBorders(const uint16_t *in, int w, int h, int ex, int ey, uint16_t *ext);

/* The IR suppression of one pixel: the kept R, G, B (gained) and IR. */
struct Suppressed {
    uint32_t r, g, b, ir;
};
Suppressed Suppress(uint32_t r, uint32_t g, uint32_t b, uint32_t ir, const rgbir4x4_hw_regs &regs);

/* One output sample of colour c from the suppressed values. */
uint32_t RegenerateSample(const Suppressed &s, int colour, const rgbir4x4_hw_regs &regs);

} // namespace rgbircvt
