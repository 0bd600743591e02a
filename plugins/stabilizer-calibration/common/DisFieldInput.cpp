#include "common/DisFieldInput.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QLineEdit>

#include <cfloat>

namespace DisFieldInput {

namespace {

void Refuse(const QString &error, const std::function<void()> &restore)
{
    restore();
    TbxMessageBox::Error(QStringLiteral("Error"), error);
}

} // namespace

void TakeWhole(const QLineEdit *edit, const QString &name, qint64 min, qint64 max,
               const std::function<void(qint64)> &take, const std::function<void()> &restore)
{
    qint64 value = 0;
    QString error;
    if (TbxFiniteNumber::ReadWholeIn(edit->text(), min, max, TbxFiniteNumber::Field(name), value, error))
        take(value);
    else
        Refuse(error, restore);
}

void TakeDouble(const QLineEdit *edit, const QString &name, const std::function<void(double)> &take,
                const std::function<void()> &restore)
{
    double value = 0.0;
    QString error;
    if (TbxFiniteNumber::ReadDoubleIn(edit->text(), -DBL_MAX, DBL_MAX, TbxFiniteNumber::Field(name), value, error))
        take(value);
    else
        Refuse(error, restore);
}

void TakeFloat(const QLineEdit *edit, const QString &name, const std::function<void(float)> &take,
               const std::function<void()> &restore)
{
    float value = 0.0f;
    QString error;
    if (TbxFiniteNumber::ReadFloatIn(edit->text(), -FLT_MAX, FLT_MAX, TbxFiniteNumber::Field(name), value, error))
        take(value);
    else
        Refuse(error, restore);
}

} // namespace DisFieldInput
