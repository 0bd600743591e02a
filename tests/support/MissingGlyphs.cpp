/*
 * Lays text out with QTextLayout and looks for glyph index 0 in the runs; the whole text is tried
 * first, and only one that shows a box is laid out again character by character.
 */
#include "MissingGlyphs.h"

#include <QFont>
#include <QGlyphRun>
#include <QTextLayout>

namespace {

// Whether laying text out at font gives a glyph that no font has (index 0, the box).
bool DrawsABox(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns()) {
        if (run.glyphIndexes().contains(0))
            return true;
    }
    return false;
}

bool NeedsNoGlyph(uint character)
{
    return QChar::isSpace(character) || QChar::category(character) == QChar::Other_Control ||
           QChar::category(character) == QChar::Other_Format;
}

} // namespace

QStringList MissingGlyphs::Of(const QString &text, const QFont &font)
{
    QStringList missing;
    if (text.isEmpty() || !DrawsABox(text, font))
        return missing;
    // UCS-4 keeps a character outside the BMP, which takes two QChars in a QString, as one entry.
    for (const uint character : text.toUcs4()) {
        const QString one = QString::fromUcs4(&character, 1);
        if (!NeedsNoGlyph(character) && !missing.contains(one) && DrawsABox(one, font))
            missing << one;
    }
    return missing;
}
