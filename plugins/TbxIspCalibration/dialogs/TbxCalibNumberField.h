#pragma once

#include <QtGlobal>

class QLineEdit;
class QString;

// Whole-number fields of the tool's small dialogs.
namespace TbxCalibNumberField {

// The text as an unsigned decimal number; 0 for a text that is none (or too large).
quint32 ReadUnsigned(const QString &text);

// Reads the field, brings the value into minimum .. maximum and writes it back in decimal.
quint32 Normalise(QLineEdit *field, quint32 minimum, quint32 maximum);

} // namespace TbxCalibNumberField
