#include "dialogs/TbxCalibNumberField.h"

#include <QLineEdit>
#include <QString>

#include <algorithm>

namespace TbxCalibNumberField {

quint32 ReadUnsigned(const QString &text)
{
    bool ok = false;
    const quint32 value = text.toUInt(&ok, 10);
    return ok ? value : 0;
}

quint32 Normalise(QLineEdit *field, quint32 minimum, quint32 maximum)
{
    const quint32 value = std::clamp(ReadUnsigned(field->text()), minimum, maximum);
    field->setText(QString::number(value));
    return value;
}

} // namespace TbxCalibNumberField
