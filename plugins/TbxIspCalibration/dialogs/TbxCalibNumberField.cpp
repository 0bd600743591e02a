/*
 * Reads numbers from text and reports bad input over the calling dialog. ReadUnsigned refuses a
 * number outside its range, while Normalise, TakeWhole and TakeInt clamp it and refuse only what
 * cannot be read as a 64-bit whole number. Normalise and TakeInt also record the accepted text in
 * a property of the field, which Restore can fall back on after a later refusal.
 */
#include "dialogs/TbxCalibNumberField.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace TbxCalibNumberField {

namespace {

// The property of a field that keeps the number it was last brought to.
const char kNormalised[] = "tbxNormalised";

void Warn(QWidget *dialog, const QString &error)
{
    TbxMessageBox::Warning(QStringLiteral("Warning"), error, QMessageBox::Ok, QMessageBox::NoButton, dialog);
}

// Typing starts from the text the dialog last wrote, which the undo history leads back to;
// without that history the field shows the number it was last brought to.
void Restore(QLineEdit *field)
{
    if (field->isUndoAvailable()) {
        // One undo goes back a single step, so the loop runs to the oldest text.
        // QLineEdit::setText clears the history, which makes that the text last set by code.
        while (field->isUndoAvailable())
            field->undo();
    } else if (field->property(kNormalised).isValid()) {
        field->setText(field->property(kNormalised).toString());
    }
}

// The finite number of text read by read (ReadDoubleIn or ReadFloatIn) over the type's range.
template <typename Decimal, typename Read>
bool TakeFiniteOf(const QString &text, const QString &name, Decimal &value, QWidget *dialog, Read read)
{
    QString error;
    // lowest() is the most negative value. min() of a floating type is its smallest positive
    // normal number and would shut out zero and negatives.
    if (read(text, std::numeric_limits<Decimal>::lowest(), std::numeric_limits<Decimal>::max(),
             TbxFiniteNumber::Field(name), value, error))
        return true;
    Warn(dialog, error);
    return false;
}

} // namespace

bool ReadUnsigned(const QLineEdit *field, const QString &name, quint32 minimum, quint32 maximum, quint32 &value,
                  QWidget *dialog)
{
    qint64 read = 0;
    QString error;
    if (!TbxFiniteNumber::ReadWholeIn(field->text(), minimum, maximum, TbxFiniteNumber::Field(name), read, error)) {
        Warn(dialog, error);
        return false;
    }
    value = quint32(read);
    return true;
}

bool Normalise(QLineEdit *field, const QString &name, quint32 minimum, quint32 maximum, QWidget *dialog)
{
    qint64 read = 0;
    QString error;
    // Reading over the full 64-bit range tells "no number" from "out of range", so the latter can
    // be clamped: with bounds 0 and 4095, -3 becomes 0 and 5000 becomes 4095.
    if (TbxFiniteNumber::ReadWholeIn(field->text(), std::numeric_limits<qint64>::min(),
                                     std::numeric_limits<qint64>::max(), {}, read, error)) {
        const QString shown = QString::number(std::clamp<qint64>(read, minimum, maximum));
        field->setText(shown);
        field->setProperty(kNormalised, shown);
        return true;
    }
    // Reads again to get an error made with the field's name and the real bounds. This must come
    // before Restore, which replaces the text being read.
    TbxFiniteNumber::ReadWholeIn(field->text(), minimum, maximum, TbxFiniteNumber::Field(name), read, error);
    Restore(field);
    Warn(dialog, error);
    return false;
}

bool TakeInt(QLineEdit *field, const QString &name, qint32 &value, QWidget *dialog)
{
    qint64 read = 0;
    if (!TakeWhole(field->text(), name, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), read,
                   dialog)) {
        Restore(field);
        return false;
    }
    value = qint32(read);
    // The text is recorded as typed and not rewritten: 3000000000 gives the value 2147483647 while
    // the field keeps showing 3000000000.
    field->setProperty(kNormalised, field->text());
    return true;
}

bool TakeWhole(const QString &text, const QString &name, qint64 minimum, qint64 maximum, qint64 &value, QWidget *dialog,
               TbxFiniteNumber::Base base)
{
    QString error;
    qint64 read = 0;
    if (TbxFiniteNumber::ReadWholeIn(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), {},
                                     read, error, base)) {
        // value is written only on this path, so a refusal leaves the caller's number alone.
        value = std::clamp(read, minimum, maximum);
        return true;
    }
    TbxFiniteNumber::ReadWholeIn(text, minimum, maximum, TbxFiniteNumber::Field(name), read, error, base);
    Warn(dialog, error);
    return false;
}

bool TakeFinite(const QString &text, const QString &name, double &value, QWidget *dialog)
{
    return TakeFiniteOf(text, name, value, dialog, &TbxFiniteNumber::ReadDoubleIn);
}

bool TakeFinite(const QString &text, const QString &name, float &value, QWidget *dialog)
{
    return TakeFiniteOf(text, name, value, dialog, &TbxFiniteNumber::ReadFloatIn);
}

} // namespace TbxCalibNumberField
