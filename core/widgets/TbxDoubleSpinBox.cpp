#include "widgets/TbxDoubleSpinBox.h"

#include "util/TbxFiniteNumber.h"

#include <QLocale>

#include <algorithm>
#include <limits>

TbxDoubleSpinBox::TbxDoubleSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
    , m_dMin(minimum())
    , m_dMax(maximum())
{
    setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    connect(this, &QAbstractSpinBox::editingFinished, this, [this]() { setValue(Clamp(value())); },
            Qt::DirectConnection);
    connect(this, SIGNAL(textChanged(const QString &)), this, SLOT(OnTextChanged(const QString &)));
}

TbxDoubleSpinBox::~TbxDoubleSpinBox() = default;

void TbxDoubleSpinBox::MSetRange(double minimum, double maximum)
{
    m_dMin = minimum;
    m_dMax = maximum;
}

void TbxDoubleSpinBox::MSetValue(double value)
{
    setValue(Clamp(value));
}

void TbxDoubleSpinBox::OnTextChanged(const QString &text)
{
    // The box shows its value in its own locale ("1,5" in a German one); "1.5" is taken as well.
    // A text that is no finite number yet ("", "-") leaves the value as it was.
    QString plain = text;
    plain.replace(locale().decimalPoint(), QLatin1Char('.'));
    double value = 0.0;
    if (TbxFiniteNumber::ReadDouble(plain, value) == TbxFiniteNumber::NUMBER
        || TbxFiniteNumber::ReadDouble(text, value) == TbxFiniteNumber::NUMBER)
        setValue(Clamp(value));
}

double TbxDoubleSpinBox::Clamp(double value) const
{
    return std::max(m_dMin, std::min(value, m_dMax));
}
