#pragma once

class QLineEdit;

// The number typed into a coefficient edit of the curve generators.
class TbxCoefficientEdit
{
public:
    // The text read as a real number; text that is no number (or NaN) reads as 0.
    static double Value(const QLineEdit *edit);
};
