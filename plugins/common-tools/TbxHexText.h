#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace TbxBusEdit {

// "0x" followed by value in upper-case hexadecimal, zero-padded to digits.
QString HexCellText(quint32 value, int digits = 0);

// True when text is one or more hexadecimal digits and nothing else; otherwise shows the
// "Invalid input: %1" error box (titled "Error") naming label over parent.
bool CheckHexField(const QString &text, const QString &label, QWidget *parent);

} // namespace TbxBusEdit
