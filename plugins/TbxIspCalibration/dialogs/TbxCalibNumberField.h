#pragma once

#include "util/TbxFiniteNumber.h"

#include <QString>
#include <QtGlobal>

class QLineEdit;
class QWidget;

// Whole-number fields of the tool's small dialogs.
namespace TbxCalibNumberField {

// The field's text as an unsigned decimal number within minimum .. maximum; false with a
// warning over dialog naming the field when it is none (value unchanged).
bool ReadUnsigned(const QLineEdit *field, const QString &name, quint32 minimum, quint32 maximum, quint32 &value,
                  QWidget *dialog);

// Reads the field, brings a number into minimum .. maximum and writes it back in decimal. A text
// that is no number is refused with a warning naming the field, and the field shows again what
// it held before the typing.
bool Normalise(QLineEdit *field, const QString &name, quint32 minimum, quint32 maximum, QWidget *dialog);

// The text's whole number (in base) held within minimum .. maximum into value; false, value
// unchanged, after a warning over dialog naming the field when the text is no number.
bool TakeWhole(const QString &text, const QString &name, qint64 minimum, qint64 maximum, qint64 &value, QWidget *dialog,
               TbxFiniteNumber::Base base = TbxFiniteNumber::DECIMAL);

// The text's finite number into value (the caller brings it into its range); false, value
// unchanged, after a warning over dialog naming the field when the text is no finite number.
bool TakeFinite(const QString &text, const QString &name, double &value, QWidget *dialog);
bool TakeFinite(const QString &text, const QString &name, float &value, QWidget *dialog);

// The field's whole number (held within the 32-bit range) into value. A text that is no number
// is refused with a warning naming the field, the field shows again what it held before the
// typing (or the text last taken), and value is unchanged.
bool TakeInt(QLineEdit *field, const QString &name, qint32 &value, QWidget *dialog);

} // namespace TbxCalibNumberField
