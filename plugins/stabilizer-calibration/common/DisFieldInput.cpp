/*
 * Reads a number from a line edit and passes it on through callbacks. The three public functions
 * differ in number type and limits and share Take, which runs either take or restore.
 */
#include "common/DisFieldInput.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QLineEdit>

#include <cfloat>

namespace DisFieldInput {

namespace {

// read(text, field, value, error) is one of the reader's ranged forms.
template <typename Number, typename Read>
void Take(const QLineEdit *edit, const QString &name, const Read &read, const std::function<void(Number)> &take,
          const std::function<void()> &restore)
{
    Number value{};
    QString error;
    if (read(edit->text(), TbxFiniteNumber::Field(name), value, error)) {
        take(value);
        return;
    }
    // Restoring comes before the box, so the edit already shows the kept value while the message
    // is open.
    restore();
    TbxMessageBox::Error(QStringLiteral("Error"), error);
}

} // namespace

void TakeWhole(const QLineEdit *edit, const QString &name, qint64 min, qint64 max,
               const std::function<void(qint64)> &take, const std::function<void()> &restore)
{
    // Binding the limits here gives the reader the four-argument form that Take calls.
    const auto read = [min, max](const QString &text, const TbxFiniteNumber::Field &field, qint64 &value,
                                 QString &error) {
        return TbxFiniteNumber::ReadWholeIn(text, min, max, field, value, error);
    };
    Take<qint64>(edit, name, read, take, restore);
}

void TakeDouble(const QLineEdit *edit, const QString &name, const std::function<void(double)> &take,
                const std::function<void()> &restore)
{
    // The limits admit every finite double; the lower one is -DBL_MAX because DBL_MIN is the
    // smallest positive normal value.
    const auto read = [](const QString &text, const TbxFiniteNumber::Field &field, double &value, QString &error) {
        return TbxFiniteNumber::ReadDoubleIn(text, -DBL_MAX, DBL_MAX, field, value, error);
    };
    Take<double>(edit, name, read, take, restore);
}

void TakeFloat(const QLineEdit *edit, const QString &name, const std::function<void(float)> &take,
               const std::function<void()> &restore)
{
    // "1e39" lies above FLT_MAX (about 3.4e38) and is refused here, though TakeDouble accepts it.
    const auto read = [](const QString &text, const TbxFiniteNumber::Field &field, float &value, QString &error) {
        return TbxFiniteNumber::ReadFloatIn(text, -FLT_MAX, FLT_MAX, field, value, error);
    };
    Take<float>(edit, name, read, take, restore);
}

} // namespace DisFieldInput
