#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QLineEdit;

// The numbers the DIS pages take from their edits. A text that is a number goes to take; any
// other text runs restore (which shows the kept value again) and then the "Error" box naming the
// field by name and saying what it takes.
namespace DisFieldInput {

void TakeWhole(const QLineEdit *edit, const QString &name, qint64 min, qint64 max,
               const std::function<void(qint64)> &take, const std::function<void()> &restore);
void TakeDouble(const QLineEdit *edit, const QString &name, const std::function<void(double)> &take,
                const std::function<void()> &restore);
// A finite number of single precision.
void TakeFloat(const QLineEdit *edit, const QString &name, const std::function<void(float)> &take,
               const std::function<void()> &restore);

} // namespace DisFieldInput
