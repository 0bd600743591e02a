#pragma once

class QLineEdit;
class QString;

// The number typed into a coefficient edit of the curve generators.
class TbxCoefficientEdit
{
public:
    // The text read as a finite number; for one that is none a warning naming the field, and
    // false with value as it was.
    static bool Read(const QLineEdit *edit, const QString &field, double &value);
};
