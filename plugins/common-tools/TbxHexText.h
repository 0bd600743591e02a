#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace TbxBusEdit {

// A number of a field as the editors read it: base 16 (a leading "0x" accepted), unsigned 32-bit;
// a text that is no number or does not fit reads as 0.
quint32 HexValue(const QString &text);
// Base 16 when the text, lower-cased, starts with "0x", else base 10; otherwise as HexValue.
quint32 PrefixedValue(const QString &text);
// A decimal integer; 0 when the text is no number.
int DecimalValue(const QString &text);
// "0x" followed by value in upper-case hexadecimal, zero-padded to digits.
QString HexCellText(quint32 value, int digits = 0);

// True when text is one or more hexadecimal digits and nothing else; otherwise shows the
// "Invalid input: %1" error box (titled "Error") naming label over parent.
bool CheckHexField(const QString &text, const QString &label, QWidget *parent);

} // namespace TbxBusEdit
