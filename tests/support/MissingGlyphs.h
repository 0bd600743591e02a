#pragma once

#include <QStringList>

class QFont;

// The characters of a text that no installed font draws: laid out at a font, with the
// fallbacks the font database gives that font, a character that none of them has is drawn
// as the font's missing-glyph box.
namespace MissingGlyphs {

// Each such character of text once, in the order of the text; empty when every one is drawn.
QStringList Of(const QString &text, const QFont &font);

} // namespace MissingGlyphs
