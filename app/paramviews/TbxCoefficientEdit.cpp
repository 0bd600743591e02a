#include "paramviews/TbxCoefficientEdit.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QLineEdit>

#include <cfloat>

bool TbxCoefficientEdit::Read(const QLineEdit *edit, const QString &field, double &value)
{
    if (!edit)
        return false;
    QString error;
    if (TbxFiniteNumber::ReadDoubleIn(edit->text(), -DBL_MAX, DBL_MAX, {field}, value, error))
        return true;
    TbxMessageBox::Warning(QStringLiteral("Warning"), error);
    return false;
}
