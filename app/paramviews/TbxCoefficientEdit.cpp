#include "paramviews/TbxCoefficientEdit.h"

#include <QLineEdit>

#include <cmath>

double TbxCoefficientEdit::Value(const QLineEdit *edit)
{
    bool ok = false;
    const double value = edit ? edit->text().toDouble(&ok) : 0.0;
    return ok && !std::isnan(value) ? value : 0.0;
}
