#include "paramviews/TbxCoefficientEdit.h"

#include "util/TbxFiniteNumber.h"

#include <QLineEdit>

double TbxCoefficientEdit::Value(const QLineEdit *edit)
{
    return edit ? TbxFiniteNumber::ToDouble(edit->text()) : 0.0;
}
